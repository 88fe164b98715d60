#pragma once
// Waiting for a window manager: it is another program, so its answer to a move, resize or show
// comes in real time, not with the next turn of our own event loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace e2e {

// Processes events until `done` holds or `ms` passed; returns `done()`.
inline bool SettleWithWindowManager(int ms, const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
    if (timer.elapsed() >= ms) return done();
    QThread::msleep(10);
  }
}

}  // namespace e2e
