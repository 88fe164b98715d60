// Every print command of the window sends its job to the print service's default queue: the
// report preview's Print (mouse, Space, Ctrl+P, after Print Setup, of a report loaded from a
// file) for the analysis, comparison and statistical reports, with the graphs a report's print
// is followed by, and each of the ten graphs' toolbar Print and keyboard menu. The choices of
// the print and setup dialogs (copies, orientation, paper, pages) reach the job, and the
// printer chosen in a dialog is the one printed on, then and at the next print.
#include "PrintCommandsFixture.h"

#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "Metafile.h"
#include "PrintedPagesWords.h"

namespace printcommandstest {
namespace {

using namespace printcommands;

class PrintCommandsTest : public PrintWindowFixture {
protected:
  // A job expected: its title (kReportJob: the report's, as its preview names it) and pages
  // (0: the preview's page total).
  struct Expected {
    std::string title;
    int pages = 1;
  };
  static inline const std::string kReportJob = "(the report)";

  // A way of printing from a report's preview.
  struct PreviewPrint {
    const char* name;
    const char* page;
    const char* button;  // View Report
    std::function<void(TRbStandardPreview&)> print;
    std::vector<Expected> jobs;
  };

  // The jobs `queue` got since it held `before`, once it holds `before + count`.
  std::vector<QueuedJob> NewJobs(std::size_t before, std::size_t count, const std::string& queue = kQueue) {
    std::vector<QueuedJob> all = WaitForJobs(before + count, queue);
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()};
  }
  std::size_t JobCount(const std::string& queue = kQueue) { return server->Jobs(queue).size(); }

  // Views the report, prints it the way `c` says with every print dialog answered with the
  // printer it shows, and checks the jobs the default queue got: titles and pages, no error,
  // the preview still open, and each dialog showing the default printer.
  void CheckPreviewPrint(const PreviewPrint& c) {
    SCOPED_TRACE(c.name);
    ShowPage(c.page);
    dialogs.Clear();
    const std::size_t before = JobCount();
    std::string title;
    int pages = -1;
    // Each print dialog, when it shows, finds the report's printing progress form gone: the
    // graphs that follow a report print after the report's job has ended.
    int dialogsSeen = 0, dialogsUnderProgress = 0;
    std::function<void()> watchDialogs = [&] {
      ++dialogsSeen;
      if (ProgressFormShown()) ++dialogsUnderProgress;
      printSteps.AfterPrintDialog = watchDialogs;
    };
    const bool shown = WithPreview(c.button, [&](TRbStandardPreview& preview) {
      title = preview.PreviewTitle();
      pages = preview.PreviewedPrinter()->PageTotal();
      for (std::size_t i = 1; i < c.jobs.size(); ++i) dialogs.AnswerPrint(Answer());
      printSteps.AfterPrintDialog = watchDialogs;
      c.print(preview);
      printSteps.AfterPrintDialog = nullptr;
      EXPECT_TRUE(preview.isVisible());
    });
    EXPECT_GE(dialogsSeen, static_cast<int>(c.jobs.size()) - 1);
    EXPECT_EQ(dialogsUnderProgress, 0) << "of " << dialogsSeen << " print dialog(s)";
    ASSERT_TRUE(shown);
    ASSERT_GT(pages, 0);
    const std::vector<QueuedJob> jobs = NewJobs(before, c.jobs.size());
    std::vector<std::pair<std::string, int>> got, expected;
    for (const QueuedJob& job : jobs) got.emplace_back(job.title, job.pages);
    for (const Expected& e : c.jobs)
      expected.emplace_back(e.title == kReportJob ? ReportJobTitle(title) : e.title, e.pages == 0 ? pages : e.pages);
    EXPECT_EQ(got, expected) << Describe(jobs);
    EXPECT_EQ(dialogs.PendingAnswers(), 0u);
    EXPECT_TRUE(ErrorBoxes().empty()) << ErrorBoxes().front();
    for (const auto& q : dialogs.Questions()) {
      if (q.kind == TScriptedDialogService::Kind::Print) {
        EXPECT_EQ(q.printDialog.PrinterName, kQueue);
      }
    }
    // Nothing came besides.
    EXPECT_EQ(SettledJobs().size(), before + c.jobs.size());
    EXPECT_TRUE(server->QueuedJobs().empty());
    EXPECT_TRUE(LeftJobFiles().empty());
  }

