// Every number of the comparison and statistical reports as they leave the program, saved as
// PDF (read back with pdftotext) and exported as a spreadsheet (read back with python3-xlrd),
// against the results the comparison and statistics analyses stored for the same data sets:
// each table row holds its data set's values in its columns, and no number stands in a file
// that the analyses, the inputs or the page count do not account for. Skips a reader that is
// not installed.
#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "AnalysisReportFixture.h"
#include "CalculateButtons.h"
#include "Comparison.h"
#include "ComparisonList.h"
#include "ComparisonStore.h"
#include "CoreHelpers.h"
#include "DatasetHelpers.h"
#include "FloatFormat.h"
#include "NumberHelpers.h"
#include "ResultIds.h"
#include "Statistics.h"
#include "StatisticsList.h"
#include "Units.h"
#include "reports/CompareReport.h"
#include "reports/StatsReport.h"
#include "../../report/pdf/PdfTestSupport.h"

namespace {
using namespace reporttest;

using Row = std::vector<std::string>;  // the numbers of one table row, as printed

// What a report must print: its table rows in order (each a line of its own), and the
// multiset of every number on each page (the rows', the inputs', the page numbers).
struct ExpectedNumbers {
  std::vector<Row> Rows;
  std::vector<std::multiset<std::string>> Pages;
  // Of those, the ones the sheet does not hold as number cells: the page numbers (the sheet has
  // no page footer) and numbers within a text (the statistics' settings memo).
  std::multiset<std::string> NotInSheet;
};

bool IsNumber(const std::string& token) {
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
  return std::regex_match(token, number);
}

// pdftotext's layout text: per page, per line, the tokens that are numbers.
std::vector<std::vector<Row>> PdfNumbers(const std::string& text) {
  std::vector<std::vector<Row>> pages(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    for (std::size_t ff; (ff = line.find('\f')) != std::string::npos;) {
      line.erase(0, ff + 1);
      pages.emplace_back();
    }
    std::istringstream words(line);
    Row numbers;
    for (std::string word; words >> word;)
      if (IsNumber(word)) numbers.push_back(word);
    if (!numbers.empty()) pages.back().push_back(numbers);
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// Whether a line's numbers end with the row's (a text beside a table, such as the statistics'
// settings memo beside their footer, may put its numbers in front).
bool EndsWith(const Row& line, const Row& row) {
  return line.size() >= row.size() && std::equal(row.begin(), row.end(), line.end() - static_cast<long>(row.size()));
}

// Checks the PDF's numbers: every expected row at the end of a line of its own, in order, and
// each page's numbers, all of them, equal to the expected ones.
void ExpectPdfNumbers(const std::string& text, const ExpectedNumbers& expected, const std::string& what) {
  // A label the build left unfilled prints its name (all of them hold an underscore).
  EXPECT_EQ(text.find('_'), std::string::npos) << what << "\n" << text;
  const auto pages = PdfNumbers(text);
  ASSERT_EQ(pages.size(), expected.Pages.size()) << what << "\n" << text;
  std::vector<Row> lines;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::multiset<std::string> numbers;
    for (const Row& line : pages[p]) {
      numbers.insert(line.begin(), line.end());
      lines.push_back(line);
    }
    EXPECT_EQ(numbers, expected.Pages[p]) << what << ", page " << p + 1 << "\n" << text;
  }
  auto at = lines.begin();
  for (const Row& row : expected.Rows) {
    at = std::find_if(at, lines.end(), [&](const Row& line) { return EndsWith(line, row); });
    EXPECT_NE(at, lines.end()) << what << ": no line holds the row " << ::testing::PrintToString(row) << "\n"
                               << text;
    if (at == lines.end()) return;
    ++at;
  }
}

// The sheet's numeric cells row by row, as read back; each expected row stands in a sheet row
// of its own, in order, and the sheet holds no other numbers than the expected ones it is to
// hold as numbers.
void ExpectSheetNumbers(const std::string& file, const ExpectedNumbers& expected, const std::string& what) {
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value()) << what;
  std::map<int, std::vector<double>> rows;
  std::multiset<double> numbers;
  std::string listing;
  for (const std::string& cell : *cells) {
    listing += cell + "\n";
    std::istringstream in(cell);
    int row = 0, column = 0;
    std::string kind, value;
    in >> row >> column >> kind >> value;
    // A number the filter kept as a text would not be a number to the reader.
    if (kind == "l") {
      EXPECT_FALSE(IsNumber(value) && in.eof()) << what << ": a number as a label: " << cell;
    }
    if (kind != "n") continue;
    rows[row].push_back(std::stod(value));
    numbers.insert(std::stod(value));
  }
  std::multiset<double> wanted;
  for (const auto& page : expected.Pages)
    for (const std::string& n : page) wanted.insert(std::stod(n));
  for (const std::string& n : expected.NotInSheet) {
    const auto at = wanted.find(std::stod(n));
    ASSERT_NE(at, wanted.end()) << what << ": " << n;
    wanted.erase(at);
  }
  EXPECT_EQ(numbers, wanted) << what << "\n" << listing;
  auto at = rows.begin();
  for (const Row& row : expected.Rows) {
    std::vector<double> values;
    for (const std::string& n : row) values.push_back(std::stod(n));
    at = std::find_if(at, rows.end(), [&](const auto& r) { return r.second == values; });
    EXPECT_NE(at, rows.end()) << what << ": no sheet row holds " << ::testing::PrintToString(row) << "\n" << listing;
    if (at == rows.end()) return;
    ++at;
  }
}

std::string Shown(double value, int decimals) { return FormatFloat(DecimalsMask(decimals), value); }
int Places(int unitEntry) { return UnitTypes[unitEntry].DisplayPlaces; }
// A stored value (base unit) in the display unit of a unit entry, with the given decimals.
std::string Display(double base, int entry, int decimals) {
  return Shown(ConvertUnitValue(UnitTypes[entry], true, static_cast<float>(base)), decimals);
}

class ReportOutputNumbersTest : public AnalysisReportTest {
protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    InstallResultUnits(*module);
    StoreComparisonPageInputs(AnalysisPageInputs{});
    StoreStatisticsPageInputs(AnalysisPageInputs{}, kDefaultWallAngleStress);
  }
  void TearDown() override {
    ReleaseCompareReportForm();
    ReleaseStatsReportForm();
    AnalysisReportTest::TearDown();
  }
  // Shear stresses scaled by k and densities by d, so that the data sets' results differ.
  void Scale(int id, double k, double d = 1) {
    Db().Execute("UPDATE [Stress Data] SET ShearStress = ShearStress * :K, Density = Density * :D WHERE SampleID = :I",
                 {k, d, id});
  }
  // Fills slots 1.. with the data sets (the others empty), then analyses every slot again at
  // the group's stress, as View Report does.
  void Compare(const std::vector<int>& ids) {
    for (std::size_t s = 1; s < SlotSampleIDs.size() && s <= 8; ++s) SlotSampleIDs[s] = 0;
    ComparisonStore store(Db());
    AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
    RecordingAnalysisView view;
    for (std::size_t k = 0; k < ids.size(); ++k) {
      ComparisonListRow row;
      ASSERT_TRUE(FillComparisonSlot(store, static_cast<int>(k) + 1, ids[k], messages, view, row));
    }
    for (int s = 1; s <= static_cast<int>(ids.size()); ++s) AnalyzeComparisonSlot(store, s, messages, view);
  }
  // The report saved as PDF through the form's PDF filter, as the preview's Save does; its
  // text laid out as on the page.
  std::string PdfText(TBandReport& report, const std::string& name) {
    const std::string file = dir / name;
    TRbPDFDocumentFilter filter(file);
    report.ExportToFilter(filter);
    const pdftest::Output out = pdftest::Exec("pdftotext -layout '" + file + "' -");
    EXPECT_EQ(out.Status, 0) << out.Text;
    if (std::getenv("SARNIX_SHOW_PDF")) std::cerr << out.Text;
    return out.Text;
  }

