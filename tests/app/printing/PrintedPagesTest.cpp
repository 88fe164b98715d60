// What the window prints is what its preview shows. Each report is opened in its preview from the
// real main window and printed with the preview's Print button to the print server's default
// queue (a queue that keeps each job's document as a file); the job is read back with poppler's
// tools and held against the pages the preview showed: as many pages, on each the same words in
// the same places, every font embedded, no page blank, no word off the paper. A graph printed
// from its plot toolbar comes out as one landscape page with its titles on it and its drawing
// inside the print margins.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "PrintDevice.h"
#include "PrintedPagesWords.h"
#include "PrintDevice.h"
#include "PrintServerTestMain.h"
#include "ShownPreview.h"
#include "UiTestEnvironment.h"
#include "pages/AnalysisFixtureDatabase.h"
#include "pages/AnalysisPages.h"
#include "pages/StatisticsPage.h"
#include "reports/AnalysisReport.h"
#include "reports/CompareReport.h"
#include "reports/StatsReport.h"
#include "widgets/ControlLists.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"
#include "window/MainWindowFixture.h"
#include "DataModuleSetup.h"
#include "Metafile.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotLabel.h"
#include "PlotToolBar.h"
#include "StatisticsDataSetList.h"

namespace printedpages {

using PrintedJob = testsupport::PrivatePrintServer::PrintedJob;

constexpr const char* kPrintedPagesQueue = "LabQueue";

// How far a word's edge may lie from where the preview shows it. The preview places text on a
// 96-dpi grid (0.75 pt) and measures it with hinted screen metrics; the job is drawn at the
// printer's resolution with unhinted metrics, so a word's edges drift along a line (by up to
// about 1.4 pt on these reports). 3 pt is twice that, and far below any change that matters: a
// line of report text is 12.7 pt high, and a font one point larger or smaller moves the end of a
// 50-pt word by 5 pt.
constexpr double kPlaceTolerance = 3.0;
// Words whose middles lie within a third of a line of each other stand on one line.
constexpr double kLineSpread = 4.0;

enum class Units { Base, US };

// The fixture's data sets by test type: flow function, time flow function, wall friction, bulk
// density.
const std::array<int, 4>& Ids() { return apptest::AnalysisFixtureDatabase::Get().SampleIds; }

// Makes `widget` reachable as a user reaches it: every tab page it stands on is brought to front.
void BringToFront(QWidget* widget) {
  for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()); tabs && tabs->indexOf(w) >= 0)
      tabs->setCurrentWidget(w);
  QApplication::processEvents();
}

// What the preview showed when its Print button was clicked.
struct ShownReport {
  bool shown = false;
  int pageTotal = 0;
  double paperWidth = 0, paperHeight = 0;  // points
  std::vector<std::vector<PlacedWord>> pages;
};

// A report, where the window offers it and what it needs on the page first.
struct ReportCase {
  const char* name;
  const char* page;    // the window's page that offers the report
  const char* button;  // the button that opens its preview
  std::function<void(TMainForm&)> prepare;
};

const ReportCase kFlowFunctionAnalysis{"FlowFunctionAnalysis", "tbsht_Analysis", "btn_Report", [](TMainForm& form) {
                                         ASSERT_TRUE(form.Analysis()->OpenDataSet(Ids()[0]));
                                       }};
// The two flow functions with every result they offer: four landscape pages of results.
const ReportCase kStatistics{"Statistics", "tbsht_Statistics", "btn_StatRep", [](TMainForm& form) {
                               ASSERT_NE(form.Statistics().List(), nullptr);
                               form.Statistics().List()->add_bitemClick({Ids()[0], Ids()[1]});
                               for (const std::string& name : MainFormControlList("FResultBoxes").Members) {
                                 auto* box = form.Widgets().As<QAbstractButton>(name);
                                 ASSERT_NE(box, nullptr) << name;
                                 if (box->isEnabled() && !box->isChecked()) box->click();
                               }
                             }};

const ReportCase kReports[] = {
    kFlowFunctionAnalysis,
    {"WallFrictionAnalysis", "tbsht_Analysis", "btn_Report",
     [](TMainForm& form) { ASSERT_TRUE(form.Analysis()->OpenDataSet(Ids()[2])); }},
    {"BulkDensityAnalysis", "tbsht_Analysis", "btn_Report",
     [](TMainForm& form) { ASSERT_TRUE(form.Analysis()->OpenDataSet(Ids()[3])); }},
    // Each test type in a slot of its own.
    {"Comparison", "tbsht_Comparison", "btn_CompRep",
     [](TMainForm& form) {
       for (int slot = 1; slot <= 4; ++slot)
         ASSERT_TRUE(form.Analysis()->CompareDataSet(slot, Ids()[static_cast<std::size_t>(slot - 1)])) << "slot " << slot;
     }},
    kStatistics,
};

