// What the program asks of a report: Prepare, Preview, Print and ExportToFilter with their
// printers, the printer settings a run takes, the printer-setup dialog, a whole report through
// the component stream and a chain of reports printed as one job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Connection.h"
#include "DbDataSets.h"
#include "common/RbError.h"
#include "export/RbExportFilter.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "preview/RbPreview.h"
#include "preview/RbProgressForm.h"
#include "layout/RbReportChain.h"
#include "Reader.h"
#include "ReportFixture.h"
#include "ScriptedDialogService.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"
#include "PrivateTempFolder.h"

namespace {
using rbtest::ReportFixture;

// A streamable text control: it writes its caption and the page number where its band prints.
class TStreamText : public TRbPrintable {
public:
  explicit TStreamText(TComponent* owner = nullptr) : TRbPrintable(owner) {}
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TStreamText>("TStreamText", &TRbPrintable::StaticClassInfo())
                                       .String("Caption", &TStreamText::Caption, &TStreamText::Caption)
                                       .Factory([](TComponent* owner) { return new TStreamText(owner); })
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void PrintAt(int offsetX, int offsetY) override {
    TCustomBandReport* report = ParentReport();
    TRbPrinter* printer = report ? report->ReportPrinter() : nullptr;
    if (printer && printer->PageCanvas() && report->DrawToCanvas)
      printer->PageCanvas()->TextOut(printer->HorzPos(offsetX + Size().Stored(TRbPrintableSize::LeftIx)),
                                     printer->VertPos(offsetY), Caption + " p" + std::to_string(report->PageNo()));
    TRbPrintable::PrintAt(offsetX, offsetY);
  }
  std::string Caption;
};

class ReportComponentTest : public ReportFixture {
public:
  void SetUp() override {
    ReportFixture::SetUp();
    RegisterClass(TStreamText::StaticClassInfo());
    report->PrinterSettings.UseStandardprinter = true;  // Print and Prepare reach the recorder
    report->ShowProgress = false;
  }
  // Title 100, Detail 300 per record, Summary 100 over `rows` records.
  void TitleDetailSummary(int rows) {
    Band(rbTitle, "Title", 100);
    Band(rbDetail, "Detail", 300);
    Band(rbSummary, "Summary", 100);
    std::vector<std::vector<int>> data;
    for (int i = 0; i < rows; ++i) data.push_back({1, 1, i});
    MakeData(data);
  }
  std::vector<std::string> SheetTexts() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < recorder->Sheets().size(); ++i)
      for (const auto& call : recorder->Sheets()[i]->CallsNamed("TextOut"))
        texts.push_back(std::to_string(i + 1) + ": " + call.Text);
    return texts;
  }
};

TEST_F(ReportComponentTest, PrepareTwiceGivesTheSamePageCount) {
  TitleDetailSummary(7);
  report->SetReportPrinter(nullptr);
  report->Prepare();
  TRbPrinter* first = report->ReportPrinter();
  ASSERT_NE(first, nullptr);
  const int pages = first->PageTotal();
  EXPECT_EQ(pages, 4);
  EXPECT_EQ(first->OutputTarget, 0);
  EXPECT_TRUE(first->PagesKept);
  EXPECT_EQ(first->State(), 2);
  report->Prepare();
  EXPECT_EQ(report->ReportPrinter()->PageTotal(), pages);
  EXPECT_TRUE(recorder->Log.empty() || recorder->Log.back() != "BeginDoc(Title)");  // nothing went to paper
}

