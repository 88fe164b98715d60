// The comparison report over the comparison slots of a test database: the tables per highest
// test type and options, the data-set table in slot order, the numbers against the
// comparison's rows, the spreadsheet export read back by an independent reader, a build
// without data and the Comparison page's commands.
#include <cstdio>
#include <tuple>

#include "AnalysisReportFixture.h"
#include "CalculateButtons.h"
#include "reports/CompareReport.h"
#include "Comparison.h"
#include "ComparisonList.h"
#include "reports/ComparisonReportCommands.h"
#include "ComparisonStore.h"
#include "FloatFormat.h"
#include "FlowFunctionFixture.h"

namespace {
using namespace reporttest;

enum CompBox { cFLG = 2, cFLR = 3, cFLD = 4, cFRG = 5, cFRR = 6, cFRD = 7, cDG = 8, cDR = 9, cDD = 10, cHR = 11 };
constexpr int kArch = 1, kRat = 2;
constexpr int kAllCompBoxes = 0xFFC;

class CompareReportTest : public AnalysisReportTest {
protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    StoreComparisonPageInputs(AnalysisPageInputs{});
  }
  void TearDown() override {
    ReleaseCompareReportForm();
    AnalysisReportTest::TearDown();
  }
  // Fills the slots 1.. with the data sets, as the comparison list does, then analyses every
  // slot again at the final group stress (as the View Report command does).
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
  CompareReportRequest Request(int mask1, int mask2 = kArch | kRat) {
    CompareReportRequest request;
    request.Title = "Sarnix Vuzi Pro";
    request.ResultOpts1 = mask1;
    request.ResultOpts2 = mask2;
    request.Preview = false;
    request.PrintPlots = false;
    return request;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> all;
    for (const auto& page : Pages(CompareReportForm()->DataRep->ReportPrinter()))
      all.insert(all.end(), page.begin(), page.end());
    return all;
  }
};

// Where `run` stands as consecutive texts at or after `from`; texts.size() when nowhere.
std::size_t Place(const std::vector<std::string>& texts, const std::vector<std::string>& run, std::size_t from = 0) {
  for (std::size_t i = from; i + run.size() <= texts.size(); ++i)
    if (std::equal(run.begin(), run.end(), texts.begin() + static_cast<std::ptrdiff_t>(i))) return i;
  return texts.size();
}

int Mask(std::initializer_list<int> bits) {
  int mask = 0;
  for (int bit : bits) mask |= 1 << bit;
  return mask;
}

// The tables follow the highest test type of the slots, whether a slot holds a flow-function
// test, and the two masks.
TEST_F(CompareReportTest, TablesFollowTheSlotsTestTypesAndTheMasks) {
  struct Case {
    const char* name;
    std::vector<int> types;  // one data set per slot
    int mask1, mask2;
    std::vector<const char*> present, absent;
  } cases[] = {
      {"wall friction only", {2, 2}, Mask({cFRD}), kArch | kRat,
       {"Stress Data", "Stress", "Legend", "= Effective Angle of Wall Friction", "Wall Friction"},
       {"Calculation Settings", "Loci Data", "Vuzi Function Results", "Critical Arching Values", "Density",
        "= Consolidation Endpoint", "Density Curve Results"}},
      {"bulk density only", {3, 3}, Mask({cDR}), kArch | kRat,
       {"Density Curve Results", "Compressibility calculated using densities at", "Bulk Density Curve"},
       {"Calculation Settings", "Loci Data", "Stress Data", "Legend"}},
      {"bulk density and a flow function", {3, 0}, Mask({cDR}), kArch | kRat, {"Data Sets"},
       {"Density Curve Results", "Compressibility calculated using densities at"}},
      {"flow function and wall friction", {0, 2}, kAllCompBoxes, kArch | kRat, {"Stress Data"},
       {"Loci Data", "Vuzi Function Results", "Critical Arching Values", "Calculation Settings"}},
      {"arching only", {0, 0}, Mask({cFLR, cHR}), kArch,
       {"Critical Arching Values", "Hopper Shape:", "Conical", "Arching Vuzi Factor:", "1.40",
        "Vuzi Function Results"},
       {"Critical Rathole Values", "Bin Diameter:", "Bin Height:", "Minimum Slope:", "Vuzi Index Stress:"}},
      {"no hopper boxes", {0, 0}, kAllCompBoxes, 0, {"Loci Data", "Vuzi Function Results"},
       {"Critical Arching Values", "Critical Rathole Values", "Hopper Shape:", "Bin Diameter:"}},
  };
  for (const Case& c : cases) {
    std::vector<int> ids;
    for (int type : c.types) {
      ids.push_back(type < 2 ? FlowFunction(type) : type == 2 ? WallFriction() : BulkDensity());
    }
    Compare(ids);
    ASSERT_TRUE(PrintCompareReport(nullptr, *module, Request(c.mask1, c.mask2))) << c.name;
    const auto all = Texts();
    for (const char* text : c.present) EXPECT_TRUE(Has(all, text)) << c.name << " missing " << text;
    for (const char* text : c.absent) EXPECT_FALSE(Has(all, text)) << c.name << " unexpected " << text;
  }
}