// Every font of the document is in it: the page prints the same on a printer without the font.
void ExpectFontsEmbedded(const PdfDocument& pdf) {
  EXPECT_FALSE(pdf.fonts.empty()) << "the job names no font";
  for (const PdfFont& font : pdf.fonts)
    EXPECT_TRUE(font.embedded) << "font " << font.name << " (" << font.type << ") is not embedded";
}

// The first of `words` that is not wholly on paper of `width` by `height` points; empty when none.
std::string WordOffThePaper(const std::vector<PlacedWord>& words, double width, double height) {
  for (const PlacedWord& word : words)
    if (word.left < 0 || word.top < 0 || word.right > width || word.bottom > height) return Describe(word);
  return {};
}

// Whether `words` hold the words of `phrase` one after the other.
bool HoldsPhrase(const std::vector<PlacedWord>& words, const std::string& phrase) {
  std::vector<std::string> wanted;
  std::istringstream split(phrase);
  for (std::string word; split >> word;) wanted.push_back(word);
  if (wanted.empty()) return false;
  for (std::size_t i = 0; i + wanted.size() <= words.size(); ++i) {
    std::size_t k = 0;
    while (k < wanted.size() && words[i + k].text == wanted[k]) ++k;
    if (k == wanted.size()) return true;
  }
  return false;
}

// The box of what is drawn darker than light grey on page 1 of the PDF `file`, rendered at
// 72 dpi (a pixel a point), in points from the top-left corner; `any` is false for a blank page.
struct InkBox {
  bool any = false;
  int left = 0, top = 0, right = 0, bottom = 0;  // the first and last inked pixel's columns and rows
};

