/*
 * Tests build a report in three steps: insert a sample with its stress steps, run the analysis on
 * it, then pass a request to the report code. Each stage hands its results on through the test
 * database behind the module, so a test can alter stored curves between analysis and report. The
 * printed pages are then read back from the report form, which lives outside the fixture. The page
 * helpers therefore need a report that was built first, and the form must go before the module it
 * was built on.
 */
#pragma once
// The fixture of the analysis report tests: a test database with flow-function, wall-friction
// and bulk-density data sets the analysis has worked on, the report's requests and its pages'
// texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisMessages.h"
#include "reports/AnalysisRepForm.h"
#include "reports/AnalysisReport.h"
#include "AnalysisSetup.h"
#include "AnalysisStore.h"
#include "AppTestSupport.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DateUtils.h"
#include "Schema.h"
#include "DatasetHelpers.h"
#include "DisplayUnits.h"
#include "Metafile.h"
#include "ProgramState.h"
#include "layout/RbBand.h"
#include "controls/RbDBText.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "output/RbPrinter.h"
#include "preview/RbStandardPreview.h"
#include "xls/RbXLSFilter.h"
#include "RecordingPrintDevice.h"
#include "plots/PlotFixtures.h"
#include "PrintDevice.h"
#include "RecordingAnalysisView.h"
#include "ScriptedDialogService.h"
#include "Units.h"
#include "../../report/XlsReadBack.h"

namespace reporttest {
using apptest::TempDir;

// Every "Display" box of the analysis page, mass flow.
constexpr int kAllBoxes = 0x7FFF8;
// This is already a mask and lies outside kAllBoxes, so it is joined with | and never passed
// through Boxes, which would shift by its value.
constexpr int kCore = 1 << 22;
inline int Boxes(std::initializer_list<int> bits) {
  int mask = 0;
  for (int bit : bits) mask |= 1 << bit;
  return mask;
}
// These are bit positions, not masks: Boxes({FLD, FRD}) gives 1 << 10 | 1 << 13 = 0x2400. Bit 4
// has no name here, although kAllBoxes sets it.
enum Box { RG = 3, SG = 5, SR = 6, SD = 7, FLG = 8, FLR = 9, FLD = 10, FRG = 11, FRR = 12, FRD = 13, DG = 14, DR = 15,
           DD = 16, HG = 17, HR = 18 };

// The progress box and cursor of a command, counted.
class CountingProgress : public IProgressView {
public:
  void ShowProgress(const std::string& text, int, bool) override { Shown.push_back(text); }
  void HideProgress() override { ++Hidden; }
  void SetBusyCursor(bool) override {}
  std::vector<std::string> Shown;
  int Hidden = 0;
};

// The sheet column (from 1) of the first of the "row column kind value" cells holding `text`;
// 0 when none does.
inline int SheetColumnOf(const std::vector<std::string>& cells, const std::string& text) {
  for (const std::string& cell : cells) {
    // The kind must be a single letter for b + 3 to reach the value. In "19 0 l #" the spaces are
    // at 2 and 4, so the value starts at 7 and column 0 is returned as 1.
    const std::size_t a = cell.find(' '), b = cell.find(' ', a + 1);
    if (cell.substr(b + 3) == text) return std::stoi(cell.substr(a + 1, b - a - 1)) + 1;
  }
  return 0;
}

// The pages a printer holds, drawn as pictures.
inline std::vector<QImage> PagePictures(TRbPrinter& printer) {
  std::vector<QImage> pictures;
  for (int page = 1; page <= printer.PageTotal(); ++page) {
    const std::unique_ptr<TMetafile> image = printer.PageImage(page);
    TBitmap bitmap(image->Width(), image->Height());
    image->Draw(bitmap.Canvas(), TRect{0, 0, image->Width(), image->Height()});
    // The deep copy gives each picture its own pixels, independent of the bitmap that ends with
    // this pass of the loop.
    pictures.push_back(bitmap.Image().copy());
  }
  return pictures;
}

class CollectingLog : public ILogSink {
public:
  void LogLine(const std::string& line) override { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

class AnalysisReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterUnitConversions();
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    // The folder and the database file are set up after the state reset and before the module is
    // constructed.
    SharedFolder = dir.Path() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = Now();  // no compaction at start
    module = std::make_unique<TData_Module>();
  }
  void TearDown() override {
    // The form was built with a reference to the module, so it is released while the module still
    // exists.
    ReleaseAnalysisReportForm();
    module.reset();
    ResetProgramState();
  }