  static void ClickPrint(TRbStandardPreview& preview) { ClickPreviewButton(preview, preview.Print); }

  // The analysis report's job, then the six graphs its boxes chose (the hopper's in mass flow).
  const std::vector<Expected> analysisJobs{{kReportJob, 0},           {"Raw Data Graph"},
                                           {"Stress Data Graph"},     {"Vuzi Function Graph"},
                                           {"Friction Angle Graph"},  {"Density Curve Graph"},
                                           {"Hopper Half Angles Graph"}};
};

// The graphs of the two pages, with the document names their jobs carry.
struct Graph {
  const char* plot;
  const char* document;
};
constexpr Graph kGraphs[] = {
    {"RawData_Plot", "Raw Data Graph"},
    {"StressData_Plot", "Stress Data Graph"},
    {"ZuriCurve_Plot", "Vuzi Function Graph"},
    {"FrictAngle_Plot", "Friction Angle Graph"},
    {"Density_Plot", "Density Curve Graph"},
    {"HopAngle_Plot", "Hopper Half Angles Graph"},
    {"Rathole_Plot", "Rat-hole Graph"},
    {"ZuriComp_Plot", "Comparison Vuzi Function Graph"},
    {"FrictComp_Plot", "Comparison Friction Angle Graph"},
    {"DensComp_Plot", "Comparison Density Curve Graph"},
};

// The analysis report's preview prints by its Print button clicked, by Space on it, by Ctrl+P,
// and after Print Setup: each time the report's job with all its pages, followed by the graphs
// the page's boxes chose, each through its print dialog.
TEST_F(PrintCommandsTest, TheAnalysisReportPrintsFromItsPreviewEveryWay) {
  StartWithDataSet();
  const PreviewPrint ways[] = {
      {"Print clicked", "tbsht_Analysis", "btn_Report", ClickPrint, analysisJobs},
      {"Space on Print", "tbsht_Analysis", "btn_Report",
       [](TRbStandardPreview& preview) {
         QWidget* button = preview.ToolBar1->widgetForAction(preview.Print);
         button->setFocus(Qt::TabFocusReason);
         QTest::keyClick(button, Qt::Key_Space);
       },
       analysisJobs},
      {"Ctrl+P", "tbsht_Analysis", "btn_Report",
       [](TRbStandardPreview& preview) { QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier); }, analysisJobs},
      {"Print Setup, then Print", "tbsht_Analysis", "btn_Report",
       [this](TRbStandardPreview& preview) {
         dialogs.AnswerPrint(Answer());
         ClickPreviewButton(preview, preview.PrintSetup);
         ClickPrint(preview);
       },
       analysisJobs},
  };
  for (const PreviewPrint& way : ways) CheckPreviewPrint(way);
}

// The comparison and the statistical report print from their previews, the comparison followed
// by the comparison graphs its boxes chose.
TEST_F(PrintCommandsTest, TheComparisonAndStatisticalReportsPrintFromTheirPreviews) {
  StartWithDataSet();
  FillComparison();
  FillStatistics();
  CheckPreviewPrint({"comparison report", "tbsht_Comparison", "btn_CompRep", ClickPrint,
                     {{kReportJob, 0},
                      {"Comparison Vuzi Function Graph"},
                      {"Comparison Friction Angle Graph"},
                      {"Comparison Density Curve Graph"}}});
  CheckPreviewPrint({"statistical report", "tbsht_Statistics", "btn_StatRep", ClickPrint, {{kReportJob, 0}}});
}

// A report saved from the preview and loaded back into it prints the pages of the file. The
// next report viewed prints as a report again: its own run, followed by its graphs.
TEST_F(PrintCommandsTest, AReportLoadedIntoThePreviewPrintsItsPages) {
  StartWithDataSet();
  const std::string saved = dir / "saved-report.RBP";
  CheckPreviewPrint({"report loaded from a file", "tbsht_Analysis", "btn_Report",
                     [this, saved](TRbStandardPreview& preview) {
                       dialogs.AnswerFiles({saved}, 1);
                       ClickPreviewButton(preview, preview.SaveReport);
                       ASSERT_TRUE(fs::exists(saved));
                       dialogs.AnswerFiles({saved});
                       ClickPreviewButton(preview, preview.LoadReport);
                       ClickPrint(preview);
                     },
                     {{kReportJob, 0}}});
  CheckPreviewPrint({"the next report viewed", "tbsht_Analysis", "btn_Report", ClickPrint, analysisJobs});
}

