// bench_app's main: the benchmarks' main, then the application object and what the benchmarks
// kept end while Qt's own static objects still exist.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchApp.h"
#include "OpenThroughTheWindow.h"

int main(int argc, char** argv) {
  const std::string child = "--start-up-child=";
  if (argc == 4 && std::string(argv[1]).rfind(child, 0) == 0) {
    const int status = RunStartUpChild(std::string(argv[1]).substr(child.size()), argv[2], std::atoi(argv[3]));
    EndBenchApp();
    return status;
  }
  // An optional "--rows=N" after a first-Open child's descriptor or a data set's folder: N
  // readings instead of the Open benchmarks' own.
  const std::string rowsOption = "--rows=";
  const std::string firstOpen = "--first-open-child=";
  if ((argc == 2 || (argc == 3 && std::string(argv[2]).rfind(rowsOption, 0) == 0)) &&
      std::string(argv[1]).rfind(firstOpen, 0) == 0) {
    const int rows = argc == 3 ? std::atoi(argv[2] + rowsOption.size()) : kOpenDataSetRows;
    if (rows <= 0) return 2;
    const int status = RunFirstOpenChild(std::atoi(argv[1] + firstOpen.size()), rows);
    EndBenchApp();
    return status;
  }
  const std::string writeDataSet = "--write-open-data-set=";
  if ((argc == 2 || (argc == 3 && std::string(argv[2]).rfind(rowsOption, 0) == 0)) &&
      std::string(argv[1]).rfind(writeDataSet, 0) == 0) {
    const int rows = argc == 3 ? std::atoi(argv[2] + rowsOption.size()) : kOpenDataSetRows;
    if (rows <= 0) return 2;
    return WriteOpenDataSetInto(argv[1] + writeDataSet.size(), rows);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  EndBenchApp();
  return 0;
}
