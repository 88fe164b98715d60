// The analysis report built from a test database whose data sets the analysis has worked on:
// the sections per test type and options, page numbers and total, decimals, the spreadsheet
// export read back by an independent reader, and the data sets that cannot be reported.
#include "AnalysisReportFixture.h"
#include "BitmapGraphic.h"
#include "ShownPreview.h"
#include "reports/SymbolPictures.h"
#include "SqlStatement.h"

namespace {
using namespace reporttest;

TEST(SetDBTextDecimals, MaskPerCount) {
  const std::pair<int, const char*> cases[] = {{0, "0"}, {-1, "0"}, {2, "0.00"}, {3, "0.000"}};
  for (const auto& [decimals, mask] : cases) {
    TRbDBText text;
    SetDBTextDecimals(text, decimals);
    EXPECT_EQ(text.Mask, mask) << decimals;
  }
}

TEST_F(AnalysisReportTest, FlowFunctionWithEveryBoxPrintsAllItsSections) {
  const int id = FlowFunction();
  Analyze(id, 0);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, kAllBoxes)));
  const auto pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  const std::vector<std::string> all = AllTexts();
  ExpectSections(all,
                 {"Sarnix Vuzi Pro", "Vantorq Engineering Labs, Inc.", "ANALYSIS REPORT", "Sample Description",
                  "Test Method", "Vuzi Function", "Calculation Settings", "Vuzi Function:",
                  "Straight line over all points", "Hopper Shape:", "Conical", "Data", "Loci Results",
                  "Steady State:", "fill data", "Vuzi Function Results", "Critical Arching Values", "Legend",
                  "= Consolidation Endpoint", "Even Spacing of Consolidation Levels"},
                 {"Critical Rathole Values", "Bin Diameter:", "Time Consolidated", "Wall Angles", "Densities",
                  "Displacement Results", "Minimum Slope:", "Vuzi Index Stress:", "Hold Time:"});
  // The results begin on the page after the stress data table.
  EXPECT_TRUE(Has(pages[0], "Data"));
  EXPECT_FALSE(Has(pages[0], "Loci Results"));
  EXPECT_TRUE(Has(pages[1], "Loci Results"));
  // Each page says which it is and of how many; the page header is not on page 1.
  const std::string total = "of " + std::to_string(pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(Has(pages[p], "Page " + std::to_string(p + 1))) << p;
    EXPECT_TRUE(Has(pages[p], total)) << p;
    EXPECT_EQ(Has(pages[p], "Product:"), p > 0 || Has(pages[p], "Data")) << p;
  }
  EXPECT_FALSE(Has(pages[0], "Batch:") && !Has(pages[0], "Data"));
}

TEST_F(AnalysisReportTest, OptionsChooseColumnsAndLines) {
  const int id = FlowFunction();
  Analyze(id, 0);
  struct Case {
    int mask;
    bool passFail, zuriIndex;
    std::vector<const char*> present, absent;
  } cases[] = {
      // Flow function data only: the loci table without the steady-state values and result columns.
      {Boxes({FLD}), false, false, {"Loci Results", "Locus"}, {"Steady State:", "Gradient", "Cohesion", "Density",
                                                                 "Vuzi Function Results", "Data"}},
      // Core flow with hopper results: rathole values, bin sizes, no hopper shape or arching factor.
      {Boxes({HR, FLR}) | kCore, false, false, {"Critical Rathole Values", "Diameter", "Bin Diameter:", "Bin Height:"},
       {"Critical Arching Values", "Hopper Shape:", "Arching Vuzi Factor:", "Hopper Wall File:"}},
      // The Setup page's options: pass/fail limits with the flow-function graph, the flow index.
      {Boxes({FLG, FLR}), true, true, {"Minimum Slope:", "Maximum Intercept:", "Vuzi Index Stress:", "Vuzi Index"}, {}},
  };
  for (const Case& c : cases) {
    AnalysisReportRequest request = Request(id, c.mask);
    request.ShowPassFail = c.passFail;
    request.ShowZuriIndex = c.zuriIndex;
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, request));
    const auto all = AllTexts();
    for (const char* text : c.present) EXPECT_TRUE(Has(all, text)) << c.mask << " missing " << text;
    for (const char* text : c.absent) EXPECT_FALSE(Has(all, text)) << c.mask << " unexpected " << text;
  }
}