InkBox InkOf(const std::filesystem::path& file) {
  InkBox ink;
  const std::filesystem::path stem = file.parent_path() / (file.stem().string() + "-ink");
  const CommandOutput rendered = RunCommand("pdftoppm -r 72 -gray -f 1 -l 1 -singlefile " + Quoted(file) + " " + Quoted(stem));
  if (rendered.exitCode != 0) {
    ADD_FAILURE() << "pdftoppm could not draw the job: " << rendered.text;
    return ink;
  }
  std::ifstream in(stem.string() + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  if (magic != "P5" || maximum != 255 || !in) {
    ADD_FAILURE() << "pdftoppm's picture of the job could not be read";
    return ink;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] >= 200) continue;
      if (!ink.any) ink = {true, x, y, x, y};
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

class PrintedPagesTest : public apptest::MainWindowFixture {
protected:
  static void SetUpTestSuite() { apptest::AnalysisFixtureDatabase::Get(); }

  void SetUp() override {
    MainWindowFixture::SetUp();
    server = &testsupport::FreshPrintServer(kPrintedPagesQueue);
    // The process's printer starts on the default printer, as at a program start (a printer an
    // earlier test chose is gone with that test's server).
    ProcessPrinter()->Refresh();
    ProcessPrinter()->SetPrinterIndex(-1);
    // The data sets of every test type, in the shared folder the window opens.
    apptest::CopyFixtureDatabase(dir / (std::string("data/") + kProgramSubFolder));
  }
  void TearDown() override {
    ReleaseAnalysisReportForm();
    ReleaseCompareReportForm();
    ReleaseStatsReportForm();
    MainWindowFixture::TearDown();
  }

  // The window, with the units as its settings file holds them (US: pounds, feet, lb/ft²,
  // lb/ft³, °F).
  void StartWith(Units units) {
    if (units == Units::US)
      apptest::WriteText(dir / (std::string("config/") + kProgramSubFolder + "Sarnix.INI"),
                         "[UNITS]\nLoad=4\nDistance=3\nStress=3\nDensity=2\nTemptr=1\nWeight=2\n");
    Start();
  }

  // Clicks the window's button `button`; once the preview it opens has made all pages, answers
  // the preview's Setup with `setup` when given, takes the words of the pages then shown and
  // clicks the preview's Print button, then closes the preview.
  ShownReport PrintFromPreview(const char* button,
                               const std::optional<TScriptedDialogService::PrintAnswer>& setup = std::nullopt) {
    ShownReport shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TRbStandardPreview* preview = ShownPreviewWithPages();
      if (!preview) return;
      poll.stop();
      if (setup) {
        dialogs.AnswerPrint(*setup);
        QWidget* button = preview->ToolBar1->widgetForAction(preview->PrintSetup);
        if (button && button->isVisible() && button->isEnabled())
          QTest::mouseClick(button, Qt::LeftButton);
        else
          ADD_FAILURE() << "the preview shows no Setup button that can be clicked";
        QApplication::processEvents();
      }
      TRbPrinter& printer = *preview->PreviewedPrinter();
      shown.shown = true;
      shown.pageTotal = printer.PageTotal();
      // The paper in layout units (tenths of a millimetre); each page picture covers it.
      shown.paperWidth = printer.PaperWidth() * 72.0 / 254.0;
      shown.paperHeight = printer.PaperLength() * 72.0 / 254.0;
      for (int page = 1; page <= printer.PageTotal(); ++page) {
        const std::unique_ptr<TMetafile> image = printer.PageImage(page);
        shown.pages.push_back(PreviewWords(*image, shown.paperWidth / image->Width(), shown.paperHeight / image->Height()));
      }
      QWidget* print = preview->ToolBar1->widgetForAction(preview->Print);
      if (print && print->isVisible() && print->isEnabled())
        QTest::mouseClick(print, Qt::LeftButton);
      else
        ADD_FAILURE() << "the preview shows no Print button that can be clicked";
      preview->ExitClick();
    });
    auto* open = form->Widgets().As<QAbstractButton>(button);
    BringToFront(open);
    poll.start(20);
    open->click();
    poll.stop();
    return shown;
  }

  // Prints `plot` with its toolbar's Print button, as a user clicks it; the print dialog is
  // answered with the printer it shows.
  void PrintGraph(TxXYPlot& plot) {
    BringToFront(&plot);
    ASSERT_TRUE(plot.isVisible());
    plot.ForceLayout();
    TxPlotToolBar* bar = plot.ToolBar(0);
    ASSERT_TRUE(bar->Visible());
    const TxPlotToolBarButton* print = bar->Button(xptbbtPrint);
    ASSERT_TRUE(print->Visible());
    ASSERT_EQ(std::count(bar->LeftOut().begin(), bar->LeftOut().end(), print), 0) << "Print is behind the chevron";
    dialogs.Clear();
    dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{});
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint((print->Left + print->Right) / 2, (print->Top + print->Bottom) / 2));
    EXPECT_TRUE(dialogs.Messages().empty()) << "the window said:" << Messages();
    ASSERT_EQ(dialogs.Questions().size(), 1u) << "the print dialog was not shown";
    EXPECT_EQ(dialogs.Questions()[0].kind, TScriptedDialogService::Kind::Print);
  }

  // The one job the queue printed, once nothing waits in it any more; none (a failure) when it
  // printed none or more than one.
  std::optional<PrintedJob> TheOnlyJob() {
    try {
      server->WaitForJobs(kPrintedPagesQueue, 1, std::chrono::seconds(30));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "nothing reached the queue: " << e.what();
      return std::nullopt;
    }
    apptest::WaitFor([this] { return server->QueuedJobs(kPrintedPagesQueue).empty(); }, 10000);
    const std::vector<PrintedJob> jobs = server->Jobs(kPrintedPagesQueue);
    if (jobs.size() != 1) {
      std::string titles;
      for (const PrintedJob& job : jobs) titles += " \"" + job.title + "\"";
      ADD_FAILURE() << "the queue printed " << jobs.size() << " jobs:" << titles;
      return std::nullopt;
    }
    return jobs.front();
  }

  // The message boxes the window showed, a line each.
  std::string Messages() const {
    std::string text;
    for (const std::string& message : dialogs.Messages()) text += "\n  " + message;
    return text;
  }

  std::filesystem::path JobFile(const PrintedJob& job) const { return dir / ("job-" + std::to_string(job.id) + ".pdf"); }

  // The report of `report` shown in its preview and printed from there: the job the queue got
  // holds the pages the preview showed.
  // With `setup`, the preview's Setup is answered with it first; `said` is what the window
  // is to say meanwhile (nothing when empty).
  PdfDocument ExpectPrintedAsShown(const ReportCase& report,
                                   const std::optional<TScriptedDialogService::PrintAnswer>& setup = std::nullopt,
                                   const std::string& said = {}) {
    SCOPED_TRACE(report.name);
    PdfDocument pdf;
    BringToFront(form->Widgets().Widget(report.page));
    report.prepare(*form);
    if (HasFatalFailure()) return pdf;
    dialogs.Clear();

    const ShownReport shown = PrintFromPreview(report.button, setup);
    EXPECT_TRUE(shown.shown) << "no preview showed the report's pages" << Messages();
    EXPECT_GT(shown.pageTotal, 0);
    if (!shown.shown || shown.pageTotal <= 0) return pdf;
    // The report prints without a word to the user; an analysis report then offers its graphs,
    // each with the print dialog, which is cancelled here.
    if (said.empty()) {
      EXPECT_TRUE(dialogs.Messages().empty()) << "the window said:" << Messages();
    } else {
      EXPECT_EQ(dialogs.Messages().size(), 1u) << Messages();
      EXPECT_NE(Messages().find(said), std::string::npos) << Messages();
    }
    for (const auto& question : dialogs.Questions()) {
      if (said.empty() || question.kind != TScriptedDialogService::Kind::Message) {
        EXPECT_EQ(question.kind, TScriptedDialogService::Kind::Print) << question.text;
      }
    }

    const std::optional<PrintedJob> job = TheOnlyJob();
    EXPECT_TRUE(job);
    if (!job) return pdf;
    pdf = ReadPdf(job->document, JobFile(*job));
    EXPECT_EQ(pdf.failure, "");
    if (!pdf.failure.empty()) return pdf;
    EXPECT_EQ(pdf.pageCount, shown.pageTotal) << "pages printed against pages the preview showed";
    ExpectFontsEmbedded(pdf);
    const std::size_t pages = std::min(pdf.pages.size(), shown.pages.size());
    for (std::size_t p = 0; p < pages; ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1) + " of " + std::to_string(shown.pageTotal));
      const PdfPage& printed = pdf.pages[p];
      const std::vector<PlacedWord>& seen = shown.pages[p];
      EXPECT_EQ(WordOffThePaper(seen, shown.paperWidth, shown.paperHeight), "") << "the preview cuts off a word";
      EXPECT_NEAR(printed.width, shown.paperWidth, 1.0) << "the paper's width, printed against shown";
      EXPECT_NEAR(printed.height, shown.paperHeight, 1.0) << "the paper's height, printed against shown";
      EXPECT_FALSE(printed.words.empty()) << "the page printed blank";
      EXPECT_EQ(WordOffThePaper(printed.words, printed.width, printed.height), "") << "a printed word runs off the paper";
      const std::vector<TextLine> lines = LinesOf(seen, kLineSpread);
      EXPECT_EQ(FirstDifference(InReadingOrder(seen, lines, kLineSpread),
                                InReadingOrder(printed.words, lines, kLineSpread), kPlaceTolerance),
                "")
          << "page " << p + 1;
    }
    return pdf;
  }

  testsupport::PrivatePrintServer* server = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Reports: printed through the preview's Print button, in base and in US units.

