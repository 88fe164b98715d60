// The statistical report over a statistics run of the test database: groups of four results
// on pages of their own, the footer's statistics and settings memo, the empty list, the
// spreadsheet export read back by an independent reader, and the Statistics page's commands.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisEngine.h"
#include "AnalysisReportFixture.h"
#include "CalculateButtons.h"
#include "Comparison.h"
#include "ComparisonStore.h"
#include "CoreHelpers.h"
#include "FloatFormat.h"
#include "controls/RbLabel.h"
#include "ResultIds.h"
#include "ShownPreview.h"
#include "Statistics.h"
#include "StatisticsList.h"
#include "reports/StatisticsReportCommands.h"
#include "reports/StatsReport.h"
#include "../../report/pdf/PdfTestSupport.h"

namespace {
using namespace reporttest;

class StatsReportTest : public AnalysisReportTest {
protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    InstallResultUnits(*module);
    StoreStatisticsPageInputs(AnalysisPageInputs{}, kDefaultWallAngleStress);
  }
  void TearDown() override {
    ReleaseStatsReportForm();
    AnalysisReportTest::TearDown();
  }
  // A flow function whose shear stresses are scaled by k, so that the data sets differ.
  int ScaledFlowFunction(double k, const std::string& product) {
    const int id = Sample(0, product);
    const double loci[][5] = {{1, 1, 3.4, 1.9, 490}, {1, 1, 3.6, 2.1, 510}, {1, 2, 1, 0.9, 0}, {1, 2, 2, 1.4, 0},
                              {1, 2, 3, 1.9, 0},     {2, 1, 7, 3.8, 600},   {2, 2, 2, 1.6, 0}, {2, 2, 4, 2.6, 0},
                              {2, 2, 6, 3.6, 0}};
    for (const auto& s : loci) Step(id, static_cast<int>(s[0]), static_cast<int>(s[1]), s[2], s[3] * k, s[4], s[2], s[2]);
    return id;
  }
  // The statistics run over the data sets (in list order) with the chosen result ids.
  TResultIDArray Run(const std::vector<ListedDataSet>& listed, std::initializer_list<int> ids) {
    LoadStatisticsSlots(listed);
    auto chosen = NoResultsChosen();
    for (int id : ids) chosen[static_cast<std::size_t>(id - 1)] = true;
    ComparisonStore store(Db());
    AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
    const ProgramDisplayUnits units;
    RecordingAnalysisView view;
    TResultIDArray resultIds;
    StatisticsRun(store, units, messages, view).AnalyzeStatistics(chosen, resultIds);
    // The list's texts read the program's list, which the callers pass to the report.
    ChosenResultIDs = resultIds;
    return resultIds;
  }
  std::vector<std::string> Memo() {
    return static_cast<TRbMemo*>(StatsReportForm()->Control("SettingsMemo"))->Lines;
  }
};

