// A printer that fails is said, and nothing is lost: a stopped, rejecting or removed queue, or a
// print service that stops, is told in one error box naming the printer and what the print
// service answered; the report's preview stays open, the data set stays open, and the report
// prints once the printer is back.
// With no printer at all the report says so and offers Save. Cancel on the printing progress
// form leaves nothing in the queue, and a printer chosen earlier that is gone is asked about before
// the default printer prints anything.
#include "PrintCommandsFixture.h"

#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace printfailurestest {
namespace {

using namespace printcommands;

class PrintFailuresTest : public PrintWindowFixture {
protected:
  // The error boxes holding every fragment of `said`.
  std::size_t BoxesSaying(const std::vector<std::string>& said) {
    std::size_t count = 0;
    for (const std::string& box : ErrorBoxes()) {
      bool all = true;
      for (const std::string& fragment : said) all = all && box.find(fragment) != std::string::npos;
      count += all ? 1 : 0;
    }
    return count;
  }

  // Cancels the print dialogs of the graphs a report print is followed by: the report alone.
  void CancelGraphDialogs() {
    for (int i = 0; i < 7; ++i) dialogs.AnswerPrint(std::nullopt);
  }
};

// How the printer fails, and how it comes back.
struct Failing {
  const char* name;
  // What befalls the print service before the print, while the report prints (or as the
  // graph's print dialog closes), and what brings the printer back.
  std::function<void(testsupport::PrivatePrintServer&)> before, during, back;
  std::vector<std::string> said;  // what the one error box says
  bool held;  // the job waits in the queue and prints once the printer is back
};

const std::vector<Failing>& FailingPrinters() {
  static const std::vector<Failing> failing{
      {"a stopped printer",
       [](testsupport::PrivatePrintServer& s) { s.Disable(kQueue, "Paper jam in tray 2"); }, nullptr,
       [](testsupport::PrivatePrintServer& s) { s.Enable(kQueue); },
       {"Printer \"LabQueue\" is stopped", "Paper jam in tray 2", "waits in its queue"}, true},
      {"a queue that rejects jobs",
       [](testsupport::PrivatePrintServer& s) { s.Reject(kQueue, "Out of toner"); }, nullptr,
       [](testsupport::PrivatePrintServer& s) { s.Accept(kQueue); },
       {"Printer \"LabQueue\" did not take the job", "not accepting jobs", "Out of toner"}, false},
      {"a print service that stops on the way",
       nullptr, [](testsupport::PrivatePrintServer& s) { s.Stop(); },
       [](testsupport::PrivatePrintServer& s) { s.Start(); },
       {"The print service is not running: its socket", "does not exist", "Nothing was sent to printer \"LabQueue\""},
       false},
      {"a queue removed on the way",
       nullptr, [](testsupport::PrivatePrintServer& s) { s.RemoveQueue(kQueue); },
       [](testsupport::PrivatePrintServer& s) { s.AddQueue(kQueue, true); },
       {"Printer \"LabQueue\" is not offered by the print service any more", "does not exist"}, false},
  };
  return failing;
}

// The report's Print in its preview: one box, the preview and the data set stay open, no job
// file is left, and Print in the same preview prints the report once the printer is back (a
// held job prints by itself then).
TEST_F(PrintFailuresTest, APrinterThatFailsIsSaidOnceAndThePreviewPrintsAgainOnceItIsBack) {
  StartWithDataSet();
  for (const Failing& f : FailingPrinters()) {
    SCOPED_TRACE(f.name);
    testsupport::FreshPrintServer(kQueue);
    dialogs.Clear();
    int pages = 0;
    const bool shown = WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
      pages = preview.PreviewedPrinter()->PageTotal();
      if (f.before) f.before(*server);
      if (f.during) OnProgressForm([&](TRbProgressForm&) { f.during(*server); });
      CancelGraphDialogs();
      ClickPreviewButton(preview, preview.Print);
      EXPECT_EQ(ErrorBoxes().size(), 1u) << ::testing::PrintToString(ErrorBoxes());
      EXPECT_EQ(BoxesSaying(f.said), 1u) << ::testing::PrintToString(ErrorBoxes());
      EXPECT_TRUE(preview.isVisible());
      EXPECT_TRUE(LeftJobFiles().empty());
      if (server->Running()) {
        EXPECT_EQ(server->QueuedJobs().size(), f.held ? 1u : 0u);
      }
      EXPECT_TRUE(server->Jobs(kQueue).empty());

      f.back(*server);
      if (f.held) {
        // The job that waited prints by itself: the whole report.
        const auto held = WaitForJobs(1);
        EXPECT_EQ(held[0].pages, pages);
      }
      const std::size_t before = server->Jobs(kQueue).size();
      dialogs.Clear();
      CancelGraphDialogs();
      ClickPreviewButton(preview, preview.Print);
      EXPECT_TRUE(ErrorBoxes().empty()) << ::testing::PrintToString(ErrorBoxes());
      const auto again = WaitForJobs(before + 1);
      EXPECT_EQ(again[before].title, ReportJobTitle(preview.PreviewTitle()));
      EXPECT_EQ(again[before].pages, pages);
      EXPECT_TRUE(preview.isVisible());
    });
    EXPECT_TRUE(shown);
    // Nothing else changed: the data set is still the one opened; every job printed.
    EXPECT_EQ(SlotSampleIDs.at(0), sampleId);
    EXPECT_TRUE(QueueDrains());
    EXPECT_TRUE(LeftJobFiles().empty());
  }
}

