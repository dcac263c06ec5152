#pragma once
// A picture of what a window's content area shows (its controls drawn), made
// off the screen: also for a window that the platform never puts on one.
#include "platform/desktop/Graphics.h"

class Window;

// Nil for a window that is not open.
Ref<Picture> ContentPicture(Window& w);