// The page header on page 1 and the page footer on the last page follow the options.
// Over a table of an SQLite file: the page count Prepare learns is what Print puts on paper.
TEST_F(ReportComponentTest, PrepareAndPrintOverAnSQLiteTable) {
  const std::string file =
      (testsupport::ProgramTempPath("rb_component.db")).string();
  std::filesystem::remove(file);
  {
    TDbConnection connection(file);
    connection.CreateIfMissing = true;
    connection.Open();
    connection.ExecuteRaw(R"(
      CREATE TABLE Samples (Sample INTEGER, Density INTEGER);
      INSERT INTO Samples VALUES (1, 640), (2, 652), (3, 820), (4, 811), (5, 560), (6, 572), (7, 631);
    )");
    TDbQuery query("Samples");
    query.Connection = &connection;
    query.SQL.SetText("SELECT Sample, Density FROM Samples ORDER BY Sample");
    query.Open();
    TRbDbDataSet data(query);
    report->SetDataSet(&data);
    Band(rbTitle, "Title", 100);
    Band(rbDetail, "Detail", 300);
    logPositions = false;
    markers[1]->Extra = [&data] { return data.FindField("Density")->AsString(); };
    report->SetReportPrinter(nullptr);
    report->Prepare();
    EXPECT_EQ(report->ReportPrinter()->PageTotal(), 4);
    const std::vector<std::string> prepared = trace;
    EXPECT_EQ(prepared.size(), 8u);
    EXPECT_EQ(prepared[7], "Detail 631");
    trace.clear();
    report->Print();
    EXPECT_EQ(Pages(), 4);
    EXPECT_EQ(trace, prepared);
    report->SetDataSet(nullptr);
  }
  std::filesystem::remove(file);
}

TEST_F(ReportComponentTest, FirstPageHeaderAndLastPageFooterOptions) {
  Band(rbPageHeader, "Header", 50);
  TitleDetailSummary(3);
  Band(rbPageFooter, "Footer", 50);
  struct Case {
    TBandReportOptions options;
    std::vector<std::string> trace;
  };
  const Case cases[] = {
      {FirstPageHeader | LastPageFooter,
       {"Header@1:100", "Title@1:150", "Detail@1:250", "Detail@1:550", "Footer@1:850", "Header@2:100", "Detail@2:150",
        "Summary@2:450", "Footer@2:850"}},
      {LastPageFooter,
       {"Title@1:100", "Detail@1:200", "Detail@1:500", "Footer@1:850", "Header@2:100", "Detail@2:150",
        "Summary@2:450", "Footer@2:850"}},
      {FirstPageHeader,
       {"Header@1:100", "Title@1:150", "Detail@1:250", "Detail@1:550", "Footer@1:850", "Header@2:100", "Detail@2:150",
        "Summary@2:450"}},
      {0u,
       {"Title@1:100", "Detail@1:200", "Detail@1:500", "Footer@1:850", "Header@2:100", "Detail@2:150",
        "Summary@2:450"}},
  };
  for (const Case& c : cases) {
    trace.clear();
    report->Options = c.options;
    report->RunReport();
    EXPECT_EQ(trace, c.trace) << "options " << c.options;
  }
}

TEST_F(ReportComponentTest, BeforePrintFalseMakesNoPagesAndAfterPreviewStillFires) {
  TitleDetailSummary(2);
  report->SetReportPrinter(nullptr);
  report->BeforePrint = [](TCustomBandReport&, bool& print) { print = false; };
  int afterPreview = 0, shown = 0;
  report->AfterPreview = [&](TCustomBandReport&) { ++afterPreview; };
  report->OnPreview = [&](TRbPrinter&) { ++shown; };  // a preview that does not block
  report->Preview();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(afterPreview, 1);
  ASSERT_NE(report->ReportPrinter(), nullptr);
  EXPECT_EQ(report->ReportPrinter()->State(), 0);
  EXPECT_EQ(report->ReportPrinter()->PageTotal(), 0);
  EXPECT_TRUE(trace.empty());
}

