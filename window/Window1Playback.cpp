// Window1: the playback loop of Thread1, and the two scroll bars that move
// the visible span and shift the current log.
#include "commands/PlaybackLoop.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/Thread.h"
#include "platform/desktop/System.h"
#include "window/Window1.h"

void Window1::Thread1_Run(Thread& thread) {
  while (!Globe::Quitting) {
    const Int32 ms = PlaybackPass();
    if (ms > 0) thread.Sleep(ms);
    YieldToNextThread();
  }
}

Int32 Window1::PlaybackPass() {
  if (Globe::Files.Ubound() < 1) Globe::Play = false;
  PlaybackView v;
  v.play = Globe::Play;
  v.graphSelected = GSel != nil;
  if (v.play && v.graphSelected) {
    v.held = SPUpdate || System::MouseDown();
    v.elapsed = PlaybackClock() - SPlay;
    v.cursor = GSel->CurTime;
    v.maxTime = Globe::MaxTime;
  }
  const PlaybackStep step = NextPlaybackStep(v);
  switch (step) {
    case PlaybackStep::Rebase: SPlay = PlaybackClock() - GSel->CurTime; break;
    case PlaybackStep::Move: SetTime(PlaybackClock() - SPlay); break;
    case PlaybackStep::End:
      Globe::Play = false;
      SetTime(0);
      break;
    default: break;
  }
  return PlaybackSleep(step, v);
}

void Window1::ResetZoom() { Globe::CutAllLogs(); }

void Window1::Scroll_ValueChanged(ScrollBar& bar) {
  if (Globe::CurFile < 1 || Globe::CurFile > Globe::Files.Ubound()) return;
  const Ref<File> f = Globe::Files(Globe::CurFile);
  f->Offset = bar.Value();
  f->Apply();
  Redraw();
}

void Window1::Scroll1_ValueChanged(ScrollBar& bar) {
  if (Globe::CurFile < 1 || Globe::CurFile > Globe::Files.Ubound()) return;
  Globe::Start = bar.Value();
  ResetZoom();
  Redraw();
}
