#pragma once
// The report engine's print dialog: the dialog service's print dialog on a print device (the
// process-wide printer by default), with everything the user chose read back, including the
// members of the device's settings record the dialog returned (bin, paper, quality, colour,
// duplex, collation, orientation).
#include "Dialogs.h"
#include "PrintDevice.h"

enum TRbPrintDialogOption : unsigned {
  poPrintToFile = 1u,
  poPageNums = 2u,
  poSelection = 4u,
  poWarning = 8u,
  poHelp = 16u,
  poDisablePrintToFile = 32u,
};

class TRbPrintDialog {
public:
  explicit TRbPrintDialog(TPrintDevice* printer = nullptr) : Printer(printer ? printer : ProcessPrinter()) {}

  // Shows the dialog; true when the user confirmed.
  bool Execute();

  int Copies() const { return copies_; }
  // Also sets the printer's copies.
  void SetCopies(int copies);
  // Sets the printer's orientation before the dialog shows it.
  void SetPrinterOrientation(TPrinterOrientation orientation);

  TPrintDevice* Printer;
  int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
  int Collate = 0;
  unsigned Options = 0;
  bool PrintToFile = false;
  // Sets up the printer for a later print (the preview's Setup) rather than printing now.
  bool SetupOnly = false;
  TPrintRange PrintRange = prAllPages;
  int HelpContext = 0;
  // Read back from the printer's settings record after a confirmed dialog.
  int PrintQuality = 0, ColorOption = 0, OutputBin = 0, PaperSize = 0;
  double Paperwidth = 0, Paperlength = 0;
  short Orientation = 0;
  int DuplexCode = 0;
  bool Duplex = false;

private:
  int copies_ = 1;
};