// The hopper design's separate data set is named as the page names it, the name beside it: a
// flow function's wall friction set as the wall file, a wall friction set's flow function as
// the flow function file.
TEST_F(AnalysisReportTest, TheHopperDesignsSeparateDataSetIsNamedForWhatItIs) {
  const int flow = FlowFunction(), wall = WallFriction();
  struct Case {
    int id, testType, file;
    const char* caption;
    const char* other;
    const char* name;
  } cases[] = {{flow, 0, wall, "Hopper Wall File:", "Vuzi Function File:", "Steel/B1/S1"},
               {wall, 2, flow, "Vuzi Function File:", "Hopper Wall File:", "Flour/B1/S1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    HopperFileID = c.file;
    Analyze(c.id, c.testType);
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(c.id, Boxes({HR}))));
    const auto all = AllTexts();
    const auto at = std::find(all.begin(), all.end(), c.caption);
    ASSERT_TRUE(at != all.end() && at + 1 != all.end()) << ::testing::PrintToString(all);
    EXPECT_EQ(*(at + 1), c.name);
    EXPECT_FALSE(Has(all, c.other));
  }
  HopperFileID = 0;
}

TEST_F(AnalysisReportTest, WallFrictionWithOnlyWallAngles) {
  const int id = WallFriction();
  Analyze(id, 2);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, Boxes({FRD}))));
  ExpectSections(AllTexts(),
                 {"Wall Friction", "Wall Friction Loci:", "Wall Angles", "Legend", "= Effective Angle of Wall Friction",
                  "# of Displacement levels:", "Displacement Increment:", "Stress during Displacement:",
                  "Even Spacing of Displacement Levels"},
                 {"Loci Results", "Vuzi Function Results", "Critical Arching Values", "Displacement Results",
                  "= Hopper Half Angle", "= Consolidation Endpoint"});
  // The condition stress is the stored value in the display stress unit with its decimals.
  EXPECT_EQ(AnalysisReportForm()->Label("cond_stress")->Caption(), "2.346");
}

TEST_F(AnalysisReportTest, BulkDensityPrintsItsDensitiesWithoutTheShearParts) {
  const int id = BulkDensity();
  Analyze(id, 3);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, kAllBoxes)));
  ExpectSections(AllTexts(), {"Bulk Density Curve", "Densities", "Compressibility Index =", "Compressibility Ratio ="},
                 {"Calculation Settings", "Test Options:", "Torsional Speed:", "# of Consolidation levels:", "Data",
                  "Legend", "Loci Results"});
}

TEST_F(AnalysisReportTest, ABuildWithoutResultsHasTheDataTableOnly) {
  const int id = BulkDensity();
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, 0, false)));
  const auto all = AllTexts();
  ExpectSections(all, {"ANALYSIS REPORT", "Sample Description", "Test Method", "Data", "Normal Stress", "Density"},
                 {"Calculation Settings", "Densities", "Consolidation Setpoint", "Shear Stress", "Legend"});
  // Four steps, numbered from 1.
  for (const char* row : {"1", "2", "3", "4"}) EXPECT_TRUE(Has(all, row)) << row;
  // The page break after the data table leaves a last page with only the footer texts.
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Has(pages[1], "Page 2"));
  EXPECT_FALSE(Has(pages[1], "Data"));
}

