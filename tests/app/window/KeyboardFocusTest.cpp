// Tab and Shift+Tab walk the window's pages: no control keeps them for itself, so every control
// after it on the page can be reached by the keyboard alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QImage>
#include <QColor>
#include <QPalette>
#include <QAction>
#include <QWidget>
#include <QTabBar>
#include <QTest>
#include <QKeySequence>
#include <QScrollArea>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"

namespace {

class KeyboardFocusTest : public apptest::MainWindowFixture {
protected:
  void ShowPage(const char* sheet) {
    auto* pages = form->Widgets().As<QTabWidget>("pgctrl_main");
    ASSERT_NE(pages, nullptr);
    pages->setCurrentWidget(form->Widgets().Widget(sheet));
  }
  QWidget* Focused() const { return form->Widgets().Widget("pgctrl_main")->window()->focusWidget(); }
  // The control's name; a toolbar's button by its command's; a page control's tab bar as "tabs
  // of" its nearest named ancestor.
  static std::string NameOf(const QWidget* w) {
    if (!w) return "(none)";
    if (auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->defaultAction())
      return tool->defaultAction()->objectName().toStdString();
    if (w->objectName() != QLatin1String("qt_tabwidget_tabbar")) return w->objectName().toStdString();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (!p->objectName().isEmpty()) return "tabs of " + p->objectName().toStdString();
    return "tabs";
  }
  // Presses Tab (or Shift+Tab) `count` times from the focused control; the names focused after each.
  std::vector<std::string> Walk(int count, bool back = false) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      QWidget* from = Focused();
      if (!from) break;
      QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                      back ? Qt::ShiftModifier : Qt::NoModifier, "\t");
      QApplication::sendEvent(from, &press);
      QKeyEvent release(QEvent::KeyRelease, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier, "\t");
      QApplication::sendEvent(Focused(), &release);
      names.push_back(NameOf(Focused()));
    }
    return names;
  }
};

// The names in `walk` up to where it comes back to `start` (all of it when it never does).
std::vector<std::string> TabRound(const std::vector<std::string>& walk, const std::string& start) {
  std::vector<std::string> round;
  for (const std::string& name : walk) {
    round.push_back(name);
    if (name == start) break;
  }
  return round;
}

// The window starts with the keyboard on its page tabs, not on a toolbar command that Space
// would run.
TEST_F(KeyboardFocusTest, TheStartFocusesThePageTabs) {
  Start();
  EXPECT_EQ(NameOf(Focused()), "tabs of pgctrl_main");
}

// The start shows where the keyboard is: the page tabs draw their focus frame before any key
// was pressed, as they do after a Tab, and no longer once the focus has left them.
TEST_F(KeyboardFocusTest, TheStartShowsTheFocusOnThePageTabs) {
  Start();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTabBar* tabs = form->Widgets().As<QTabWidget>("pgctrl_main")->tabBar();
  ASSERT_TRUE(tabs->hasFocus());
  const QImage focused = tabs->grab().toImage();
  form->Widgets().Widget("NotesMemo")->setFocus(Qt::OtherFocusReason);
  ASSERT_FALSE(tabs->hasFocus());
  const QImage unfocused = tabs->grab().toImage();
  ASSERT_EQ(focused.size(), unfocused.size());
  int changed = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x) changed += focused.pixel(x, y) != unfocused.pixel(x, y);
  // A frame round the current tab's caption: a few dozen pixels at least.
  EXPECT_GE(changed, 20);
  Shot("start-focus.png", tabs);
}

// The scroll areas that hold pages, pane bodies and the test method's settings only scroll:
// none is a stop of the Tab round (it would show nothing), while the controls in them are.
TEST_F(KeyboardFocusTest, ScrollAreasAreNoTabStops) {
  Start();
  int areas = 0;
  for (QScrollArea* area : form->findChildren<QScrollArea*>()) {
    ++areas;
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus) << area->objectName().toStdString() << " in "
                                                << area->parentWidget()->objectName().toStdString();
  }
  EXPECT_GE(areas, 3);
  ShowPage("tbsht_Tests");
  form->Widgets().As<QTabWidget>("pgctrl_main")->tabBar()->setFocus();
  std::vector<std::string> round;
  for (int i = 0; i < 300 && (round.empty() || round.back() != "tabs of pgctrl_main"); ++i) {
    round.push_back(Walk(1).front());
    EXPECT_EQ(qobject_cast<QScrollArea*>(Focused()), nullptr) << "after " << ::testing::PrintToString(round);
  }
  for (const char* control : {"cbx_ProdName", "cbx_Trough", "NotesMemo", "LoadsGrid"})
    EXPECT_NE(std::find(round.begin(), round.end(), control), round.end()) << control;
}

