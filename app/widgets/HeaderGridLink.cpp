#include "HeaderGridLink.h"

#include <QAbstractItemModel>
#include <QLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include "ScrollFollowsFocus.h"

#include <QFont>
#include <QHash>
#include <QHashFunctions>
#include <QMargins>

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

namespace {

// What a title's measure depends on: the label's font at its screen's resolution, its text and,
// for a height, the width it is laid out in and the label's frame, margins and text settings.
// Compared field by field: the measures are looked up on every alignment of every header row.
struct HeaderTitleMeasure {
  QFont Font;
  int Dpi = 0;
  QString Text;
  int Width = -1;
  QMargins Margins;
  int Frame = 0;
  int Margin = 0;
  int Indent = 0;
  int Alignment = 0;
  bool WordWrap = false;
  int Format = 0;

  bool operator==(const HeaderTitleMeasure&) const = default;
};

size_t qHash(const HeaderTitleMeasure& m, size_t seed = 0) noexcept {
  return qHashMulti(seed, m.Font, m.Dpi, m.Text, m.Width, m.Margins.left(), m.Margins.top(), m.Margins.right(),
                    m.Margins.bottom(), m.Frame, m.Margin, m.Indent, m.Alignment, m.WordWrap, m.Format);
}

}  // namespace

int HeaderGridLink::TitleWidth(const QLabel& section) {
  // The narrowest width that holds the title in two lines: the best place to break it. Trying
  // every break measures the title many times, so the result is kept per font and title (the
  // same titles come back on every Open).
  static QHash<HeaderTitleMeasure, int> measured;
  HeaderTitleMeasure key;
  key.Font = section.font();
  key.Dpi = section.logicalDpiX();
  key.Text = section.text();
  auto found = measured.constFind(key);
  if (found == measured.constEnd()) {
    const QFontMetrics metrics = section.fontMetrics();
    const QStringList words = key.Text.split(' ', Qt::SkipEmptyParts);
    int best = metrics.horizontalAdvance(key.Text);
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
  static QHash<HeaderTitleMeasure, int> measured;
  HeaderTitleMeasure key;
  key.Font = section.font();
  key.Dpi = section.logicalDpiX();
  key.Text = section.text();
  key.Width = width;
  key.Margins = section.contentsMargins();
  key.Frame = section.frameWidth();
  key.Margin = section.margin();
  key.Indent = section.indent();
  key.Alignment = static_cast<int>(section.alignment());
  key.WordWrap = section.wordWrap();
  key.Format = static_cast<int>(section.textFormat());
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

QString HeaderGridLink::TitleOver(int column) const {
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (ColumnOf(i) == column && sections_[i]) return sections_[i]->text().simplified();
  return {};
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
