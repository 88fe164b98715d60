// The main window as small as a 1920 x 1080 screen scaled 200 % leaves it (958 x 527 of the
// program's pixels): the Tests page's run commands and step table, the hopper's Calculate,
// results and Choose, and the flow function graph's command row can each be brought into view
// whole by scrolling the page; on a 1024 x 768 screen's window the pages do not scroll. The
// pages follow the keyboard: each control Tab, Shift+Tab or the program focuses shows (the step
// table with the titles over its columns), and so does the step table's current cell as keys
// move it; a click moves nothing.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QAction>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandsInReach.h"
#include "MainWindowFixture.h"
#include "ScriptedPointer.h"
#include "widgets/MainFormWidgets.h"

using namespace apptest;

namespace {

class SmallWindowReachTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    UseOneMonitor({960, 540});
  }
  void TearDown() override {
    if (form) form->close();
    MainWindowFixture::TearDown();
  }

  QScrollArea* PagesFrame() { return form->findChild<QScrollArea*>(QStringLiteral("pages_scroller")); }
  QTabWidget* Pages() { return form->Widgets().As<QTabWidget>("pgctrl_main"); }

  // The window of a 1920 x 1080 screen scaled 200 %, active (the keyboard goes to it).
  void StartSmall() {
    Start();
    form->showNormal();
    form->resize(958, 527);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QApplication::processEvents();
    ASSERT_GT(PagesFrame()->horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(PagesFrame()->verticalScrollBar()->maximum(), 0);
  }
  // Presses Tab (Shift+Tab) on the focused control; the control focused then, its events handled.
  static QWidget* Tab(bool back = false) {
    QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
    return QApplication::focusWidget();
  }
  // Gives the page tabs the focus as the keyboard does, its events handled.
  void FocusPageTabs() {
    Pages()->tabBar()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // Where the pages' scroll bars stand.
  QPoint PagesScrolled() {
    return {PagesFrame()->horizontalScrollBar()->value(), PagesFrame()->verticalScrollBar()->value()};
  }
};

TEST_F(SmallWindowReachTest, EachCommandCanBeBroughtIntoViewWhole) {
  Start();
  form->showNormal();
  form->resize(958, 527);
  QApplication::processEvents();
  ASSERT_LE(form->width(), 960);
  ASSERT_LE(form->height(), 540);
  const std::string controls[] = {"btn_RunTest", "btn_StopTest", "LoadsGrid", "btn_Calculate2", "M1ResGrid",
                                  "H1WallResGrid", "btn_HopperFile", "plt3_tlbr"};
  for (const std::string& name : controls) {
    SCOPED_TRACE(name);
    QWidget* control = form->Widgets().Widget(name);
    ASSERT_NE(control, nullptr);
    ShowPagesOf(control);
    QApplication::processEvents();
    ASSERT_TRUE(control->isVisible());
    // Scrolled to once, the page settles (a toolbar takes its width on its first show).
    e2e::BringIntoView(*control);
    QApplication::processEvents();
    // A control taller than the window's view (the step table) is reached by its top and its
    // bottom (its last rows and its scroll bars) in turn.
    const QRect whole = control->rect();
    std::vector<QRect> parts{whole};
    if (whole.height() > 300) parts = {QRect(0, 0, whole.width(), 100), QRect(0, whole.height() - 100, whole.width(), 100)};
    for (const QRect& part : parts) {
      e2e::BringIntoView(*control, part);
      QApplication::processEvents();
      e2e::BringIntoView(*control, part);
      const QRect shown = e2e::ShownPart(*control);
      EXPECT_TRUE(shown.contains(part)) << control->width() << "x" << control->height() << ", shown " << shown.x() << ","
                                        << shown.y() << " " << shown.width() << "x" << shown.height() << ", part at y="
                                        << part.y();
    }
  }
  // The pages scroll to them.
  ASSERT_NE(PagesFrame(), nullptr);
  EXPECT_GT(PagesFrame()->verticalScrollBar()->maximum(), 0);
}

// The control's name, or its class and its nearest named ancestor's.
std::string ControlName(const QWidget* control) {
  if (!control) return "(none)";
  if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_")))
    return control->objectName().toStdString();
  std::string name = control->metaObject()->className();
  for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
    if (!up->objectName().isEmpty()) return name + " in " + up->objectName().toStdString();
  return name;
}

// Whether `length` from `start` shows in a view `view` long: whole, or where it is longer than
// the view, from its start (a caption before it may take the view's first pixels) to the end.
bool ShowsAlong(int start, int length, int view) {
  if (length <= view) return start >= 0 && start + length <= view;
  return start >= 0 && start < view && start + length >= view;
}

// What of `control` lies outside the view of a scroll area it is in: empty where it shows in
// each (a tab bar: its current tab), whole, or as much of it as the view holds from its top-left
// corner where it is larger (after its caption, where one shows before it).
std::string OutOfView(const QWidget& control) {
  QRect part = control.rect();
  if (auto* bar = qobject_cast<const QTabBar*>(&control)) part = bar->tabRect(bar->currentIndex());
  std::string out;
  for (const QWidget* up = control.parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<const QScrollArea*>(up);
        area && area->widget() && area->widget()->isAncestorOf(&control)) {
      const QRect view = area->viewport()->rect();
      const QRect shown(control.mapTo(area->viewport(), part.topLeft()), part.size().boundedTo(view.size()));
      if (!ShowsAlong(shown.x(), part.width(), view.width()) || !ShowsAlong(shown.y(), part.height(), view.height()))
        out += ControlName(&control) + " at " + e2e::RectText(shown) + " in the view of " + ControlName(area) + " (" +
               std::to_string(view.width()) + "x" + std::to_string(view.height()) + "); ";
    }
  return out;
}

// Tab from the page tabs round each page shown, and Shift+Tab round it backwards: every control
// that takes the focus shows in each scroll area it lies in (the Tests page's round goes down
// and right to the step table, then to Default Positions, Help and the page tabs, which came
// back into view).
TEST_F(SmallWindowReachTest, EachControlTheKeyboardFocusesShows) {
  StartSmall();
  int pages = 0;
  for (int page = 0; page < Pages()->count(); ++page) {
    if (!Pages()->isTabVisible(page)) continue;
    ++pages;
    std::vector<std::string> forth;
    for (const bool back : {false, true}) {
      SCOPED_TRACE(Pages()->tabText(page).toStdString() + (back ? ", Shift+Tab" : ", Tab"));
      Pages()->setCurrentIndex(page);
      FocusPageTabs();
      int steps = 0;
      std::vector<std::string> round, outside;
      for (QWidget* focused = nullptr; steps < 300 && focused != Pages()->tabBar(); ++steps) {
        focused = Tab(back);
        ASSERT_NE(focused, nullptr) << ::testing::PrintToString(round);
        round.push_back(ControlName(focused));
        if (const std::string out = OutOfView(*focused); !out.empty()) outside.push_back(out);
      }
      EXPECT_LT(steps, 300) << "the round never came back to the page tabs";
      EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside)
                                   << "\nround: " << ::testing::PrintToString(round);
      if (!back) {
        forth = round;
        continue;
      }
      // Shift+Tab goes the same round backwards (a choice that takes typed text was found
      // from the window's toolbar first, over the page's other controls).
      std::reverse(forth.begin(), forth.end() - 1);
      EXPECT_EQ(round, forth);
    }
  }
  EXPECT_GE(pages, 5);
}