  TDbConnection& Db() { return module->SX_Connect; }
  // The notes, batch and sample number are the same for each sample, so tests tell data sets apart
  // by product, as in "Steel/B1/S1". The condition stress has more decimals than are displayed, to
  // show rounding: 2.345678 prints as 2.346.
  int Sample(int testType, const std::string& product = "Flour") {
    Db().Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
                 "TestType, StressCount, ConditionCount, ConditionValue, ConditionStress, OptionsSet, OptionsSet2, "
                 "Lid, Trough, AxialSpeed, TorsionalSpeed, Notes) "
                 "VALUES (:P, 'B1', 'S1', 400, 0.5, :T, 3, 2, 1.5, 2.345678, 3, 0, 'L1', 'T1', 0.5, 2.0, 'Dry lot')",
                 {product, testType});
    return static_cast<int>(Db().LastInsertRowId());
  }
  void Step(int id, int locus, int stepType, double normal, double shear, double density, double stpt, double cond) {
    // Steps are numbered per sample, from 1 and across its loci, in the order of the calls. A test
    // that adds steps after a helper such as FlowFunction continues its numbering.
    Db().Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                 "NormalStress, ShearStress, Density, Temperature, Humidity) "
                 "VALUES (:I, :N, :T, :S, :L, :C, :NS, :SS, :D, 21.5, 40)",
                 {id, ++steps[id], stepType, stpt, locus, cond, normal, shear, density});
  }
  // Two consolidation loci: a flow function the analysis can fit.
  int FlowFunction(int testType = 0) {
    // The type 2 steps of each locus lie on a straight line: shear = 0.5 * normal + 0.4 for the
    // first, + 0.6 for the second. The type 1 steps of locus 1 average to (3.5, 2.0); from there
    // to (7, 3.8) the slope is 1.8 / 3.5 = 0.514, in line with the 0.51 a test expects. Other
    // tests compare these values and their order exactly, as do the golden files.
    const int id = Sample(testType);
    Step(id, 1, 1, 3.4, 1.9, 490, 0, 0);
    Step(id, 1, 1, 3.6, 2.1, 510, 0, 0);
    Step(id, 1, 2, 1, 0.9, 0, 1, 2);
    Step(id, 1, 2, 2, 1.4, 0, 2, 3);
    Step(id, 1, 2, 3, 1.9, 0, 3, 3);
    Step(id, 2, 1, 7, 3.8, 600, 0, 0);
    Step(id, 2, 2, 2, 1.6, 0, 2, 3);
    Step(id, 2, 2, 4, 2.6, 0, 4, 5);
    Step(id, 2, 2, 6, 3.6, 0, 6, 6);
    // These steps come last, as numbers 10 and 11, so the first nine are identical for both test
    // types and their steady states can be compared.
    if (testType == 1) {
      // A time-consolidated data set: each locus also has its peak after the time at rest.
      Step(id, 1, 4, 2, 1.7, 0, 2, 3);
      Step(id, 2, 4, 4, 3.0, 0, 4, 5);
    }
    return id;
  }
  int WallFriction() {
    const int id = Sample(2, "Steel");
    Step(id, 0, 1, 2, 0, 820, 0, 0);
    Step(id, 0, 1, 4, 0, 850, 0, 0);
    Step(id, 0, 1, 6, 0, 870, 0, 0);
    // Locus 1 has an intercept of 0.2, while locus 2 below runs through the origin. The locus 0
    // steps above carry the densities and no shear.
    for (double n : {2.0, 4.0, 6.0, 8.0, 10.0}) Step(id, 1, 1, n, 0.4 * n + 0.2, 0, 0, 0);
    for (double n : {3.0, 6.0, 9.0}) Step(id, 2, 1, n, 0.45 * n, 0, 0, 0);
    return id;
  }
  int BulkDensity() {
    const int id = Sample(3, "Sugar");
    // The densities rise linearly with the stress: 510, 520, 540 and 580.
    for (double n : {0.5, 1.0, 2.0, 4.0}) Step(id, 0, 1, n, 0, 500 + 20 * n, 0, 0);
    return id;
  }
  void Analyze(int id, int testType) {
    // The analysis takes its data set from slot 0 of the global program state. The type given here
    // should agree with the sample's stored TestType; a test that changes one changes the other
    // too. The engine and view are local, so only what was stored or left in globals outlasts the
    // call.
    SlotSampleIDs[0] = id;
    SlotTestTypes[0] = static_cast<std::uint8_t>(testType);
    AnalysisStore store{Db()};
    AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
    BaseDisplayUnits units;
    AnalysisEngine engine{store, messages, units};
    RecordingAnalysisView view;
    AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "P /B /S");
  }

  AnalysisReportRequest Request(int id, int mask, bool withResults = true) {
    AnalysisReportRequest request;
    request.Title = "Sarnix Vuzi Pro";
    request.SampleID = id;
    request.ResultOpts1 = mask;
    request.Preview = false;
    request.PrintPlots = false;
    request.WithResults = withResults;
    return request;
  }
  // The texts of every page, in the order they were printed. With SARNIX_APP_SHOTS naming a
  // folder the pages are also written there as 96-dpi pictures (for looking at them).
  std::vector<std::vector<std::string>> Pages(TRbPrinter* printer = nullptr) {
    std::vector<std::vector<std::string>> pages;
    // The default is the printer of the last report built, so a second report replaces what this
    // returns.
    if (!printer) printer = AnalysisReportForm()->DataRep->ReportPrinter();
    const char* shots = std::getenv("SARNIX_APP_SHOTS");
    // There is a current test only while one runs, so this cannot be called from outside a test.
    // Pictures are named by test and page alone, and a later call in the same test overwrites
    // them.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (int page = 1; page <= printer->PageTotal(); ++page) {
      std::unique_ptr<TMetafile> image = printer->PageImage(page);
      pages.push_back(image->Texts());
      if (!shots) continue;
      TBitmap bitmap(image->Width(), image->Height());
      image->Draw(bitmap.Canvas(), TRect{0, 0, image->Width(), image->Height()});
      bitmap.Image().save(QString::fromStdString(std::string(shots) + "/" + test + "-" + std::to_string(page) + ".png"));
    }
    return pages;
  }
  std::vector<std::string> AllTexts() {
    std::vector<std::string> all;
    for (const auto& page : Pages()) all.insert(all.end(), page.begin(), page.end());
    return all;
  }
  // The pages' texts as the stored golden files hold them: a line per text under a line per
  // page, the footer's date (digits and two slashes) left out.
  std::string PageDump(TRbPrinter* printer = nullptr) {
    // Two slashes alone would not do: "12/13/2026" is dropped, but "Steel/B1/S1" has letters and
    // stays.
    auto isDate = [](const std::string& line) {
      return !line.empty() && std::count(line.begin(), line.end(), '/') == 2 &&
             std::all_of(line.begin(), line.end(), [](char ch) { return ch == '/' || (ch >= '0' && ch <= '9'); });
    };
    std::string text;
    int page = 0;
    for (const auto& texts : Pages(printer)) {
      text += "--- page " + std::to_string(++page) + "\n";
      for (const std::string& line : texts)
        if (!isDate(line)) text += line + "\n";
    }
    return text;
  }
  // Texts must match whole, so "Page 1" is not found in "Page 10", nor "Vuzi Function" in "Vuzi
  // Function:".
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  void ExpectSections(const std::vector<std::string>& texts, std::initializer_list<const char*> present,
                      std::initializer_list<const char*> absent) {
    for (const char* text : present) EXPECT_TRUE(Has(texts, text)) << "missing: " << text;
    for (const char* text : absent) EXPECT_FALSE(Has(texts, text)) << "unexpected: " << text;
  }

  TempDir dir;
  TScriptedDialogService dialogs;
  // Declared after dialogs, which it refers to, so it is destroyed first.
  ScopedDialogService useDialogs{dialogs};
  std::unique_ptr<TData_Module> module;
  // The last step number given per sample; a new sample starts from the map's 0.
  std::map<int, int> steps;
};
}  // namespace reporttest