class PrintedPagesOfReportTest : public PrintedPagesTest,
                                 public testing::WithParamInterface<std::tuple<const ReportCase*, Units>> {};

TEST_P(PrintedPagesOfReportTest, TheJobHoldsThePagesThePreviewShowed) {
  const auto& [report, units] = GetParam();
  StartWith(units);
  ExpectPrintedAsShown(*report);
}

std::string ReportCaseName(const testing::TestParamInfo<std::tuple<const ReportCase*, Units>>& info) {
  return std::string(std::get<0>(info.param)->name) + (std::get<1>(info.param) == Units::US ? "_InUSUnits" : "_InKPa");
}

INSTANTIATE_TEST_SUITE_P(PrintedPages, PrintedPagesOfReportTest,
                         testing::Combine(testing::ValuesIn([] {
                                            std::vector<const ReportCase*> cases;
                                            for (const ReportCase& c : kReports) cases.push_back(&c);
                                            return cases;
                                          }()),
                                          testing::Values(Units::Base, Units::US)),
                         ReportCaseName);

// ---------------------------------------------------------------------------------------------
// Reports whose page the preview's Setup turns: the preview lays the report out afresh on the
// turned paper, and the job holds the pages it then shows, their footers counting the pages they
// make. A report too wide for upright paper stays landscape, and the window says so.

struct TurnedCase {
  const char* name;
  const ReportCase* report;
  std::int16_t orientation;  // the one Setup answers
  std::int16_t paper;        // platform paper code
  bool landscape;            // how the job's paper lies
  bool countsPages;          // its footer says "Page n" and "of N"
  const char* said;          // what the window says; empty: nothing
};

const TurnedCase kTurnedCases[] = {
    {"FlowFunctionAnalysis_LandscapeLetter", &kFlowFunctionAnalysis, DMORIENT_LANDSCAPE, 1, true, true, ""},
    {"Comparison_LandscapeA4", &kReports[3], DMORIENT_LANDSCAPE, 9, true, true, ""},
    {"Statistics_PortraitA4", &kStatistics, DMORIENT_PORTRAIT, 9, true, false, "stays landscape"},
};

