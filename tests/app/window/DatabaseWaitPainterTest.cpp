// The painter that keeps the windows' picture while a database write waits for a lock: it
// paints on the window's thread, and a wait on any other thread leaves the widgets alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <atomic>
#include <thread>

#include "window/DatabaseWaitPainter.h"

namespace {

// Paint events the window itself gets, on whatever thread.
struct PaintCounter : QObject {
  QObject* window = nullptr;
  std::atomic<int> paints{0};
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && object == window) ++paints;
    return false;
  }
};

TEST(DatabaseWaitPainter, PaintsOnTheWindowsThreadOnly) {
  QWidget window;
  window.resize(200, 120);
  window.show();
  QCoreApplication::processEvents();
  PaintCounter counter;
  counter.window = &window;
  window.installEventFilter(&counter);
  // A wait of a second on another thread: four rounds of a quarter second.
  std::thread other([painter = DatabaseWaitPainter()]() mutable {
    for (int waited = 0; waited <= 1000; waited += 20) painter(waited);
  });
  other.join();
  EXPECT_EQ(counter.paints, 0);
  // The same wait on the window's thread paints the window at each round.
  const auto painter = DatabaseWaitPainter();
  for (int waited = 0; waited <= 1000; waited += 20) painter(waited);
  EXPECT_GE(counter.paints, 4);
  window.removeEventFilter(&counter);
}

}  // namespace
