// The plot leaving the screen: print jobs on the plot's own recording printer (pages, geometry,
// state given back, failures), the clipboard copy and the image files chosen in the save dialog.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Clock.h"
#include "Exceptions.h"
#include "Metafile.h"
#include "Picture.h"
#include "PlotComponent.h"
#include "RecordingPrintDevice.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Fixture for a 500 by 200 plot whose x axis runs from 0 over a span of 30, printing on a
// recording device without the print dialog. Tests rely on these numbers for page counts and
// sizes. The member order matters: the plot is declared last, so it is built after the clock,
// dialog service and printer, and destroyed before them.
class PlotOutput : public testing::Test {
protected:
  PlotOutput() {
    plot.PlatformPrinter = printer;
    plot.SetBounds(0, 0, 500, 200);
    plot.PrintShowDialog = false;
    plot.XAxis(0)->SetMin(0);
    plot.XAxis(0)->SetSpan(30);
  }

  // Returns the printer's log without its SetDeviceMode entries, so tests compare the document and
  // page calls however often the paper settings are applied. The log builds up over jobs, so a
  // test that prints twice clears it in between.
  std::vector<std::string> JobLog() const {
    std::vector<std::string> job;
    for (const std::string& line : printer->Log)
      if (line != "SetDeviceMode") job.push_back(line);
    return job;
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  // The plot prints on this device; it outlives the plot.
  TRecordingPrintDevice recording;
  TRecordingPrintDevice* printer = &recording;
  TxXYPlot plot;
};

// The page count comes from the range before the handler divided by the span the handler leaves:
// 30 / 10 gives three pages, starting at 0, 10 and 20. Span, bounds, margin and toolbar visibility
// must all return to their values from before PrintPlot, not to those set in the handler.
TEST_F(PlotOutput, AHandlerShorteningTheSpanPrintsThePagesOfTheRangeAndEverythingComesBack) {
  plot.AddToolBar();
  plot.ToolBar(1)->SetVisible(false);  // a hidden second toolbar stays hidden
  plot.OuterMarginLeft = 7;
  std::vector<std::string> events;
  std::vector<double> pageMins;
  plot.OnBeforePrint = [&](TxPlotComponent* sender) {
    EXPECT_EQ(sender, &plot);
    // The toolbars are already hidden when OnBeforePrint runs, so a handler sees the plot as it
    // will be printed.
    EXPECT_FALSE(plot.ToolBar(0)->Visible());
    events.push_back("before");
    plot.XAxis(0)->SetSpan(10);
    plot.SetBounds(0, 0, 800, 600);
    plot.OuterMarginLeft = 20;
  };
  plot.OnBeforePrintPage = [&](int page, bool last) {
    events.push_back("page " + std::to_string(page) + (last ? " last" : ""));
    pageMins.push_back(plot.XAxis(0)->Min());
    // The plot is held in its updating state while the pages are made; the check after the job
    // shows that the hold is released.
    EXPECT_TRUE(plot.Updating());
  };
  plot.OnAfterPrint = [&](TxPlotComponent* sender) {
    EXPECT_EQ(sender, &plot);
    events.push_back("after");
  };

  plot.PrintPlot();

  EXPECT_EQ(events, (std::vector<std::string>{"before", "page 1", "page 2", "page 3 last", "after"}));
  EXPECT_EQ(pageMins, (std::vector<double>{0, 10, 20}));
  // BeginDoc opens the first sheet itself, so three pages need just two NewPage calls.
  EXPECT_EQ(JobLog(), (std::vector<std::string>{"BeginDoc(Untitled)", "NewPage", "NewPage", "EndDoc"}));
  EXPECT_EQ(printer->Sheets().size(), 3u);
  EXPECT_DOUBLE_EQ(plot.XAxis(0)->Min(), 0);
  EXPECT_DOUBLE_EQ(plot.XAxis(0)->Span(), 30);
  EXPECT_EQ(plot.width(), 500);
  EXPECT_EQ(plot.height(), 200);
  EXPECT_EQ(plot.OuterMarginLeft, 7);
  EXPECT_TRUE(plot.ToolBar(0)->Visible());
  EXPECT_FALSE(plot.ToolBar(1)->Visible());
  EXPECT_FALSE(plot.Updating());
}

// With the span left at 30, the whole range fits on one page, which is both page 1 and the last.
// With no x axis there is no range to divide, and the job still prints one page instead of
// failing.
TEST_F(PlotOutput, WithoutAHandlerOnePageAndWithoutAnXAxisToo) {
  std::vector<std::string> pages;
  plot.OnBeforePrintPage = [&](int page, bool last) { pages.push_back(std::to_string(page) + (last ? " last" : "")); };
  plot.PrintPlot();
  EXPECT_EQ(pages, (std::vector<std::string>{"1 last"}));

  pages.clear();
  printer->Log.clear();
  plot.DeleteAllXAxes();
  plot.DeleteAllToolBars();
  plot.PrintPlot();
  EXPECT_EQ(pages, (std::vector<std::string>{"1 last"}));
  EXPECT_EQ(JobLog(), (std::vector<std::string>{"BeginDoc(Untitled)", "EndDoc"}));
}

TEST_F(PlotOutput, ThePlotFillsTheMarginsKeepingItsAspectAtTheTopLeftCorner) {
  // Paper size is set in both modes, so the expected numbers hold whichever one the job starts
  // from.
  printer->DefaultMode.PaperSize = 1;  // Letter
  printer->Mode.PaperSize = 1;
  printer->OffsetX = 50;
  printer->OffsetY = 40;
  plot.PrintPlot();
  EXPECT_EQ(printer->Mode.Orientation, DMORIENT_LANDSCAPE);
  // 11 x 8.5 inches at 600 dpi: k = min((6600 - 1200) / 500, (5100 - 1200) / 200) = 10.8.
  ASSERT_EQ(printer->Sheets().size(), 1u);
  const std::vector<TCanvasCall> fills = printer->Sheets()[0]->CallsNamed("FillRect");
  ASSERT_FALSE(fills.empty());
  // The rectangle is left, top, right, bottom. The 1200 units of margin split into 600 a side, and
  // the printer's offset is taken off: 600 - 50 = 550 and 600 - 40 = 560. The width is 500 * 10.8
  // = 5400 and the height 200 * 10.8 = 2160. The width sets the scale, as 3900 / 200 would allow
  // 19.5, and the spare height stays below the plot.
  EXPECT_EQ(fills[0].Args, (std::vector<int>{550, 560, 550 + 5400, 560 + 2160}));
}

// An unknown name is no error: the job goes to the printer already selected, here index 1.
TEST_F(PlotOutput, APrinterNameNotInstalledPrintsOnTheCurrentPrinter) {
  printer->PrinterNames = {"Office", "Lab"};
  printer->Index = 1;
  plot.PrinterName = "Basement";
  plot.PrintPlot();
  EXPECT_EQ(printer->Index, 1);
  EXPECT_EQ(printer->Sheets().size(), 1u);

  // Matching ignores case and surrounding blanks, so this selects "Office" at index 0.
  plot.PrinterName = " office ";
  plot.PrintPlot();
  EXPECT_EQ(printer->Index, 0);
  EXPECT_EQ(printer->Mode.Orientation, DMORIENT_LANDSCAPE);  // set again on the new printer
}

TEST_F(PlotOutput, ACancelledPrintDialogPrintsAndRaisesNothing) {
  plot.PrintShowDialog = true;
  bool raised = false;
  plot.OnBeforePrint = [&](TxPlotComponent*) { raised = true; };
  dialogs.AnswerPrint(std::nullopt);
  EXPECT_NO_THROW(plot.PrintPlot());
  EXPECT_FALSE(raised);
  EXPECT_TRUE(JobLog().empty());
  EXPECT_FALSE(plot.Updating());

  // An accepted dialog raises the event through the same handler, so the earlier false came from
  // the cancel and not from a handler that was never connected.
  dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{"", 1});
  plot.PrintPlot();
  EXPECT_TRUE(raised);
}