// With the stress data table and every result section off, the page break after the table
// leaves a last page with only the page header and the footer: the legend lists the symbols
// printed, and the stress data print none.
TEST_F(AnalysisReportTest, OnlyTheDataTableEndsWithAPageOfHeaderAndFooter) {
  const int id = FlowFunction();
  Analyze(id, 0);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, Boxes({SD}))));
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Has(pages[0], "Data"));
  std::vector<std::string> last = pages[1];
  last.erase(std::remove_if(last.begin(), last.end(),
                            [](const std::string& t) { return std::count(t.begin(), t.end(), '/') == 2; }),
             last.end());  // the footer's date
  EXPECT_EQ(last, (std::vector<std::string>{"Product:", "Flour", "Batch:", "B1", "Sample:", "S1", "Page 2", "of 2"}));
}

// The legend lists only the symbols the report prints: the stresses with the loci, δ with an
// effective angle column, θ with the hopper half angles.
TEST_F(AnalysisReportTest, TheLegendListsOnlyTheSymbolsPrinted) {
  const int id = FlowFunction();
  Analyze(id, 0);
  const char* const stresses[] = {"= Consolidation Endpoint", "= Major Principal Consolidating Stress",
                                  "= Unconfined Failure Strength"};
  struct Case {
    int mask;
    bool stresses, delta, theta;
  } cases[] = {{Boxes({SR}), true, false, false},
               {Boxes({SR, FRD}), true, true, false},
               {Boxes({FLR}), false, false, false},
               {Boxes({FLR, HR}), false, false, true},
               {kAllBoxes, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, c.mask)));
    const std::vector<std::string> all = AllTexts();
    for (const char* s : stresses) EXPECT_EQ(Has(all, s), c.stresses) << s;
    EXPECT_EQ(Has(all, "= Effective Angle of Internal Friction"), c.delta);
    EXPECT_EQ(Has(all, "= Hopper Half Angle"), c.theta);
    EXPECT_EQ(Has(all, "Legend"), c.stresses || c.delta || c.theta);
  }
}

// The three steady-state values are underlined by a line along their bottom edge: on the drawn
// page a dark row runs under each value and stops before its caption (the band's rules run
// the whole width).
TEST_F(AnalysisReportTest, TheSteadyStateValuesAreUnderlined) {
  const int id = FlowFunction();
  Analyze(id, 0);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, Boxes({SR}))));
  TRbPrinter* printer = AnalysisReportForm()->DataRep->ReportPrinter();
  ASSERT_EQ(printer->PageTotal(), 1);
  std::unique_ptr<TMetafile> image = printer->PageImage(1);
  TBitmap bitmap(image->Width(), image->Height());
  bitmap.Canvas().Brush.Color = clWhite;
  bitmap.Canvas().FillRect(TRect{0, 0, image->Width(), image->Height()});
  image->Draw(bitmap.Canvas(), TRect{0, 0, image->Width(), image->Height()});
  const QImage page = bitmap.Image();
  const double scale = image->Width() / 816.0;  // a letter page at 96 pixels per inch
  auto dark = [&](double x, int y) { return qGray(page.pixel(static_cast<int>((48 + x) * scale), y)) < 128; };
  auto underlined = [&](int left, int width) {
    for (int y = 0; y < page.height(); ++y) {
      bool line = !dark(left - 4, y);
      for (int x = left + 3; line && x <= left + width - 3; ++x) line = dark(x, y);
      if (line) return true;
    }
    return false;
  };
  EXPECT_TRUE(underlined(170, 70)) << "gradient";
  EXPECT_TRUE(underlined(300, 60)) << "angle";
  EXPECT_TRUE(underlined(465, 80)) << "cohesion";
  EXPECT_FALSE(underlined(105, 60)) << "a caption has no line";
}

