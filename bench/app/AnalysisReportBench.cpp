// The analysis report of a 40-step flow-function data set: building the form and preparing it
// twice (the page total), next to playing the prepared pages onto 96-dpi pictures; its PDF
// export (fonts embedded, contents deflated as the report's form asks) next to the prepared
// pages played onto QPdfWriter (which embeds its font subsets too).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <memory>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisMessages.h"
#include "reports/AnalysisRepForm.h"
#include "reports/AnalysisReport.h"
#include "AnalysisSetup.h"
#include "AnalysisStore.h"
#include "AnalysisView.h"
#include "BenchApp.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "Connection.h"
#include "DataModule.h"
#include "DateUtils.h"
#include "DisplayUnits.h"
#include "Metafile.h"
#include "ProgramState.h"
#include "QtCanvas.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "output/RbPrinter.h"
#include "Schema.h"
#include "Units.h"

namespace {

class QuietView : public AnalysisView {
public:
  void AddLogLine(const std::string&) override {}
  void ShowErrorMessage(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void HideWarning() override {}
};

// A test database with one analysed flow function: five loci of one consolidation and seven
// shear steps each.
struct ReportData {
  ReportData() {
    BenchApp();
    RegisterUnitConversions();
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    folder = std::filesystem::temp_directory_path() / "sarnix_bench_analysis_report";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SharedFolder = folder.string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = Now();
    module = std::make_unique<TData_Module>();
    TDbConnection& db = module->SX_Connect;
    db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
               "TestType, StressCount, ConditionCount, OptionsSet) VALUES ('Lactose', 'B7', 'S2', 550, 0.5, 0, 7, 5, 3)");
    id = static_cast<int>(db.LastInsertRowId());
    int step = 0;
    for (int locus = 1; locus <= 5; ++locus) {
      const double consolidation = 2.0 * locus + 1;
      auto add = [&](int type, double normal, double shear, double density) {
        db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                   "NormalStress, ShearStress, Density, Temperature, Humidity) "
                   "VALUES (:I, :N, :T, :S, :L, :C, :NS, :SS, :D, 21.0, 35)",
                   {id, ++step, type, normal, locus, consolidation, normal, shear, density});
      };
      add(1, consolidation, 0.55 * consolidation + 0.3, 500 + 10 * locus);
      for (int i = 1; i <= 7; ++i) {
        const double normal = consolidation * (0.15 + 0.1 * i);
        add(2, normal, 0.3 + 0.1 * locus + 0.5 * normal, 0);
      }
    }
    SlotSampleIDs[0] = id;
    SlotTestTypes[0] = 0;
    AnalysisStore store{db};
    AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
    BaseDisplayUnits units;
    AnalysisEngine engine{store, messages, units};
    QuietView view;
    AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Lactose /B7 /S2");
  }
  ~ReportData() {
    ReleaseAnalysisReportForm();
    module.reset();
    std::filesystem::remove_all(folder);
  }
  AnalysisReportRequest Request() const {
    AnalysisReportRequest request;
    request.Title = "Sarnix Vuzi Pro";
    request.SampleID = id;
    request.ResultOpts1 = 0x7FFF8;  // every Display box, mass flow
    request.Preview = false;
    request.PrintPlots = false;
    return request;
  }

  std::filesystem::path folder;
  std::unique_ptr<TData_Module> module;
  int id = 0;
};

ReportData& Data() {
  static ReportData& data = KeepForTheRun(std::make_unique<ReportData>());
  return data;
}

void BM_BuildAndPrepareAnalysisReport(benchmark::State& state) {
  ReportData& data = Data();
  int pages = 0;
  for (auto _ : state) {
    PrintAnalysisReport(nullptr, *data.module, data.Request());
    pages = AnalysisReportForm()->DataRep->ReportPrinter()->PageTotal();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_BuildAndPrepareAnalysisReport)->Unit(benchmark::kMillisecond);

void BM_PlayPreparedAnalysisPages(benchmark::State& state) {
  ReportData& data = Data();
  PrintAnalysisReport(nullptr, *data.module, data.Request());
  TRbPrinter& printer = *AnalysisReportForm()->DataRep->ReportPrinter();
  for (auto _ : state) {
    for (int page = 1; page <= printer.PageTotal(); ++page) {
      std::unique_ptr<TMetafile> image = printer.PageImage(page);
      TBitmap bitmap(image->Width(), image->Height());
      image->Draw(bitmap.Canvas(), TRect{0, 0, image->Width(), image->Height()});
      benchmark::DoNotOptimize(bitmap.Image().constBits());
    }
  }
  state.counters["pages"] = printer.PageTotal();
}
BENCHMARK(BM_PlayPreparedAnalysisPages)->Unit(benchmark::kMillisecond);

// The prepared report run again into the PDF filter (the run lays the pages out anew, as
// saving from the preview does), the file written into memory.
void BM_AnalysisReportToPdf(benchmark::State& state) {
  ReportData& data = Data();
  PrintAnalysisReport(nullptr, *data.module, data.Request());
  TBandReport& report = *AnalysisReportForm()->DataRep;
  std::int64_t bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    TRbPDFDocumentFilter filter("");
    report.ExportToFilter(filter);
    bytes = filter.TargetStream() ? filter.TargetStream()->Size() : 0;
    pages = static_cast<int>(filter.Document().Pages.size());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = pages;
  // The form goes before the program's static tables it registered its filters with.
  ReleaseAnalysisReportForm();
}
BENCHMARK(BM_AnalysisReportToPdf)->Unit(benchmark::kMillisecond);

// The prepared pages played through the canvas onto QPdfWriter at 96 dpi, into memory.
void BM_AnalysisPagesOnQPdfWriter(benchmark::State& state) {
  ReportData& data = Data();
  PrintAnalysisReport(nullptr, *data.module, data.Request());
  TRbPrinter& printer = *AnalysisReportForm()->DataRep->ReportPrinter();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QPageSize::Letter));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setResolution(96);
      QPainter painter(&writer);
      for (int page = 1; page <= printer.PageTotal(); ++page) {
        if (page > 1) writer.newPage();
        const std::unique_ptr<TMetafile> image = printer.PageImage(page);
        TQtCanvas canvas(painter);
        image->Draw(canvas, TRect{0, 0, image->Width(), image->Height()});
      }
    }
    bytes = buffer.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = printer.PageTotal();
  ReleaseAnalysisReportForm();
}
BENCHMARK(BM_AnalysisPagesOnQPdfWriter)->Unit(benchmark::kMillisecond);

}  // namespace
