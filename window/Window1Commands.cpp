// Window1: the commands, templates and the panels' key handler. None of them
// acts.
#include "window/Window1.h"

void Window1::PCommand(const String&, Int32) {}

void Window1::SaveTemp(const Ref<FolderItem>&) {}

void Window1::OpenTemp(const Ref<FolderItem>&) {}

void Window1::ClearTemp() {}

void Window1::NewTemp() {}

Boolean Window1::G_KeyDown(Graph&, const String&) { return false; }

void Window1::Timer1_Action(Timer&) {}
