#pragma once
// The printer choices a report keeps: TRbPrinterSettings holds them, TBandReportPrinterSettings
// (a report's published PrinterSettings) publishes them for the component stream. The report
// copies them into its printer's TPrinterSettings before a run.
#include <cstdint>
#include <string>

#include "Persistent.h"
#include "PrintDevice.h"
#include "RbPaperTables.h"

class TRbPrinterSettings : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  void Assign(const TRbPrinterSettings& source) { *this = source; }

  int Copies = 1;
  bool Duplex = false;
  TPrinterOrientation Orientation = poPortrait;
  TRbBin OutputBin = TRbBin::Auto;
  TRbPaperSize PaperSize = TRbPaperSize::Letter;
  int PrinterIndex = -1;  // the platform's current printer
  // The name of the printer PrinterIndex chose in the setup dialog (empty: none chosen). It
  // finds that printer again when printers installed or removed since have moved the indexes.
  std::string PrinterName;
  std::string Title;
  int FirstPage = 0;
  int LastPage = 0;
  bool PrintMetaFile = false;
  bool UseStandardprinter = false;
  bool UseExtendedDuplex = false;
  int ExtendedDuplex = 0;
  std::int32_t MemoryLimit = 250000;
  int PrintQuality = 0;
  int Collate = 0;
  int ColorOption = 0;
  bool UseCustomBinCode = false;
  int CustomBinCode = 0;
  bool UseCustomPaperCode = false;
  int CustomPaperCode = 0;
};

class TBandReportPrinterSettings : public TRbPrinterSettings {
public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};