TEST_F(AnalysisReportTest, NoSampleOrNoStressDataIsReportedAndShowsNothing) {
  const int empty = Sample(0);  // a sample row without stress data
  for (int id : {empty, 9999}) {
    CollectingLog log;
    ScopedProgramLog useLog{log};
    dialogs.AnswerMessage(mrOk);
    EXPECT_FALSE(PrintAnalysisReport(nullptr, *module, Request(id, kAllBoxes)));
    EXPECT_EQ(dialogs.Messages().back(), kNoDataToReport) << id;
    EXPECT_TRUE(Has(log.Lines, kNoDataToReport)) << id;
  }
}

TEST_F(AnalysisReportTest, SpreadsheetExportWritesTheSameCellsTwice) {
  const int id = FlowFunction();
  Analyze(id, 0);
  const std::string first = dir / "first.xls", second = dir / "second.xls";
  ASSERT_TRUE(ExportAnalysisReport(nullptr, *module, Request(id, kAllBoxes), first));
  // The layout switch ran before the run and again at its start: word labels for the shown
  // pictures only, no page header or footer.
  TAnalysis_Rep& form = *AnalysisReportForm();
  EXPECT_TRUE(form.Control("lbl_SigmaE1")->Enabled());
  EXPECT_FALSE(form.Control("lbl_theta2")->Enabled());  // no displacement table for this type
  EXPECT_FALSE(form.Band("PageFooterBand1")->Enabled());
  ASSERT_TRUE(ExportAnalysisReport(nullptr, *module, Request(id, kAllBoxes), second));
  ASSERT_TRUE(std::filesystem::exists(first));
  if (const char* keep = std::getenv("SARNIX_APP_SHOTS")) std::filesystem::copy_file(first, std::string(keep) + "/analysis.xls", std::filesystem::copy_options::overwrite_existing);
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(first);
  ASSERT_TRUE(cells.has_value());
  EXPECT_EQ(cells, xlstest::XlrdCells(second));
  auto hasLabel = [&](const std::string& text) {
    return std::any_of(cells->begin(), cells->end(), [&](const std::string& cell) {
      return cell.size() > text.size() && cell.compare(cell.size() - text.size(), text.size(), text) == 0 &&
             cell.find(" l ") != std::string::npos;
    });
  };
  for (const char* text : {"ANALYSIS REPORT", "Consolidation Endpoint", "Dry lot", "Loci Results"})
    EXPECT_TRUE(hasLabel(text)) << text;
  for (const char* text : {"Page 1", "Legend"}) EXPECT_FALSE(hasLabel(text)) << text;
}

TEST_F(AnalysisReportTest, AnExportWithoutDataWritesNoFile) {
  const std::string file = dir / "none.xls";
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(ExportAnalysisReport(nullptr, *module, Request(9999, kAllBoxes), file));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(AnalysisReportTest, LayoutSwitchTwiceGivesTheSameLayout) {
  const int id = FlowFunction();
  Analyze(id, 0);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, kAllBoxes)));
  TAnalysis_Rep& form = *AnalysisReportForm();
  form.UseTextHeadings();
  auto left = [&](const char* name) { return form.Control(name)->Size().Get(TRbPrintableSize::LeftIx); };
  const double sigma = left("SigmaC"), company = left("CompName");
  form.UseTextHeadings();
  EXPECT_DOUBLE_EQ(left("SigmaC"), sigma);
  EXPECT_DOUBLE_EQ(left("CompName"), company);
  EXPECT_EQ(form.Label("tmp_lbl")->Caption(), "Dry lot");
  EXPECT_FALSE(form.Control("notes")->Enabled());
}

// A critical value the page shows as a word ("free flow" where no outlet is needed, "no flow"
// where none was found) is printed as that word in its curve's row, not as a number.
TEST_F(AnalysisReportTest, CriticalValuesPrintTheWordsThePageShows) {
  const int id = FlowFunction(1);
  Analyze(id, 1);
  Db().Execute("UPDATE [Vuzi Curves] SET ArchNormal = 0, ArchingDim = 0 WHERE SampleID = :I AND CurveType = 1", {id});
  Db().Execute("UPDATE [Vuzi Curves] SET RatholeNormal = -1, RatholeDim = 0 WHERE SampleID = :I AND CurveType = 0", {id});
  for (const auto& [mask, word] : {std::pair{kAllBoxes, "free flow"}, std::pair{kAllBoxes | kCore, "no flow"}}) {
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, mask)));
    const std::vector<std::string> all = AllTexts();
    EXPECT_TRUE(Has(all, word)) << word;
  }
}