  // What the comparison analysis stored for slots 1..n of a report with every result box and
  // both hopper boxes, as the report prints it: the data-set rows, then per table its rows in
  // slot order (LocusNo order within a slot). The inputs are the pages' defaults.
  ExpectedNumbers ExpectedComparison(const std::vector<int>& ids, const std::vector<int>& types) {
    ComparisonStore store(Db());
    ExpectedNumbers e;
    std::multiset<std::string> all;
    const auto add = [&](Row row) {
      all.insert(row.begin(), row.end());
      e.Rows.push_back(std::move(row));
    };
    const int mt = *std::max_element(types.begin(), types.end());
    const bool anyZuri = *std::min_element(types.begin(), types.end()) < 2;
    for (std::size_t s = 1; s <= ids.size(); ++s) add({std::to_string(s)});
    // Each quantity in its entry's display unit with its decimals (the hopper dimensions in the
    // dimension entry's, as the page shows them), angles with one decimal, slopes with two.
    const int stress = Places(utNormalStress), density = Places(utDensity), dimension = Places(utDimension);
    const auto S = [&](double v) { return Display(v, utNormalStress, stress); };
    const auto D = [&](double v) { return Display(v, utDensity, density); };
    if (mt < 2) {
      // Vuzi Index Stress; hopper shape and bin diameter; flow factor and bin height; the
      // pass/fail limits.
      for (const char* input : {"10.000", "2000", "1.40", "8000", "0.20", "0.000", "2.00", "1.000"}) all.insert(input);
      for (std::size_t s = 1; s <= ids.size(); ++s)
        for (const ResultRow& locus : store.LociOfSlot(ids[s - 1], static_cast<int>(s)))
          add({std::to_string(s), std::to_string(static_cast<int>(locus.at("LocusNo"))),
               // A time consolidated slot's strength is its time consolidated one, as its page shows.
               S(locus.at("SigmaE")), S(locus.at("Sigma1")), S(locus.at(types[s - 1] == 1 ? "SigmaCT" : "SigmaC")),
               D(locus.at("Density")),
               Shown(locus.at("DeltaJ"), 1)});
      std::vector<ResultRow> curves;
      for (std::size_t s = 1; s <= ids.size(); ++s) curves.push_back(store.FindCurve(ids[s - 1], static_cast<int>(s)).value());
      for (std::size_t s = 1; s <= ids.size(); ++s) {
        const ResultRow& c = curves[s - 1];
        add({std::to_string(s), Shown(c.at("Slope"), 2), S(c.at("Intercept")),
             Shown(c.at("ZuriIndex"), Places(utRatio))});
      }
      for (std::size_t s = 1; s <= ids.size(); ++s) {
        const ResultRow& c = curves[s - 1];
        add({std::to_string(s), S(c.at("ArchStress")), D(c.at("ArchRhoB")), Shown(c.at("ArchDeltaJ"), 1),
             Display(c.at("ArchingDim"), utDimension, dimension), S(c.at("RatholeStress")), D(c.at("RatholeRhoB")),
             Shown(c.at("RatholeDeltaJ"), 1), Display(c.at("RatholeDim"), utDimension, dimension)});
      }
    } else {
      for (std::size_t s = 1; s <= ids.size(); ++s)
        for (const ResultRow& row : store.LociOfSlot(ids[s - 1], static_cast<int>(s))) {
          // A wall slot's wall points carry their wall angle and no density; its fill point and
          // density steps (LocusNo 101 on), like a density slot's points, a density and no angle.
          const double locus = row.at("LocusNo");
          const bool wallPoint = types[s - 1] == 2 && locus > 0 && locus <= kWallSlotDensityLocusOffset;
          Row printed{std::to_string(s), S(row.at("SigmaE"))};
          if (wallPoint) printed.push_back(Shown(row.at("DeltaJ"), 1));
          else printed.push_back(D(row.at("Density")));
          add(printed);
        }
      if (!anyZuri) {
        all.insert(S(GroupMaxStress));
        for (std::size_t s = 1; s <= ids.size(); ++s) {
          const double fill = store.FindSampleInfo(ids[s - 1])->FillDensity;
          const double max = store.FindCurve(ids[s - 1], static_cast<int>(s)).value().at("GrpMaxDens");
          add({std::to_string(s), Shown(RoundToDecimals(2, CompressibilityIndex(fill, max)), 2),
               Shown(RoundToDecimals(2, CompressibilityRatio(fill, max)), 2)});
        }
      }
    }
    all.insert({"1", "1"});  // "Page 1", "of 1"
    e.NotInSheet = {"1", "1"};
    e.Pages.push_back(all);
    return e;
  }
};

