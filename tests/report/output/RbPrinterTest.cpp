// The report printer with the recording print device: runs to the page list and to the
// device, print ranges, stored printing, saved files and the paper guess.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "Metafile.h"
#include "common/RbError.h"
#include "output/RbPrinter.h"
#include "output/RbPrinterSettings.h"
#include "RecordingPrintDevice.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

// A folder of this process's own (made once, removed when the tests end): nobody else can make
// a name in it first or put a link there.
std::filesystem::path RbPrinterTestFolder() {
  // The static local is built on the first call and reused by later ones, so every name from
  // PrinterTempName lands in the same folder.
  static const testsupport::ProgramTempFolder folder("rb-printer");
  return folder.Path();
}

// The same leaf gives the same path again, so a test that reuses a name has to delete its file in
// between.
std::string PrinterTempName(const std::string& leaf) {
  return (RbPrinterTestFolder() / leaf).string();
}

// The printers under test work on a recording device of the test's own.
class RbPrinterTest : public ::testing::Test {
protected:
  // A printer on the given device itself (the recorder when none), so the test sees its log.
  std::unique_ptr<TRbPrinter> StandardPrinter(TPrintDevice* device = nullptr) {
    // UseStandardprinter is what puts the printer on the given device itself. Built with null
    // settings, as in OwnPrinterStartsOnTheSelectedPrinter, a printer works on a separate device
    // and the recorder's log would not show its calls.
    TRbPrinterSettings stored;
    stored.UseStandardprinter = true;
    return std::make_unique<TRbPrinter>(nullptr, &stored, device ? device : recorder);
  }

  // Runs a whole document and leaves the printer in state 2. The text names its page, counted from
  // 1, so a test can tell which pages reached a sheet or the page list. The canvas is fetched anew
  // for each page because pages of one run can go to different canvases, for instance a sheet or a
  // metafile.
  static void RunPages(TRbPrinter& printer, int pages) {
    printer.BeginDocument();
    for (int page = 1; page <= pages; ++page) {
      printer.StartNewPage();
      printer.PageCanvas()->TextOut(printer.HorzPos(200), printer.VertPos(300), "page " + std::to_string(page));
    }
    printer.EndDocument();
  }

  // Gives one entry per sheet with its texts joined. A sheet without text still gives an empty
  // entry, so a surplus blank sheet makes a comparison fail instead of going unnoticed.
  static std::vector<std::string> SheetTexts(const TRecordingPrintDevice& device) {
    std::vector<std::string> texts;
    for (const auto& sheet : device.Sheets()) {
      std::string joined;
      for (const auto& call : sheet->CallsNamed("TextOut")) joined += call.Text;
      texts.push_back(joined);
    }
    return texts;
  }

  // A value member: gtest builds a new fixture for each test, so the log, the sheets and the
  // changed device values of one test never reach the next.
  TRecordingPrintDevice recording;
  TRecordingPrintDevice* recorder = &recording;
};

// All five pages are laid out and counted, but only pages 2 and 3 reach the device. BeginDoc
// already opens the first sheet, so two printed pages need just one NewPage, and a second one in
// the log would mean an empty sheet at the end.
TEST_F(RbPrinterTest, PrintRangeGoesToTheDeviceWithoutASheetAfterTheLastPage) {
  auto printer = StandardPrinter();
  printer->OutputTarget = 1;
  printer->FirstPage = 2;
  printer->LastPage = 3;
  printer->Title = "Range";
  RunPages(*printer, 5);
  EXPECT_EQ(recorder->Log, (std::vector<std::string>{"SetDeviceMode", "BeginDoc(Range)", "NewPage", "EndDoc"}));
  EXPECT_EQ(SheetTexts(*recorder), (std::vector<std::string>{"page 2", "page 3"}));
  EXPECT_EQ(printer->State(), 2);
  EXPECT_EQ(printer->PageTotal(), 5);
  EXPECT_DOUBLE_EQ(printer->ScaleX(), 96 / 254.0);  // page 5 went to a thrown-away metafile
}

