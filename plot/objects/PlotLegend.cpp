/*
 * Measures and arranges the legend's channels, supplies the texts of their cells, scrolls them and
 * finds what lies under the mouse. Layout is the centre: it collects the visible channels, sizes
 * the cells from the text methods, derives a grid of item columns and rows, places the items from
 * firstShown_ on and shows the scroll buttons when the grid is too small. RequiredThickness runs
 * it for the layout pass, and ObjectAt relies on the items and buttons it left behind. The scroll
 * position outlives a run, so Layout brings it back into range before using it.
 */
#include "PlotLegend.h"

#include <algorithm>
#include <cmath>

#include "MathUtils.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotText.h"
#include "PlotValueFormat.h"
#include "PlotGeometry.h"

namespace {

constexpr int kButtonSize = 17;
// Width set aside for the scroll buttons, 8 pixels more than a button takes.
constexpr int kButtonRoom = 25;

// Limits the value before the cast, because converting a double outside the range of int is
// undefined. Example: 3e9 gives 1000000, and NaN gives 0.
int RoundToPixels(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(Round(std::clamp(value, -1e6, 1e6)));
}

// Integer division by a divisor of at least 1: a spacing of 0 with an item of size 0 must not
// fault inside a paint.
int DivideAtLeastByOne(int numerator, int divisor) { return numerator / std::max(1, divisor); }

// For numerators of 0 or more. Example: 7 by 3 is 9 / 3 = 3, and 6 by 3 is 8 / 3 = 2.
int CeilDivide(int numerator, int divisor) {
  divisor = std::max(1, divisor);
  return (numerator + divisor - 1) / divisor;
}

using plotgeom::Contains;

// Stands in for the four object notifications of the scroll buttons, which reach the legend
// through OnClick and OnButtonInvalidate instead.
TxPlotNotify Nothing() {
  return [](TPersistent*) {};
}

}  // namespace

TxPlotLegend::TxPlotLegend(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                           TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotLayoutObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)),
      up_(owner, Nothing(), Nothing(), Nothing(), Nothing()),
      down_(owner, Nothing(), Nothing(), Nothing(), Nothing()) {
  SetObjectKind(xokLegend);
  SetHorizontal(false);
  font_.SetColor(clWhite);
  selectedItemFont_.SetColor(clBlack);
  columnTitlesFont_.SetColor(clAqua);
  columnTitlesFont_.SetStyle(fsBold);
  // Hooked after the default colours and style are set, so that these do not report a change
  // during construction.
  for (TPersistentFont* f : {&font_, &selectedItemFont_, &columnTitlesFont_}) f->OnChange = [this] { DoChange(); };
  for (TxPlotLegendButton* b : {&up_, &down_}) {
    b->AutoRepeat = true;
    // Hidden until Layout finds more items than the grid can hold.
    b->SetVisible(false);
    // A button's request for repainting is passed on as the legend's own, if anyone listens.
    b->OnButtonInvalidate = [this](TxPlotButton*) {
      if (OnInvalidate) OnInvalidate(this);
    };
  }
  up_.OnClick = [this](TxPlotButton*) { ScrollUp(); };
  down_.OnClick = [this](TxPlotButton*) { ScrollDown(); };
}

TxPlotLegend::~TxPlotLegend() = default;

