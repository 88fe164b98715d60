/*
 * Prints to a PDF file through QPrinter, with the page settings held in a mode record. The
 * settings reach the printer only in BeginDoc, so changing them during a job affects the output of
 * the next one. BeginDoc creates printer, painter and canvas in that order, NewPage replaces just
 * the canvas, and EndDoc or Abort takes them down in reverse, because each one draws through the
 * one before it.
 */
#include "PdfPrintDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <cmath>

#include "Exceptions.h"
#include "QtCanvas.h"

namespace {

TPrintDeviceMode DefaultMode() {
  TPrintDeviceMode mode;
  // Orientation, copies, duplex, collate and print quality are flagged too, although they keep the
  // values a new record starts with.
  mode.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
                DM_DUPLEX | DM_COLLATE | DM_COLOR | DM_PRINTQUALITY;
  mode.PaperSize = 9;  // A4
  // Lengths are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
  mode.PaperWidth = 2100;
  mode.PaperLength = 2970;
  mode.DefaultSource = 7;  // automatic
  mode.Color = 2;          // colour
  return mode;
}

// The bin and duplex codes of the settings record and what QPrinter calls them.
struct SourceRow {
  int code;
  QPrinter::PaperSource source;
};
// Codes 12 and 13 have no row, so looking them up gives no source.
constexpr SourceRow kSources[] = {
    {1, QPrinter::OnlyOne},        {2, QPrinter::Lower},         {3, QPrinter::Middle},
    {4, QPrinter::Manual},         {5, QPrinter::Envelope},      {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},           {8, QPrinter::Tractor},       {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat},   {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
};
struct DuplexRow {
  int code;
  QPrinter::DuplexMode mode;
};
// Vertical means the pages turn on the long edge, horizontal on the short edge.
constexpr DuplexRow kDuplex[] = {
    {DMDUP_SIMPLEX, QPrinter::DuplexNone},
    {DMDUP_VERTICAL, QPrinter::DuplexLongSide},
    {DMDUP_HORIZONTAL, QPrinter::DuplexShortSide},
};

}  // namespace

std::optional<QPrinter::PaperSource> TPdfPrintDevice::PaperSourceFor(int binCode) {
  for (const auto& row : kSources) {
    if (row.code == binCode) return row.source;
  }
  return std::nullopt;
}

std::optional<QPrinter::DuplexMode> TPdfPrintDevice::DuplexModeFor(int duplexCode) {
  for (const auto& row : kDuplex) {
    if (row.code == duplexCode) return row.mode;
  }
  return std::nullopt;
}

TPdfPrintDevice::TPdfPrintDevice(std::string fileName, int resolution)
    : fileName_(std::move(fileName)), resolution_(resolution), mode_(DefaultMode()) {}

// A document still open is abandoned, not completed; call EndDoc to keep it.
TPdfPrintDevice::~TPdfPrintDevice() {
  if (Printing()) Abort();
}

// The index is ignored, but any settings made so far are lost to the defaults.
void TPdfPrintDevice::SetPrinterIndex(int) { mode_ = DefaultMode(); }

// The sibling takes over the settings and the file name, but not a job in progress.
std::unique_ptr<TPrintDevice> TPdfPrintDevice::CreateSibling() const {
  auto sibling = std::make_unique<TPdfPrintDevice>(fileName_, resolution_);
  sibling->mode_ = mode_;
  return sibling;
}

bool TPdfPrintDevice::GetDeviceMode(TPrintDeviceMode& mode) const {
  mode = mode_;
  return true;
}

void TPdfPrintDevice::SetDeviceMode(const TPrintDeviceMode& mode) {
  MergeDeviceMode(mode_, mode);
}

std::optional<std::vector<int>> TPdfPrintDevice::PaperCodes() const {
  std::vector<int> codes;
  for (int code = 1; code <= 68; ++code) codes.push_back(code);
  return codes;
}

QSize TPdfPrintDevice::PageSizePixels() const {
  // There are 254 tenths of a millimetre to the inch. A4 at 600 dpi gives 2100 / 254 * 600 =
  // 4960.6, rounded to 4961, by 7016; landscape swaps the two. Sizes below 1 mm are raised to 1
  // mm.
  const double w = std::max<int>(mode_.PaperWidth, 10) / 254.0 * resolution_;
  const double h = std::max<int>(mode_.PaperLength, 10) / 254.0 * resolution_;
  const QSize portrait(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
  return mode_.Orientation == DMORIENT_LANDSCAPE ? portrait.transposed() : portrait;
}

int TPdfPrintDevice::PhysicalWidth() const { return PageSizePixels().width(); }
int TPdfPrintDevice::PhysicalHeight() const { return PageSizePixels().height(); }

// Needs printer_ to exist, so BeginDoc creates it first.
void TPdfPrintDevice::ApplyMode() {
  // The size stays in portrait form, since QPageLayout does the turning; swapping here as well
  // would undo it. ExactMatch keeps Qt from replacing a custom size with a similar standard one.
  const QPageSize size(QSizeF(std::max<int>(mode_.PaperWidth, 10) / 10.0, std::max<int>(mode_.PaperLength, 10) / 10.0),
                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  const auto orientation = mode_.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
  printer_->setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
  printer_->setCopyCount(std::max<int>(mode_.Copies, 1));
  // A bin or duplex code without a row leaves the printer's own setting in place.
  if (auto source = PaperSourceFor(mode_.DefaultSource)) printer_->setPaperSource(*source);
  if (auto duplex = DuplexModeFor(mode_.Duplex)) printer_->setDuplex(*duplex);
  printer_->setCollateCopies(mode_.Collate != 0);
  // Only 1 selects greyscale; every other value prints in colour.
  printer_->setColorMode(mode_.Color == 1 ? QPrinter::GrayScale : QPrinter::Color);
}

void TPdfPrintDevice::BeginDoc(const std::string& title) {
  if (Printing()) throw EInvalidOperation("Printing in progress");
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(QString::fromStdString(fileName_));
  printer_->setResolution(resolution_);
  // Puts the origin at the corner of the sheet, so that coordinates span the whole page that
  // PageSizePixels describes.
  printer_->setFullPage(true);
  printer_->setDocName(QString::fromStdString(title));
  printer_->setCreator(QStringLiteral("Sarnix Vuzi Pro"));
  // Must come before the painter begins, because that starts the first page with the layout then
  // in force.
  ApplyMode();
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    // Both are dropped before throwing, so a failed start leaves no half-open job behind.
    painter_.reset();
    printer_.reset();
    throw EInOutError("Cannot create file \"" + fileName_ + "\"", 0);
  }
  canvas_ = std::make_unique<TQtCanvas>(*painter_);
}

void TPdfPrintDevice::NewPage() {
  if (!Printing()) throw EInvalidOperation("Printer is not currently printing");
  // A fresh canvas per sheet: no pen, brush, font or clip carries over.
  canvas_.reset();
  // The painter stays active from page to page; ending it would finish the document.
  printer_->newPage();
  canvas_ = std::make_unique<TQtCanvas>(*painter_);
}

void TPdfPrintDevice::EndDoc() {
  if (!Printing()) throw EInvalidOperation("Printer is not currently printing");
  // The canvas refers to the painter, so it goes first; end() then completes the file while the
  // printer still exists.
  canvas_.reset();
  painter_->end();
  painter_.reset();
  printer_.reset();
}

void TPdfPrintDevice::Abort() {
  // Unlike EndDoc this does not throw when idle, so calling it again does no harm.
  if (!Printing()) return;
  canvas_.reset();
  // Comes before end(), so that the painter finishes on a run already cancelled instead of
  // completing the document.
  printer_->abort();
  painter_->end();
  painter_.reset();
  printer_.reset();
}

// The reference lasts only until the next NewPage, EndDoc or Abort, so callers must ask again for
// each page.
TCanvas& TPdfPrintDevice::Canvas() {
  if (!canvas_) throw EInvalidOperation("Printer is not currently printing");
  return *canvas_;
}
