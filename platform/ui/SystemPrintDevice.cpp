#include "SystemPrintDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <optional>
#include <set>

#include "Dialogs.h"
#include "Exceptions.h"
#include "PdfPrintDevice.h"
#include "PrintService.h"
#include "QtCanvas.h"

namespace {

std::int16_t DuplexCodeOf(QPrinter::DuplexMode mode) {
  switch (mode) {
    case QPrinter::DuplexLongSide: return DMDUP_VERTICAL;
    case QPrinter::DuplexShortSide: return DMDUP_HORIZONTAL;
    default: return DMDUP_SIMPLEX;
  }
}

// The settings a printer starts from: its default paper, portrait, one copy, automatic bin.
TPrintDeviceMode DefaultModeOf(const QPrinterInfo& info) {
  TPrintDeviceMode mode;
  mode.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
                DM_DUPLEX | DM_COLLATE | DM_COLOR | DM_PRINTQUALITY;
  QPageSize size = info.isNull() ? QPageSize() : info.defaultPageSize();
  if (!size.isValid()) size = QPageSize(QPageSize::A4);
  mode.PaperSize = static_cast<std::int16_t>(size.windowsId() > 0 ? size.windowsId() : 256);
  const QSizeF mm = size.size(QPageSize::Millimeter);
  mode.PaperWidth = static_cast<std::int16_t>(std::lround(mm.width() * 10));
  mode.PaperLength = static_cast<std::int16_t>(std::lround(mm.height() * 10));
  mode.DefaultSource = 7;
  if (!info.isNull()) {
    mode.Duplex = DuplexCodeOf(info.defaultDuplexMode());
    mode.Color = info.defaultColorMode() == QPrinter::GrayScale ? 1 : 2;
  } else {
    mode.Color = 2;
  }
  return mode;
}

QRect PaperPixels(const QPrinter& printer) {
  return printer.paperRect(QPrinter::DevicePixel).toRect();
}

QRect PagePixels(const QPrinter& printer) {
  return printer.pageRect(QPrinter::DevicePixel).toRect();
}

// The service's printers, asked within its bound; none when it does not answer (`fault` says why).
std::optional<TPrintServicePrinters> AnsweredPrinters(std::string* fault = nullptr) {
  try {
    return TPrintService::Printers();
  } catch (const EPrinter& e) {
    if (fault) *fault = e.what();
    return std::nullopt;
  }
}

}  // namespace

TSystemPrintDevice::TSystemPrintDevice() : gone_(std::make_shared<std::string>()) {
  if (std::optional<TPrintServicePrinters> answered = AnsweredPrinters()) {
    printers_ = std::move(answered->Names);
    defaultPrinter_ = std::move(answered->Default);
  }
  SetPrinterIndex(-1);
}

TSystemPrintDevice::~TSystemPrintDevice() {
  if (Printing()) Abort();
  RemoveJobFile();
}

int TSystemPrintDevice::SelectedIndexAfter(const std::vector<std::string>& printers, const std::string& wanted) const {
  for (std::size_t i = 0; i < printers.size(); ++i)
    if (printers[i] == wanted) return static_cast<int>(i);
  return -1;
}

void TSystemPrintDevice::Refresh() {
  if (Printing()) throw EInvalidOperation("Printing in progress");
  // A service found silent is not waited for again here: the list and the printer chosen stay
  // until a print asks it again (AskService).
  if (TPrintService::Silent()) return;
  ReadPrinters(nullptr);
}

void TSystemPrintDevice::AskService() {
  if (Printing()) throw EInvalidOperation("Printing in progress");
  std::string fault;
  if (ReadPrinters(&fault) || !TPrintService::Silent()) return;
  const std::string printer = DeviceName().empty() ? std::string("nothing was printed")
                                                   : "nothing was sent to printer \"" + DeviceName() + "\"";
  throw EPrinter(fault.substr(0, fault.find_last_not_of(". ") + 1) + "; " + printer + ". Print again once it answers.");
}

bool TSystemPrintDevice::ReadPrinters(std::string* fault) {
  // A service that does not answer lists nothing, which says nothing of its printers: the list
  // and the printer chosen stay, and a job says what the service failed to answer.
  std::optional<TPrintServicePrinters> answered = AnsweredPrinters(fault);
  if (!answered) return false;
  defaultPrinter_ = answered->Default;
  const std::string current = DeviceName();
  std::vector<std::string> fresh = std::move(answered->Names);
  if (fresh == printers_ && (index_ >= 0 || fresh.empty())) return true;
  printers_ = std::move(fresh);
  if (!current.empty()) {
    const int kept = SelectedIndexAfter(printers_, current);
    if (kept >= 0) {
      index_ = kept;  // the same printer, its settings as they were
      return true;
    }
  }
  SetPrinterIndex(-1);
  if (current.empty()) return true;
  if (index_ >= 0) {
    // The next job asks before it goes to the default printer.
    *gone_ = current;
    PrintNotice("Printer \"" + current + "\" is not offered by the print service any more: printing goes to \"" +
                DeviceName() + "\", the default printer.");
  } else {
    PrintNotice("Printer \"" + current + "\" is not offered by the print service any more, and no other printer is installed.");
  }
  return true;
}

