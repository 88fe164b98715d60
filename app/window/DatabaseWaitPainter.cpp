#include "DatabaseWaitPainter.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

namespace {

constexpr int kRepaintEveryMs = 250;

}  // namespace

std::function<void(int waitedMs)> DatabaseWaitPainter() {
  return [lastRound = -1](int waitedMs) mutable {
    // Widgets are touched on the window's thread only: a wait on another thread paints nothing.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    // A new wait starts at 0: its first repaint comes after the first quarter second.
    if (waitedMs < kRepaintEveryMs) {
      lastRound = 0;
      return;
    }
    const int round = waitedMs / kRepaintEveryMs;
    if (round == lastRound) return;
    lastRound = round;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible()) window->repaint();
  };
}