class PrintedPagesTurnedInSetupTest : public PrintedPagesTest, public testing::WithParamInterface<const TurnedCase*> {};

TEST_P(PrintedPagesTurnedInSetupTest, TheJobHoldsThePagesThePreviewShowedAfterTheSetup) {
  const TurnedCase& c = *GetParam();
  StartWith(Units::Base);
  TScriptedDialogService::PrintAnswer setup;
  setup.Returned.Fields = DM_ORIENTATION | DM_PAPERSIZE;
  setup.Returned.Orientation = c.orientation;
  setup.Returned.PaperSize = c.paper;
  const PdfDocument pdf = ExpectPrintedAsShown(*c.report, setup, c.said);
  ASSERT_FALSE(pdf.pages.empty());
  const int total = static_cast<int>(pdf.pages.size());
  for (int p = 1; p <= total; ++p) {
    SCOPED_TRACE("printed page " + std::to_string(p));
    const PdfPage& page = pdf.pages[static_cast<std::size_t>(p - 1)];
    EXPECT_EQ(page.width > page.height, c.landscape) << page.width << " x " << page.height << " pt";
    if (!c.countsPages) continue;
    EXPECT_TRUE(HoldsPhrase(page.words, "Page " + std::to_string(p))) << "no page number " << p;
    EXPECT_TRUE(HoldsPhrase(page.words, "of " + std::to_string(total))) << "no page total " << total;
  }
}

INSTANTIATE_TEST_SUITE_P(PrintedPages, PrintedPagesTurnedInSetupTest,
                         testing::ValuesIn([] {
                           std::vector<const TurnedCase*> cases;
                           for (const TurnedCase& c : kTurnedCases) cases.push_back(&c);
                           return cases;
                         }()),
                         [](const testing::TestParamInfo<const TurnedCase*>& info) { return std::string(info.param->name); });

// ---------------------------------------------------------------------------------------------
// A graph: printed with its plot toolbar's Print button.

TEST_F(PrintedPagesTest, AGraphPrintedFromItsToolbarIsOneLandscapePageWithItsTitlesInsideTheMargins) {
  StartWith(Units::Base);
  ASSERT_TRUE(form->Analysis()->OpenDataSet(Ids()[0]));
  auto* plot = form->Widgets().As<TxXYPlot>("ZuriCurve_Plot");
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->PrintOrientation, poLandscape) << "the plot's own setting, not changed here";
  const std::string title = plot->Label(0)->Caption(), xTitle = plot->XAxis(0)->Title(), yTitle = plot->YAxis(0)->Title();
  ASSERT_FALSE(title.empty() || xTitle.empty() || yTitle.empty());
  PrintGraph(*plot);
  if (HasFatalFailure()) return;

  const std::optional<PrintedJob> job = TheOnlyJob();
  ASSERT_TRUE(job);
  const PdfDocument pdf = ReadPdf(job->document, JobFile(*job));
  ASSERT_EQ(pdf.failure, "");
  ASSERT_EQ(pdf.pageCount, 1);
  ASSERT_EQ(pdf.pages.size(), 1u);
  const PdfPage& page = pdf.pages[0];
  EXPECT_GT(page.width, page.height) << "landscape";
  ExpectFontsEmbedded(pdf);
  for (const std::string& text : {title, xTitle, yTitle})
    EXPECT_TRUE(HoldsPhrase(page.words, text)) << "\"" << text << "\" is not on the page";
  EXPECT_EQ(WordOffThePaper(page.words, page.width, page.height), "") << "a word runs off the paper";

  // The drawing stands in the margins' box, from its top-left corner to one of its far edges (the
  // plot keeps its proportions). One point of give for the edge pixels' rounding, three where the
  // drawing's own frame ends.
  const InkBox ink = InkOf(JobFile(*job));
  ASSERT_TRUE(ink.any) << "the page is blank";
  const double left = plot->PrintMarginLeft * 72, top = plot->PrintMarginTop * 72;
  const double right = page.width - plot->PrintMarginRight * 72, bottom = page.height - plot->PrintMarginBottom * 72;
  EXPECT_GE(ink.left, left - 1);
  EXPECT_GE(ink.top, top - 1);
  EXPECT_LE(ink.right, right + 1);
  EXPECT_LE(ink.bottom, bottom + 1);
  EXPECT_NEAR(ink.left, left, 3);
  EXPECT_NEAR(ink.top, top, 3);
  EXPECT_TRUE(ink.right >= right - 3 || ink.bottom >= bottom - 3)
      << "the drawing ends at (" << ink.right << ", " << ink.bottom << ") pt, short of the margins at (" << right << ", "
      << bottom << ")";
}

