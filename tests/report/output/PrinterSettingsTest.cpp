// Printer settings against the recording print device: the code tables, the setters that
// refuse what the device lacks, the events' veto, and the stored report settings.
#include <gtest/gtest.h>

#include <vector>

#include "output/PrinterSettings.h"
#include "output/RbPrinterSettings.h"
#include "Reader.h"
#include <utility>

#include "RecordingPrintDevice.h"
#include "Streams.h"
#include "Writer.h"

namespace {

// Drives TPrinterSettings against a recording device whose mode and geometry the tests fill in by
// hand. AttachPrinter reads the device into the settings, so the device is prepared before it is
// attached, and a later change to it is picked up through ReadFromDevice. ApplyToDevice goes the
// other way and writes the settings into the device's mode, where the raw codes are checked. The
// last test uses no device: it sends a TBandReportPrinterSettings through the component stream and
// back.
TEST(PrinterSettings, ReadsPaperCodes) {
  struct Row {
    int code;
    TRbPaperSize expected;
  } rows[] = {{9, TRbPaperSize::A4}, {1, TRbPaperSize::Letter}, {256, TRbPaperSize::Custom},
              {68, TRbPaperSize::A3ExtraTrans}, {999, TRbPaperSize::Default}, {0, TRbPaperSize::Default}};
  // Each row gets a fresh device and fresh settings, so no paper size can carry over from the row
  // before. 999 and 0 name no known paper and read as Default.
  for (const auto& row : rows) {
    TRecordingPrintDevice device;
    device.Mode.PaperSize = static_cast<std::int16_t>(row.code);
    TPrinterSettings settings;
    settings.AttachPrinter(&device);
    EXPECT_EQ(settings.PaperSize(), row.expected) << row.code;
  }
}

TEST(PrinterSettings, ReadsBinsDuplexAndGeometry) {
  TRecordingPrintDevice device;
  device.Mode.DefaultSource = 1;
  device.Mode.Duplex = 2;
  device.Mode.Copies = 3;
  device.ResolutionX = 600;
  device.ResolutionY = 300;
  device.OffsetX = 100;  // 4.2333 mm
  device.OffsetY = 60;   // 5.08 mm
  TPrinterSettings settings;
  settings.AttachPrinter(&device);
  EXPECT_EQ(settings.OutputBin(), TRbBin::First);
  // One device code feeds two values: 2 turns the Duplex flag on and is also kept as it stands in
  // ExtendedDuplex.
  EXPECT_TRUE(settings.Duplex());
  EXPECT_EQ(settings.ExtendedDuplex, 2);
  EXPECT_EQ(settings.Copies(), 3);
  // Offsets arrive in device dots and become tenths of a millimetre, each by its own axis: 100 /
  // 600 * 254 = 42.3 gives 42, and 60 / 300 * 254 = 50.8 gives 51, so the result is rounded, not
  // cut off.
  EXPECT_EQ(settings.OffsetLeft(), 42);
  EXPECT_EQ(settings.OffsetTop(), 51);
  EXPECT_EQ(settings.PhysWidth(), 2100);
  EXPECT_EQ(settings.DpiY(), 300);

  device.Mode.DefaultSource = 12;  // no bin has it
  settings.ReadFromDevice();
  EXPECT_EQ(settings.OutputBin(), TRbBin::First);
}

// A device left in landscape (by a plot's job) measures its paper turned; the settings keep the
// paper upright, so a report's Default paper is the same whichever way the device lies.
TEST(PrinterSettings, ReadsThePaperUprightFromADeviceInLandscape) {
  TRecordingPrintDevice device;  // A4 at 600 dpi
  // Fields tells which members of the mode count, so the orientation needs its flag as well as its
  // value.
  device.Mode.Fields |= DM_ORIENTATION;
  device.Mode.Orientation = DMORIENT_LANDSCAPE;
  // Swapping the two sides makes the device report a wide sheet; the settings have to turn it back
  // to 2100 by 2970.
  std::swap(device.Width, device.Height);
  TPrinterSettings settings;
  settings.AttachPrinter(&device);
  EXPECT_EQ(settings.PhysWidth(), 2100);
  EXPECT_EQ(settings.PhysLength(), 2970);
}

TEST(PrinterSettings, AppliesCodesToTheDevice) {
  TRecordingPrintDevice device;
  TPrinterSettings settings;
  settings.AttachPrinter(&device);
  ASSERT_TRUE(settings.SetOutputBin(TRbBin::Upper));
  ASSERT_TRUE(settings.SetOrientation(poLandscape));
  // A non-zero ExtendedDuplex is written as it is and overrides the flag. Once it is 0, as further
  // down, the flag decides, and true becomes DMDUP_HORIZONTAL.
  settings.ExtendedDuplex = 2;
  settings.SetDuplex(false);
  settings.ApplyToDevice();
  EXPECT_EQ(device.Mode.DefaultSource, 1);
  EXPECT_EQ(device.Mode.Duplex, 2);  // extended duplex wins
  EXPECT_EQ(device.Mode.Orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(device.Mode.PaperSize, 9);
  // The paper is written upright, 2100 by 2970, although the job is landscape: Orientation alone
  // carries the turn.
  EXPECT_EQ(device.Mode.PaperWidth, 2100);
  EXPECT_EQ(device.Mode.PaperLength, 2970);

  settings.ExtendedDuplex = 0;
  settings.SetDuplex(true);
  // With this set, CustomBinCode replaces the code of the bin chosen earlier, Upper, which went
  // out as 1.
  settings.UseCustomBinCode = true;
  settings.CustomBinCode = 261;  // a driver's own bin: kept as given
  settings.ApplyToDevice();
  EXPECT_EQ(device.Mode.Duplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(device.Mode.DefaultSource, 261);
}

TEST(PrinterSettings, SettersRefuseWhatTheDeviceLacks) {
  TRecordingPrintDevice device;
  // With paper size as the sole supported field, copies, orientation, duplex and bin are refused.
  // Letter is refused for another reason: the paper list holds just code 9, A4.
  device.Mode.Fields = DM_PAPERSIZE;
  device.Papers = std::vector<int>{9};
  TPrinterSettings settings;
  settings.AttachPrinter(&device);
  EXPECT_FALSE(settings.SetCopies(4));
  EXPECT_EQ(settings.Copies(), 1);
  EXPECT_FALSE(settings.SetOrientation(poLandscape));
  EXPECT_FALSE(settings.SetDuplex(true));
  EXPECT_FALSE(settings.SetOutputBin(TRbBin::Manual));
  EXPECT_FALSE(settings.SetPaperSize(TRbPaperSize::Letter));
  EXPECT_EQ(settings.PaperSize(), TRbPaperSize::A4);
  EXPECT_TRUE(settings.SetPaperSize(TRbPaperSize::Custom));  // always available
  // False does not mean unchanged here: Default still becomes the paper size, whereas the refused
  // Letter left A4 in place.
  EXPECT_FALSE(settings.SetPaperSize(TRbPaperSize::Default));
  EXPECT_EQ(settings.PaperSize(), TRbPaperSize::Default);
  // A paper list the device cannot give keeps the earlier one; Custom stays available.
  device.Papers.reset();
  settings.ReadFromDevice();
  EXPECT_TRUE(settings.PaperAvailable(TRbPaperSize::A4));
  EXPECT_TRUE(settings.PaperAvailable(TRbPaperSize::Custom));
}

TEST(PrinterSettings, PaperSizesInLayoutUnits) {
  TRecordingPrintDevice device;
  TPrinterSettings settings;
  settings.AttachPrinter(&device);
  ASSERT_EQ(settings.PaperSize(), TRbPaperSize::A4);
  EXPECT_EQ(settings.PaperWidth(), 2100);
  EXPECT_EQ(settings.PaperLength(), 2970);
  // For Custom the paper's measures come from PhysWidth and PhysLength instead of the named size.
  settings.SetPaperSize(TRbPaperSize::Custom);
  settings.SetPhysWidth(1234);
  settings.SetPhysLength(2345);
  EXPECT_EQ(settings.PaperWidth(), 1234);
  EXPECT_EQ(settings.PaperLength(), 2345);
  // A named size must win over the custom measures just set: Letter is 8.5 by 11 inches, and times
  // 254 that is 2159 by 2794.
  settings.SetPaperSize(TRbPaperSize::Letter);
  EXPECT_EQ(settings.PaperWidth(), 2159);
  EXPECT_EQ(settings.PaperLength(), 2794);
}

TEST(PrinterSettings, SkippingEventsChangeNothing) {
  TRecordingPrintDevice device;
  device.Mode.PaperSize = 1;
  TPrinterSettings settings;
  int calls = 0;
  settings.OnGetPrinterSettings = [&](TPrinterSettings&, bool& cancel, TPrintDeviceMode&) {
    ++calls;
    cancel = true;
  };
  settings.AttachPrinter(&device);
  EXPECT_EQ(calls, 1);
  // The device holds Letter, code 1, so A4 here shows that the cancelled read took nothing over.
  EXPECT_EQ(settings.PaperSize(), TRbPaperSize::A4);  // as constructed
  EXPECT_EQ(settings.DpiX(), 0);

  settings.OnApplyPrinterSettings = [&](TPrinterSettings&, bool& cancel, TPrintDeviceMode& mode) {
    // The handler may edit the mode before cancelling; the edit must be dropped too, so the device
    // still has 1 copy below.
    mode.Copies = 99;
    cancel = true;
  };
  // Drops what attaching logged, so an empty log afterwards speaks for ApplyToDevice alone.
  device.Log.clear();
  settings.ApplyToDevice();
  EXPECT_TRUE(device.Log.empty());
  EXPECT_EQ(device.Mode.Copies, 1);
  EXPECT_EQ(device.Mode.PaperSize, 1);
}

TEST(PrinterSettings, NoDeviceModeReadsNothing) {
  TRecordingPrintDevice device;
  // Without a mode, attaching leaves the resolution at 0, and no field counts as supported, so
  // SetCopies refuses.
  device.HasMode = false;
  TPrinterSettings settings;
  settings.AttachPrinter(&device);
  EXPECT_EQ(settings.DpiX(), 0);
  EXPECT_FALSE(settings.SetCopies(2));
}

TEST(RbPrinterSettings, RoundTripsThroughTheComponentStream) {
  TBandReportPrinterSettings written;
  written.Copies = 3;
  written.OutputBin = TRbBin::LargeCapacity;
  written.Duplex = true;
  written.FirstPage = 2;
  written.LastPage = 7;
  written.UseCustomPaperCode = true;
  written.CustomPaperCode = 300;
  written.ExtendedDuplex = 2;
  written.MemoryLimit = 1000;
  written.ColorOption = 2;
  TMemoryStream stream;
  {
    // The block ends the writer's life before the stream is rewound and read.
    TWriter writer(stream);
    writer.WriteProperties(written);
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  TBandReportPrinterSettings read;
  TReader reader(stream);
  reader.ReadProperties(read);
  // Pairs with WriteListEnd: the end mark follows the properties and is read after them.
  reader.ReadListEnd();
  EXPECT_EQ(read.Copies, 3);
  EXPECT_EQ(read.OutputBin, TRbBin::LargeCapacity);
  EXPECT_TRUE(read.Duplex);
  EXPECT_EQ(read.FirstPage, 2);
  EXPECT_EQ(read.LastPage, 7);
  EXPECT_TRUE(read.UseCustomPaperCode);
  EXPECT_EQ(read.CustomPaperCode, 300);
  EXPECT_EQ(read.ExtendedDuplex, 2);
  EXPECT_EQ(read.MemoryLimit, 1000);
  EXPECT_EQ(read.ColorOption, 2);
  // Unpublished values keep their construction defaults.
  EXPECT_EQ(read.PaperSize, TRbPaperSize::Letter);
  EXPECT_EQ(read.PrinterIndex, -1);
}

}  // namespace
