// The page stream with compression: 200 recorded sample pages written into a page list and
// read back, next to zlib deflate (level 6) and inflate of the same page bodies.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QGuiApplication>
#include <memory>
#include <vector>

#include "Metafile.h"
#include "output/RbPageList.h"
#include "output/RbPrinter.h"
#include "RbpSample.h"

namespace {

// Times storing 200 report pages and reading them back, once through the page list's own stream
// and once through bare zlib calls. The page bodies are recorded on first use and cached for the
// process, and both benchmarks fetch them ahead of the timed loop, so recording stays out of the
// figures. Throughput counts uncompressed bytes in both, which keeps the rates comparable, while
// the counters show the stored size.
constexpr int kPages = 200;

// The bodies of 200 sample pages recorded by a report printer (once per process).
const std::vector<std::vector<std::uint8_t>>& Bodies() {
  static const std::vector<std::vector<std::uint8_t>> bodies = [] {
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bench_report";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    TRbPrinter printer;
    RunSampleReport(printer, kPages);
    std::vector<std::vector<std::uint8_t>> out;
    for (int page = 1; page <= kPages; ++page) out.push_back(printer.PageImage(page)->Data());
    return out;
  }();
  return bodies;
}

std::int64_t TotalBytes() {
  std::int64_t total = 0;
  for (const auto& body : Bodies()) total += static_cast<std::int64_t>(body.size());
  return total;
}

void BM_PageStreamWriteRead(benchmark::State& state) {
  const bool compress = state.range(0) != 0;
  const auto& bodies = Bodies();
  std::int64_t streamBytes = 0;
  for (auto _ : state) {
    // A new list per iteration, so streamBytes covers one set of pages and does not grow with the
    // iteration count.
    TRbPageList list;
    list.SetCompressPages(compress);
    list.SetPageStream(std::make_unique<TRbStream>(1 << 30));
    for (const auto& body : bodies) list.AddPageBody(body);
    for (int page = 1; page <= kPages; ++page) benchmark::DoNotOptimize(list.GetPageBody(page));
    streamBytes = list.PageStream()->Size();
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
  state.counters["stream_bytes"] = static_cast<double>(streamBytes);
  state.counters["page_bytes"] = static_cast<double>(TotalBytes());
}
BENCHMARK(BM_PageStreamWriteRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflateInflate(benchmark::State& state) {
  const auto& bodies = Bodies();
  std::int64_t codedBytes = 0;
  std::vector<Bytef> coded;
  std::vector<Bytef> plain;
  for (auto _ : state) {
    codedBytes = 0;
    for (const auto& body : bodies) {
      // codedLength goes in as the worst-case capacity and comes back from compress2 as the real
      // size. The vector keeps the larger length, so uncompress has to be given codedLength and
      // not coded.size().
      uLongf codedLength = compressBound(static_cast<uLong>(body.size()));
      coded.resize(codedLength);
      compress2(coded.data(), &codedLength, body.data(), static_cast<uLong>(body.size()), 6);
      codedBytes += static_cast<std::int64_t>(codedLength);
      uLongf plainLength = static_cast<uLongf>(body.size());
      plain.resize(plainLength);
      uncompress(plain.data(), &plainLength, coded.data(), codedLength);
      benchmark::DoNotOptimize(plain.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
  state.counters["coded_bytes"] = static_cast<double>(codedBytes);
}
BENCHMARK(BM_ZlibDeflateInflate)->Unit(benchmark::kMillisecond);

}  // namespace
