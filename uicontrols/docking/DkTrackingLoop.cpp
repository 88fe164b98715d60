#include "DkTrackingLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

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

  void Regrab() {
    if (capture_ && capture_->isVisible() && QWidget::mouseGrabber() != capture_) capture_->grabMouse();
  }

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
  bool ctrl_ = loop_.CtrlDown;
  bool passRelease_ = false;
};

}  // namespace

bool TDkTrackingLoop::Run(QWidget* capture, TPoint start) {
  Last = start;
  QEventLoop events;
  LoopFilter filter(*this, events, capture);
  QPointer<QWidget> grabbed;
  if (capture && capture->isVisible()) {
    capture->grabMouse();
    grabbed = capture;
  }
  QCoreApplication::instance()->installEventFilter(&filter);
  events.exec();
  QCoreApplication::instance()->removeEventFilter(&filter);
  if (QWidget* g = QWidget::mouseGrabber(); g && (g == grabbed || g == capture)) g->releaseMouse();
  if (filter.error) std::rethrow_exception(filter.error);
  return filter.ended && filter.accepted;
}
