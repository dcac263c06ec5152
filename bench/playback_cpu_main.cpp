// telvane-playback-cpu: what playback costs. Opens a log in the main window
// off the screen as "Open" does, lets it rest, then plays it with the real
// playback thread and clock, and prints the process's CPU time per second of
// wall time (100 = one core busy) for both, with how the cursor moved.
//
//   telvane-playback-cpu LOG [SECONDS [WIDTH HEIGHT]]
//
// SECONDS of each, 5 by default; the window's content size, its designed
// 970 x 426 by default.
//
// Prints tab-separated records on stdout: "idle cpu %", "play cpu %",
// "moves per s", then "move interval ms" with the mean, 99th percentile and
// largest interval between two cursor moves. Playback that reaches the end of
// the span starts again from its beginning.
#include "app/Startup.h"
#include "commands/OpenLog.h"
#include "model/Globe.h"
#include "platform/Date.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"
#include "window/Window1.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// CPU % of one core over about `seconds` of the event loop; step runs between
// passes of the loop.
template <class Step>
double CpuWhile(double seconds, Step step) {
  const std::clock_t c0 = std::clock();
  const auto t0 = Clock::now();
  while (SecondsSince(t0) < seconds) {
    DoEvents(50);
    step();
  }
  const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  return 100.0 * cpu / SecondsSince(t0);
}

int Run(const char* path, double seconds, Int32 width, Int32 height) {
  Responder::Enable([](const String&) {});
  Responder::Reset();
  Startup::InstallWindowHost();

  FolderItem file(path);
  const OpenedLogFile opened = OpenLogFile(file);
  if (!opened.Added) {
    std::fprintf(stderr, "telvane-playback-cpu: %s: no log was opened\n", path);
    return 1;
  }
  Ref<class Window1> w = Window1();
  if (width > 0) {
    w->Width(width);
    w->Height(height);
  }
  w->ShowOpenedLogs();
  const Ref<Graph> g = w->G(1);
  g->SetFocus();
  w->GSel = g;

  // Every cursor move of the selected panel, in clock ms.
  std::vector<Double> moves;
  const auto shown = g->UpdateTime;
  g->UpdateTime = [&](Graph& panel, Double t) {
    moves.push_back(Microseconds() / 1000.0);
    if (shown) shown(panel, t);
  };

  DoEvents(1000);  // drawn and settled
  const double idle = CpuWhile(seconds, [] {});
  moves.clear();
  w->PCommand("Play", 0);
  const double play = CpuWhile(seconds, [&] {
    if (!Globe::Play) w->PCommand("Play", 0);
  });
  if (Globe::Play) w->PCommand("Play", 0);

  std::vector<Double> gaps;
  for (size_t i = 1; i < moves.size(); ++i) gaps.push_back(moves[i] - moves[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  double mean = 0;
  for (Double d : gaps) mean += d;
  if (!gaps.empty()) mean /= static_cast<double>(gaps.size());
  const double p99 = gaps.empty() ? 0 : gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
  const double most = gaps.empty() ? 0 : gaps.back();
  std::printf("idle cpu %%\t%.1f\nplay cpu %%\t%.1f\nmoves per s\t%.1f\nmove interval ms\t%.1f\t%.1f\t%.1f\n", idle,
              play, static_cast<double>(moves.size()) / seconds, mean, p99, most);
  w->Close();
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: telvane-playback-cpu LOG [SECONDS [WIDTH HEIGHT]]\n");
    return 1;
  }
  const double seconds = argc >= 3 ? std::atof(argv[2]) : 5.0;
  const Int32 width = argc == 5 ? std::atoi(argv[3]) : 0, height = argc == 5 ? std::atoi(argv[4]) : 0;
  if (!(seconds > 0) || (argc == 5 && (width < 64 || height < 64 || width > 8000 || height > 8000))) {
    std::fprintf(stderr, "telvane-playback-cpu: SECONDS must be above 0, WIDTH and HEIGHT from 64 to 8000\n");
    return 1;
  }
  try {
    return RunOffscreen(argv[0], [&] { return Run(argv[1], seconds, width, height); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "telvane-playback-cpu: %s\n", e.what());
    return 1;
  }
}