void TSystemPrintDevice::SetOutputFileName(const std::string& fileName) {
  if (Printing()) throw EInvalidOperation("Printing in progress");
  outputFileName_ = fileName;
  Rebuild();
}

void TSystemPrintDevice::SetPrinterIndex(int index) {
  if (Printing()) throw EInvalidOperation("Printing in progress");
  const bool defaultAskedFor = index == -1;
  if (index == -1) {
    index = printers_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < printers_.size(); ++i)
      if (printers_[i] == defaultPrinter_) index = static_cast<int>(i);
  } else if (index < 0 || index >= static_cast<int>(printers_.size())) {
    throw EInvalidOperation("Printer index out of range");
  }
  // Another printer chosen, or the default asked for: the question of a printer gone is settled.
  // The same one selected again (its defaults restored) leaves it open.
  if (defaultAskedFor || index != index_) gone_->clear();
  index_ = index;
  jobOptions_.clear();
  // A printer's own defaults are the toolkit's to read, and only while the service answers.
  const bool answers = index_ >= 0 && !TPrintService::Silent();
  mode_ = DefaultModeOf(answers ? QPrinterInfo::printerInfo(QString::fromStdString(DeviceName())) : QPrinterInfo());
  Rebuild();
}

std::string TSystemPrintDevice::DeviceName() const {
  return index_ >= 0 ? printers_[static_cast<std::size_t>(index_)] : std::string();
}

std::string TSystemPrintDevice::DriverName() const {
  if (index_ < 0 || TPrintService::Silent()) return {};
  return QPrinterInfo::printerInfo(QString::fromStdString(DeviceName())).makeAndModel().toStdString();
}

TSystemPrintDevice::TSystemPrintDevice(const TSystemPrintDevice& other)
    : printers_(other.printers_),
      defaultPrinter_(other.defaultPrinter_),
      gone_(other.gone_),
      index_(other.index_),
      mode_(other.mode_),
      jobOptions_(other.jobOptions_),
      outputFileName_(other.outputFileName_) {
  Rebuild();
}

std::unique_ptr<TPrintDevice> TSystemPrintDevice::CreateSibling() const {
  // The same printer and settings, over the service's list as it is now (kept as it is when the
  // service does not answer).
  auto sibling = std::unique_ptr<TSystemPrintDevice>(new TSystemPrintDevice(*this));
  sibling->Refresh();
  return sibling;
}

bool TSystemPrintDevice::GetDeviceMode(TPrintDeviceMode& mode) const {
  if (index_ < 0 && outputFileName_.empty()) return false;
  mode = mode_;
  return true;
}

void TSystemPrintDevice::SetDeviceMode(const TPrintDeviceMode& mode) {
  MergeDeviceMode(mode_, mode);
  ApplyMode();
}

std::optional<std::vector<int>> TSystemPrintDevice::PaperCodes() const {
  if (index_ < 0 || TPrintService::Silent()) return std::nullopt;
  std::vector<int> codes;
  for (const QPageSize& size : QPrinterInfo::printerInfo(QString::fromStdString(DeviceName())).supportedPageSizes()) {
    const int code = size.windowsId();
    if (code > 0 && std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  return codes;
}

int TSystemPrintDevice::DpiX() const { return HasTarget() ? printer_->resolution() : 0; }
int TSystemPrintDevice::DpiY() const { return HasTarget() ? printer_->resolution() : 0; }
int TSystemPrintDevice::PhysicalOffsetX() const {
  return HasTarget() ? PagePixels(*printer_).left() - PaperPixels(*printer_).left() : 0;
}
int TSystemPrintDevice::PhysicalOffsetY() const {
  return HasTarget() ? PagePixels(*printer_).top() - PaperPixels(*printer_).top() : 0;
}
int TSystemPrintDevice::PhysicalWidth() const { return HasTarget() ? PaperPixels(*printer_).width() : 0; }
int TSystemPrintDevice::PhysicalHeight() const { return HasTarget() ? PaperPixels(*printer_).height() : 0; }

void TSystemPrintDevice::Rebuild() {
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!outputFileName_.empty()) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(outputFileName_));
  } else if (index_ >= 0 && !TPrintService::Silent()) {
    printer_->setPrinterName(QString::fromStdString(DeviceName()));
  }
  printer_->setFullPage(false);
  ApplyMode();
}