// Five results give two groups, each on a page of its own: the fifth result stands alone in
// the first column of the second group. Every number printed is the statistics run's, with
// the decimals of the result's unit.
TEST_F(StatsReportTest, FiveResultsGiveTwoGroupsOnPagesOfTheirOwn) {
  const std::vector<ListedDataSet> listed{{ScaledFlowFunction(1.0, "Flour"), 0},
                                          {ScaledFlowFunction(1.1, "Starch"), 0},
                                          {ScaledFlowFunction(0.9, "Lactose"), 0}};
  const TResultIDArray ids = Run(listed, {1, 2, 3, 5, 9});
  ASSERT_EQ(ids, (TResultIDArray{1, 2, 3, 5, 9}));
  ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, false));
  const auto pages = Pages(StatsReportForm()->DataRep->ReportPrinter());
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    ExpectSections(pages[p], {"STATISTICAL REPORT", "Sample Description", "Flour", "Starch", "Lactose", "Minimum",
                              "Standard Deviation", "of 2"},
                   {});
    EXPECT_TRUE(Has(pages[p], "Page " + std::to_string(p + 1))) << p;
  }
  // The results' names take two lines where they are longer than their column.
  ExpectSections(pages[0], {"Vuzi Function ", "Slope", "Intercept", "Vuzi Index", "Arching Stress", "Calculation Settings:", "Vuzi Function: Straight line over all points",
                            "Vuzi Index Stress: 10.000 kPa", "Hopper Shape: Conical", "Arching Vuzi Factor: 1.40"},
                 {"Critical Rathole Stress", "Bin Diameter: 2000 mm"});
  ExpectSections(pages[1], {"Critical Rathole ", "Bin Diameter: 2000 mm", "Bin Height: 8000 mm"},
                 {"Slope", "Hopper Shape: Conical"});

  // The footers print the statistics of their group; the rows its data sets' values.
  ComparisonStore store(Db());
  const auto textOf = [](int id, double value) {
    return FormatFloat(DecimalsMask(UnitTypes[ResultRecOf(id).UnitType].DisplayPlaces), value);
  };
  for (const StatisticsRow& s : store.Statistics()) {
    const auto& page = pages[s.ResultID == 9 ? 1 : 0];
    for (double v : {s.Minimum, s.Maximum, s.Average, s.StdDev})
      EXPECT_TRUE(Has(page, textOf(s.ResultID, v))) << s.ResultID << " " << v;
  }
  EXPECT_GT(store.Statistics().front().StdDev, 0.0);
  for (const ResultSetRow& r : store.ResultSets())
    EXPECT_TRUE(Has(pages[static_cast<std::size_t>(r.grouping)], textOf(r.ResultID, r.Value))) << r.ResultID;
  // The second group has no second to fourth result: their headers and statistics are blank.
  TStats_Report& form = *StatsReportForm();
  EXPECT_EQ(form.LastGroup, 1);
  for (const char* name : {"Func2", "units3", "min4", "stddev2"}) EXPECT_EQ(form.Label(name)->Caption(), "") << name;
  EXPECT_EQ(form.Label("Func1")->Caption(), "Critical Rathole Stress");
  EXPECT_EQ(form.Label("units1")->Caption(), "(kPa)");

  const std::string golden = std::string(SARNIX_FIXTURES_DIR) + "/stats-report/two-groups.txt";
  const std::string text = PageDump(form.DataRep->ReportPrinter());
  if (std::getenv("SARNIX_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    apptest::WriteText(golden, text);
  }
  EXPECT_EQ(text, apptest::ReadText(golden));
}

// The settings memo names the settings the group's results depend on, and only those; the
// statistics print with their unit's decimals.
TEST_F(StatsReportTest, TheMemoAndDecimalsFollowTheGroupsResults) {
  for (int id = 1; id <= kResultCount; ++id)
    Db().Execute("INSERT INTO [Statistics] (ResultID, Minimum, Maximum, Average, StdDev) VALUES (:I, 3.14159, 4, 5, 6)",
                 {id});
  ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", {}, false));
  TStats_Report& form = *StatsReportForm();
  struct Case {
    TResultIDArray ids;
    std::vector<std::string> memo;
  } cases[] = {
      {{12, 13, 14}, {}},
      {{12, 13, 14, 15}, {"Calculation Settings:", "Wall Angle Stress: 10.000 kPa"}},
      {{3}, {"Calculation Settings:", "Vuzi Function: Straight line over all points", "Vuzi Index Stress: 10.000 kPa"}},
      {{19, 17}, {"Calculation Settings:", "Compressibility using densities at: 0.000 kPa"}},
  };
  for (const Case& c : cases) {
    form.ResultIDs = c.ids;
    form.FillGroupStatistics(0);
    EXPECT_EQ(Memo(), c.memo) << c.ids.size();
  }
  // Entry 12 (ratios) shows 2 decimals, entry 4 (dimensions) none.
  form.ResultIDs = {1, 4};
  form.FillGroupStatistics(0);
  EXPECT_EQ(form.Label("min1")->Caption(), "3.14");
  EXPECT_EQ(form.Label("min2")->Caption(), "3");
  EXPECT_EQ(form.Label("Func2")->Caption(), "Arching Dimension");
  EXPECT_EQ(form.Label("units2")->Caption(), "(mm)");
  // A result without a statistics row leaves its column blank and sets no memo line.
  Db().Execute("DELETE FROM [Statistics] WHERE ResultID = 15");
  module->Tbl_Statistics.Close();  // as every run of the report does
  form.ResultIDs = {15};
  form.FillGroupStatistics(0);
  EXPECT_EQ(form.Label("Func1")->Caption(), "");
  EXPECT_TRUE(Memo().empty());
}