// The print dialog names the graph it prints (several come one after another after a report):
// by the plot's document name, else its title; a plot with neither keeps the plain title.
TEST_F(PlotOutput, ThePrintDialogNamesTheGraph) {
  struct Case {
    const char* document;
    const char* title;
    const char* dialog;
  } cases[] = {
      {"Vuzi Function Graph", "Flow", "Print Vuzi Function Graph"},
      {"", "Rat-hole Graph", "Print Rat-hole Graph"},
      {"", "", ""},
  };
  plot.PrintShowDialog = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    plot.PrintDocumentName = c.document;
    plot.Label(0)->SetCaption(c.title);
    // Clearing the recorded questions for each case lets the test expect exactly one. Each dialog
    // is then cancelled, since only its caption matters here.
    dialogs.Clear();
    dialogs.AnswerPrint(std::nullopt);
    plot.PrintPlot();
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].kind, TScriptedDialogService::Kind::Print);
    EXPECT_EQ(dialogs.Questions()[0].caption, c.dialog);
  }
}

TEST_F(PlotOutput, AFailingJobStillRaisesAfterPrintOnceBeforePrintRan) {
  std::vector<std::string> events;
  plot.OnBeforePrint = [&](TxPlotComponent*) { events.push_back("before"); };
  plot.OnAfterPrint = [&](TxPlotComponent*) { events.push_back("after"); };
  // Throws on the first page, after OnBeforePrint has finished.
  plot.OnBeforePrintPage = [&](int, bool) { throw Exception("out of paper"); };
  EXPECT_THROW(plot.PrintPlot(), Exception);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));

  // A handler that fails in OnBeforePrint gets its OnAfterPrint as well.
  events.clear();
  // The page handler must go, or it would also make the last job of this test fail.
  plot.OnBeforePrintPage = nullptr;
  plot.OnBeforePrint = [&](TxPlotComponent*) {
    events.push_back("before");
    throw Exception("cannot prepare");
  };
  EXPECT_THROW(plot.PrintPlot(), Exception);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));

  // A finished job raises it once.
  events.clear();
  plot.OnBeforePrint = [&](TxPlotComponent*) { events.push_back("before"); };
  plot.PrintPlot();
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
}

