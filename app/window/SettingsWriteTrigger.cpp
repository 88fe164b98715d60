#include "SettingsWriteTrigger.h"

#include <QApplication>
#include <QEvent>
#include <QTabWidget>
#include <QWidget>

SettingsWriteTrigger::SettingsWriteTrigger(QWidget& window, std::function<void()> write)
    : window_(window), write_(std::move(write)) {
  timer_.setSingleShot(true);
  timer_.setInterval(kDelayMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (write_) write_();
  });
  // Pages chosen by the program on a user's behalf count as well as a click on a tab.
  for (QTabWidget* pages : window_.findChildren<QTabWidget*>())
    connect(pages, &QTabWidget::currentChanged, this, [this] {
      if (held_ == 0) timer_.start();
    });
  if (qApp) qApp->installEventFilter(this);
}

SettingsWriteTrigger::~SettingsWriteTrigger() {
  if (qApp) qApp->removeEventFilter(this);
}

void SettingsWriteTrigger::Flush() {
  if (!timer_.isActive()) return;
  timer_.stop();
  if (write_) write_();
}

void SettingsWriteTrigger::Hold(bool hold) {
  if (!hold) {
    if (held_ > 0) --held_;
    return;
  }
  if (held_++ == 0) Flush();
}

bool SettingsWriteTrigger::eventFilter(QObject* watched, QEvent* event) {
  if (held_ > 0) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:  // a plot's axis zooms or scrolls on the wheel
      timer_.start();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // The main window and the floating tool windows keep their places.
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) timer_.start();
      break;
    default:
      break;
  }
  return false;
}