// A preview attached to the printer keeps Preview waiting until it closes; closing fires
// AfterPreview again and frees the printer.
TEST_F(ReportComponentTest, PreviewWaitsUntilThePreviewCloses) {
  TitleDetailSummary(2);
  report->SetReportPrinter(nullptr);
  std::vector<std::string> events;
  report->AfterPreview = [&](TCustomBandReport& r) {
    events.push_back("AfterPreview " + std::to_string(r.ReportPrinter() ? r.ReportPrinter()->PageTotal() : -1));
  };
  report->OnPreview = [&](TRbPrinter& printer) {
    printer.SetShowingPreview(true);
    QTimer::singleShot(0, [&printer, &events] {
      events.push_back("close");
      printer.SetShowingPreview(false);  // the preview lets go of the printer, then its window closes
      printer.NotifyPreviewClosed();
    });
  };
  report->Preview();
  EXPECT_EQ(events, (std::vector<std::string>{"AfterPreview 1", "close", "AfterPreview 1"}));
  EXPECT_EQ(report->ReportPrinter(), nullptr);
}

// The preview control shows the pages while the run makes them; closing it ends Preview.
TEST_F(ReportComponentTest, PreviewIntoThePreviewControl) {
  TitleDetailSummary(7);
  report->SetReportPrinter(nullptr);
  report->PrevInitialZoom = rbZoomToWidth;
  TRbPreview preview;
  preview.resize(400, 300);
  std::vector<int> available;
  preview.OnPageAvailable = [&](TRbPreview&, int page) { available.push_back(page); };
  report->OnPreview = [&](TRbPrinter& printer) {
    preview.SetPreviewPrinter(&printer);
    // Posted before the run: it looks after the run's own queued calls have arrived.
    QTimer::singleShot(0, [&preview] {
      QTimer::singleShot(0, [&preview] {
        TRbPrinter* shown = preview.PreviewPrinter();
        EXPECT_TRUE(preview.Image()->HasPage());
        preview.SetPageNumber(4);
        EXPECT_EQ(preview.PageNumber(), 4);
        preview.SetPreviewPrinter(nullptr);
        shown->NotifyPreviewClosed();
      });
    });
  };
  int afterPreview = 0;
  report->AfterPreview = [&](TCustomBandReport&) { ++afterPreview; };
  report->Preview();
  EXPECT_EQ(afterPreview, 2);
  EXPECT_EQ(available, (std::vector<int>{1, 2, 3, 4}));  // the last one when the document ends
  EXPECT_EQ(report->ReportPrinter(), nullptr);
}

// Closing the preview while the run is under way stops it; the report then holds no printer.
TEST_F(ReportComponentTest, APreviewClosedDuringTheRunStopsIt) {
  TitleDetailSummary(7);
  report->SetReportPrinter(nullptr);
  report->OnPreview = [](TRbPrinter& printer) { printer.SetShowingPreview(true); };
  afterPrint = [this](const std::string& name) {
    TRbPrinter* shown = report->ReportPrinter();
    if (name == "Detail" && report->PageNo() == 2 && shown->ShowingPreview()) {
      shown->SetShowingPreview(false);
      shown->NotifyPreviewClosed();
    }
  };
  report->Preview();
  EXPECT_TRUE(report->StopRequested);
  EXPECT_TRUE(report->Idle());
  EXPECT_EQ(report->ReportPrinter(), nullptr);
  EXPECT_EQ(trace.back(), "Detail@2:100");
}

TEST_F(ReportComponentTest, DesignPictureIsPageOneOnRequest) {
  TitleDetailSummary(7);
  report->SetReportPrinter(nullptr);
  report->Prepare();
  report->TakeDesignPicture();
  ASSERT_NE(report->DesignPicture(), nullptr);
  EXPECT_EQ(report->DesignPicture()->Width(), report->ReportPrinter()->PageImage(1)->Width());
  report->Prepare();
  EXPECT_EQ(report->DesignPicture(), nullptr);
}