// A time consolidated data set whose peaks after the time at rest stand low: the time curve
// needs no outlet. Its row of the critical arching values prints "free flow" where the page
// shows it, in the report and in the spreadsheet, not a dimension of 0.
TEST_F(AnalysisReportTest, AFreeFlowingTimeCurvePrintsFreeFlow) {
  const int id = FlowFunction();
  Db().Execute("UPDATE [Sample Information] SET TestType = 1 WHERE SampleID = :I", {id});
  Step(id, 1, 4, 2, 0.05, 0, 2, 3);
  Step(id, 2, 4, 4, 0.1, 0, 4, 5);
  Analyze(id, 1);
  // The analysis itself finds free flow for the time curve and an outlet for the other.
  const auto normal = [&](int curve) {
    TSqlStatement query(Db().Handle(), "SELECT ArchNormal FROM \"Vuzi Curves\" WHERE SampleID = ? AND CurveType = ?");
    query.BindInt(1, id);
    query.BindInt(2, curve);
    return query.Step() ? query.Column(0).AsFloat() : -1.0;
  };
  ASSERT_EQ(normal(1), 0.0) << "the time curve flows freely";
  ASSERT_GT(normal(0), 0.0);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, kAllBoxes)));
  const std::vector<std::string> all = AllTexts();
  const auto critical = std::find(all.begin(), all.end(), "Critical Arching Values");
  ASSERT_NE(critical, all.end());
  const auto time = std::find(critical, all.end(), "Time");
  ASSERT_NE(time, all.end());
  const std::vector<std::string> row(time + 1, std::min(time + 6, all.end()));
  // Both the arching dimension and the hopper half angle, each whole.
  EXPECT_EQ(std::count(row.begin(), row.end(), "free flow"), 2) << ::testing::PrintToString(row);
  for (const std::string& cell : row) {
    EXPECT_NE(cell, "0") << ::testing::PrintToString(row);
    EXPECT_NE(cell, "free") << ::testing::PrintToString(row);
  }
}

// The texts of the report's pages, in print order, against stored files: one per test type.
// The footer's date is left out. SARNIX_UPDATE_GOLDEN=1 writes the files anew.
TEST_F(AnalysisReportTest, PageTextsMatchTheStoredOnesPerTestType) {
  struct Case {
    const char* file;
    int testType;
    int mask;
  } cases[] = {{"flow-function.txt", 0, kAllBoxes}, {"time-consolidated.txt", 1, kAllBoxes},
               {"wall-friction.txt", 2, kAllBoxes}, {"bulk-density.txt", 3, kAllBoxes}};
  for (const Case& c : cases) {
    const int id = c.testType < 2 ? FlowFunction(c.testType) : c.testType == 2 ? WallFriction() : BulkDensity();
    Analyze(id, c.testType);
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, c.mask)));
    const std::string text = PageDump();
    const std::string golden = std::string(SARNIX_FIXTURES_DIR) + "/analysis-report/" + c.file;
    if (std::getenv("SARNIX_UPDATE_GOLDEN")) {
      std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
      apptest::WriteText(golden, text);
    }
    EXPECT_EQ(text, apptest::ReadText(golden)) << c.file;
  }
}