// Null settings give the printer a device other than the recorder, which takes over the recorder's
// selection: index 1 is "B". A later SetPrinterIndex must also show in the device settings.
TEST_F(RbPrinterTest, OwnPrinterStartsOnTheSelectedPrinter) {
  recorder->PrinterNames = {"A", "B"};
  recorder->Index = 1;
  TRbPrinter printer(nullptr, nullptr, recorder);
  ASSERT_NE(printer.Device(), recorder);
  EXPECT_EQ(printer.Device()->DeviceName(), "B");
  printer.SetPrinterIndex(0);
  EXPECT_EQ(printer.DeviceSettings().DeviceName, "A");
}

// With no StartNewPage between begin and end the run still finishes in state 2, and its stream
// holds nothing but the 128 bytes of the header.
TEST_F(RbPrinterTest, RunWithoutPagesLeavesOnlyTheHeader) {
  TRbPrinter printer(nullptr, nullptr, recorder);
  printer.BeginDocument();
  printer.EndDocument();
  EXPECT_EQ(printer.State(), 2);
  EXPECT_EQ(printer.PageTotal(), 0);
  ASSERT_NE(printer.RunStream(), nullptr);
  EXPECT_EQ(printer.RunStream()->Size(), 128);
}

TEST_F(RbPrinterTest, PageImagesOnlyInsideTheRun) {
  TRbPrinter printer(nullptr, nullptr, recorder);
  EXPECT_EQ(printer.PageImage(1), nullptr);  // before a run
  RunPages(printer, 3);
  EXPECT_EQ(printer.PageImage(0), nullptr);
  EXPECT_EQ(printer.PageImage(4), nullptr);
  // Page numbers count from 1, so 0 and 4 lie just outside a run of three. The size follows from
  // tenths of a millimetre: 2100 * 96 / 254 = 793.7, rounded to 794, and 2970 * 96 / 254 = 1122.5,
  // rounded to 1123.
  const auto page2 = printer.PageImage(2);
  ASSERT_NE(page2, nullptr);
  EXPECT_EQ(page2->Texts(), (std::vector<std::string>{"page 2"}));
  EXPECT_EQ(page2->Width(), 794);   // 210 mm at 96 pixels per inch
  EXPECT_EQ(page2->Height(), 1123);
}

// Aborting a run to the page list closes the open page and keeps it readable, while aborting a run
// to the device cancels the print job. Both end in state 2.
TEST_F(RbPrinterTest, AbortKeepsThePagesSoFarOrAbortsTheJob) {
  TRbPrinter listPrinter(nullptr, nullptr, recorder);
  listPrinter.BeginDocument();
  listPrinter.StartNewPage();
  listPrinter.StartNewPage();
  listPrinter.PageCanvas()->TextOut(10, 10, "open page");
  listPrinter.AbortDocument();
  EXPECT_EQ(listPrinter.State(), 2);
  ASSERT_NE(listPrinter.PageImage(2), nullptr);
  EXPECT_EQ(listPrinter.PageImage(2)->Texts(), (std::vector<std::string>{"open page"}));

  auto devicePrinter = StandardPrinter();
  devicePrinter->OutputTarget = 1;
  devicePrinter->BeginDocument();
  devicePrinter->StartNewPage();
  devicePrinter->AbortDocument();
  EXPECT_EQ(recorder->Log.back(), "Abort");
  EXPECT_FALSE(recorder->Printing());
  EXPECT_EQ(devicePrinter->State(), 2);
}

TEST_F(RbPrinterTest, StateErrors) {
  TRbPrinter printer(nullptr, nullptr, recorder);
  try {
    printer.StartNewPage();
    // Reached only when the call above did not throw. ADD_FAILURE records that and lets the
    // remaining state checks run.
    ADD_FAILURE();
  } catch (const ERbError& e) {
    EXPECT_STREQ(e.what(), "Illegal call to NewPage");
  }
  printer.BeginDocument();
  try {
    printer.BeginDocument();
    ADD_FAILURE();
  } catch (const ERbError& e) {
    EXPECT_STREQ(e.what(), "RbPrinter not ready");
  }
  // ClearRun is called with the document still open and must bring the printer back to state 0.
  printer.ClearRun();
  EXPECT_EQ(printer.State(), 0);
}

// A resolution of 0 would make the scale 0 and collapse every position to one point. The fallback
// is the rounded constant 0.37795, not the quotient 96 / 254 = 0.3779527..., which
// EXPECT_DOUBLE_EQ would tell apart.
TEST_F(RbPrinterTest, ZeroDpiDeviceGetsTheDefaultScale) {
  recorder->ResolutionX = 0;
  recorder->ResolutionY = 0;
  auto printer = StandardPrinter();
  printer->OutputTarget = 1;
  printer->BeginDocument();
  EXPECT_DOUBLE_EQ(printer->ScaleX(), 0.37795);
  EXPECT_DOUBLE_EQ(printer->ScaleY(), 0.37795);
}

