/*
 * Keeps a strip of labels lined up with runs of table columns. Header signals, sideways scrolling
 * and a caption's showing or hiding lead to Align, which works the positions out afresh from the
 * grid's present state, so these calls may come in any order.
 */
#include "ColumnGroupCaptions.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

ColumnGroupCaptions::ColumnGroupCaptions(QWidget* row, std::vector<Group> groups, QTableView* grid)
    : QObject(row), row_(row), groups_(std::move(groups)), grid_(grid) {
  for (const Group& g : groups_) {
    g.Caption->setParent(row_);
    g.Caption->installEventFilter(this);
  }
  QHeaderView* columns = grid_->horizontalHeader();
  connect(columns, &QHeaderView::sectionResized, this, [this] { Align(); });
  connect(columns, &QHeaderView::sectionCountChanged, this, [this] { Align(); });
  connect(columns, &QHeaderView::geometriesChanged, this, [this] { Align(); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Align(); });
  Align();
}

bool ColumnGroupCaptions::eventFilter(QObject* watched, QEvent* event) {
  // These two events also come for a caption shown or hidden while its page is off screen, which
  // matches the isHidden() tests in Align.
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) Align();
  return QObject::eventFilter(watched, event);
}

void ColumnGroupCaptions::Align() {
  if (!grid_ || aligning_) return;
  // The sizes set below can make a layout resize the grid, whose header then signals back; the
  // flag stops that nested call.
  aligning_ = true;
  QHeaderView* columns = grid_->horizontalHeader();
  // The cells start after the grid's frame and its row header.
  int start = grid_->frameWidth();
  if (!grid_->verticalHeader()->isHidden()) start += grid_->verticalHeader()->width();
  int height = 0;
  for (const Group& g : groups_)
    if (!g.Caption->isHidden()) height = std::max(height, g.Caption->sizeHint().height());
  for (const Group& g : groups_) {
    int left = -1, right = -1;
    for (int c = g.First; c <= g.Last && c < columns->count(); ++c) {
      if (grid_->isColumnHidden(c) || columns->sectionSize(c) <= 0) continue;
      // With a frame of 1, a row header of 40 and a column at viewport position 30, x is 71.
      const int x = start + columns->sectionViewportPosition(c);
      if (left < 0) left = x;
      right = x + columns->sectionSize(c);
    }
    if (left < 0) g.Caption->setGeometry(0, 0, 0, 0);
    else g.Caption->setGeometry(left, 0, right - left, height);
  }
  row_->setFixedHeight(height);
  aligning_ = false;
}