// A table that runs on over a page break has its column titles again at the top of the next
// page: no page starts with a table's rows. Eight flow functions on a short page break every
// table of the report somewhere.
TEST_F(CompareReportTest, ATableRunningOntoTheNextPageHasItsHeadingThere) {
  std::vector<int> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(FlowFunction(i % 2));
  Compare(ids);
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, Request(kAllCompBoxes)));
  TBandReport& report = *CompareReportForm()->DataRep;
  TRbPage& page = report.Page();
  page.SetPaperSize(TRbPaperSize::Custom);
  page.SelectUnits(TRbUnit::MM);
  page.SetLength(TRbPage::LengthIx, 100);
  report.Prepare();
  const auto pages = Pages(report.ReportPrinter());
  ASSERT_GT(pages.size(), 4u);
  // What may start a page: a section's title, a block of settings, or the titles of a table's
  // columns (the data sets' table starts them with "#", every result table with "Data Set",
  // a title of two lines).
  const std::vector<std::string> starts{"Data ", "#", "Loci Data", "Vuzi Function Results", "Legend", "Stress Data",
                                        "Calculation Settings", "Hopper Shape:", "Minimum Slope:"};
  int continued = 0;
  for (std::size_t p = 1; p < pages.size(); ++p) {
    ASSERT_FALSE(pages[p].empty());
    const std::string& first = pages[p].front();
    std::string texts;
    for (std::size_t t = 0; t < std::min<std::size_t>(pages[p].size(), 12); ++t) texts += " | " + pages[p][t];
    EXPECT_NE(std::find(starts.begin(), starts.end(), first), starts.end()) << "page " << p + 1 << " starts:" << texts;
    if (first == "Data " || first == "#") ++continued;
  }
  EXPECT_GT(continued, 2) << "too few tables run on over a page break to show anything";
}

// The compressibility table lists every density data set with its compressibility at the
// group's stress.
TEST_F(CompareReportTest, CompressibilityListsEveryDensityDataSet) {
  Compare({BulkDensity(), WallFriction()});
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, Request(Mask({cDR}))));
  const auto all = Texts();
  TDataSet& densities = module->Qry_CompDensity;
  ASSERT_TRUE(densities.Active());
  std::vector<int> listed;
  for (densities.First(); !densities.Eof(); densities.Next()) {
    listed.push_back(densities.FieldByName("DataNo").AsInteger());
    EXPECT_TRUE(Has(all, densities.FieldByName("CompIndex").DisplayText())) << listed.back();
    EXPECT_TRUE(Has(all, densities.FieldByName("CompRatio").DisplayText())) << listed.back();
  }
  EXPECT_EQ(listed, (std::vector<int>{1, 2}));
}

