/*
 * Moves the playback cursor with the wall clock: each pass gathers the state into a view, lets
 * NextPlaybackStep choose and carries out the choice, while Hold and Release stop the thread
 * around a press.
 */
#include "window/Player.h"

#include "commands/PlaybackLoop.h"
#include "model/Globe.h"
#include "platform/Thread.h"
#include "platform/desktop/System.h"
#include "window/Window1.h"

void Player::Run(Thread& thread) {
  while (!Globe::Quitting) {
    const Int32 ms = Pass();
    if (ms > 0) thread.Sleep(ms);
    YieldToNextThread();
  }
}

Int32 Player::Pass() {
  if (Globe::Files.Ubound() < 1) Globe::Play = false;
  PlaybackView v;
  v.play = Globe::Play;
  v.graphSelected = w_.GSel != nil;
  if (v.play && v.graphSelected) {
    v.held = SPUpdate || System::MouseDown();
    v.elapsed = PlaybackClock() - SPlay;
    v.cursor = w_.GSel->CurTime;
    v.maxTime = Globe::MaxTime;
  }
  const PlaybackStep step = NextPlaybackStep(v);
  switch (step) {
    // Clock 10000 and cursor 2000 give SPlay 8000, so a Move at clock 10050 sets 2050.
    case PlaybackStep::Rebase: SPlay = PlaybackClock() - w_.GSel->CurTime; break;
    case PlaybackStep::Move: w_.SetTime(PlaybackClock() - SPlay); break;
    case PlaybackStep::End:
      Globe::Play = false;
      w_.SetTime(0);
      break;
    default: break;
  }
  return PlaybackSleep(step, v);
}

void Player::Rebase() {
  if (w_.GSel) SPlay = PlaybackClock() - w_.GSel->CurTime;
}

void Player::Hold(const Graph& g) {
  const bool held = pressPanel_ != nullptr;
  pressPanel_ = &g;
  // Another panel's press takes over the hold without a second Suspend; the first panel's release
  // is then ignored, so the calls stay paired.
  if (held) return;
  if (const Ref<Window1Thread1> t = w_.Thread1()) t->Suspend();
}

void Player::Release(const Graph& g) {
  if (pressPanel_ != &g) return;
  pressPanel_ = nullptr;
  if (const Ref<Window1Thread1> t = w_.Thread1()) t->Resume();
}