// The statistics run over the data sets (in list order) with the chosen results; the program's
// list of them is set, as View Report leaves it.
TResultIDArray RunStatistics(TDbConnection& db, const std::vector<int>& ids, const std::vector<int>& types,
                             const std::vector<int>& results) {
  std::vector<ListedDataSet> listed;
  for (std::size_t k = 0; k < ids.size(); ++k) listed.push_back({ids[k], types[k]});
  LoadStatisticsSlots(listed);
  auto chosen = NoResultsChosen();
  for (int id : results) chosen[static_cast<std::size_t>(id - 1)] = true;
  ComparisonStore store(db);
  AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
  const ProgramDisplayUnits units;
  RecordingAnalysisView view;
  TResultIDArray resultIds;
  StatisticsRun(store, units, messages, view).AnalyzeStatistics(chosen, resultIds);
  ChosenResultIDs = resultIds;
  return resultIds;
}

// What the statistical report must print for the stored "Result Sets" and "Statistics": per
// group a page with a row per data set (its place in the list, then the group's values), the
// four statistics rows of the group's results, the numbers of its settings memo and the page
// numbers. Inputs are the Statistics page's defaults.
ExpectedNumbers ExpectedStatistics(TDbConnection& db, const TResultIDArray& ids, std::size_t dataSets) {
  ComparisonStore store(db);
  const auto text = [](int id, double value) {
    return FormatFloat(DecimalsMask(UnitTypes[ResultRecOf(id).UnitType].DisplayPlaces), value);
  };
  std::map<int, StatisticsRow> stats;
  for (const StatisticsRow& row : store.Statistics()) stats[row.ResultID] = row;
  std::map<std::pair<int, int>, std::string> values;  // (samporder, ResultID)
  for (const ResultSetRow& r : store.ResultSets()) values[{r.samporder, r.ResultID}] = text(r.ResultID, r.Value);
  ExpectedNumbers e;
  const std::size_t groups = (ids.size() + 3) / 4;
  for (std::size_t g = 0; g < groups; ++g) {
    std::multiset<std::string> page;
    const auto add = [&](Row row) {
      page.insert(row.begin(), row.end());
      e.Rows.push_back(std::move(row));
    };
    const std::vector<int> group(ids.begin() + static_cast<long>(4 * g),
                                 ids.begin() + static_cast<long>(std::min(ids.size(), 4 * g + 4)));
    for (std::size_t d = 1; d <= dataSets; ++d) {
      Row row{std::to_string(d)};
      for (int id : group)
        if (values.count({static_cast<int>(d), id})) row.push_back(values[{static_cast<int>(d), id}]);
      add(row);
    }
    for (double StatisticsRow::*stat : {&StatisticsRow::Minimum, &StatisticsRow::Maximum, &StatisticsRow::Average,
                                         &StatisticsRow::StdDev}) {
      Row row;
      for (int id : group) row.push_back(text(id, stats.at(id).*stat));
      add(row);
    }
    const auto has = [&](int from, int to) {
      return std::any_of(group.begin(), group.end(), [&](int id) { return id >= from && id <= to; });
    };
    std::vector<std::string> memo;
    if (has(3, 3)) memo.push_back("10.000");  // the flow index stress
    if (has(4, 7)) memo.push_back("1.40");    // the arching flow factor
    if (has(8, 11)) memo.insert(memo.end(), {"2000", "8000"});  // bin diameter and height
    if (has(15, 15)) memo.push_back("10.000");                  // the wall angle stress
    if (has(18, 19)) memo.push_back(Display(StatGroupMaxStress, utNormalStress, Places(utNormalStress)));
    for (const std::string& n : memo) page.insert(n), e.NotInSheet.insert(n);
    for (const std::string& n : {std::to_string(g + 1), std::to_string(groups)}) page.insert(n), e.NotInSheet.insert(n);
    e.Pages.push_back(page);
  }
  return e;
}

