/*
 * Keeps a scrollable page image in step with a printer and a zoom. SetPreviewPrinter ties the
 * control to a printer, whose calls then arrive through relay_; a page announced as ready is
 * loaded if it is the current one. Zoom changes end in UpdateImageSize, which sizes and centres
 * the image, and a fit or width mode is worked out again on resize and focus.
 */
#include "RbPreview.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "output/RbPrinter.h"
#include "common/RbRounding.h"

namespace {
// Page size used without a printer: Letter in millimetres, taken as pixels at 100 percent.
constexpr double kLetterWidth = 215.9, kLetterLength = 279.4;
}  // namespace

TRbPreview::TRbPreview(QWidget* parent) : QScrollArea(parent) {
  setObjectName("RbPreview");
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  canvas_ = new QWidget;
  canvas_->setObjectName("RbPreviewCanvas");
  image_ = new TRbPreviewImage(canvas_);
  image_->move(0, 0);
  setWidget(canvas_);
  resize(250, 250);
  relay_.OnProgress = [this](int progress) { ProgressMessage(progress); };
  relay_.OnPagesReady = [this](int pages) { PageAvailableMessage(pages); };
}

void TRbPreview::PrinterDestroying() {
  // The pointer is cleared directly, as SetPreviewPrinter(nullptr) would still call into the
  // printer being destroyed and replace the callback that is running.
  printer_ = nullptr;
  image_->ShownPrinter = nullptr;
  image_->ShowPage(1);
  if (OnPrinterGone) OnPrinterGone(*this);
}

// Without detaching, the printer would keep a pointer to relay_ and a callback into a destroyed
// control.
TRbPreview::~TRbPreview() { SetPreviewPrinter(nullptr); }

void TRbPreview::SetPreviewPrinter(TRbPrinter* printer) {
  if (printer_) printer_->OnDestroying = nullptr;
  // If the progress target is no longer this relay, it and the preview flag are left alone.
  if (printer_ && printer_->ProgressTarget == &relay_) {
    printer_->ProgressTarget = nullptr;
    printer_->SetShowingPreview(false);
  }
  printer_ = printer;
  image_->ShownPrinter = printer;
  if (printer_) {
    printer_->ProgressTarget = &relay_;
    printer_->OnDestroying = [this] { PrinterDestroying(); };
    printer_->SetShowingPreview(true);
    if (outline_) printer_->SetOutlineView(outline_);
  }
  pageNumber_ = 1;
  image_->ShowPage(1);
  update();
}

void TRbPreview::SetPageNumber(int pageNumber) {
  if ((pageNumber == pageNumber_ && image_->HasPage()) || pageNumber <= 0 || !printer_ ||
      pageNumber > printer_->PageTotal())
    return;
  image_->ShowPage(pageNumber);
  pageNumber_ = pageNumber;
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

void TRbPreview::SetZoom(int zoom) {
  if (zoom < 2 || zoom > 2000) return;
  zoomState_ = rbZoomOther;
  zoom_ = zoom;
  UpdateImageSize();
}

void TRbPreview::UpdateImageSize() {
  int w, h;
  if (printer_) {
    // The 4 extra pixels are what DrawPageImage takes from the sheet for frame and shadow.
    w = printer_->HorzSize(printer_->PaperWidth() * zoom_ / 100.0) + 4;
    h = printer_->VertSize(printer_->PaperLength() * zoom_ / 100.0) + 4;
  } else {
    w = RbRoundEven(kLetterWidth * zoom_ / 100.0) + 4;
    h = RbRoundEven(kLetterLength * zoom_ / 100.0) + 4;
  }
  image_->resize(w, h);
  const int left = w < width() ? (width() - w) / 2 : 0;
  const int top = h < height() ? (height() - h) / 2 : 0;
  image_->move(left, top);
  canvas_->resize(std::max(left + w, viewport()->width()), std::max(top + h, viewport()->height()));
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  image_->ImageZoom = zoom_;
  image_->update();
}

void TRbPreview::ZoomToFit() {
  const double wp = printer_ ? printer_->HorzSize(printer_->PaperWidth()) : kLetterWidth;
  const double hp = printer_ ? printer_->VertSize(printer_->PaperLength()) : kLetterLength;
  // The smaller ratio wins so that both sides fit: a control of 800 x 600 and a page of 800 x 1000
  // give 95 and 57, so 57.
  if (wp > 0 && hp > 0) SetZoom(std::min(RbRoundEven(width() / wp * 95), RbRoundEven(height() / hp * 95)));
  // SetZoom ignores values outside 2..2000; the layout is then still renewed here, at the old
  // zoom.
  UpdateImageSize();
  // Set last, because SetZoom resets the mode to rbZoomOther.
  zoomState_ = rbZoomToFit;
}

void TRbPreview::ZoomToWidth() {
  if (printer_) {
    const double wp = printer_->HorzSize(printer_->PaperWidth());
    if (wp > 0) SetZoom(RbRoundEven(width() / wp * 90));
  } else {
    SetZoom(RbRoundEven(width() / kLetterWidth * 95));
  }
  UpdateImageSize();
  zoomState_ = rbZoomToWidth;
}

void TRbPreview::ZoomRefresh() {
  if (zoomState_ == rbZoomToFit)
    ZoomToFit();
  else if (zoomState_ == rbZoomToWidth)
    ZoomToWidth();
  UpdateImageSize();
}

void TRbPreview::RefreshCurrentPage() {
  // Goes on only if the image has no page yet and the printer has made it, so the report's initial
  // zoom doesn't override a zoom chosen while the page is shown.
  if (image_->HasPage() || !printer_ || printer_->PagesReady() < image_->ShownPage()) return;
  if (const TCustomBandReport* report = printer_->SourceReport())
    if (report->PrevInitialZoom == rbZoomToWidth) ZoomToWidth();
  image_->ShowPage(image_->ShownPage());
}

void TRbPreview::SetOutline(IRbOutlineNodes* outline) {
  outline_ = outline;
  if (printer_) printer_->SetOutlineView(outline);
}

void TRbPreview::ProgressMessage(int progress) {
  if (OnProgressUpdate) OnProgressUpdate(*this, progress);
}

void TRbPreview::PageAvailableMessage(int pageNumber) {
  if (pageNumber == pageNumber_) RefreshCurrentPage();
  if (OnPageAvailable) OnPageAvailable(*this, pageNumber);
}

void TRbPreview::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  ZoomRefresh();
}

void TRbPreview::focusInEvent(QFocusEvent* event) {
  QScrollArea::focusInEvent(event);
  ZoomRefresh();
}