// The longest names a data set may have (30, 30 and 10 characters, one word each) and the
// longest test type print whole wherever they stand, and a stress data table continued on a
// further page repeats its column titles there, above its rows. The pages' texts are also
// compared with a stored file (SARNIX_UPDATE_GOLDEN=1 writes it anew).
TEST_F(AnalysisReportTest, LongTextsPrintWholeAndAContinuedTableRepeatsItsTitles) {
  const std::string product = "StandardWallFrictionTestLong30", batch = "Batch-2026-12-13-Silo-3-Hopper",
                    sample = "S-99999999";
  const int id = FlowFunction(1);
  Db().Execute(
      "UPDATE [Sample Information] SET ProductName = :P, BatchNumber = :B, SampleNumber = :S WHERE SampleID = :I",
      {product, batch, sample, id});
  for (int i = 0; i < 70; ++i) Step(id, 2, 2, 4 + 0.01 * i, 2.6, 0, 4, 5);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, Boxes({SD}), false)));
  const auto pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  const std::vector<std::string> all = AllTexts();
  for (const std::string& text : {product, batch, sample, std::string("Time Consolidated Vuzi Function")})
    EXPECT_TRUE(Has(all, text)) << text;
  // On each page that holds rows of the table (each row ends in the humidity, 40.0), the titles
  // and units stand above the first row.
  int pagesWithRows = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto& texts = pages[p];
    const auto firstRow = std::find(texts.begin(), texts.end(), "40.0");
    if (firstRow == texts.end()) continue;
    ++pagesWithRows;
    for (const char* title : {"Step", "Normal Stress", "Shear Stress", "Humidity", "(%RH)"})
      EXPECT_LT(std::find(texts.begin(), firstRow, title), firstRow) << "page " << p + 1 << " " << title;
  }
  EXPECT_GE(pagesWithRows, 2);
  const std::string golden = std::string(SARNIX_FIXTURES_DIR) + "/analysis-report/long-texts.txt";
  const std::string text = PageDump();
  if (std::getenv("SARNIX_UPDATE_GOLDEN")) apptest::WriteText(golden, text);
  EXPECT_EQ(text, apptest::ReadText(golden));
}

// The symbol pictures over the report's columns are wide enough for their letters: no picture's
// ink touches its left edge (where a wider symbol would be cut).
TEST(AnalysisReportPictures, EverySymbolFitsItsPicture) {
  for (const RbBandSpec& band : AnalysisReportBands())
    for (const RbItemSpec& item : band.items) {
      if (item.kind != RbItemKind::Picture) continue;
      SCOPED_TRACE(std::string(band.name) + " " + item.text);
      std::unique_ptr<TGraphic> picture = DrawSymbolPicture(item.text, item.width, item.height);
      auto* bitmap = dynamic_cast<TBitmapGraphic*>(picture.get());
      ASSERT_NE(bitmap, nullptr);
      const QImage image = bitmap->Bitmap().Image();
      int darkest = 255;
      for (int y = 0; y < image.height(); ++y) darkest = std::min(darkest, qGray(image.pixel(0, y)));
      EXPECT_GT(darkest, 200) << "ink on the left edge";
    }
}

// The steady state printed for a time-consolidated data set is its flow function's (the same
// loci give the same line), not the time curve's empty one, in both passes of the report.
TEST_F(AnalysisReportTest, ATimeConsolidatedReportPrintsTheFlowFunctionsSteadyState) {
  std::vector<std::string> steady[2];
  for (const int type : {0, 1}) {
    const int id = FlowFunction(type);
    Analyze(id, type);
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, Boxes({SR}))));
    const auto all = AllTexts();
    const auto at = std::find(all.begin(), all.end(), "Steady State:");
    ASSERT_LE(at + 8, all.end()) << type;
    steady[type].assign(at, at + 8);
  }
  EXPECT_EQ(steady[1], steady[0]);
  EXPECT_EQ(steady[0][2], "0.51") << "the gradient";
}

