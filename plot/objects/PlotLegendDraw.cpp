// The legend's drawing: the scroll buttons, line samples, column titles and items.
#include <utility>
#include <vector>

#include "PlotChannelCustom.h"
#include "PlotComponent.h"
#include "PlotLegend.h"

// Paints the legend: a pair of scroll buttons, an optional row of column captions, and the items
// currently scrolled into view. The legend's Draw runs Layout first, because the offsets, widths,
// text height and shown range that the helpers read are shared members, not arguments. Captions
// and item cells add the same offsets to a column's left edge, which keeps them aligned. Painting
// also hands each shown channel its title rectangle, so hit testing depends on the last paint.
// Each helper sets the pen, brush and font it needs and does not restore them.
void TxPlotLegendButton::Draw(TCanvas& canvas, TColor) {
  if (!Visible()) return;
  TRect r = GetRect();
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(r);
  canvas.DrawEdge(r, Down() ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void TxPlotLegend::LineSample(TCanvas& canvas, int x, int y, int lineStyle, TColor color) const {
  canvas.Pen.Color = color;
  canvas.Pen.Width = 1;
  // The rows straddle y: a height of 3 gives half = 1 and r = -1 to 2, four rows; a height of 0
  // still draws one.
  const int half = lineColumnHeight_ / 2;
  for (int r = -half; r <= lineColumnHeight_ - half; ++r) {
    // At a width of 13 the dashes are laid out by hand as solid segments, so style 1 covers 0 to 5
    // and 8 to 13. Any other width leaves the dashing to the pen style.
    if (lineColumnWidth_ == 13) {
      canvas.Pen.Style = psSolid;
      static const std::vector<std::vector<std::pair<int, int>>> patterns = {
          {{0, 13}}, {{0, 5}, {8, 13}}, {{0, 2}, {4, 6}, {8, 10}}, {{0, 5}, {7, 9}}, {{0, 5}, {7, 9}, {11, 13}}};
      // A style without a pattern draws nothing at this width.
      if (lineStyle < 0 || lineStyle >= static_cast<int>(patterns.size())) continue;
      for (const auto& [from, to] : patterns[static_cast<std::size_t>(lineStyle)])
        canvas.Polyline({TPoint{x + from, y + r}, TPoint{x + to, y + r}});
    } else {
      canvas.Pen.Style = static_cast<TPenStyle>(lineStyle);
      canvas.Polyline({TPoint{x, y + r}, TPoint{x + lineColumnWidth_, y + r}});
    }
  }
}

void TxPlotLegend::DrawColumnTitles(TCanvas& canvas) {
  canvas.Font = columnTitlesFont_.Value();
  canvas.Brush.Style = bsClear;
  struct Title {
    bool shown;
    int offset, width;
    const std::string& caption;
    unsigned align;
  };
  const Title titles[] = {
      {true, offsets_.Name, widths_.Name, captionTitle_, DT_LEFT},
      {showColumnXAxisTitle_, offsets_.XTitle, widths_.XTitle, captionXAxisTitle_, DT_CENTER},
      {showColumnYAxisTitle_, offsets_.YTitle, widths_.YTitle, captionYAxisTitle_, DT_CENTER},
      {xValueShown_, offsets_.XValue, widths_.XValue, captionXValue_, DT_RIGHT},
      {yValueShown_, offsets_.YValue, widths_.YValue, captionYValue_, DT_RIGHT},
      {showColumnYMax_, offsets_.YMax, widths_.YMax, captionYMax_, DT_RIGHT},
      {showColumnYMin_, offsets_.YMin, widths_.YMin, captionYMin_, DT_RIGHT},
      {showColumnYMean_, offsets_.YMean, widths_.YMean, captionYMean_, DT_RIGHT},
  };
  // The captions repeat above each item column, so wrapped columns all get their own set.
  for (const int x : columnPositions_)
    for (const Title& t : titles) {
      if (!t.shown) continue;
      TRect r{x + t.offset, titlesRect_.Top, x + t.offset + t.width, titlesRect_.Bottom};
      // DT_NOCLIP lets a caption wider than its column run past the edge instead of being cut off.
      canvas.DrawText(TranslateText(t.caption), r, t.align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    }
}

void TxPlotLegend::DrawItem(TCanvas& canvas, TxPlotLegendItem& item, TColor backgroundColor) {
  TxPlotChannelCustom& channel = *item.Channel;
  const TRect nameRect{item.Left + offsets_.Name, item.Top, item.Left + offsets_.Name + widths_.Name + 1,
                       item.Top + item.Height};
  // The channel gets the full item height, so every line of a wrapped title belongs to it.
  channel.SetLegendRect(nameRect);
  // Centred on the first text line, not on the item: with Top 10, textHeight_ 14 and Height 42
  // this is 17, so samples stay beside the first line of a wrapped title.
  const int middle = item.Top + textHeight_ / 2;
  if (showColumnLine_) LineSample(canvas, item.Left + offsets_.Line, middle, channel.TraceLineStyle(), channel.Color());
  if (showColumnMarker_)
    channel.DrawMarker(canvas, -1, backgroundColor, TPoint{item.Left + offsets_.Marker + widths_.Marker / 2, middle});

  if (channel.Focused()) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = selectedItemBackGroundColor_;
    canvas.FillRect(nameRect);
    canvas.Font = selectedItemFont_.Value();
  } else {
    canvas.Brush.Style = bsClear;
    canvas.Font = font_.Value();
  }
  // Runs after the font choice, so the colour also overrides that of the selected font. A channel
  // without the axis keeps the font's own colour.
  switch (channelNameColorStyle_) {
    case xplcncsChannelColor: canvas.Font.Color = channel.Color(); break;
    case xplcncsXAxisFontColor:
      if (channel.XAxis()) canvas.Font.Color = channel.XAxis()->LabelsFont()->Color();
      break;
    case xplcncsYAxisFontColor:
      if (channel.YAxis()) canvas.Font.Color = channel.YAxis()->LabelsFont()->Color();
      break;
    default: break;
  }
  canvas.Brush.Style = bsClear;
  TRect titleRect = nameRect;
  canvas.DrawText(TitleTextOf(channel), titleRect, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_NOPREFIX);

  canvas.Brush.Style = bsClear;
  // Drops the selected font and the colour override, which apply to the title only.
  canvas.Font = font_.Value();
  // Arguments are evaluated before the call, so the callers test the flag too and build no text
  // for a hidden column.
  const auto cell = [&](bool shown, int offset, int width, const std::string& text, unsigned align) {
    if (!shown) return;
    TRect r{item.Left + offset, item.Top, item.Left + offset + width, item.Top + textHeight_};
    canvas.DrawText(text, r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  };
  cell(showColumnXAxisTitle_, offsets_.XTitle, widths_.XTitle, showColumnXAxisTitle_ ? XAxisTitleOf(channel) : "",
       DT_LEFT);
  cell(showColumnYAxisTitle_, offsets_.YTitle, widths_.YTitle, showColumnYAxisTitle_ ? YAxisTitleOf(channel) : "",
       DT_LEFT);
  cell(xValueShown_, offsets_.XValue, widths_.XValue, xValueShown_ ? XValueTextOf(channel) : "", DT_RIGHT);
  cell(yValueShown_, offsets_.YValue, widths_.YValue, yValueShown_ ? YValueTextOf(channel) : "", DT_RIGHT);
  cell(showColumnYMax_, offsets_.YMax, widths_.YMax, showColumnYMax_ ? YStatisticTextOf(channel, 0) : "", DT_RIGHT);
  cell(showColumnYMin_, offsets_.YMin, widths_.YMin, showColumnYMin_ ? YStatisticTextOf(channel, 1) : "", DT_RIGHT);
  cell(showColumnYMean_, offsets_.YMean, widths_.YMean, showColumnYMean_ ? YStatisticTextOf(channel, 2) : "",
       DT_RIGHT);
}

void TxPlotLegend::DrawScrollButton(TCanvas& canvas, TxPlotLegendButton& button, bool up) {
  // Needed although the button tests this itself: otherwise the arrow would appear without its
  // face.
  if (!button.Visible()) return;
  button.Draw(canvas, clBtnFace);
  const TColor color = button.Enabled() ? clBlack : TColor(0x808080);
  canvas.Pen.Style = psSolid;
  canvas.Pen.Color = color;
  canvas.Pen.Width = 1;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = color;
  // The arrow is 8 wide and 4 high around the centre: for (20, 20), up gives (16, 22), (24, 22),
  // (20, 18).
  const int cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
  if (up)
    canvas.Polygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}});
  else
    canvas.Polygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}});
}