// A graph prints in landscape on the program's printer, which keeps that orientation; a report
// printed afterwards, portrait or landscape, is still shown and printed on its own paper.
TEST_F(PrintedPagesTest, AReportAfterALandscapeGraphIsShownAndPrintedOnItsOwnPaper) {
  StartWith(Units::Base);
  ASSERT_TRUE(form->Analysis()->OpenDataSet(Ids()[0]));
  auto* plot = form->Widgets().As<TxXYPlot>("ZuriCurve_Plot");
  ASSERT_NE(plot, nullptr);
  PrintGraph(*plot);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(TheOnlyJob());
  for (const ReportCase* report : {&kFlowFunctionAnalysis, &kStatistics}) {
    testsupport::FreshPrintServer(kPrintedPagesQueue);
    ExpectPrintedAsShown(*report);
  }
}


// ---------------------------------------------------------------------------------------------
// Every report on A5, Letter and A4, upright and turned, as the preview's Setup chooses them: no
// band and no column is lost to the paper. On a shorter paper the report runs on over more
// pages, their footers and the preview's "Page N of M" counting them; a paper too narrow for
// the report is not taken: the preview keeps a paper that holds it and says why, before
// anything is printed, and the job goes on the paper the preview showed.

namespace paper {

struct Choice {
  const char* name;
  std::int16_t paper;  // platform paper code
  std::int16_t orientation;
  double width, length;  // upright, in points
};
constexpr double kMm = 72 / 25.4;
const Choice kA5Portrait{"A5 portrait", 11, DMORIENT_PORTRAIT, 148 * kMm, 210 * kMm};
const Choice kA5Landscape{"A5 landscape", 11, DMORIENT_LANDSCAPE, 148 * kMm, 210 * kMm};
const Choice kLetterPortrait{"Letter portrait", 1, DMORIENT_PORTRAIT, 612, 792};
const Choice kLetterLandscape{"Letter landscape", 1, DMORIENT_LANDSCAPE, 612, 792};
const Choice kA4Portrait{"A4 portrait", 9, DMORIENT_PORTRAIT, 210 * kMm, 297 * kMm};
const Choice kA4Landscape{"A4 landscape", 9, DMORIENT_LANDSCAPE, 210 * kMm, 297 * kMm};

// The name of the paper `width` by `height` points (either way round) among those chosen here.
std::string PaperName(double width, double height) {
  for (const Choice* c : {&kA5Portrait, &kLetterPortrait, &kA4Portrait})
    if ((std::abs(width - c->width) < 1 && std::abs(height - c->length) < 1) ||
        (std::abs(width - c->length) < 1 && std::abs(height - c->width) < 1))
      return std::string(c->name).substr(0, std::string(c->name).find(' '));
  return std::to_string(width) + " x " + std::to_string(height) + " pt";
}

// A step of the preview's Setup: the choice, and what the window is to say to it (in order).
struct Step {
  const Choice* choice;
  std::vector<std::string> said;
};

// Portrait reports of a letter page's width (7.5 inches between the margins): they fit across
// A4 and A5 turned, but not across A5 upright. The first step is the report's own paper.
std::vector<Step> UprightSteps() {
  return {{&kLetterPortrait, {}},
          {&kLetterLandscape, {}},
          {&kA4Landscape, {}},
          {&kA4Portrait, {}},
          {&kA5Portrait, {"and A5 paper laid portrait is 148 mm across"}},
          {&kA5Landscape, {}}};
}

// The statistical report, 10 inches between the margins, stays landscape (said) and does not
// fit across A5 either way.
std::vector<Step> StatisticsSteps() {
  return {{&kLetterLandscape, {}},
          {&kLetterPortrait, {"stays landscape"}},
          {&kA4Portrait, {"stays landscape"}},
          {&kA4Landscape, {}},
          {&kA5Landscape, {"and A5 paper laid landscape is 210 mm across"}},
          {&kA5Portrait, {"stays landscape", "and A5 paper laid landscape is 210 mm across"}}};
}

// Sets the paper and orientation of the program's printer, as a print dialog leaves them.
void UsePaper(std::int16_t code, std::int16_t orientation) {
  TPrintDeviceMode mode;
  mode.Fields = DM_PAPERSIZE | DM_ORIENTATION;
  mode.PaperSize = code;
  mode.Orientation = orientation;
  ProcessPrinter()->SetDeviceMode(mode);
}

// What the preview showed after one step.
struct Shown {
  ShownReport report;
  bool landscape = false;
  std::vector<std::string> said;
  std::string status;  // the preview's "Page N of M"
};

// Each line of a page (its words in reading order, joined by blanks), the page footer's lines
// ("Page n of N" and the date) left out: a line of the report's design stands on some page
// whatever the paper, once or (a title repeated on each page a table runs onto) more often.
std::vector<std::string> DesignLines(const std::vector<std::vector<PlacedWord>>& pages) {
  std::vector<std::string> all;
  for (const std::vector<PlacedWord>& words : pages) {
    const std::vector<TextLine> lines = LinesOf(words, kLineSpread);
    std::vector<PlacedWord> ordered = InReadingOrder(words, lines, kLineSpread);
    std::string line;
    double middle = -1;
    auto flush = [&] {
      if (!line.empty() && line.rfind("Page ", 0) != 0) all.push_back(line);
      line.clear();
    };
    for (const PlacedWord& word : ordered) {
      if (middle >= 0 && std::abs(word.Middle() - middle) > kLineSpread) flush();
      middle = word.Middle();
      line += (line.empty() ? "" : " ") + word.text;
    }
    flush();
  }
  return all;
}

}  // namespace paper

