/*
 * Flows captioned rows into columns by measuring once and choosing often. MeasureRows caches the
 * sizes of the visible rows together with a list of candidate arrangements, and Choose picks one
 * of them for a given area. The size queries and setGeometry draw on that cache, so what is asked
 * for and what is placed come from the same figures. The cache holds until invalidate(), which is
 * why each change to the rows or the side item ends there. The side item lives outside rows_ and
 * takes the last index.
 */
#include "xEditorColumnLayout.h"

#include <QFormLayout>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {

// A QWidgetItem counts as empty while its widget is hidden, so hidden rows, captions and side
// widgets drop out of measuring and placing alike.
bool ItemShown(const QLayoutItem* item) { return item && !item->isEmpty(); }

}  // namespace

TxEditorColumnLayout::TxEditorColumnLayout(QWidget* parent) : QLayout(parent) {}

// QLayout's destructor does not delete the items, so it happens here. takeAt(0) yields captions,
// fields and finally the side item, then null, which ends the loop.
TxEditorColumnLayout::~TxEditorColumnLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TxEditorColumnLayout::AddRow(QWidget* caption, QWidget* field, bool newColumn) {
  Row row;
  if (caption) {
    addChildWidget(caption);
    row.Caption = new QWidgetItem(caption);
  }
  addChildWidget(field);
  row.Field = new QWidgetItem(field);
  row.NewColumn = newColumn;
  rows_.push_back(row);
  invalidate();
}

void TxEditorColumnLayout::SetSide(QWidget* side) {
  // Only the layout item goes; the widget it wrapped is not deleted. Passing null therefore just
  // takes the side widget out of the layout.
  delete side_;
  side_ = nullptr;
  if (side) {
    addChildWidget(side);
    side_ = new QWidgetItem(side);
  }
  invalidate();
}

void TxEditorColumnLayout::addItem(QLayoutItem* item) {
  Row row;
  row.Field = item;
  rows_.push_back(row);
  invalidate();
}

int TxEditorColumnLayout::count() const {
  int n = side_ ? 1 : 0;
  for (const Row& row : rows_) n += row.Caption ? 2 : 1;
  return n;
}

// The index counts down over the items that exist. With rows (caption A, field A) and (field B),
// index 2 falls to 0 over the first row and returns field B; index 3 reaches 0 after the last row
// and returns the side item. count() and takeAt() must keep this same order.
QLayoutItem* TxEditorColumnLayout::itemAt(int index) const {
  if (index < 0) return nullptr;
  for (const Row& row : rows_) {
    if (row.Caption && index-- == 0) return row.Caption;
    if (index-- == 0) return row.Field;
  }
  return index == 0 ? side_ : nullptr;
}

QLayoutItem* TxEditorColumnLayout::takeAt(int index) {
  if (index < 0) return nullptr;
  QLayoutItem* taken = nullptr;
  for (auto it = rows_.begin(); it != rows_.end() && !taken; ++it) {
    if (it->Caption && index-- == 0) {
      taken = it->Caption;
      it->Caption = nullptr;
    } else if (index-- == 0) {
      // A caption that loses its field stands alone.
      taken = it->Field;
      it->Field = it->Caption;
      it->Caption = nullptr;
      // Erasing invalidates the iterator, so the loop has to be left right after it.
      if (!it->Field) rows_.erase(it);
      break;
    }
  }
  if (!taken && index == 0 && side_) {
    taken = side_;
    side_ = nullptr;
  }
  if (taken) invalidate();
  return taken;
}

// The spacing set, else the style's, else that of the common desktop styles.
int TxEditorColumnLayout::Spacing() const {
  const int set = spacing();
  return set >= 0 ? set : 6;
}

int TxEditorColumnLayout::SideWidth() const { return ItemShown(side_) ? side_->sizeHint().width() : 0; }

// Only the flag is reset; the old measures stay in place until the next MeasureRows overwrites
// them.
void TxEditorColumnLayout::invalidate() {
  measured_ = false;
  QLayout::invalidate();
}

