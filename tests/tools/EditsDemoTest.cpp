// The edits demo of uidemo driven as a user would: keys into the edits, the mouse on the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "EditsDemo.h"
#include "FormatSettings.h"
#include "LineGrid.h"
#include "NumEdit.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

// The press and release are sent straight to the widget, so its handlers have run before this
// returns; processEvents then delivers what they posted, and the next key meets a settled widget.
void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
  QApplication::processEvents();
}

// Each character doubles as the Qt key code, which holds for digits and the point because Qt gives
// those keys their ASCII values. Lower-case letters would not match, since Qt::Key_A is the code
// of 'A'.
void Type(QWidget* w, const std::string& keys) {
  for (char c : keys) Key(w, c, QString(QChar(c)));
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  // A real press gives the focus to the clicked widget (or its first ancestor taking clicks);
  // an event sent from a test does not, so the test does it.
  if (type == QEvent::MouseButtonPress)
    for (QWidget* p = w; p; p = p->parentWidget())
      if (p->focusPolicy() & Qt::ClickFocus) {
        p->setFocus(Qt::MouseFocusReason);
        break;
      }
  // The buttons argument is the state after the event, so a release reports no button held while a
  // press or double click reports the left one.
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Members are built in this order and destroyed in reverse: the format settings and the scripted
// dialogs are in place before the form is created and outlast it.
struct EditsDemoTest : ::testing::Test {
  void SetUp() override {
    form.show();
    form.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks below depend on this.
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
  }
  ScopedFormatSettings settings{DefaultFormatSettings()};
  TScriptedDialogService dialogs;
  ScopedDialogService scoped{dialogs};
  TEditsDemoForm form;
};

TEST_F(EditsDemoTest, TypingTooMuchIntoTheWeightWarnsAndCorrects) {
  form.Weight->setFocus();
  QApplication::processEvents();
  form.Weight->selectAll();
  Type(form.Weight, "900");
  // The typed digits fill the field from the left: 900 takes three of the four places before the
  // point, and the places left over stay blank. Leaving the field right-aligns the corrected value
  // in the same seven characters.
  EXPECT_EQ("900 .  ", form.Weight->Text());
  // The answer is queued first because the message comes up while the focus is leaving the edit.
  dialogs.AnswerMessage(mrOk);
  form.StartTime->setFocus(Qt::TabFocusReason);  // what Tab does
  QApplication::processEvents();
  EXPECT_EQ(" 500.00", form.Weight->Text());
  ASSERT_EQ(1u, dialogs.Messages().size());
  EXPECT_EQ("Invalid entry. Entry must be between   0 and 500.", dialogs.Messages()[0]);
  EXPECT_TRUE(form.Weight->hasFocus());
}

TEST_F(EditsDemoTest, DoubleClickedCellIsEditedAndWrittenBack) {
  TLineGrid* grid = form.Grid;
  grid->setFocus();
  const TRect r = grid->CellRect(2, 2);
  // CellRect is in the grid's coordinates but the events go to its viewport, so the point is
  // mapped; 5 pixels in from the corner keeps it inside the cell.
  const QPoint at = grid->viewport()->mapFrom(grid, QPoint(r.Left + 5, r.Top + 5));
  Mouse(grid->viewport(), QEvent::MouseButtonPress, at);
  Mouse(grid->viewport(), QEvent::MouseButtonRelease, at);
  Mouse(grid->viewport(), QEvent::MouseButtonDblClick, at);
  Mouse(grid->viewport(), QEvent::MouseButtonRelease, at);
  QApplication::processEvents();
  ASSERT_TRUE(grid->NumEditor->isVisible());
  EXPECT_TRUE(grid->NumEditor->hasFocus());
  EXPECT_EQ(" 120.0", grid->NumEditor->Text());
  grid->NumEditor->selectAll();
  Type(grid->NumEditor, "75.5");
  // Clicking another cell leaves the editor.
  const TRect other = grid->CellRect(1, 1);
  const QPoint otherAt = grid->viewport()->mapFrom(grid, QPoint(other.Left + 5, other.Top + 5));
  Mouse(grid->viewport(), QEvent::MouseButtonPress, otherAt);
  Mouse(grid->viewport(), QEvent::MouseButtonRelease, otherAt);
  QApplication::processEvents();
  EXPECT_FALSE(grid->NumEditor->isVisible());
  EXPECT_EQ("  75.5", grid->Cells(2, 2));
  EXPECT_EQ("Cell 2,2 :=   75.5", form.Status->text().toStdString());

  // The Insert button adds a line below the current one.
  auto buttons = form.findChildren<QPushButton*>();
  QPushButton* insert = nullptr;
  for (QPushButton* b : buttons)
    if (b->text() == "Insert") insert = b;
  ASSERT_NE(nullptr, insert);
  const int rows = grid->RowCount();
  insert->click();
  EXPECT_EQ(rows + 1, grid->RowCount());
  EXPECT_EQ("4", grid->Cells(0, 4));
}

}  // namespace
