// A change of the raw-data graph's Y axis with the 10^5 readings of an opened data set shown
// (the Raw Data sheet in front): the user's choice in the Y axis box, the graph filled again
// from the readings and painted by the window's events, each iteration switching between the
// second and third choice. The reference is the SELECT of the same rows, timed in the same
// iterations (counter `ratio`).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchApp.h"
#include "ComboBox.h"
#include "OpenThroughTheWindow.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "ProgressBox.h"
#include "Session.h"
#include "SqlStatement.h"
#include "WindowDriver.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"

namespace {

constexpr int kRawRows = 100000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_ChangeRawDataYAxisOnTheWindow(benchmark::State& state) {
  BenchApp();
  std::string failure;
  e2e::SessionOptions options;
  options.onFailure = [&failure](const std::string& what) {
    if (failure.empty()) failure = what;
    std::fprintf(stderr, "%s\n", what.c_str());
  };
  e2e::Session session(options);
  double selectSeconds = 0;
  double changeSeconds = 0;
  session.Run([&](e2e::WindowDriver& w) {
    OpenThroughTheWindow set(session, w, kRawRows);
    set.ShowRawDataSheet();
    if (!set.ClickOpen()) state.SkipWithError(set.Failure().c_str());
    TMainForm& window = *session.Window();
    auto* plot = window.Widgets().As<TxXYPlot>("RawData_Plot");
    auto* yAxis = window.Widgets().As<TComboBox>("YaxisCb1");
    if (!plot->isVisible()) state.SkipWithError("the raw-data graph is not in sight");
    const std::string texts[2] = {yAxis->itemText(1).toStdString(), yAxis->itemText(2).toStdString()};
    TSqlStatement select(set.Database(), kSelectPlottedRawData);
    int round = 0;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      ReadPlottedRawData(select, set.SampleID());
      const auto t1 = Clock::now();
      const int painted = set.Paints();
      w.Choose("YaxisCb1", texts[round++ % 2]);  // the choice, then the window's events
      const auto t2 = Clock::now();
      if (set.Paints() == painted) state.SkipWithError("the change was not painted");
      state.SetIterationTime(Seconds(t1, t2));
      selectSeconds += Seconds(t0, t1);
      changeSeconds += Seconds(t1, t2);
      if (plot->Channel(0)->Count() != kRawRows) state.SkipWithError("the raw-data plot lost points");
    }
  });
  delete SplashScreenForm;
  SplashScreenForm = nullptr;
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["select_ms"] = selectSeconds / n * 1e3;
    state.counters["ratio"] = selectSeconds > 0 ? changeSeconds / selectSeconds : 0;
  }
}
BENCHMARK(BM_ChangeRawDataYAxisOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