const TClassInfo& TxPlotLegend::StaticClassInfo() {
  using L = TxPlotLegend;
  static const TClassInfo info =
      TClassBuilder<L>("TxPlotLegend", &TxPlotLayoutObject::StaticClassInfo())
          .Float("MarginLeft", &L::MarginLeft, &L::SetMarginLeft)
          .Float("MarginTop", &L::MarginTop, &L::SetMarginTop)
          .Float("MarginRight", &L::MarginRight, &L::SetMarginRight)
          .Float("MarginBottom", &L::MarginBottom, &L::SetMarginBottom)
          .Integer("BackGroundColor", &L::BackGroundColor, &L::SetBackGroundColor).Default(0x808080)
          .Boolean("BackGroundTransparent", &L::BackGroundTransparent, &L::SetBackGroundTransparent).Default(1)
          .Integer("SelectedItemBackGroundColor", &L::SelectedItemBackGroundColor,
                   &L::SetSelectedItemBackGroundColor)
          .Default(0x00FFFF)
          .Object("SelectedItemFont", &L::SelectedItemFont, &L::SetSelectedItemFont)
          .Boolean("ShowColumnLine", &L::ShowColumnLine, &L::SetShowColumnLine).Default(1)
          .Boolean("ShowColumnMarker", &L::ShowColumnMarker, &L::SetShowColumnMarker).Default(0)
          .Boolean("ShowColumnXAxisTitle", &L::ShowColumnXAxisTitle, &L::SetShowColumnXAxisTitle).Default(0)
          .Boolean("ShowColumnYAxisTitle", &L::ShowColumnYAxisTitle, &L::SetShowColumnYAxisTitle).Default(0)
          .Boolean("ShowColumnXValue", &L::ShowColumnXValue, &L::SetShowColumnXValue).Default(0)
          .Boolean("ShowColumnYValue", &L::ShowColumnYValue, &L::SetShowColumnYValue).Default(0)
          .Boolean("ShowColumnYMax", &L::ShowColumnYMax, &L::SetShowColumnYMax).Default(0)
          .Boolean("ShowColumnYMin", &L::ShowColumnYMin, &L::SetShowColumnYMin).Default(0)
          .Boolean("ShowColumnYMean", &L::ShowColumnYMean, &L::SetShowColumnYMean).Default(0)
          .String("CaptionColumnTitle", &L::CaptionColumnTitle, &L::SetCaptionColumnTitle)
          .String("CaptionColumnXAxisTitle", &L::CaptionColumnXAxisTitle, &L::SetCaptionColumnXAxisTitle)
          .String("CaptionColumnYAxisTitle", &L::CaptionColumnYAxisTitle, &L::SetCaptionColumnYAxisTitle)
          .String("CaptionColumnXValue", &L::CaptionColumnXValue, &L::SetCaptionColumnXValue)
          .String("CaptionColumnYValue", &L::CaptionColumnYValue, &L::SetCaptionColumnYValue)
          .String("CaptionColumnYMax", &L::CaptionColumnYMax, &L::SetCaptionColumnYMax)
          .String("CaptionColumnYMin", &L::CaptionColumnYMin, &L::SetCaptionColumnYMin)
          .String("CaptionColumnYMean", &L::CaptionColumnYMean, &L::SetCaptionColumnYMean)
          .Object("Font", &L::Font, &L::SetFont)
          .Float("ColumnSpacing", &L::ColumnSpacing, &L::SetColumnSpacing)
          .Float("RowSpacing", &L::RowSpacing, &L::SetRowSpacing)
          .Integer("WrapColDesiredCount", &L::WrapColDesiredCount, &L::SetWrapColDesiredCount).Default(1)
          .Boolean("WrapColAutoCountEnabled", &L::WrapColAutoCountEnabled, &L::SetWrapColAutoCountEnabled)
          .Default(0)
          .Integer("WrapColAutoCountMax", &L::WrapColAutoCountMax, &L::SetWrapColAutoCountMax).Default(100)
          .Float("WrapColSpacingMin", &L::WrapColSpacingMin, &L::SetWrapColSpacingMin)
          .Boolean("WrapColSpacingAuto", &L::WrapColSpacingAuto, &L::SetWrapColSpacingAuto).Default(1)
          .Integer("WrapRowDesiredCount", &L::WrapRowDesiredCount, &L::SetWrapRowDesiredCount).Default(5)
          .Boolean("WrapRowAutoCountEnabled", &L::WrapRowAutoCountEnabled, &L::SetWrapRowAutoCountEnabled)
          .Default(1)
          .Integer("WrapRowAutoCountMax", &L::WrapRowAutoCountMax, &L::SetWrapRowAutoCountMax).Default(100)
          .Float("WrapRowSpacingMin", &L::WrapRowSpacingMin, &L::SetWrapRowSpacingMin)
          .Boolean("WrapRowSpacingAuto", &L::WrapRowSpacingAuto, &L::SetWrapRowSpacingAuto).Default(0)
          .Boolean("ColumnTitlesVisible", &L::ColumnTitlesVisible, &L::SetColumnTitlesVisible).Default(0)
          .Object("ColumnTitlesFont", &L::ColumnTitlesFont, &L::SetColumnTitlesFont)
          .Float("ChannelNameMaxWidth", &L::ChannelNameMaxWidth, &L::SetChannelNameMaxWidth)
          .Enumeration("ChannelNameColorStyle",
                       {"xplcncsFont", "xplcncsChannelColor", "xplcncsXAxisFontColor", "xplcncsYAxisFontColor"},
                       &L::ChannelNameColorStyle, &L::SetChannelNameColorStyle)
          .Default(xplcncsFont)
          .Integer("LineColumnWidth", &L::LineColumnWidth, &L::SetLineColumnWidth).Default(13)
          .Integer("LineColumnHeight", &L::LineColumnHeight, &L::SetLineColumnHeight).Default(3)
          .Build();
  return info;
}

