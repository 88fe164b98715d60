#pragma once
// The settings of one report printer's device: read from the print device (resolution,
// copies, bin, duplex, offsets, paper, available papers, quality, collate, colour) and
// written back before a job. Setters refuse what the device does not support; without a
// device (pages for the page list only) paper and orientation are taken as given.
//
// The two events see the settings record the device hands out and may veto the step: with
// Cancel set, OnGetPrinterSettings keeps every value as it was and OnApplyPrinterSettings
// keeps the device as it was.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "PrintDevice.h"
#include "RbPaperTables.h"

class TPrinterSettings;
using TRbPrinterEvent = std::function<void(TPrinterSettings& sender, bool& cancel, TPrintDeviceMode& devMode)>;

class TPrinterSettings {
public:
  TPrinterSettings() = default;

  // The device read and written (not owned); when it lists a printer, its settings are read.
  void AttachPrinter(TPrintDevice* printer);
  TPrintDevice* PlatformPrinter() const { return printer_; }
  void ReadFromDevice();
  void ApplyToDevice();

  // True when a device with a settings record supports every field in `fields`.
  bool HasDevModeFields(std::uint32_t fields) const;

  // Store the value only when the device supports the field; answer whether it does.
  bool SetCopies(int copies);
  bool SetOrientation(TPrinterOrientation orientation);
  bool SetDuplex(bool duplex);
  bool SetOutputBin(TRbBin bin);
  // An available size is taken; Default is always taken; any other size changes nothing.
  // Answers whether the size is available.
  bool SetPaperSize(TRbPaperSize size);
  void SetPhysWidth(int width) { physWidth_ = width; }
  void SetPhysLength(int length) { physLength_ = length; }

  int Copies() const { return copies_; }
  TPrinterOrientation Orientation() const { return orientation_; }
  bool Duplex() const { return duplex_; }
  TRbBin OutputBin() const { return outputBin_; }
  TRbPaperSize PaperSize() const { return paperSize_; }
  bool PaperAvailable(TRbPaperSize size) const { return paperAvailable_[static_cast<std::size_t>(size)]; }
  int PhysWidth() const { return physWidth_; }
  int PhysLength() const { return physLength_; }
  // The device's own paper as last read (upright, layout units): a custom size set since does
  // not change it.
  int DevicePaperWidth() const { return devicePaperWidth_; }
  int DevicePaperLength() const { return devicePaperLength_; }
  // Layout units (tenths of a millimetre): the table's size, or PhysWidth and PhysLength for
  // Default and Custom.
  int PaperWidth() const;
  int PaperLength() const;
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  int OffsetLeft() const { return offsetLeft_; }
  int OffsetTop() const { return offsetTop_; }

  std::string DeviceName, DriverName, PortName;
  bool PrintMetaFile = false;
  bool UseStandardprinter = false;
  bool UseExtendedDuplex = false;
  int ExtendedDuplex = 0;  // a platform duplex code; 0 = use Duplex
  bool UseCustomBinCode = false;
  int CustomBinCode = 0;
  int PrintQuality = 0;
  int Collate = 0;
  int ColorOption = 0;
  std::int32_t MemoryLimit = 250000;
  bool UseCustomPaperCode = false;
  int CustomPaperCode = 0;
  TRbPrinterEvent OnGetPrinterSettings;
  TRbPrinterEvent OnApplyPrinterSettings;

private:
  // Names and the settings record; false when the device has none.
  bool QueryDevice(TPrintDeviceMode& mode);

  TPrintDevice* printer_ = nullptr;
  int copies_ = 1;
  bool duplex_ = false;
  TPrinterOrientation orientation_ = poPortrait;
  TRbBin outputBin_ = TRbBin::First;
  TRbPaperSize paperSize_ = TRbPaperSize::A4;
  std::array<bool, kRbPaperSizeCount> paperAvailable_{};
  int physWidth_ = 0, physLength_ = 0;
  int devicePaperWidth_ = 0, devicePaperLength_ = 0;
  int dpiX_ = 0, dpiY_ = 0;
  int offsetTop_ = 0, offsetLeft_ = 0;
};
