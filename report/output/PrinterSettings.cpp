/*
 * Moves printer settings between a print device and the values kept here. Attaching a device that
 * lists a printer reads them at once; the setters then change only the kept values, and
 * ApplyToDevice writes them back. Writing starts from a record freshly fetched through
 * QueryDevice, so whatever is not overwritten stays as the device has it. Lengths are held in
 * tenths of a millimetre.
 */
#include "PrinterSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Application.h"
#include "common/RbRounding.h"

namespace {
// Pixels at `dpi` to tenths of a millimetre; a device without a resolution gives 0.
int PixelsToLayout(int pixels, int dpi) { return dpi > 0 ? RbRoundEven(static_cast<double>(pixels) / dpi * 254.0) : 0; }
// Holds a value at the nearest 16-bit limit instead of letting it wrap: 40000 becomes 32767, not a
// negative number.
std::int16_t Short(int v) {
  return static_cast<std::int16_t>(std::clamp(v, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                                              static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}
}  // namespace

// Null detaches the device and leaves the values last read in place.
void TPrinterSettings::AttachPrinter(TPrintDevice* printer) {
  printer_ = printer;
  if (printer_ && !printer_->Printers().empty()) ReadFromDevice();
}

// Needs a device, which both callers check first. The three names are refreshed even when the
// answer is false.
bool TPrinterSettings::QueryDevice(TPrintDeviceMode& mode) {
  if (Application) Application->ProcessMessages();
  DeviceName = printer_->DeviceName();
  DriverName = printer_->DriverName().substr(0, 63);
  PortName = printer_->PortName();
  return printer_->GetDeviceMode(mode);
}

// Asks the device anew on each call, and every requested bit must be present, not just one of
// them.
bool TPrinterSettings::HasDevModeFields(std::uint32_t fields) const {
  TPrintDeviceMode mode;
  return printer_ && printer_->GetDeviceMode(mode) && (mode.Fields & fields) == fields;
}

void TPrinterSettings::ReadFromDevice() {
  if (!printer_) return;
  TPrintDeviceMode mode;
  if (!QueryDevice(mode)) return;
  bool skip = false;
  // The handler gets the record by reference before anything is stored, so its changes to the
  // record are what the lines below read.
  if (OnGetPrinterSettings) OnGetPrinterSettings(*this, skip, mode);
  if (skip) return;
  const TPrintDevice& device = *printer_;
  dpiX_ = device.DpiX();
  dpiY_ = device.DpiY();
  copies_ = (mode.Fields & DM_COPIES) ? mode.Copies : 1;
  outputBin_ = TRbBin::First;
  if (mode.Fields & DM_DEFAULTSOURCE) RbBinOfCode(mode.DefaultSource, outputBin_);
  if (mode.Fields & DM_DUPLEX) {
    duplex_ = mode.Duplex != DMDUP_SIMPLEX;
    ExtendedDuplex = mode.Duplex;
  }
  // Relies on the resolution read above: 60 pixels at 600 dpi are 25.4 tenths of a millimetre,
  // stored as 25.
  offsetLeft_ = PixelsToLayout(device.PhysicalOffsetX(), dpiX_);
  offsetTop_ = PixelsToLayout(device.PhysicalOffsetY(), dpiY_);
  paperSize_ = TRbPaperSize::Default;
  if (mode.Fields & DM_PAPERSIZE) RbPaperSizeOfCode(mode.PaperSize, paperSize_);
  physWidth_ = PixelsToLayout(device.PhysicalWidth(), dpiX_);
  physLength_ = PixelsToLayout(device.PhysicalHeight(), dpiY_);
  // The device measures its paper as it lies in the device's orientation (landscape after a
  // plot's job); the settings keep the upright paper, which PaperWidth and PaperLength give.
  if ((mode.Fields & DM_ORIENTATION) && mode.Orientation == DMORIENT_LANDSCAPE) std::swap(physWidth_, physLength_);
  devicePaperWidth_ = physWidth_;
  devicePaperLength_ = physLength_;
  // A device that reports no list leaves the earlier availability standing. The search starts at
  // 1, so entry 0 is never matched to a device code.
  if (const auto codes = device.PaperCodes()) {
    paperAvailable_.fill(false);
    for (int code : *codes) {
      for (int i = 1; i < kRbPaperSizeCount; ++i) {
        if (RbPaperCode(static_cast<TRbPaperSize>(i)) == code) {
          paperAvailable_[static_cast<std::size_t>(i)] = true;
          break;
        }
      }
    }
  }
  // Custom has to be offered whatever the device lists, or SetPaperSize would refuse it.
  paperAvailable_[static_cast<std::size_t>(TRbPaperSize::Custom)] = true;
  PrintQuality = mode.PrintQuality;
  Collate = mode.Collate;
  ColorOption = mode.Color;
}

void TPrinterSettings::ApplyToDevice() {
  if (!printer_) return;
  TPrintDeviceMode mode;
  if (!QueryDevice(mode)) return;
  // Kept before more flags are added, so the tests below ask what the device supports and not what
  // this method has set.
  const std::uint32_t supported = mode.Fields;
  mode.Fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  mode.PaperLength = Short(PaperLength());
  mode.PaperWidth = Short(PaperWidth());
  // With Default no paper code is chosen, and the record keeps the device's own; the lengths above
  // are sent all the same.
  if ((supported & DM_PAPERSIZE) && paperSize_ != TRbPaperSize::Default) {
    mode.Fields |= DM_PAPERSIZE;
    mode.PaperSize = Short(UseCustomPaperCode ? CustomPaperCode : RbPaperCode(paperSize_));
  }
  mode.Fields |= DM_COPIES;
  mode.Copies = Short(copies_);
  if (supported & DM_DUPLEX) {
    mode.Duplex = Short(ExtendedDuplex != 0 ? ExtendedDuplex : duplex_ ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX);
  }
  mode.Fields |= DM_DEFAULTSOURCE;
  mode.DefaultSource = Short(UseCustomBinCode ? CustomBinCode : RbBinCode(outputBin_));
  mode.Fields |= DM_ORIENTATION;
  mode.Orientation = orientation_ == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (supported & DM_COLLATE) mode.Collate = Short(Collate);
  bool skip = false;
  // Called last, so the handler sees the finished record, and its changes go to the device unless
  // it sets skip.
  if (OnApplyPrinterSettings) OnApplyPrinterSettings(*this, skip, mode);
  if (!skip) printer_->SetDeviceMode(mode);
}

bool TPrinterSettings::SetCopies(int copies) {
  const bool supported = HasDevModeFields(DM_COPIES);
  if (supported) copies_ = copies;
  return supported;
}

bool TPrinterSettings::SetOrientation(TPrinterOrientation orientation) {
  // Without a device there is nothing to refuse: pages go to the page list only.
  const bool supported = !printer_ || HasDevModeFields(DM_ORIENTATION);
  if (supported) orientation_ = orientation;
  return supported;
}

bool TPrinterSettings::SetDuplex(bool duplex) {
  const bool supported = HasDevModeFields(DM_DUPLEX);
  if (supported) duplex_ = duplex;
  return supported;
}

bool TPrinterSettings::SetOutputBin(TRbBin bin) {
  const bool supported = HasDevModeFields(DM_DEFAULTSOURCE);
  if (supported) outputBin_ = bin;
  return supported;
}

bool TPrinterSettings::SetPaperSize(TRbPaperSize size) {
  // Without a device every size but Default counts as available. Default is stored even when the
  // answer is false, so false does not always mean that nothing changed.
  const bool available = PaperAvailable(size) || (!printer_ && size != TRbPaperSize::Default);
  if (available || size == TRbPaperSize::Default) paperSize_ = available ? size : TRbPaperSize::Default;
  return available;
}

// Table sizes are in millimetres, so a width of 210 gives 2100.
int TPrinterSettings::PaperWidth() const {
  if (paperSize_ == TRbPaperSize::Default || paperSize_ == TRbPaperSize::Custom) return physWidth_;
  return RbRoundEven(RbPaperInfo(paperSize_).WidthMM * 10);
}

int TPrinterSettings::PaperLength() const {
  if (paperSize_ == TRbPaperSize::Default || paperSize_ == TRbPaperSize::Custom) return physLength_;
  return RbRoundEven(RbPaperInfo(paperSize_).LengthMM * 10);
}