CompareReportRequest Everything() {
  CompareReportRequest request;
  request.Title = "Sarnix Vuzi Pro";
  request.ResultOpts1 = 0xFFC;  // every result box
  request.ResultOpts2 = 3;      // arching and rathole
  request.ShowPassFail = true;
  request.ShowZuriIndex = true;
  request.Preview = false;
  request.PrintPlots = false;
  return request;
}

// Flow functions (one time-consolidated), wall friction alone and bulk density alone: each
// table the report prints carries the comparison's values, in the PDF and in the sheet.
TEST_F(ReportOutputNumbersTest, TheComparisonsNumbersInThePdfAndTheSheet) {
  if (!pdftest::Require("pdftotext")) return;
  struct Case {
    const char* name;
    std::vector<int> types;
  } cases[] = {{"flow functions", {0, 1, 0}}, {"wall friction", {2, 2}}, {"bulk density", {3, 3, 3}}};
  for (const Case& c : cases) {
    std::vector<int> ids;
    double k = 1.0;
    for (int type : c.types) {
      const int id = type < 2 ? FlowFunction(type) : type == 2 ? WallFriction() : BulkDensity();
      Scale(id, k, 2 - k);
      k += 0.15;
      ids.push_back(id);
    }
    Compare(ids);
    const ExpectedNumbers expected = ExpectedComparison(ids, c.types);
    ASSERT_TRUE(PrintCompareReport(nullptr, *module, Everything())) << c.name;
    ExpectPdfNumbers(PdfText(*CompareReportForm()->DataRep, "compare.pdf"), expected, c.name);
    const std::string sheet = dir / "compare.xls";
    ASSERT_TRUE(ExportCompareReport(nullptr, *module, Everything(), sheet)) << c.name;
    ExpectSheetNumbers(sheet, expected, std::string(c.name) + " (sheet)");
  }
}