class ReportOnPaperTest : public PrintedPagesTest, public testing::WithParamInterface<const ReportCase*> {
protected:
  // The program's printer keeps its paper for the life of the process: each test starts from
  // letter paper upright, and leaves the paper as it found it.
  void SetUp() override {
    PrintedPagesTest::SetUp();
    ASSERT_TRUE(ProcessPrinter()->GetDeviceMode(kept));
    paper::UsePaper(1, DMORIENT_PORTRAIT);
  }
  void TearDown() override {
    kept.Fields = DM_PAPERSIZE | DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH;
    ProcessPrinter()->SetDeviceMode(kept);
    PrintedPagesTest::TearDown();
  }
  TPrintDeviceMode kept;

  // Opens the report's preview, answers its Setup with each step's choice in turn and takes
  // what the preview shows after each; then closes it without printing. With SARNIX_PRINT_SHOTS
  // naming a folder, the preview window is pictured there after each step on A5.
  std::vector<paper::Shown> ShowOnEachPaper(const ReportCase& report, const std::vector<paper::Step>& steps) {
    std::vector<paper::Shown> shown;
    BringToFront(form->Widgets().Widget(report.page));
    report.prepare(*form);
    if (HasFatalFailure()) return shown;
    dialogs.Clear();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TRbStandardPreview* preview = ShownPreviewWithPages();
      if (!preview) return;
      poll.stop();
      EXPECT_TRUE(dialogs.Messages().empty()) << "the preview opened saying:" << Messages();
      for (const paper::Step& step : steps) {
        const std::size_t before = dialogs.Messages().size();
        TScriptedDialogService::PrintAnswer setup;
        setup.Returned.Fields = DM_ORIENTATION | DM_PAPERSIZE;
        setup.Returned.Orientation = step.choice->orientation;
        setup.Returned.PaperSize = step.choice->paper;
        dialogs.AnswerPrint(setup);
        QWidget* button = preview->ToolBar1->widgetForAction(preview->PrintSetup);
        if (!button || !button->isVisible() || !button->isEnabled()) {
          ADD_FAILURE() << "the preview shows no Setup button that can be clicked";
          break;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        paper::Shown& seen = shown.emplace_back();
        const std::vector<std::string> messages = dialogs.Messages();
        seen.said.assign(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end());
        TRbPrinter& printer = *preview->PreviewedPrinter();
        seen.report.shown = true;
        seen.report.pageTotal = printer.PageTotal();
        seen.report.paperWidth = printer.PaperWidth() * 72.0 / 254.0;
        seen.report.paperHeight = printer.PaperLength() * 72.0 / 254.0;
        seen.landscape = seen.report.paperWidth > seen.report.paperHeight;
        for (int page = 1; page <= printer.PageTotal(); ++page) {
          const std::unique_ptr<TMetafile> image = printer.PageImage(page);
          seen.report.pages.push_back(
              PreviewWords(*image, seen.report.paperWidth / image->Width(), seen.report.paperHeight / image->Height()));
        }
        seen.status = preview->StatusPanels[1]->text().toStdString();
        if (const char* shots = std::getenv("SARNIX_PRINT_SHOTS"); shots && step.choice->paper == 11)
          preview->grab().save(QString::fromStdString(std::string(shots) + "/" + report.name + " on " +
                                                      step.choice->name + ".png"));
      }
      preview->ExitClick();
    });
    auto* open = form->Widgets().As<QAbstractButton>(report.button);
    BringToFront(open);
    poll.start(20);
    open->click();
    poll.stop();
    return shown;
  }
};