// A graph's Print from its toolbar: one box naming the printer and the service's answer, the
// graph as it was, and the next Print prints once the printer is back.
TEST_F(PrintFailuresTest, AGraphsPrintToAFailingPrinterIsSaidOnce) {
  StartWithDataSet();
  TxXYPlot* plot = Plot("ZuriCurve_Plot");
  ASSERT_NE(plot, nullptr);
  const double min = plot->XAxis(0)->Min(), span = plot->XAxis(0)->Span();
  for (const Failing& f : FailingPrinters()) {
    SCOPED_TRACE(f.name);
    testsupport::FreshPrintServer(kQueue);
    dialogs.Clear();
    if (f.before) f.before(*server);
    if (f.during) printSteps.AfterPrintDialog = [&] { f.during(*server); };
    dialogs.AnswerPrint(Answer());
    ClickToolBarButton(*plot, xptbbtPrint);
    EXPECT_EQ(ErrorBoxes().size(), 1u) << ::testing::PrintToString(ErrorBoxes());
    EXPECT_EQ(BoxesSaying(f.said), 1u) << ::testing::PrintToString(ErrorBoxes());
    EXPECT_TRUE(LeftJobFiles().empty());
    if (server->Running()) {
      EXPECT_EQ(server->QueuedJobs().size(), f.held ? 1u : 0u);
    }
    EXPECT_TRUE(server->Jobs(kQueue).empty());
    EXPECT_EQ(plot->XAxis(0)->Min(), min);
    EXPECT_EQ(plot->XAxis(0)->Span(), span);
    EXPECT_TRUE(plot->ToolBar(0)->Visible());

    f.back(*server);
    const std::size_t before = f.held ? WaitForJobs(1).size() : 0;
    dialogs.Clear();
    dialogs.AnswerPrint(Answer());
    ClickToolBarButton(*plot, xptbbtPrint);
    EXPECT_TRUE(ErrorBoxes().empty()) << ::testing::PrintToString(ErrorBoxes());
    EXPECT_EQ(WaitForJobs(before + 1).back().title, "Vuzi Function Graph");
  }
  EXPECT_EQ(SlotSampleIDs.at(0), sampleId);
}

// No printer at all: the report says so and offers Save, and nothing else happens (no print
// dialog for its graphs, no job, the preview stays); a graph says the same of itself. A printer
// installed meanwhile is printed on at the next Print.
TEST_F(PrintFailuresTest, WithNoPrinterTheReportSaysSoAndNothingElse) {
  StartWithDataSet();
  server->RemoveQueue(kQueue);
  const bool shown = WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
    dialogs.Clear();
    CancelGraphDialogs();
    ClickPreviewButton(preview, preview.Print);
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"No printer is installed. Use Save to write the report to a file."});
    EXPECT_EQ(dialogs.Questions().size(), 1u) << "a print dialog came besides the message";
    EXPECT_TRUE(preview.isVisible());
  });
  EXPECT_TRUE(shown);
  dialogs.Clear();
  dialogs.AnswerPrint(Answer());
  ClickToolBarButton(*Plot("ZuriCurve_Plot"), xptbbtPrint);
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Error Printing : No printer is installed. Use Save to write the graph to a file."});
  EXPECT_EQ(SlotSampleIDs.at(0), sampleId);
  EXPECT_TRUE(server->QueuedJobs().empty());
  EXPECT_TRUE(LeftJobFiles().empty());

  server->AddQueue(kQueue, true);
  dialogs.Clear();
  dialogs.AnswerPrint(Answer());
  ClickToolBarButton(*Plot("ZuriCurve_Plot"), xptbbtPrint);
  EXPECT_TRUE(ErrorBoxes().empty()) << ::testing::PrintToString(ErrorBoxes());
  EXPECT_EQ(WaitForJobs(1)[0].title, "Vuzi Function Graph");
}

