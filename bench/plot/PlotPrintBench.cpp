// Printing a plot of 10^5 points through the metafile onto Qt's PDF printer, next to painting
// the same plot straight onto a QPdfWriter at the same size and resolution.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "Clock.h"
#include "PdfPrintDevice.h"
#include "PlotComponent.h"
#include "QtCanvas.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kDpi = 300;

// Stands in for a channel's trace: 10^5 points across data view 0 as one polyline.
class TraceChannel : public TxXYPlotChannel {
public:
  using TxXYPlotChannel::TxXYPlotChannel;
  void Draw(TCanvas& canvas, TColor) override {
    const TRect r = Owner()->DataView(0)->GetRect();
    std::vector<TPoint> points;
    points.reserve(kPoints);
    const double w = r.Right - r.Left, h = r.Bottom - r.Top;
    for (int i = 0; i < kPoints; ++i) {
      const double x = static_cast<double>(i) / (kPoints - 1);
      points.push_back({r.Left + static_cast<int>(x * w),
                        r.Top + static_cast<int>((0.5 + 0.45 * std::sin(x * 60) * std::cos(x * 7)) * h)});
    }
    canvas.Pen.Color = clYellow;
    canvas.Polyline(points);
  }
};

struct PrintFixture {
  PrintFixture() {
    plot.SetBounds(0, 0, kWidth, kHeight);
    plot.DeleteAllChannels();
    plot.MasterManager().AddObject<TraceChannel>(plot.MasterManager().ChannelManager());
    plot.PrintShowDialog = false;
    file = (std::filesystem::temp_directory_path() / "bench-plot-print.pdf").string();
  }
  ~PrintFixture() { std::filesystem::remove(file); }
  bool application = (EnsureBenchApplication(), true);  // before the plot, a widget
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  std::string file;
};

void BM_PrintPlotThroughMetafile(benchmark::State& state) {
  PrintFixture f;
  TPdfPrintDevice device(f.file, kDpi);
  TPrintDeviceMode mode;
  device.GetDeviceMode(mode);
  mode.Fields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  mode.PaperSize = 1;
  mode.PaperWidth = 2159;
  mode.PaperLength = 2794;
  device.SetDeviceMode(mode);
  f.plot.PlatformPrinter = &device;
  for (auto _ : state) f.plot.PrintPlot();
  f.plot.PlatformPrinter = nullptr;
}
BENCHMARK(BM_PrintPlotThroughMetafile)->Unit(benchmark::kMillisecond);

void BM_PaintPlotOnPdfWriter(benchmark::State& state) {
  PrintFixture f;
  for (auto _ : state) {
    QPdfWriter writer(QString::fromStdString(f.file));
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&writer);
    // The same place and scale as the print job: 1-inch margins, fitted keeping the aspect.
    const double k = std::min((11.0 * kDpi - 2 * kDpi) / kWidth, (8.5 * kDpi - 2 * kDpi) / kHeight);
    painter.translate(kDpi, kDpi);
    painter.scale(k, k);
    TQtCanvas canvas(painter);
    f.plot.ForceLayout();
    f.plot.PaintToCanvas(canvas);
  }
}
BENCHMARK(BM_PaintPlotOnPdfWriter)->Unit(benchmark::kMillisecond);

}  // namespace