// A printer that a preview still shows survives the next Prepare and goes when its preview
// closes.
TEST_F(ReportComponentTest, AReplacedPrinterStaysWhileAPreviewShowsIt) {
  TitleDetailSummary(2);
  report->SetReportPrinter(nullptr);
  report->Prepare();
  TRbPrinter* shown = report->ReportPrinter();
  shown->SetShowingPreview(true);
  report->Prepare();
  ASSERT_NE(report->ReportPrinter(), shown);
  EXPECT_EQ(shown->PageTotal(), 1);  // still there, pages and all
  EXPECT_NE(shown->PageImage(1), nullptr);
  shown->NotifyPreviewClosed();       // freed now
  EXPECT_NE(report->ReportPrinter(), nullptr);
}

TEST_F(ReportComponentTest, PrintRunsOnTheDeviceAndFiresAfterPrint) {
  TitleDetailSummary(7);
  TRbPrinter* before = report->ReportPrinter();
  int afterPrint = 0;
  report->AfterPrint = [&](TCustomBandReport&) { ++afterPrint; };
  report->ReportTitle = "Density";
  report->Print();
  EXPECT_EQ(Pages(), 4);
  EXPECT_EQ(recorder->Log.front(), "SetDeviceMode");
  EXPECT_EQ(std::count(recorder->Log.begin(), recorder->Log.end(), "BeginDoc(Density)"), 1);
  EXPECT_EQ(recorder->Log.back(), "EndDoc");
  EXPECT_EQ(afterPrint, 1);
  EXPECT_EQ(report->ReportPrinter(), before);
}

// A print shows its progress form while the pages go to the printer; AfterPrint (where the
// program prints the graphs that follow a report, each through its print dialog) no longer
// finds it on the screen.
TEST_F(ReportComponentTest, TheProgressFormIsGoneWhenAfterPrintRuns) {
  TitleDetailSummary(7);
  report->ShowProgress = true;
  const auto progressShown = [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (dynamic_cast<TRbProgressForm*>(widget) && widget->isVisible()) return true;
    return false;
  };
  bool shownWhilePrinting = false;
  std::optional<bool> shownAtAfterPrint;
  afterPrint = [&](const std::string& name) {
    if (name == "Detail") shownWhilePrinting = shownWhilePrinting || progressShown();
  };
  report->AfterPrint = [&](TCustomBandReport&) { shownAtAfterPrint = progressShown(); };
  report->Print();
  EXPECT_TRUE(shownWhilePrinting);
  ASSERT_TRUE(shownAtAfterPrint.has_value());
  EXPECT_FALSE(*shownAtAfterPrint);
  EXPECT_FALSE(progressShown());
}

TEST_F(ReportComponentTest, StopRunDuringARunAbortsTheDocument) {
  TitleDetailSummary(7);
  afterPrint = [this](const std::string& name) {
    if (name == "Detail" && report->PageNo() == 2) report->StopRun();
  };
  report->Print();
  EXPECT_EQ(recorder->Log.back(), "Abort");
  EXPECT_EQ(std::count(recorder->Log.begin(), recorder->Log.end(), "EndDoc"), 0);
  EXPECT_TRUE(report->Idle());
}

TEST_F(ReportComponentTest, PrintWithoutAPrinterSaysSo) {
  TitleDetailSummary(1);
  // The report prints on the system's printer, which lists none here (the tests' print service
  // is nowhere).
  report->PlatformPrinter = nullptr;
  ASSERT_TRUE(ProcessPrinter()->Printers().empty());
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TRbPrinter* before = report->ReportPrinter();
  report->Print();
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{"No printer is installed. Use Save to write the report to a file."}));
  EXPECT_EQ(report->ReportPrinter(), before);
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(recorder->Log.empty());
}

class ThrowingFilter : public TRbExportFilter {
public:
  ThrowingFilter() : TRbExportFilter("out.x") {}
  void StartPage() override {
    ++pages;
    if (throwOnPage == pages) throw ERbError("disk full");
  }
  int pages = 0;
  int throwOnPage = 0;
};

