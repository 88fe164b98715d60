// The print devices: the PDF device's pages, sizes and code table, the recording device's job
// log, the system's printers and the process-wide printer.
#include <gtest/gtest.h>

#include <QPrinter>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Canvas.h"
#include "EmfFormat.h"
#include "Exceptions.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "MetafileWalker.h"
#include "PdfPrintDevice.h"
#include "PrivateTempFolder.h"
#include "RecordingPrintDevice.h"
#include "PdfPageCount.h"
#include "UiTestEnvironment.h"

namespace {

// A folder of this process's own (made once, removed when the tests end): nobody else can make
// a name in it first or put a link there.
std::filesystem::path PrintDeviceTestFolder() {
  static const testsupport::ProgramTempFolder folder("print-device");
  return folder.Path();
}

std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PdfPrintDevice, WritesOnePdfPagePerSheetInTheSettingsSize) {
  const std::string name = (PrintDeviceTestFolder() / "device.pdf").string();
  TPdfPrintDevice device(name);
  TPrintDeviceMode mode;
  ASSERT_TRUE(device.GetDeviceMode(mode));
  EXPECT_EQ(mode.PaperSize, 9);
  EXPECT_EQ(device.PhysicalWidth(), 2480);  // 210 mm at 300 dpi
  mode.Fields = DM_ORIENTATION;
  mode.Orientation = DMORIENT_LANDSCAPE;
  mode.PaperSize = 1;  // not flagged: kept as it was
  device.SetDeviceMode(mode);
  TPrintDeviceMode read;
  device.GetDeviceMode(read);
  EXPECT_EQ(read.PaperSize, 9);
  EXPECT_EQ(device.PhysicalWidth(), 3508);
  EXPECT_EQ(device.PhysicalHeight(), 2480);

  device.BeginDoc("Two sheets");
  EXPECT_TRUE(device.Printing());
  device.Canvas().Rectangle(100, 100, 1000, 600);
  device.NewPage();
  device.Canvas().TextOut(200, 200, "second");
  device.EndDoc();
  EXPECT_FALSE(device.Printing());

  const std::string bytes = Slurp(name);
  EXPECT_EQ(CountPdfPages(bytes), 2);
  EXPECT_NE(bytes.find("/MediaBox [0 0 842.000000 595.000000]"), std::string::npos);  // A4 landscape
  std::filesystem::remove(name);
}

// A page whose dotted line, pen position or dashed rectangle has one coordinate damaged far
// off the page (about 1.3e9, the largest integer, or their negatives) prints to PDF at the cost
// of the sound page: a file of about its size (the line is not drawn dot by dot across a
// billion pixels, 14 MB and seconds).
TEST(PdfPrintDevice, ACoordinateDamagedFarOffThePageCostsWhatTheSoundPageCosts) {
  TMetafile page;
  page.SetWidth(794);
  page.SetHeight(1123);
  {
    TMetafileCanvas canvas(page, "test", "");
    canvas.Pen.Style = psDot;
    canvas.MoveTo(40, 60);
    canvas.LineTo(700, 60);
    canvas.Pen.Style = psDash;
    canvas.Rectangle(40, 100, 700, 400);
    canvas.TextOut(50, 120, "Sample Description");
  }
  const std::vector<std::uint8_t> sound = page.Data();
  const std::string name = (PrintDeviceTestFolder() / "far.pdf").string();
  const auto printed = [&name](const std::vector<std::uint8_t>& bytes) {
    TMetafile picture;
    picture.SetData(bytes);
    TPdfPrintDevice device(name);
    device.BeginDoc("far");
    picture.Draw(device.Canvas(), TRect{0, 0, device.PhysicalWidth(), device.PhysicalHeight()});
    device.EndDoc();
    return Slurp(name).size();
  };
  const std::size_t soundSize = printed(sound);
  // Where each record's coordinates are: x and y of the pen position and the line's end, the
  // rectangle's corners.
  struct Field {
    std::uint32_t type, at;
  } fields[] = {{emf::EMR_MOVETOEX, 8}, {emf::EMR_MOVETOEX, 12}, {emf::EMR_LINETO, 8},    {emf::EMR_LINETO, 12},
                {emf::EMR_RECTANGLE, 8}, {emf::EMR_RECTANGLE, 16}, {emf::EMR_RECTANGLE, 20}};
  const TMetafileWalker walker(sound.data(), sound.size());
  int damaged = 0;
  for (const Field& f : fields)
    for (const TMetafileRecord& r : walker.Records()) {
      if (r.Type != f.type) continue;
      for (const std::int32_t far : {1300000000, -1300000000, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE("record " + std::to_string(f.type) + " byte " + std::to_string(f.at) + " = " + std::to_string(far));
        std::vector<std::uint8_t> bytes = sound;
        std::memcpy(bytes.data() + (r.Data - sound.data()) + f.at, &far, 4);
        EXPECT_LE(printed(bytes), 4 * soundSize) << "the sound page's PDF has " << soundSize << " bytes";
        ++damaged;
      }
    }
  EXPECT_EQ(damaged, 4 * 7);
  std::filesystem::remove(name);
}

TEST(PdfPrintDevice, MapsBinAndDuplexCodesThroughOneTable) {
  EXPECT_EQ(TPdfPrintDevice::PaperSourceFor(1), QPrinter::OnlyOne);
  EXPECT_EQ(TPdfPrintDevice::PaperSourceFor(7), QPrinter::Auto);
  EXPECT_EQ(TPdfPrintDevice::PaperSourceFor(14), QPrinter::Cassette);
  EXPECT_FALSE(TPdfPrintDevice::PaperSourceFor(12));
  EXPECT_FALSE(TPdfPrintDevice::PaperSourceFor(261));
  EXPECT_EQ(TPdfPrintDevice::DuplexModeFor(2), QPrinter::DuplexLongSide);
  EXPECT_EQ(TPdfPrintDevice::DuplexModeFor(3), QPrinter::DuplexShortSide);
  EXPECT_FALSE(TPdfPrintDevice::DuplexModeFor(4));

  // A code without a counterpart is kept in the record.
  TPdfPrintDevice device;
  TPrintDeviceMode mode;
  mode.Fields = DM_DEFAULTSOURCE | DM_DUPLEX;
  mode.DefaultSource = 261;
  mode.Duplex = 4;
  device.SetDeviceMode(mode);
  TPrintDeviceMode read;
  device.GetDeviceMode(read);
  EXPECT_EQ(read.DefaultSource, 261);
  EXPECT_EQ(read.Duplex, 4);
}

TEST(RecordingPrintDevice, LogsTheJobAndKeepsOneCanvasPerSheet) {
  TRecordingPrintDevice device;
  device.BeginDoc("Job");
  device.Canvas().TextOut(1, 2, "a");
  device.NewPage();
  device.Canvas().TextOut(3, 4, "b");
  device.EndDoc();
  device.Abort();
  EXPECT_EQ(device.Log, (std::vector<std::string>{"BeginDoc(Job)", "NewPage", "EndDoc", "Abort"}));
  ASSERT_EQ(device.Sheets().size(), 2u);
  EXPECT_EQ(device.Sheets()[1]->CallsNamed("TextOut")[0].Text, "b");
  EXPECT_THROW(device.Canvas(), EInvalidOperation);
}

}  // namespace