void TxPlotLegend::SetChannelNameColorStyle(TxPlotLegendChannelNameColorStyle value) {
  if (value == channelNameColorStyle_) return;
  channelNameColorStyle_ = value;
  DoChange();
}

// ---- texts ----

std::string TxPlotLegend::TitleTextOf(const TxPlotChannelCustom& channel) const {
  // A title made of blanks alone counts as missing and gives way to the name; any other title is
  // returned untrimmed.
  return TrimText(channel.TitleText()).empty() ? channel.Name() : channel.TitleText();
}

namespace {

// Follows the same rule as channel titles, with a translated "None" for a channel that has no such
// axis.
std::string AxisTitle(const TxPlotAxis* axis, const TxPlotLegend& legend) {
  if (!axis) return legend.TranslateText("None");
  return TrimText(axis->Title()).empty() ? axis->Name() : axis->Title();
}

}  // namespace

std::string TxPlotLegend::XAxisTitleOf(const TxPlotChannelCustom& channel) const {
  return AxisTitle(channel.XAxis(), *this);
}

std::string TxPlotLegend::YAxisTitleOf(const TxPlotChannelCustom& channel) const {
  return AxisTitle(channel.YAxis(), *this);
}

std::string TxPlotLegend::XValueTextOf(const TxPlotChannelCustom& channel) const {
  // In cursor mode the channel's cursor text is taken as it is, even for an empty channel.
  // Otherwise the newest point is shown, and the empty test must come before the index Count() - 1
  // is used.
  if (cursorValuesMode_) return channel.CursorXText();
  if (channel.Count() == 0) return TranslateText("Empty");
  if (!channel.XAxis()) return TranslateText("N/A");
  return channel.XAxis()->FormatLegendValue(channel.XValue(channel.Count() - 1));
}

std::string TxPlotLegend::YValueTextOf(const TxPlotChannelCustom& channel) const {
  if (cursorValuesMode_) return channel.CursorYText();
  if (channel.Count() == 0) return TranslateText("Empty");
  if (!channel.YAxis()) return TranslateText("N/A");
  return channel.YAxis()->FormatLegendValue(channel.YValue(channel.Count() - 1));
}

std::string TxPlotLegend::YStatisticTextOf(const TxPlotChannelCustom& channel, int which) const {
  if (channel.Count() == 0) return TranslateText("Empty");
  if (!channel.YAxis()) return TranslateText("N/A");
  // 0 is the maximum, 1 the minimum and any other number the mean. Cursor mode makes no difference
  // to these columns.
  const double value = which == 0 ? channel.RunningYMax() : which == 1 ? channel.RunningYMin() : channel.RunningYMean();
  return channel.YAxis()->FormatLegendValue(value);
}

// ---- scrolling ----

void TxPlotLegend::ScrollUp() {
  // Moves by one item, not by a row or a page; the next Layout places the items accordingly.
  if (firstShown_ > 0) --firstShown_;
}

void TxPlotLegend::ScrollDown() {
  // Stops with the last item still in view. With no items the limit is -1, so nothing moves.
  if (firstShown_ < ItemCount() - 1) ++firstShown_;
}

// ---- layout ----