TEST_F(StatsReportTest, AnEmptyListGivesOnePageWithoutGroups) {
  ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", {}, false));
  const auto pages = Pages(StatsReportForm()->DataRep->ReportPrinter());
  ASSERT_EQ(pages.size(), 1u);
  ExpectSections(pages[0], {"Sarnix Vuzi Pro", "STATISTICAL REPORT", "Page 1", "of 1"},
                 {"Sample Description", "Minimum", "Product Name"});
}

// The sheet holds the sample columns in sheet columns 1..5 and the four result columns in
// 6..9, and no page footer.
TEST_F(StatsReportTest, TheExportPutsSamplesAndResultsInTheirColumns) {
  const std::vector<ListedDataSet> listed{{ScaledFlowFunction(1.0, "Flour"), 0},
                                          {ScaledFlowFunction(1.2, "Starch"), 0}};
  const TResultIDArray ids = Run(listed, {1, 2, 3, 5, 9});
  const std::string file = dir / "stats.xls";
  ASSERT_TRUE(ExportStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, file));
  ASSERT_TRUE(std::filesystem::exists(file));
  if (const char* keep = std::getenv("SARNIX_APP_SHOTS"))
    std::filesystem::copy_file(file, std::string(keep) + "/stats.xls", std::filesystem::copy_options::overwrite_existing);
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value());
  if (std::getenv("SARNIX_SHOW_CELLS"))
    for (const std::string& cell : *cells) std::cerr << cell << "\n";
  const auto columnOf = [&](const std::string& text) { return SheetColumnOf(*cells, text); };
  const std::pair<const char*, int> expected[] = {
      {"Sample Description", 1}, {"#", 1},  {"Product Name", 2}, {"Flour", 2},   {"Batch Number", 3},
      {"Sample #", 4},           {"Test Type", 5}, {"Vuzi Function", 5}, {"Minimum", 5}, {"Standard Deviation", 5},
      {"Results", 6},            {"Vuzi Function Slope", 6}, {"Vuzi Function Intercept", 7}, {"Vuzi Index", 8},
      {"Critical Arching Stress", 9}, {"Critical Rathole Stress", 6}, {"STATISTICAL REPORT", 5}};
  for (const auto& [text, column] : expected) EXPECT_EQ(columnOf(text), column) << text;
  // The unit row: the slope and the flow index are ratios, without a unit (no "()").
  std::vector<std::string> units;
  const int unitRow = std::stoi(*std::find_if(cells->begin(), cells->end(), [](const std::string& cell) {
    return cell.find(" l Batch Number") != std::string::npos;
  }));
  for (int column = 5; column <= 8; ++column) {
    const std::string at = std::to_string(unitRow) + " " + std::to_string(column) + " l ";
    const auto cell = std::find_if(cells->begin(), cells->end(), [&at](const std::string& c) { return c.rfind(at, 0) == 0; });
    units.push_back(cell == cells->end() ? "" : cell->substr(at.size()));
  }
  EXPECT_EQ(units, (std::vector<std::string>{"", "(kPa)", "", "(kPa)"}));
  EXPECT_EQ(columnOf("Page 1"), 0);
  EXPECT_EQ(columnOf("Calculation Settings:"), 2);
}

