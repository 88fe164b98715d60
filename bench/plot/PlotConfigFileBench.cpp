// The plot configuration file loaded from files of 1 to 10 MB (a saved plot whose own lines
// are followed by short lines of names no property has, as a damaged or foreign file holds them),
// next to reading the same file into its list of lines; 10 MB files of other damage (bare line
// breaks, lines of "=" alone, deeply dotted names) against their own reading; files whose counts
// ask for more objects than a plot shows, which are refused; and the paint of a plot loaded with
// every ranged number at its highest or lowest, next to a default plot's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <fstream>
#include <string>
#include <utility>

#include "BenchApplication.h"
#include "PlotAnnotation.h"
#include "PlotComponent.h"
#include "PlotPropertyRanges.h"
#include "FloatFormat.h"
#include "PropertyText.h"
#include "StringList.h"

namespace {

std::string ConfigBenchFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("bench-plot-config-" + name)).string();
}

// The head of every damaged file: a default plot of three channels as it saves itself.
void SaveThreeChannelPlot(const std::string& file) {
  EnsureBenchApplication();
  TxXYPlot plot;
  plot.AddChannel();
  plot.AddChannel();
  plot.SavePlotConfig(file);
}

// A saved plot of three channels, then unknown lines until the file holds `megabytes` MB.
std::string PaddedConfigFile(int megabytes) {
  const std::string file = ConfigBenchFile(std::to_string(megabytes) + "mb-short.cfg");
  if (std::filesystem::exists(file)) return file;
  SaveThreeChannelPlot(file);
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

// LoadPlotConfig of a saved plot of three channels followed by damage, the skipped lines not
// logged: the plot rebuilt at every iteration.
void TimeConfigLoads(benchmark::State& state, const std::string& file) {
  EnsureBenchApplication();
  SetPropertyTextLog(QuietPropertyLog);
  TxXYPlot plot;
  for (auto _ : state) plot.LoadPlotConfig(file);
  if (plot.ChannelCount() != 3) state.SkipWithError("the plot was not rebuilt");
  SetPropertyTextLog(nullptr);
}

// The loader's first step before it filed each line under its section in one pass.
int ReadIntoLines(const std::string& file) {
  TStringList lines;
  lines.LoadFromFile(file);
  return lines.Count();
}

// LoadPlotConfig of the padded file: the plot rebuilt, every unknown line passed over.
void BM_PlotConfigLoadPadded(benchmark::State& state) {
  const std::string file = PaddedConfigFile(static_cast<int>(state.range(0)));
  TimeConfigLoads(state, file);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_PlotConfigLoadPadded)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The reference: the same file read into its list of lines, as the loader's first step.
void BM_PlotConfigReadLines(benchmark::State& state) {
  const std::string file = PaddedConfigFile(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadIntoLines(file));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
  std::remove(file.c_str());  // made again when asked for (the load runs first and keeps it)
}
BENCHMARK(BM_PlotConfigReadLines)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The process's peak resident memory in MB (VmHWM): meaningful when a benchmark runs in a
// process of its own (--benchmark_filter).
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Damage of another kind filling a saved plot up to 10 MB: 0 bare line feeds, 1 bare carriage
// returns, 2 lines of "=" alone, 3 names of a hundred dots' depth no object has.
const char* const kDamageNames[] = {"bare LF", "bare CR", "\"=\" lines", "dotted names"};

std::string DamagedConfigFile(int kind) {
  const std::string file = ConfigBenchFile("damage-" + std::to_string(kind) + ".cfg");
  if (std::filesystem::exists(file)) return file;
  SaveThreeChannelPlot(file);
  std::string dotted;
  for (int i = 0; i < 100; ++i) dotted += "Level" + std::to_string(i) + ".";
  const std::string piece = kind == 0 ? std::string(4096, '\n')
                            : kind == 1 ? std::string(4096, '\r')
                            : kind == 2 ? std::string("=\r\n")
                                        : dotted + "Value = 1\r\n";
  std::ofstream out(file, std::ios::binary | std::ios::app);
  for (std::uintmax_t size = std::filesystem::file_size(file); size < 10u * 1000 * 1000; size += piece.size()) out << piece;
  return file;
}

void BM_PlotConfigLoadDamaged(benchmark::State& state) {
  TimeConfigLoads(state, DamagedConfigFile(static_cast<int>(state.range(0))));
  state.SetLabel(kDamageNames[state.range(0)]);
  state.counters["peak_MB"] = PeakResidentMb();
}
BENCHMARK(BM_PlotConfigLoadDamaged)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Its references: the same file's bytes read into memory (0), and the file read into a list of
// lines (1), as the loader read it before it filed each line under its section in one pass.
void BM_PlotConfigReadDamaged(benchmark::State& state) {
  const std::string file = DamagedConfigFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (state.range(1) == 0) {
      std::ifstream in(file, std::ios::binary);
      std::string bytes(std::filesystem::file_size(file), '\0');
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      benchmark::DoNotOptimize(bytes.data());
    } else {
      benchmark::DoNotOptimize(ReadIntoLines(file));
    }
  }
  state.SetLabel(std::string(kDamageNames[state.range(0)]) + (state.range(1) == 0 ? ", bytes" : ", list of lines"));
  state.counters["peak_MB"] = PeakResidentMb();
  if (state.range(1) == 1) std::remove(file.c_str());  // the last to read it; made again when asked for
}
BENCHMARK(BM_PlotConfigReadDamaged)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// A plot of 640 x 480 with three channels and 100 points, its configuration the default (0) or
// every ranged number at its highest (1) or lowest (2), painted into a picture.
void BM_PlotPaintAtEveryBound(benchmark::State& state) {
  EnsureBenchApplication();
  const std::string file = ConfigBenchFile("bounds-" + std::to_string(state.range(0)) + ".cfg");
  {
    TxXYPlot source;
    source.AddChannel();
    source.AddChannel();
    source.SavePlotConfig(file);
    if (state.range(0) != 0) {
      TStringList lines;
      lines.LoadFromFile(file);
      for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines[i];
        const std::string name = line.substr(0, line.find(" = "));
        TxPlotPropertyRange range;
        if (PlotPropertyRange(name.substr(name.rfind('.') + 1), range))
          lines.SetString(i, name + " = " + FloatToStr(state.range(0) == 1 ? range.Highest : range.Lowest));
      }
      lines.SaveToFile(file);
    }
  }
  TxXYPlot plot;
  for (int i = 0; i < 100; ++i) plot.Channel(0)->AddXY(i, i % 7);
  plot.resize(640, 480);
  plot.LoadPlotConfig(file);
  for (int c = 1; c < plot.ChannelCount(); ++c)
    for (int i = 0; i < 100; ++i) plot.Channel(c)->AddXY(i, (i + c) % 5);
  for (auto _ : state) {
    plot.ForceLayout();
    std::unique_ptr<TBitmap> picture = plot.PaintToBitmap();
    benchmark::DoNotOptimize(picture.get());
  }
  state.SetLabel(state.range(0) == 0 ? "default" : state.range(0) == 1 ? "every bound highest" : "every bound lowest");
  std::remove(file.c_str());
}
BENCHMARK(BM_PlotPaintAtEveryBound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
