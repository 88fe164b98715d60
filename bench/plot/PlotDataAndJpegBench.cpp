// Point stores next to std::vector, and the JPEG export next to Qt's JPEG writer
// (libjpeg-turbo) on the same 1050 x 790 picture.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "Clock.h"
#include "DemoControl.h"
#include "JpegCodec.h"
#include "PlotDataNullList.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kRing = 100000;
constexpr int kWidth = 1050, kHeight = 790;

void BM_NullListAddGrowing(benchmark::State& state) {
  for (auto _ : state) {
    TxPlotDataNullList list;
    for (int i = 0; i < kPoints; ++i) list.Add(false, false, i, i * 0.5);
    benchmark::DoNotOptimize(list.GetY(kPoints - 1));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NullListAddGrowing)->Unit(benchmark::kMillisecond);

void BM_NullListAddRing(benchmark::State& state) {
  for (auto _ : state) {
    TxPlotDataNullList list;
    list.SetRingBufferSize(kRing);
    for (int i = 0; i < kPoints; ++i) list.Add(false, false, i, i * 0.5);
    benchmark::DoNotOptimize(list.GetY(kRing - 1));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NullListAddRing)->Unit(benchmark::kMillisecond);

// The same 24-byte records appended to a vector that grows by itself.
void BM_VectorPushBack(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<TxPlotDataNullList::Record> v;
    for (int i = 0; i < kPoints; ++i) v.push_back({static_cast<double>(i), i * 0.5, 0});
    benchmark::DoNotOptimize(v.back().Y);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond);


// The demo control at the plot's export size.
TxDemoControl& Control() {
  EnsureBenchApplication();
  static TxDemoControl* control = [] {
    auto* c = new TxDemoControl;
    c->SetBounds(0, 0, kWidth, kHeight);
    return c;
  }();
  return *control;
}

std::string BenchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// Paint, JPEG coding at quality 100 (progressive, as the plot's save command) and the file.
void BM_ExportJPEG(benchmark::State& state) {
  TxDemoControl& c = Control();
  const std::string file = BenchFile("bench-export.jpg");
  for (auto _ : state) c.ExportJPEG(file, 100, state.range(0) != 0);
  std::remove(file.c_str());
}
BENCHMARK(BM_ExportJPEG)->Arg(0)->Arg(1)->ArgName("progressive")->Unit(benchmark::kMillisecond);

// Qt's writer given the control's painted picture, at quality 100, into a file.
void BM_QtJpegWriter(benchmark::State& state) {
  TxDemoControl& c = Control();
  const QImage picture = c.PaintToBitmap()->Image();
  const QString file = QString::fromStdString(BenchFile("bench-qt.jpg"));
  for (auto _ : state) {
    // Painting is part of the export: the same paint is done here.
    benchmark::DoNotOptimize(c.PaintToBitmap());
    QImageWriter writer(file, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(state.range(0) != 0);
    if (!writer.write(picture)) state.SkipWithError("Qt's JPEG writer failed");
  }
  std::remove(file.toLocal8Bit().constData());
}
BENCHMARK(BM_QtJpegWriter)->Arg(0)->Arg(1)->ArgName("progressive")->Unit(benchmark::kMillisecond);

// Coding alone, into memory: ours and Qt's.
void BM_EncodeJpeg(benchmark::State& state) {
  const QImage picture = Control().PaintToBitmap()->Image();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(picture, {100, false, true}));
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

void BM_QtEncodeJpeg(benchmark::State& state) {
  const QImage picture = Control().PaintToBitmap()->Image();
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (!writer.write(picture)) state.SkipWithError("Qt's JPEG writer failed");
    benchmark::DoNotOptimize(buffer.data().size());
  }
}
BENCHMARK(BM_QtEncodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
