// A full disk at the end analysis of a live test, held for an hour of the program's clock: the
// quick test runs on the simulated instrument (virtual time) with every step result stored, the
// disk fills before "TEST COMPLETE", and the program is left waiting for an hour before space
// returns. The counters: how often the data set was analysed over the hour (`analyses`), how
// often the disk refused a write of the results (`tries`), the log lines the
// hour added (`log_lines`), the heap in use and the resident memory the hour added (`heap_kb`,
// `rss_kb`), and whether the results were stored within one retry after space returned
// (`stored`, 1 or 0). The time is the wall time of the hour on the virtual clock.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "BenchApp.h"
#include "ComboBox.h"
#include "DataModule.h"
#include "FailingVfs.h"
#include "InstrumentSide.h"
#include "MaskEdit.h"
#include "ProgramState.h"
#include "ProcessMemory.h"
#include "RunControl.h"
#include "RunStore.h"
#include "Session.h"
#include "SimulatedInstrumentBus.h"
#include "SqlStatement.h"
#include "WindowDriver.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"

namespace fulldiskbench {

int Occurrences(const std::string& text, const std::string& of) {
  int n = 0;
  for (auto at = text.find(of); at != std::string::npos; at = text.find(of, at + of.size())) ++n;
  return n;
}

long long CountOf(TData_Module& m, const std::string& sql) {
  TSqlStatement s(m.SX_Connect.Handle(), sql);
  return s.Step() ? s.Column(0).AsInteger() : -1;
}

}  // namespace fulldiskbench

static void BM_FullDiskHeldAnHourAtTheEndAnalysis(benchmark::State& state) {
  using namespace fulldiskbench;
  BenchApp();
  constexpr std::int64_t kHourMs = 3600 * 1000;
  for (auto _ : state) {
    std::string failed;
    e2e::SessionOptions options;
    options.instrument = e2e::InstrumentKind::Simulated;
    options.onFailure = [&failed](const std::string& what) {
      if (failed.empty()) failed = what;
    };
    e2e::Session session(options);
    FullDisk disk(session.Roots().SharedFolder());
    double analyses = 0, tries = 0, logLines = 0, heapKb = 0, rssKb = 0, stored = 0, seconds = 0;
    session.Run([&](e2e::WindowDriver& w) {
      TMainForm& form = *session.Window();
      RunControl& run = form.Instrument()->Run();
      SimulatedInstrumentBus& bus = *session.Simulated();
      TData_Module& m = *session.DataModule();
      w.ShowPage("tbsht_Setup");
      w.Choose("COMportCb", std::to_string(e2e::kSimulatedComNumber));
      w.Click("btn_Connect");
      if (!w.WaitFor([&w] { return w.LedLit(); }, 5000)) return options.onFailure("no link");
      const auto start = [&](const char* batch) {
        w.ShowPage("tbsht_Tests");
        w.ClickItem("StandardGrp", "Quick Vuzi Function Test (2 point)");
        MainFormWidgets& widgets = form.Widgets();
        widgets.As<TComboBox>("cbx_ProdName")->setEditText("Limestone");
        widgets.As<TComboBox>("cbx_BatchNo")->setEditText(batch);
        dynamic_cast<TCustomMaskEdit*>(widgets.Widget("nedt_Weight"))->SetText("300");
        w.Click("btn_RunTest");
      };
      // A run without a full disk: the step results a whole run stores.
      start("CLEAN");
      bus.Advance(3 * kHourMs, [&] { return run.Idle(); });
      const int rows = m.Qry_CurrData.RecordCount();
      session.Dialogs().ExpectMessage("Data Saved");
      w.Click("savedata_bitem");
      start("HOUR");
      const int id = SlotSampleIDs[0];
      bus.Advance(3 * kHourMs, [&] { return m.Qry_CurrData.RecordCount() >= rows || run.Idle(); });
      disk.Allow(0);
      bus.Advance(3 * kHourMs, [&] { return run.Idle(); });
      const std::string atEnd = w.Log();
      const int analysedAtEnd = Occurrences(atEnd, "Analysis, Analyzing: ");
      const long long linesAtEnd = std::count(atEnd.begin(), atEnd.end(), '\n');
      const int refusedAtEnd = disk.Refusals();
      malloc_trim(0);
      const double heap = HeapInUse(), rss = ResidentBytes();
      const auto began = std::chrono::steady_clock::now();
      bus.Advance(kHourMs);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      malloc_trim(0);
      heapKb = (HeapInUse() - heap) / 1024;
      rssKb = (ResidentBytes() - rss) / 1024;
      const std::string afterHour = w.Log();
      analyses = Occurrences(afterHour, "Analysis, Analyzing: ") - analysedAtEnd;
      logLines = static_cast<double>(std::count(afterHour.begin(), afterHour.end(), '\n') - linesAtEnd);
      tries = disk.Refusals() - refusedAtEnd;
      disk.Allow(-1);
      bus.Advance(form.RunWrites()->RetryIntervalMs() + 100);
      stored = CountOf(m, "SELECT COUNT(*) FROM [Consolidation Loci] WHERE SampleID = " + std::to_string(id)) > 0;
      session.Dialogs().ExpectMessage("Data Saved");
      w.Click("savedata_bitem");
    });
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["analyses"] = analyses;
    state.counters["tries"] = tries;
    state.counters["log_lines"] = logLines;
    state.counters["heap_kb"] = heapKb;
    state.counters["rss_kb"] = rssKb;
    state.counters["stored"] = stored;
  }
}
BENCHMARK(BM_FullDiskHeldAnHourAtTheEndAnalysis)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