#include <QPrinterInfo>

#include "SystemPrintDevice.h"
#include <unistd.h>

namespace {

TEST(PrintDevice, ProcessPrinterIsTheSystemPrinterMadeOnce) {
  TPrintDevice* printer = ProcessPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(ProcessPrinter(), printer);
  EXPECT_EQ(ProcessPrinter(), printer);
  EXPECT_NE(dynamic_cast<TSystemPrintDevice*>(printer), nullptr);
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  EXPECT_EQ(printer->Printers(), names);
  printer->Refresh();
  EXPECT_EQ(ProcessPrinter(), printer);
  EXPECT_EQ(printer->Printers(), names);
}

TEST(SystemPrintDevice, ListsTheSystemPrintersWithTheDefaultSelected) {
  TSystemPrintDevice device;
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  EXPECT_EQ(device.Printers(), names);
  EXPECT_THROW(device.SetPrinterIndex(static_cast<int>(names.size())), EInvalidOperation);
  TPrintDeviceMode mode;
  if (names.empty()) {
    // Nothing to print on: no settings, and a job is refused before anything starts.
    EXPECT_EQ(device.PrinterIndex(), -1);
    EXPECT_EQ(device.DeviceName(), "");
    EXPECT_FALSE(device.GetDeviceMode(mode));
    EXPECT_FALSE(device.PaperCodes());
    try {
      device.BeginDoc("Job");
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "There is no default printer currently selected");
    }
    EXPECT_FALSE(device.Printing());
  } else {
    EXPECT_GE(device.PrinterIndex(), 0);
    EXPECT_TRUE(device.GetDeviceMode(mode));
    EXPECT_EQ(mode.Copies, 1);
  }
}

TEST(SystemPrintDevice, CanvasOriginIsThePrintableCornerOfThePaper) {
  const std::string name = (PrintDeviceTestFolder() / "system-device.pdf").string();
  TSystemPrintDevice device;
  device.SetOutputFileName(name);
  TPrintDeviceMode mode;
  ASSERT_TRUE(device.GetDeviceMode(mode));
  mode.Fields = DM_PAPERSIZE | DM_ORIENTATION;
  mode.PaperSize = 1;  // Letter
  mode.Orientation = DMORIENT_LANDSCAPE;
  device.SetDeviceMode(mode);
  const int dpi = device.DpiX();
  ASSERT_GT(dpi, 0);
  EXPECT_EQ(device.DpiY(), dpi);
  // 11 x 8.5 inches in landscape.
  EXPECT_NEAR(device.PhysicalWidth(), 11 * dpi, 2);
  EXPECT_NEAR(device.PhysicalHeight(), 8.5 * dpi, 2);
  // Full page off: the page keeps margins, and the offsets say where the printable part starts.
  EXPECT_GT(device.PhysicalOffsetX(), 0);
  EXPECT_GT(device.PhysicalOffsetY(), 0);
  EXPECT_LT(device.PhysicalOffsetX(), dpi);

  device.BeginDoc("Sheets");
  device.Canvas().Rectangle(0, 0, 500, 500);
  device.NewPage();
  device.Canvas().TextOut(10, 10, "second");
  device.EndDoc();
  const std::string bytes = Slurp(name);
  EXPECT_EQ(CountPdfPages(bytes), 2);
  EXPECT_NE(bytes.find("/MediaBox [0 0 792"), std::string::npos);  // Letter landscape: 792 x 612 points
  // The device is ready for the next job with the same settings.
  EXPECT_FALSE(device.Printing());
  EXPECT_NEAR(device.PhysicalWidth(), 11 * dpi, 2);
  device.BeginDoc("Again");
  device.Abort();
  EXPECT_FALSE(device.Printing());
  std::filesystem::remove(name);
}

}  // namespace