TEST_F(ReportComponentTest, ExportToFilterPutsTheReportBackAlsoWhenTheFilterFails) {
  TitleDetailSummary(7);
  TRbPrinter* before = report->ReportPrinter();
  for (int throwOn : {0, 2}) {
    ThrowingFilter filter;
    filter.throwOnPage = throwOn;
    if (throwOn)
      EXPECT_THROW(report->ExportToFilter(filter), ERbError);
    else
      report->ExportToFilter(filter);
    EXPECT_EQ(filter.pages, throwOn ? 2 : 4);
    EXPECT_EQ(filter.OwnerReport, report);
    EXPECT_EQ(filter.OriginalPrinter, before);
    EXPECT_FALSE(report->Exporting);
    EXPECT_TRUE(report->DrawToCanvas);
    EXPECT_EQ(report->ExportFilter, nullptr);
    EXPECT_EQ(report->ReportPrinter(), before);
    EXPECT_TRUE(report->Idle());
  }
  EXPECT_EQ(Pages(), 0);  // nothing reached the device
}

// A PDF export reads the report's printer at every page start: one PDF page per report page,
// of the report's paper as the printer lays it out.
TEST_F(ReportComponentTest, APdfExportTakesItsPagesFromTheReport) {
  TitleDetailSummary(7);
  TRbPDFDocumentFilter filter("");
  report->ExportToFilter(filter);
  const TRbPdfDocument& document = filter.Document();
  ASSERT_EQ(document.Pages.size(), 4u);
  for (const TRbPdfPage& page : document.Pages) {
    EXPECT_NEAR(page.Width, 200 * 72 / 25.4, 1e-6);  // the fixture's 2000 x 1000 custom page
    EXPECT_NEAR(page.Height, 100 * 72 / 25.4, 1e-6);
  }
  // Outside the run the source reads the report's printer again: its paper and factors.
  ASSERT_TRUE(filter.PageSetupSource);
  EXPECT_DOUBLE_EQ(filter.PageSetupSource().Width, report->ReportPrinter()->PaperWidth());
  EXPECT_DOUBLE_EQ(filter.PageSetupSource().HorzFactor, report->ReportPrinter()->ScaleX());
}

TEST_F(ReportComponentTest, PreviewSizeZoomAndTextMeasures) {
  EXPECT_EQ(report->PreviewWidth(), 500);
  EXPECT_EQ(report->PreviewHeight(), 500);
  report->SetPreviewWidth(640);
  report->SetPreviewHeight(-3);
  EXPECT_EQ(report->PreviewWidth(), 640);
  EXPECT_EQ(report->PreviewHeight(), 500);
  report->SetZoom(300);
  report->SetZoom(301);
  EXPECT_EQ(report->Zoom(), 300);
  TFont font;
  font.Name = "Arial";
  font.SetSize(10);
  const int height = report->MeasureTextHeight(font, "x");
  EXPECT_GT(height, 10);
  EXPECT_EQ(report->MeasureTextHeight(font, "Wg"), height);  // one line, whatever the characters
  EXPECT_GT(report->MeasureTextWidth(font, "WWW"), report->MeasureTextWidth(font, "W"));
  EXPECT_EQ(report->MeasureTextWidth(font, ""), 1);
}

// The report's page and printer settings reach the printer of a run.
TEST_F(ReportComponentTest, ARunTakesThePageAndPrinterSettings) {
  Band(rbTitle, "Title", 100);
  report->Page().SetPaperSize(TRbPaperSize::Custom);
  report->Page().SetLength(TRbPage::WidthIx, 1480);
  report->Page().SetLength(TRbPage::LengthIx, 2100);
  report->PrinterSettings.Copies = 3;
  report->PrinterSettings.FirstPage = 2;
  report->PrinterSettings.LastPage = 5;
  report->RunReport();
  EXPECT_EQ(printer->PaperWidth(), 1480);
  EXPECT_EQ(printer->PaperLength(), 2100);
  EXPECT_EQ(printer->DeviceSettings().Copies(), 3);
  EXPECT_EQ(printer->FirstPage, 2);
  EXPECT_EQ(printer->LastPage, 5);
  EXPECT_EQ(recorder->Mode.Copies, 3);
}

