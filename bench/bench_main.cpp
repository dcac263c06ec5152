// Main of the benchmark programs: drawing needs the drawing layer, on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include "platform/desktop/Application.h"

int main(int argc, char** argv) {
  return RunOffscreen(argv[0], [&] {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
