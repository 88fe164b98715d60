// Number text throughput: FloatToStr and StrToFloat next to std::to_chars and std::from_chars
// on the same values. Goal: within 3x of the standard functions.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "FloatFormat.h"
#include "StrConvert.h"

namespace {

constexpr int kCount = 4096;

// Set 0: measurement-like values (a few decimals, as the program stores them).
// Set 1: arbitrary doubles over twenty decades (16-17 significant digits).
const std::vector<double>& Values(int set) {
  static const std::vector<std::vector<double>> sets = [] {
    std::mt19937_64 gen(20240601);
    std::vector<double> measured, arbitrary;
    std::uniform_int_distribution<int> counts(-999999, 999999), decimals(0, 4);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> decades(-10, 10);
    for (int i = 0; i < kCount; ++i) {
      measured.push_back(counts(gen) / std::pow(10.0, decimals(gen)));
      arbitrary.push_back(mantissa(gen) * std::pow(10.0, decades(gen)));
    }
    return std::vector<std::vector<double>>{measured, arbitrary};
  }();
  return sets[static_cast<std::size_t>(set)];
}

const std::vector<std::string>& Texts(int set) {
  static const std::vector<std::vector<std::string>> texts = [] {
    std::vector<std::vector<std::string>> t(2);
    for (int s = 0; s < 2; ++s)
      for (double v : Values(s)) t[static_cast<std::size_t>(s)].push_back(FloatToStr(v));
    return t;
  }();
  return texts[static_cast<std::size_t>(set)];
}

void SetLabel(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "measured values" : "arbitrary doubles");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCount);
}

void BM_FloatToStr(benchmark::State& state) {
  const auto& values = Values(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(FloatToStr(v));
  SetLabel(state);
}

// The same 15 significant digits in the standard's general form, as a std::string like ours.
void BM_ToChars15(benchmark::State& state) {
  const auto& values = Values(static_cast<int>(state.range(0)));
  char buf[40];
  for (auto _ : state)
    for (double v : values) {
      auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
      benchmark::DoNotOptimize(std::string(buf, r.ptr));
    }
  SetLabel(state);
}

// Shortest round-trip text, the fastest thing the standard offers.
void BM_ToCharsShortest(benchmark::State& state) {
  const auto& values = Values(static_cast<int>(state.range(0)));
  char buf[40];
  for (auto _ : state)
    for (double v : values) {
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      benchmark::DoNotOptimize(std::string(buf, r.ptr));
    }
  SetLabel(state);
}

void BM_StrToFloat(benchmark::State& state) {
  const auto& texts = Texts(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(StrToFloat(t));
  SetLabel(state);
}

void BM_FromChars(benchmark::State& state) {
  const auto& texts = Texts(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const std::string& t : texts) {
      double v;
      std::from_chars(t.data(), t.data() + t.size(), v);
      benchmark::DoNotOptimize(v);
    }
  SetLabel(state);
}

}  // namespace

BENCHMARK(BM_FloatToStr)->Arg(0)->Arg(1);
BENCHMARK(BM_ToChars15)->Arg(0)->Arg(1);
BENCHMARK(BM_ToCharsShortest)->Arg(0)->Arg(1);
BENCHMARK(BM_StrToFloat)->Arg(0)->Arg(1);
BENCHMARK(BM_FromChars)->Arg(0)->Arg(1);
