#pragma once
// The print device on the system's printers: the print service's queues, listed through Qt's
// printer support, with the service's default printer (the desktop's choice: LPDEST or PRINTER,
// the user's lpoptions, else the server's default) selected at the start. Full page is off:
// the canvas origin is the printable corner of the paper, and the physical offsets say how far
// that lies from the paper's corner, in device pixels at the printer's resolution.
//
// A job is drawn into a private PDF file through QPrinter (the printer's own page layout,
// margins and resolution, its pages in their orientation), and at its end handed to the
// printer's queue with its paper, copies, collation and sides (TPrintService). What the service answers is the
// job's result: a queue that refuses it, a printer gone or a service that is not running make
// EndDoc raise EPrinter naming the printer and the answer. An aborted job never reaches the
// queue, and its file is removed in every case.
//
// Settings reach QPrinter through the same bin and duplex table as the PDF device. A job can
// be sent into a PDF file instead of the printer (as a print dialog's "print to file" does);
// its page then keeps Qt's default margins, so the geometry is that of a printer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrintDevice.h"

class QPainter;
class QPrinter;
class TQtCanvas;

class TSystemPrintDevice : public TPrintDevice {
public:
  TSystemPrintDevice();
  ~TSystemPrintDevice() override;

  // A PDF file to print into instead of the printer; empty: the printer. Not while printing.
  void SetOutputFileName(const std::string& fileName);
  const std::string& OutputFileName() const { return outputFileName_; }

  std::vector<std::string> Printers() const override { return printers_; }
  // Reads the service's printers again. The printer in use stays selected, with its settings;
  // when the service no longer offers it, the default printer is selected, a print notice says
  // so and the next job asks before it goes there. A service that does not answer within its
  // bound changes nothing; one found silent before is not asked again here. Not while printing.
  void Refresh() override;
  // As Refresh, but the service is always asked: EPrinter when it does not answer within its
  // bound, saying so and that nothing was sent to the printer.
  void AskService() override;
  int PrinterIndex() const override { return index_; }
  // -1 selects the default printer; any other index outside the list raises EInvalidOperation
  // "Printer index out of range". Not while printing.
  void SetPrinterIndex(int index) override;
  std::string DeviceName() const override;
  std::string DriverName() const override;
  std::string PortName() const override { return outputFileName_; }
  // A device on the same printer with the same settings, over the service's list as it is now.
  std::unique_ptr<TPrintDevice> CreateSibling() const override;

  // False while neither a printer nor an output file is selected.
  bool GetDeviceMode(TPrintDeviceMode& mode) const override;
  void SetDeviceMode(const TPrintDeviceMode& mode) override;
  // The paper codes of the printer's paper sizes; none without a printer.
  std::optional<std::vector<int>> PaperCodes() const override;

  // 0 while neither a printer nor an output file is selected, as for a device that answers
  // nothing.
  int DpiX() const override;
  int DpiY() const override;
  int PhysicalOffsetX() const override;
  int PhysicalOffsetY() const override;
  int PhysicalWidth() const override;
  int PhysicalHeight() const override;
  // Sent with every job until another printer is chosen or other options are set.
  void SetJobOptions(const std::vector<std::pair<std::string, std::string>>& options) override { jobOptions_ = options; }
  std::vector<std::pair<std::string, std::string>> JobOptions() const override { return jobOptions_; }

  // Without a printer and an output file BeginDoc raises EInvalidOperation "There is no
  // default printer currently selected"; a job file that cannot be made raises EPrinter. A job
  // for a printer that took the place of one gone asks first ("Printer ... is no longer
  // installed; print on ... instead?"); No raises EAbort, and nothing is printed.
  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  // Ends the job and, on a printer, hands it to the print service: EPrinter when the service
  // does not take it (the device is ready for the next job all the same). A printer that is
  // stopped takes the job and holds it: a warning says so, once while the printer stays
  // stopped, and a print notice for every job.
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return painter_ != nullptr; }
  TCanvas& Canvas() override;

  // The number the print service gave the last job, 0 before one was taken.
  int LastJobId() const { return lastJobId_; }

private:
  // A device on the same list, printer, settings and output file; nothing of the job.
  TSystemPrintDevice(const TSystemPrintDevice& other);
  // A fresh QPrinter for the selected printer or file, with the settings applied.
  void Rebuild();
  void ApplyMode();
  // Closes the painter; the job file stays for the caller.
  void EndPainting();
  void RemoveJobFile();
  bool HasTarget() const { return index_ >= 0 || !outputFileName_.empty(); }
  int SelectedIndexAfter(const std::vector<std::string>& printers, const std::string& wanted) const;
  // Asks the service for its printers and takes them in; false (with the reason in `fault`) when
  // it did not answer.
  bool ReadPrinters(std::string* fault);

  std::vector<std::string> printers_;
  std::string defaultPrinter_;  // the service's default printer, as it last answered
  // The printer chosen that the service no longer offers, while the one that took its place has
  // not been agreed to; shared with the siblings, so that one answer does for all.
  std::shared_ptr<std::string> gone_;
  int index_ = -1;
  TPrintDeviceMode mode_;
  std::vector<std::pair<std::string, std::string>> jobOptions_;
  std::string outputFileName_;
  std::string jobFile_;   // the private PDF of the job being drawn for a printer
  std::string jobTitle_;
  int lastJobId_ = 0;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<TQtCanvas> canvas_;
};