void TxPlotLegend::Draw(TCanvas& canvas, TColor backgroundColor) {
  // An empty list returns before Layout, so the items must have been filled by an earlier layout.
  if (!Visible() || items_.empty()) return;
  Layout(canvas);
  // Layout rebuilds the list and may leave it empty.
  if (items_.empty()) return;
  canvas.Brush.Style = bsSolid;
  canvas.Pen.Style = psSolid;
  if (!backGroundTransparent_) {
    canvas.Brush.Color = backGroundColor_;
    canvas.FillRect(GetRect());
  }
  if (columnTitlesVisible_) DrawColumnTitles(canvas);
  canvas.Font = font_.Value();
  canvas.Brush.Style = bsClear;
  // Clears every item first, since one scrolled out of view would otherwise keep the rectangle of
  // an earlier paint; DrawItem then sets those shown.
  for (TxPlotLegendItem& item : items_) item.Channel->SetLegendRect(TRect{});
  // The range is inclusive, and a last index of -1 draws nothing.
  for (int i = firstShown_; i <= lastShown_ && i < ItemCount(); ++i)
    DrawItem(canvas, items_[static_cast<std::size_t>(i)], backgroundColor);
  DrawScrollButton(canvas, up_, true);
  DrawScrollButton(canvas, down_, false);
  if (Focused()) {
    TRect r = GetRect();
    if (Horizontal()) {
      r.Top += 2;
      r.Bottom -= 2;
    } else {
      r.Left += 2;
      r.Right -= 2;
    }
    canvas.DrawFocusRect(r);
  }
}