TEST_F(RbPrinterTest, ConversionsAndLandscapePaper) {
  auto printer = StandardPrinter();
  EXPECT_EQ(printer->HorzSize(1000), 378);  // 0.37795 after construction
  ASSERT_TRUE(printer->DeviceSettings().SetOrientation(poLandscape));
  EXPECT_EQ(printer->PaperWidth(), 2970);
  EXPECT_EQ(printer->PaperLength(), 2100);
  // The offsets change after the printer was built, so ReadFromDevice has to fetch them before
  // BeginDocument. 120 pixels at 600 dpi are 120 * 254 / 600 = 50.8 tenths of a millimetre, hence
  // a left shift of 51, and HorzPos subtracts it.
  recorder->OffsetX = 120;  // 5.08 mm at 600 dpi
  recorder->OffsetY = 60;
  printer->DeviceSettings().ReadFromDevice();
  printer->OutputTarget = 1;
  printer->BeginDocument();
  EXPECT_EQ(printer->LeftShift(), 51);
  EXPECT_EQ(printer->HorzPos(51), 0);
  // The top offset of 60 pixels is 25.4 tenths, rounded to 25 before it is subtracted: 75 * 600 /
  // 254 = 177.2 gives pixel 177.
  EXPECT_EQ(printer->VertPos(100), static_cast<int>(std::nearbyint((100 - 25) * 600 / 254.0)));
}

// The first two rows save the same pages and differ only in the papers the device offers, so the
// guess depends on that list as well as on the page size.
TEST_F(RbPrinterTest, SavedFileGuessesThePaper) {
  struct Row {
    std::vector<int> papers;
    bool landscape;
    TRbPaperSize expected;
    TPrinterOrientation orientation;
  } rows[] = {
      {{9, 10}, false, TRbPaperSize::A4Small, poPortrait},
      {{1, 9}, false, TRbPaperSize::A4, poPortrait},
      {{9, 10}, true, TRbPaperSize::A4Small, poLandscape},
  };
  for (const auto& row : rows) {
    const std::string name = PrinterTempName("guess.rbp");
    {
      TRbPrinter maker(nullptr, nullptr, recorder);
      if (row.landscape) maker.DeviceSettings().SetOrientation(poLandscape);
      RunPages(maker, 2);
      maker.WriteReportFile(name);
    }
    recorder->Papers = row.papers;
    TRbPrinter reader(nullptr, nullptr, recorder);
    // Letter is none of the expected results, so a paper that was never changed by reading would
    // fail the check.
    reader.DeviceSettings().SetPaperSize(TRbPaperSize::Letter);
    // PagesFromFile is a global that reading sets to true. Without this reset the second row would
    // pass on the value left by the first.
    PagesFromFile = false;
    reader.ReadReportFile(name);
    EXPECT_EQ(reader.State(), 2);
    EXPECT_EQ(reader.PageTotal(), 2);
    EXPECT_TRUE(reader.PagesKept);
    EXPECT_TRUE(PagesFromFile);
    EXPECT_EQ(reader.DeviceSettings().PaperSize(), row.expected);
    EXPECT_EQ(reader.DeviceSettings().Orientation(), row.orientation);
    DeleteFile(name);
  }
}

TEST_F(RbPrinterTest, PrintsStoredPagesInRange) {
  auto printer = StandardPrinter();
  RunPages(*printer, 4);
  // Drops the calls made so far, so the comparison below sees only what PrintStoredPages does. The
  // range is set after the run, when all four pages are already in the list.
  recorder->Log.clear();
  printer->FirstPage = 2;
  printer->LastPage = 3;
  printer->Title = "Stored";
  printer->PrintStoredPages();
  EXPECT_EQ(recorder->Log, (std::vector<std::string>{"SetDeviceMode", "BeginDoc(Stored)", "NewPage", "EndDoc"}));
  EXPECT_EQ(SheetTexts(*recorder), (std::vector<std::string>{"page 2", "page 3"}));
}