// Leaves at least one arrangement behind, even without visible rows, which front() and Choose rely
// on. The preferred one comes first, then the even cuts by falling number of columns.
void TxEditorColumnLayout::MeasureRows() const {
  if (measured_) return;
  measured_ = true;
  measures_.clear();
  arrangements_.clear();
  tallestRow_ = 0;
  std::vector<int> preferredStarts;
  bool pendingBreak = false;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    // A break asked for by a hidden row is carried on to the next visible one, so hiding the first
    // row of a column does not merge that column with the one before.
    pendingBreak = pendingBreak || row.NewColumn;
    if (!ItemShown(row.Field)) continue;
    Measure m;
    m.Row = static_cast<int>(i);
    const QSize field = row.Field->sizeHint();
    m.Height = field.height();
    if (row.Caption) {
      // A hidden caption measures -1 x -1, which the later maxima starting at 0 ignore. The row
      // still counts as captioned, so its field stays in line with the other fields.
      const QSize caption = ItemShown(row.Caption) ? row.Caption->sizeHint() : QSize();
      m.CaptionWidth = caption.width();
      m.FieldWidth = field.width();
      m.Height = std::max(m.Height, caption.height());
    } else {
      m.SpanWidth = field.width();
    }
    tallestRow_ = std::max(tallestRow_, m.Height);
    // Column starts are indexes into measures_, not rows_; Measure::Row leads back to the row.
    if (measures_.empty() || pendingBreak) preferredStarts.push_back(static_cast<int>(measures_.size()));
    pendingBreak = false;
    measures_.push_back(m);
  }
  if (measures_.empty()) {
    arrangements_.push_back(Arrangement{});
    return;
  }
  arrangements_.push_back(Arrange(preferredStarts));

  // For each number of columns the most even cut: the lowest column height that still fits
  // the rows into that many columns, filled from the first column on.
  const int n = static_cast<int>(measures_.size());
  const int vsp = Spacing();
  std::vector<int> heights;
  // A column's height is the sum of some run of consecutive rows, so these sums are the only
  // limits worth trying. Rows of 20, 30 and 20 with spacing 6 give 20, 30, 56 and 82. Limit 20
  // yields three columns, 30 again three (skipped), 56 yields two, starting at rows 0 and 2, and
  // 82 yields one.
  for (int a = 0; a < n; ++a) {
    // Starting at minus one gap cancels the gap added with the first row.
    int h = -vsp;
    for (int b = a; b < n; ++b) {
      h += measures_[b].Height + vsp;
      heights.push_back(h);
    }
  }
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  std::size_t lastColumns = 0;
  for (const int limit : heights) {
    std::vector<int> starts{0};
    int h = measures_[0].Height;
    for (int i = 1; i < n; ++i) {
      if (h + vsp + measures_[i].Height <= limit) {
        h += vsp + measures_[i].Height;
      } else {
        starts.push_back(i);
        h = measures_[i].Height;
      }
    }
    // Limits rise, so the first one to reach a smaller column count is the lowest for that count;
    // later limits with the same count add nothing.
    if (lastColumns != 0 && starts.size() >= lastColumns) continue;
    lastColumns = starts.size();
    arrangements_.push_back(Arrange(starts));
    if (lastColumns == 1) break;
  }
}

// Caption and field widths are maximised separately because they line up in two sub-columns.
// Captions of 40 and 60, fields of 100 and 80 and a spanning row of 150 with spacing 6 need max(60
// + 6 + 100, 150) = 166.
TxEditorColumnLayout::Arrangement TxEditorColumnLayout::Arrange(const std::vector<int>& starts) const {
  Arrangement a;
  a.Starts = starts;
  const int hsp = Spacing(), vsp = Spacing();
  const int n = static_cast<int>(measures_.size());
  for (std::size_t c = 0; c < starts.size(); ++c) {
    const int end = c + 1 < starts.size() ? starts[c + 1] : n;
    int captions = 0, fields = 0, spans = 0, height = -vsp;
    bool captioned = false;
    for (int i = starts[c]; i < end; ++i) {
      const Measure& m = measures_[i];
      if (rows_[m.Row].Caption) {
        captioned = true;
        captions = std::max(captions, m.CaptionWidth);
        fields = std::max(fields, m.FieldWidth);
      }
      spans = std::max(spans, m.SpanWidth);
      height += m.Height + vsp;
    }
    const int width = std::max(captioned ? captions + hsp + fields : 0, spans);
    a.Widths.push_back(width);
    a.Width += width + (c > 0 ? hsp : 0);
    a.Height = std::max(a.Height, height);
  }
  return a;
}

// The strict comparisons let the earlier entry win a tie, so the preferred arrangement beats an
// even cut that is just as good. Take candidates of 100x82, 312x30 and 206x56: an area of 250x60
// gets 206x56, and so does 250x40, where nothing fits the height. The returned reference points
// into the cache and must not outlive the next measuring.
const TxEditorColumnLayout::Arrangement& TxEditorColumnLayout::Choose(int width, int height) const {
  MeasureRows();
  // The fewest columns that fit the whole area; else the lowest that fit the width; else the
  // narrowest.
  const Arrangement* best = nullptr;
  if (height >= 0)
    for (const Arrangement& a : arrangements_)
      if (a.Width <= width && a.Height <= height && (!best || a.Starts.size() < best->Starts.size())) best = &a;
  if (!best)
    for (const Arrangement& a : arrangements_)
      if (a.Width <= width && (!best || a.Height < best->Height)) best = &a;
  if (!best)
    for (const Arrangement& a : arrangements_)
      if (!best || a.Width < best->Width) best = &a;
  return *best;
}