// Each graph of the Analysis and Comparison pages prints from its toolbar's Print button and
// from its keyboard menu (Shift+F10 or the menu key, then Print): one page under the graph's
// name, after the print dialog naming the default printer.
TEST_F(PrintCommandsTest, EveryGraphPrintsFromItsToolbarAndItsKeyboardMenu) {
  StartWithDataSet();
  FillComparison();
  struct Way {
    const char* name;
    std::function<bool(TxXYPlot&)> print;
  };
  const Way ways[] = {
      {"toolbar Print clicked", [](TxXYPlot& plot) {
         ClickToolBarButton(plot, xptbbtPrint);
         return true;
       }},
      {"Shift+F10, Print", [](TxXYPlot& plot) {
         return ChooseFromKeyboardMenu(plot, Qt::Key_F10, Qt::ShiftModifier, QStringLiteral("Print"));
       }},
      {"menu key, Print", [](TxXYPlot& plot) {
         return ChooseFromKeyboardMenu(plot, Qt::Key_Menu, Qt::NoModifier, QStringLiteral("Print"));
       }},
  };
  std::size_t count = 0;
  for (const Graph& graph : kGraphs)
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(graph.plot) + ", " + way.name);
      ShowPage(std::string(graph.plot).find("Comp") != std::string::npos ? "tbsht_Comparison" : "tbsht_Analysis");
      TxXYPlot* plot = Plot(graph.plot);
      ASSERT_NE(plot, nullptr);
      ASSERT_TRUE(plot->isVisible());
      dialogs.Clear();
      dialogs.AnswerPrint(Answer());
      ASSERT_TRUE(way.print(*plot)) << "the keyboard menu offers no Print";
      ASSERT_EQ(dialogs.Questions().size(), 1u);
      EXPECT_EQ(dialogs.Questions()[0].printDialog.PrinterName, kQueue);
      EXPECT_EQ(dialogs.Questions()[0].caption, "Print " + std::string(graph.document)) << "the dialog's title";
      const std::vector<QueuedJob> jobs = NewJobs(count, 1);
      ++count;
      ASSERT_EQ(jobs.size(), 1u) << Describe(jobs);
      EXPECT_EQ(jobs[0].title, graph.document);
      EXPECT_EQ(jobs[0].pages, 1);
      EXPECT_TRUE(ErrorBoxes().empty()) << ErrorBoxes().front();
    }
  EXPECT_EQ(SettledJobs().size(), count);
}

// Every word of `shown` that `printed` lacks (as often as it lacks it), in the order shown.
std::vector<std::string> WordsNotPrinted(const std::vector<std::string>& shown, const std::vector<std::string>& printed) {
  std::map<std::string, int> left;
  for (const std::string& word : printed) ++left[word];
  std::vector<std::string> missing;
  for (const std::string& word : shown)
    if (left[word]-- <= 0) missing.push_back(word);
  return missing;
}

