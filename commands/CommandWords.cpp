/*
 * Matches text to a command word and computes steps, zoom spans and recentring from the arguments
 * alone; nothing is stored, so applying a result falls to the caller.
 */
#include "commands/CommandWords.h"

#include "platform/Numbers.h"

std::optional<CommandWord> FindCommandWord(std::string_view text) {
  for (size_t i = 0; i < kCommandWords.size(); ++i)
    if (kCommandWords[i] == text) return static_cast<CommandWord>(i);
  return std::nullopt;
}

Int32 CursorStep(CommandWord word) {
  switch (word) {
    case CommandWord::SBack: return -1000;
    case CommandWord::Back: return -20;
    case CommandWord::SNext: return 1000;
    case CommandWord::Next: return 20;
    default: return 0;
  }
}

std::optional<Int32> SteppedCursor(Int32 cursor, Int32 step, Int32 maxTime) {
  // Summed in 64 bits so it cannot overflow. Only the bound ahead is tested, so a cursor beyond
  // maxTime may still step back.
  const Int64 t = static_cast<Int64>(cursor) + step;
  if (step < 0 ? t < 0 : t > maxTime) return std::nullopt;
  return static_cast<Int32>(t);
}

std::optional<Int32> ZoomedInSpan(Int32 maxTime) {
  if (!(static_cast<Int64>(maxTime) - 2000 > 0)) return std::nullopt;
  // 31500 gives 21500, then 21000; 2500 gives 500, then 0, which is refused below.
  const Int32 narrower = maxTime >= 30000 ? maxTime - 10000 : maxTime - 2000;
  const Int32 span = ToInt32(1000.0 * std::floor(static_cast<Double>(narrower) / 1000.0));
  if (span <= 0) return std::nullopt;
  return span;
}

std::optional<Int32> ZoomedOutSpan(Int32 maxTime, Int32 longestLog) {
  if (!(maxTime < longestLog)) return std::nullopt;
  return ToInt32(static_cast<Double>(maxTime) + (maxTime >= 30000 ? 5000 : 2000));
}

Recentring Recentre(Int32 start, Double cursor, Int32 maxTime) {
  Recentring r;
  r.Moment = ToInt32(static_cast<Double>(start) + cursor);
  const Double half = static_cast<Double>(maxTime) / 2.0;
  // Start 5000, cursor 12000, span 10000: moment 17000, new start 12000.
  const Double from = static_cast<Double>(r.Moment) - half;
  if (from > 0) {
    r.Moves = true;
    r.Start = ToInt32(from);
  }
  return r;
}
