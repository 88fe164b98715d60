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
#include <utility>
#include <vector>

#include "CommandsInReach.h"
#include "DkDock.h"
#include "DkFloatingWindowParent.h"
#include "DkToolWindow.h"
#include "WindowDriver.h"
#include "window/MainForm.h"
#include "window/MainWindowFixture.h"
#include "window/ScriptedPointer.h"
#include "widgets/ControlInventory.h"
#include "widgets/MainFormWidgets.h"
#include "toolwindows/ToolWindowRules.h"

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

// What a window manager's title bar leaves of a screen of `screen`.
QSize WindowOn(QSize screen) { return {screen.width(), screen.height() - 30}; }

// The real window on a screen (1024 x 768 unless told), and drops into its docks.
class DropFixture : public MainWindowFixture {
protected:
  explicit DropFixture(QSize screen = {1024, 768}) : screen(screen), window(WindowOn(screen)) {}

  void SetUp() override {
    MainWindowFixture::SetUp();
    UseOneMonitor(screen);
    Start();
    form->showNormal();
    form->resize(window);
    Settle();
  }
  void TearDown() override {
    if (form) form->close();
    MainWindowFixture::TearDown();
  }

  template <class T>
  T* Named(const char* name) {
    auto* widget = form->Widgets().As<T>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Floats the pane as a double-click on its grab bar does, shows the page of the dock and drops
  // the pane there as the operator does: pressed on its floating frame's caption, moved with the
  // button held and released. Whether the pane docked there (a drop the dock's rules refuse
  // leaves it floating).
  bool Place(const Drop& drop) {
    auto* pane = Named<TDkToolWindow>(drop.pane);
    auto* dock = Named<TDkDock>(drop.dock);
    auto* over = Named<TDkToolWindow>(drop.over);
    if (!pane || !dock || !over) return false;
    ShowPagesOf(pane);
    Settle();
    pane->MakeFloating(true);
    Settle();
    ShowPagesOf(dock);
    Settle();
    TDkFloatingWindowParent* frame = pane->FloatParent();
    EXPECT_TRUE(frame && frame->isVisible() && over->isVisible()) << drop.pane << " over " << drop.over;
    EXPECT_EQ(over->CurrentDock(), dock) << drop.over;
    if (!frame || !frame->isVisible() || !over->isVisible()) return false;
    const QPoint release = over->mapToGlobal(QPoint(over->width() * drop.x / 100, over->height() * drop.y / 100));
    EXPECT_TRUE(DragByScript(*form, frame, frame->mapToGlobal(QPoint(40, frame->ClientRectInWindow().Top / 2)), release))
        << "the drag never started";
    return !pane->Floating() && pane->CurrentDock() == dock;
  }

  void DefaultPositions() {
    form->Widgets().Action("DockDefBtn")->trigger();
    Settle();
  }

  // Every pane offered (the panes only stress and wall friction data offer, offered as such a
  // data set does), in its place.
  void OfferEveryPane() {
    for (int tag = 3; tag <= 29; ++tag)
      if (QWidget* box = form->Widgets().Widget(PaneBoxName(tag))) box->setEnabled(true);
    DefaultPositions();
  }

  // The window's pages scroll neither way with `sheet` shown.
  void ExpectNoScrolling(QWidget* sheet, const std::string& after) {
    auto* pages = form->findChild<QScrollArea*>(QStringLiteral("pages_scroller"));
    ASSERT_NE(pages, nullptr);
    ShowPagesOf(sheet);
    Settle();
    EXPECT_EQ(pages->horizontalScrollBar()->maximum(), 0) << sheet->objectName().toStdString() << " after " << after;
    EXPECT_EQ(pages->verticalScrollBar()->maximum(), 0) << sheet->objectName().toStdString() << " after " << after;
  }

  QSize screen;
  QSize window;
};

class DockDropReachTest : public DropFixture, public testing::WithParamInterface<Drop> {};

// Each drop in a window of its own, checked with every page and sheet.
TEST_P(DockDropReachTest, EveryCommandStaysInReach) {
  const Drop& drop = GetParam();
  ASSERT_TRUE(Place(drop)) << drop.pane << " did not dock in " << drop.dock;
  e2e::WindowDriver w(*form, clock, true, [](const std::string& what) { ADD_FAILURE() << what; });
  e2e::CheckCommandsInReach(w);
  // Back in their places the panes fit the window again: no page scrolls.
  DefaultPositions();
  for (const char* page : {"tbsht_Tests", "tbsht_Analysis", "tbsht_Comparison"})
    ExpectNoScrolling(Named<QWidget>(page), "Default Positions");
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

// Drops in a window as large as a 1920 x 1080 screen allows, which is then made as small as a
// 1024 x 768 screen's: rows that fitted beside each other at the drop no longer do, and the pages
// scroll to the rows cut off at the sheet's edge. Back in their places the panes fit the small
// window, and no page scrolls.
class ShrunkAfterDrop : public DropFixture, public testing::WithParamInterface<Drop> {
protected:
  ShrunkAfterDrop() : DropFixture({1920, 1080}) {}
  void SetUp() override {
    DropFixture::SetUp();
    OfferEveryPane();
  }
};

TEST_P(ShrunkAfterDrop, EveryCommandStaysInReach) {
  const Drop& drop = GetParam();
  QWidget* home = Named<TDkToolWindow>(drop.pane)->CurrentDock()->parentWidget();
  QWidget* sheet = Named<TDkDock>(drop.dock)->parentWidget();
  ASSERT_TRUE(Place(drop)) << drop.pane << " did not dock in " << drop.dock;
  form->resize(WindowOn({1024, 768}));
  Settle();
  {
    e2e::WindowDriver w(*form, clock, true, [](const std::string& fault) { ADD_FAILURE() << "shrunk: " << fault; });
    e2e::CheckSheetCommandsInReach(w, *sheet);
    e2e::CheckSheetCommandsInReach(w, *home);
  }
  DefaultPositions();
  for (QWidget* each : {sheet, home}) ExpectNoScrolling(each, "shrinking and Default Positions");
  // And grown again, the panes put back where they fit whole, no page scrolls.
  ASSERT_TRUE(Place(drop)) << drop.pane << " did not dock in " << drop.dock << " again";
  form->resize(window);
  Settle();
  for (QWidget* each : {sheet, home}) ExpectNoScrolling(each, "growing the window again");
}

const Drop kShrunkDrops[] = {
    // The sample pane as a new column after the Raw Data graph.
    {"sample_tlwn", "R1Graph_dock", "R1Graph_tlwn", 95, 50},
    // A graph as a third column on the Tests page, between the sample pane and the test pane.
    {"R1Graph_tlwn", "tests_dock", "test_tlwn", 5, 40},
    // A data table below the sample pane, in its column.
    {"R1Data_tlwn", "tests_dock", "sample_tlwn", 50, 90},
    // The flow function's data table below a pane of another page, or after it: put back in
    // its place unseen, no sheet keeps the room a pane asked for in the large window.
    {"FL1Data_tlwn", "S1Graph_dock", "S1Graph_tlwn", 50, 90},
    {"FL1Data_tlwn", "M1ResDat_dock", "M1Res_tlwn", 95, 50},
    {"FL1Data_tlwn", "DCRes_dock", "DCRes_tlwn", 50, 90},
    // The friction results, leaving their data table alone on its sheet.
    {"FR1Res_tlwn", "S1Graph_dock", "S1Graph_tlwn", 50, 90},
};

INSTANTIATE_TEST_SUITE_P(Drops, ShrunkAfterDrop, testing::ValuesIn(kShrunkDrops), DropName);

// Every pane, in the inventory's order.
std::vector<std::string> Panes() {
  std::vector<std::string> panes;
  for (const ControlEntry* entry : EntriesOfClass("TDkToolWindow")) panes.emplace_back(entry->Name);
  return panes;
}

// The docks that hold panes (the Custom page's start empty: panes reach them from its menu).
std::vector<std::string> DocksWithPanes() {
  std::vector<std::string> docks;
  for (const ControlEntry* entry : EntriesOfClass("TDkDock"))
    if (!ChildrenOf(entry->Name).empty()) docks.emplace_back(entry->Name);
  return docks;
}

// Every pane dropped into one dock, twice: below the dock's first other pane in its column
// (released over its lower middle; where the column has no length for it the pane opens a
// column of its own) and after it (over its right edge). One window serves every drop: after
// each, the commands of what the drop can change are checked (the dock's sheet and the sheet the
// pane left, with the pages they lie on), and Default Positions puts the panes back in their
// places, where no page scrolls. The window is not painted: what is in reach is where the
// layouts put each control, and painting took nearly all the time.
class EveryPaneIntoADock : public DropFixture, public testing::WithParamInterface<std::string> {
protected:
  void SetUp() override {
    DropFixture::SetUp();
    form->setUpdatesEnabled(false);
    OfferEveryPane();
  }
};

TEST_P(EveryPaneIntoADock, EveryCommandStaysInReach) {
  auto* dock = Named<TDkDock>(GetParam().c_str());
  ASSERT_NE(dock, nullptr);
  QWidget* sheet = dock->parentWidget();
  int drops = 0;
  std::vector<std::string> refused;
  for (const std::string& name : Panes()) {
    auto* pane = Named<TDkToolWindow>(name.c_str());
    ASSERT_TRUE(pane && !pane->isHidden() && pane->CurrentDock()) << name << " is not docked and shown";
    // The dock's first pane other than this one to drop over (none where the pane is alone in
    // its own dock).
    std::string over;
    for (const TDkCustomDockableWindow* w : dock->VisibleWindows())
      if (w != pane && over.empty()) over = w->objectName().toStdString();
    if (over.empty()) continue;
    QWidget* home = pane->CurrentDock()->parentWidget();
    for (const auto& [x, y] : {std::pair{50, 90}, std::pair{95, 50}}) {
      const Drop drop{name.c_str(), GetParam().c_str(), over.c_str(), x, y};
      const std::string what = name + " dropped over " + over + " at " + std::to_string(x) + "%," + std::to_string(y) + "%";
      ++drops;
      if (Place(drop)) {
        e2e::WindowDriver w(*form, clock, true, [&what](const std::string& fault) { ADD_FAILURE() << what << ": " << fault; });
        e2e::CheckSheetCommandsInReach(w, *sheet);
        if (home != sheet) e2e::CheckSheetCommandsInReach(w, *home);
      } else {
        refused.push_back(what);
      }
      DefaultPositions();
      EXPECT_TRUE(!pane->Floating() && pane->CurrentDock() && pane->CurrentDock()->parentWidget() == home)
          << name << " is not back in its place after " << what;
      ExpectNoScrolling(sheet, what);
      if (home != sheet) ExpectNoScrolling(home, what);
    }
  }
  // Every pane but the dock's own when it is alone there.
  EXPECT_GE(drops, 2 * (static_cast<int>(Panes().size()) - 1));
  // A refused drop leaves the pane floating, in reach; most drops dock.
  EXPECT_LE(refused.size() * 4, static_cast<std::size_t>(drops)) << refused.front();
  RecordProperty("drops", drops);
  RecordProperty("refused", static_cast<int>(refused.size()));
}

INSTANTIATE_TEST_SUITE_P(Docks, EveryPaneIntoADock, testing::ValuesIn(DocksWithPanes()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace dock_drop_reach
