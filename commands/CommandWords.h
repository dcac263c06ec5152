#pragma once
// The words of the main window's command dispatcher, in the order it tries
// them, and the arithmetic of the stepping and zoom words: none of it needs a
// window.
#include "platform/Types.h"

#include <array>
#include <optional>
#include <string_view>

enum class CommandWord {
  Open,
  CloseAll,
  OTemp,
  STemp,
  SAsTemp,
  NTemp,
  CloseTemp,
  Add,
  Del,
  SBack,
  Back,
  Play,
  SNext,
  Next,
  ResetZoom,
  ZoomIn,
  ZoomOut,
};

inline constexpr std::array<std::string_view, 17> kCommandWords = {
    "Open",  "CloseAll", "OTemp", "STemp", "SAsTemp", "NTemp",     "CloseTemp", "Add",     "Del",
    "SBack", "Back",     "Play",  "SNext", "Next",    "ResetZoom", "ZoomIn",    "ZoomOut",
};

// The first word equal to the text (letter case counts); none for any other text.
std::optional<CommandWord> FindCommandWord(std::string_view text);

// The cursor step of a stepping word in ms (SBack -1000, Back -20, SNext
// +1000, Next +20); 0 for every other word.
Int32 CursorStep(CommandWord word);

// Where a step from the cursor lands; none when that is before 0 or after the
// end of the span (maxTime), and the cursor stays.
std::optional<Int32> SteppedCursor(Int32 cursor, Int32 step, Int32 maxTime);

// The span that "ResetZoom" sets.
inline constexpr Int32 kResetSpan = 20000;

// The span after "ZoomIn": 10000 ms less from 30000 ms up, else 2000 less,
// brought down to whole seconds. None for a span of 2000 ms or less, and none
// where the result would be 0 ms (a span between 2000 and 3000 ms).
std::optional<Int32> ZoomedInSpan(Int32 maxTime);

// The span after "ZoomOut": 5000 ms more from 30000 ms up, else 2000 more.
// None unless the span is shorter than the longest log.
std::optional<Int32> ZoomedOutSpan(Int32 maxTime, Int32 longestLog);

// Re-centring the span, already at its new length, on the cursor: the
// cursor's absolute time, and the new span start that puts it in the middle.
// When the middle would start at or before 0 the span starts at 0 instead
// (Moves is False; the span's scroll bar then decides the start).
struct Recentring {
  Int32 Moment = 0;
  Boolean Moves = false;
  Int32 Start = 0;
};
Recentring Recentre(Int32 start, Double cursor, Int32 maxTime);
