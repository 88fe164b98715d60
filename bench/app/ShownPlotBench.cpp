// 10^5 readings added to the raw-data plot as the window designs it, shown (offscreen), up to
// the paint that shows them: as a block (an Open or a change of the axis choices, through the
// run's collector) and one reading at a time (a live test, each reading asking for its frame).
// The counter `update_requests` is how often the plot asked Qt for a paint per iteration. The
// reference is the same block added to the same plot while hidden (no paint, no requests).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <vector>

#include "BenchApp.h"
#include "PlotComponent.h"
#include "widgets/PlotDesigns.h"
#include "RawDataCollector.h"
#include "plots/PlotAdapters.h"

namespace {

constexpr int kPoints = 100000;

std::vector<RawDataCollector::PlottedPoint> Readings() {
  std::vector<RawDataCollector::PlottedPoint> points(kPoints);
  for (int i = 0; i < kPoints; ++i)
    points[i] = {0.01 * i, 500.0 + 200.0 * std::sin(i * 0.002), 3.0 + std::sin(i * 0.0007)};
  return points;
}

struct ShownRawPlot {
  QWidget window;
  TxXYPlot* plot;
  XYLivePlot live;
  RawDataCollector raw;
  int paints = 0;

  // The application object is made before (BenchApp).
  explicit ShownRawPlot(bool shown) : plot(new TxXYPlot(nullptr, &window)), live(*plot) {
    window.resize(1050, 790);
    DesignPlot(*plot, *FindPlotDesign("RawData_Plot"));
    plot->setGeometry(0, 0, 1050, 790);
    plot->OnAfterPaint = [this](TxPlotComponent*) { ++paints; };
    raw.Plot = &live;
    raw.Choice.ShowY2 = true;
    plot->Channel(1)->SetVisible(true);
    plot->YAxis(1)->SetVisible(true);
    if (shown) window.show();
    QApplication::processEvents();
  }
  void Clear() {
    live.ClearData();
    live.EnableAllTracking();
    QApplication::processEvents();
  }
};

void Run(benchmark::State& state, bool shown, bool block) {
  BenchApp();
  ShownRawPlot scene(shown);
  const std::vector<RawDataCollector::PlottedPoint> points = Readings();
  long long requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Clear();
    const int before = scene.plot->UpdateRequestCount();
    state.ResumeTiming();
    if (block) {
      scene.raw.PlotPoints(points);
    } else {
      for (const auto& p : points) {
        scene.live.AddXY(0, p.x, p.y1);
        scene.live.AddXY(1, p.x, p.y2);
      }
    }
    QApplication::processEvents();
    requests += scene.plot->UpdateRequestCount() - before;
  }
  state.counters["update_requests"] = static_cast<double>(requests) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_AddPointsToShownPlot(benchmark::State& state) { Run(state, true, state.range(0) != 0); }
BENCHMARK(BM_AddPointsToShownPlot)->ArgName("block")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AddPointsToHiddenPlot(benchmark::State& state) { Run(state, false, true); }
BENCHMARK(BM_AddPointsToHiddenPlot)->Unit(benchmark::kMillisecond);

}  // namespace