// No control keeps the focus: each Tab (Shift+Tab) moves it on.
void ExpectEachStepMoves(const std::string& start, const std::vector<std::string>& walk) {
  std::string previous = start;
  for (const std::string& name : walk) {
    if (name == previous) {
      ADD_FAILURE() << "the focus stays on " << name << ": " << ::testing::PrintToString(walk);
      return;
    }
    previous = name;
  }
}

// On the Setup page Tab goes from the speeds over the connection's controls and the instrument
// lamp on to Technical Support Display and round again; Shift+Tab goes the same way back.
TEST_F(KeyboardFocusTest, TabWalksTheSetupPagePastTheInstrumentLamp) {
  Start();
  ShowPage("tbsht_Setup");
  form->Widgets().Widget("nedt_TSpeed")->setFocus();
  ASSERT_EQ(NameOf(Focused()), "nedt_TSpeed");
  const std::vector<std::string> forth = Walk(40);
  ExpectEachStepMoves("nedt_TSpeed", forth);
  const std::vector<std::string> round = TabRound(forth, "nedt_TSpeed");
  ASSERT_GE(round.size(), 8u) << ::testing::PrintToString(forth);
  EXPECT_EQ(std::vector<std::string>(round.begin(), round.begin() + 7),
            (std::vector<std::string>{"nedt_ASpeed", "COMportCb", "btn_Connect", "btn_Search", "InstrLED",
                                      "savelog_bitem", "ckbx_techsupport"}));
  EXPECT_EQ(round.back(), "nedt_TSpeed") << ::testing::PrintToString(forth);

  // Back from Technical Support Display: over Save Log and the lamp to the speeds.
  form->Widgets().Widget("ckbx_techsupport")->setFocus();
  const std::vector<std::string> back = Walk(7, true);
  ExpectEachStepMoves("ckbx_techsupport", back);
  EXPECT_EQ(back, (std::vector<std::string>{"savelog_bitem", "InstrLED", "btn_Search", "btn_Connect", "COMportCb",
                                            "nedt_ASpeed", "nedt_TSpeed"}));
}

// On the Analysis page Tab and Shift+Tab leave the graph for the controls around it: its
// toolbar's first command, the Y axis choice before it.
TEST_F(KeyboardFocusTest, TabAndShiftTabLeaveTheGraphOnTheAnalysisPage) {
  Start();
  ShowPage("tbsht_Analysis");
  QWidget* graph = form->Widgets().Widget("RawData_Plot");
  ASSERT_NE(graph, nullptr);
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    graph->setFocus();
    ASSERT_EQ(Focused(), graph);
    const std::vector<std::string> walk = Walk(3, back);
    ExpectEachStepMoves("RawData_Plot", walk);
    EXPECT_EQ(walk.front(), back ? "YaxisCb2" : "btn_EditGraph1") << ::testing::PrintToString(walk);
  }
}

// The toolbars' commands stand in the Tab order of their pages: Tab from the pages' tab row goes
// round the page (never staying on a control: the step table and the notes let it move on)
// and passes each of them. A table of pages and the commands they show.
TEST_F(KeyboardFocusTest, TabReachesEveryToolbarCommandOfThePage) {
  struct PageCommands {
    const char* sheet;
    std::vector<std::string> commands;
  };
  const std::vector<std::string> window{"DockDefBtn", "Help_bitem"};
  const PageCommands pages[] = {
      {"tbsht_Tests", {"newsamp_bitem", "savesamp_bitem", "delsamp_bitem", "btn_Manage"}},
      {"tbsht_Analysis", {"opendata_bitem", "import_bitem", "NewRep_bitem", "DelRep_bitem", "SaveOneRep_bitem"}},
      {"tbsht_Comparison", {"NewCompRep_bitem", "DelCompRep_bitem", "SaveCompRep_bitem"}},
      {"tbsht_Statistics", {"NewStatRep_bitem", "DelStatRep_bitem", "SaveStatRep_bitem", "add_bitem"}},
      {"tbsht_Setup", {"savelog_bitem"}},
  };
  Start();
  auto* tabs = form->Widgets().As<QTabWidget>("pgctrl_main");
  ASSERT_NE(tabs, nullptr);
  for (const PageCommands& page : pages) {
    SCOPED_TRACE(page.sheet);
    ShowPage(page.sheet);
    tabs->tabBar()->setFocus();
    const std::vector<std::string> walk = Walk(300);
    ExpectEachStepMoves("tabs of pgctrl_main", walk);
    const std::vector<std::string> round = TabRound(walk, "tabs of pgctrl_main");
    EXPECT_EQ(round.back(), "tabs of pgctrl_main") << ::testing::PrintToString(walk);
    std::vector<std::string> expected = page.commands;
    expected.insert(expected.end(), window.begin(), window.end());
    std::vector<std::string> missing;
    for (const std::string& command : expected)
      if (std::find(round.begin(), round.end(), command) == round.end()) missing.push_back(command);
    EXPECT_TRUE(missing.empty()) << "not reached: " << ::testing::PrintToString(missing);
  }
}