TEST_F(ReportComponentTest, PrintSetupCancelledSetsTagOneAndChangesNothing) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  report->PrinterSettings.Copies = 2;
  report->Page().SetOrientation(poPortrait);
  dialogs.AnswerPrint(std::nullopt);
  report->RunPrintSetup();
  EXPECT_EQ(report->Tag, 1);
  EXPECT_EQ(report->PrinterSettings.Copies, 2);
  EXPECT_EQ(report->PrinterSettings.FirstPage, 0);
  EXPECT_EQ(report->Page().Orientation(), poPortrait);
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.Questions()[0].printDialog.MaxPage, 9999);
  EXPECT_TRUE(dialogs.Questions()[0].printDialog.PageNumbers);
}

// A confirmed setup: range, copies, orientation and the bin code through the bin table.
TEST_F(ReportComponentTest, PrintSetupConfirmedReadsTheChoicesBack) {
  TitleDetailSummary(7);
  report->RunReport();  // the printer has finished a run of 4 pages
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TScriptedDialogService::PrintAnswer answer;
  answer.Copies = 4;
  answer.Range = prPageNums;
  answer.FromPage = 2;
  answer.ToPage = 3;
  answer.Returned.Fields = DM_ORIENTATION | DM_DEFAULTSOURCE | DM_DUPLEX | DM_PAPERSIZE;
  answer.Returned.Orientation = DMORIENT_LANDSCAPE;
  answer.Returned.DefaultSource = 256 + 4;  // 4: the manual feed
  answer.Returned.Duplex = DMDUP_VERTICAL;
  answer.Returned.PaperSize = 11;
  dialogs.AnswerPrint(answer);
  report->RunPrintSetup();
  EXPECT_EQ(report->Tag, 0);
  EXPECT_EQ(dialogs.Questions()[0].printDialog.MinPage, 1);
  EXPECT_EQ(dialogs.Questions()[0].printDialog.MaxPage, 4);
  EXPECT_EQ(report->PrinterSettings.Copies, 4);
  EXPECT_EQ(report->PrinterSettings.FirstPage, 2);
  EXPECT_EQ(report->PrinterSettings.LastPage, 3);
  EXPECT_EQ(report->Page().Orientation(), poLandscape);
  const TBandReportPrinterSettings& setup = report->SetupSettings;
  EXPECT_EQ(setup.OutputBin, TRbBin::Manual);
  EXPECT_EQ(setup.CustomBinCode, 260);
  EXPECT_EQ(setup.CustomPaperCode, 11);
  EXPECT_TRUE(setup.Duplex);
  EXPECT_EQ(setup.ExtendedDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(setup.FirstPage, 2);
}

// The printer-setup dialog turning a page of a size of its own turns the page with the paper:
// the report is laid out across the paper the printer takes, not cut off at its edge; a
// setup that keeps the orientation keeps the page. "All pages" stays all pages after a run
// that made some.
TEST_F(ReportComponentTest, PrintSetupTurningTheOrientationTurnsTheReportsPageWithThePaper) {
  struct Case {
    const char* name;
    TPrinterOrientation before;
    double width, length;  // the page as it lies before the setup, tenths of a millimetre
    std::int16_t chosen;   // the dialog's orientation
    double turnedWidth, turnedLength;
  };
  const Case cases[] = {
      {"portrait turned landscape", poPortrait, 1000, 2000, DMORIENT_LANDSCAPE, 2000, 1000},
      {"landscape turned portrait", poLandscape, 2000, 1000, DMORIENT_PORTRAIT, 1000, 2000},
      {"portrait kept", poPortrait, 1000, 2000, DMORIENT_PORTRAIT, 1000, 2000},
      {"landscape kept", poLandscape, 2000, 1000, DMORIENT_LANDSCAPE, 2000, 1000},
  };
  TitleDetailSummary(7);
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRbPage& page = report->Page();
    page.SetOrientation(c.before);
    page.SetLength(TRbPage::WidthIx, c.width);
    page.SetLength(TRbPage::LengthIx, c.length);
    TScriptedDialogService::PrintAnswer answer;
    answer.Returned.Fields = DM_ORIENTATION;
    answer.Returned.Orientation = c.chosen;
    dialogs.AnswerPrint(answer);
    report->RunPrintSetup();
    ASSERT_EQ(report->Tag, 0);
    EXPECT_EQ(page.Orientation(), c.chosen == DMORIENT_LANDSCAPE ? poLandscape : poPortrait);
    EXPECT_EQ(page.Stored(TRbPage::WidthIx), c.turnedWidth);
    EXPECT_EQ(page.Stored(TRbPage::LengthIx), c.turnedLength);
    // All pages: every page of the next run, however many the last run made.
    EXPECT_EQ(report->SetupSettings.FirstPage, 0);
    EXPECT_EQ(report->SetupSettings.LastPage, 0);
    // The run's paper lies as the page does.
    report->RunReport();
    EXPECT_EQ(printer->PaperWidth(), c.turnedWidth);
    EXPECT_EQ(printer->PaperLength(), c.turnedLength);
  }
}

