#include "bench/ProbeRender.h"

#include "app/Globe.h"
#include "model/Window1.h"

#include <QApplication>
#include <cstdlib>

namespace probe {

int WithGui(char* programName, const std::function<int()>& body) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char* argv[] = {programName, nullptr};
  QApplication app(argc, argv);
  return body();
}

bool RenderOpenedLog(const String& pngPath, Int32 width, Int32 height, String* error) {
  return RenderMainWindowPNG(pngPath, width, height, error);
}

}  // namespace probe
