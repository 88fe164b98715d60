// When the settings writer writes around a hold: a page the program changes while held writes
// nothing, then or after; a change the user made before the hold is written when it begins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPoint>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "AppTestSupport.h"
#include "window/SettingsWriteTrigger.h"

namespace {

// Runs the events for twice the writer's delay: a write asked for before has happened.
struct Window {
  QWidget window;
  QTabWidget* pages = new QTabWidget(&window);
  int writes = 0;
  Window() {
    for (const char* name : {"one", "two", "three"}) pages->addTab(new QLabel(name), name);
  }
};

// A key let go in `widget`: the end of an input of the user's.
void ReleaseKey(QWidget& widget) {
  QKeyEvent key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(&widget, &key);
}

TEST(SettingsWriteTrigger, PagesChangedWhileHeldWriteNothingAndTheNextChangeDoes) {
  Window w;
  SettingsWriteTrigger trigger(w.window, [&w] { ++w.writes; });
  trigger.Hold(true);
  trigger.Hold(true);  // holds nest
  w.pages->setCurrentIndex(1);
  trigger.Hold(false);
  w.pages->setCurrentIndex(2);
  apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
  EXPECT_EQ(w.writes, 0);
  trigger.Hold(false);
  apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
  EXPECT_EQ(w.writes, 0) << "the end of a hold is no change";
  w.pages->setCurrentIndex(0);
  apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
  EXPECT_EQ(w.writes, 1);
}

TEST(SettingsWriteTrigger, AChangeWaitingWhenAHoldBeginsIsWrittenAtOnceAndOnce) {
  Window w;
  SettingsWriteTrigger trigger(w.window, [&w] { ++w.writes; });
  w.pages->setCurrentIndex(1);
  EXPECT_EQ(w.writes, 0);
  trigger.Hold(true);
  EXPECT_EQ(w.writes, 1);
  w.pages->setCurrentIndex(2);
  trigger.Hold(false);
  apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
  EXPECT_EQ(w.writes, 1);
}

// The close: what a command left (still held, or its hold ended and not yet settled) is noted as
// the program's before the one write; a change waiting for the delay is written then, once; and
// nothing the window does afterwards writes again.
TEST(SettingsWriteTrigger, TheCloseNotesWhatACommandLeftThenWritesOnceAndNothingAfter) {
  struct Case {
    const char* what;
    std::function<void(SettingsWriteTrigger&, Window&)> before;
    int settles;
  };
  const Case cases[] = {
      {"a change waiting", [](SettingsWriteTrigger&, Window& w) { ReleaseKey(w.window); }, 0},
      {"a page just shown", [](SettingsWriteTrigger&, Window& w) { w.pages->setCurrentIndex(1); }, 1},
      {"a command held", [](SettingsWriteTrigger& t, Window&) { t.Hold(true); }, 1},
      {"a command just ended", [](SettingsWriteTrigger& t, Window&) {
         t.Hold(true);
         t.Hold(false);
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    std::string order;
    SettingsWriteTrigger trigger(w.window, [&] { order += 'w'; }, [&] { order += 's'; });
    c.before(trigger, w);
    trigger.Close();
    EXPECT_EQ(order, std::string(static_cast<std::size_t>(c.settles), 's') + "w");
    w.pages->setCurrentIndex(2);
    trigger.Hold(true);
    trigger.Hold(false);
    trigger.Flush();
    apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
    EXPECT_EQ(order, std::string(static_cast<std::size_t>(c.settles), 's') + "w") << "after the close";
  }
}

// A page shown: what the user did before it is written at once, as it was; what the page's show
// lays out after it is noted as the program's once the window is at rest (or at the user's next
// press), and only then is the page written. Each change of page settles anew.
TEST(SettingsWriteTrigger, APageShownWritesWhatWasPendingThenSettlesBeforeItIsWritten) {
  Window w;
  std::string order;
  SettingsWriteTrigger trigger(w.window, [&] { order += 'w'; }, [&] { order += "sw"; });
  ReleaseKey(w.window);
  w.pages->setCurrentIndex(1);
  EXPECT_EQ(order, "w") << "the user's input before the page";
  apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
  EXPECT_EQ(order, "wsw");

  order.clear();
  w.pages->setCurrentIndex(2);
  w.pages->setCurrentIndex(0);
  EXPECT_EQ(order, "sw") << "the first page settled as it was left when the next was shown";
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(&w.window, &press);
  EXPECT_EQ(order, "swsw") << "settled at the user's next press";
  ReleaseKey(w.window);
  apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
  EXPECT_EQ(order, "swsww");
}

// A window moved while a mouse button is held (a drag loop holds the pointer, as when a floating
// pane is dragged by its caption and rests between steps) writes nothing when the delay after each
// step runs out; the release lets the one write through.
TEST(SettingsWriteTrigger, AWindowMovedWhileTheButtonIsHeldIsWrittenOnceAfterTheRelease) {
  Window w;
  w.window.resize(200, 150);
  w.window.show();
  SettingsWriteTrigger trigger(w.window, [&w] { ++w.writes; });
  auto* delay = trigger.findChild<QTimer*>();
  ASSERT_NE(delay, nullptr);
  QSignalSpy ranOut(delay, &QTimer::timeout);
  w.window.grabMouse();
  for (int step = 1; step <= 3; ++step) {
    w.window.move(w.window.pos() + QPoint(10, 5));
    ASSERT_TRUE(apptest::WaitFor([&] { return ranOut.count() >= step; }, 5000)) << "the delay never ran out";
    EXPECT_EQ(w.writes, 0) << "with the button held at step " << step;
  }
  w.window.releaseMouse();
  EXPECT_TRUE(apptest::WaitFor([&] { return w.writes > 0; }, 5000));
  const int ranOutAtTheWrite = ranOut.count();
  ASSERT_TRUE(apptest::WaitFor([&] { return ranOut.count() > ranOutAtTheWrite || !delay->isActive(); }, 5000));
  EXPECT_EQ(w.writes, 1);
}

}  // namespace
