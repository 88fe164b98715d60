#pragma once
// The preview control: a scroll area showing one page of a report printer at a zoom, with the
// zoom modes fit-page (x 95) and page width (x 90), page navigation, and the printer's progress
// and pages-ready calls arriving while the run still makes the pages.
#include <QScrollArea>
#include <functional>

#include "layout/RbBandReport.h"
#include "RbPreviewImage.h"
#include "RbProgressRelay.h"

class IRbOutlineNodes;

class TRbPreview : public QScrollArea {
public:
  explicit TRbPreview(QWidget* parent = nullptr);
  ~TRbPreview() override;

  TRbPreviewImage* Image() const { return image_; }
  TRbPrinter* PreviewPrinter() const { return printer_; }
  // Shows the printer's pages (none detaches): the printer's progress reaches this control and
  // the printer knows it is shown.
  void SetPreviewPrinter(TRbPrinter* printer);

  int PageNumber() const { return pageNumber_; }
  // Ignored for 0 or less, above the printer's page total, without a printer, and for the
  // current page while the image shows it.
  void SetPageNumber(int pageNumber);
  int Zoom() const { return zoom_; }
  // 2..2000 percent; other values are ignored.
  void SetZoom(int zoom);
  TRbZoomState ZoomState() const { return zoomState_; }
  void ZoomToFit();
  void ZoomToWidth();
  void ZoomRefresh();
  void UpdateImageSize();
  void RefreshCurrentPage();

  void SetOutline(IRbOutlineNodes* outline);
  IRbOutlineNodes* Outline() const { return outline_; }
  void SetOnHyperlink(TRbPreviewHyperlinkEvent handler) { image_->OnHyperlink = std::move(handler); }

  std::function<void(TRbPreview& sender, int pageNumber)> OnPageAvailable;
  std::function<void(TRbPreview& sender, int progress)> OnProgressUpdate;
  // The shown printer is being destroyed; the control has already let go of it.
  std::function<void(TRbPreview& sender)> OnPrinterGone;

  // The printer's calls (queued).
  void ProgressMessage(int progress);
  void PageAvailableMessage(int pageNumber);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

private:
  void PrinterDestroying();

  QWidget* canvas_;
  TRbPreviewImage* image_;
  TRbPrinter* printer_ = nullptr;
  IRbOutlineNodes* outline_ = nullptr;
  TRbProgressRelay relay_;
  TRbZoomState zoomState_ = rbZoomOther;
  int zoom_ = 100;
  int pageNumber_ = 1;
};
