#include "SettingsWriteTrigger.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QTabWidget>
#include <QWidget>

namespace {

// A mouse button is held down (as the window system reports it, or a drag loop holds the pointer
// grabbed): a pane or a window may be dragged or sized. Its place is the user's once let go.
bool ButtonHeld() { return QGuiApplication::mouseButtons() != Qt::NoButton || QWidget::mouseGrabber() != nullptr; }

}  // namespace

SettingsWriteTrigger::SettingsWriteTrigger(QWidget& window, std::function<void()> write,
                                           std::function<void()> settled)
    : window_(window), timer_(this), write_(std::move(write)), settled_(std::move(settled)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Pending(); });
  // Pages chosen by the program on a user's behalf count as well as a click on a tab.
  for (QTabWidget* pages : window_.findChildren<QTabWidget*>())
    connect(pages, &QTabWidget::currentChanged, this, [this] { PageShown(); });
  if (qApp) qApp->installEventFilter(this);
}

SettingsWriteTrigger::~SettingsWriteTrigger() {
  if (qApp) qApp->removeEventFilter(this);
}

void SettingsWriteTrigger::Flush() {
  if (!timer_.isActive()) return;
  timer_.stop();
  Pending();
}

void SettingsWriteTrigger::Pending() {
  // Nothing is written, nor noted as settled, while the button is held: a drag that rests for a
  // moment has not ended. The write waits for the release (asked again after the delay).
  if (ButtonHeld()) {
    timer_.start();
    return;
  }
  if (settling_) {
    Settle();
  } else if (write_) {
    write_();
  }
}

void SettingsWriteTrigger::Settle() {
  timer_.stop();
  settling_ = false;
  const bool paged = paged_;
  paged_ = false;
  if (settled_) settled_();
  else if (paged && write_) write_();
}

void SettingsWriteTrigger::PageShown() {
  if (held_ > 0 || closed_) return;
  // What was pending from before is the user's as it was: written first.
  Flush();
  // The page is the user's change; the panes and plots it shows, as their docks lay them out at
  // its show (a pane grown to its rows, a graph fitted to its dock), are the program's: they are
  // noted so once the window is at rest, then the page is written.
  settling_ = true;
  paged_ = true;
  timer_.start();
}

void SettingsWriteTrigger::Hold(bool hold) {
  if (closed_) return;
  if (!hold) {
    if (held_ > 0 && --held_ == 0) {
      settling_ = true;
      timer_.start();
    }
    return;
  }
  if (held_++ == 0) Flush();
}

void SettingsWriteTrigger::Close() {
  if (closed_) return;
  closed_ = true;
  timer_.stop();
  if (qApp) qApp->removeEventFilter(this);
  // A command still held, or not yet settled, left the window as it is: the program's.
  if (held_ > 0 || settling_) {
    held_ = 0;
    Settle();
  }
  if (write_) write_();
}

bool SettingsWriteTrigger::eventFilter(QObject* watched, QEvent* event) {
  if (held_ > 0 || closed_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
      // The user's input begins: what the window shows before it is the program's.
      if (settling_) Settle();
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:  // a plot's axis zooms or scrolls on the wheel
      if (settling_ && event->type() == QEvent::Wheel) Settle();
      timer_.start();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // The main window and the floating tool windows keep their places. The main window is
      // moved by the user alone: a move of it ends what a command left as well.
      if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()) break;
      if (settling_ && watched == &window_ && event->type() == QEvent::Move) {
        // The command left the window where it was before this move: the move is the user's.
        movedFrom_ = static_cast<QMoveEvent*>(event)->oldPos();
        Settle();
        movedFrom_.reset();
      }
      timer_.start();
      break;
    default:
      break;
  }
  return false;
}
