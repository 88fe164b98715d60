// The editable grid as a widget: line operations on real cells, fixed cells refused, and the
// in-cell editors opening over the cell and writing back through OnSetEditText.
#include "LineGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "Controls.h"
#include "FileSave.h"
#include "LimitCB.h"
#include "NumEdit.h"
#include "Reader.h"
#include "ScriptedDialogService.h"
#include "Streams.h"
#include "Writer.h"
#include "UiTestEnvironment.h"

namespace {

// Drives a live grid on a shown form, so that focus changes, key presses and cell geometry are
// real. Each test starts with three columns and four rows, where row 0 and column 0 are fixed and
// cells (1,1) to (1,3) hold a, b and c. The editor tests pick an editor kind, open it on a cell,
// change its value and close it by focus, key or call. Values written back are collected in
// `written`, and questions are answered by a scripted dialog service.
struct LineGridTest : ::testing::Test {
  void SetUp() override {
    form.resize(400, 300);
    grid->setGeometry(0, 0, 360, 200);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    for (int r = 1; r < 4; ++r) grid->SetCells(1, r, std::string(1, static_cast<char>('a' + r - 1)));
    grid->NumberLines();
    // Records only what an editor writes: tests call SetCells after this hook is set and still
    // expect exactly one record.
    grid->OnSetEditText = [this](int c, int r, const std::string& t) { written.push_back({c, r, t}); };
    form.show();
    form.activateWindow();
    // A widget reports hasFocus only in the active window, and the editors close on losing focus,
    // so the form is activated and pending events are run before a test begins.
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    QApplication::processEvents();
  }
  struct Write {
    int col, row;
    std::string text;
  };
  ScopedFormatSettings settings{DefaultFormatSettings()};
  TScriptedDialogService dialogs;
  // Members are destroyed in reverse order, so the form goes while the dialog service is still in
  // place, and `scoped` ends before the `dialogs` it refers to.
  ScopedDialogService scoped{dialogs};
  TForm form;
  TLineGrid* grid = new TLineGrid(&form, &form);
  std::vector<Write> written;
};

TEST_F(LineGridTest, DefaultsAndLineOperations) {
  EXPECT_EQ(ekNone, grid->EditorKind());
  EXPECT_EQ(19503u, grid->Options());
  EXPECT_EQ(2147483647, grid->MaxLines());
  EXPECT_TRUE(grid->AutoSize());
  EXPECT_EQ(-1, grid->CBIndex());
  EXPECT_EQ(1, grid->Row());
  EXPECT_EQ(1, grid->Col());
  EXPECT_FALSE(grid->ComboEditor->isVisible());

  // The blank line lands below the current row: a, b, c becomes a, b, blank, c. The new line
  // becomes current, and the number column is renewed, so c now stands beside 4.
  grid->SetRow(2);
  EXPECT_TRUE(grid->InsertLine(true));
  EXPECT_EQ(5, grid->RowCount());
  EXPECT_EQ(3, grid->Row());
  EXPECT_EQ("", grid->Cells(1, 3));
  EXPECT_EQ("c", grid->Cells(1, 4));
  EXPECT_EQ("4", grid->Cells(0, 4));

  // The answer is queued first because DeleteLine(true) asks during the call. The current row is
  // still 3, the blank line, so its removal brings c back up to row 3.
  dialogs.AnswerMessage(mrYes);
  grid->DeleteLine(true);
  EXPECT_EQ("Are you sure you wish to delete this line?", dialogs.LastQuestion().text);
  EXPECT_EQ(mtConfirmation, dialogs.LastQuestion().type);
  EXPECT_EQ(4, grid->RowCount());
  EXPECT_EQ("c", grid->Cells(1, 3));

  grid->ClearLines();
  EXPECT_EQ(2, grid->RowCount());
  EXPECT_EQ("1", grid->Cells(0, 1));
  EXPECT_EQ("", grid->Cells(1, 1));
}

TEST_F(LineGridTest, FixedCellsAreRefused) {
  EXPECT_FALSE(grid->SelectCell(0, 1));
  EXPECT_FALSE(grid->SelectCell(1, 0));
  EXPECT_TRUE(grid->SelectCell(1, 1));
  // An editor kind is set first, as with ekNone the hidden numeric editor would prove nothing. The
  // refused edit must not move the current row to 2 either.
  grid->SetEditorKind(ekNumEdit);
  grid->EditCell(0, 2);
  EXPECT_FALSE(grid->NumEditor->isVisible());
  EXPECT_EQ(1, grid->Row());
}

TEST_F(LineGridTest, NumericEditorOpensAtTheCellAndWritesBackOnExit) {
  grid->SetEditorKind(ekNumEdit);
  grid->SetNumMask("999.9;1; ");
  grid->SetNumMax(100);
  grid->SetNumMin(0);
  grid->SetCells(2, 2, "12.5");
  grid->EditCell(2, 2);
  QApplication::processEvents();
  const TRect r = grid->CellRect(2, 2);
  EXPECT_EQ(QRect(r.Left, r.Top, r.Width(), r.Height()), grid->NumEditor->geometry());
  EXPECT_TRUE(grid->NumEditor->isVisible());
  EXPECT_TRUE(grid->NumEditor->hasFocus());
  EXPECT_EQ(" 12.5", grid->NumEditor->Text());
  grid->NumEditor->SetText("150");  // above the maximum: corrected before it is written
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ(2, written[0].col);
  EXPECT_EQ(2, written[0].row);
  EXPECT_EQ("100.0", written[0].text);
  EXPECT_EQ("100.0", grid->Cells(2, 2));
  EXPECT_FALSE(grid->NumEditor->isVisible());
  EXPECT_FALSE(grid->NumEditor->isEnabled());
}

// Tab or an arrow key in an open editor moves the grid on: the typed value goes into the cell
// the editor was opened on, never into the cell the grid moved to.
TEST_F(LineGridTest, MovingOnFromAnOpenEditorWritesTheCellItWasOpenedOn) {
  const struct {
    int key;
    int col, row;  // where the grid is afterwards
  } cases[] = {{Qt::Key_Tab, 2, 2}, {Qt::Key_Down, 1, 3}, {Qt::Key_Up, 1, 1}};
  grid->SetEditorKind(ekNumEdit);
  grid->SetNumMask("9999.9;1; ");
  grid->SetNumMax(5000);
  grid->SetNumMin(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Each pass puts back the four cells, since the one before left its typed value in cell (1,2),
    // and drops the old record so that the count of one holds per key.
    written.clear();
    grid->SetCells(1, 2, "1000.0");
    grid->SetCells(2, 2, "60.0");
    grid->SetCells(1, 3, "c");
    grid->SetCells(1, 1, "a");
    grid->EditCell(1, 2);
    QApplication::processEvents();
    ASSERT_TRUE(grid->NumEditor->hasFocus());
    grid->NumEditor->SetText("508");
    const std::string typed = grid->NumEditor->Text();
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    // The key goes to the editor and not to the grid, so the editor has to hand it on: from (1,2),
    // Tab must reach (2,2), Down (1,3) and Up (1,1).
    QApplication::sendEvent(grid->NumEditor, &press);
    QApplication::processEvents();
    EXPECT_EQ(c.col, grid->Col());
    EXPECT_EQ(c.row, grid->Row());
    EXPECT_FALSE(grid->NumEditor->isVisible());
    EXPECT_EQ(typed, grid->Cells(1, 2));
    ASSERT_EQ(1u, written.size());
    EXPECT_EQ(1, written[0].col);
    EXPECT_EQ(2, written[0].row);
    // The cell the grid moved to keeps its text, also once the focus leaves the grid.
    grid->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(c.col == 2 ? "60.0" : c.row == 3 ? "c" : "a", grid->Cells(c.col, c.row));
    EXPECT_EQ(1u, written.size());
  }
}

TEST_F(LineGridTest, ComboEditorWithoutSelectionLeavesTheCell) {
  grid->SetEditorKind(ekLimitCB);
  grid->SetCBItems({"Sand", "Flour", "Sugar"});
  grid->SetCells(2, 1, "Flour");
  grid->EditCell(2, 1);
  EXPECT_EQ(1, grid->CBIndex());
  EXPECT_EQ(grid->CellRect(2, 1).Height() * 4, grid->ComboEditor->DroppedHeight());
  grid->SetCBIndex(2);
  grid->CloseEditor();  // a line operation writes the open editor's value first
  EXPECT_EQ("Sugar", grid->Cells(2, 1));
  EXPECT_FALSE(grid->ComboEditor->isVisible());

  grid->SetCells(2, 2, "Stone");  // not in the list
  grid->EditCell(2, 2);
  // The index must fall back to -1 here. If 2 stayed from the previous cell, closing would write
  // Sugar over Stone.
  EXPECT_EQ(-1, grid->CBIndex());
  grid->CloseEditor();
  EXPECT_EQ("Stone", grid->Cells(2, 2));
}

TEST_F(LineGridTest, OwnTextEditorWritesThroughOnSetEditText) {
  grid->SetEditorKind(ekNone);
  // The Qt calls take row then column, while Cells takes column then row: setCurrentCell(3, 2),
  // item(3, 2) and Cells(2, 3) mean the same cell.
  grid->setCurrentCell(3, 2);
  grid->SetCells(2, 3, "");
  grid->OnGetEditMask = [](int, int) { return std::string("99:99;1; "); };
  grid->editItem(grid->item(3, 2));
  QApplication::processEvents();
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ("99:99;1; ", grid->InplaceEditor()->EditMask());
  grid->InplaceEditor()->SetText("0930");
  grid->HideEditor();
  EXPECT_FALSE(grid->EditorMode());
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ("09:30", grid->Cells(2, 3));
}

TEST_F(LineGridTest, EditorPropertiesStreamThroughTheEditors) {
  TComponent root;
  auto* saved = new TLineGrid(&root);
  saved->SetName("Grid");
  saved->SetMaxLines(31);
  saved->SetAutoSize(false);
  saved->SetCBItems({"Sand", "Flour"});
  saved->SetCBIndex(1);
  saved->SetNumMask("99.9;1; ");
  saved->SetNumMax(50);
  saved->SetSaveExt("RAW");
  saved->SetTimeDef("12:00");
  // The reader creates components from the class name in the stream, so the class must be
  // registered before reading.
  RegisterClass(TLineGrid::StaticClassInfo());
  TMemoryStream s;
  {
    TWriter writer(s);
    writer.WriteRootComponent(root);
  }
  TComponent loadedRoot;
  s.SetPosition(0);
  TReader reader(s);
  reader.ReadRootComponent(loadedRoot);
  auto* loaded = dynamic_cast<TLineGrid*>(loadedRoot.FindComponent("Grid"));
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(31, loaded->MaxLines());
  EXPECT_FALSE(loaded->AutoSize());
  EXPECT_EQ((std::vector<std::string>{"Sand", "Flour"}), loaded->CBItems());
  EXPECT_EQ(1, loaded->CBIndex());  // read before the items, applied once they are in
  EXPECT_EQ("99.9;1; ", loaded->NumMask());
  EXPECT_EQ(50.0, loaded->NumMax());
  EXPECT_EQ("RAW", loaded->SaveExt());
  EXPECT_EQ("12:00", loaded->TimeDef());
}

}  // namespace
