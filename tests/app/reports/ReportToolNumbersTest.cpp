// The numbers of the comparison and statistical reports against sarnix-analyze's --compare and
// --stats for the same data sets and inputs, run on the same test database: every statistic
// and every compared flow curve the tool prints stands in the report, with the report's
// decimals.
#include <sstream>

#include "AnalysisEngine.h"
#include "AnalysisReportFixture.h"
#include "CalculateButtons.h"
#include "reports/CompareReport.h"
#include "ComparisonCsv.h"
#include "CoreHelpers.h"
#include "FloatFormat.h"
#include "ResultIds.h"
#include "reports/StatsReport.h"

namespace {
using namespace reporttest;

// A line belongs to the table when it starts with the name and a comma, so cell 0 of each row is
// the table name and the data starts at cell 1. The split is at every comma, without regard to
// quotes, and an empty cell at the very end of a line is not kept.
std::vector<std::vector<std::string>> Rows(const std::string& csv, const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(table + ",", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}
// The column names of a table: the "Table," line just before its first row.
std::vector<std::string> Header(const std::string& csv, const std::string& table) {
  std::istringstream in(csv);
  std::string last;
  // The copy into last runs after the body, so at the first matching row last still holds the line
  // before it. Cell 0 of that line sits above the table name, which keeps these indices in step
  // with those of Rows.
  for (std::string line; std::getline(in, line); last = line)
    if (line.rfind(table + ",", 0) == 0) {
      std::vector<std::string> cells;
      std::istringstream cellsIn(last);
      for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
      return cells;
    }
  return {};
}

class ReportToolNumbersTest : public AnalysisReportTest {
protected:
  // Both forms are released whichever report the test printed, and before the base fixture takes
  // down what it set up.
  void TearDown() override {
    ReleaseStatsReportForm();
    ReleaseCompareReportForm();
    AnalysisReportTest::TearDown();
  }
  // The tool on the fixture's database; the program state is set up again after it, as the
  // program has it.
  std::string Tool(const std::vector<std::string>& args) {
    std::vector<std::string> all{SharedFolder + kDatabaseFileName};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out, err;
    // A copy is needed because the run may change the global. The expectation on the exit code
    // does not stop the function, so the restore below also happens after a failed run.
    const std::string shared = SharedFolder;
    EXPECT_EQ(RunSarnixAnalyzeModes(all, out, err), 0) << err.str() << out.str();
    SharedFolder = shared;
    UseBaseDisplayUnitChoices();
    return out.str();
  }
  // The pages are joined into one list, so a match shows that a text stands somewhere in the
  // report, not on which page.
  std::vector<std::string> Printed(TRbPrinter* printer) {
    std::vector<std::string> all;
    for (const auto& page : Pages(printer)) all.insert(all.end(), page.begin(), page.end());
    return all;
  }
};

TEST_F(ReportToolNumbersTest, TheStatisticalReportPrintsTheToolsStatistics) {
  const int a = FlowFunction();
  const int b = FlowFunction();
  // Both sets come from the same call; scaling the second one's shear stresses sets their results
  // apart.
  Db().Execute("UPDATE [Stress Data] SET ShearStress = ShearStress * 1.2 WHERE SampleID = :I", {b});
  const std::string csv =
      Tool({"--stats", std::to_string(a) + "," + std::to_string(b), "--results", "1,2,3,5,9"});
  const auto stats = Rows(csv, "Statistics");
  // One row for each requested result; stopping here keeps the loop below from passing on missing
  // rows.
  ASSERT_EQ(stats.size(), 5u) << csv;
  // The report of the same run: the tool left "Result Sets" and "Statistics" in the database.
  InstallResultUnits(*module);
  StoreStatisticsPageInputs(AnalysisPageInputs{}, kDefaultWallAngleStress);
  // The same ids, in the same order, as the tool's --results argument.
  ChosenResultIDs = {1, 2, 3, 5, 9};
  ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", ChosenResultIDs, false));
  const auto printed = Printed(StatsReportForm()->DataRep->ReportPrinter());
  for (const auto& row : stats) {
    // Cell 1 is the result id and cells 2 to 5 are its four statistics.
    const int id = std::stoi(row[1]);
    const std::string mask = DecimalsMask(UnitTypes[ResultRecOf(id).UnitType].DisplayPlaces);
    for (std::size_t k = 2; k <= 5; ++k) {
      // The tool's number is parsed and formatted again with the decimals of the result's unit, so
      // 3.14159 at two places is looked for as "3.14".
      const std::string text = FormatFloat(mask, std::stod(row[k]));
      EXPECT_TRUE(Has(printed, text)) << "result " << id << " column " << k << ": " << text;
    }
  }
  // Here the result id is in cell 4 and the value in cell 6.
  for (const auto& row : Rows(csv, "Result Sets")) {
    const int id = std::stoi(row[4]);
    const std::string text =
        FormatFloat(DecimalsMask(UnitTypes[ResultRecOf(id).UnitType].DisplayPlaces), std::stod(row[6]));
    EXPECT_TRUE(Has(printed, text)) << "result " << id << " of " << row[3] << ": " << text;
  }
}

TEST_F(ReportToolNumbersTest, TheComparisonReportPrintsTheToolsFlowCurves) {
  const int a = FlowFunction();
  const int b = FlowFunction();
  Db().Execute("UPDATE [Stress Data] SET ShearStress = ShearStress * 0.8 WHERE SampleID = :I", {b});
  const std::string csv = Tool({"--compare", std::to_string(a) + "," + std::to_string(b)});
  const std::vector<std::string> columns = Header(csv, "Vuzi Curves");
  const auto curves = Rows(csv, "Vuzi Curves");
  ASSERT_FALSE(curves.empty()) << csv;
  // The tool's slots are the report's.
  for (std::size_t s = 1; s <= 8; ++s) SlotSampleIDs[s] = 0;
  SlotSampleIDs[1] = a;
  SlotSampleIDs[2] = b;
  SlotTestTypes[1] = SlotTestTypes[2] = 0;
  StoreComparisonPageInputs(AnalysisPageInputs{});
  CompareReportRequest request;
  request.ResultOpts1 = 0xFFC;
  request.ResultOpts2 = 3;
  request.ShowZuriIndex = true;
  request.Preview = false;
  request.PrintPlots = false;
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, request));
  const auto printed = Printed(CompareReportForm()->DataRep->ReportPrinter());
  // Gives the index of a named column, usable directly on a row's cells. The name must exist: an
  // unknown one gives columns.size(), one past the last heading.
  const auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
  };
  int flowCurves = 0;
  for (const auto& row : curves) {
    // Cells are text, so the curve type is compared as a string; rows of other types are passed
    // over.
    if (row[column("CurveType")] != "0") continue;
    ++flowCurves;
    // The slope is checked at a fixed two decimals, the other three at their unit's.
    const std::pair<const char*, int> numbers[] = {
        {"Slope", 2}, {"Intercept", UnitTypes[utNormalStress].DisplayPlaces},
        {"ZuriIndex", UnitTypes[utRatio].DisplayPlaces}, {"ArchStress", UnitTypes[utNormalStress].DisplayPlaces}};
    for (const auto& [name, decimals] : numbers) {
      const std::string text = FormatFloat(DecimalsMask(decimals), std::stod(row[column(name)]));
      EXPECT_TRUE(Has(printed, text)) << "slot " << row[column("DataNo")] << " " << name << ": " << text;
    }
  }
  // One flow curve for each data set; the count also fails if the filter above skipped every row.
  EXPECT_EQ(flowCurves, 2);
}
}  // namespace
