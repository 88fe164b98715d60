// The plot configuration file loaded from files of 1 to 10 MB (a saved plot whose own lines
// are followed by short lines of names no property has, as a damaged or foreign file holds them),
// next to reading the same file into its list of lines; and files whose counts ask for more
// objects than a plot shows, which are refused.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "BenchApplication.h"
#include "PlotAnnotation.h"
#include "PlotComponent.h"
#include "PropertyText.h"
#include "StringList.h"

namespace {

std::string ConfigBenchFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("bench-plot-config-" + name)).string();
}

// A saved plot of three channels, then unknown lines until the file holds `megabytes` MB.
std::string PaddedConfigFile(int megabytes) {
  const std::string file = ConfigBenchFile(std::to_string(megabytes) + "mb-short.cfg");
  if (std::filesystem::exists(file)) return file;
  TxXYPlot plot;
  plot.AddChannel();
  plot.AddChannel();
  plot.SavePlotConfig(file);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  const std::uintmax_t want = static_cast<std::uintmax_t>(megabytes) * 1000 * 1000;
  std::uintmax_t size = std::filesystem::file_size(file);
  for (int i = 0; size < want; ++i) {
    // Short lines, about 11 bytes each: 900,000 of them in 10 MB.
    const std::string line = "U" + std::to_string(i % 100000) + " = " + std::to_string(i % 7) + "\r\n";
    out << line;
    size += line.size();
  }
  return file;
}

void QuietPropertyLog(const std::string&) {}

// LoadPlotConfig of the padded file: the plot rebuilt, every unknown line passed over.
void BM_PlotConfigLoadPadded(benchmark::State& state) {
  EnsureBenchApplication();
  SetPropertyTextLog(QuietPropertyLog);
  const std::string file = PaddedConfigFile(static_cast<int>(state.range(0)));
  TxXYPlot plot;
  for (auto _ : state) plot.LoadPlotConfig(file);
  if (plot.ChannelCount() != 3) state.SkipWithError("the plot was not rebuilt");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
  SetPropertyTextLog(nullptr);
}
BENCHMARK(BM_PlotConfigLoadPadded)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The reference: the same file read into its list of lines, as the loader's first step.
void BM_PlotConfigReadLines(benchmark::State& state) {
  const std::string file = PaddedConfigFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TStringList lines;
    lines.LoadFromFile(file);
    benchmark::DoNotOptimize(lines.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
  std::remove(file.c_str());  // made again when asked for (the load runs first and keeps it)
}
BENCHMARK(BM_PlotConfigReadLines)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// A saved plot whose channel or limit count asks for 10^3 to 10^6 objects: refused with the
// line named, the plot unchanged.
void BM_PlotConfigRefusedCount(benchmark::State& state) {
  EnsureBenchApplication();
  const bool limits = state.range(1) != 0;
  const std::string file = ConfigBenchFile("count-" + std::to_string(state.range(0)) + (limits ? "-limits" : "") + ".cfg");
  {
    TxXYPlot source;
    source.SavePlotConfig(file);
    TStringList lines;
    lines.LoadFromFile(file);
    const std::string count = limits ? "LimitCount" : "ChannelCount";
    for (int i = 0; i < lines.Count(); ++i)
      if (lines[i].rfind(count + " = ", 0) == 0) lines.SetString(i, count + " = " + std::to_string(state.range(0)));
    lines.SaveToFile(file);
  }
  TxXYPlot plot;
  bool refused = true;
  for (auto _ : state) {
    try {
      plot.LoadPlotConfig(file);
      refused = false;
    } catch (const std::exception&) {
    }
  }
  if (!refused || plot.ChannelCount() != 1) state.SkipWithError("the count was not refused");
  std::remove(file.c_str());
}
BENCHMARK(BM_PlotConfigRefusedCount)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The most a file may ask for: every count at its limit (256 channels, labels and limits, 64
// axes of each kind, tables and data cursors, 16 legends and data views), the objects built
// with their defaults.
void BM_PlotConfigLoadMostObjects(benchmark::State& state) {
  EnsureBenchApplication();
  const std::string file = ConfigBenchFile("most.cfg");
  {
    TxXYPlot source;
    source.SavePlotConfig(file);
    TStringList lines;
    lines.LoadFromFile(file);
    const std::pair<const char*, int> most[] = {{"ChannelCount", 256}, {"XAxisCount", 64},   {"YAxisCount", 64},
                                                {"LegendCount", 16},   {"TableCount", 64},   {"LabelCount", 256},
                                                {"DataViewCount", 16}, {"DataCursorCount", 64}, {"LimitCount", 256}};
    for (int i = 0; i < lines.Count(); ++i)
      for (const auto& [name, count] : most)
        if (lines[i].rfind(std::string(name) + " = ", 0) == 0) lines.SetString(i, std::string(name) + " = " + std::to_string(count));
    lines.SaveToFile(file);
  }
  TxXYPlot plot;
  for (auto _ : state) plot.LoadPlotConfig(file);
  if (plot.ChannelCount() != 256 || plot.LimitCount() != 256) state.SkipWithError("not every object was built");
  std::remove(file.c_str());
}
BENCHMARK(BM_PlotConfigLoadMostObjects)->Unit(benchmark::kMillisecond);

// The most annotations a file may hold (1,000), each a polygon of 10 corners, saved and loaded.
void BM_AnnotationsLoadMost(benchmark::State& state) {
  EnsureBenchApplication();
  const std::string file = ConfigBenchFile("annotations.ano");
  {
    TxXYPlot source;
    for (int i = 0; i < 1000; ++i) {
      TxPlotAnnotation& a = *source.Annotation(source.AddAnnotation());
      a.SetStyle(xpasPolygon);
      for (int k = 0; k < 10; ++k) a.AddPoint(i + k * 0.5, k * k);
    }
    source.SaveAnnotationsToFile(file);
  }
  TxXYPlot plot;
  for (auto _ : state) plot.LoadAnnotationsFromFile(file);
  if (plot.AnnotationCount() != 1000 || plot.Annotation(999)->PolygonPointCount() != 10)
    state.SkipWithError("the annotations did not come back");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
  std::remove(file.c_str());
}
BENCHMARK(BM_AnnotationsLoadMost)->Unit(benchmark::kMillisecond);

}  // namespace