// Flow functions over two groups (the second with three results), and wall friction with
// density results: the values of each data set, the statistics and the settings memo, in the
// PDF and in the sheet.
TEST_F(ReportOutputNumbersTest, TheStatisticsNumbersInThePdfAndTheSheet) {
  if (!pdftest::Require("pdftotext")) return;
  struct Case {
    const char* name;
    std::vector<int> types;
    std::vector<int> results;
  } cases[] = {{"flow functions", {0, 0, 0}, {1, 2, 3, 4, 5, 8, 9}},
               {"wall friction", {2, 2, 2}, {12, 13, 14, 15, 16, 17, 18, 19}}};
  for (const Case& c : cases) {
    std::vector<int> ids;
    double k = 1.0;
    for (int type : c.types) {
      const int id = type < 2 ? FlowFunction(type) : WallFriction();
      Scale(id, k, 2 - k);
      k += 0.15;
      ids.push_back(id);
    }
    const TResultIDArray results = RunStatistics(Db(), ids, c.types, c.results);
    ASSERT_EQ(results, TResultIDArray(c.results.begin(), c.results.end())) << c.name;
    const ExpectedNumbers expected = ExpectedStatistics(Db(), results, ids.size());
    ASSERT_TRUE(PrintStatsReport(nullptr, *module, "Sarnix Vuzi Pro", results, false)) << c.name;
    ExpectPdfNumbers(PdfText(*StatsReportForm()->DataRep, "stats.pdf"), expected, c.name);
    const std::string sheet = dir / "stats.xls";
    ASSERT_TRUE(ExportStatsReport(nullptr, *module, "Sarnix Vuzi Pro", results, sheet)) << c.name;
    ExpectSheetNumbers(sheet, expected, std::string(c.name) + " (sheet)");
  }
}