// Saved as a spreadsheet from its preview, the statistical report (whose sheet layout sizes its
// texts by hand and drops the page footer) leaves the preview open with its pages, and a new
// layout of them (as the preview's page setup makes) is what it showed before the save.
TEST_F(StatsReportTest, ASpreadsheetSavedFromThePreviewLeavesItsPagesAsShown) {
  const std::vector<ListedDataSet> listed{{ScaledFlowFunction(1.0, "Flour"), 0},
                                          {ScaledFlowFunction(1.2, "Starch"), 0}};
  const TResultIDArray ids = Run(listed, {1, 2, 3, 5, 9});
  const std::string file = dir / "stats-preview.xls";
  bool keptOpen = false;
  std::vector<QImage> shown, laidOutAgain;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    TRbStandardPreview* window = ShownPreviewWithPages();
    if (!window) return;
    timer.stop();
    TRbPrinter& printer = *window->PreviewedPrinter();
    shown = PagePictures(printer);
    TRbXLSFilter filter(file);
    printer.OnExportRequest(filter);
    keptOpen = window->isVisible() && window->PreviewedPrinter() == &printer;
    if (keptOpen) {
      StatsReportForm()->DataRep->LayOutAgainForPreview(printer);
      laidOutAgain = PagePictures(printer);
    }
    if (window->isVisible()) window->close();
  });
  timer.start(20);
  ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, true));
  EXPECT_TRUE(keptOpen);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(laidOutAgain == shown) << "the pages laid out again after the save differ from those shown before";
  EXPECT_TRUE(std::filesystem::exists(file));
}

// Each statistic's caption stands on the line of its values, beside the settings memo, in the
// PDF as a text reader lays it out (pdftotext -layout) and in the sheet: the first group has
// five memo lines, the second three. The values are the statistics of the two data sets
// (slopes 0.12 and 0.14, intercepts 0.616 and 0.800 kPa, ...), with their units' decimals.
TEST_F(StatsReportTest, EachStatisticStandsOnTheLineOfItsValues) {
  const std::vector<ListedDataSet> listed{{ScaledFlowFunction(1.0, "Flour"), 0},
                                          {ScaledFlowFunction(1.2, "Starch"), 0}};
  const TResultIDArray ids = Run(listed, {1, 2, 3, 5, 9});
  struct Row {
    const char* caption;
    std::vector<std::string> values[2];  // group 1, group 2
  };
  const Row rows[] = {{"Minimum", {{"0.12", "0.616", "0.18", "0.739"}, {"1.788"}}},
                      {"Maximum", {{"0.14", "0.800", "0.22", "0.995"}, {"2.118"}}},
                      {"Average", {{"0.13", "0.708", "0.20", "0.867"}, {"1.953"}}},
                      {"Standard Deviation", {{"0.01", "0.130", "0.03", "0.181"}, {"0.233"}}}};

  if (pdftest::Require("pdftotext")) {
    ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, false));
    const std::string file = dir / "stats.pdf";
    TRbPDFDocumentFilter filter(file);
    StatsReportForm()->DataRep->ExportToFilter(filter);
    const pdftest::Output out = pdftest::Exec("pdftotext -layout '" + file + "' -");
    ASSERT_EQ(out.Status, 0) << out.Text;
    // The pages' lines; a page ends at a form feed.
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream text(out.Text);
    for (std::string line; std::getline(text, line);) {
      for (std::size_t feed; (feed = line.find('\f')) != std::string::npos;) {
        pages.emplace_back();
        line.erase(0, feed + 1);
      }
      pages.back().push_back(line);
    }
    ASSERT_GE(pages.size(), 2u);
    for (std::size_t group = 0; group < 2; ++group)
      for (const Row& row : rows) {
        const auto& lines = pages[group];
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(row.caption) != std::string::npos; });
        ASSERT_NE(at, lines.end()) << row.caption;
        // The numbers after the caption on its line.
        std::istringstream words(at->substr(at->find(row.caption) + std::string(row.caption).size()));
        std::vector<std::string> values;
        for (std::string word; words >> word;) values.push_back(word);
        EXPECT_EQ(values, row.values[group]) << "page " << group + 1 << ", " << row.caption << ": \"" << *at << "\"";
      }
  }

  const std::string sheet = dir / "stats.xls";
  ASSERT_TRUE(ExportStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, sheet));
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(sheet);
  ASSERT_TRUE(cells.has_value());
  // "row column kind text": each row's caption (sheet column 5) and numbers (columns 6..9).
  std::map<int, std::string> captions;
  std::map<int, std::vector<double>> numbers;
  for (const std::string& cell : *cells) {
    std::istringstream parts(cell);
    int row = 0, column = 0;
    std::string kind, value;
    parts >> row >> column >> kind;
    std::getline(parts >> std::ws, value);
    if (column == 4 && kind == "l") captions[row] = value;
    if (column >= 5 && kind == "n") numbers[row].push_back(std::stod(value));
  }
  for (const Row& r : rows) {
    std::vector<int> at;
    for (const auto& [row, caption] : captions)
      if (caption == r.caption) at.push_back(row);
    ASSERT_EQ(at.size(), 2u) << r.caption;
    for (std::size_t group = 0; group < 2; ++group) {
      std::vector<double> expected;
      for (const std::string& v : r.values[group]) expected.push_back(std::stod(v));
      EXPECT_EQ(numbers[at[group]], expected) << "sheet row " << at[group] << ", " << r.caption;
    }
  }
}