// While a graph has the focus the window's shortcuts on keys the graph does not use work (Ctrl
// with a letter, a function key); the keys it moves its cursor and axes with stay with it even
// where the window has a shortcut on them.
TEST_F(KeyboardFocusTest, WindowShortcutsWorkWhileAGraphHasTheFocus) {
  Start();
  ShowPage("tbsht_Analysis");
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QWidget* graph = form->Widgets().Widget("RawData_Plot");
  ASSERT_NE(graph, nullptr);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool reachesTheWindow;
  };
  const Case cases[] = {
      {Qt::Key_K, Qt::ControlModifier, true},  {Qt::Key_F5, Qt::NoModifier, true},
      {Qt::Key_F5, Qt::ShiftModifier, true},   {Qt::Key_Left, Qt::NoModifier, false},
      {Qt::Key_Right, Qt::ControlModifier, false}, {Qt::Key_PageUp, Qt::ControlModifier, false},
      {Qt::Key_Escape, Qt::NoModifier, false},
  };
  for (const Case& c : cases) {
    const QKeySequence sequence(QKeyCombination(c.modifiers, c.key));
    SCOPED_TRACE(sequence.toString().toStdString());
    QAction shortcut(form.get());
    shortcut.setShortcut(sequence);
    form->addAction(&shortcut);
    int triggered = 0;
    QObject::connect(&shortcut, &QAction::triggered, [&triggered] { ++triggered; });
    graph->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), graph);
    QTest::keyClick(graph, c.key, c.modifiers);
    EXPECT_EQ(triggered, c.reachesTheWindow ? 1 : 0);
    form->removeAction(&shortcut);
  }
}

// The toolbar command that has the keyboard focus shows a dotted frame in the highlight colour
// round its edge, and only that one: the flat buttons have no mark of their own.
TEST_F(KeyboardFocusTest, OnlyTheFocusedToolbarButtonShowsAFrame) {
  Start();
  ShowPage("tbsht_Tests");
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto* bar = qobject_cast<QToolBar*>(form->Widgets().Action("newsamp_bitem")->parent());
  ASSERT_NE(bar, nullptr);
  QWidget* first = bar->widgetForAction(form->Widgets().Action("newsamp_bitem"));
  QWidget* second = bar->widgetForAction(form->Widgets().Action("savesamp_bitem"));
  QWidget* last = bar->widgetForAction(form->Widgets().Action("btn_Manage"));
  ASSERT_TRUE(first && second && last);
  // The pixels of the button's outermost ring drawn in the highlight colour's hue (full or
  // blended with the button's face).
  const auto framePixels = [](QWidget* button) {
    const QImage image = button->grab().toImage();
    const QColor highlight = button->palette().color(QPalette::Highlight);
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y) {
        if (x != 0 && y != 0 && x != image.width() - 1 && y != image.height() - 1) continue;
        const QColor pixel = image.pixelColor(x, y);
        const int hueApart = std::abs(pixel.hsvHue() - highlight.hsvHue());
        if (pixel.hsvSaturation() >= 48 && std::min(hueApart, 360 - hueApart) <= 20) ++count;
      }
    return count;
  };
  struct Case {
    const char* focused;
    QWidget* button;
  };
  const Case cases[] = {{"newsamp_bitem", first}, {"savesamp_bitem", second}, {"btn_Manage", last}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focused);
    c.button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(c.button->hasFocus());
    // At least a quarter of the ring (a dotted line lights every other pixel; the corners are
    // rounded).
    const int ring = 2 * (c.button->width() + c.button->height());
    EXPECT_GE(framePixels(c.button), ring / 4);
    for (QWidget* other : {first, second, last}) {
      if (other != c.button) {
        EXPECT_EQ(framePixels(other), 0) << NameOf(other);
      }
    }
  }
}

}  // namespace
