/*
 * Builds the type records through which the component stream finds a report's printer settings by
 * name. The base class registers no properties of its own; the derived class names the base record
 * as its parent and adds the published ones. Each record is a function-local static made on the
 * first call, so the parent's exists by the time the derived one needs it.
 */
#include "RbPrinterSettings.h"

const TClassInfo& TRbPrinterSettings::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbPrinterSettings>("TRbPrinterSettings", &TPersistent::StaticClassInfo()).Build();
  return info;
}

const TClassInfo& TBandReportPrinterSettings::StaticClassInfo() {
  // Without a declared default a value is always written, as the report forms store them.
  using S = TBandReportPrinterSettings;
  // Members absent from this table, such as Orientation, PaperSize and PrinterIndex, are not
  // published by it. MemoryLimit's default must stay equal to its initial value in the class: a
  // value left out of the stream keeps what the constructor set.
  static const TClassInfo info =
      TClassBuilder<S>("TBandReportPrinterSettings", &TRbPrinterSettings::StaticClassInfo())
          .Integer("Copies", &S::Copies, &S::Copies)
          .Enumeration("OutputBin", RbBinNames(), &S::OutputBin, &S::OutputBin)
          .Boolean("Duplex", &S::Duplex, &S::Duplex)
          .Integer("FirstPage", &S::FirstPage, &S::FirstPage)
          .Integer("LastPage", &S::LastPage, &S::LastPage)
          .Boolean("UseStandardprinter", &S::UseStandardprinter, &S::UseStandardprinter)
          .Boolean("UseCustomBinCode", &S::UseCustomBinCode, &S::UseCustomBinCode)
          .Integer("CustomBinCode", &S::CustomBinCode, &S::CustomBinCode)
          .Integer("ExtendedDuplex", &S::ExtendedDuplex, &S::ExtendedDuplex)
          .Boolean("UseCustomPaperCode", &S::UseCustomPaperCode, &S::UseCustomPaperCode)
          .Integer("CustomPaperCode", &S::CustomPaperCode, &S::CustomPaperCode)
          .Boolean("PrintMetaFile", &S::PrintMetaFile, &S::PrintMetaFile)
          .Integer("MemoryLimit", &S::MemoryLimit, &S::MemoryLimit)
          .Default(250000)
          .Integer("PrintQuality", &S::PrintQuality, &S::PrintQuality)
          .Integer("Collate", &S::Collate, &S::Collate)
          .Integer("ColorOption", &S::ColorOption, &S::ColorOption)
          .Build();
  return info;
}
