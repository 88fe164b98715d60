// A strip-chart channel's fast trace (one vertical stroke per pixel column) of 10^6 points on
// a 1050 x 790 plot, next to QPainter's drawPolyline of the same points mapped to pixels.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <memory>

#include "BenchApplication.h"
#include "Clock.h"
#include "PlotComponent.h"
#include "QtCanvas.h"

namespace {

constexpr int kWidth = 1050, kHeight = 790, kPoints = 1000000;

double Wave(int i) { return std::sin(40.0 * i / kPoints) + 0.05 * std::sin(i * 1.7); }

// A strip-chart plot whose first axes are laid out over the picture, holding the points.
struct StripScene {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  std::unique_ptr<TxPlot> plot;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};

  StripScene() {
    EnsureBenchApplication();
    plot = std::make_unique<TxPlot>();
    plot->DisableAllTracking();
    TxPlotXAxis& x = *plot->XAxis(0);
    TxPlotYAxis& y = *plot->YAxis(0);
    x.SetMin(0);
    x.SetSpan(kPoints);
    y.SetMin(-1.2);
    y.SetSpan(2.4);
    TQtCanvas canvas(&image);
    x.SetRect(TRect{60, 740, 1040, 780});
    x.CalcGeometry(canvas);
    y.SetRect(TRect{0, 10, 60, 740});
    y.CalcGeometry(canvas);
    TxPlotChannel& c = *plot->Channel(0);
    c.SetCapacity(kPoints);
    for (int i = 0; i < kPoints; ++i) c.AddXY(i, Wave(i));
  }
};

void BM_StripFastTrace(benchmark::State& state) {
  StripScene scene;
  TxPlotChannel& c = *scene.plot->Channel(0);
  for (auto _ : state) {
    scene.image.fill(Qt::black);
    TQtCanvas canvas(&scene.image);
    c.PrepareDraw(canvas);
    c.Draw(canvas, clBlack);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StripFastTrace)->Unit(benchmark::kMillisecond);

void BM_StripQtDrawPolyline(benchmark::State& state) {
  StripScene scene;
  const TxPlotXAxis& x = *scene.plot->XAxis(0);
  const TxPlotYAxis& y = *scene.plot->YAxis(0);
  QPolygon polygon(kPoints);
  for (int i = 0; i < kPoints; ++i) polygon[i] = QPoint(x.ValueToPixel(i), y.ValueToPixel(Wave(i)));
  for (auto _ : state) {
    scene.image.fill(Qt::black);
    QPainter painter(&scene.image);
    painter.setPen(QPen(Qt::red, 0));
    painter.drawPolyline(polygon);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StripQtDrawPolyline)->Unit(benchmark::kMillisecond);

}  // namespace
