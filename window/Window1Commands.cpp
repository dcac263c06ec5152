// Window1: the commands and the panels' key handler. None of them acts.
#include "window/Window1.h"

void Window1::PCommand(const String&, Int32) {}

Boolean Window1::G_KeyDown(Graph&, const String&) { return false; }
