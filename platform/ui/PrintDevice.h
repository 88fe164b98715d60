#pragma once
// The print device: the one interface through which printing code reaches a printer. It
// offers the printer list and selection, a settings record in the classic device-mode shape
// (fields flagged by DM_* bits, paper and bin codes as the platform numbers them), the
// device's resolution and unprintable offsets, and the print job (begin, new page, end,
// abort) with a canvas for the current page.
//
// Implementations: TSystemPrintDevice (the system's printers: the print service's queues),
// TPdfPrintDevice (QPrinter writing a PDF file) and TRecordingPrintDevice (a scriptable fake
// that logs the job, for tests).
//
// The process-wide printer is the system's printer; printing code uses it unless the object
// that prints was handed a device of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Exceptions.h"

class TCanvas;

// A printer or the print service failed: the message names the printer and what went wrong.
class EPrinter : public Exception {
public:
  using Exception::Exception;
};

// Device-mode field bits: a set bit in TPrintDeviceMode::Fields says the member is in use
// (reading: the device supports it; writing: the value is to be applied).
constexpr std::uint32_t DM_ORIENTATION = 0x1;
constexpr std::uint32_t DM_PAPERSIZE = 0x2;
constexpr std::uint32_t DM_PAPERLENGTH = 0x4;
constexpr std::uint32_t DM_PAPERWIDTH = 0x8;
constexpr std::uint32_t DM_COPIES = 0x100;
constexpr std::uint32_t DM_DEFAULTSOURCE = 0x200;
constexpr std::uint32_t DM_PRINTQUALITY = 0x400;
constexpr std::uint32_t DM_COLOR = 0x800;
constexpr std::uint32_t DM_DUPLEX = 0x1000;
constexpr std::uint32_t DM_COLLATE = 0x8000;

constexpr std::int16_t DMORIENT_PORTRAIT = 1;
constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
constexpr std::int16_t DMDUP_SIMPLEX = 1;
constexpr std::int16_t DMDUP_VERTICAL = 2;    // long edge
constexpr std::int16_t DMDUP_HORIZONTAL = 3;  // short edge

enum TPrinterOrientation { poPortrait, poLandscape };

// A printer's settings. Paper sizes are in tenths of a millimetre (portrait: width across).
struct TPrintDeviceMode {
  std::uint32_t Fields = 0;
  std::int16_t Orientation = DMORIENT_PORTRAIT;
  std::int16_t PaperSize = 0;    // platform paper code (9 = A4, 256 = custom)
  std::int16_t PaperLength = 0;
  std::int16_t PaperWidth = 0;
  std::int16_t Copies = 1;
  std::int16_t DefaultSource = 0;  // platform bin code (7 = automatic)
  std::int16_t PrintQuality = 0;
  std::int16_t Color = 0;
  std::int16_t Duplex = DMDUP_SIMPLEX;
  std::int16_t Collate = 0;
};

// Copies into `into` the fields of `from` that its Fields mask names.
void MergeDeviceMode(TPrintDeviceMode& into, const TPrintDeviceMode& from);

class TPrintDevice {
public:
  virtual ~TPrintDevice() = default;

  // Printers.
  virtual std::vector<std::string> Printers() const = 0;
  // Reads the printer list again; the printer in use stays selected while it is listed.
  virtual void Refresh() {}
  // Before a print dialog or a job: reads the list again as Refresh does, and raises EPrinter
  // when the device's print service does not answer.
  virtual void AskService() { Refresh(); }
  virtual int PrinterIndex() const = 0;
  // Selects printer `index` and starts it from the driver's default settings.
  virtual void SetPrinterIndex(int index) = 0;
  virtual std::string DeviceName() const = 0;
  virtual std::string DriverName() const = 0;
  virtual std::string PortName() const = 0;
  // A new device of the same kind on the printer this one has selected.
  virtual std::unique_ptr<TPrintDevice> CreateSibling() const = 0;

  // Settings: false when the device has no settings record.
  virtual bool GetDeviceMode(TPrintDeviceMode& mode) const = 0;
  // Applies the members whose bits are set; other members keep their values. Values the
  // device cannot apply are kept in its record as given.
  virtual void SetDeviceMode(const TPrintDeviceMode& mode) = 0;
  // The paper codes the printer offers; none when it cannot tell.
  virtual std::optional<std::vector<int>> PaperCodes() const = 0;
  // Further options of the print service for the jobs of this device (name and value, as the
  // service names them: "page-set" "odd", "number-up" "2", "outputorder" "reverse"), as a
  // print dialog chose them. A device without a print service keeps none.
  virtual void SetJobOptions(const std::vector<std::pair<std::string, std::string>>& /*options*/) {}
  virtual std::vector<std::pair<std::string, std::string>> JobOptions() const { return {}; }

  // Resolution and geometry of the current settings, in device pixels.
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  virtual int PhysicalOffsetX() const = 0;
  virtual int PhysicalOffsetY() const = 0;
  virtual int PhysicalWidth() const = 0;
  virtual int PhysicalHeight() const = 0;

  // The job. BeginDoc opens the first page; NewPage ends the current page and opens the next.
  virtual void BeginDoc(const std::string& title) = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  virtual void Abort() = 0;
  virtual bool Printing() const = 0;
  // The canvas of the current page (only while printing); its origin is the paper's
  // printable corner, its unit the device pixel.
  virtual TCanvas& Canvas() = 0;
};

// Selects the printer called `name` (surrounding blanks ignored, letter case not), unless it is
// already selected; false, with the current printer kept, for a blank name or one the device
// does not list.
bool SelectPrinterByName(TPrintDevice& device, const std::string& name);

// The process-wide printer: the system's printer (a TSystemPrintDevice), made on first use and
// kept for the life of the process. Never none.
TPrintDevice* ProcessPrinter();

// What print devices decide on their own (a printer chosen earlier is gone and the default is
// used instead) is said through the notice sink: the program sends it to its log. Lines are
// dropped while no sink is set; setting none removes it.
void SetPrintNoticeSink(std::function<void(const std::string&)> sink);
void PrintNotice(const std::string& line);
