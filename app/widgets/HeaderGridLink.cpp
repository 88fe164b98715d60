#include "HeaderGridLink.h"

#include <QAbstractItemModel>
#include <QLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include "ScrollFollowsFocus.h"

#include <QHash>

#include <algorithm>

HeaderGridLink::HeaderGridLink(QWidget* header, std::vector<QLabel*> sections, QTableView* grid)
    : QObject(header), header_(header), sections_(std::move(sections)), grid_(grid) {
  // The sections are placed by hand over the columns: a row of them wider than the grid is
  // clipped at the header's edge as the grid clips its cells, instead of being squeezed.
  // A title longer than its column wraps onto a second line, as lab result tables print them.
  int height = 0;
  for (QLabel* label : sections_) {
    height = std::max(height, label->sizeHint().height());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
  }
  delete header_->layout();
  header_->setFixedHeight(height);
  header_->setMinimumWidth(0);
  // The titles name the grid's cells: brought into view, the grid shows with them.
  TScrollFollowsFocus::SetCaption(*grid_, *header_);
  QHeaderView* columns = grid_->horizontalHeader();
  connect(columns, &QHeaderView::sectionResized, this, [this] { Align(); });
  connect(columns, &QHeaderView::sectionCountChanged, this, [this] { Align(); });
  connect(columns, &QHeaderView::geometriesChanged, this, [this] { Align(); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Align(); });
  Align();
}

int HeaderGridLink::TitleWidth(const QLabel& section) {
  // The narrowest width that holds the title in two lines: the best place to break it. Trying
  // every break measures the title many times, so the result is kept per font and title (the
  // same titles come back on every Open).
  static QHash<QString, int> measured;
  const QFontMetrics metrics = section.fontMetrics();
  const QString key = section.font().key() + QChar(0x1f) + QString::number(section.logicalDpiX()) + QChar(0x1f) + section.text();
  auto found = measured.constFind(key);
  if (found == measured.constEnd()) {
    const QStringList words = section.text().split(' ', Qt::SkipEmptyParts);
    int best = metrics.horizontalAdvance(section.text());
    for (qsizetype at = 1; at < words.size(); ++at)
      best = std::min(best, std::max(metrics.horizontalAdvance(words.mid(0, at).join(' ')),
                                     metrics.horizontalAdvance(words.mid(at).join(' '))));
    found = measured.insert(key, best);
  }
  const int text = *found;
  const QMargins margins = section.contentsMargins();
  return text + margins.left() + margins.right() + 2 * section.frameWidth() + kTitlePadding;
}

int HeaderGridLink::TitleHeight(const QLabel& section, int width) {
  static QHash<QString, int> measured;
  const QMargins m = section.contentsMargins();
  const QChar gap(0x1f);
  const QString key = section.font().key() + gap + QString::number(section.logicalDpiX()) + gap +
                      QString::number(width) + gap + QString::number(m.left()) + ',' + QString::number(m.top()) + ',' +
                      QString::number(m.right()) + ',' + QString::number(m.bottom()) + gap +
                      QString::number(section.frameWidth()) + ',' + QString::number(section.margin()) + ',' +
                      QString::number(section.indent()) + ',' + QString::number(section.alignment()) + ',' +
                      QString::number(section.wordWrap()) + ',' + QString::number(section.textFormat()) + gap +
                      section.text();
  auto found = measured.constFind(key);
  if (found == measured.constEnd()) {
    // Widths change as the window is resized: the oldest measures go rather than pile up.
    if (measured.size() >= 4096) measured.clear();
    found = measured.insert(key, section.heightForWidth(width));
  }
  return *found;
}

void HeaderGridLink::SetColumns(std::vector<int> columns) {
  columns_ = std::move(columns);
  mapped_ = true;
  Align();
}

int HeaderGridLink::ColumnOf(std::size_t section) const {
  if (!mapped_) return static_cast<int>(section);
  return section < columns_.size() ? columns_[section] : -1;
}

void HeaderGridLink::Align() {
  if (!grid_ || aligning_) return;
  aligning_ = true;
  QHeaderView* columns = grid_->horizontalHeader();
  const int count = grid_->model() ? grid_->model()->columnCount() : 0;
  // A column narrower than its title (in two lines) widens to it, so the title reads whole.
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const int column = ColumnOf(i);
    if (column < 0 || column >= count || sections_[i]->property(kCollapsed).toBool() || grid_->isColumnHidden(column)) continue;
    // A column of no width is being hidden (the grid shrinks it before marking it hidden):
    // widening it then would leave a blank gap where it was.
    const int title = TitleWidth(*sections_[i]);
    const int size = columns->sectionSize(column);
    if (size > 0 && size < title) grid_->setColumnWidth(column, title);
  }
  // The cells start after the grid's frame and its row header; a grid scrolled sideways
  // shifts them left.
  int start = grid_->frameWidth();
  if (!grid_->verticalHeader()->isHidden()) start += grid_->verticalHeader()->width();
  int x = start - columns->offset();
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const int column = ColumnOf(i);
    const bool collapsed = sections_[i]->property(kCollapsed).toBool();
    const int width = collapsed || column < 0 || column >= count || grid_->isColumnHidden(column) ? 0 : columns->sectionSize(column);
    // Mapped sections stand where their columns are, whatever hidden columns lie between.
    if (mapped_ && width > 0) x = start + columns->sectionViewportPosition(column);
    sections_[i]->setGeometry(x, 0, width, header_->height());
    x += width;
  }
  // The row is as tall as its tallest title in its column's width.
  int height = 0;
  for (QLabel* section : sections_)
    if (section->width() > 0) height = std::max(height, TitleHeight(*section, section->width()));
  if (height > 0 && height != header_->height()) {
    header_->setFixedHeight(height);
    for (QLabel* section : sections_) section->resize(section->width(), height);
  }
  aligning_ = false;
}