QSize TxEditorColumnLayout::sizeHint() const {
  MeasureRows();
  const QMargins m = contentsMargins();
  const Arrangement& preferred = arrangements_.front();
  QSize size(preferred.Width, preferred.Height);
  if (ItemShown(side_)) {
    const QSize side = side_->sizeHint();
    // Without visible rows the column part has zero width, and the gap before the side widget goes
    // too.
    size = QSize(size.width() + (size.width() > 0 ? Spacing() : 0) + side.width(),
                 std::max(size.height(), side.height()));
  }
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The width is that of the narrowest candidate, but the height only that of the tallest row; the
// height really needed at a width comes from heightForWidth.
QSize TxEditorColumnLayout::minimumSize() const {
  MeasureRows();
  const QMargins m = contentsMargins();
  int narrowest = arrangements_.front().Width;
  for (const Arrangement& a : arrangements_) narrowest = std::min(narrowest, a.Width);
  QSize size(narrowest, tallestRow_);
  if (ItemShown(side_)) {
    const QSize side = side_->minimumSize();
    size = QSize(size.width() + (size.width() > 0 ? Spacing() : 0) + side.width(),
                 std::max(size.height(), side.height()));
  }
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

Qt::Orientations TxEditorColumnLayout::expandingDirections() const {
  return ItemShown(side_) ? side_->expandingDirections() : Qt::Orientations();
}

int TxEditorColumnLayout::heightForWidth(int width) const {
  MeasureRows();
  const QMargins m = contentsMargins();
  int columns = width - m.left() - m.right();
  int height = 0;
  if (ItemShown(side_)) {
    height = side_->minimumSize().height();
    // For example, a width of 300 with margins of 9, a side of 80 and spacing 6 leaves 300 - 18 -
    // 86 = 196 for the columns.
    columns -= SideWidth() + Spacing();
  }
  height = std::max(height, Choose(columns, -1).Height);
  return height + m.top() + m.bottom();
}

void TxEditorColumnLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  MeasureRows();
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int hsp = Spacing(), vsp = Spacing();
  const bool side = ItemShown(side_);
  // Unlike heightForWidth, this passes the real height, so a tall area can end up with fewer
  // columns.
  const Arrangement& a = Choose(area.width() - (side ? SideWidth() + hsp : 0), area.height());
  columnCount_ = static_cast<int>(a.Starts.size());

  QFormLayout::FieldGrowthPolicy growth = QFormLayout::AllNonFixedFieldsGrow;
  if (const QWidget* parent = parentWidget())
    growth = static_cast<QFormLayout::FieldGrowthPolicy>(
        parent->style()->styleHint(QStyle::SH_FormLayoutFieldGrowthPolicy, nullptr, parent));

  // Laid out from the left, mirrored for a right-to-left window.
  const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
  const auto place = [&](QLayoutItem* item, const QRect& r) {
    // Mirroring is done within the area: at an area from 0 to 300 wide, a rectangle at x 0 of
    // width 100 moves to x 200.
    item->setGeometry(QStyle::visualRect(direction, area, r));
  };
  const int n = static_cast<int>(measures_.size());
  int x = area.left();
  for (std::size_t c = 0; c < a.Starts.size(); ++c) {
    const int end = c + 1 < a.Starts.size() ? a.Starts[c + 1] : n;
    int captions = 0;
    for (int i = a.Starts[c]; i < end; ++i)
      if (rows_[measures_[i].Row].Caption) captions = std::max(captions, measures_[i].CaptionWidth);
    const int columnWidth = a.Widths[c];
    int y = area.top();
    for (int i = a.Starts[c]; i < end; ++i) {
      const Measure& m = measures_[i];
      const Row& row = rows_[m.Row];
      QLayoutItem* field = row.Field;
      const QSize hint = field->sizeHint();
      // A field keeps its own height even if its caption makes the row taller; the lower bound of
      // 0 catches an invalid hint.
      const int height = std::min(field->maximumSize().height(), std::max(hint.height(), 0));
      if (row.Caption) {
        if (ItemShown(row.Caption)) {
          // A caption 16 high may stretch to 28, but not past its row, so beside a tall field it
          // stays near the top.
          const QSize caption = row.Caption->sizeHint();
          place(row.Caption,
                QRect(x, y, std::min(captions, caption.width()), std::min(m.Height, caption.height() * 7 / 4)));
        }
        // A wide spanning row can leave more room here than the widest field asks for; only
        // growing fields use it up.
        const int room = columnWidth - captions - hsp;
        const bool grows = growth == QFormLayout::AllNonFixedFieldsGrow ||
                           (growth == QFormLayout::ExpandingFieldsGrow &&
                            (field->expandingDirections() & Qt::Horizontal));
        const int w = grows ? std::min(room, field->maximumSize().width()) : std::min(room, hint.width());
        place(field, QRect(x + captions + hsp, y, std::max(w, 0), height));
      } else {
        place(field, QRect(x, y, std::min(columnWidth, field->maximumSize().width()), height));
      }
      y += m.Height + vsp;
    }
    x += columnWidth + hsp;
  }
  if (side) {
    // Without columns the side starts at the area's left edge. QRect::right() is the last pixel
    // inside, hence the + 1 in the width below.
    const int left = a.Starts.empty() || a.Width == 0 ? area.left() : area.left() + a.Width + hsp;
    place(side_, QRect(left, area.top(), std::max(area.right() + 1 - left, 0), area.height()));
  }
}
