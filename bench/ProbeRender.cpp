#include "bench/ProbeRender.h"

#include "app/Startup.h"
#include "window/Window1.h"

#include "platform/desktop/Application.h"

namespace probe {

int WithGui(char* programName, const std::function<int()>& body) { return RunOffscreen(programName, body); }

bool RenderOpenedLog(const String& pngPath, Int32 width, Int32 height, String* error) {
  Startup::InstallWindowHost();
  return RenderMainWindowPNG(pngPath, width, height, error);
}

}  // namespace probe
