// Main of the harnesses that need windows: the drawing layer on the offscreen
// platform, the test responder answering every dialog (an unanswered one is a
// broken invariant), a temporary home, then libFuzzer's own driver.
#include "fuzz/FuzzSupport.h"
#include "platform/desktop/Responder.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

// Caches that the font library keeps for the process are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t*, size_t));
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  fuzz::TempHome();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  Responder::Enable([](const String& what) {
    std::fprintf(stderr, "\nunanswered dialog: %s\n", what.c_str());
    __builtin_trap();
  });
  return LLVMFuzzerRunDriver(&argc, &argv, LLVMFuzzerTestOneInput);
}