// The page tabs keep the focus while the user scrolls the pages away by their scroll bars:
// Left and Right switch pages and bring the current tab back into view.
TEST_F(SmallWindowReachTest, LeftAndRightOnThePageTabsKeepTheCurrentTabInView) {
  StartSmall();
  QTabBar* tabs = Pages()->tabBar();
  FocusPageTabs();
  ASSERT_EQ(OutOfView(*tabs), "");
  const int pages = tabs->count();
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
    for (int i = 1; i < pages; ++i) {
      SCOPED_TRACE(std::string(key == Qt::Key_Right ? "Right" : "Left") + " from " +
                   tabs->tabText(tabs->currentIndex()).toStdString());
      PagesFrame()->horizontalScrollBar()->setValue(PagesFrame()->horizontalScrollBar()->maximum());
      PagesFrame()->verticalScrollBar()->setValue(PagesFrame()->verticalScrollBar()->maximum());
      const int before = tabs->currentIndex();
      QTest::keyClick(tabs, key);
      QApplication::processEvents();
      ASSERT_NE(tabs->currentIndex(), before);
      ASSERT_TRUE(tabs->hasFocus());
      EXPECT_EQ(OutOfView(*tabs), "");
    }
  }
}

// The program's focus, a mnemonic's and the focus given back by the window's activation or a
// closed popup bring the control into view like Tab does (the keys work on what shows); a click
// does not scroll (the control clicked at its visible edge stays under the pointer).
TEST_F(SmallWindowReachTest, TheFocusOfTheKeyboardAndOfTheProgramScrollsAClickDoesNot) {
  StartSmall();
  struct Case {
    Qt::FocusReason reason;
    bool scrolls;
  };
  const Case cases[] = {{Qt::OtherFocusReason, true},         {Qt::ShortcutFocusReason, true},
                        {Qt::TabFocusReason, true},           {Qt::MouseFocusReason, false},
                        {Qt::ActiveWindowFocusReason, true}, {Qt::PopupFocusReason, true}};
  QWidget* table = form->Widgets().Widget("LoadsGrid");
  ASSERT_NE(table, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    FocusPageTabs();
    ASSERT_EQ(PagesScrolled(), QPoint(0, 0));
    table->setFocus(c.reason);
    QApplication::processEvents();
    ASSERT_TRUE(table->hasFocus());
    EXPECT_EQ(OutOfView(*table).empty(), c.scrolls) << OutOfView(*table);
  }

  // The table's left edge shows at the view's right edge: a click there focuses it in place.
  FocusPageTabs();
  QScrollBar* across = PagesFrame()->horizontalScrollBar();
  const int left = table->mapTo(PagesFrame()->viewport(), QPoint(0, 0)).x();
  ASSERT_GT(left, 40) << "the table shows at once";
  across->setValue(across->value() + left + 40 - PagesFrame()->viewport()->width());
  const QPoint scrolled = PagesScrolled();
  auto* view = qobject_cast<QAbstractScrollArea*>(table);
  ASSERT_NE(view, nullptr);
  const QPoint edge = view->viewport()->mapFrom(table, QPoint(20, 60));
  ASSERT_FALSE(e2e::ShownPart(*table).contains(table->rect()));
  ASSERT_TRUE(e2e::ShownPart(*table).contains(QPoint(20, 60)));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, edge);
  QApplication::processEvents();
  EXPECT_TRUE(table->hasFocus());
  EXPECT_EQ(PagesScrolled(), scrolled);
}

