// The Analysis page's View Report and Export on a real test database: the missing data set,
// the progress box on every path, the file kind the chosen filter gives, and the cursor and
// the stress grid's display given back also when the analysis fails.
#include "reports/AnalysisReportCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "reports/AnalysisReport.h"
#include "datasets/DataSetFixture.h"

namespace fs = std::filesystem;

namespace {

using apptest::DataSetFixture;
using apptest::DataSetSpec;
using apptest::RecordingProgress;

class FakeReportPage : public IAnalysisReportPage {
public:
  void ReportOptions(int& options1, int& options2) override {
    options1 = opts1;
    options2 = 0;
    ++packed;
  }
  void AnalyzeDataSet() override {
    ++analysed;
    if (failAnalysis) throw std::runtime_error("analysis failed");
  }
  std::vector<TxPlotComponent*> ReportPlots() override { return {}; }
  bool ShowPassFail() const override { return false; }
  bool ShowZuriIndex() const override { return false; }
  bool ShowDensityFile() const override { return false; }
  void AppendLog(const std::string& line) override { log.push_back(line); }

  int opts1 = (1 << 4) | (1 << 7);  // raw data and stress data tables
  int packed = 0, analysed = 0;
  bool failAnalysis = false;
  std::vector<std::string> log;
};

class AnalysisReportCommandsTest : public DataSetFixture {
protected:
  void SetUp() override {
    DataSetFixture::SetUp();
    commands = std::make_unique<TAnalysisReportCommands>(*module, page, progress);
    commands->Preview = false;
  }
  void TearDown() override {
    commands.reset();
    ReleaseAnalysisReportForm();
    DataSetFixture::TearDown();
  }
  // After any command: the cursor and the grid's display are as before it.
  void ExpectRestored() {
    EXPECT_EQ(progress.busy, 0);
    EXPECT_FALSE(module->Qry_CurrData.ControlsDisabled());
  }

  FakeReportPage page;
  RecordingProgress progress;
  std::unique_ptr<TAnalysisReportCommands> commands;
};

TEST_F(AnalysisReportCommandsTest, ViewReportWithoutADataSetSaysSoAndShowsNoBox) {
  SlotSampleIDs[0] = 0;
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(commands->ViewReport());
  EXPECT_EQ(dialogs.LastQuestion().text, kNoCurrentData);
  EXPECT_EQ(page.log, std::vector<std::string>{kNoCurrentData});
  EXPECT_TRUE(progress.shown.empty());
  EXPECT_EQ(page.analysed, 0);
}

TEST_F(AnalysisReportCommandsTest, ViewReportAnalysesThenBuildsUnderTheProgressBox) {
  SlotSampleIDs[0] = AddDataSet(DataSetSpec{});
  EXPECT_TRUE(commands->ViewReport());
  EXPECT_EQ(progress.shown, std::vector<std::string>{kPreparingReport});
  EXPECT_EQ(progress.lastSeconds, 200);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(page.packed, 1);
  EXPECT_EQ(page.analysed, 1);
  ASSERT_NE(AnalysisReportForm(), nullptr);
}

// A data set that has gone from the database: the box goes at once and the operator is told.
TEST_F(AnalysisReportCommandsTest, ViewReportOfAMissingDataSetHidesTheBox) {
  SlotSampleIDs[0] = 9999;
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(commands->ViewReport());
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(dialogs.LastQuestion().text, kNoDataToReport);
}

TEST_F(AnalysisReportCommandsTest, AFailedAnalysisHidesTheBoxAndRaises) {
  SlotSampleIDs[0] = AddDataSet(DataSetSpec{});
  page.failAnalysis = true;
  EXPECT_THROW(commands->ViewReport(), std::runtime_error);
  EXPECT_FALSE(progress.visible);
}

// The chosen filter decides the file kind, whatever extension was typed.
TEST_F(AnalysisReportCommandsTest, ExportWritesTheKindOfTheChosenFilter) {
  struct Case {
    const char* typed;
    int filter;
    const char* written;
    const char* notWritten;
  };
  const Case cases[] = {{"a.XLS", 1, "a.XLS", "a.ADTG"},
                        {"b.ADTG", 1, "b.XLS", "b.ADTG"},
                        {"c.XLS", 2, "c.ADTG", "c.XLS"},
                        {"d", 2, "d.ADTG", "d.XLS"}};
  SlotSampleIDs[0] = AddDataSet(DataSetSpec{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path dir = root / "docs";
    dialogs.AnswerFiles({(dir / c.typed).string()}, c.filter);
    EXPECT_TRUE(commands->Export());
    EXPECT_TRUE(fs::exists(dir / c.written));
    EXPECT_GT(fs::file_size(dir / c.written), 0u);
    EXPECT_FALSE(fs::exists(dir / c.notWritten));
    EXPECT_EQ(RecentFolders[1], dir.string() + "/");
    ExpectRestored();
  }
  // The dialog proposed the data set's file name, the spreadsheet kind first.
  const auto& q = dialogs.LastQuestion();
  EXPECT_EQ(q.fileDialog.Title, "Export Data");
  EXPECT_NE(q.fileDialog.FileName.find("Flour"), std::string::npos) << q.fileDialog.FileName;
  EXPECT_EQ(q.fileDialog.Filter, "Excel Files (*.XLS)|*.XLS|External Stress Data Files(*.ADTG)|*.ADTG");
}

TEST_F(AnalysisReportCommandsTest, ExportCancelledOrWithoutDataWritesNothing) {
  SlotSampleIDs[0] = AddDataSet(DataSetSpec{});
  dialogs.AnswerFiles({});
  EXPECT_FALSE(commands->Export());
  EXPECT_EQ(page.analysed, 0);
  ExpectRestored();

  // A data set without stress rows: no spreadsheet of an empty form.
  SlotSampleIDs[0] = AddDataSet(DataSetSpec{.product = "Salt", .steps = 0});
  dialogs.AnswerFiles({(root / "docs" / "empty.XLS").string()}, 1);
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(commands->Export());
  EXPECT_FALSE(fs::exists(root / "docs" / "empty.XLS"));
  ExpectRestored();
}

TEST_F(AnalysisReportCommandsTest, AFailedExportGivesBackTheCursorAndTheGrid) {
  SlotSampleIDs[0] = AddDataSet(DataSetSpec{});
  page.failAnalysis = true;
  dialogs.AnswerFiles({(root / "docs" / "x.XLS").string()}, 1);
  EXPECT_THROW(commands->Export(), std::runtime_error);
  EXPECT_FALSE(fs::exists(root / "docs" / "x.XLS"));
  ExpectRestored();
}

}  // namespace
