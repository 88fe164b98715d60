// Open of a data set with 100,000 raw readings in the running program, as the operator opens
// it: the window's Open command on the data set chosen, "Do you want to display the Raw Data?"
// answered Yes, the ".RAW" file loaded, the raw-data plot redrawn from all its rows (and
// painted on the Analysis page). In the same run and on the same database, the reference: the
// same rows read with one prepared SELECT from the "Raw Data" table. Each iteration times both;
// the Open is the iteration's time, the SELECT and the ratio are counters.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchApp.h"
#include "DataModule.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "ComboBox.h"
#include "Dialogs.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "RunStore.h"
#include "Session.h"
#include "SqlStatement.h"
#include "StoredDataSets.h"
#include "WindowDriver.h"

namespace {

constexpr int kRawRows = 100000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Session options whose failures are printed and the first one kept in `failure`.
e2e::SessionOptions RecordingFailures(std::string& failure) {
  e2e::SessionOptions options;
  options.onFailure = [&failure](const std::string& what) {
    if (failure.empty()) failure = what;
    std::fprintf(stderr, "%s\n", what.c_str());
  };
  return options;
}

// One data set in the session's database: its "Sample Information" row, its raw readings in
// the "Raw Data" table and in its raw-data file as Save writes it. Returns its SampleID.
int WriteDataSetWithRawData(TData_Module& m) {
  constexpr int id = 1;
  m.SX_Connect.BeginTrans();
  TSqlStatement sample(m.SX_Connect.Handle(),
                       "INSERT INTO \"Sample Information\" (SampleID, ProductName, BatchNumber, SampleNumber, "
                       "TestType, FillDensity, TestDate) VALUES (?, 'Flour', 'B1', '1', 0, 650, 45000)");
  sample.BindInt(1, id);
  sample.Execute();
  benchdata::InsertRawReadings(m.SX_Connect.Handle(), id, kRawRows);
  m.SX_Connect.CommitTrans();
  if (m.Tbl_SampInfo.Active()) m.Tbl_SampInfo.Requery();
  RequeryWithParams(m.Qry_RawData, {id});
  m.Qry_RawData.SaveToFile(DbRunDataStore::RawDataFile("Flour", "B1", "1"));
  m.ReopenQuiet(m.Qry_RawData, {0});
  return id;
}

struct FixedChoice : IDataSetChooser {
  int id = 0;
  int ChooseDataSet(const std::string&) override { return id; }
};

// The session's window with one data set of kRawRows readings written, which the window's Open
// command chooses while this lives.
struct RawDataSetOnTheWindow {
  explicit RawDataSetOnTheWindow(e2e::Session& session)
      : window(*session.Window()),
        m(*session.DataModule()),
        commands(window.DataSets()->Commands()),
        open(window.Widgets().Action("opendata_bitem")),
        plot(window.Widgets().As<TxXYPlot>("RawData_Plot")) {
    choice.id = WriteDataSetWithRawData(m);
    commands.Chooser = &choice;
  }
  ~RawDataSetOnTheWindow() { commands.Chooser = nullptr; }
  RawDataSetOnTheWindow(const RawDataSetOnTheWindow&) = delete;
  RawDataSetOnTheWindow& operator=(const RawDataSetOnTheWindow&) = delete;

  TMainForm& window;
  TData_Module& m;
  TDataSetCommands& commands;
  QAction* open;
  TxXYPlot* plot;
  FixedChoice choice;
};

// The window's Open command with "Do you want to display the Raw Data?" answered Yes.
void OpenWithRawData(e2e::Session& session, QAction* open) {
  session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
  open->trigger();
}

// The reference: the data set's readings read with one prepared SELECT. Answers the rows read.
constexpr const char* kSelectRawData =
    "SELECT Time, TorsionalLoad, AxialLoad FROM \"Raw Data\" WHERE SampleID = ? ORDER BY Time";
int ReadRawData(TSqlStatement& select, int id) {
  select.Reset();
  select.BindInt(1, id);
  double sum = 0;
  int rows = 0;
  while (select.Step()) {
    sum += select.Column(0).AsFloat() + select.Column(1).AsFloat() + select.Column(2).AsFloat();
    ++rows;
  }
  benchmark::DoNotOptimize(sum);
  return rows;
}

// Skips the run unless the data set is open with all its readings on the raw-data plot.
void CheckOpened(benchmark::State& state, const RawDataSetOnTheWindow& set) {
  if (SlotSampleIDs[0] != set.choice.id || !RawDataPresent) state.SkipWithError("the data set did not open");
  if (set.plot->Channel(0)->Count() != kRawRows) state.SkipWithError("the raw-data plot lost points");
}

// The reference's time an iteration (counter `select_ms`) and the timed action's against it
// (counter `ratio`).
void CountAgainstSelect(benchmark::State& state, double selectSeconds, double timedSeconds) {
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["select_ms"] = selectSeconds / n * 1e3;
    state.counters["ratio"] = selectSeconds > 0 ? timedSeconds / selectSeconds : 0;
  }
}

