#pragma once
// Shared by the harnesses: a broken invariant stops the run where it broke
// (libFuzzer saves the input), and a harness that touches files runs in a
// temporary home.
#include <cstdio>
#include <string>
#include <string_view>

#define FUZZ_CHECK(cond)                                                                       \
  do {                                                                                         \
    if (!(cond)) {                                                                             \
      std::fprintf(stderr, "\nbroken invariant: %s\n  at %s:%d\n", #cond, __FILE__, __LINE__); \
      __builtin_trap();                                                                        \
    }                                                                                          \
  } while (0)

namespace fuzz {

// HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into a fresh temporary
// folder, made on the first call and removed at exit.
const std::string& TempHome();
// Makes the temporary home's folder "cwd" the current folder (libFuzzer's
// relative paths then no longer hold: call it once they are absolute).
void EnterTempHome();
inline std::string DataHome() { return TempHome() + "/data"; }
inline std::string ConfigHome() { return TempHome() + "/config"; }
// Empties the data, config and current folders.
void EmptyHome();

// The whole file, or nothing (when it cannot be read); whether it exists.
std::string ReadFile(const std::string& path, bool* exists = nullptr);
bool WriteFile(const std::string& path, std::string_view data);

// Same doubles: equal, or both NaN.
inline bool Same(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace fuzz
