// "Export Raw Data" of 100,000 raw-data rows (the command with its save dialog answered, the
// worksheet written record by record), next to writing the same values of the same rows as
// CSV with fprintf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "AnalysisSetup.h"
#include "BenchApp.h"
#include "DataModule.h"
#include "datasets/DataSetCommands.h"
#include "DatasetHelpers.h"
#include "DateUtils.h"
#include "Dialogs.h"
#include "Field.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "Units.h"

namespace {

// Row count of the one in-memory data set that both benchmarks walk, so their times compare over
// the same rows.
constexpr int kRows = 100000;

// Stands in for the window that the commands report to: setters do nothing and getters give fixed
// answers (false, -1, empty), so no drawing or logging enters the measured time.
class QuietDataSetView : public IDataSetView {
public:
  void SetItemEnabled(const std::string&, bool) override {}
  bool SaveRawDataChecked() const override { return false; }
  void SetSaveRawDataChecked(bool) override {}
  void SetStatusPanel(int, const std::string&) override {}
  std::string StatusPanel(int) const override { return {}; }
  void ClearAnalysisView() override {}
  void WithdrawRawDataPanes() override {}
  void RedrawRawData() override {}
  void ConfigureResultPages(int) override {}
  void AnalyzeDataSet() override {}
  void AppendLog(const std::string&) override {}
  std::vector<std::string> LogLines() const override { return {}; }
  int SelectedComparisonItem() const override { return -1; }
  void ShowDataDetails(int, const std::string&) override {}
};

class QuietProgress : public IProgressView {
public:
  void ShowProgress(const std::string&, int, bool) override {}
  void HideProgress() override {}
  void SetBusyCursor(bool) override {}
};

// A test database and a run's raw readings in memory: 100,000 rows of the raw-data query.
struct RawData {
  // The order matters: the folder is emptied and recreated, then SharedFolder is set and the
  // database file created in it, and only then is the data module constructed. Emptying first also
  // clears what a run that ended without the destructor left behind.
  RawData() {
    BenchApp();
    RegisterUnitConversions();
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    folder = std::filesystem::temp_directory_path() / "sarnix_bench_raw_export";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Ends in a slash because file names are appended to it directly, as for the database file
    // below.
    SharedFolder = folder.string() + "/";
    RecentFolders[1] = SharedFolder;
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = Now();
    module = std::make_unique<TData_Module>();
    TDataSet& raw = module->Qry_RawData;
    module->ReopenQuiet(raw, {0});
    raw.Reserve(kRows);
    // Values vary by row but repeat from run to run: row 100 gets 0.1 * 100 = 10.0, 4000 + 100 %
    // 97 = 4003, 1.5 + 0.1 = 1.6, 120 + 100 % 13 = 129, and true because 100 is even.
    for (int i = 0; i < kRows; ++i)
      AppendRecordValues(raw, {1, 0.1 * i, 1, 2.5, 1, 3.0, 4000.0 + i % 97, 1.5 + 1e-3 * i, 120.0 + i % 13, 0.25,
                               21.0, 40.0, i % 2 == 0});
    commands = std::make_unique<TDataSetCommands>(*module, view, progress);
  }
  // Tears down in reverse of construction: the commands were built on the module, so they go
  // first, and the module is gone before its folder is deleted.
  ~RawData() {
    commands.reset();
    module.reset();
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  std::unique_ptr<TData_Module> module;
  QuietDataSetView view;
  QuietProgress progress;
  std::unique_ptr<TDataSetCommands> commands;
};

// Built on the first call and kept until the process exits, so whichever benchmark runs first pays
// for the setup, before its timed loop starts.
RawData& Data() {
  static RawData data;
  return data;
}

void BM_ExportRawDataCommand(benchmark::State& state) {
  RawData& data = Data();
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  const std::string file = (data.folder / "raw.XLS").string();
  for (auto _ : state) {
    // Each pass scripts its own answer to the save dialog, always with the same path.
    dialogs.AnswerFiles({file});
    if (!data.commands->ExportRawData()) state.SkipWithError("the export failed");
  }
  state.counters["rows"] = data.module->Qry_RawData.RecordCount();
  // Size of the file at that one path, not a sum over the passes.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_ExportRawDataCommand)->Unit(benchmark::kMillisecond);

// The same rows' values, every field in field order, as CSV lines.
void BM_SameValuesAsCsvWithFprintf(benchmark::State& state) {
  RawData& data = Data();
  TDataSet& raw = data.module->Qry_RawData;
  const std::string file = (data.folder / "raw.csv").string();
  for (auto _ : state) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    for (int i = 0; i < raw.FieldCount(); ++i) std::fprintf(out, i ? ",%s" : "%s", raw.Fields(i).DisplayName().c_str());
    std::fputc('\n', out);
    // Rewinds first, since the previous pass left the cursor at the end.
    for (raw.First(); !raw.Eof(); raw.Next()) {
      for (int i = 0; i < raw.FieldCount(); ++i) {
        TField& f = raw.Fields(i);
        // The comma precedes the null check, so a null still holds its column: 1, null, 3 becomes
        // "1,,3".
        if (i) std::fputc(',', out);
        if (f.IsNull()) continue;
        // 17 significant digits let a double be read back exactly.
        if (f.DataType == ftFloat) std::fprintf(out, "%.17g", f.AsFloat());
        else if (f.DataType == ftInteger || f.DataType == ftSmallint || f.DataType == ftAutoInc || f.DataType == ftLargeint)
          std::fprintf(out, "%lld", static_cast<long long>(f.AsInteger()));
        else std::fprintf(out, "%s", f.DisplayText().c_str());
      }
      std::fputc('\n', out);
    }
    // Closing inside the loop counts the flush of buffered output in the time.
    std::fclose(out);
  }
  state.counters["rows"] = raw.RecordCount();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_SameValuesAsCsvWithFprintf)->Unit(benchmark::kMillisecond);

}  // namespace
