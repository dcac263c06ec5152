#include "bench/ProbeRender.h"

#include "app/Startup.h"
#include "window/Window1.h"

#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"

namespace probe {

int WithGui(char* programName, const std::function<int()>& body) { return RunOffscreen(programName, body); }

bool RenderOpenedLog(const String& pngPath, Int32 width, Int32 height, String* error) {
  // The probe stays off the network and on no dialog: the window's version
  // check finds no connection, and nothing waits for an answer.
  Responder::Enable([](const String&) {});
  Responder::Reset();
  Startup::InstallWindowHost();
  return RenderMainWindowPNG(pngPath, width, height, error);
}

}  // namespace probe
