/*
 * Keeps a list of texts with an object pointer each, draws the rows through a canvas and lets them
 * be reordered by dragging. The delegate passes each row to OnDrawItem or, without one, to
 * DrawItem, which asks OnGetData for the row's look. Selection changes made by code run under
 * selectingFromCode_, so OnClick does not answer them. A drop goes from dropEvent to DropAt, which
 * moves the row and then reports OnItemMove.
 */
#include "xEditorListBox.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "Application.h"
#include "QtCanvas.h"
#include "xEditorForm.h"

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;

// Paints each row through the list box's DrawItem on a canvas over the view's painter.
class TListBoxDelegate : public QStyledItemDelegate {
public:
  explicit TListBoxDelegate(TxComponentEditorListBox& list) : QStyledItemDelegate(&list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Paired with restore() so that pens, brushes and fonts set for one row do not leak into what
    // the view paints next.
    painter->save();
    TQtCanvas canvas(*painter);
    const QRect r = option.rect;
    // QRect's right and bottom are the last pixels inside, TRect's lie one past them: a row at y 0
    // of height 16 has bottom() 15 and becomes 0 to 16.
    const TRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    Guarded([&] {
      if (list_.OnDrawItem)
        list_.OnDrawItem(&list_, canvas, index.row(), rect, selected);
      else
        list_.DrawItem(canvas, index.row(), rect, selected);
    });
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(list_.ItemHeight());
    return s;
  }

private:
  TxComponentEditorListBox& list_;
};

}  // namespace

TxComponentEditorListBox::TxComponentEditorListBox(TComponent* owner, QWidget* parent)
    : QListWidget(parent), TComponent(owner) {
  setItemDelegate(new TListBoxDelegate(*this));
  setUniformItemSizes(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  // The drop moves the row itself; a copy action keeps the view from removing the dragged
  // row once more when the drag ends.
  setDefaultDropAction(Qt::CopyAction);
  // Fires for keyboard moves too, so OnClick means a changed current row, not just a mouse click.
  connect(this, &QListWidget::currentRowChanged, this, [this] {
    if (!selectingFromCode_ && OnClick) Guarded([this] { OnClick(this); });
  });
  connect(this, &QListWidget::itemDoubleClicked, this, [this] {
    if (OnDblClick) Guarded([this] { OnDblClick(this); });
  });
}

int TxComponentEditorListBox::AddItem(const std::string& text, TPersistent* object) {
  auto* item = new QListWidgetItem(QString::fromStdString(text));
  // The pointer is stored as an integer, and Objects must read it back as the same type. Removing
  // a row leaves the object alone; only DeleteSelected deletes it.
  item->setData(kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
  addItem(item);
  return count() - 1;
}

std::string TxComponentEditorListBox::Items(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? it->text().toStdString() : std::string();
}

TPersistent* TxComponentEditorListBox::Objects(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? reinterpret_cast<TPersistent*>(it->data(kObjectRole).value<quintptr>()) : nullptr;
}

void TxComponentEditorListBox::SetItemHeight(int height) {
  // At least 1, because DropAt divides by the height.
  itemHeight_ = std::max(1, height);
  doItemsLayout();
}

void TxComponentEditorListBox::SetItemIndex(int index) {
  selectingFromCode_ = true;
  setCurrentRow(index);
  selectingFromCode_ = false;
}

void TxComponentEditorListBox::SelectLast() { SetItemIndex(count() - 1); }

// Deletes the object along with its row. The selection then stays at the same index, thus on the
// following row, or moves to the new last one: of five rows, deleting row 1 selects 1 and deleting
// row 4 selects 3. An emptied list gets -1.
void TxComponentEditorListBox::DeleteSelected() {
  if (count() == 0) return;
  const int index = currentRow();
  if (index < 0) return;
  delete Objects(index);
  // takeItem can change the current row by itself, which must not reach OnClick.
  selectingFromCode_ = true;
  delete takeItem(index);
  selectingFromCode_ = false;
  SetItemIndex(index < count() ? index : count() - 1);
}

// Takes out the first row holding this pointer without deleting or dereferencing the object.
void TxComponentEditorListBox::RemoveObject(TPersistent* object) {
  for (int i = 0; i < count(); ++i) {
    if (Objects(i) != object) continue;
    const int selected = currentRow();
    selectingFromCode_ = true;
    delete takeItem(i);
    selectingFromCode_ = false;
    SetItemIndex(selected >= 0 && selected < count() ? selected : count() - 1);
    return;
  }
}

void TxComponentEditorListBox::DropAt(int y) {
  const int from = currentRow();
  if (from < 0 || count() == 0) return;
  const int top = indexAt(QPoint(0, 0)).isValid() ? indexAt(QPoint(0, 0)).row() : 0;
  // With rows 16 high and row 2 at the top, a drop at y 20 gives (20 + 32) / 16 = row 3. Below the
  // last row it is cut to that row.
  const int to = std::min((y + top * itemHeight_) / itemHeight_, count() - 1);
  if (to == from || to < 0) return;
  selectingFromCode_ = true;
  QListWidgetItem* moving = takeItem(from);
  // The target counts after the removal, so the row ends up exactly at that index, whether it
  // moved up or down.
  insertItem(to, moving);
  selectingFromCode_ = false;
  // Selected before OnItemMove, so the handler finds the moved row as the current one.
  SetItemIndex(to);
  if (OnItemMove) OnItemMove(this);
}

void TxComponentEditorListBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected) const {
  bool drawColorBox = true;
  TColor color = clRed;
  std::string text = Items(index);
  // The values set above are the fallback: without a handler the row shows a red box and its own
  // text.
  if (OnGetData) OnGetData(index, drawColorBox, color, text);
  canvas.Brush = TBrush{selected ? TColor(0x808000) : clWindow, bsSolid};
  canvas.FillRect(rect);
  canvas.Font.Color = selected ? clWhite : clBlack;
  int textLeft = rect.Left + 2;
  if (drawColorBox) {
    canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
    canvas.Brush = TBrush{color, bsSolid};
    canvas.Rectangle(rect.Left + 2, rect.Top + 1, rect.Left + 18, rect.Bottom - 1);
    textLeft = rect.Left + 22;
  }
  canvas.Brush.Style = bsClear;
  const int th = canvas.TextHeight(text);
  // Centres the text vertically: in a row of 20, text 14 high starts 3 below the top.
  canvas.TextOut(textLeft, rect.Top + (rect.Bottom - rect.Top - th) / 2, text);
}

void TxComponentEditorListBox::dragEnterEvent(QDragEnterEvent* e) {
  if (e->source() == this)
    e->acceptProposedAction();
  else
    e->ignore();
}

void TxComponentEditorListBox::dragMoveEvent(QDragMoveEvent* e) {
  if (e->source() == this)
    e->acceptProposedAction();
  else
    e->ignore();
}

void TxComponentEditorListBox::dropEvent(QDropEvent* e) {
  if (e->source() != this) {
    e->ignore();
    return;
  }
  const int y = e->position().toPoint().y();
  Guarded([&] { DropAt(y); });
  // Modifier keys can propose another action during a drag, so copy is set once more for the drop.
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

bool TxComponentEditorListBox::focusNextPrevChild(bool next) {
  return EditorFocusNextPrevious(*this, *this, next);
}
