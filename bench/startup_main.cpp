// telvane-startup: what start-up costs when the preferences list template
// tabs. Writes a template of GRAPHS graphs of ITEMS items each (item 1 the
// time channel) and preferences that list it TIMES times into a temporary
// home, runs the program's start-up there off the screen (the application's
// Open event: the preferences read, the window shown, the listed tabs
// reopened up to start-up's bounds), and prints what it took.
//
//   telvane-startup GRAPHS ITEMS TIMES
//
// GRAPHS from 0 to 32767, ITEMS from 1 to 32767, TIMES from 1 to 255.
//
// Prints tab-separated records on stdout: "pages" (the template tabs open),
// "panels" (the graph panels), "cpu s" and "wall s" of the start-up (the wall
// time includes the half second that start-up gives the events before it
// reads the preferences), "peak MiB" (the process's largest resident size).
// A message that start-up shows (tabs left at a bound) goes to stderr. The
// temporary home is removed at the end.
#include "app/App.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "commands/TemplateFile.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Window.h"
#include "window/Window1.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// A page of `graphs` graphs, each holding "Time" and items "Item 1" on.
std::string TemplateBytes(Int32 graphs, Int32 items) {
  TemplateFile::GraphRecord graph;
  for (Int32 i = 0; i < items; ++i) {
    TemplateFile::ItemRecord item;
    item.Name = i == 0 ? String("Time") : "Item " + std::to_string(i);
    item.Active = true;
    item.Col = RGB((i * 37) % 256, (i * 91) % 256, (i * 13) % 256);
    graph.Items.Append(item);
  }
  TemplateFile::Page page;
  for (Int32 g = 0; g < graphs; ++g) page.Graphs.Append(graph);
  String bytes;
  if (!TemplateFile::Encode(page, &bytes)) return {};
  return bytes;
}

// The home of the run: the data and config folders, a current folder, and a
// bundle whose Resources are the build's, so that the program finds its
// pictures and nothing of the build's folder is moved.
struct Home {
  fs::path root;
  bool Make(const char* programPath) {
    std::string pattern = (fs::temp_directory_path() / "telvane-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    root = pattern;
    std::error_code ec;
    for (const char* dir : {"data/Telvane/Templates", "config", "Telvane.app/Contents/MacOS"})
      fs::create_directories(root / dir, ec);
    const fs::path resources =
        fs::weakly_canonical(fs::path(programPath).parent_path() / ".." / "Telvane.app" / "Contents" / "Resources", ec);
    if (fs::is_directory(resources, ec))
      fs::create_directory_symlink(resources, root / "Telvane.app/Contents/Resources", ec);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    SetExecutablePath((root / "Telvane.app/Contents/MacOS/Telvane").string());
    return chdir(root.c_str()) == 0;
  }
  ~Home() {
    if (root.empty()) return;
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

int Run(Int32 graphs, Int32 items, Int32 times, const Home& home) {
  Responder::Enable(
      [](const String& what) { std::fprintf(stderr, "telvane-startup: unanswered: %s\n", what.c_str()); });
  Responder::Reset();
  Startup::EarlyStartup();

  const std::string bytes = TemplateBytes(graphs, items);
  PrefsFile::Contents prefs;
  for (Int32 i = 0; i < times; ++i) prefs.TabNames.Append("Bench");
  prefs.Agreed = true;
  if (bytes.empty() || !WriteBytes(home.root / "data/Telvane/Templates/Bench.tvt", bytes) ||
      !WriteBytes(home.root / "data/Telvane/Telvane Prefs", PrefsFile::Encode(prefs))) {
    std::fprintf(stderr, "telvane-startup: cannot write the template and the preferences\n");
    return 1;
  }

  const std::clock_t c0 = std::clock();
  const auto t0 = std::chrono::steady_clock::now();
  App()->Event_Open();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;

  for (const String& m : Responder::Messages()) std::fprintf(stderr, "telvane-startup: message: %s\n", m.c_str());
  const Ref<class Window1> w = Window1();
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  std::printf("pages\t%d\npanels\t%d\ncpu s\t%.2f\nwall s\t%.2f\npeak MiB\t%.1f\n", w->Tab()->PanelCount() - 1,
              w->GCount, cpu, wall, static_cast<double>(use.ru_maxrss) / 1024.0);
  for (int guard = 0; guard < 100 && !OpenWindows().Empty(); ++guard) OpenWindows()[0]->Close();
  Startup::Finalize();
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: telvane-startup GRAPHS ITEMS TIMES\n");
    return 1;
  }
  const long graphs = std::strtol(argv[1], nullptr, 10), items = std::strtol(argv[2], nullptr, 10),
             times = std::strtol(argv[3], nullptr, 10);
  if (graphs < 0 || graphs > 32767 || items < 1 || items > 32767 || times < 1 ||
      times > static_cast<long>(PrefsFile::kMaxTabs)) {
    std::fprintf(stderr, "telvane-startup: GRAPHS from 0 to 32767, ITEMS from 1 to 32767, TIMES from 1 to 255\n");
    return 1;
  }
  Home home;
  if (!home.Make(argv[0])) {
    std::fprintf(stderr, "telvane-startup: cannot make a temporary home\n");
    return 1;
  }
  try {
    return RunOffscreen(argv[0], [&] {
      return Run(static_cast<Int32>(graphs), static_cast<Int32>(items), static_cast<Int32>(times), home);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "telvane-startup: %s\n", e.what());
    return 1;
  }
}
