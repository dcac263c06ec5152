#pragma once
// Every test process runs in a temporary home: HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME and the current folder point into a fresh folder that is
// removed at exit.
#include <string>

namespace testsupport {
// The temporary home of this process.
const std::string& TempHome();
// A fresh empty folder inside the temporary home.
std::string FreshDir(const std::string& name);
// Path of a file in tests/fixtures.
std::string Fixture(const std::string& name);
// The folder that holds the running test program (also when a test stands
// the program's executable elsewhere).
std::string ProgramFolder();
// Whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
// Writes (replacing) a file; returns false on failure.
bool WriteFile(const std::string& path, const std::string& data);
void SetUpTempHome();
}  // namespace testsupport