// Texts of the data set that read as numbers ("1E5", "3,5" with the thousands separator, "1.10",
// "007") are written as the texts they are in every report's sheet, for python3-xlrd and for
// Gnumeric alike; the numbers of numeric fields stay numbers.
TEST_F(ReportOutputNumbersTest, TextsThatReadAsNumbersStayTextsInEverySheet) {
  std::vector<int> ids;
  for (int k = 0; k < 2; ++k) {
    const int id = FlowFunction();
    Db().Execute("UPDATE [Sample Information] SET ProductName = '1E5', BatchNumber = '3,5', SampleNumber = '1.10', "
                 "Notes = '007', Lid = '0.50' WHERE SampleID = :I",
                 {id});
    ids.push_back(id);
  }
  Analyze(ids[0], 0);
  Compare(ids);
  const TResultIDArray results = RunStatistics(Db(), ids, {0, 0}, {1, 2});
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> exportTo;
    std::vector<std::string> texts;  // label cells that must be there
    double number;                   // a number cell that must be there (a numeric field)
  } cases[] = {
      {"analysis",
       [&](const std::string& file) { return ExportAnalysisReport(nullptr, *module, Request(ids[0], kAllBoxes), file); },
       {"1E5", "3,5", "1.10", "007", "0.50"}, 400.0},
      {"comparison", [&](const std::string& file) { return ExportCompareReport(nullptr, *module, Everything(), file); },
       {"1E5", "3,5", "1.10"}, 2.0},
      {"statistics",
       [&](const std::string& file) {
         return ExportStatsReport(nullptr, *module, "Sarnix Vuzi Pro", results, file);
       },
       {"1E5", "3,5", "1.10"}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir / (std::string(c.name) + ".xls");
    ASSERT_TRUE(c.exportTo(file));
    if (!xlstest::RequireXlrd()) return;
    const auto cells = xlstest::XlrdCells(file);
    ASSERT_TRUE(cells.has_value());
    std::multiset<std::string> labels;
    std::multiset<double> numbers;
    for (const std::string& cell : *cells) {
      std::istringstream in(cell);
      int row = 0, column = 0;
      std::string kind, value;
      in >> row >> column >> kind;
      std::getline(in, value);
      value.erase(0, 1);
      if (kind == "l") labels.insert(value);
      if (kind == "n") numbers.insert(std::stod(value));
    }
    for (const std::string& text : c.texts) EXPECT_GE(labels.count(text), 1u) << text << "\n" << ::testing::PrintToString(*cells);
    // What they would have become as numbers (no other number of these data sets is one of them).
    for (const double wrong : {100000.0, 35.0, 1.1}) EXPECT_EQ(numbers.count(wrong), 0u) << wrong;
    EXPECT_GE(numbers.count(c.number), 1u) << c.number;
    if (xlstest::RequireSsconvert()) {
      EXPECT_EQ(xlstest::LabelsSsconvertMisses(file, *cells), std::vector<std::string>{});
    }
  }
}
}  // namespace