// The data sets are listed in slot order, each row numbered with its slot, and every result
// row carries the same number; the numbers are the comparison's rows in display units.
TEST_F(CompareReportTest, RowsAreTheComparisonsInSlotOrder) {
  const int flour = FlowFunction();
  Db().Execute("UPDATE [Sample Information] SET ProductName = 'Starch' WHERE SampleID = :I", {flour});
  const int second = FlowFunction();
  Compare({flour, second});
  CompareReportRequest request = Request(kAllCompBoxes);
  request.ShowPassFail = true;
  request.ShowZuriIndex = true;
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, request));
  const auto all = Texts();
  const auto at = [&](const std::string& text) { return std::find(all.begin(), all.end(), text) - all.begin(); };
  ASSERT_LT(at("Starch"), static_cast<long>(all.size()));
  EXPECT_LT(at("Starch"), at("Flour"));
  EXPECT_TRUE(Has(all, "Minimum Slope:") && Has(all, "Vuzi Index Stress:"));

  // Each row stands in its own table as one run of texts: the data set's number, then the
  // values the comparison stored, in the columns' order, each with its column's decimals
  // (the display places of its unit's entry; the slope two, angles one).
  struct Column {
    const char* field;
    int decimals;  // -1: a whole number
  };
  const auto mask = [](int decimals) {
    return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : std::string("0");
  };
  const auto row = [&](TDataSet& rows, const std::vector<Column>& columns) {
    std::vector<std::string> texts;
    for (const Column& c : columns) {
      const TField& field = rows.FieldByName(c.field);
      texts.push_back(c.decimals < 0 ? field.AsString() : FormatFloat(mask(c.decimals), field.AsFloat()));
    }
    return texts;
  };
  const auto expectRows = [&](const char* table, const char* nextTable, TDataSet& rows,
                              const std::vector<Column>& columns, int count) {
    SCOPED_TRACE(table);
    ASSERT_TRUE(rows.Active());
    std::size_t from = Place(all, {table});
    const std::size_t end = nextTable ? Place(all, {nextTable}, from) : all.size();
    ASSERT_LT(from, end);
    int n = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++n) {
      const std::vector<std::string> texts = row(rows, columns);
      const std::size_t place = Place(all, texts, from + 1);
      EXPECT_LT(place, end) << "row " << n << " not in its place: " << ::testing::PrintToString(texts);
      if (place < end) from = place;
    }
    EXPECT_EQ(n, count);
  };
  // The data sets as the database holds them, in slot order.
  const std::size_t sets = Place(all, {"Data Sets"});
  const std::size_t starchRow = Place(all, {"1", "Starch", "B1", "S1", "Vuzi Function"}, sets);
  const std::size_t flourRow = Place(all, {"2", "Flour", "B1", "S1", "Vuzi Function"}, starchRow);
  EXPECT_LT(flourRow, Place(all, {"Calculation Settings"}));
  const int stress = UnitTypes[utNormalStress].DisplayPlaces, density = UnitTypes[utDensity].DisplayPlaces,
            dimension = UnitTypes[utDimension].DisplayPlaces;
  expectRows("Loci Data", "Vuzi Function Results", module->Qry_CompLoci,
             {{"DataNo", -1}, {"LocusNo", -1}, {"DispSigmaE", stress}, {"DispSigma1", stress},
              {"DispSigmaC", stress}, {"DispDensity", density}, {"DeltaJ", 1}},
             6);
  // The flow index is printed as the analysis report prints it, with a ratio's places.
  expectRows("Vuzi Function Results", "Critical Arching Values", module->Qry_CFLCurve,
             {{"DataNo", -1}, {"Slope", 2}, {"DispIntercept", stress}, {"ZuriIndex", UnitTypes[utRatio].DisplayPlaces}},
             2);
  expectRows("Critical Rathole Values", "Legend", module->Qry_CFLCurve,
             {{"DataNo", -1}, {"DispAStress", stress}, {"DispARhoB", density}, {"ArchDeltaJ", 1},
              {"DispADim", dimension}, {"DispRStress", stress}, {"DispRRhoB", density}, {"RatholeDeltaJ", 1},
              {"DispRDim", dimension}},
             2);

  const std::string golden = std::string(SARNIX_FIXTURES_DIR) + "/compare-report/two-flow-functions.txt";
  const std::string text = PageDump(CompareReportForm()->DataRep->ReportPrinter());
  if (std::getenv("SARNIX_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    apptest::WriteText(golden, text);
  }
  EXPECT_EQ(text, apptest::ReadText(golden));
}