// Cancels its printer when the first sheet is drawn on.
class CancellingDevice : public TRecordingPrintDevice {
public:
  TCanvas& Canvas() override {
    // The pointer stays null until the test has filled the page list, so only the stored printing
    // is cancelled, in the middle of its first sheet.
    if (printer) printer->CancelRun();
    return TRecordingPrintDevice::Canvas();
  }
  TRbPrinter* printer = nullptr;
};

// The cancelled job must end with Abort, not EndDoc, must not open a second sheet, and must not
// call OnAfterPrint.
TEST_F(RbPrinterTest, CancelStopsStoredPrintingAfterAborting) {
  CancellingDevice device;
  CancellingDevice* cancelling = &device;
  auto printer = StandardPrinter(cancelling);
  RunPages(*printer, 3);
  cancelling->printer = printer.get();
  bool afterPrint = false;
  printer->OnAfterPrint = [&] { afterPrint = true; };
  printer->PrintStoredPages();
  EXPECT_EQ(cancelling->Log, (std::vector<std::string>{"SetDeviceMode", "BeginDoc()", "Abort"}));
  EXPECT_FALSE(cancelling->Printing());
  EXPECT_FALSE(afterPrint);
}

// With a report window set and pages not kept, PrintStoredPages hands the work to PrintAgain and
// leaves the device untouched. PrintsStoredPagesInRange has no window and prints from the list.
TEST_F(RbPrinterTest, AsksTheReportToPrintAgainWhenPagesAreNotKept) {
  struct Window : IRbReportWindow {
    void PrintAgain() override { ++again; }
    void PreviewClosed(TRbPrinter&) override { ++closed; }
    int again = 0, closed = 0;
  } window;
  auto printer = StandardPrinter();
  RunPages(*printer, 1);
  printer->ReportWindow = &window;
  recorder->Log.clear();
  printer->PrintStoredPages();
  EXPECT_EQ(window.again, 1);
  EXPECT_TRUE(recorder->Log.empty());
  printer->NotifyPreviewClosed();
  EXPECT_EQ(window.closed, 1);
}

TEST_F(RbPrinterTest, ProgressArrivesQueued) {
  struct Target : TRbProgressTarget {
    void ProgressMessage(int percent) override { progress.push_back(percent); }
    void PagesReadyMessage(int pages) override { ready.push_back(pages); }
    std::vector<int> progress, ready;
  };
  // Held by pointer so that the test can destroy the target while the printer still lives and a
  // message is still waiting.
  auto target = std::make_unique<Target>();
  TRbPrinter printer(nullptr, nullptr, recorder);
  printer.ProgressTarget = target.get();
  printer.BeginDocument();
  printer.StartNewPage();
  printer.StartNewPage();
  printer.SetProgress(40);
  // Page 1 was finished by the second StartNewPage, but its message waits for the event loop.
  // EndDocument finishes page 2 in the same way, which later gives {1, 2}.
  EXPECT_TRUE(target->ready.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(target->ready, (std::vector<int>{1}));
  EXPECT_EQ(target->progress, (std::vector<int>{40}));
  printer.EndDocument();
  QCoreApplication::processEvents();
  EXPECT_EQ(target->ready, (std::vector<int>{1, 2}));
  printer.SetPagesReady(9);
  target.reset();  // a target that is gone gets nothing
  QCoreApplication::processEvents();
}

// A refused file must leave nothing half loaded: the state stays 0 and no page can be fetched.
TEST_F(RbPrinterTest, DamagedFileIsRefused) {
  TRbPrinter printer(nullptr, nullptr, recorder);
  EXPECT_THROW(printer.ReadReportFile(std::string(SARNIX_FIXTURES_DIR) + "/report/cyclic-offsets.rbp"), ERbError);
  EXPECT_EQ(printer.State(), 0);
  EXPECT_EQ(printer.PageImage(1), nullptr);
}

// Positions count from 1 and 0 means not found; the text sought is the first argument. An empty
// one also gives 0, where std::string::find would report a match at the start.
TEST(TextPosition, FindsTheFirstOccurrence) {
  EXPECT_EQ(TextPosition("lo", "hello lo"), 4);
  EXPECT_EQ(TextPosition("x", "hello"), 0);
  EXPECT_EQ(TextPosition("", "hello"), 0);
  EXPECT_EQ(TextPosition("hello", "hello"), 1);
}

}  // namespace
