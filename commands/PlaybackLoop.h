#pragma once
// The decision of one pass of the playback loop, with no window: the loop
// moves the cursor to the clock only when it lags by more than 20 ms, stops at
// the end of the visible span, and re-bases while the cursor is held.
#include "platform/Types.h"

// The clock of playback: Microseconds in ms.
Double PlaybackClock();

enum class PlaybackStep {
  Idle,    // not playing
  Wait,    // playing, but no graph is selected
  Rebase,  // the cursor is held: tie the present moment to it
  Follow,  // the cursor lags by 20 ms or less: nothing to do
  Move,    // put the cursor at the clock's time
  End,     // the span is played out: stop, the cursor back to 0
};

struct PlaybackView {
  Boolean play = false;
  Boolean graphSelected = false;
  // A command is moving the cursor, or a mouse button is down.
  Boolean held = false;
  // Clock minus the playback reference: the cursor time of the present moment.
  Double elapsed = 0;
  // The selected graph's cursor time.
  Double cursor = 0;
  Int32 maxTime = 0;
};

PlaybackStep NextPlaybackStep(const PlaybackView& v);

// How long the loop sleeps after a pass that took that step on that view, in
// ms (0: it only yields). Every pass of a playing loop sleeps, so it never
// spins. Between moves it sleeps until the cursor lags by more than 20 ms or
// the span is played out, whichever comes first, and no longer than 21 ms:
// it wakes once per move, not once a millisecond.
Int32 PlaybackSleep(PlaybackStep step, const PlaybackView& v);
