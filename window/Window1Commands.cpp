// Window1: the commands, templates, playback loop and the panels' mouse and
// key handlers. None of them acts; a click on a panel selects it through its
// focus.
#include "window/Window1.h"

void Window1::PCommand(const String&, Int32) {}

void Window1::SaveTemp(const Ref<FolderItem>&) {}

void Window1::OpenTemp(const Ref<FolderItem>&) {}

void Window1::ClearTemp() {}

void Window1::NewTemp() {}

// A click still selects the panel through its focus.
Boolean Window1::G_MouseDown(Graph& g, Int32, Int32) {
  g.SetFocus();
  return false;
}

void Window1::G_MouseDrag(Graph&, Int32, Int32) {}

void Window1::G_MouseUp(Graph&, Int32, Int32) {}

Boolean Window1::G_KeyDown(Graph&, const String&) { return false; }

void Window1::G_UpdateTime(Graph&, Double) {}

void Window1::Timer1_Action(Timer&) {}

void Window1::Thread1_Run(Thread&) {}