void TxPlotLegend::Layout(TCanvas& canvas) {
  // 1-3: metrics, margins, spacings.
  canvas.Font = font_.Value();
  // The size of "0" in the legend's font is the unit of margins and spacings. Example: with a
  // height of 16, a MarginTop of 0.5 gives 8 pixels.
  const int w0 = canvas.TextWidth("0");
  const int h0 = canvas.TextHeight("0");
  const int top = RoundToPixels(h0 * marginTop_), bottom = RoundToPixels(h0 * marginBottom_);
  const int left = RoundToPixels(w0 * marginLeft_), right = RoundToPixels(w0 * marginRight_);
  inner_ = TRect{Left() + left, Top() + top, Right() - right, Bottom() - bottom};
  // Three different gaps: between the cells of one item, between item rows, and between item
  // columns. The last two may be recomputed in steps 17 and 18.
  columnSpacingPixels_ = RoundToPixels(w0 * columnSpacing_);
  rowSpacingPixels_ = RoundToPixels(h0 * wrapRowSpacingMin_);
  itemColumnSpacing_ = RoundToPixels(h0 * wrapColSpacingMin_);
  textHeight_ = h0;
  itemHeight_ = titlesHeight_ = titlesGap_ = 0;
  // The steps below mostly raise widths with std::max, so without this reset a column could not
  // become narrower again.
  widths_ = Cells{};
  // Cursor mode brings in both value columns whatever their settings say.
  xValueShown_ = showColumnXValue_ || cursorValuesMode_;
  yValueShown_ = showColumnYValue_ || cursorValuesMode_;

  // 4-5: the items.
  items_.clear();
  if (Owner())
    for (int i = 0; i < Owner()->ChannelCount(); ++i)
      if (Owner()->Channel(i)->VisibleInLegend()) items_.push_back(TxPlotLegendItem{Owner()->Channel(i)});
  // Without this return the clamp below would get the range 0 to -1, which std::clamp does not
  // allow.
  if (items_.empty()) return;
  const int n = ItemCount();
  // Channels may have gone since the last scroll. Example: position 7 with 5 items left becomes 4.
  firstShown_ = std::clamp(firstShown_, 0, n - 1);

  // 6: the name cell.
  if (channelNameMaxWidth_ != 0) {
    widths_.Name = RoundToPixels(w0 * channelNameMaxWidth_);
    for (TxPlotLegendItem& item : items_) {
      canvas.Font = font_.Value();
      const int plain = WrappedTextHeight(canvas, item.Channel->TitleText(), widths_.Name);
      canvas.Font = selectedItemFont_.Value();
      const int selected = WrappedTextHeight(canvas, item.Channel->TitleText(), widths_.Name);
      item.Height = std::max(plain, selected);
    }
  } else {
    // Without a maximum the name cell grows to the widest title in either font, so a selected
    // title fits as well.
    for (TxPlotLegendItem& item : items_) {
      item.Height = h0;
      const std::string title = TitleTextOf(*item.Channel);
      canvas.Font = font_.Value();
      widths_.Name = std::max(widths_.Name, canvas.TextWidth(title));
      canvas.Font = selectedItemFont_.Value();
      widths_.Name = std::max(widths_.Name, canvas.TextWidth(title));
    }
  }
  // All rows share the tallest item's height, which lets the steps below find positions by
  // multiplication.
  for (const TxPlotLegendItem& item : items_) itemHeight_ = std::max(itemHeight_, item.Height);

  // 7: column titles.
  if (columnTitlesVisible_) {
    canvas.Font = columnTitlesFont_.Value();
    titlesHeight_ = canvas.TextHeight("0");
    titlesGap_ = titlesHeight_ / 4;
    // Widens shown columns to their translated heading. The name column has no setting of its own
    // and is passed as shown.
    const auto raise = [&](bool shown, int& width, const std::string& caption) {
      if (shown) width = std::max(width, canvas.TextWidth(TranslateText(caption)));
    };
    raise(true, widths_.Name, captionTitle_);
    raise(showColumnXAxisTitle_, widths_.XTitle, captionXAxisTitle_);
    raise(showColumnYAxisTitle_, widths_.YTitle, captionYAxisTitle_);
    raise(xValueShown_, widths_.XValue, captionXValue_);
    raise(yValueShown_, widths_.YValue, captionYValue_);
    raise(showColumnYMax_, widths_.YMax, captionYMax_);
    raise(showColumnYMin_, widths_.YMin, captionYMin_);
    raise(showColumnYMean_, widths_.YMean, captionYMean_);
  }

  // 8: line and marker samples.
  if (showColumnLine_) widths_.Line = std::max(widths_.Line, lineColumnWidth_ + 3);
  if (showColumnMarker_) widths_.Marker = std::max(widths_.Marker, lineColumnWidth_ + 3);

  // 9: the other cells from every item's texts.
  canvas.Font = font_.Value();
  for (const TxPlotLegendItem& item : items_) {
    const TxPlotChannelCustom& c = *item.Channel;
    if (showColumnXAxisTitle_) widths_.XTitle = std::max(widths_.XTitle, canvas.TextWidth(XAxisTitleOf(c)));
    if (showColumnYAxisTitle_) widths_.YTitle = std::max(widths_.YTitle, canvas.TextWidth(YAxisTitleOf(c)));
    if (cursorValuesMode_) {
      if (c.XAxis()) widths_.XValue = std::max(widths_.XValue, c.XAxis()->CursorValueWidth(canvas, font_.Value()));
      // Allows one "0" width per char of the cursor text instead of measuring it. Example: 6 chars
      // at 8 pixels reserve 48.
      widths_.XValue = std::max(widths_.XValue, static_cast<int>(c.CursorXText().size()) * w0);
      if (c.YAxis()) widths_.YValue = std::max(widths_.YValue, c.YAxis()->CursorValueWidth(canvas, font_.Value()));
      widths_.YValue = std::max(widths_.YValue, static_cast<int>(c.CursorYText().size()) * w0);
    } else {
      // This also widens a value column that is hidden, which has no effect because the offsets in
      // step 10 leave hidden columns out.
      if (c.XAxis()) widths_.XValue = std::max(widths_.XValue, c.XAxis()->LegendValueWidth(canvas, font_.Value()));
      if (xValueShown_) widths_.XValue = std::max(widths_.XValue, canvas.TextWidth(XValueTextOf(c)));
      if (c.YAxis()) widths_.YValue = std::max(widths_.YValue, c.YAxis()->LegendValueWidth(canvas, font_.Value()));
      if (yValueShown_) widths_.YValue = std::max(widths_.YValue, canvas.TextWidth(YValueTextOf(c)));
    }
    // The width calls on the axes are given the canvas and may leave another font in it.
    canvas.Font = font_.Value();
    if (showColumnYMax_) widths_.YMax = std::max(widths_.YMax, canvas.TextWidth(YStatisticTextOf(c, 0)));
    if (showColumnYMin_) widths_.YMin = std::max(widths_.YMin, canvas.TextWidth(YStatisticTextOf(c, 1)));
    if (showColumnYMean_) widths_.YMean = std::max(widths_.YMean, canvas.TextWidth(YStatisticTextOf(c, 2)));
  }

  // 10: offsets within an item.
  const int s = columnSpacingPixels_;
  offsets_ = Cells{};
  offsets_.Line = 0;
  offsets_.Marker = showColumnLine_ ? widths_.Line + s : 0;
  offsets_.Name = offsets_.Marker + (showColumnMarker_ ? widths_.Marker + s : 0);
  offsets_.XTitle = offsets_.Name + widths_.Name + s;
  // A hidden column passes its offset on unchanged. Example: offset 100, width 40 and a gap of 8
  // put the following column at 148, or at 100 when the column is hidden.
  const auto next = [s](int offset, bool shown, int width) { return offset + (shown ? width + s : 0); };
  offsets_.YTitle = next(offsets_.XTitle, showColumnXAxisTitle_, widths_.XTitle);
  offsets_.XValue = next(offsets_.YTitle, showColumnYAxisTitle_, widths_.YTitle);
  offsets_.YValue = next(offsets_.XValue, xValueShown_, widths_.XValue);
  offsets_.YMax = next(offsets_.YValue, yValueShown_, widths_.YValue);
  offsets_.YMin = next(offsets_.YMax, showColumnYMax_, widths_.YMax);
  offsets_.YMean = next(offsets_.YMin, showColumnYMin_, widths_.YMin);
  // The gap after the last shown column is taken off again, as it is not part of the item.
  itemWidth_ = next(offsets_.YMean, showColumnYMean_, widths_.YMean) - s;

  // 11: bands.
  titlesRect_ = TRect{inner_.Left, inner_.Top, inner_.Right, inner_.Top + titlesHeight_};
  // Without column titles their height and gap are 0, and the items start at the top of the inner
  // rectangle.
  itemsRect_ = TRect{inner_.Left, titlesRect_.Bottom + titlesGap_, inner_.Right, inner_.Bottom};
  const int itemsWidth = itemsRect_.Right - itemsRect_.Left;
  const int itemsHeight = itemsRect_.Bottom - itemsRect_.Top;

  // 12: what fits.
  const int a = std::max(1, DivideAtLeastByOne(itemsHeight + rowSpacingPixels_, rowSpacingPixels_ + itemHeight_));
  // The same sum for columns. A horizontal legend gives up the button room beforehand, whether or
  // not the buttons will show.
  const int c = std::max(1, DivideAtLeastByOne(itemsWidth - (Horizontal() ? kButtonRoom : 0) + itemColumnSpacing_,
                                               itemColumnSpacing_ + itemWidth_));

  // 13: item columns D and rows F.
  int d = wrapColAutoCountEnabled_ ? wrapColAutoCountMax_ : wrapColDesiredCount_;
  const int e = wrapRowAutoCountEnabled_ ? wrapRowAutoCountMax_ : wrapRowDesiredCount_;
  int f;
  if (Horizontal()) {
    // A horizontal legend has its width given, so the columns are limited to what fits and the
    // rows follow from them. Example with both automatic counts and high limits: 5 items and room
    // for 4 columns need 2 rows, and 2 rows need just 3 columns, so d drops from 4 to 3.
    d = std::max(1, std::min(d, c));
    f = wrapRowAutoCountEnabled_ ? CeilDivide(n, d) : e;
    f = std::min(f, e);
    // With too few cells for the items, one or two rows are raised to three, even past the row
    // limit. Example: 5 items in 2 columns and 2 rows do not fit, but 3 rows hold 6 and no
    // scrolling is needed.
    if (f < 3 && f * d < n) f = 3;
    if (wrapColAutoCountEnabled_) d = std::min(d, CeilDivide(n, f));
  } else {
    // A vertical legend has its height given, so the rows are limited to what fits and the columns
    // grow. Example: 10 items with room for 4 rows take 3 columns. The width available is not
    // checked here, since the width is what RequiredThickness asks for.
    if (wrapColAutoCountEnabled_) d = CeilDivide(n, a);
    // The automatic maximum caps a desired count as well.
    d = std::min(d, wrapColAutoCountMax_);
    f = std::min({a, n, e});
    if (f < 3 && f * d < n) f = 3;
  }
  // Settings of 0 or less must not produce an empty grid, as the placement below counts rows and
  // columns from 1.
  d = std::max(1, d);
  f = std::max(1, f);
  itemColumns_ = d;
  itemRows_ = f;
  itemRowLimit_ = e;

  // 14: placement.
  for (TxPlotLegendItem& item : items_) item.Row = item.Column = 0;
  // The first column's position has to exist before the loop looks it up; the others are appended
  // as their first item comes up.
  columnPositions_.assign(1, inner_.Left);
  int row = 1, column = 1, y = itemsRect_.Top, rowsUsed = 0;
  // Stands unless the loop stops early because the grid is full.
  lastShown_ = n - 1;
  // Fills a column downward before starting the next. Example: 7 items from position 0 in 3 rows
  // and 2 columns put items 0 to 2 in column 1 and 3 to 5 in column 2; then column 3 exceeds d and
  // lastShown_ becomes 5.
  for (int i = firstShown_; i < n; ++i) {
    TxPlotLegendItem& item = items_[static_cast<std::size_t>(i)];
    item.Row = row;
    item.Column = column;
    item.Left = columnPositions_[static_cast<std::size_t>(column - 1)];
    item.Top = y;
    // Counts the rows of the first column, which is filled before any other; step 18 spreads the
    // rows by this number.
    if (column == 1) rowsUsed = row;
    y += itemHeight_ + rowSpacingPixels_;
    ++row;
    // The last item does not open another column, so a grid that it fills exactly is not taken for
    // one that overflows.
    if (row > f && i != n - 1) {
      row = 1;
      y = itemsRect_.Top;
      ++column;
    }
    if (column > d) {
      lastShown_ = i;
      break;
    }
    if (static_cast<int>(columnPositions_.size()) < column)
      columnPositions_.push_back((itemWidth_ + itemColumnSpacing_) * (column - 1) + inner_.Left);
  }

  // 15-16: required size and scroll buttons.
  requiredWidth_ = d * itemWidth_ + (d - 1) * itemColumnSpacing_ + left + right;
  // Each row is counted with a gap below it, and the surplus gap of the last row is subtracted at
  // the end.
  requiredHeight_ = top + titlesHeight_ + titlesGap_ + (itemHeight_ + rowSpacingPixels_) * f + bottom - rowSpacingPixels_;
  // A disabled legend gets no buttons even when items are left out.
  if (f * d < n && Enabled()) {
    up_.SetVisible(true);
    down_.SetVisible(true);
    up_.SetRect(TRect{itemsRect_.Right - kButtonSize, itemsRect_.Top, itemsRect_.Right, itemsRect_.Top + kButtonSize});
    down_.SetRect(
        TRect{itemsRect_.Right - kButtonSize, itemsRect_.Bottom - kButtonSize, itemsRect_.Right, itemsRect_.Bottom});
    requiredWidth_ += kButtonRoom;
  } else {
    up_.SetVisible(false);
    down_.SetVisible(false);
    // Without buttons the user could not scroll back, so the position returns to the first item.
    firstShown_ = 0;
  }

  // 17: automatic item column spacing.
  if (wrapColSpacingAuto_ && Horizontal() && d > 1) {
    // Spreads the columns over the width left beside the button room; d > 1 keeps the divisor
    // above 0. Example: width 425 with 3 columns of 100 gives (425 - 25 - 300) / 2 = 50. The
    // required size above keeps the minimum spacing.
    itemColumnSpacing_ = (itemsWidth - kButtonRoom - d * itemWidth_) / (d - 1);
    // Column 0, set before the placement, marks items that are scrolled out of view; they are left
    // alone.
    for (TxPlotLegendItem& item : items_)
      if (item.Column > 0) item.Left = (itemWidth_ + itemColumnSpacing_) * (item.Column - 1) + inner_.Left;
    // The column positions follow the same formula as the items, so both stay aligned.
    for (std::size_t j = 0; j < columnPositions_.size(); ++j)
      columnPositions_[j] = (itemWidth_ + itemColumnSpacing_) * static_cast<int>(j) + inner_.Left;
  }

  // 18: automatic row spacing.
  if (wrapRowSpacingAuto_ && !Horizontal() && rowsUsed > 1) {
    // Example: height 100 with 4 rows of 16 gives (100 - 64) / 3 = 12 between rows. Rounding down
    // keeps the last row inside the band.
    rowSpacingPixels_ = (itemsHeight - itemHeight_ * rowsUsed) / (rowsUsed - 1);
    for (TxPlotLegendItem& item : items_)
      if (item.Row > 0)
        item.Top = (item.Row - 1) * (itemHeight_ + rowSpacingPixels_) + inner_.Top +
                   (columnTitlesVisible_ ? titlesHeight_ + titlesGap_ : 0);
  }

  // 19: button states.
  up_.SetEnabled(firstShown_ != 0);
  down_.SetEnabled(lastShown_ + 1 != n);
}

