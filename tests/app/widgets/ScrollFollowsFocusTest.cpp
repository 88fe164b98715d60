// The scroll areas follow the keyboard: a key that moves a table's current cell or a field's
// cursor brings it into view in every area the control lies in, and a control brought into view
// shows with its captions where the view holds them. A window of one scroll area holding a pane
// that scrolls (titles over a table) and fields, each placed by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>

#include "UiTestEnvironment.h"
#include "widgets/ScrollFollowsFocus.h"

namespace {

class ScrollFollowsFocusTest : public testing::Test {
protected:
  void SetUp() override {
    window.resize(320, 220);
    auto* content = new QWidget;
    content->resize(1400, 1600);
    page->setWidget(content);
    page->setGeometry(window.rect());
    // A pane's body that scrolls, its table taller and wider than either view.
    pane->setParent(content);
    pane->setGeometry(100, 300, 420, 300);
    auto* body = new QWidget;
    body->resize(700, 600);
    pane->setWidget(body);
    titles->setParent(body);
    titles->setGeometry(0, 0, 700, 30);
    table->setParent(body);
    table->setGeometry(0, 30, 700, 560);
    table->setRowCount(40);
    table->setColumnCount(10);
    for (int c = 0; c < 10; ++c) table->setColumnWidth(c, 100);
    TScrollFollowsFocus::SetCaption(*table, *titles);
    // A field wider than the view, holding a long text.
    longField->setParent(content);
    longField->setGeometry(50, 700, 1200, 24);
    longField->setText(QString(200, u'w'));
    // A label over its field, and one too far from its field for the view to hold both.
    Place(label, content, {50, 800, 80, 20});
    Place(named, content, {50, 822, 200, 24});
    label->setBuddy(named);
    Place(farLabel, content, {50, 900, 80, 20});
    Place(farNamed, content, {50, 1150, 200, 24});
    farLabel->setBuddy(farNamed);
    // A group's first row, and a row below it.
    Place(group, content, {400, 800, 260, 400});
    Place(first, group, {10, 30, 200, 24});
    Place(second, group, {10, 200, 200, 24});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_LT(page->viewport()->height(), table->height());
    ASSERT_LT(pane->viewport()->height(), table->height());
    ASSERT_LT(page->viewport()->width(), longField->width());
  }

  static void Place(QWidget* widget, QWidget* parent, const QRect& at) {
    widget->setParent(parent);
    widget->setGeometry(at);
  }
  // Scrolls the page to its end both ways, as a user does by its scroll bars.
  void ScrollPageToEnd() {
    page->horizontalScrollBar()->setValue(page->horizontalScrollBar()->maximum());
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
  }
  QPoint PageScrolled() const { return {page->horizontalScrollBar()->value(), page->verticalScrollBar()->value()}; }
  // Presses `key` on the focused control, its events handled.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
  }

  // Where `part` of `control` does not show whole in the view of a scroll area it lies in.
  static std::string Hidden(const QWidget& control, const QRect& part) {
    std::string hidden;
    for (const QWidget* up = control.parentWidget(); up; up = up->parentWidget())
      if (auto* area = qobject_cast<const QScrollArea*>(up); area && area->widget()->isAncestorOf(&control)) {
        const QRect shown(control.mapTo(area->viewport(), part.topLeft()), part.size());
        if (!area->viewport()->rect().contains(shown))
          hidden += std::to_string(shown.x()) + "," + std::to_string(shown.y()) + " in " +
                    std::to_string(area->viewport()->width()) + "x" + std::to_string(area->viewport()->height()) + "; ";
      }
    return hidden;
  }
  std::string CellHidden() const { return Hidden(*table->viewport(), table->visualRect(table->currentIndex())); }
  // The cursor, as far as it lies in the field (at the end it reaches past the field's edge).
  std::string CursorHidden() const {
    return Hidden(*longField, longField->inputMethodQuery(Qt::ImCursorRectangle).toRect() & longField->rect());
  }

  QWidget window;
  TScrollFollowsFocus follows{window};
  QScrollArea* page = new QScrollArea(&window);
  QScrollArea* pane = new QScrollArea;
  QWidget* titles = new QWidget;
  QTableWidget* table = new QTableWidget;
  QLineEdit* longField = new QLineEdit;
  QLabel* label = new QLabel(QStringLiteral("Name"));
  QLineEdit* named = new QLineEdit;
  QLabel* farLabel = new QLabel(QStringLiteral("Far"));
  QLineEdit* farNamed = new QLineEdit;
  QGroupBox* group = new QGroupBox(QStringLiteral("Group"));
  QLineEdit* first = new QLineEdit;
  QLineEdit* second = new QLineEdit;
};

