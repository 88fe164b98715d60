/*
 * Paints one page as a sheet with a frame and shadow, and turns mouse moves over link areas into
 * cursor changes and hyperlink events. ShowPage fetches the page that paintEvent draws. LinkAt
 * stores the link it finds in currentLink_, which SetOverLink reports and a mouse press follows,
 * so a press depends on the move before it.
 */
#include "RbPreviewImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "Metafile.h"
#include "QtCanvas.h"
#include "output/RbPrinter.h"

void DrawPageImage(const TMetafile* metafile, TCanvas& canvas, const TRect& rect, bool framed) {
  if (!metafile && !framed) return;
  const int l = rect.Left, t = rect.Top, w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  // In a 200 x 300 rect at 0, 0 the sheet spans 1 to 197 and 1 to 297; the shadow bars fill the
  // last two pixels at the right and bottom.
  const TRect sheet{l + 1, t + 1, l + w - 3, t + h - 3};
  canvas.Brush.Color = clWhite;
  canvas.Brush.Style = bsSolid;
  canvas.Pen.Color = clWhite;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = psSolid;
  canvas.Rectangle(sheet);
  if (metafile) metafile->Draw(canvas, sheet);
  // The frame comes after the page so that page content can't cover it.
  canvas.Pen.Color = clBlack;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = psSolid;
  canvas.MoveTo(l, t);
  canvas.LineTo(l, t + h - 3);
  canvas.LineTo(l + w - 3, t + h - 3);
  canvas.LineTo(l + w - 3, t);
  canvas.LineTo(l, t);
  canvas.Brush.Color = clBlack;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(TRect{l + w - 2, t + 2, rect.Right, rect.Bottom});
  canvas.FillRect(TRect{l + 2, t + h - 2, rect.Right, rect.Bottom});
}

TRbPreviewImage::TRbPreviewImage(QWidget* parent) : QWidget(parent) {
  setObjectName("RbPreviewImage");
  resize(100, 50);
  // Without tracking, Qt sends move events only while a button is held.
  setMouseTracking(true);
}

TRbPreviewImage::~TRbPreviewImage() = default;

void TRbPreviewImage::ShowPage(int pageNumber) {
  // The number is kept even if there is no page yet, so TRbPreview can ask for it again once it is
  // ready.
  shownPage_ = pageNumber;
  shownMetafile_.reset();
  if (ShownPrinter) shownMetafile_ = ShownPrinter->PageImage(pageNumber);
  update();
}

void TRbPreviewImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  DrawPageImage(shownMetafile_.get(), canvas, TRect{0, 0, width(), height()}, false);
}

std::string TRbPreviewImage::LinkAt(int x, int y) {
  if (LinkAreas.empty() || ImageZoom <= 0) return {};
  // Link areas are in pixels at 100 percent: at zoom 200, x 300 becomes 150. Edges count as
  // inside, and the first matching area wins.
  const int px = static_cast<int>(std::nearbyint(static_cast<double>(x) / ImageZoom * 100));
  const int py = static_cast<int>(std::nearbyint(static_cast<double>(y) / ImageZoom * 100));
  for (const TRbLinkArea& area : LinkAreas)
    if (area.Left <= px && px <= area.Right && area.Top <= py && py <= area.Bottom) {
      currentLink_ = area.Link;
      return area.Link;
    }
  return {};
}

void TRbPreviewImage::SetOverLink(bool value) {
  if (value == overLink_) return;
  overLink_ = value;
  if (!OnHyperlink) return;
  bool handled = false;
  if (value)
    OnHyperlink(ShownPrinter, heCursorMoveOver, currentLink_, handled);
  else
    OnHyperlink(ShownPrinter, heCursorMoveAway, std::string(), handled);
}

void TRbPreviewImage::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  if (!LinkAt(at.x(), at.y()).empty()) {
    setCursor(Qt::PointingHandCursor);
    SetOverLink(true);
  } else {
    unsetCursor();
    SetOverLink(false);
  }
}

void TRbPreviewImage::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (!overLink_) return;
  bool handled = false;
  if (OnHyperlink) OnHyperlink(ShownPrinter, heGoto, currentLink_, handled);
  // A handler that sets handled keeps the link from being followed here.
  if (!handled) FollowLink(ShownPrinter, currentLink_);
}
