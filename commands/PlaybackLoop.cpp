#include "commands/PlaybackLoop.h"

#include "platform/Date.h"

namespace {
constexpr Double kLagMs = 20;
}  // namespace

Double PlaybackClock() { return Microseconds() / 1000; }

PlaybackStep NextPlaybackStep(const PlaybackView& v) {
  if (!v.play) return PlaybackStep::Idle;
  if (!v.graphSelected) return PlaybackStep::Wait;
  if (v.held) return PlaybackStep::Rebase;
  if (!(v.elapsed < static_cast<Double>(v.maxTime))) return PlaybackStep::End;
  if (v.cursor + kLagMs < v.elapsed) return PlaybackStep::Move;
  return PlaybackStep::Follow;
}

Int32 PlaybackSleep(PlaybackStep step) {
  switch (step) {
    case PlaybackStep::Idle: return 50;
    case PlaybackStep::Wait: return 1;
    case PlaybackStep::Move: return 4;
    // Between moves a short sleep keeps the cursor within a millisecond of
    // the 20 ms mark without keeping a core busy.
    case PlaybackStep::Rebase:
    case PlaybackStep::Follow: return 1;
    default: return 0;
  }
}