// A report wider than the page turned by the setup would be cut off at the paper's edge there:
// its page is kept as it lies and the user is told; a report that fits the turned page turns.
TEST_F(ReportComponentTest, PrintSetupKeepsThePageOfAReportTooWideForTheTurnedPaper) {
  struct Case {
    const char* name;
    double left, width;  // a control of the title band, tenths of a millimetre from the margin
    bool alignedToBand;
    bool kept;
  };
  const Case cases[] = {
      {"fits upright", 0, 800, false, false},
      {"ends past the upright page", 900, 300, false, true},
      {"wide but aligned to its band", 900, 300, true, false},
  };
  TitleDetailSummary(3);
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  auto* text = new TStreamText(form.get());
  text->SetName("WideText");
  text->SetParent(report->FindBand(rbTitle));
  text->Caption = "Standard deviation";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.Clear();
    text->SetAlignToBand(c.alignedToBand);
    text->Size().Set(TRbPrintableSize::LeftIx, c.left);
    text->Size().Set(TRbPrintableSize::WidthIx, c.width);
    TRbPage& page = report->Page();
    page.SetOrientation(poLandscape);
    page.SetLength(TRbPage::WidthIx, 2000);
    page.SetLength(TRbPage::LengthIx, 1000);
    for (int ix : {TRbPage::LeftMarginIx, TRbPage::RightMarginIx}) page.SetLength(ix, 50);
    TScriptedDialogService::PrintAnswer answer;
    answer.Returned.Fields = DM_ORIENTATION;
    answer.Returned.Orientation = DMORIENT_PORTRAIT;
    dialogs.AnswerPrint(answer);
    report->RunPrintSetup();
    ASSERT_EQ(report->Tag, 0);
    EXPECT_EQ(page.Orientation(), c.kept ? poLandscape : poPortrait);
    EXPECT_EQ(page.Stored(TRbPage::WidthIx), c.kept ? 2000 : 1000);
    EXPECT_EQ(report->SetupSettings.Orientation, page.Orientation());
    const std::vector<std::string> said = dialogs.Messages();
    EXPECT_EQ(said.size(), c.kept ? 1u : 0u);
    if (c.kept && !said.empty()) {
      EXPECT_NE(said[0].find("stays landscape"), std::string::npos) << said[0];
    }
  }
}