// With Preview the report shows in the standard preview window, zoomed to the page width, and
// the call returns once the window is closed.
TEST_F(AnalysisReportTest, PreviewShowsThePagesUntilClosed) {
  const int id = WallFriction();
  Analyze(id, 2);
  AnalysisReportRequest request = Request(id, Boxes({FRD}));
  request.Preview = true;
  std::vector<std::string> shown;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    TRbStandardPreview* window = ShownPreviewWithPages();
    if (!window) return;
    timer.stop();
    shown = window->PreviewedPrinter()->PageImage(1)->Texts();
    window->close();
  });
  timer.start(20);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, request));
  EXPECT_TRUE(Has(shown, "Wall Angles"));
  EXPECT_TRUE(Has(shown, "of 1"));
  EXPECT_EQ(AnalysisReportForm()->DataRep->PrevInitialZoom, rbZoomToWidth);
}

// Saved as PDF (the form's PDF filter component lists the format), the pages are letter size:
// 8.5 by 11 inches, the width of the form and the length the build sets.
TEST_F(AnalysisReportTest, PdfPagesHaveTheReportsPaper) {
  const int id = WallFriction();
  Analyze(id, 2);
  ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, Request(id, Boxes({FRD}))));
  const std::string file = dir / "report.pdf";
  TRbPDFDocumentFilter filter(file);
  AnalysisReportForm()->DataRep->ExportToFilter(filter);
  const std::string pdf = apptest::ReadText(file);
  EXPECT_NE(pdf.find("/MediaBox [0 0 612 792]"), std::string::npos) << pdf.substr(0, 400);
}

// Saving the shown report as a spreadsheet runs the form in its spreadsheet layout (word
// labels, sheet columns, no page header, legends or footer); the preview stays open, as after
// a save as PDF, and goes on showing its own pages: the same after the save, and the same
// again when laid out afresh (as its page setup does), which a form left in the spreadsheet
// layout would not give. So also after a save that fails (a folder that is not there). The
// file holds what a spreadsheet export writes. A second report asked for while the preview is
// up is refused.
TEST_F(AnalysisReportTest, SpreadsheetSaveFromThePreviewKeepsItOpenWithItsPages) {
  const int id = FlowFunction();
  Analyze(id, 0);
  AnalysisReportRequest request = Request(id, kAllBoxes);
  request.Preview = true;
  const std::string saved = dir / "saved.xls", exported = dir / "exported.xls";
  const std::pair<std::string, bool> cases[] = {{saved, true}, {dir / "not-there/saved.xls", false}};
  for (const auto& [file, written] : cases) {
    SCOPED_TRACE(file);
    bool nestedRefused = false, keptOpen = false, failed = false;
    std::vector<QImage> shown, afterSave, laidOutAgain;
    std::string shownTexts, textsAfterSave, textsLaidOutAgain;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&, file = file] {
      TRbStandardPreview* window = ShownPreviewWithPages();
      if (!window) return;
      timer.stop();
      TRbPrinter& printer = *window->PreviewedPrinter();
      shown = PagePictures(printer);
      shownTexts = PageDump(&printer);
      nestedRefused = !PrintAnalysisReport(nullptr, *module, Request(id, kAllBoxes));
      try {
        TRbXLSFilter filter(file);
        printer.OnExportRequest(filter);
      } catch (const std::exception&) {
        failed = true;  // the preview's Save says why in a message box
      }
      keptOpen = window->isVisible() && window->PreviewedPrinter() == &printer;
      if (keptOpen) {
        afterSave = PagePictures(printer);
        textsAfterSave = PageDump(&printer);
        AnalysisReportForm()->DataRep->LayOutAgainForPreview(printer);
        laidOutAgain = PagePictures(printer);
        textsLaidOutAgain = PageDump(&printer);
      }
      if (window->isVisible()) window->close();
    });
    timer.start(20);
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, request));
    EXPECT_EQ(failed, !written);
    EXPECT_EQ(std::filesystem::exists(file), written);
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(nestedRefused);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(afterSave == shown);
    EXPECT_EQ(textsAfterSave, shownTexts);
    EXPECT_TRUE(laidOutAgain == shown) << "the pages laid out again after the save differ from those shown before";
    EXPECT_EQ(textsLaidOutAgain, shownTexts);
    EXPECT_TRUE(AnalysisReportForm()->Band("PageFooterBand1")->Enabled());
    EXPECT_FALSE(AnalysisReportForm()->RunSpreadsheet);
  }
  ASSERT_TRUE(ExportAnalysisReport(nullptr, *module, Request(id, kAllBoxes), exported));
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(saved);
  ASSERT_TRUE(cells.has_value());
  EXPECT_EQ(cells, xlstest::XlrdCells(exported));
  EXPECT_EQ(SheetColumnOf(*cells, "Loci Results"), 1);
  EXPECT_EQ(SheetColumnOf(*cells, "Page 1"), 0);
}