int TxPlotLegend::RequiredThickness(TCanvas& canvas) {
  // The whole layout has to run, since the thickness depends on how the items wrap within the
  // legend's current rectangle.
  Layout(canvas);
  return Horizontal() ? requiredHeight_ : requiredWidth_;
}

// ---- input and focus ----

void TxPlotLegend::ObjectFocused(TxPlotObject* object) {
  // Gives up the focus when another object has taken it; calls about the legend itself or about an
  // object that is not focused are ignored.
  if (!object || object == this || !object->Focused()) return;
  SetFocused(false);
}

void TxPlotLegend::DoMouseUp(const TxPlotMouseData& data) {
  // A click needs both the press on the legend and the release inside its rectangle.
  if (MouseIsDown() && Contains(GetRect(), data.X, data.Y) && Owner()) Owner()->DoObjectClick(this);
}

TxPlotObject* TxPlotLegend::ObjectAt(int x, int y) {
  TxPlotObject* result = TxPlotLayoutObject::ObjectAt(x, y);
  // The buttons are tested before the items because they may lie over them; if neither is hit, the
  // base class's answer stands.
  if (up_.Visible() && Contains(up_.GetRect(), x, y))
    result = &up_;
  else if (down_.Visible() && Contains(down_.GetRect(), x, y))
    result = &down_;
  else
    for (const TxPlotLegendItem& item : items_)
      if (item.Channel->VisibleInLegend() && Contains(item.Channel->LegendRect(), x, y)) {
        // The channel itself is returned, not the legend, so a hit on an item counts as a hit on
        // its channel. Visibility is asked again because items_ dates from the last Layout.
        result = item.Channel;
        break;
      }
  // Recorded after the refinement, so that the stored hit object and the returned one agree.
  SetHitObject(result);
  return result;
}

void TxPlotLegend::BuildPopupMenu(TxPopupMenu& menu) {
  TxPlotLayoutObject::BuildPopupMenu(menu);
  AddEditMenuItem(menu);
}
