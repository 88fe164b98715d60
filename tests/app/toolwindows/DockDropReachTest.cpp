// Panes floated and dropped by the mouse into the docks of the real window on a 1024 x 768
// screen (offscreen, the drag loop fed scripted mouse events): whatever a dock comes to hold,
// every command of every page can still be brought into view (the page scrolls to the rows
// that do not fit beside the others instead of cutting them off at the window's edge).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <string>

#include "CommandsInReach.h"
#include "DkDock.h"
#include "DkFloatingWindowParent.h"
#include "DkToolWindow.h"
#include "Monitors.h"
#include "WindowDriver.h"
#include "window/MainForm.h"
#include "window/MainWindowFixture.h"
#include "window/ScriptedPointer.h"
#include "widgets/MainFormWidgets.h"

using namespace apptest;

// Named: the unity build joins this file with the other dock tests, whose helpers have the same
// names.
namespace dock_drop_reach {

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// One drop: `pane`, floating, dragged by its caption and released over the pane `over` (docked
// in `dock`) at `x` and `y` per cent of its width and height.
struct Drop {
  const char* pane;
  const char* dock;
  const char* over;
  int x, y;
};

class DockDropReachTest : public MainWindowFixture, public testing::WithParamInterface<Drop> {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    previous = SetMonitors(&monitors);
    Start();
    form->showNormal();
    // What a window manager's title bar leaves of the screen.
    form->resize(1024, 768 - 30);
    Settle();
  }
  void TearDown() override {
    if (form) form->close();
    form.reset();
    module.reset();
    SetMonitors(previous);
    MainWindowFixture::TearDown();
  }

  // Presses `from` on `pressed` (a floating frame's caption), moves the pointer to `to` in a few
  // steps with the button held and releases it there.
  void Drag(QWidget* pressed, QPoint from, QPoint to) {
    EXPECT_TRUE(DragByScript(*form, pressed, from, to)) << "the drag never started";
  }

  template <class T>
  T* Named(const char* name) {
    auto* widget = form->Widgets().As<T>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Floats the pane as a double-click on its grab bar does, shows the page of the dock and drops
  // the pane there as the operator does.
  void Run(const Drop& drop) {
    auto* pane = Named<TDkToolWindow>(drop.pane);
    auto* dock = Named<TDkDock>(drop.dock);
    auto* over = Named<TDkToolWindow>(drop.over);
    ASSERT_TRUE(pane && dock && over);
    ShowPagesOf(pane);
    Settle();
    pane->MakeFloating(true);
    Settle();
    ShowPagesOf(dock);
    Settle();
    TDkFloatingWindowParent* frame = pane->FloatParent();
    ASSERT_TRUE(frame && frame->isVisible() && over->isVisible());
    ASSERT_EQ(over->CurrentDock(), dock);
    const QPoint release = over->mapToGlobal(QPoint(over->width() * drop.x / 100, over->height() * drop.y / 100));
    Drag(frame, frame->mapToGlobal(QPoint(40, frame->ClientRectInWindow().Top / 2)), release);
    ASSERT_FALSE(pane->Floating());
    ASSERT_EQ(pane->CurrentDock(), dock);
  }

  void DefaultPositions() {
    form->Widgets().Action("DockDefBtn")->trigger();
    Settle();
  }

  TFixedMonitors monitors = TFixedMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true}});
  const TMonitors* previous = nullptr;
};

// Each drop in a window of its own, checked with every page and sheet.
TEST_P(DockDropReachTest, EveryCommandStaysInReach) {
  const Drop& drop = GetParam();
  Run(drop);
  if (HasFatalFailure()) return;
  e2e::WindowDriver w(*form, clock, true, [](const std::string& what) { ADD_FAILURE() << what; });
  e2e::CheckCommandsInReach(w);
  // Back in their places the panes fit the window again: no page scrolls.
  DefaultPositions();
  auto* pages = form->findChild<QScrollArea*>(QStringLiteral("pages_scroller"));
  ASSERT_NE(pages, nullptr);
  for (const char* page : {"tbsht_Tests", "tbsht_Analysis", "tbsht_Comparison"}) {
    ShowPagesOf(Named<QWidget>(page));
    Settle();
    EXPECT_EQ(pages->horizontalScrollBar()->maximum(), 0) << page;
    EXPECT_EQ(pages->verticalScrollBar()->maximum(), 0) << page;
  }
}

const Drop kDrops[] = {
    // A graph over the left part of the test pane: a third column, between the sample pane and
    // the test pane.
    {"R1Graph_tlwn", "tests_dock", "test_tlwn", 5, 40},
    // Over the right part of the test pane: a third column after it.
    {"R1Graph_tlwn", "tests_dock", "test_tlwn", 95, 60},
    // A data table before the sample pane.
    {"R1Data_tlwn", "tests_dock", "sample_tlwn", 5, 50},
    // A comparison graph over the lower middle of the sample pane: in its column, below it.
    {"FLCGraph_tlwn", "tests_dock", "sample_tlwn", 50, 90},
    // The sample pane on the Comparison page, beside a table.
    {"sample_tlwn", "FLCData_dock", "FLCData_tlwn", 95, 50},
    // A pane beside a graph that was alone on its sheet: the graph, given back its own size
    // (longer than the sheet), ends at the sheet's foot with its command row.
    {"test_tlwn", "R1Graph_dock", "R1Graph_tlwn", 50, 90},
};

std::string DropName(const testing::TestParamInfo<Drop>& info) {
  return std::string(info.param.pane).substr(0, std::string(info.param.pane).find('_')) + "Over" +
         std::string(info.param.over).substr(0, std::string(info.param.over).find('_')) + "At" +
         std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
}

INSTANTIATE_TEST_SUITE_P(Drops, DockDropReachTest, testing::ValuesIn(kDrops), DropName);

}  // namespace dock_drop_reach
