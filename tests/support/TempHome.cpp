/*
 * Gives a test process a home folder of its own and helpers for files. The first set-up makes the
 * folder, points the environment and working directory into it and keeps its path in g_home; later
 * calls see that path and return at once. TempHome and FreshDir set it up themselves when needed.
 */
#include "tests/support/TempHome.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {
namespace {
std::string g_home;

void removeHome() {
  if (!g_home.empty()) {
    // With an error code a failed removal does not throw while the process is exiting.
    std::error_code ec;
    fs::remove_all(g_home, ec);
  }
}
}  // namespace

void SetUpTempHome() {
  if (!g_home.empty()) return;
  std::string tmpl = (fs::temp_directory_path() / "telvane-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  if (!made) std::abort();
  g_home = made;
  fs::create_directories(g_home + "/data");
  fs::create_directories(g_home + "/config");
  fs::create_directories(g_home + "/cwd");
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home + "/config").c_str(), 1);
  if (chdir((g_home + "/cwd").c_str()) != 0) std::abort();
  std::atexit(removeHome);
}

const std::string& TempHome() {
  SetUpTempHome();
  return g_home;
}

std::string FreshDir(const std::string& name) {
  std::string p = TempHome() + "/" + name;
  std::error_code ec;
  // Clears what an earlier use of the same name left; a folder that does not exist is no error.
  fs::remove_all(p, ec);
  fs::create_directories(p);
  return p;
}

std::string Fixture(const std::string& name) { return std::string(TELVANE_SOURCE_DIR "/tests/fixtures/") + name; }

std::string ProgramFolder() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}
}  // namespace testsupport