// The keys that move a table's current cell, down and across, bring the cell into view in the
// pane and in the page, from wherever the user had scrolled the page.
TEST_F(ScrollFollowsFocusTest, TheKeysThatMoveATablesCurrentCellBringItIntoEveryView) {
  table->setCurrentCell(0, 0);
  table->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(CellHidden(), "");
  struct Keys {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int times;
    int row, column;  // where the cell ends
  };
  const Keys keys[] = {{"Down", Qt::Key_Down, {}, 39, 39, 0},
                       {"Right", Qt::Key_Right, {}, 9, 39, 9},
                       {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1, 0, 0},
                       {"End", Qt::Key_End, {}, 1, 0, 9},
                       {"Page Down", Qt::Key_PageDown, {}, 20, 39, 9},
                       {"Home", Qt::Key_Home, {}, 1, 39, 0},
                       {"Page Up", Qt::Key_PageUp, {}, 20, 0, 0}};
  for (const Keys& k : keys) {
    SCOPED_TRACE(k.name);
    for (int i = 0; i < k.times; ++i) {
      if (i == k.times / 2) ScrollPageToEnd();
      Press(k.key, k.modifiers);
      EXPECT_EQ(CellHidden(), "") << "row " << table->currentRow() << ", column " << table->currentColumn();
    }
    EXPECT_EQ(table->currentRow(), k.row);
    EXPECT_EQ(table->currentColumn(), k.column);
  }
}

// A field's cursor moved or pushed on by typing shows in the page, though the field is wider
// than the page's view.
TEST_F(ScrollFollowsFocusTest, TheKeysThatMoveAFieldsCursorBringItIntoView) {
  longField->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_End, Qt::Key_X}) {
    ScrollPageToEnd();
    if (key == Qt::Key_End) page->horizontalScrollBar()->setValue(0);
    Press(key);
    EXPECT_EQ(CursorHidden(), "") << "after " << QKeySequence(key).toString().toStdString();
  }
  EXPECT_EQ(longField->cursorPosition(), 201);
}

// A modifier alone leaves the page where the user scrolled it; so does a click, which lands on
// what shows.
TEST_F(ScrollFollowsFocusTest, AModifierAloneAndAClickLeaveThePage) {
  table->setCurrentCell(0, 0);
  table->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ScrollPageToEnd();
  const QPoint scrolled = PageScrolled();
  for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt}) Press(modifier);
  EXPECT_EQ(PageScrolled(), scrolled);
  // The cell cut by the page's view at its left edge: clicked, it becomes current in place.
  page->verticalScrollBar()->setValue(table->mapTo(page->widget(), QPoint()).y());
  const int across = table->columnViewportPosition(1) + 50;
  page->horizontalScrollBar()->setValue(table->mapTo(page->widget(), QPoint(across, 0)).x());
  const QPoint at = table->viewport()->mapFrom(page->viewport(), QPoint(5, 60));
  const QModelIndex cell = table->indexAt(at);
  ASSERT_TRUE(cell.isValid());
  ASSERT_NE(Hidden(*table->viewport(), table->visualRect(cell)), "");
  const QPoint before = PageScrolled();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(table->currentIndex(), cell);
  EXPECT_EQ(PageScrolled(), before);
}

// A control focused from below the view (the page at its end) shows with its caption where the
// view holds both: the label whose buddy it is, the titles set as its caption (the table, longer
// than the views, from them down), its group's title over the group's first row only; a caption
// the view cannot hold with it stays out, the control showing whole.
TEST_F(ScrollFollowsFocusTest, AControlShowsWithItsCaptionWhereTheViewHoldsBoth) {
  struct Case {
    const char* name;
    QWidget* control;
    QWidget* caption;
    QRect part;  // of the caption
    bool shows;
  };
  const Case cases[] = {{"a label's buddy", named, label, label->rect(), true},
                        {"a table under its titles", table, titles, {0, 0, 100, 30}, true},
                        {"the group's first row", first, group, {0, 0, 80, 16}, true},
                        {"the group's second row", second, group, {0, 0, 80, 16}, false},
                        {"a label far from its buddy", farNamed, farLabel, farLabel->rect(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.setFocus(Qt::OtherFocusReason);
    ScrollPageToEnd();
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    c.control->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(c.control->hasFocus());
    EXPECT_EQ(Hidden(*c.caption, c.part) == "", c.shows) << Hidden(*c.caption, c.part);
    // The control whole, or from its top-left corner.
    const QRect top(0, 0, std::min(c.control->width(), 200), std::min(c.control->height(), 100));
    EXPECT_EQ(Hidden(*c.control, top), "");
  }
}

}  // namespace
