/*
 * Keeps a per-thread count around Qt's mouse grab, so each CaptureMouse needs its own
 * ReleaseMouse, and the window passed to a nested capture is ignored.
 */
#include "MouseCapture.h"

#include <QCursor>

namespace {

thread_local int tCount = 0;
// Becomes null when the widget is destroyed, so ReleaseMouse never calls into a dead window.
thread_local QPointer<QWidget> tWindow;
thread_local TPoint tLastPoint = kNoMousePoint;

}  // namespace

void CaptureMouse(QWidget* window) {
  if (tCount++ > 0) return;
  const QPoint p = QCursor::pos();
  tLastPoint = {p.x(), p.y()};
  tWindow = window;
  if (window) window->grabMouse(Qt::ArrowCursor);
}

void ReleaseMouse() {
  if (tCount <= 0) return;
  if (--tCount > 0) return;
  if (tWindow && QWidget::mouseGrabber() == tWindow.data()) tWindow->releaseMouse();
  tWindow = nullptr;
}

int MouseCaptureCount() { return tCount; }

QWidget* MouseCaptureWindow() { return tWindow.data(); }

bool HasMouseCapture(const QWidget* window) { return window && QWidget::mouseGrabber() == window; }

TPoint LastMousePoint() { return tLastPoint; }

void SetLastMousePoint(TPoint point) { tLastPoint = point; }
