// When the settings writer writes around a hold: a page the program changes while held writes
// nothing, then or after; a change the user made before the hold is written when it begins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <QWidget>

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

}  // namespace