TEST_P(ReportOnPaperTest, NothingIsCutOffOnA5LetterOrA4EitherWayAndAPaperTooNarrowIsSaidAndNotTaken) {
  const ReportCase& report = *GetParam();
  const bool statistics = &report == &kReports[4];
  const std::vector<paper::Step> steps = statistics ? paper::StatisticsSteps() : paper::UprightSteps();
  StartWith(Units::Base);
  const std::vector<paper::Shown> shown = ShowOnEachPaper(report, steps);
  ASSERT_EQ(shown.size(), steps.size()) << "the preview was not shown" << Messages();

  // The report on its own paper, the first step: the lines every other paper is to hold.
  const std::vector<std::string> design = paper::DesignLines(shown[0].report.pages);
  ASSERT_GT(design.size(), 10u);
  const bool countsPages = HoldsPhrase(shown[0].report.pages[0], "Page 1");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const paper::Step& step = steps[i];
    const paper::Shown& seen = shown[i];
    SCOPED_TRACE(step.choice->name);
    ASSERT_GT(seen.report.pageTotal, 0);
    ASSERT_EQ(seen.report.pages.size(), static_cast<std::size_t>(seen.report.pageTotal));

    // Said as the step expects, in that order; a paper not taken is named with the one kept.
    ASSERT_EQ(seen.said.size(), step.said.size()) << "the window said:" << [&] {
      std::string text;
      for (const std::string& m : seen.said) text += "\n  " + m;
      return text;
    }();
    for (std::size_t m = 0; m < step.said.size(); ++m)
      EXPECT_NE(seen.said[m].find(step.said[m]), std::string::npos) << seen.said[m];
    const bool refused = !step.said.empty() && step.said.back().find("A5 paper laid") != std::string::npos;
    const std::string shownPaper = paper::PaperName(seen.report.paperWidth, seen.report.paperHeight);
    if (refused) {
      EXPECT_NE(shownPaper, "A5") << "the paper too narrow was taken";
      EXPECT_NE(seen.said.back().find("stays on " + shownPaper + " paper laid " +
                                      (seen.landscape ? "landscape" : "portrait")),
                std::string::npos)
          << "the message does not name the paper shown (" << shownPaper << "): " << seen.said.back();
      EXPECT_NE(seen.said.back().find("Setup"), std::string::npos) << "no way out: " << seen.said.back();
    } else {
      // The paper chosen, turned as chosen (the statistical report stays landscape).
      const std::string chosen(step.choice->name);
      EXPECT_EQ(shownPaper, chosen.substr(0, chosen.find(' ')));
      EXPECT_EQ(seen.landscape, statistics || step.choice->orientation == DMORIENT_LANDSCAPE);
    }

    // Nothing off the paper, every line of the design on some page.
    std::vector<std::string> lines = paper::DesignLines(seen.report.pages);
    for (std::size_t p = 0; p < seen.report.pages.size(); ++p)
      EXPECT_EQ(WordOffThePaper(seen.report.pages[p], seen.report.paperWidth, seen.report.paperHeight), "")
          << "page " << p + 1 << " of " << seen.report.pageTotal;
    for (const std::string& line : design)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "on no page: \"" << line << "\"";

    // The page count: the preview's status and each page's footer.
    EXPECT_EQ(seen.status, "Page 1 of " + std::to_string(seen.report.pageTotal));
    if (!countsPages) continue;
    for (int p = 1; p <= seen.report.pageTotal; ++p) {
      const std::vector<PlacedWord>& words = seen.report.pages[static_cast<std::size_t>(p - 1)];
      EXPECT_TRUE(HoldsPhrase(words, "Page " + std::to_string(p))) << "no page number on page " << p;
      EXPECT_TRUE(HoldsPhrase(words, "of " + std::to_string(seen.report.pageTotal))) << "no page total on page " << p;
    }
  }
  // With A5 upright the printer's paper, the next preview keeps a paper that holds the report as
  // it opens, says why, and the job goes on the paper it shows.
  testsupport::FreshPrintServer(kPrintedPagesQueue);
  paper::UsePaper(11, DMORIENT_PORTRAIT);
  ExpectPrintedAsShown(report, std::nullopt, "A5 paper laid");
}

INSTANTIATE_TEST_SUITE_P(PrintedPages, ReportOnPaperTest,
                         testing::ValuesIn([] {
                           std::vector<const ReportCase*> cases;
                           for (const ReportCase& c : kReports) cases.push_back(&c);
                           return cases;
                         }()),
                         [](const testing::TestParamInfo<const ReportCase*>& info) { return std::string(info.param->name); });

}  // namespace printedpages
