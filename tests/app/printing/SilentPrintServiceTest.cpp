// A print service that takes connections and never answers (a hung scheduler, or one behind a
// network gone quiet) holds nothing up: a timer on the window's thread keeps its pace throughout,
// View Report shows its preview, Save as PDF writes the report, and each print command says
// within the service's bound that it does not answer, once, with nothing sent. Once the service
// answers again, Print prints.
#include "SilencedServiceFixture.h"
#include "TimerPace.h"
#include "export/RbExportFilterLibrary.h"

namespace silentprintservicetest {
namespace {

using namespace printcommands;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string ReadWhole(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return {};
  std::string bytes;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

class SilentPrintServiceTest : public SilencedServiceFixture {
protected:
  void TearDown() override {
    // The next test finds the service answering.
    ServiceAnswersAndIsAsked();
    SilencedServiceFixture::TearDown();
  }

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

  // Runs `command` and answers how long it took.
  static milliseconds Timed(const std::function<void()>& command) {
    const auto start = steady_clock::now();
    command();
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
  }

  // The save dialog's filter index of the PDF export (registered by a report's form).
  static int PdfFilterIndex() {
    const auto& filters = ExportFilterLibrary().Filters();
    for (std::size_t i = 0; i < filters.size(); ++i)
      if (QString::fromStdString(filters[i].FileExt).compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return static_cast<int>(i) + 2;
    return -1;
  }

};

TEST_F(SilentPrintServiceTest, TheWindowGoesOnAndEveryPrintCommandSaysTheServiceDoesNotAnswer) {
  StartWithDataSet();
  TxXYPlot* plot = Plot("ZuriCurve_Plot");
  ASSERT_NE(plot, nullptr);
  const milliseconds bound = TPrintService::AnswerBound();
  const milliseconds said = bound + milliseconds(1500);  // the bound, and the box's way to the screen
  const std::vector<std::string> notAnswering{
      "The print service at " + server->SocketPath().string() + " does not answer within",
      "nothing was sent to printer \"LabQueue\""};

  SilenceTheService();
  testsupport::TimerPace pace;
  const fs::path pdf = dir / "silent-service-report.pdf";
  milliseconds reportPrint{0}, setup{0}, graphPrint{0};
  const milliseconds view = Timed([&] {
    ASSERT_TRUE(WithPreview("btn_Report", [&](TRbStandardPreview& preview) {
      const int pdfFilter = PdfFilterIndex();
      ASSERT_GT(pdfFilter, 0);
      dialogs.AnswerFiles({pdf.string()}, pdfFilter);
      ClickPreviewButton(preview, preview.SaveReport);
      EXPECT_GT(CountPdfPages(ReadWhole(pdf)), 0) << pdf;

      dialogs.Clear();
      for (int i = 0; i < 7; ++i) dialogs.AnswerPrint(std::nullopt);
      reportPrint = Timed([&] { ClickPreviewButton(preview, preview.Print); });
      EXPECT_EQ(ErrorBoxes().size(), 1u) << ::testing::PrintToString(ErrorBoxes());
      EXPECT_EQ(BoxesSaying(notAnswering), 1u) << ::testing::PrintToString(ErrorBoxes());
      EXPECT_TRUE(preview.isVisible());

      dialogs.Clear();
      dialogs.AnswerPrint(Answer());
      setup = Timed([&] { ClickPreviewButton(preview, preview.PrintSetup); });
      EXPECT_EQ(ErrorBoxes().size(), 1u) << ::testing::PrintToString(ErrorBoxes());
      EXPECT_EQ(BoxesSaying({notAnswering[0]}), 1u) << ::testing::PrintToString(ErrorBoxes());
      EXPECT_TRUE(preview.isVisible());
    }));
  });

  dialogs.Clear();
  dialogs.AnswerPrint(Answer());
  graphPrint = Timed([&] { ClickToolBarButton(*plot, xptbbtPrint); });
  EXPECT_EQ(ErrorBoxes().size(), 1u) << ::testing::PrintToString(ErrorBoxes());
  EXPECT_EQ(BoxesSaying(notAnswering), 1u) << ::testing::PrintToString(ErrorBoxes());

  RecordProperty("ViewReportMs", static_cast<int>(view.count()));
  RecordProperty("ReportPrintMs", static_cast<int>(reportPrint.count()));
  RecordProperty("PrintSetupMs", static_cast<int>(setup.count()));
  RecordProperty("GraphPrintMs", static_cast<int>(graphPrint.count()));
  RecordProperty("LongestTickGapMs", static_cast<int>(pace.Longest().count()));
  EXPECT_LT(reportPrint, said);
  EXPECT_LT(setup, said);
  EXPECT_LT(graphPrint, said);
  // The window's thread never waited for the service: a wait for it would hold one gap of its
  // timer for the whole bound at least. What a gap holds beyond 10 ms is the window's own work
  // (laying out the report, drawing the preview), which a sanitizer build on a loaded machine
  // stretches past a second.
  EXPECT_LT(pace.Longest(), bound - milliseconds(1000)) << pace.Ticks() << " ticks";
  EXPECT_TRUE(server->Jobs(kQueue).empty());
  EXPECT_TRUE(LeftJobFiles().empty());

  // The service back: the next Print asks it again and prints.
  ServiceAnswers();
  dialogs.Clear();
  dialogs.AnswerPrint(Answer());
  ClickToolBarButton(*plot, xptbbtPrint);
  EXPECT_TRUE(ErrorBoxes().empty()) << ::testing::PrintToString(ErrorBoxes());
  EXPECT_EQ(WaitForJobs(1).size(), 1u);
}

}  // namespace
}  // namespace silentprintservicetest