// The longest names a data set may have (30, 30 and 10 characters) and the longest test type
// name are printed whole and reach their cells whole.
// Letters the spreadsheet cannot hold, in the product name and the batch number of a data set
// in the table: the export names both fields by their column headings, once each.
TEST_F(StatsReportTest, LostLettersNameEveryFieldByItsHeading) {
  const int id = FlowFunction(1);
  Db().Execute("UPDATE [Sample Information] SET ProductName = :P, BatchNumber = :B WHERE SampleID = :I",
               {std::string("Kalkstein \xCF\x83-\xCE\xA9"), std::string("\xC5\x81\xC3\xB3" "d\xC5\xBA"), id});
  const TResultIDArray ids = Run({{id, 1}, {ScaledFlowFunction(1.1, "Starch"), 0}}, {1, 2});
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(ExportStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, dir / "lost.xls"));
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Product Name (\"Kalkstein \xCF\x83-\xCE\xA9\")"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Batch Number (\"\xC5\x81\xC3\xB3" "d\xC5\xBA\")"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[0].find("a label"), std::string::npos) << messages[0];
}

TEST_F(StatsReportTest, LongNamesReachTheSheetWhole) {
  const int id = FlowFunction(1);
  const std::string product = "Microcrystalline Cellulose 101", batch = "Lot 2026-12-13 North Silo A-17",
                    sample = "S-0000123X";
  Db().Execute("UPDATE [Sample Information] SET ProductName = :P, BatchNumber = :B, SampleNumber = :S "
               "WHERE SampleID = :I",
               {product, batch, sample, id});
  const TResultIDArray ids = Run({{id, 1}, {ScaledFlowFunction(1.1, "Starch"), 0}}, {1, 2});
  ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, false));
  // On the page they wrap onto more lines (no character lost).
  std::string page;
  const auto pages = Pages(StatsReportForm()->DataRep->ReportPrinter());
  for (const std::string& text : pages.at(0)) page += text;
  page.erase(std::remove(page.begin(), page.end(), ' '), page.end());
  for (std::string name : {product, batch, sample}) {
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    EXPECT_NE(page.find(name), std::string::npos) << name;
  }
  const std::string file = dir / "long.xls";
  ASSERT_TRUE(ExportStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ids, file));
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value());
  const std::pair<std::string, int> expected[] = {
      {product, 2}, {batch, 3}, {sample, 4}, {"Time Consolidated Vuzi Function", 5}};
  for (const auto& [text, column] : expected) EXPECT_EQ(SheetColumnOf(*cells, text), column) << text;
}

// View Report runs the statistics before the report and takes the box down; Export refuses an
// empty list before any dialog.
TEST_F(StatsReportTest, TheStatisticsPageCommands) {
  CountingProgress progress;
  const int flour = ScaledFlowFunction(1.0, "Flour");
  int runs = 0;
  TStatisticsReportCommands commands(*module, progress, [&](TResultIDArray& ids) {
    ++runs;
    ids = Run({{flour, 0}}, {1, 2});
  });
  commands.Preview = false;
  ASSERT_TRUE(commands.ViewReport());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ChosenResultIDs, (TResultIDArray{1, 2}));
  EXPECT_EQ(progress.Shown, (std::vector<std::string>{"Preparing Report"}));
  EXPECT_EQ(progress.Hidden, 1);
  EXPECT_TRUE(Has(Pages(StatsReportForm()->DataRep->ReportPrinter()).at(0), "Flour"));

  StatTemplateName = "no such template";
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(commands.Export());
  EXPECT_EQ(dialogs.Messages().back(), kNoDataFilesChosen);
  EXPECT_EQ(runs, 1);
}
}  // namespace