// The span of 10 gives three pages, so the failure on page 2 falls in the middle of the job.
TEST_F(PlotOutput, AFailingJobIsAbortedAndReportedWithTheStateGivenBack) {
  plot.OnBeforePrint = [&](TxPlotComponent*) {
    plot.XAxis(0)->SetSpan(10);
    plot.SetBounds(0, 0, 300, 100);
  };
  plot.OnBeforePrintPage = [&](int page, bool) {
    if (page == 2) throw Exception("out of paper");
  };
  try {
    plot.PrintPlot();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error Printing : out of paper");
  }
  // NewPage is logged before the page handler runs, so the failing page has already been started.
  // The job then ends with Abort in place of EndDoc.
  EXPECT_EQ(JobLog(), (std::vector<std::string>{"BeginDoc(Untitled)", "NewPage", "Abort"}));
  EXPECT_FALSE(printer->Printing());
  EXPECT_DOUBLE_EQ(plot.XAxis(0)->Min(), 0);
  EXPECT_DOUBLE_EQ(plot.XAxis(0)->Span(), 30);
  EXPECT_EQ(plot.width(), 500);
  EXPECT_TRUE(plot.ToolBar(0)->Visible());
  EXPECT_FALSE(plot.Updating());

  // No printer at all is a failure of the same kind: the system's printer, which lists none
  // here (the tests' print service is nowhere).
  plot.PlatformPrinter = nullptr;
  // Stops the test on a system that does list a printer, where the next job could reach a real
  // device.
  ASSERT_TRUE(ProcessPrinter()->Printers().empty());
  // Emptied so that the last check proves the recording printer took no part in this job.
  printer->Log.clear();
  try {
    plot.PrintPlot();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error Printing : No printer is installed. Use Save to write the graph to a file.");
  }
  EXPECT_FALSE(ProcessPrinter()->Printing());
  EXPECT_TRUE(printer->Log.empty());
}

TEST_F(PlotOutput, NoPaperSettingsIsAPrintingError) {
  printer->HasMode = false;
  try {
    plot.PrintPlot();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error Printing : Could not initialize printer DeviceMode Structure");
  }
  EXPECT_FALSE(printer->Printing());
}