// A time consolidated slot's loci rows print its time consolidated unconfined strength (as
// the Comparison page shows it), a flow function slot's its instantaneous one.
TEST_F(CompareReportTest, ATimeSlotsLociPrintTheTimeStrength) {
  const int instant = FlowFunction(0), time = FlowFunction(1);
  Compare({instant, time});
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, Request(kAllCompBoxes)));
  const auto all = Texts();
  const int places = UnitTypes[utNormalStress].DisplayPlaces;
  const std::string mask = places > 0 ? "0." + std::string(static_cast<std::size_t>(places), '0') : "0";
  for (const auto& [slot, id, column] : {std::tuple{1, instant, "SigmaC"}, std::tuple{2, time, "SigmaCT"}}) {
    const double value = QueryNumber(Db(), std::string("SELECT ") + column +
                                               " FROM [Consolidation Loci] WHERE DataNo = " + std::to_string(slot) +
                                               " AND LocusNo = 1 AND SampleID = " + std::to_string(id));
    EXPECT_TRUE(Has(all, FormatFloat(mask, value))) << "slot " << slot << " " << column << " " << value;
  }
}

// The stress data of a wall friction slot print its density steps with their densities, and
// its wall points with their wall angles but no density (they have none): every row as the
// Comparison page's friction and density grids show it.
TEST_F(CompareReportTest, AWallSlotsStressDataPrintItsDensitiesAndAngles) {
  const int wall = WallFriction();
  Compare({wall, BulkDensity()});
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, Request(kAllCompBoxes)));
  const auto all = Texts();
  const auto from = std::find(all.begin(), all.end(), "Stress Data");
  ASSERT_NE(from, all.end());
  const std::vector<std::string> stressData(from, all.end());
  const int places = UnitTypes[utDensity].DisplayPlaces;
  const std::string mask = places > 0 ? "0." + std::string(static_cast<std::size_t>(places), '0') : "0";
  int count = 0;
  for (const double density : {820.0, 850.0, 870.0}) {
    EXPECT_TRUE(Has(stressData, FormatFloat(mask, density))) << density;
    ++count;
  }
  EXPECT_EQ(QueryNumber(Db(), "SELECT COUNT(*) FROM [Consolidation Loci] WHERE DataNo = 1 AND LocusNo > 100"), count)
      << "the wall slot's density steps";
  // No wall point prints a density of zero.
  EXPECT_FALSE(Has(stressData, FormatFloat(mask, 0.0)));
}

// A flow function beside a wall friction data set: its rows of the stress data print, by place,
// the stress each density belongs to: the fill density at the fill stress (0.5 kPa as stored,
// not 0), each locus's density at its consolidation endpoint (the normal stress of its end
// points, 3 and 6 kPa: worked out from the steps by hand), and no wall angle.
TEST_F(CompareReportTest, AFlowSlotsStressDataPrintTheFillStressAndTheEndpoints) {
  Compare({FlowFunction(0), WallFriction()});
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, Request(kAllCompBoxes)));
  std::vector<std::string> all = Texts();
  for (std::string& text : all) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
  }
  const std::size_t from = Place(all, {"Stress Data"});
  ASSERT_LT(from, all.size());
  const auto fixed = [](double value, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return std::string(text);
  };
  const int stress = UnitTypes[utNormalStress].DisplayPlaces, density = UnitTypes[utDensity].DisplayPlaces;
  ASSERT_EQ(UnitTypes[utNormalStress].Caption, "kPa");
  ASSERT_EQ(UnitTypes[utDensity].Caption, "kg/m³");
  std::size_t at = from;
  for (const auto& [sigma, rho] : {std::pair{0.5, 400.0}, std::pair{3.0, 500.0}, std::pair{6.0, 600.0}}) {
    const std::vector<std::string> row{"1", fixed(sigma, stress), fixed(rho, density)};
    const std::size_t found = Place(all, row, at);
    ASSERT_LT(found, all.size()) << ::testing::PrintToString(row) << " in "
                                 << ::testing::PrintToString(std::vector<std::string>(all.begin() + static_cast<long>(from), all.end()));
    at = found + row.size();
    // The wall angle's column stays empty: the next text is the next row's slot number (a flow
    // function has no wall angle; its internal friction angle or 0.0 would stand under φW).
    ASSERT_LT(at, all.size());
    EXPECT_TRUE(all[at] == "1" || all[at] == "2") << all[at] << " after " << ::testing::PrintToString(row);
  }
}