// What the print dialogs choose reaches the job: copies, orientation and paper from a graph's
// print dialog; copies, orientation, paper and the pages from the report preview's Print Setup.
// A report whose page Print Setup turns is laid out afresh across the turned paper: its job
// holds every word the preview then shows, nothing cut off at the paper's edge.
TEST_F(PrintCommandsTest, TheChoicesOfThePrintDialogsReachTheJob) {
  StartWithDataSet();
  std::vector<int> ids{sampleId};
  for (int i = 0; i < 14; ++i) ids.push_back(AddFlowFunctionDataSet(module->SX_Connect));
  FillStatistics(ids, 19);
  // Copies, orientation and paper as the dialog returns them; pages 0: all.
  struct Choice {
    const char* name;
    const char* page;
    const char* graph;  // nullptr: the report of View Report `button`, through Print Setup
    const char* button;
    int copies;
    std::int16_t orientation;
    std::int16_t paper;  // platform paper code
    int fromPage, toPage;
    QueuedJob expected;  // the pages: 0 for the report's page total
    bool everyWordShown = false;  // the job holds every word of the preview's pages
    const char* said = nullptr;   // what the window says (nothing when none)
  };
  const Choice choices[] = {
      {"graph, three copies, portrait, Letter", "tbsht_Analysis", "ZuriCurve_Plot", nullptr, 3, DMORIENT_PORTRAIT, 1,
       0, 0, {"Vuzi Function Graph", 1, 3, "Letter", false}},
      {"graph, two copies, landscape, A5", "tbsht_Comparison", "DensComp_Plot", nullptr, 2, DMORIENT_LANDSCAPE, 11, 0, 0,
       {"Comparison Density Curve Graph", 1, 2, "A5", true}},
      // The upright page turned: the report runs on over a second page. The graph before left
      // A5 on the printer, too narrow for the report upright: its preview opens on letter paper
      // and says why.
      {"analysis report, four copies, landscape, Letter", "tbsht_Analysis", nullptr, "btn_Report", 4,
       DMORIENT_LANDSCAPE, 1, 0, 0, {kReportJob, 2, 4, "Letter", true}, true, "A5 paper laid portrait"},
      // Too wide to stand upright: it stays landscape, and the window says so.
      {"statistical report, two copies, portrait, A4, pages 2 to 3", "tbsht_Statistics", nullptr, "btn_StatRep", 2,
       DMORIENT_PORTRAIT, 9, 2, 3, {kReportJob, 2, 2, "A4", true}, false, "stays landscape"},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.name);
    ShowPage(c.page);
    dialogs.Clear();
    TScriptedDialogService::PrintAnswer answer = Answer("", c.copies);
    answer.Returned.Fields = DM_ORIENTATION | DM_PAPERSIZE;
    answer.Returned.Orientation = c.orientation;
    answer.Returned.PaperSize = c.paper;
    if (c.fromPage > 0) {
      answer.Range = prPageNums;
      answer.FromPage = c.fromPage;
      answer.ToPage = c.toPage;
    }
    const std::size_t before = JobCount();
    QueuedJob expected = c.expected;
    std::vector<std::string> shownWords;
    if (c.graph) {
      dialogs.AnswerPrint(answer);
      ClickToolBarButton(*Plot(c.graph), xptbbtPrint);
    } else {
      // The report alone: the print dialogs of the graphs that follow it are cancelled.
      ASSERT_TRUE(WithPreview(c.button, [&](TRbStandardPreview& preview) {
        expected.title = ReportJobTitle(preview.PreviewTitle());
        ASSERT_GE(preview.PreviewedPrinter()->PageTotal(), c.toPage);
        dialogs.AnswerPrint(answer);
        ClickPreviewButton(preview, preview.PrintSetup);
        // The pages as the preview shows them after the setup.
        TRbPrinter& shown = *preview.PreviewedPrinter();
        if (expected.pages == 0) expected.pages = shown.PageTotal();
        for (int page = 1; page <= shown.PageTotal(); ++page)
          if (const std::unique_ptr<TMetafile> image = shown.PageImage(page))
            for (const printedpages::PlacedWord& word : printedpages::PreviewWords(*image, 1, 1))
              shownWords.push_back(word.text);
        for (int i = 0; i < 7; ++i) dialogs.AnswerPrint(std::nullopt);
        ClickPrint(preview);
      }));
    }
    const std::vector<QueuedJob> jobs = NewJobs(before, 1);
    ASSERT_EQ(SettledJobs().size(), before + 1) << Describe(SettledJobs());
    const QueuedJob& job = jobs.front();
    EXPECT_EQ(job.title, expected.title);
    EXPECT_EQ(job.pages, expected.pages);
    EXPECT_EQ(job.copies, expected.copies);
    EXPECT_EQ(job.media, expected.media);
    EXPECT_EQ(job.landscape, expected.landscape);
    if (c.said) {
      ASSERT_EQ(ErrorBoxes().size(), 1u);
      EXPECT_NE(ErrorBoxes().front().find(c.said), std::string::npos) << ErrorBoxes().front();
    } else {
      EXPECT_TRUE(ErrorBoxes().empty()) << ErrorBoxes().front();
    }
    if (c.everyWordShown) {
      ASSERT_FALSE(shownWords.empty());
      const printedpages::PdfDocument pdf = printedpages::ReadPdf(server->Jobs(kQueue).back().document, dir / "job.pdf");
      ASSERT_TRUE(pdf.failure.empty()) << pdf.failure;
      std::vector<std::string> printedWords;
      for (const printedpages::PdfPage& page : pdf.pages)
        for (const printedpages::PlacedWord& word : page.words) printedWords.push_back(word.text);
      const std::vector<std::string> missing = WordsNotPrinted(shownWords, printedWords);
      EXPECT_TRUE(missing.empty()) << missing.size() << " word(s) of the preview not on paper, the first: \""
                                   << missing.front() << "\"";
    }
  }
}

