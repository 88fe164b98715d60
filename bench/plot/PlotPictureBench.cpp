// Pictures of the plot library: the PNG codec next to Qt's PNG writer and reader on a plot
// picture, and the metafile recorder and player next to drawing directly.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <cstdlib>

#include "Bitmap.h"
#include "Canvas.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "PNGObject.h"
#include "Streams.h"

namespace {

// Times PNG writing and reading of one fixed picture, and drawing many lines and texts either
// straight onto a bitmap or through a recorded metafile. The picture is drawn once, on first use,
// and shared by the PNG benchmarks, which encode it in memory. Both decoders read the same bytes,
// made by the library's own encoder before timing starts. The two drawing benchmarks issue
// identical canvas calls, so their difference is the cost of recording and playback.
constexpr int kWidth = 1050, kHeight = 790;
constexpr int kSegments = 100000, kTexts = 10000;

void EnsureApplication() {
  // Static because QGuiApplication keeps a reference to argc and uses argv for its whole life.
  static int argc = 1;
  static char name[] = "bench_plot";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    // Has to precede the constructor, which picks the platform plugin; a value already set in the
    // environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

// A plot: background, grid, three curves of 1000 points, markers, axis texts and a legend.
void DrawPlot(TCanvas& c) {
  c.Brush.Color = clWhite;
  c.FillRect({0, 0, kWidth, kHeight});
  c.Pen = TPen{clSilver, 1, psDot, pmCopy};
  for (int x = 80; x < 1000; x += 46) {
    c.MoveTo(x, 40);
    c.LineTo(x, 720);
  }
  for (int y = 40; y < 720; y += 34) {
    c.MoveTo(80, y);
    c.LineTo(1000, y);
  }
  const TColor colors[3] = {clBlue, clRed, clGreen};
  for (int k = 0; k < 3; ++k) {
    c.Pen = TPen{colors[k], 2, psSolid, pmCopy};
    std::vector<TPoint> points;
    // X advances 0.92 pixel per point in integer arithmetic, so i = 999 lands on 80 + 919 = 999. Y
    // starts at 700 and rises towards 100 without reaching it: for k = 0, i = 200 the fraction is
    // 1 - 1/2, giving 700 - 300 = 400.
    for (int i = 0; i < 1000; ++i)
      points.push_back({80 + i * 92 / 100, 700 - static_cast<int>(600 * (1 - 1.0 / (1 + i * (k + 1) / 200.0)))});
    c.Polyline(points);
    c.Brush.Color = colors[k];
    for (int i = 0; i < 1000; i += 50) c.Ellipse(points[i].X - 4, points[i].Y - 4, points[i].X + 5, points[i].Y + 5);
  }
  c.Font.Name = "Arial";
  c.Font.SetSize(10);
  // The brush still holds the last curve's colour here, which opaque text would paint behind each
  // label.
  c.BkMode = bkTransparent;
  // Ten labels, 0 to 90, one at every second grid line (92 = 2 x 46); x = 1000 ends the loop.
  for (int x = 80, v = 0; x < 1000; x += 92, v += 10) c.TextOut(x - 8, 728, std::to_string(v));
  c.TextOut(450, 760, "Major principal stress (kPa)");
  c.Brush.Color = clWhite;
  c.Pen = TPen{clBlack, 1, psSolid, pmCopy};
  c.Rectangle(80, 40, 1001, 721);
}

const QImage& PlotImage() {
  static const QImage image = [] {
    // Painting text needs the application object, so it is created before the bitmap.
    EnsureApplication();
    TBitmap bitmap(kWidth, kHeight);
    DrawPlot(bitmap.Canvas());
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
  }();
  return image;
}

std::string OurPng(TRowFilters filters = TPNGObject::RowFilterBit(rfSub)) {
  TPNGObject png;
  png.AssignBitmapImage(PlotImage(), false, 0);
  png.DeflateLevel = 9;
  png.RowFilters = filters;
  TMemoryStream out;
  png.SaveToStream(out);
  return out.Bytes();
}

QByteArray QtPng() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  // Qt's PNG writer takes the zlib level from the quality: (100 - quality) * 9 / 91, so 0
  // gives level 9.
  writer.setQuality(0);
  // This conversion runs on every call and so counts in the Qt timing.
  writer.write(PlotImage().convertToFormat(QImage::Format_RGB888));
  return bytes;
}

void BM_PngEncodeLevel9(benchmark::State& state) {
  // Called for its side effect: the first call draws the picture, which would otherwise fall
  // inside the timed loop.
  PlotImage();
  std::size_t size = 0;
  for (auto _ : state) size = OurPng().size();
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PngEncodeLevel9)->Unit(benchmark::kMillisecond);

// The same with all five filters and the repeat-count choice per row.
void BM_PngEncodeLevel9AllFilters(benchmark::State& state) {
  PlotImage();
  std::size_t size = 0;
  // 31 is binary 11111, one bit for each of the five filters.
  for (auto _ : state) size = OurPng(31).size();
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PngEncodeLevel9AllFilters)->Unit(benchmark::kMillisecond);

void BM_QtPngWriteLevel9(benchmark::State& state) {
  PlotImage();
  std::size_t size = 0;
  for (auto _ : state) size = static_cast<std::size_t>(QtPng().size());
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_QtPngWriteLevel9)->Unit(benchmark::kMillisecond);

void BM_PngDecode(benchmark::State& state) {
  const std::string file = OurPng();
  for (auto _ : state) {
    TMemoryStream in;
    in.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    // Writing leaves the position at the end; loading has to start from the first byte.
    in.SetPosition(0);
    TPNGObject png;
    png.LoadFromStream(in);
    benchmark::DoNotOptimize(png.PixelRow(0));
  }
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

void BM_QtPngRead(benchmark::State& state) {
  const std::string file = OurPng();
  const QByteArray bytes(file.data(), static_cast<qsizetype>(file.size()));
  for (auto _ : state) {
    QImage image;
    image.loadFromData(bytes, "PNG");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_QtPngRead)->Unit(benchmark::kMillisecond);

// 100,000 short line segments and 10,000 short texts over the picture.
void DrawMany(TCanvas& c, bool lines, bool texts) {
  if (lines) {
    c.Pen = TPen{clBlue, 1, psSolid, pmCopy};
    std::uint32_t s = 1;
    int x = 500, y = 400;
    c.MoveTo(x, y);
    for (int i = 0; i < kSegments; ++i) {
      // A fixed seed and unsigned wraparound give the same path on every run. Each step moves -10
      // to 10 per axis: the first s is 1015568748, whose remainders 18 and 19 move (500, 400) to
      // (508, 409).
      s = s * 1664525u + 1013904223u;
      x = std::clamp(x + static_cast<int>((s >> 8) % 21) - 10, 0, kWidth - 1);
      y = std::clamp(y + static_cast<int>((s >> 16) % 21) - 10, 0, kHeight - 1);
      c.LineTo(x, y);
    }
  }
  if (texts) {
    c.Font.Name = "Arial";
    c.Font.SetSize(8);
    c.BkMode = bkTransparent;
    // The steps 37 and 53 share no factor with 1000 and 770, so no two of the 10,000 texts start
    // at the same place.
    for (int i = 0; i < kTexts; ++i) c.TextOut((i * 37) % 1000, (i * 53) % 770, std::to_string(i % 1000) + ".5");
  }
}

void BM_DirectDraw(benchmark::State& state) {
  EnsureApplication();
  for (auto _ : state) {
    TBitmap bitmap(kWidth, kHeight);
    DrawMany(bitmap.Canvas(), true, true);
    benchmark::DoNotOptimize(bitmap.Image().constBits());
  }
}
BENCHMARK(BM_DirectDraw)->Unit(benchmark::kMillisecond);

void BM_RecordAndPlay(benchmark::State& state) {
  EnsureApplication();
  std::size_t lineBytes = 0;
  {
    // Measured once, outside the timing. The inner block destroys the canvas before the metafile's
    // data is read; keep that order here and in the loop below.
    TMetafile lines;
    {
      TMetafileCanvas canvas(lines, "Kelvra", "");
      DrawMany(canvas, true, false);
    }
    TMetafile empty;
    { TMetafileCanvas canvas(empty, "Kelvra", ""); }
    // Subtracting an empty recording made with the same strings removes the fixed overhead; the
    // one pen and starting move that remain are spread over 100,000 segments.
    lineBytes = lines.Data().size() - empty.Data().size();
  }
  std::size_t total = 0;
  for (auto _ : state) {
    TMetafile mf;
    mf.SetWidth(kWidth);
    mf.SetHeight(kHeight);
    {
      TMetafileCanvas canvas(mf, "Kelvra", "");
      DrawMany(canvas, true, true);
    }
    TBitmap bitmap(kWidth, kHeight);
    // The target rectangle equals the recorded size, so playback is not meant to scale.
    mf.Draw(bitmap.Canvas(), {0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(bitmap.Image().constBits());
    total = mf.Data().size();
  }
  state.counters["bytes_per_segment"] = static_cast<double>(lineBytes) / kSegments;
  state.counters["metafile_bytes"] = static_cast<double>(total);
}
BENCHMARK(BM_RecordAndPlay)->Unit(benchmark::kMillisecond);

}  // namespace