void BM_OpenDataSetOnTheWindow(benchmark::State& state) {
  BenchApp();
  std::string failure;
  e2e::Session session(RecordingFailures(failure));
  double selectSeconds = 0;
  double openSeconds = 0;
  session.Run([&](e2e::WindowDriver& w) {
    RawDataSetOnTheWindow set(session);
    TxXYPlot* plot = set.plot;
    // Open withdraws and offers the raw-data panes again (the Analysis page's tabs follow), so
    // the plot is painted into a picture of its size: the drawing of every point is timed
    // whichever tab is in front.
    w.ShowPage("tbsht_Analysis");
    QImage picture(plot->size(), QImage::Format_ARGB32_Premultiplied);
    TSqlStatement select(set.m.SX_Connect.Handle(), kSelectRawData);
    for (auto _ : state) {
      const auto t0 = Clock::now();
      const int rows = ReadRawData(select, set.choice.id);
      const auto t1 = Clock::now();
      OpenWithRawData(session, set.open);
      plot->render(&picture);
      const auto t2 = Clock::now();
      state.SetIterationTime(Seconds(t1, t2));
      selectSeconds += Seconds(t0, t1);
      openSeconds += Seconds(t1, t2);
      if (rows != kRawRows) state.SkipWithError("the SELECT lost rows");
      CheckOpened(state, set);
    }
  });
  // The progress box Open showed is the application's, on the session's clock: it goes first.
  delete SplashScreenForm;
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  CountAgainstSelect(state, selectSeconds, openSeconds);
  state.SetItemsProcessed(state.iterations() * kRawRows);
}
BENCHMARK(BM_OpenDataSetOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A change of the raw-data graph's Y axis with the 10^5 readings of an opened data set shown
// (the Raw Data sheet in front): the user's choice in the Y axis box, the graph filled again
// from the readings and painted by the window's events,
// each iteration switching between the second and third choice. The reference is the SELECT of
// the same rows, timed in the same iterations (counter `ratio`).
void BM_ChangeRawDataYAxisOnTheWindow(benchmark::State& state) {
  BenchApp();
  std::string failure;
  e2e::Session session(RecordingFailures(failure));
  double selectSeconds = 0;
  double changeSeconds = 0;
  session.Run([&](e2e::WindowDriver& w) {
    RawDataSetOnTheWindow set(session);
    TxXYPlot* plot = set.plot;
    auto* yAxis = set.window.Widgets().As<TComboBox>("YaxisCb1");
    w.ShowPage("tbsht_Analysis");
    OpenWithRawData(session, set.open);
    // The graph in sight, as the user changing its axis sees it: its paints are the window's.
    w.ShowSheet("tbsht_RawOne");
    QApplication::processEvents();
    int paints = 0;
    plot->OnAfterPaint = [&paints](TxPlotComponent*) { ++paints; };
    if (!plot->isVisible()) state.SkipWithError("the raw-data graph is not in sight");
    const std::string texts[2] = {yAxis->itemText(1).toStdString(), yAxis->itemText(2).toStdString()};
    TSqlStatement select(set.m.SX_Connect.Handle(), kSelectRawData);
    int round = 0;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      ReadRawData(select, set.choice.id);
      const auto t1 = Clock::now();
      const int painted = paints;
      w.Choose("YaxisCb1", texts[round++ % 2]);  // the choice, then the window's events
      const auto t2 = Clock::now();
      if (paints == painted) state.SkipWithError("the change was not painted");
      state.SetIterationTime(Seconds(t1, t2));
      selectSeconds += Seconds(t0, t1);
      changeSeconds += Seconds(t1, t2);
      if (plot->Channel(0)->Count() != kRawRows) state.SkipWithError("the raw-data plot lost points");
    }
    plot->OnAfterPaint = nullptr;
  });
  delete SplashScreenForm;
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  CountAgainstSelect(state, selectSeconds, changeSeconds);
}
BENCHMARK(BM_ChangeRawDataYAxisOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The first Open of a session: a program started afresh (a new session on the same kind of
// database), the data set written, then one Open timed from the command to the raw-data plot
// painted on the Raw Data sheet by the window's events, the Open's own queued events included
// (they run before the paint a user sees). The
// SELECT of the same rows runs after it, so the Open meets the database as the user's first
// Open does. bench/run-all.sh runs it in a process of its own, so its first repetition is also
// the first Open of the process.
void BM_FirstOpenDataSetOnTheWindow(benchmark::State& state) {
  BenchApp();
  double selectSeconds = 0;
  double openSeconds = 0;
  std::string failure;
  for (auto _ : state) {
    e2e::Session session(RecordingFailures(failure));
    session.Run([&](e2e::WindowDriver& w) {
      RawDataSetOnTheWindow set(session);
      TxXYPlot* plot = set.plot;
      w.ShowPage("tbsht_Analysis");
      w.ShowSheet("tbsht_RawOne");
      QApplication::processEvents();
      int paints = 0;
      plot->OnAfterPaint = [&paints](TxPlotComponent*) { ++paints; };
      const auto t0 = Clock::now();
      OpenWithRawData(session, set.open);
      // The Open's queued events, then the Raw Data sheet in front (where the Open left it, or
      // brought there as the user does) and its paint.
      QApplication::processEvents();
      if (!plot->isVisible()) w.ShowSheet("tbsht_RawOne");
      if (paints == 0) QApplication::processEvents();
      const auto t1 = Clock::now();
      plot->OnAfterPaint = nullptr;
      if (paints == 0) state.SkipWithError("the raw-data graph was not painted");
      TSqlStatement select(set.m.SX_Connect.Handle(), kSelectRawData);
      const int rows = ReadRawData(select, set.choice.id);
      const auto t2 = Clock::now();
      state.SetIterationTime(Seconds(t0, t1));
      openSeconds += Seconds(t0, t1);
      selectSeconds += Seconds(t1, t2);
      if (rows != kRawRows) state.SkipWithError("the SELECT lost rows");
      CheckOpened(state, set);
    });
    delete SplashScreenForm;
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  CountAgainstSelect(state, selectSeconds, openSeconds);
}
BENCHMARK(BM_FirstOpenDataSetOnTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The heap the program holds in use (allocated and not freed), in bytes.
double HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
}

// The memory an Open of the 100,000 readings adds to the running program, from the data set
// cleared to the data set shown with its raw-data plot painted: the heap in use after less the
// heap in use before (counter `added_mb`), beside the readings' own size as doubles (13 values
// a row, counter `readings_mb`) and their ratio (`ratio_to_readings`).
void BM_OpenDataSetMemory(benchmark::State& state) {
  BenchApp();
  std::string failure;
  e2e::Session session(RecordingFailures(failure));
  double added = 0;
  session.Run([&](e2e::WindowDriver& w) {
    RawDataSetOnTheWindow set(session);
    TxXYPlot* plot = set.plot;
    w.ShowPage("tbsht_Analysis");
    QImage picture(plot->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
      set.commands.ClearDataSet();
      plot->render(&picture);
      malloc_trim(0);
      const double before = HeapInUse();
      const auto t0 = Clock::now();
      OpenWithRawData(session, set.open);
      plot->render(&picture);
      state.SetIterationTime(Seconds(t0, Clock::now()));
      added += HeapInUse() - before;
      CheckOpened(state, set);
    }
  });
  delete SplashScreenForm;
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  const double n = static_cast<double>(state.iterations());
  const double readings = static_cast<double>(kRawRows) * 13 * sizeof(double);
  if (n > 0) {
    state.counters["added_mb"] = added / n / 1e6;
    state.counters["readings_mb"] = readings / 1e6;
    state.counters["ratio_to_readings"] = added / n / readings;
  }
}
BENCHMARK(BM_OpenDataSetMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
