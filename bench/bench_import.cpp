// Import speed and peak memory of the importers on large generated logs
// (1,000,000 data lines unless TELVANE_BENCH_LINES says otherwise; read from
// TELVANE_BENCH_LOGS when bench/run has written them). Counters: the text's
// size, the samples, the peak resident memory of the process during one
// import, and the budget it is measured against (text + 12 bytes per sample).
// ImportFile reads the logs' files as "Open" does, on every core and on one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/LogGen.h"
#include "commands/OpenLog.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/Workers.h"

namespace {

Int64 Lines() {
  const char* n = std::getenv("TELVANE_BENCH_LINES");
  return n ? std::atoll(n) : 1000000;
}

// The text held in one string of exactly its size, so that its growth does
// not raise the peak before the import starts.
std::string LoadLog(loggen::Kind kind) {
  if (const char* dir = std::getenv("TELVANE_BENCH_LOGS")) {
    std::ifstream in(std::string(dir) + "/" + loggen::KindName(kind) + ".log", std::ios::binary | std::ios::ate);
    if (in) {
      std::string text(static_cast<size_t>(in.tellg()), '\0');
      in.seekg(0);
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      return text;
    }
  }
  size_t size = 0;
  loggen::WriteLog(kind, Lines(), [&](std::string_view chunk) { size += chunk.size(); });
  std::string text;
  text.reserve(size);
  loggen::WriteLog(kind, Lines(), [&](std::string_view chunk) { text += chunk; });
  return text;
}

// One log at a time in memory.
const std::string& Log(loggen::Kind kind) {
  static loggen::Kind held;
  static std::string text;
  if (text.empty() || held != kind) {
    std::string().swap(text);
    text = LoadLog(kind);
    held = kind;
  }
  return text;
}

// Peak resident memory since the last reset, in bytes (Linux).
void ResetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}
double PeakBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024;
  return 0;
}

void Import(benchmark::State& state, loggen::Kind kind) {
  const std::string& text = Log(kind);
  double samples = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Globe::ResetState();
    ResetPeak();
    state.ResumeTiming();
    if (!OpenLog(DetectLogFormat(text), text, nullptr)) {
      state.SkipWithError("the log was not imported");
      break;
    }
    state.PauseTiming();
    peak = std::max(peak, PeakBytes());
    samples = 0;
    const File& f = *Globe::Files(1);
    for (Int32 i = 1; i <= f.Items.Ubound(); ++i) samples += static_cast<double>(f.Items(i)->Vals.size());
    Globe::ResetState();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<Int64>(state.iterations()) * static_cast<Int64>(text.size()));
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["samples_M"] = samples / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["budget_MB"] = (static_cast<double>(text.size()) + 12 * samples) / 1e6;
}

// The same read from the log's file by slices, as "Open" reads it, on
// state.range(0) workers (0: every core).
void ImportFile(benchmark::State& state, loggen::Kind kind) {
  const char* dir = std::getenv("TELVANE_BENCH_LOGS");
  if (!dir) {
    state.SkipWithError("TELVANE_BENCH_LOGS names no folder of logs (bench/run writes them)");
    return;
  }
  FolderItem file(std::string(dir) + "/" + loggen::KindName(kind) + ".log");
  workers::SetCount(static_cast<Int32>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Globe::ResetState();
    ResetPeak();
    state.ResumeTiming();
    if (!OpenLogFile(file).Added) {
      state.SkipWithError("the log was not imported");
      break;
    }
    state.PauseTiming();
    peak = std::max(peak, PeakBytes());
    Globe::ResetState();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["workers"] = workers::Count();
  workers::SetCount(0);
}

}  // namespace

BENCHMARK_CAPTURE(ImportFile, user, loggen::Kind::User)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ImportFile, dealer, loggen::Kind::Dealer)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ImportFile, logger, loggen::Kind::Logger)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Import, user, loggen::Kind::User)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Import, dealer, loggen::Kind::Dealer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Import, logger, loggen::Kind::Logger)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Import, logger_old, loggen::Kind::LoggerOld)->Unit(benchmark::kMillisecond)->Iterations(3);