// Printed, the report (all its pages) is followed by the plots of the chosen graph boxes, each a
// job of its own on the plots' printer, in the plot order; preparing the report prints no plot.
// The report and the plots print on one recording device. (The report's own job goes to the
// report printer's copy of the device.)
TEST_F(AnalysisReportTest, APrintIsFollowedByTheChosenPlots) {
  TRecordingPrintDevice recorder;
  std::vector<std::unique_ptr<QWidget>> parents;
  AnalysisReportRequest request;
  {
    const int id = FlowFunction();
    Analyze(id, 0);
    request = Request(id, 0);
    request.PrintPlots = true;
    for (int tag = 1; tag <= apCount; ++tag) {
      auto& parent = parents.emplace_back(std::make_unique<QWidget>());
      parent->resize(640, 480);
      auto* plot = new TxXYPlot(nullptr, parent.get());
      apptest::BuildFixturePlot(*plot, tag, {.channels = 1});
      plot->PrintShowDialog = false;
      plot->PlatformPrinter = &recorder;
      plot->PrintDocumentName = "Plot " + std::to_string(tag);
      request.Plots.push_back(plot);
    }
  }
  struct Case {
    int mask;
    std::vector<std::string> jobs;
  } cases[] = {
      // Stress data, flow function and, for mass flow, the hopper angle plot.
      {Boxes({SG, FLG, HG, FRD}), {"BeginDoc(Plot 2)", "BeginDoc(Plot 3)", "BeginDoc(Plot 6)"}},
      // Core flow: the rathole plot instead; friction angle and density graphs.
      {Boxes({FRG, DG, HG}) | kCore, {"BeginDoc(Plot 4)", "BeginDoc(Plot 5)", "BeginDoc(Plot 7)"}},
  };
  for (const Case& c : cases) {
    request.ResultOpts1 = c.mask;
    recorder.Log.clear();
    ASSERT_TRUE(PrintAnalysisReport(nullptr, *module, request));
    EXPECT_TRUE(recorder.Log.empty());
    // The report's pages, as the print run starts each, go in the same log: before the plots.
    TBandReport& report = *AnalysisReportForm()->DataRep;
    report.PlatformPrinter = &recorder;
    ASSERT_GT(report.ReportPrinter()->PageTotal(), 0);
    std::vector<std::string> expected;
    for (int page = 1; page <= report.ReportPrinter()->PageTotal(); ++page)
      expected.push_back("Report page " + std::to_string(page));
    expected.insert(expected.end(), c.jobs.begin(), c.jobs.end());
    report.OnStartPage = [&recorder](TCustomBandReport& r) {
      recorder.Log.push_back("Report page " + std::to_string(r.PageNo()));
    };
    report.Print();
    std::vector<std::string> jobs;
    for (const std::string& line : recorder.Log)
      if (line.rfind("BeginDoc(", 0) == 0 || line.rfind("Report page", 0) == 0) jobs.push_back(line);
    EXPECT_EQ(jobs, expected) << c.mask;
  }
  ReleaseAnalysisReportForm();
}
}  // namespace
