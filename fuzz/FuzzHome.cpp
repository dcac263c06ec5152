#include "fuzz/FuzzSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace fuzz {
namespace {
std::string g_home;

void removeHome() {
  std::error_code ec;
  if (!g_home.empty()) fs::remove_all(g_home, ec);
}

// A run that stops on a finding never reaches its exit handlers: the homes of
// processes that are gone are removed by the next run. Each name carries its
// process's id: telvane-fuzz-PID-XXXXXX. A process holds a lock on its home
// while it lives (also where its id is not one this process can see), and
// only folders of this user are touched.
void removeHomesLeftBehind(const fs::path& tmp) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(tmp, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("telvane-fuzz-", 0) != 0) continue;
    const std::string pid = name.substr(13, name.find('-', 13) - 13);
    if (pid.empty() || pid.find_first_not_of("0123456789") != pid.npos) continue;
    if (fs::exists("/proc/" + pid, ec)) continue;
    struct stat st;
    if (lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
    const int fd = open(e.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(e.path(), ec);
    close(fd);
  }
}
}  // namespace

const std::string& TempHome() {
  if (!g_home.empty()) return g_home;
  const fs::path tmp = fs::temp_directory_path();
  removeHomesLeftBehind(tmp);
  std::string tmpl = (tmp / ("telvane-fuzz-" + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) std::abort();
  // Held until the process ends; never closed.
  const int lock = open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) std::abort();
  g_home = tmpl;
  for (const char* sub : {"/data", "/config", "/cwd"}) fs::create_directories(g_home + sub);
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home + "/config").c_str(), 1);
  std::atexit(removeHome);
  return g_home;
}

void EnterTempHome() {
  if (chdir((TempHome() + "/cwd").c_str()) != 0) std::abort();
}

void EmptyHome() {
  for (const char* sub : {"/data", "/config", "/cwd"}) {
    const std::string dir = TempHome() + sub;
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  }
}

std::string ReadFile(const std::string& path, bool* exists) {
  std::error_code ec;
  if (exists) *exists = fs::is_regular_file(path, ec);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

}  // namespace fuzz