// A control taller than the view shows from its top, and its current cell in any case: the
// step table focused on its last row in a window shorter than the table.
TEST_F(SmallWindowReachTest, ATableTallerThanTheViewShowsItsCurrentCell) {
  StartSmall();
  form->resize(958, 360);
  QApplication::processEvents();
  auto* table = form->Widgets().As<QTableView>("LoadsGrid");
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->height(), PagesFrame()->viewport()->height());
  const QModelIndex last = table->model()->index(table->model()->rowCount() - 1, 0);
  table->setCurrentIndex(last);
  table->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  const QRect cell(table->viewport()->mapTo(PagesFrame()->viewport(), table->visualRect(last).topLeft()),
                   table->visualRect(last).size());
  EXPECT_TRUE(PagesFrame()->viewport()->rect().contains(cell)) << e2e::RectText(cell);
}

// The arrows, Page Up and Page Down and Ctrl+Home and Ctrl+End move the step table's current
// cell, and the table scrolls its own rows to it; the page follows, so the cell shows in the
// window (the table is taller than the window's view). A click on a cell at the view's edge
// moves the cell, not the page.
TEST_F(SmallWindowReachTest, TheKeysThatMoveTheStepTablesCurrentCellKeepItInView) {
  StartSmall();
  auto* table = form->Widgets().As<QTableView>("LoadsGrid");
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->height(), PagesFrame()->viewport()->height());
  const int rows = table->model()->rowCount();
  ASSERT_GT(rows, 20);
  int column = 0;
  while (table->isColumnHidden(column)) ++column;
  table->setCurrentIndex(table->model()->index(0, column));
  table->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // The current cell in the pages' view.
  const auto cell = [&] {
    const QRect rect = table->visualRect(table->currentIndex());
    return QRect(table->viewport()->mapTo(PagesFrame()->viewport(), rect.topLeft()), rect.size());
  };
  struct Keys {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int times;
    int row;  // where the cell ends
  };
  const Keys keys[] = {{"Down", Qt::Key_Down, {}, rows, rows - 1},
                       {"Up", Qt::Key_Up, {}, rows, 0},
                       {"Page Down", Qt::Key_PageDown, {}, 2, -1},
                       {"Page Up", Qt::Key_PageUp, {}, 2, 0},
                       {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 1, rows - 1},
                       {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1, 0}};
  std::vector<std::string> outside;
  for (const Keys& k : keys) {
    for (int i = 0; i < k.times; ++i) {
      QTest::keyClick(table, k.key, k.modifiers);
      QApplication::processEvents();
      if (!PagesFrame()->viewport()->rect().contains(cell()))
        outside.push_back(std::string(k.name) + " to row " + std::to_string(table->currentIndex().row()) + " at " +
                          e2e::RectText(cell()));
    }
    if (k.row >= 0) {
      EXPECT_EQ(table->currentIndex().row(), k.row) << k.name;
    }
  }
  EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);

  // A click on the row cut by the view's bottom edge.
  ASSERT_TRUE(table->hasFocus());
  const int bottom = PagesFrame()->viewport()->height() - 4;
  const QPoint below = table->viewport()->mapFrom(PagesFrame()->viewport(), QPoint(cell().center().x(), bottom));
  const QModelIndex clicked = table->indexAt(below);
  ASSERT_TRUE(clicked.isValid());
  ASSERT_FALSE(PagesFrame()->viewport()->rect().contains(
      QRect(table->viewport()->mapTo(PagesFrame()->viewport(), table->visualRect(clicked).topLeft()),
            table->visualRect(clicked).size())));
  const QPoint scrolled = PagesScrolled();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, below);
  QApplication::processEvents();
  EXPECT_EQ(table->currentIndex().row(), clicked.row());
  EXPECT_EQ(PagesScrolled(), scrolled);
}

