// The plot's data file in its text layout (a pair of columns per channel) saved and loaded for
// 10 channels of 10^5 points, next to the same numbers written as CSV with fprintf and read
// back with strtod.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "PlotChannelCustom.h"
#include "PlotComponent.h"

namespace {

constexpr int kChannels = 10;
constexpr int kPoints = 100000;

// Time-like X and a measured-looking Y that needs all 15 digits.
double XOf(int i) { return i * 0.01; }
double YOf(int c, int i) { return 50.0 + 30.0 * std::sin(i * 0.001 + c) + c * 0.123456789; }

std::string BenchFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

TxXYPlot& Plot() {
  EnsureBenchApplication();
  static TxXYPlot* plot = [] {
    auto* p = new TxXYPlot;
    while (p->ChannelCount() < kChannels) p->AddChannel();
    for (int c = 0; c < kChannels; ++c) {
      p->Channel(c)->SetTitleText("Channel " + std::to_string(c + 1));
      for (int i = 0; i < kPoints; ++i) p->Channel(c)->AddXY(XOf(i), YOf(c, i));
    }
    return p;
  }();
  return *plot;
}

void BM_PlotSaveDataText(benchmark::State& state) {
  TxXYPlot& plot = Plot();
  const std::string file = BenchFile("bench-plot-data.txt");
  for (auto _ : state) plot.SaveDataToFile(file);
  state.SetItemsProcessed(state.iterations() * kChannels * kPoints);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
  std::remove(file.c_str());
}
BENCHMARK(BM_PlotSaveDataText)->Unit(benchmark::kMillisecond);

// ClearAllData, then the file read into the plot's 10 channels.
void BM_PlotLoadDataText(benchmark::State& state) {
  TxXYPlot& plot = Plot();
  const std::string file = BenchFile("bench-plot-data-load.txt");
  plot.SaveDataToFile(file);
  TxXYPlot target;
  while (target.ChannelCount() < kChannels) target.AddChannel();
  for (auto _ : state) {
    target.ClearAllData();
    target.LoadDataFromFile(file);
  }
  if (target.Channel(kChannels - 1)->Count() != kPoints) state.SkipWithError("points lost");
  state.SetItemsProcessed(state.iterations() * kChannels * kPoints);
  std::remove(file.c_str());
}
BENCHMARK(BM_PlotLoadDataText)->Unit(benchmark::kMillisecond);

// The same header and rows written with fprintf ("%.15g", tab separated, CR LF).
void WriteCsv(const std::string& file) {
  FILE* out = std::fopen(file.c_str(), "wb");
  for (int c = 0; c < kChannels; ++c)
    std::fprintf(out, "%sChannel %d(X)\tChannel %d(Y)", c ? "\t" : "", c + 1, c + 1);
  std::fputs("\r\n", out);
  for (int i = 0; i < kPoints; ++i) {
    for (int c = 0; c < kChannels; ++c) std::fprintf(out, "%s%.15g\t%.15g", c ? "\t" : "", XOf(i), YOf(c, i));
    std::fputs("\r\n", out);
  }
  std::fclose(out);
}

void BM_CsvFprintfWrite(benchmark::State& state) {
  const std::string file = BenchFile("bench-plot-data.csv");
  for (auto _ : state) WriteCsv(file);
  state.SetItemsProcessed(state.iterations() * kChannels * kPoints);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
  std::remove(file.c_str());
}
BENCHMARK(BM_CsvFprintfWrite)->Unit(benchmark::kMillisecond);

// The whole file read, each field converted with strtod into a vector per column.
void BM_CsvStrtodRead(benchmark::State& state) {
  const std::string file = BenchFile("bench-plot-data-read.csv");
  WriteCsv(file);
  std::size_t values = 0;
  for (auto _ : state) {
    FILE* in = std::fopen(file.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(std::ftell(in)), '\0');
    std::fseek(in, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) state.SkipWithError("short read");
    std::fclose(in);
    std::vector<std::vector<double>> columns(2 * kChannels);
    const char* p = bytes.c_str();
    p = std::strchr(p, '\n') + 1;
    while (*p) {
      for (int k = 0; k < 2 * kChannels; ++k) {
        char* end;
        columns[k].push_back(std::strtod(p, &end));
        p = end + 1;  // the tab, or the CR of CR LF
      }
      if (*p == '\n') ++p;
    }
    values = columns[2 * kChannels - 1].size();
  }
  if (values != kPoints) state.SkipWithError("values lost");
  state.SetItemsProcessed(state.iterations() * kChannels * kPoints);
  std::remove(file.c_str());
}
BENCHMARK(BM_CsvStrtodRead)->Unit(benchmark::kMillisecond);

}  // namespace