// A build without rows hides the progress box and says so; the export then writes nothing.
TEST_F(CompareReportTest, NoComparedDataIsReportedAndShowsNothing) {
  CollectingLog log;
  ScopedProgramLog useLog(log);
  Compare({});
  SlotSampleIDs[1] = 9999;
  SlotTestTypes[1] = 0;
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(PrintCompareReport(nullptr, *module, Request(kAllCompBoxes)));
  EXPECT_EQ(dialogs.Messages().back(), kNoDataToReport);
  EXPECT_TRUE(Has(log.Lines, kNoDataToReport));
  const std::string file = dir / "none.xls";
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(ExportCompareReport(nullptr, *module, Request(kAllCompBoxes), file));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The sheet holds the same texts without pictures, legends or page footer: the pictures'
// words stand in their columns.
TEST_F(CompareReportTest, TheExportWritesWordsInsteadOfPicturesAndNoFooter) {
  Compare({FlowFunction(), FlowFunction()});
  const std::string file = dir / "compare.xls";
  ASSERT_TRUE(ExportCompareReport(nullptr, *module, Request(kAllCompBoxes), file));
  TCompare_Rep& form = *CompareReportForm();
  EXPECT_FALSE(form.Band("PageFooterBand1")->Enabled());
  EXPECT_FALSE(form.Band("Legend1")->Enabled());
  ASSERT_TRUE(std::filesystem::exists(file));
  if (const char* keep = std::getenv("SARNIX_APP_SHOTS"))
    std::filesystem::copy_file(file, std::string(keep) + "/compare.xls", std::filesystem::copy_options::overwrite_existing);
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value());
  const auto columnOf = [&](const std::string& text) { return SheetColumnOf(*cells, text); };
  const std::pair<const char*, int> expected[] = {
      {"Data Sets", 1}, {"Loci Data", 1}, {"Product Name", 2}, {"Consolidation Endpoint", 3},
      {"Major Principal Consolidating Stress", 4}, {"COMPARISON REPORT", 5}, {"Unconfined Failure Strength", 5},
      {"Test Type", 7}, {"Vuzi Function", 7}, {"Vantorq Engineering Labs, Inc.", 9}, {"Page 1", 0}, {"Legend", 0}};
  for (const auto& [text, column] : expected) EXPECT_EQ(columnOf(text), column) << text;
}

// Printed, the report is followed by the comparison plots its graph boxes chose, each a job of
// its own on the plots' printer, in the order flow function, friction angle, density;
// preparing the report prints none, and neither does an export. The report and the plots print
// on one recording device.
TEST_F(CompareReportTest, APrintIsFollowedByTheChosenComparisonPlots) {
  TRecordingPrintDevice recorder;
  std::vector<std::unique_ptr<QWidget>> parents;
  Compare({FlowFunction(), FlowFunction()});
  CompareReportRequest request = Request(0);
  request.PrintPlots = true;
  for (const char* name : {"Zuri", "Frict", "Dens"}) {
    auto& parent = parents.emplace_back(std::make_unique<QWidget>());
    parent->resize(640, 480);
    auto* plot = new TxXYPlot(nullptr, parent.get());
    apptest::BuildFixturePlot(*plot, 1, {.channels = 1});
    plot->PrintShowDialog = false;
    plot->PlatformPrinter = &recorder;
    plot->PrintDocumentName = name;
    request.Plots.push_back(plot);
  }
  const auto jobs = [&] {
    std::vector<std::string> begun;
    for (const std::string& line : recorder.Log)
      if (line.rfind("BeginDoc(", 0) == 0) begun.push_back(line);
    return begun;
  };
  struct Case {
    int mask;
    std::vector<std::string> jobs;
  } cases[] = {{Mask({cFLG, cFRG, cDG}), {"BeginDoc(Zuri)", "BeginDoc(Frict)", "BeginDoc(Dens)"}},
               {Mask({cDG, cFLR}), {"BeginDoc(Dens)"}},
               {Mask({cFRG}), {"BeginDoc(Frict)"}},
               {Mask({cFLR, cFRR, cDR}), {}}};
  for (const Case& c : cases) {
    request.ResultOpts1 = c.mask;
    recorder.Log.clear();
    ASSERT_TRUE(PrintCompareReport(nullptr, *module, request)) << c.mask;
    EXPECT_TRUE(jobs().empty()) << c.mask;
    CompareReportForm()->DataRep->PlatformPrinter = &recorder;
    CompareReportForm()->DataRep->Print();
    EXPECT_EQ(jobs(), c.jobs) << c.mask;
    recorder.Log.clear();
    ASSERT_TRUE(ExportCompareReport(nullptr, *module, request, dir / "plots.xls")) << c.mask;
    EXPECT_TRUE(jobs().empty()) << c.mask;
  }
  ReleaseCompareReportForm();
}