// A report written to the component stream and read back prints the same pages.
TEST_F(ReportComponentTest, AStreamedReportPrintsTheSamePages) {
  auto addText = [this](TRbCustomBand* band, const std::string& name, const std::string& caption, double left) {
    auto* text = new TStreamText(form.get());
    text->SetName(name);
    text->SetParent(band);
    text->Caption = caption;
    text->Size().Set(TRbPrintableSize::LeftIx, left);
    text->Size().Set(TRbPrintableSize::WidthIx, 300);
    text->Size().Set(TRbPrintableSize::HeightIx, 40);
  };
  addText(Band(rbPageHeader, "Header", 60), "HeaderText", "Shear cell", 0);
  addText(Band(rbTitle, "Title", 300), "TitleText", "Flow function", 200);
  addText(Band(rbSummary, "Summary", 600), "SummaryText", "Flow index 4.2", 400);
  addText(Band(rbPageFooter, "Footer", 60), "FooterText", "Page", 0);
  report->ReportTitle = "Flow";
  report->Options = LastPageFooter;
  report->SetPreviewWidth(640);
  report->PrevInitialZoom = rbZoomToWidth;
  report->PrinterSettings.Copies = 2;
  report->RunReport();
  const std::vector<std::string> written = SheetTexts();
  ASSERT_EQ(written.size(), 5u);

  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*report);
  TComponent owner;
  auto* read = new TBandReport(&owner);
  stream.SetPosition(0);
  TReader(stream).ReadRootComponent(*read);
  EXPECT_EQ(read->Options, static_cast<TBandReportOptions>(LastPageFooter));
  EXPECT_EQ(read->BandList().size(), 4u);
  EXPECT_EQ(read->PreviewWidth(), 640);
  EXPECT_EQ(read->PreviewHeight(), 500);
  EXPECT_EQ(read->PrevInitialZoom, rbZoomToWidth);
  EXPECT_FALSE(read->ShowProgress);
  EXPECT_EQ(read->PrinterSettings.Copies, 2);
  const std::size_t sheetsBefore = recorder->Sheets().size();
  read->SetReportPrinter(printer.get());
  read->RunReport();
  std::vector<std::string> again = SheetTexts();
  again.erase(again.begin(), again.begin() + static_cast<std::ptrdiff_t>(written.size()));
  for (std::string& line : again) line = std::to_string(std::stoi(line) - static_cast<int>(sheetsBefore)) + line.substr(line.find(':'));
  EXPECT_EQ(again, written);
}

// Two reports printed as one job: pages numbered across both, one document.
TEST_F(ReportComponentTest, AChainOfTwoReportsIsOneJob) {
  TitleDetailSummary(4);
  Band(rbPageFooter, "Footer", 50);
  std::vector<std::string> pages;
  report->OnStartPage = [&pages](TCustomBandReport& r) { pages.push_back("first " + std::to_string(r.PageNo())); };
  auto* second = new TBandReport(form.get());
  second->SetUnits(TRbUnit::Native);
  second->Page().SetPaperSize(TRbPaperSize::A4);  // the job's paper wins
  for (const char* name : {"Title2", "Summary2"}) {
    auto* band = new TRbBand(form.get());
    band->SetName(name);
    band->SetParent(second);
    band->SetBandType(std::string(name) == "Title2" ? rbTitle : rbSummary);
    band->Size().SetHeight(500);
  }
  second->OnStartPage = [&pages](TCustomBandReport& r) { pages.push_back("second " + std::to_string(r.PageNo())); };
  TRbReportChain chain;
  chain.Reports = {report, second};
  recorder->Log.clear();
  chain.Run(*printer);
  EXPECT_EQ(pages, (std::vector<std::string>{"first 1", "first 2", "second 3", "second 4"}));
  EXPECT_EQ(printer->PageTotal(), 4);
  EXPECT_EQ(std::count(recorder->Log.begin(), recorder->Log.end(), "EndDoc"), 1);
  EXPECT_EQ(std::count_if(recorder->Log.begin(), recorder->Log.end(),
                          [](const std::string& l) { return l.rfind("BeginDoc", 0) == 0; }),
            1);
  EXPECT_EQ(second->Tag, 0);
  EXPECT_EQ(second->Page().PaperSize(), TRbPaperSize::A4);
  EXPECT_EQ(report->ReportPrinter(), nullptr);
}

}  // namespace
