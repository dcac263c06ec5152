// The main window drawn off the screen with the loaded logs, for the probe.
#include "model/Globe.h"
#include "platform/desktop/WindowPicture.h"
#include "window/Window1.h"

// Builds a main window of the asked size, fills it from the loaded logs, takes its picture and
// closes it. The PNG form saves that picture to a path. Failure gives nil or false, with a reason
// in error unless that is null.
Ref<Picture> RenderMainWindow(Int32 width, Int32 height, String* error) {
  if (width < 64 || height < 64 || width > 32000 || height > 32000) {
    if (error) *error = "the window's size must be from 64 x 64 to 32000 x 32000";
    return nil;
  }
  auto w = New<class Window1>();
  w->Construct();
  if (!w->IsOpen()) {
    if (error) *error = "the main window could not be built";
    return nil;
  }
  w->Width(width);
  w->Height(height);
  w->ShowOpenedLogs();
  Ref<Picture> pic = ContentPicture(*w);
  // Closed before the picture is tested, so a failed picture leaves no window open.
  w->Close();
  if (!pic && error) *error = "the window's picture could not be made";
  return pic;
}

Boolean RenderMainWindowPNG(const String& pngPath, Int32 width, Int32 height, String* error) {
  Ref<Picture> pic = RenderMainWindow(width, height, error);
  if (!pic) return false;
  if (!pic->Save(pngPath)) {
    if (error) *error = "cannot write " + pngPath;
    return false;
  }
  return true;
}