// A report of many pages shows its printing progress while it prints; Cancel there, with a page
// already drawn for the printer, leaves no job in the queue and no job file, says nothing, and
// the preview prints the whole report afterwards.
TEST_F(PrintFailuresTest, CancelOnThePrintingProgressLeavesNoJob) {
  StartWithDataSet();
  std::vector<int> ids{sampleId};
  for (int i = 0; i < 14; ++i) ids.push_back(AddFlowFunctionDataSet(module->SX_Connect));
  FillStatistics(ids, 19);
  std::string progressTitle;
  const bool shown = WithPreview("btn_StatRep", [&](TRbStandardPreview& preview) {
    const int pages = preview.PreviewedPrinter()->PageTotal();
    ASSERT_GE(pages, 3);
    dialogs.Clear();
    // Cancel while the second page goes to the printer.
    OnProgressForm(
        [&](TRbProgressForm& progress) {
          progressTitle = progress.windowTitle().toStdString();
          QTest::mouseClick(progress.CancelButton, Qt::LeftButton);
        },
        [](TRbProgressForm& progress) { return progress.Printer() && progress.Printer()->PageTotal() >= 2; });
    ClickPreviewButton(preview, preview.Print);
    EXPECT_TRUE(progressSeen) << "no printing progress was shown";
    EXPECT_TRUE(SettledJobs().empty()) << Describe(SettledJobs());
    EXPECT_TRUE(server->QueuedJobs().empty());
    EXPECT_TRUE(LeftJobFiles().empty());
    EXPECT_TRUE(ErrorBoxes().empty()) << ::testing::PrintToString(ErrorBoxes());
    EXPECT_TRUE(preview.isVisible());

    ClickPreviewButton(preview, preview.Print);
    const auto jobs = WaitForJobs(1);
    EXPECT_EQ(jobs[0].pages, pages);
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(progressTitle, "Printing progress");
}

// The printing progress form outlives the report's job (the event loop deletes it later): when it
// is put away at the job's end it holds the printer no more, so that progress posted late or a
// click on its Cancel cannot reach a printer that is gone.
TEST_F(PrintFailuresTest, TheProgressFormLetsGoOfThePrinterWhenTheJobEnds) {
  // What the form held when it was hidden.
  struct HideWatch : QObject {
    bool hidden = false;
    TRbPrinter* printerAtHide = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Hide && !hidden) {
        hidden = true;
        printerAtHide = static_cast<TRbProgressForm*>(watched)->Printer();
      }
      return false;
    }
  } watch;
  StartWithDataSet();
  bool heldWhileShown = false;
  const bool shown = WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
    dialogs.Clear();
    CancelGraphDialogs();
    OnProgressForm([&](TRbProgressForm& progress) {
      heldWhileShown = progress.Printer() != nullptr;
      progress.installEventFilter(&watch);
    });
    ClickPreviewButton(preview, preview.Print);
    EXPECT_EQ(WaitForJobs(1).size(), 1u);
  });
  EXPECT_TRUE(shown);
  ASSERT_TRUE(progressSeen) << "no printing progress was shown";
  EXPECT_TRUE(heldWhileShown);
  ASSERT_TRUE(watch.hidden);
  EXPECT_EQ(watch.printerAtHide, nullptr);
}

