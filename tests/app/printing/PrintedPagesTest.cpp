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
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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

}  // namespace printedpages