// Brought into view, the step table shows with the titles over its columns above it: from them
// down, as the table is taller than the view (reached from above and from below).
TEST_F(SmallWindowReachTest, TheStepTableShowsWithItsColumnTitles) {
  StartSmall();
  QWidget* table = form->Widgets().Widget("LoadsGrid");
  QWidget* titles = form->Widgets().Widget("hdr_LoadsGrid");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(titles, nullptr);
  for (const bool fromBelow : {false, true}) {
    SCOPED_TRACE(fromBelow ? "from below" : "from above");
    FocusPageTabs();
    if (fromBelow) {
      PagesFrame()->horizontalScrollBar()->setValue(PagesFrame()->horizontalScrollBar()->maximum());
      PagesFrame()->verticalScrollBar()->setValue(PagesFrame()->verticalScrollBar()->maximum());
    }
    table->setFocus(fromBelow ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QApplication::processEvents();
    const QRect shown(titles->mapTo(PagesFrame()->viewport(), QPoint()), titles->size());
    EXPECT_TRUE(PagesFrame()->viewport()->rect().contains(shown)) << e2e::RectText(shown);
    EXPECT_EQ(OutOfView(*table), "");
  }
}

TEST_F(SmallWindowReachTest, AWindowOfA1024x768ScreenDoesNotScrollItsPages) {
  UseOneMonitor({1024, 768});
  Start();
  form->showNormal();
  // What a window manager's title bar leaves of the screen.
  form->resize(1024, 768 - 30);
  QApplication::processEvents();
  ASSERT_NE(PagesFrame(), nullptr);
  EXPECT_EQ(PagesFrame()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(PagesFrame()->verticalScrollBar()->maximum(), 0);
}

// Default Positions on the Analysis page of a 1024 x 768 screen's window: the graph's axis
// choosers and its command row lie within its pane at once, before any other page is shown.
TEST_F(SmallWindowReachTest, DefaultPositionsLeavesTheAnalysisGraphsCommandsInReach) {
  UseOneMonitor({1024, 768});
  Start();
  form->showNormal();
  form->resize(1024, 768 - 30);
  QApplication::processEvents();
  QWidget* page = form->Widgets().Widget("tbsht_Analysis");
  ASSERT_NE(page, nullptr);
  Pages()->setCurrentWidget(page);
  QApplication::processEvents();
  QAction* defaults = form->Widgets().Action("DockDefBtn");
  ASSERT_NE(defaults, nullptr);
  defaults->trigger();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  std::vector<QWidget*> commands;
  for (const char* name : {"XaxisCb", "YaxisCb1", "YaxisCb2"}) commands.push_back(form->Widgets().Widget(name));
  if (QWidget* bar = form->Widgets().Widget("plt1_tlbr"))
    for (QWidget* button : bar->findChildren<QToolButton*>())
      if (button->isVisible()) commands.push_back(button);
  ASSERT_GE(commands.size(), 5u);
  for (QWidget* control : commands) {
    ASSERT_NE(control, nullptr);
    SCOPED_TRACE(ControlName(control));
    ASSERT_TRUE(control->isVisible());
    e2e::BringIntoView(*control);
    const QRect shown = e2e::ShownPart(*control);
    EXPECT_TRUE(shown.contains(control->rect())) << control->width() << "x" << control->height() << ", shown "
                                                 << e2e::RectText(shown);
  }
}

}  // namespace
