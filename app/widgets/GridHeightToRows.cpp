#include "GridHeightToRows.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <QEvent>

#include <algorithm>
#include <functional>
#include <utility>

int GridHeightForRows(const QTableView& grid, int rows) {
  const int count = grid.model() ? grid.model()->rowCount() : 0;
  int height = 2 * grid.frameWidth();
  if (!grid.horizontalHeader()->isHidden())
    height += std::max(grid.horizontalHeader()->height(), grid.horizontalHeader()->sizeHint().height());
  for (int row = 0; row < rows; ++row)
    height += row < count && grid.rowHeight(row) > 0 ? grid.rowHeight(row)
                                                     : grid.verticalHeader()->defaultSectionSize();
  // Columns wider than the grid bring a scroll bar along its bottom: it must not hide a row.
  const QScrollBar& bar = *grid.horizontalScrollBar();
  if (bar.isVisible() || (grid.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar.maximum() > 0))
    height += bar.sizeHint().height();
  return height;
}

namespace {

// Calls `fit` when the grid's horizontal scroll bar is shown or hidden (the grid shows and
// hides the bar's holder, not the bar): the bar goes only after its range went back to 0, when
// the height measured at the range's change still counted it.
class TScrollBarShowWatcher : public QObject {
public:
  TScrollBarShowWatcher(QObject& parent, std::function<void()> fit) : QObject(&parent), fit_(std::move(fit)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) fit_();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> fit_;
};

}  // namespace

void KeepGridHeightToRows(QTableView& grid, int leastRows, bool fixed) {
  auto fit = [&grid, leastRows, fixed] {
    const int rows = std::max(leastRows, grid.model() ? grid.model()->rowCount() : 0);
    const int height = GridHeightForRows(grid, rows);
    if (fixed)
      grid.setFixedHeight(height);
    else
      grid.setMinimumHeight(height);
  };
  // Only the row signals: a model emits its reset while the grid that owns it is being
  // destroyed, when the grid can no longer be measured.
  if (QAbstractItemModel* model = grid.model()) {
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &grid, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &grid, fit);
  }
  // Columns that grow wider than the grid later (a row header shown) bring the scroll bar then.
  QObject::connect(grid.horizontalScrollBar(), &QScrollBar::rangeChanged, &grid, fit);
  QScrollBar* bar = grid.horizontalScrollBar();
  auto* watcher = new TScrollBarShowWatcher(grid, fit);
  bar->installEventFilter(watcher);
  if (QWidget* holder = bar->parentWidget(); holder && holder != &grid) holder->installEventFilter(watcher);
  fit();
}