TEST_F(PlotOutput, ClipboardCopiesInEachFormatWithTheToolbarsBack) {
  plot.AddToolBar();
  plot.ToolBar(1)->SetVisible(false);
  QClipboard* clipboard = QGuiApplication::clipboard();

  plot.CopyToClipBoardFormat = 1;  // bitmap
  plot.CopyPlotToClipboard();
  EXPECT_EQ(clipboard->image().size(), QSize(500, 200));

  plot.CopyToClipBoardFormat = 0;  // metafile with a bitmap
  plot.CopyPlotToClipboard();
  // The clipboard owns this object and replaces it on a new copy, so it is fetched again after the
  // next one.
  const QMimeData* mime = clipboard->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("image/x-emf"));
  EXPECT_TRUE(mime->hasImage());
  TMetafile copied;
  const QByteArray emf = mime->data("image/x-emf");
  // Loading the copied bytes back into a metafile shows that they parse, beyond the format merely
  // being offered.
  copied.SetData(std::vector<std::uint8_t>(emf.begin(), emf.end()));
  EXPECT_EQ(copied.Description(), "Strip Chart");

  plot.CopyToClipBoardFormat = 2;  // JPEG
  plot.CopyPlotToClipboard();
  mime = clipboard->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasFormat("image/jpeg"));
  // JPEG data starts with the bytes FF D8, so this checks the content and not just the format's
  // name.
  EXPECT_EQ(mime->data("image/jpeg").left(2), QByteArray("\xFF\xD8"));

  EXPECT_TRUE(plot.ToolBar(0)->Visible());
  EXPECT_FALSE(plot.ToolBar(1)->Visible());
  EXPECT_FALSE(plot.Updating());
}

// Both calls return the same pointer, so a caller that keeps it sees the picture change on the
// next call. The metafile's description here differs from the one on the clipboard.
TEST_F(PlotOutput, PlotPictureHoldsTheRetainedMetafile) {
  TPicture* picture = plot.PlotPicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 500);
  EXPECT_EQ(picture->Height(), 200);
  auto* metafile = dynamic_cast<TMetafile*>(picture->Graphic());
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(metafile->Description(), "xPlot");
  EXPECT_EQ(plot.PlotPicture(), picture);  // the same picture, filled again
}

// Adds a temporary folder for each test to the plot fixture. The folder is removed in this
// destructor, before the plot and the dialog service in the base class are destroyed.
class PlotImageFile : public PlotOutput {
protected:
  PlotImageFile() {
    dir_ = testsupport::MakePrivateTempFolder("plot-image");
    fs::create_directories(dir_);
  }
  ~PlotImageFile() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  // Returns at most the first count bytes of a file. A shorter file gives a shorter string and a
  // missing one an empty string, because the result is cut to what was really read. Binary mode
  // keeps the bytes unchanged.
  std::string Head(const std::string& name, std::size_t count) const {
    std::ifstream in(File(name), std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }

private:
  fs::path dir_;
};

TEST_F(PlotImageFile, TheExtensionChoosesTheFormatInAnyCase) {
  struct Case {
    std::string name;
    std::string magic;
    // Offset of the magic bytes in the file. An EMF file has its signature at byte 40, so 44 bytes
    // are read and the last four compared; the other formats start with theirs.
    std::size_t at;
    int filter;  // the filter chosen in the dialog
  };
  for (const Case& c : {Case{"a.bmp", "BM", 0, 1}, Case{"b.BMP", "BM", 0, 1}, Case{"c.png", "\x89PNG", 0, 4},
                        Case{"d.PNG", "\x89PNG", 0, 4}, Case{"e.jpg", "\xFF\xD8", 0, 3},
                        Case{"f.Jpg", "\xFF\xD8", 0, 3}, Case{"g.emf", " EMF", 40, 2}, Case{"h.EMF", " EMF", 40, 2}}) {
    dialogs.AnswerFiles({File(c.name)}, c.filter);
    plot.SavePlotImageDialog();
    EXPECT_EQ(Head(c.name, c.at + c.magic.size()).substr(c.at), c.magic) << c.name;
  }
  EXPECT_TRUE(dialogs.Messages().empty());
  // The name offered for an unnamed plot is the same one its print jobs carry.
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.FileName, "Untitled");
}

TEST_F(PlotImageFile, AnUnsupportedExtensionIsReportedAndWritesNothing) {
  dialogs.AnswerFiles({File("plot.gif")}, 9);  // a filter the list does not have: no extension added
  // The error report is a dialog too, so it needs its own scripted answer.
  dialogs.AnswerMessage(mrOk);
  plot.SavePlotImageDialog();
  EXPECT_FALSE(fs::exists(File("plot.gif")));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Unsupported image file type: " + File("plot.gif"));

  dialogs.AnswerFiles({}, 1);  // cancelled
  plot.SavePlotImageDialog();
  // Messages accumulate, so a count still at one means that cancelling reported nothing.
  EXPECT_EQ(dialogs.Messages().size(), 1u);
}

}  // namespace
