/*
 * Turns a QTableWidget into a text grid whose fixed rows and columns are ordinary cells, shaded
 * and made unselectable. An edit passes the checks in edit(), which stores the mask that the
 * delegate's createEditor reads while building the masked editor. The open editor is remembered in
 * editor_ until destroyEditor clears it. Its text returns through commitData and SetEditText, not
 * through the delegate. SelectCell can refuse a cell for cursor movement, mouse presses and
 * editing alike.
 */
#include "StringGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "AccessibleTable.h"
#include "Application.h"
#include "MaskEdit.h"

#include "Color.h"
#include "Exceptions.h"
#include "QtGraphics.h"

// Opens a masked edit over the cell with the mask GetEditMask gave, and keeps track of it.
class TStringGrid::EditorDelegate : public QStyledItemDelegate {
public:
  // The grid is the parent and so deletes the delegate; setItemDelegate does not take ownership.
  explicit EditorDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* editor = new TCustomMaskEdit(nullptr, parent);
    editor->setFrame(false);
    editor->SetEditMask(grid_->pendingMask_);
    grid_->editor_ = editor;
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<TCustomMaskEdit*>(editor)->SetText(index.data().toString().toStdString());
  }
  // Left empty because the grid's commitData reads the editor itself and stores the text through
  // SetEditText.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // Cleared only for the editor being destroyed, so a different editor recorded since then stays
    // known.
    if (grid_->editor_ == editor) grid_->editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }

private:
  TStringGrid* grid_;
};

TStringGrid::TStringGrid(TComponent* owner, QWidget* parent) : QTableWidget(5, 5, parent), TComponent(owner) {
  InstallAccessibleTables();
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  verticalHeader()->setDefaultSectionSize(24);
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, 64);
  setItemDelegate(new EditorDelegate(this));
  SetOptions(kDefaultGridOptions);
  StyleFixedCells();
}


void TStringGrid::SetRowCount(int rows) {
  setRowCount(std::max(rows, 0));
  StyleFixedCells();
}

void TStringGrid::SetColCount(int cols) {
  const int old = columnCount();
  setColumnCount(std::max(cols, 0));
  // Only added columns get the standard width; the remaining ones keep theirs.
  for (int c = old; c < columnCount(); ++c) setColumnWidth(c, 64);
  StyleFixedCells();
}

void TStringGrid::SetFixedRows(int rows) {
  // At least one row must stay unfixed: 5 rows allow 0 to 4. An empty grid accepts only 0.
  if (rows < 0 || rows >= std::max(RowCount(), 1)) throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = rows;
  StyleFixedCells();
}

void TStringGrid::SetFixedCols(int cols) {
  if (cols < 0 || cols >= std::max(ColCount(), 1)) throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = cols;
  StyleFixedCells();
}

std::string TStringGrid::Cells(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) throw EInvalidOperation("Grid index out of range");
  // Qt takes the row first, this interface the column. A cell never written may have no item and
  // reads as empty.
  const QTableWidgetItem* it = item(row, col);
  return it ? it->text().toStdString() : std::string();
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) throw EInvalidOperation("Grid index out of range");
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, col, it);
  }
  it->setText(QString::fromStdString(text));
  StyleFixedCells();
}

int TStringGrid::DefaultRowHeight() const {
  return verticalHeader()->defaultSectionSize();
}

void TStringGrid::SetDefaultRowHeight(int height) {
  verticalHeader()->setDefaultSectionSize(height);
}

int TStringGrid::TopRow() const {
  // Relies on ScrollPerItem, set in the constructor, which makes the scroll value count rows. With
  // one fixed row, value 3 means top row 4.
  return verticalScrollBar()->value() + fixedRows_;
}

void TStringGrid::SetTopRow(int row) {
  if (row < fixedRows_ || row >= RowCount()) return;
  // The fixed rows are ordinary rows here, so the scroll position counts from the first one.
  verticalScrollBar()->setValue(row - fixedRows_);
}

// Background and flags belong to items, so empty fixed cells are given one. Run it after any
// change of the row, column or fixed counts, since new fixed cells start out plain.
void TStringGrid::StyleFixedCells() {
  const QBrush face(ToQColor(clBtnFace));
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      if (r >= fixedRows_ && c >= fixedCols_) continue;
      QTableWidgetItem* it = item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
      }
      it->setBackground(face);
      // Enabled alone leaves out the selectable and editable flags.
      it->setFlags(Qt::ItemIsEnabled);
    }
}

