/*
 * Divides one widget into a frame and a client area and routes mouse events between them.
 * RecalcFrame derives the client rectangle, which hit testing and coordinate shifting then use.
 * Client hits go to TCustomControl as a copy of the event shifted to client coordinates; frame
 * hits go to the NC handlers through Guarded. A press on the frame sets frameCaptured_, which
 * sends moves and the release to the frame wherever the pointer is.
 */
#include "NonClientControl.h"

#include <QMouseEvent>

#include "Application.h"

namespace {
TMouseButton MouseButtonOf(Qt::MouseButton b) {
  // Any button other than right and middle counts as left.
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}
}  // namespace

TNonClientControl::TNonClientControl(TComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  setMouseTracking(true);
  // During construction this calls the base NCCalcSize, not an override, so the client fills the
  // widget at first; a derived class's frame takes effect at a later RecalcFrame.
  RecalcFrame();
}

void TNonClientControl::RecalcFrame() {
  // Recorded before NCCalcSize runs, so that an override asking for the client rectangle does not
  // re-enter here through Refresh.
  frameSize_ = size();
  TRect rect{0, 0, width(), height()};
  NCCalcSize(rect);
  // A frame wider than the window would turn the rectangle inside out: width 10 with 8 taken on
  // each side gives Left 8 and Right 2, corrected to an empty width at 8.
  if (rect.Right < rect.Left) rect.Right = rect.Left;
  if (rect.Bottom < rect.Top) rect.Bottom = rect.Top;
  clientRect_ = rect;
  client_->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
  update();
}

int TNonClientControl::NCHitTest(TPoint p) {
  return ClientRectInWindow().Contains(p) ? HTCLIENT : HTNOWHERE;
}

void TNonClientControl::Paint() {
  // The frame is painted second, so it covers anything the client background draws over it.
  PaintClient(Canvas());
  NCPaint(Canvas());
}

void TNonClientControl::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const TPoint wp{p.x(), p.y()};
  const int hit = NCHitTest(wp);
  if (hit == HTCLIENT) {
    // Client coordinates for the usual handlers.
    QMouseEvent moved(e->type(), e->position() - QPointF(clientRect_.Left, clientRect_.Top), e->globalPosition(),
                      e->button(), e->buttons(), e->modifiers());
    TCustomControl::mousePressEvent(&moved);
    return;
  }
  frameCaptured_ = true;
  Guarded([&] { NCMouseDown(MouseButtonOf(e->button()), hit, wp); });
}

void TNonClientControl::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const TPoint wp{p.x(), p.y()};
  const int hit = NCHitTest(wp);
  if (hit == HTCLIENT) {
    QMouseEvent moved(e->type(), e->position() - QPointF(clientRect_.Left, clientRect_.Top), e->globalPosition(),
                      e->button(), e->buttons(), e->modifiers());
    TCustomControl::mouseDoubleClickEvent(&moved);
    return;
  }
  // Qt sends the second press of a double-click as this event instead of a press, so the capture
  // has to start here too.
  frameCaptured_ = true;
  Guarded([&] { NCDoubleClick(hit, wp); });
}

void TNonClientControl::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const TPoint wp{p.x(), p.y()};
  const int hit = NCHitTest(wp);
  // While a frame press is held, the cursor stays as it was when the drag began.
  if (!frameCaptured_) setCursor(hit == HTCLIENT ? Qt::ArrowCursor : NCCursor(hit, wp));
  if (frameCaptured_ || hit != HTCLIENT) {
    Guarded([&] { NCMouseMove(hit, wp); });
    return;
  }
  QMouseEvent moved(e->type(), e->position() - QPointF(clientRect_.Left, clientRect_.Top), e->globalPosition(),
                    e->button(), e->buttons(), e->modifiers());
  TCustomControl::mouseMoveEvent(&moved);
}

void TNonClientControl::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (frameCaptured_) {
    frameCaptured_ = false;
    Guarded([&] { NCMouseUp(MouseButtonOf(e->button()), TPoint{p.x(), p.y()}); });
    return;
  }
  QMouseEvent moved(e->type(), e->position() - QPointF(clientRect_.Left, clientRect_.Top), e->globalPosition(),
                    e->button(), e->buttons(), e->modifiers());
  TCustomControl::mouseReleaseEvent(&moved);
}

void TNonClientControl::leaveEvent(QEvent* e) {
  TCustomControl::leaveEvent(e);
  // Leaving during a frame drag is not reported, as the frame still owns the mouse.
  if (!frameCaptured_) Guarded([&] { NCMouseLeave(); });
}

void ReparentWidget(QWidget* widget, QWidget* newParent) {
  if (!widget || widget->parentWidget() == newParent) return;
  // A widget never shown or hidden explicitly counts as shown, as a new control does.
  const bool shown = !widget->isHidden() || !widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
  // Saved because setParent moves the widget to the origin of its new parent.
  const QRect geometry = widget->geometry();
  // Under a parent it becomes a plain child; without one it keeps its flags and gains the window
  // flag.
  widget->setParent(newParent, newParent ? Qt::Widget : widget->windowFlags() | Qt::Window);
  widget->setGeometry(geometry);
  if (shown && newParent) widget->show();
}