// The longest names a data set may have (30, 30 and 10 characters) and the longest test type
// name are printed whole and reach their cells whole.
// Letters the spreadsheet cannot hold, in the product name and the batch number of a data set
// in the table: the export names both fields by their column headings, once each.
TEST_F(CompareReportTest, LostLettersNameEveryFieldByItsHeading) {
  const int id = FlowFunction(1);
  Db().Execute("UPDATE [Sample Information] SET ProductName = :P, BatchNumber = :B WHERE SampleID = :I",
               {std::string("Kalkstein \xCF\x83-\xCE\xA9"), std::string("\xC5\x81\xC3\xB3" "d\xC5\xBA"), id});
  Compare({id, FlowFunction()});
  dialogs.AnswerMessage(mrOk);
  ASSERT_TRUE(ExportCompareReport(nullptr, *module, Request(kAllCompBoxes), dir / "lost.xls"));
  const auto messages = dialogs.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Product Name (\"Kalkstein \xCF\x83-\xCE\xA9\")"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Batch Number (\"\xC5\x81\xC3\xB3" "d\xC5\xBA\")"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[0].find("a label"), std::string::npos) << messages[0];
}

TEST_F(CompareReportTest, LongNamesReachTheSheetWhole) {
  const int id = FlowFunction(1);
  const std::string product = "Microcrystalline Cellulose 101", batch = "Lot 2026-12-13 North Silo A-17",
                    sample = "S-0000123X";
  Db().Execute("UPDATE [Sample Information] SET ProductName = :P, BatchNumber = :B, SampleNumber = :S "
               "WHERE SampleID = :I",
               {product, batch, sample, id});
  Compare({id, FlowFunction()});
  ASSERT_TRUE(PrintCompareReport(nullptr, *module, Request(kAllCompBoxes)));
  // On the page they wrap onto more lines (no character lost).
  std::string page;
  for (const std::string& text : Texts()) page += text;
  page.erase(std::remove(page.begin(), page.end(), ' '), page.end());
  for (std::string name : {product, batch, sample}) {
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    EXPECT_NE(page.find(name), std::string::npos) << name;
  }
  const std::string file = dir / "long.xls";
  ASSERT_TRUE(ExportCompareReport(nullptr, *module, Request(kAllCompBoxes), file));
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value());
  const std::pair<std::string, int> expected[] = {
      {product, 2}, {batch, 4}, {sample, 6}, {"Time Consolidated Vuzi Function", 7}};
  for (const auto& [text, column] : expected) EXPECT_EQ(SheetColumnOf(*cells, text), column) << text;
}

class FakeComparisonPage : public IComparisonReportPage {
public:
  void ReportOptions(int& options1, int& options2) override {
    options1 = kAllCompBoxes;
    options2 = kArch;
  }
  void AnalyzeComparisonSlots() override { ++Analyses; }
  std::vector<TxPlotComponent*> ReportPlots() override { return {}; }
  bool ShowPassFail() const override { return false; }
  bool ShowZuriIndex() const override { return false; }
  int Analyses = 0;
};

TEST_F(CompareReportTest, ViewReportNeedsAFilledSlotAndAnalysesThemFirst) {
  CountingProgress progress;
  FakeComparisonPage page;
  TComparisonReportCommands commands(*module, page, progress);
  commands.Preview = false;
  Compare({});
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(commands.ViewReport());
  EXPECT_EQ(dialogs.Messages().back(), kNoDataOpened);
  EXPECT_TRUE(progress.Shown.empty());

  Compare({FlowFunction()});
  EXPECT_TRUE(commands.ViewReport());
  EXPECT_EQ(page.Analyses, 1);
  EXPECT_EQ(progress.Shown, (std::vector<std::string>{"Preparing Report"}));
  EXPECT_EQ(progress.Hidden, 1);

  // A filled slot whose data set left no rows: the box comes down and the message says so.
  Compare({});
  SlotSampleIDs[1] = 9999;
  SlotTestTypes[1] = 0;
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(commands.ViewReport());
  EXPECT_EQ(dialogs.Messages().back(), kNoDataToReport);
  EXPECT_EQ(progress.Shown.size(), 2u);
  EXPECT_EQ(progress.Hidden, 2);
}
}  // namespace