void TStringGrid::SetRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Keeps the current column but moves it out of the fixed ones: with no current cell (-1) and one
  // fixed column, it becomes 1. The inner min keeps the lower bound from exceeding the upper one,
  // which std::clamp requires.
  const int col = std::clamp(Col(), std::min(fixedCols_, ColCount() - 1), ColCount() - 1);
  setCurrentCell(row, std::max(col, 0));
}

void TStringGrid::SetCol(int col) {
  if (col < 0 || col >= ColCount()) return;
  const int row = std::clamp(Row(), std::min(fixedRows_, RowCount() - 1), RowCount() - 1);
  setCurrentCell(std::max(row, 0), col);
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  // Qt shows or hides all grid lines together, so either flag turns on both directions.
  setShowGrid((options & (goVertLine | goHorzLine)) != 0);
  setSelectionBehavior((options & goRowSelect) ? SelectRows : SelectItems);
  // Row selection takes precedence: with goRowSelect set, goRangeSelect has no effect.
  setSelectionMode((options & goRangeSelect) && !(options & goRowSelect) ? ContiguousSelection : SingleSelection);
  setTabKeyNavigation((options & goTabs) != 0);
  setEditTriggers((options & goEditing) ? EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed)
                                        : EditTriggers(NoEditTriggers));
  // Changed triggers only stop new edits; one already open is committed and closed here.
  if (!(options & goEditing)) HideEditor();
}

TRect TStringGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  // visualRect answers in viewport coordinates; the shift makes them relative to the grid widget.
  const QRect r = visualRect(model()->index(row, col)).translated(viewport()->pos());
  // Right and bottom lie one past the cell: left 64 and width 64 give 128, where QRect::right()
  // would say 127.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool TStringGrid::SelectCell(int /*col*/, int /*row*/) {
  return true;
}

std::string TStringGrid::GetEditMask(int col, int row) {
  return OnGetEditMask ? OnGetEditMask(col, row) : std::string();
}

void TStringGrid::SetEditText(int col, int row, const std::string& text) {
  // An unchanged text is not written again, but the event still fires.
  if (Cells(col, row) != text) SetCells(col, row, text);
  if (OnSetEditText) OnSetEditText(col, row, text);
}

void TStringGrid::HideEditor() {
  if (!editor_) return;
  // Closing leads to destroyEditor, which clears editor_, so a local copy is used. The commit must
  // come first, while the editor still holds the text.
  TCustomMaskEdit* editor = editor_;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TStringGrid::DoExit() {
  // Committing before OnExit lets its handler see the edited text in the cell.
  if (!(options_ & goAlwaysShowEditor)) HideEditor();
  OnExit(this);
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!index.isValid() || !(options_ & goEditing) || state() == EditingState) return false;
  if (trigger == NoEditTriggers || trigger == CurrentChanged || trigger == SelectedClicked) return false;
  const int col = index.column(), row = index.row();
  if (row < fixedRows_ || col < fixedCols_ || !SelectCell(col, row)) return false;
  // Must be set before the base call, which creates the editor. The mask is also asked for when
  // the edit is then refused, so an OnGetEditMask call does not mean that an editor opens.
  pendingMask_ = GetEditMask(col, row);
  if (!InplaceEditorAllowed(col, row)) return false;
  return QTableWidget::edit(index, trigger, event);
}

void TStringGrid::commitData(QWidget* editor) {
  auto* edit = dynamic_cast<TCustomMaskEdit*>(editor);
  if (!edit) return QTableWidget::commitData(editor);
  const QModelIndex index = currentIndex();
  if (!index.isValid()) return;
  Guarded([&] { SetEditText(index.column(), index.row(), edit->Text()); });
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
  if (!next.isValid()) return next;
  // Fixed cells are ruled out before SelectCell is asked. Returning the current index makes a
  // refused move leave the cursor where it is.
  if (next.row() < fixedRows_ || next.column() < fixedCols_ || !SelectCell(next.column(), next.row()))
    return currentIndex();
  return next;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Skipping the base handler leaves the current cell and the selection untouched.
  if (index.isValid() && !SelectCell(index.column(), index.row())) {
    event->accept();
    return;
  }
  QTableWidget::mousePressEvent(event);
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
  QTableWidget::focusOutEvent(event);
  // Switching windows or opening a popup is not an exit: the editor stays open and OnExit does not
  // fire.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  QWidget* next = QApplication::focusWidget();
  // The grid's own editors are part of it: focus going to them is no exit.
  if (!next || next->window() != window() || isAncestorOf(next)) return;
  Guarded([this] { DoExit(); });
}
