// Decoding one data frame, next to merely copying its 41 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "DataCodec.h"

namespace {

// One kind character, then 36 and 4 more, give the 41 bytes of a frame.
const std::string kFrame = std::string(1, kDataFrameKind) + "084A80035DB4B47C6A5500000036B0069780" + "0120";

void BM_CopyFrame(benchmark::State& state) {
  char out[kDataFrameLength];
  for (auto _ : state) {
    std::memcpy(out, kFrame.data(), kDataFrameLength);
    benchmark::DoNotOptimize(out);
    // Counts memory as read here, so the compiler must carry out the copy in each iteration.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrame);

void BM_DecodeFrame(benchmark::State& state) {
  Scratchpad cal;
  HostOffsets host;
  host.ALoadOff = -300;
  host.AxialDistValid = true;
  DataCodec codec(cal, host);
  InstrumentReading reading;
  for (auto _ : state) {
    // The view steps past the kind character without allocating a substring. If the packet check
    // failed, && would skip the decode and only the check would be timed.
    const bool ok = IsDataFramePacket(kFrame) &&
                    codec.DecodeDataFrame(std::string_view(kFrame).substr(1, kDataFramePayloadLength), reading);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(reading);
  }
}
BENCHMARK(BM_DecodeFrame);

}  // namespace
