// The graph panel's costs: cutting a long log's span, building one panel's
// chart over it, and moving the cursor.
#include <benchmark/benchmark.h>

#include "graph/Graph.h"
#include "graph/GraphHost.h"
#include "model/File.h"
#include "model/Globe.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr Int64 kSamples = 1000000;  // one per ms
constexpr Int32 kItems = 20;         // the time channel and 19 channels

// Slowly varying engine-like channels with a little noise, 1 ms apart.
Ref<File> LongLog() {
  static Ref<File> log;
  if (log) return log;
  log = New<File>();
  UInt64 seed = 12345;
  for (Int32 k = 1; k <= kItems; ++k) {
    auto item = New<Item>();
    item->Name = k == 1 ? "Time" : "Channel " + std::to_string(k);
    item->Active = true;
    item->Col = RGB(40 + 10 * k, 255 - 9 * k, 100 + 7 * k);
    item->Vals.reserve(kSamples);
    for (Int64 i = 0; i < kSamples; ++i) {
      if (k == 1) {
        item->Vals.Append(static_cast<Double>(i));
        continue;
      }
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      const Double noise = static_cast<Double>(seed >> 40) / static_cast<Double>(1 << 24) - 0.5;
      const Double t = static_cast<Double>(i) / 1000.0;
      item->Vals.Append(1000 * k + 400 * std::sin(t / (3 + k)) + 150 * std::sin(t * 1.7 / k) + 20 * noise);
    }
    log->Items.Append(item);
  }
  log->MaxBottom = static_cast<Double>(kSamples - 1);
  return log;
}

void BM_FileApply(benchmark::State& state) {
  Globe::ResetState();
  auto log = LongLog();
  Globe::Start = static_cast<Int32>(state.range(0));
  Globe::MaxTime = static_cast<Int32>(state.range(1));
  for (auto _ : state) {
    log->Apply();
    benchmark::DoNotOptimize(log->Items(2)->FVals.data());
  }
  state.counters["window samples"] = static_cast<Double>(log->Items(1)->FVals.Count());
}
// The whole log as the span, and a 20 s span in its middle.
BENCHMARK(BM_FileApply)->Args({0, 1000000})->Args({500000, 20000})->Unit(benchmark::kMillisecond);

// One panel 1600 x 400 with 17 shown items over the whole log.
Ref<Graph> LoadedPanel() {
  Globe::ResetState();
  auto log = LongLog();
  Globe::MaxTime = static_cast<Int32>(kSamples);
  log->Apply();
  Globe::Files.Append(log);
  // The panel asks for the logs as a main window would hand them.
  static StandaloneGraphHost host;
  host.logs = Globe::Logs();
  host.logs.Longest = Globe::LongestLog();
  SetGraphHost(&host);
  auto g = New<Graph>();
  g->Index(1);
  g->SetBounds(0, 0, 1600, 400);
  for (Int32 k = 1; k <= 18; ++k) g->AddItem(log->Items(k), false);
  g->DrawMe(host.logs, false);  // the statistics, once
  return g;
}

void BM_DrawMe(benchmark::State& state) {
  auto g = LoadedPanel();
  for (auto _ : state) g->DrawMe(TheGraphHost().Logs(), false);
  state.counters["layers"] = static_cast<Double>(g->ThePlot->Layers().Count());
}
BENCHMARK(BM_DrawMe)->Unit(benchmark::kMillisecond);

// The first drawing after a log is loaded also computes every item's statistics.
void BM_DrawMeFirst(benchmark::State& state) {
  auto g = LoadedPanel();
  for (auto _ : state) {
    state.PauseTiming();
    const auto& items = Globe::Files(1)->Items;
    for (Int32 k = 1; k <= items.Ubound(); ++k) {
      items(k)->FMin = items(k)->FAvg = items(k)->FMax = 0;
      items(k)->StatsTaken = false;
      items(k)->ValStats.Valid = false;
    }
    state.ResumeTiming();
    g->DrawMe(TheGraphHost().Logs(), false);
  }
}
BENCHMARK(BM_DrawMeFirst)->Unit(benchmark::kMillisecond);

// Offering a wide log's items to a panel: names looked up by hash.
void BM_AddItemWide(benchmark::State& state) {
  Globe::ResetState();
  const Int32 n = static_cast<Int32>(state.range(0));
  std::vector<Ref<Item>> offered;
  for (Int32 k = 0; k < n; ++k) {
    auto item = New<Item>();
    item->Name = "Channel " + std::to_string(k);
    offered.push_back(item);
  }
  for (auto _ : state) {
    auto g = New<Graph>();
    g->Index(2);
    for (const auto& item : offered) g->AddItem(item, false);
    for (const auto& item : offered) g->AddItem(item, false);  // held: nothing added
    benchmark::DoNotOptimize(g->Items.Ubound());
  }
}
BENCHMARK(BM_AddItemWide)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DrawTime(benchmark::State& state) {
  auto g = LoadedPanel();
  Double t = 1000;
  for (auto _ : state) {
    g->DrawTime(t);
    t = t == 1000 ? 2000 : 1000;
  }
}
BENCHMARK(BM_DrawTime)->Unit(benchmark::kMicrosecond);

}  // namespace