void TSystemPrintDevice::ApplyMode() {
  QPageSize size(QPageSize::id(mode_.PaperSize));
  if (!size.isValid() && mode_.PaperWidth > 0 && mode_.PaperLength > 0)
    size = QPageSize(QSizeF(mode_.PaperWidth / 10.0, mode_.PaperLength / 10.0), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
  if (size.isValid()) printer_->setPageSize(size);
  printer_->setPageOrientation(mode_.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
  printer_->setCopyCount(std::max<int>(mode_.Copies, 1));
  if (auto source = TPdfPrintDevice::PaperSourceFor(mode_.DefaultSource)) printer_->setPaperSource(*source);
  if (auto duplex = TPdfPrintDevice::DuplexModeFor(mode_.Duplex)) printer_->setDuplex(*duplex);
  printer_->setCollateCopies(mode_.Collate != 0);
  printer_->setColorMode(mode_.Color == 1 ? QPrinter::GrayScale : QPrinter::Color);
}

void TSystemPrintDevice::BeginDoc(const std::string& title) {
  if (Printing()) throw EInvalidOperation("Printing in progress");
  if (!HasTarget()) throw EInvalidOperation("There is no default printer currently selected");
  if (outputFileName_.empty() && !gone_->empty()) {
    // The printer chosen is gone: nothing goes to another printer until the user says so.
    const std::string question = "Printer \"" + *gone_ + "\" is no longer installed; print on \"" + DeviceName() +
                                 "\" instead?";
    if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}) != mrYes)
      throw EAbort("Nothing was printed: printer \"" + *gone_ + "\" is no longer installed.");
    gone_->clear();
  }
  if (outputFileName_.empty()) {
    // The job is drawn into a private file of its own, in the printer's page layout, and goes
    // to the queue when it is complete.
    RemoveJobFile();
    std::string pattern = (QDir::tempPath() + QStringLiteral("/sarnix-print-XXXXXX.pdf")).toStdString();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
      throw EPrinter("The job for printer \"" + DeviceName() + "\" could not be prepared: cannot create a file in " +
                     QDir::tempPath().toStdString() + " (" + std::strerror(errno) + ").");
    ::close(fd);
    jobFile_ = pattern;
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(jobFile_));
    // Copies are the queue's to make.
    printer_->setCopyCount(1);
  }
  jobTitle_ = title;
  printer_->setDocName(QString::fromStdString(title));
  printer_->setCreator(QStringLiteral("Sarnix Vuzi Pro"));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    RemoveJobFile();
    Rebuild();
    if (!outputFileName_.empty()) throw EInOutError("Cannot create file \"" + outputFileName_ + "\"", 0);
    throw EPrinter("Printer \"" + DeviceName() + "\" could not start the job.");
  }
  canvas_ = std::make_unique<TQtCanvas>(*painter_);
}

void TSystemPrintDevice::NewPage() {
  if (!Printing()) throw EInvalidOperation("Printer is not currently printing");
  // A fresh canvas per sheet: no pen, brush, font or clip carries over.
  canvas_.reset();
  printer_->newPage();
  canvas_ = std::make_unique<TQtCanvas>(*painter_);
}

void TSystemPrintDevice::EndPainting() {
  canvas_.reset();
  painter_->end();
  painter_.reset();
}

void TSystemPrintDevice::RemoveJobFile() {
  if (jobFile_.empty()) return;
  std::remove(jobFile_.c_str());
  jobFile_.clear();
}

void TSystemPrintDevice::EndDoc() {
  if (!Printing()) throw EInvalidOperation("Printer is not currently printing");
  EndPainting();
  if (jobFile_.empty()) {
    // Printed into the user's file.
    Rebuild();
    return;
  }
  TPrintServiceJob job;
  job.Printer = DeviceName();
  job.File = jobFile_;
  // The queue lists a job by its title; an untitled one by the program's name.
  job.Title = jobTitle_.empty() ? std::string("Sarnix Vuzi Pro") : jobTitle_;
  job.Media = printer_->pageLayout().pageSize().key().toStdString();
  job.Copies = std::max<int>(mode_.Copies, 1);
  job.Collate = mode_.Collate != 0;
  job.Duplex = mode_.Duplex;
  job.Options = jobOptions_;
  // The next job starts on a fresh printer with the same settings, whatever the service says.
  struct Cleanup {
    TSystemPrintDevice& d;
    ~Cleanup() {
      d.RemoveJobFile();
      d.Rebuild();
    }
  } cleanup{*this};
  lastJobId_ = 0;
  const TPrintServiceSubmission taken = TPrintService::Submit(job);
  lastJobId_ = taken.JobId;
  // A stopped printer holds the job: said once while it stays stopped (a report and the graphs
  // printed after it are one errand), and logged for every job.
  static std::set<std::string> warnedStopped;
  if (taken.Held.empty()) {
    warnedStopped.erase(job.Printer);
    return;
  }
  PrintNotice(taken.Held);
  if (warnedStopped.insert(job.Printer).second) MessageDlg(taken.Held, mtWarning, {mbOK});
}

void TSystemPrintDevice::Abort() {
  if (!Printing()) return;
  printer_->abort();
  EndPainting();
  RemoveJobFile();
  Rebuild();
}

TCanvas& TSystemPrintDevice::Canvas() {
  if (!canvas_) throw EInvalidOperation("Printer is not currently printing");
  return *canvas_;
}
