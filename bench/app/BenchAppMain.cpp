// bench_app's main: the benchmarks' main, then the application object and what the benchmarks
// kept end while Qt's own static objects still exist.
#include <benchmark/benchmark.h>

#include "BenchApp.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  EndBenchApp();
  return 0;
}
