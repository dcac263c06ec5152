#include "bench/ProbeRender.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace probe {

void StartGui(int& argc, char** argv) {
  static std::unique_ptr<QApplication> app;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!app) app = std::make_unique<QApplication>(argc, argv);
}

bool RenderOpenedLog(const String&, Int32, Int32, String* error) {
  *error = "this build has no graph panel to draw with";
  return false;
}

}  // namespace probe
