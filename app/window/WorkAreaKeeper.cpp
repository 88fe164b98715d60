#include "WorkAreaKeeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "Monitors.h"

TRect FrameWithinWorkArea(const TRect& frame, const TRect& work, bool onlyWhenOff) {
  const int width = std::min(frame.Width(), work.Width());
  const int height = std::min(frame.Height(), work.Height());
  const TRect shrunk{frame.Left, frame.Top, frame.Left + width, frame.Top + height};
  // A frame as large as the work area has no room to be partly off: it is placed within.
  const bool shrank = width != frame.Width() || height != frame.Height();
  if (onlyWhenOff && !shrank && shrunk.Left < work.Right && shrunk.Right > work.Left && shrunk.Top < work.Bottom &&
      shrunk.Bottom > work.Top)
    return shrunk;
  const int left = std::clamp(frame.Left, work.Left, work.Right - width);
  const int top = std::clamp(frame.Top, work.Top, work.Bottom - height);
  return {left, top, left + width, top + height};
}

TWorkAreaKeeper::TWorkAreaKeeper(QWidget& window) : QObject(&window), window_(window) {
  window.installEventFilter(this);
  // A work area told later (the window manager publishes it in its own time) or changed (a
  // panel added) is kept to as well.
  const auto watch = [this](QScreen* screen) {
    connect(screen, &QScreen::availableGeometryChanged, this, [this] {
      if (window_.isVisible()) Fit(true);
    });
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, watch);
}

QRect TWorkAreaKeeper::Frame() const {
  if (ReadFrame) return ReadFrame(window_);
  const QWindow* native = window_.windowHandle();
  return native ? native->frameGeometry() : window_.frameGeometry();
}

bool TWorkAreaKeeper::LookForFrame() {
  if (!window_.isVisible()) return false;
  const QRect frame = Frame();
  const QRect client = window_.geometry();
  // A frame that does not enclose the client area is one the window system read while the
  // window manager was still building it (its frame window not yet grown around the client):
  // the true one follows with a later configure.
  if (frame == client || !frame.contains(client)) return false;
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  if (margins == frame_) return false;
  frame_ = margins;
  placing_ = true;
  framedAt_.start();
  Fit();
  return true;
}

bool TWorkAreaKeeper::Placing() const {
  return placing_ && framedAt_.elapsed() < kPlacingMs;
}

void TWorkAreaKeeper::Fit(bool onlyWhenOff) {
  if (fitting_) return;
  fitting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{fitting_};
  // The layout no longer sets the window's least size: it could not always be met on this screen.
  QLayout* layout = window_.layout();
  if (layout) layout->setSizeConstraint(QLayout::SetNoConstraint);
  // A maximised or minimised window is the window manager's to place.
  if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QRect frame = Frame();
  const QRect client = window_.geometry();
  const TRect work = Monitors().NearestToRect({frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1}).WorkareaRect;
  if (work.Width() <= 0 || work.Height() <= 0) return;
  // What the frame adds around the client area: its extents once the window manager framed it
  // (a frame read now may not yet have followed the client's last size), else what the window
  // system has (nothing).
  const QSize extra = Framed() ? QSize(frame_.left() + frame_.right(), frame_.top() + frame_.bottom())
                               : QSize(std::max(0, frame.width() - client.width()), std::max(0, frame.height() - client.height()));
  const QSize most(std::max(1, work.Width() - extra.width()), std::max(1, work.Height() - extra.height()));
  if (layout) window_.setMinimumSize(layout->totalMinimumSize().boundedTo(most));
  // The window's own size, as far as the work area has room for it: a window the keeper made
  // smaller (by extents read from a frame the window manager had not finished) takes back what
  // it lost once the extents are read right.
  if (!own_.isValid()) own_ = window_.size();
  const QSize size = own_.boundedTo(most);
  const bool shrank = size.width() < window_.width() || size.height() < window_.height();
  asked_ = size;
  if (size != window_.size()) window_.resize(size);
  // While the window manager is still placing the newly framed window, its moves are not the
  // user's: the window is placed within.
  const bool keepPlace = onlyWhenOff && !shrank && !Placing();
  const TRect wanted = FrameWithinWorkArea(
      {frame.left(), frame.top(), frame.left() + size.width() + extra.width(), frame.top() + size.height() + extra.height()},
      work, keepPlace);
  // Placed by its client area (what the frame adds kept as the window system has it now): a
  // move by the frame's corner would go by what the widget last heard of its frame.
  if (wanted.Left != frame.left() || wanted.Top != frame.top())
    window_.setGeometry(QRect(QPoint(wanted.Left, wanted.Top) + (client.topLeft() - frame.topLeft()), size));
  // Found within without a move: the window manager has placed it; from now on a move is the user's.
  else if (!shrank) placing_ = false;
}

bool TWorkAreaKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nativeWindow_) {
    // The window system shows the window (a window manager has framed it by then) or the window
    // manager configures it (its frame's extents come with that). The widget takes the native
    // window's frame once that event is handled, after this filter, and is told itself only when
    // its own place or size changed: a frame that grows around a client area that stays put
    // reaches it without a move or resize of its own. So the frame is looked for once the
    // event has been handled, whichever of them brings it.
    const QEvent::Type type = event->type();
    if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
      QMetaObject::invokeMethod(this, [this] { LookForFrame(); }, Qt::QueuedConnection);
    return false;
  }
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      if (QWindow* native = window_.windowHandle(); native && native != nativeWindow_) {
        if (nativeWindow_) nativeWindow_->removeEventFilter(this);
        nativeWindow_ = native;
        native->installEventFilter(this);
      }
      Fit();
      break;
    case QEvent::ScreenChangeInternal:
      Fit();
      break;
    case QEvent::LayoutRequest:
      Fit(true);
      break;
    case QEvent::Move:
      if (!LookForFrame() && Framed() && window_.isVisible() && Placing()) Fit(true);
      break;
    case QEvent::Resize:
      // A size given from elsewhere (a stored placement, the user) is the window's own; the
      // size the keeper asked for is not.
      if (!fitting_ && window_.size() != asked_) own_ = window_.size();
      // A size given from elsewhere is kept within the work area too.
      if (!LookForFrame() && Framed() && window_.isVisible()) Fit(true);
      break;
    default:
      break;
  }
  return false;
}
