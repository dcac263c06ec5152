// Main of the harnesses that need windows: the drawing layer on the offscreen
// platform, the test responder answering every dialog (an unanswered one is a
// broken invariant), a temporary home, then libFuzzer's own driver.
#include "fuzz/FuzzSupport.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Caches that the font library keeps for the process are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t*, size_t));
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Paths on the command line, made absolute before the harness moves into its
// temporary home: inputs and corpus folders, and the path options.
std::vector<std::string> AbsoluteArgs(int argc, char** argv) {
  const std::string cwd = std::filesystem::current_path().string() + "/";
  std::vector<std::string> out(argv, argv + argc);
  for (size_t i = 1; i < out.size(); ++i) {
    std::string& a = out[i];
    size_t at = 0;
    if (a.empty()) continue;
    if (a[0] == '-') {
      at = a.find('=');
      const std::string key = a.substr(0, at);
      if (at == a.npos || (key != "-artifact_prefix" && key != "-exact_artifact_path" && key != "-dict")) continue;
      ++at;
    }
    if (at < a.size() && a[at] != '/') a.insert(at, cwd);
  }
  return out;
}

// With -jobs (or -fork) this process only starts the fuzzing processes and
// runs no input; they write their logs (fuzz-N.log) into the current folder,
// which must stay the caller's.
bool StartsProcesses(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a.rfind("-jobs=", 0) == 0 || a.rfind("-fork=", 0) == 0)
      return a.find_first_not_of("0", a.find('=') + 1) != a.npos;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = AbsoluteArgs(argc, argv);
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  argv = argp.data();
  if (!StartsProcesses(args)) fuzz::EnterTempHome();
  return RunOffscreen(argv[0], [&] {
    Responder::Enable([](const String& what) {
      std::fprintf(stderr, "\nunanswered dialog: %s\n", what.c_str());
      __builtin_trap();
    });
    return LLVMFuzzerRunDriver(&argc, &argv, LLVMFuzzerTestOneInput);
  });
}
