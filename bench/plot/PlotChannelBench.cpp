// An XY channel's trace (and markers) on a 1050 x 790 plot next to QPainter's drawPolyline of
// the same points mapped to pixels; AddXY with tracking next to std::vector push_back.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "Clock.h"
#include "PlotComponent.h"
#include "QtCanvas.h"

namespace {

constexpr int kWidth = 1050, kHeight = 790;

double Wave(int i, int n) { return std::sin(40.0 * i / n) + 0.05 * std::sin(i * 1.7); }

// A plot whose first axes are laid out over a 1050 x 790 picture, holding n points.
struct ChannelScene {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  std::unique_ptr<TxXYPlot> plot;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};

  ChannelScene(int n, bool markers) {
    EnsureBenchApplication();
    plot = std::make_unique<TxXYPlot>();
    plot->DisableAllTracking();
    TxPlotXAxis& x = *plot->XAxis(0);
    TxPlotYAxis& y = *plot->YAxis(0);
    x.SetMin(0);
    x.SetSpan(n);
    y.SetMin(-1.2);
    y.SetSpan(2.4);
    TQtCanvas canvas(&image);
    x.SetRect(TRect{60, 740, 1040, 780});
    x.CalcGeometry(canvas);
    y.SetRect(TRect{0, 10, 60, 740});
    y.CalcGeometry(canvas);
    TxXYPlotChannel& c = *plot->Channel(0);
    c.SetCapacity(n);
    c.SetMarkersVisible(markers);
    for (int i = 0; i < n; ++i) c.AddXY(i, Wave(i, n));
  }
};

void BM_ChannelTrace(benchmark::State& state, bool markers) {
  const int n = static_cast<int>(state.range(0));
  ChannelScene scene(n, markers);
  TxXYPlotChannel& c = *scene.plot->Channel(0);
  for (auto _ : state) {
    scene.image.fill(Qt::black);
    TQtCanvas canvas(&scene.image);
    c.PrepareDraw(canvas);
    c.Draw(canvas, clBlack);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_CAPTURE(BM_ChannelTrace, trace, false)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChannelTrace, markers, true)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same points mapped to pixels once, then drawn as one polyline by QPainter.
void BM_QtDrawPolyline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ChannelScene scene(n, false);
  const TxPlotXAxis& x = *scene.plot->XAxis(0);
  const TxPlotYAxis& y = *scene.plot->YAxis(0);
  QPolygon polygon(n);
  for (int i = 0; i < n; ++i) polygon[i] = QPoint(x.ValueToPixel(i), y.ValueToPixel(Wave(i, n)));
  for (auto _ : state) {
    scene.image.fill(Qt::black);
    QPainter painter(&scene.image);
    painter.setPen(QPen(Qt::red, 0));
    painter.drawPolyline(polygon);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QtDrawPolyline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// 10^6 points added with both axes tracking (scale to min and max).
void BM_AddXYTracking(benchmark::State& state) {
  constexpr int kPoints = 1000000;
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  EnsureBenchApplication();
  TxXYPlot plot;
  for (auto _ : state) {
    state.PauseTiming();
    plot.ClearAllData();
    plot.EnableAllTracking();
    TxXYPlotChannel& c = *plot.Channel(0);
    state.ResumeTiming();
    for (int i = 0; i < kPoints; ++i) c.AddXY(i, Wave(i, kPoints));
    benchmark::DoNotOptimize(c.LastY());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_AddXYTracking)->Unit(benchmark::kMillisecond);

struct XY {
  double X, Y;
};

void BM_VectorPushBackXY(benchmark::State& state) {
  constexpr int kPoints = 1000000;
  for (auto _ : state) {
    std::vector<XY> v;
    for (int i = 0; i < kPoints; ++i) v.push_back({static_cast<double>(i), Wave(i, kPoints)});
    benchmark::DoNotOptimize(v.back().Y);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_VectorPushBackXY)->Unit(benchmark::kMillisecond);

}  // namespace
