#include "HeaderGridLink.h"

#include <QAbstractItemModel>
#include <QLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

HeaderGridLink::HeaderGridLink(QWidget* header, std::vector<QLabel*> sections, QTableView* grid)
    : QObject(header), header_(header), sections_(std::move(sections)), grid_(grid) {
  // The sections are placed by hand over the columns: a row of them wider than the grid is
  // clipped at the header's edge as the grid clips its cells, instead of being squeezed.
  int height = 0;
  for (QLabel* label : sections_) height = std::max(height, label->sizeHint().height());
  delete header_->layout();
  header_->setFixedHeight(height);
  header_->setMinimumWidth(0);
  QHeaderView* columns = grid_->horizontalHeader();
  connect(columns, &QHeaderView::sectionResized, this, [this] { Align(); });
  connect(columns, &QHeaderView::sectionCountChanged, this, [this] { Align(); });
  connect(columns, &QHeaderView::geometriesChanged, this, [this] { Align(); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Align(); });
  Align();
}

void HeaderGridLink::Align() {
  if (!grid_) return;
  QHeaderView* columns = grid_->horizontalHeader();
  const int count = grid_->model() ? grid_->model()->columnCount() : 0;
  // The cells start after the grid's frame and its row header; a grid scrolled sideways
  // shifts them left.
  int x = grid_->frameWidth() - columns->offset();
  if (grid_->verticalHeader()->isVisible()) x += grid_->verticalHeader()->width();
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const int column = static_cast<int>(i);
    const bool collapsed = sections_[i]->property(kCollapsed).toBool();
    const int width = collapsed || column >= count || grid_->isColumnHidden(column) ? 0 : columns->sectionSize(column);
    sections_[i]->setGeometry(x, 0, width, header_->height());
    x += width;
  }
}
