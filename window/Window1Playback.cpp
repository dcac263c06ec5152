// Window1: the playback loop of Thread1 (carried out by the window's Player),
// and the two scroll bars that move the visible span and shift the current log.
#include "model/File.h"
#include "model/Globe.h"
#include "window/Window1.h"

void Window1::Thread1_Run(Thread& thread) { player_.Run(thread); }

Int32 Window1::PlaybackPass() { return player_.Pass(); }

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