// A printer chosen in a print dialog that the print service no longer offers: the next print asks
// before anything is printed whether to print on the default printer instead (a line in the
// window's log says the printer is gone). No prints nothing anywhere; Yes prints on the default.
// Chosen in a graph's print dialog, and in the report preview's Print Setup.
TEST_F(PrintFailuresTest, AChosenPrinterThatIsGoneIsAskedAboutBeforeTheDefaultPrinterPrints) {
  StartWithDataSet();
  const std::string notice =
      "Printer \"Second\" is not offered by the print service any more: printing goes to \"LabQueue\", the default printer.";
  struct Chosen {
    const char* where;
    std::function<void()> choose;
    // Prints again, answering the question of the printer gone with `answer`.
    std::function<void(int answer)> printAgain;
    std::string title;
  };
  TxXYPlot* plot = Plot("ZuriCurve_Plot");
  ASSERT_NE(plot, nullptr);
  const Chosen cases[] = {
      {"a graph's print dialog",
       [&] {
         dialogs.AnswerPrint(Answer("Second"));
         ClickToolBarButton(*plot, xptbbtPrint);
       },
       [&](int answer) {
         dialogs.AnswerPrint(Answer());
         dialogs.AnswerMessage(answer);
         ClickToolBarButton(*plot, xptbbtPrint);
       },
       "Vuzi Function Graph"},
      {"the report preview's Print Setup",
       [&] {
         ASSERT_TRUE(WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
           dialogs.AnswerPrint(Answer("Second"));
           ClickPreviewButton(preview, preview.PrintSetup);
           CancelGraphDialogs();
           ClickPreviewButton(preview, preview.Print);
         }));
       },
       [&](int answer) {
         ASSERT_TRUE(WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
           dialogs.AnswerMessage(answer);
           CancelGraphDialogs();
           ClickPreviewButton(preview, preview.Print);
         }));
       },
       ""},
  };
  for (const Chosen& c : cases) {
    SCOPED_TRACE(c.where);
    testsupport::FreshPrintServer(kQueue);
    server->AddQueue("Second");
    dialogs.Clear();
    c.choose();
    ASSERT_FALSE(server->WaitForJobs("Second", 1).empty());
    server->RemoveQueue("Second");
    const std::size_t logged = Log().size();
    const std::vector<std::string> question{
        "Printer \"Second\" is no longer installed; print on \"LabQueue\" instead?"};
    dialogs.Clear();
    c.printAgain(mrNo);
    // The question comes first; what follows No (a graph's print says that nothing was printed)
    // names nothing else.
    const std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), question.front());
    for (std::size_t i = 1; i < boxes.size(); ++i)
      EXPECT_EQ(boxes[i], "Nothing was printed: printer \"Second\" is no longer installed.");
    EXPECT_TRUE(SettledJobs().empty()) << Describe(SettledJobs());
    EXPECT_TRUE(LeftJobFiles().empty());

    dialogs.Clear();
    c.printAgain(mrYes);
    EXPECT_EQ(ErrorBoxes(), question);
    const auto jobs = WaitForJobs(1);
    if (!c.title.empty()) {
      EXPECT_EQ(jobs[0].title, c.title);
    }
    const std::string newLog = Log().substr(logged);
    EXPECT_NE(newLog.find(notice), std::string::npos) << newLog;
  }
}

// A print service that is not running when a print goes out: the report and the graph say so,
// naming the printer the job was for (not that no printer is installed), and the printer chosen
// stays chosen: once the service runs again the next print goes to it.
TEST_F(PrintFailuresTest, APrintServiceThatIsNotRunningIsSaidWithThePrinter) {
  StartWithDataSet();
  server->AddQueue("Second");
  TxXYPlot* plot = Plot("ZuriCurve_Plot");
  ASSERT_NE(plot, nullptr);
  dialogs.AnswerPrint(Answer("Second"));
  ClickToolBarButton(*plot, xptbbtPrint);
  ASSERT_EQ(server->WaitForJobs("Second", 1).size(), 1u);

  server->Stop();
  const std::vector<std::string> said{"The print service is not running: its socket " + server->SocketPath().string() +
                                          " does not exist",
                                      "Nothing was sent to printer \"Second\""};
  ASSERT_TRUE(WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
    dialogs.Clear();
    CancelGraphDialogs();
    ClickPreviewButton(preview, preview.Print);
    EXPECT_EQ(ErrorBoxes().size(), 1u) << ::testing::PrintToString(ErrorBoxes());
    EXPECT_EQ(BoxesSaying(said), 1u) << ::testing::PrintToString(ErrorBoxes());
    EXPECT_TRUE(preview.isVisible());
  }));
  dialogs.Clear();
  dialogs.AnswerPrint(Answer());
  ClickToolBarButton(*plot, xptbbtPrint);
  EXPECT_EQ(ErrorBoxes().size(), 1u) << ::testing::PrintToString(ErrorBoxes());
  EXPECT_EQ(BoxesSaying(said), 1u) << ::testing::PrintToString(ErrorBoxes());
  EXPECT_TRUE(LeftJobFiles().empty());

  server->Start();
  dialogs.Clear();
  dialogs.AnswerPrint(Answer());
  ClickToolBarButton(*plot, xptbbtPrint);
  EXPECT_TRUE(ErrorBoxes().empty()) << ::testing::PrintToString(ErrorBoxes());
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.Questions()[0].printDialog.PrinterName, "Second");
  EXPECT_EQ(server->WaitForJobs("Second", 2).size(), 2u);
  EXPECT_EQ(Log().find("is not offered by the print service any more"), std::string::npos) << Log();
}

}  // namespace
}  // namespace printfailurestest
