/*
 * Hosts one view in a bare widget, sizing the widget to a fresh layout and painting the view's
 * background before its items.
 */
#include "DkViewWindow.h"

#include <QPainter>
#include <QPaintEvent>

#include "DkView.h"
#include "QtCanvas.h"

TDkViewWindow::TDkViewWindow(QWidget* parent) : QWidget(parent) {}

void TDkViewWindow::FitToView() {
  if (!view_) return;
  view_->InvalidatePositions();
  TSize size{0, 0};
  view_->UpdatePositions(size);
  resize(size.cx, size.cy);
}

void TDkViewWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  const QRect r = event->rect();
  // QRect's right and bottom are the last pixels inside, so 1 is added: left 0 and width 10 give 0
  // to 10.
  canvas.SetClipRect(Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
  canvas.Brush.Style = bsSolid;
  if (view_) {
    canvas.Brush.Color = view_->WindowColor();
    canvas.FillRect(Rect(0, 0, width(), height()));
    view_->DrawSubitems(canvas);
  }
}
