/*
 * Picks the step for one pass of the playback loop from a snapshot of its state, then the sleep
 * that suits that step, changing nothing itself.
 */
#include "commands/PlaybackLoop.h"

#include "platform/Date.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr Double kLagMs = 20;
}  // namespace

Double PlaybackClock() { return Microseconds() / 1000; }

PlaybackStep NextPlaybackStep(const PlaybackView& v) {
  if (!v.play) return PlaybackStep::Idle;
  if (!v.graphSelected) return PlaybackStep::Wait;
  // Tested before the end, so a held cursor does not end playback even past maxTime.
  if (v.held) return PlaybackStep::Rebase;
  if (!(v.elapsed < static_cast<Double>(v.maxTime))) return PlaybackStep::End;
  if (v.cursor + kLagMs < v.elapsed) return PlaybackStep::Move;
  return PlaybackStep::Follow;
}

Int32 PlaybackSleep(PlaybackStep step, const PlaybackView& v) {
  switch (step) {
    case PlaybackStep::Idle: return 50;
    case PlaybackStep::Wait: return 1;
    case PlaybackStep::Move: return 4;
    case PlaybackStep::Rebase: return 1;
    case PlaybackStep::Follow: {
      // The first whole millisecond past the next move or the span's end.
      const Double due = std::min(v.cursor + kLagMs, static_cast<Double>(v.maxTime)) - v.elapsed;
      if (!(due >= 0)) return 1;
      // Cursor 100, elapsed 110, end far off: due 10, sleep 11, so elapsed reaches 121 and passes
      // the strict test for Move.
      return static_cast<Int32>(std::min(std::floor(due), kLagMs)) + 1;
    }
    default: return 0;
  }
}
