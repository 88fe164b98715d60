#include "DkTrackingLoop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How often the loop makes sure the pointer is still grabbed, in milliseconds.
constexpr int kRegrabInterval = 100;

class LoopFilter : public QObject {
public:
  LoopFilter(TDkTrackingLoop& loop, QEventLoop& events, QWidget* capture)
      : loop_(loop), events_(events), capture_(capture) {}

  bool ended = false;
  bool accepted = false;
  std::exception_ptr error;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return Mouse(watched, static_cast<QMouseEvent*>(event));
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (!ended) Key(static_cast<QKeyEvent*>(event));
        return true;
      case QEvent::Expose:
        // The window the capture lies in now is mapped: it takes the grab at once.
        if (!ended && capture_ && watched == capture_->window()->windowHandle()) Regrab();
        return false;
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
        return !ended;
      default:
        return false;
    }
  }

private:
  bool Mouse(QObject* watched, QMouseEvent* e) {
    const bool windowLevel = qobject_cast<QWindow*>(watched) != nullptr;
    if (ended) {
      // The release that ended the loop passes the window once, so the window's own record of
      // the pressed button is cleared; no widget sees it.
      if (passRelease_ && windowLevel && e->type() == QEvent::MouseButtonRelease) {
        passRelease_ = false;
        return false;
      }
      return true;
    }
    // The place the event carries, never the pointer's place now: on a busy machine the events
    // wait in the queue while the pointer moves on (and the button may be up already), and each
    // one is taken in its turn.
    const TPoint p{e->globalPosition().toPoint().x(), e->globalPosition().toPoint().y()};
    switch (e->type()) {
      case QEvent::MouseMove:
        // The button is up although no release came (the window system gave it to another
        // window while the grab was lost): the drag ends as on a release, at the last position
        // seen with the button held; this move's position came after the release.
        if (!(e->buttons() & Qt::LeftButton)) {
          End(true);
          return true;
        }
        // The Ctrl key may have changed while another program had the keyboard.
        if (((e->modifiers() & Qt::ControlModifier) != 0) != ctrl_) SetCtrl(!ctrl_);
        if (p.X != loop_.Last.X || p.Y != loop_.Last.Y) {
          loop_.Last = p;
          Call([&] {
            if (loop_.Move) loop_.Move(p);
          });
          Regrab();
        }
        return true;
      case QEvent::MouseButtonRelease:
        if (e->button() == Qt::LeftButton) {
          if (p.X != loop_.Last.X || p.Y != loop_.Last.Y) {
            loop_.Last = p;
            Call([&] {
              if (loop_.Move) loop_.Move(p);
            });
          }
          End(true);
          if (windowLevel) return false;
        }
        return true;
      default:  // a press or double-click
        if (e->button() == Qt::LeftButton) End(false);
        return true;
    }
  }

  void Key(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      End(false);
    } else if (e->key() == Qt::Key_Control && !e->isAutoRepeat()) {
      const bool down = e->type() == QEvent::KeyPress;
      if (down != ctrl_) SetCtrl(down);
    }
  }

  void SetCtrl(bool down) {
    ctrl_ = down;
    loop_.CtrlDown = down;
    Call([&] {
      if (loop_.CtrlChanged) loop_.CtrlChanged(down);
    });
  }

  template <class F>
  void Call(F&& fn) {
    try {
      fn();
    } catch (...) {
      if (!error) error = std::current_exception();
      End(false);
    }
  }

public:
  // Keeps the pointer grabbed by the top-level window `capture` lies in now. The capture may
  // move to another window during the loop (a pane docks into a form and floats again in a
  // new frame): the grab moves with it, else the pointer's moves outside the program's windows
  // (over a window manager's title bar) would reach another window. A window not yet mapped
  // refuses the grab; it is asked again on the next move.
  //
  // `again` grabs anew even where the grab seems held: a window manager that takes a new
  // window into its frame unmaps it for a moment, and the window system drops the grab then.
  //
  // Until the new window takes the grab (once the window manager has mapped it: it is asked
  // again when it is exposed), the window held so far takes it back where it is still shown,
  // so that no move and no release of the drag goes to the window manager's frames meanwhile.
  void Regrab(bool again = false) {
    if (!capture_ || !capture_->isVisible()) return;
    QWindow* window = capture_->window()->windowHandle();
    if (!window) return;
    if (window == grabbed_ && QWidget::mouseGrabber() == capture_) {
      if (again && !ended) window->setMouseGrabEnabled(true);
      return;
    }
    if (QWidget::mouseGrabber() != capture_) capture_->grabMouse();
    if (window->setMouseGrabEnabled(true))
      grabbed_ = window;
    else if (grabbed_ && grabbed_->isVisible())
      grabbed_->setMouseGrabEnabled(true);
  }

  // Gives up the grab the loop holds, on whichever window it is.
  void Release() {
    if (QWidget* g = QWidget::mouseGrabber(); g && g == capture_) g->releaseMouse();
    if (grabbed_) grabbed_->setMouseGrabEnabled(false);
    grabbed_ = nullptr;
  }

private:

  void End(bool accept) {
    if (ended) return;
    ended = true;
    accepted = accept;
    passRelease_ = true;
    events_.exit();
  }

  TDkTrackingLoop& loop_;
  QEventLoop& events_;
  QPointer<QWidget> capture_;
  QPointer<QWindow> grabbed_;
  bool ctrl_ = loop_.CtrlDown;
  bool passRelease_ = false;
};

}  // namespace

bool TDkTrackingLoop::Run(QWidget* capture, TPoint start) {
  Last = start;
  QEventLoop events;
  LoopFilter filter(*this, events, capture);
  filter.Regrab();
  QTimer regrab;
  QObject::connect(&regrab, &QTimer::timeout, &filter, [&filter] { filter.Regrab(true); });
  regrab.start(kRegrabInterval);
  QCoreApplication::instance()->installEventFilter(&filter);
  events.exec();
  regrab.stop();
  QCoreApplication::instance()->removeEventFilter(&filter);
  filter.Release();
  if (filter.error) std::rethrow_exception(filter.error);
  return filter.ended && filter.accepted;
}