// The printer chosen in a print dialog is the one printed on, and the next print, by any
// command, goes there too and its dialog shows it: chosen in a graph's print dialog, then in the
// report preview's Print Setup, also when a printer is installed between the setup and the
// print.
TEST_F(PrintCommandsTest, ThePrinterChosenInADialogIsUsedAndRememberedForTheNextPrint) {
  StartWithDataSet();
  server->AddQueue("Second");
  std::string shownInDialog;
  const auto printGraph = [&](const char* plot, const std::string& choose) {
    dialogs.Clear();
    dialogs.AnswerPrint(Answer(choose));
    ClickToolBarButton(*Plot(plot), xptbbtPrint);
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    shownInDialog = dialogs.Questions()[0].printDialog.PrinterName;
  };
  const auto printReport = [&](const std::string& setup, const std::function<void()>& betweenSetupAndPrint) {
    dialogs.Clear();
    ASSERT_TRUE(WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
      if (!setup.empty()) {
        dialogs.AnswerPrint(Answer(setup));
        ClickPreviewButton(preview, preview.PrintSetup);
      }
      if (betweenSetupAndPrint) betweenSetupAndPrint();
      // The graphs that follow the report: their dialogs are seen, and cancelled.
      for (int i = 0; i < 7; ++i) dialogs.AnswerPrint(std::nullopt);
      ClickPrint(preview);
    }));
    shownInDialog = dialogs.Questions().size() > (setup.empty() ? 0u : 1u)
                        ? dialogs.Questions()[setup.empty() ? 0 : 1].printDialog.PrinterName
                        : "";
  };
  struct Step {
    const char* name;
    std::function<void()> print;
    const char* queue;  // where its job goes
    const char* shown;  // the printer its print dialog shows (a report's: its first graph's)
  };
  const Step steps[] = {
      {"a graph's dialog chooses Second", [&] { printGraph("ZuriCurve_Plot", "Second"); }, "Second", "LabQueue"},
      {"the next graph", [&] { printGraph("Density_Plot", ""); }, "Second", "Second"},
      {"the report's Print", [&] { printReport("", nullptr); }, "Second", "Second"},
      {"Print Setup chooses LabQueue", [&] { printReport("LabQueue", nullptr); }, "LabQueue", "LabQueue"},
      {"the next report", [&] { printReport("", nullptr); }, "LabQueue", "LabQueue"},
      {"the next graph", [&] { printGraph("ZuriCurve_Plot", ""); }, "LabQueue", "LabQueue"},
      {"Print Setup chooses Second, a printer is installed before Print",
       [&] { printReport("Second", [&] { server->AddQueue("Archive"); }); }, "Second", "Second"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t lab = JobCount(kQueue), second = JobCount("Second");
    step.print();
    EXPECT_EQ(shownInDialog, step.shown);
    const bool toSecond = std::string(step.queue) == "Second";
    const std::vector<QueuedJob> jobs = NewJobs(toSecond ? second : lab, 1, step.queue);
    EXPECT_FALSE(jobs.empty());
    EXPECT_TRUE(ErrorBoxes().empty()) << ErrorBoxes().front();
    const char* other = toSecond ? kQueue : "Second";
    const std::vector<QueuedJob> elsewhere = SettledJobs(other);
    EXPECT_EQ(elsewhere.size(), toSecond ? lab : second) << "a job went to the other printer:" << Describe(elsewhere);
  }
  EXPECT_TRUE(server->Jobs("Archive").empty());
}

}  // namespace
}  // namespace printcommandstest
