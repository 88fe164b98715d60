// A change of the raw-data graph's Y axis with the 10^5 readings of an opened data set shown
// (the Raw Data sheet in front): the user's choice in the Y axis box, the graph filled again
// from the readings and painted by the window's events, each iteration switching between the
// second and third choice. The reference is the SELECT of the same rows, timed in the same
// iterations (counter `ratio`). Both are timed in processor time of the process (the paint's
// helper threads included): wall time on a shared machine is mostly the wait for a core, and
// its ratio moved 1.6x-3.7x with the load where the instructions stayed at 0.77x. The change
// and the SELECT run in functions of their own, so that an instruction count can be taken of
// each alone (valgrind --tool=callgrind --toggle-collect='*TimedYAxisChange*', and
// '*ReadPlottedRawData*' for the reference).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <ctime>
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

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The user's choice in the Y axis box, then the window's events (the graph filled and painted).
__attribute__((noinline)) void TimedYAxisChange(e2e::WindowDriver& w, const std::string& text) {
  w.Choose("YaxisCb1", text);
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
    session.PauseWindowWatch(true);  // the harness's look for modal windows is not the program's
    for (auto _ : state) {
      const double t0 = ProcessCpuSeconds();
      ReadPlottedRawData(select, set.SampleID());
      const double t1 = ProcessCpuSeconds();
      const int painted = set.Paints();
      TimedYAxisChange(w, texts[round++ % 2]);
      const double t2 = ProcessCpuSeconds();
      if (set.Paints() == painted) state.SkipWithError("the change was not painted");
      state.SetIterationTime(t2 - t1);
      selectSeconds += t1 - t0;
      changeSeconds += t2 - t1;
      if (plot->Channel(0)->Count() != kRawRows) state.SkipWithError("the raw-data plot lost points");
    }
    session.PauseWindowWatch(false);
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
