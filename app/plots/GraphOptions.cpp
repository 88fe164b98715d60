/*
 * Copies the look of an XY plot into plain records, changes those records under a few rules and
 * writes them back. LoadFromPlot and ApplyToPlot walk the axes through AxisAt and the data lines
 * through ListedChannel, so a record finds its axis or channel again by position alone. Both calls
 * therefore need the same line list and a plot whose axes and channels have kept their order in
 * between. The setters touch only the records; the plot changes in ApplyToPlot, which ends by
 * asking for a repaint.
 */
#include "GraphOptions.h"

#include "FloatFormat.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotDataView.h"
#include "PlotLabel.h"
#include "PlotLegend.h"
#include "PlotXYChannel.h"
#include "StrConvert.h"

namespace {

TGraphFont FromPlotFont(const TPersistentFont& font) {
  TGraphFont result;
  result.Font = font.Value();
  return result;
}

// The channel a line record describes; null for an index the plot does not have.
TxXYPlotChannel* ListedChannel(const TxXYPlot& plot, const std::vector<int>& lines, std::size_t i) {
  // With lines {4, 2}, record 1 stands for channel 2; with an empty list it stands for channel 1.
  // The caller keeps i below ListedLineCount, since lines[i] is not range-checked.
  const int index = lines.empty() ? static_cast<int>(i) : lines[i];
  if (index < 0 || index >= plot.ChannelCount()) return nullptr;
  return plot.Channel(index);
}

std::size_t ListedLineCount(const TxXYPlot& plot, const std::vector<int>& lines) {
  return lines.empty() ? static_cast<std::size_t>(plot.ChannelCount()) : lines.size();
}

// Numbers the X axes first and the Y axes after them, and returns null past the last one, which
// ends the callers' loops. With 2 X axes and 1 Y axis, k = 2 gives Y axis 0 and k = 3 gives null.
// The subtraction cannot wrap, as a k below the X count has already returned.
TxPlotAxis* AxisAt(const TxXYPlot& plot, std::size_t k) {
  const auto xCount = static_cast<std::size_t>(plot.XAxisCount());
  if (k < xCount) return plot.XAxis(static_cast<int>(k));
  if (k - xCount < static_cast<std::size_t>(plot.YAxisCount())) return plot.YAxis(static_cast<int>(k - xCount));
  return nullptr;
}

}  // namespace

TGraphFont DefaultGraphFont() {
  TGraphFont font;
  font.Font.Name = "Arial";
  font.Font.Color = 0;
  font.Font.Charset = 1;
  font.Font.Style = 0;
  font.Font.SetSize(10);
  return font;
}

TAxisLimits AxisLimitsOf(const TxXYPlot& plot) {
  TAxisLimits limits;
  for (std::size_t k = 0; const TxPlotAxis* axis = AxisAt(plot, k); ++k)
    limits.emplace_back(axis->Min(), axis->Min() + axis->Span());
  return limits;
}

void TGraphOptions::LoadFromPlot(const TxXYPlot& plot, const std::vector<int>& lines, bool autoScale) {
  AutoScale = autoScale;
  PlotBackColor = plot.BackGroundColor();
  PlotOrientation = plot.PrintOrientation;
  // A plot without a data view leaves the grid settings of the working copy as they were; a
  // missing title, subtitle or legend below is treated the same way.
  if (plot.DataViewCount() > 0) {
    GridVisible = plot.DataView(0)->GridShow();
    GridColor = plot.DataView(0)->GridLineColor();
  }

  Axes.clear();
  for (std::size_t k = 0; TxPlotAxis* axis = AxisAt(plot, k); ++k) {
    AxisRec rec;
    rec.Name = axis->Name();
    rec.Font = FromPlotFont(*axis->TitleFont());
    rec.Min = axis->Min();
    rec.Max = axis->Min() + axis->Span();
    rec.ScaleType = axis->ScaleType() == TxPlotScaleType::xpstLog10 ? 1 : 0;
    Axes.push_back(rec);
  }

  LineRecs.clear();
  const std::size_t lineCount = ListedLineCount(plot, lines);
  for (std::size_t i = 0; i < lineCount; ++i) {
    LineRec rec;
    // An index the plot lacks still gets a record with default values, so the later records keep
    // the positions ApplyToPlot counts on.
    if (const TxXYPlotChannel* channel = ListedChannel(plot, lines, i)) {
      // The name the legend shows: the channel's title, or its name when it has none.
      const std::string& title = channel->TitleText();
      rec.Name = title.find_first_not_of(" \t\r\n") == std::string::npos ? channel->Name() : title;
      rec.LineVisible = channel->TraceVisible();
      rec.Color = channel->Color();
      rec.LineWidth = static_cast<std::uint8_t>(channel->TraceLineWidth());
      rec.MarkersVisible = channel->MarkersVisible();
      rec.MarkersSize = static_cast<std::uint8_t>(channel->MarkersSize());
      rec.MarkersStyle = static_cast<std::uint8_t>(channel->MarkersStyle());
      rec.MarkersHollow = channel->MarkersBrushStyle() == bsClear;
    }
    LineRecs.push_back(rec);
  }

  if (const TxPlotLabel* title = plot.LabelByName("Title")) {
    TitleVisible = title->Visible();
    TitleCaption = title->Caption();
    TitleLabelFont = FromPlotFont(*title->Font());
  }
  if (const TxPlotLabel* subtitle = plot.LabelByName("Subtitle")) {
    SubtitleVisible = subtitle->Visible();
    SubtitleCaption = subtitle->Caption();
    SubtitleLabelFont = FromPlotFont(*subtitle->Font());
  }
  if (plot.LegendCount() > 0) {
    LegendVisible = plot.Legend(0)->Visible();
    LegendFont = FromPlotFont(*plot.Legend(0)->Font());
  }
  // The label at index 2 speaks for all further ones: its visibility and font are read here, and
  // ApplyToPlot gives them to each label from index 2 on.
  HasOtherLabels = plot.LabelCount() >= 3;
  if (HasOtherLabels) {
    OtherLabelsVisible = plot.Label(2)->Visible();
    OtherLabelsFont = FromPlotFont(*plot.Label(2)->Font());
  } else {
    OtherLabelsVisible = false;
  }
}

void TGraphOptions::ApplyToPlot(TxXYPlot& plot, const std::vector<int>& lines, bool& autoScale) const {
  autoScale = AutoScale;
  plot.SetBackGroundColor(PlotBackColor);
  plot.PrintOrientation = PlotOrientation;
  if (plot.DataViewCount() > 0) {
    plot.DataView(0)->SetGridShow(GridVisible);
    plot.DataView(0)->SetGridLineColor(GridColor);
  }

  for (std::size_t k = 0; k < Axes.size(); ++k) {
    TxPlotAxis* axis = AxisAt(plot, k);
    if (!axis) break;
    const AxisRec& rec = Axes[k];
    // One colour for the axis' title, labels and scale line: its title font's.
    axis->TitleFont()->Assign(rec.Font.Font);
    axis->LabelsFont()->SetColor(rec.Font.Font.Color);
    axis->SetScaleType(rec.ScaleType == 1 ? TxPlotScaleType::xpstLog10 : TxPlotScaleType::xpstLinear);
    axis->SetScaleLinesColor(rec.Font.Font.Color);
    axis->SetMin(rec.Min);
    // The span is measured from the minimum the axis reports after SetMin, so the minimum has to
    // be set first. A range of 2 to 10 gives span 8, which LoadFromPlot turns back into 2 + 8 =
    // 10.
    axis->SetSpan(rec.Max - axis->Min());
  }

  const std::size_t lineCount = std::min(ListedLineCount(plot, lines), LineRecs.size());
  for (std::size_t i = 0; i < lineCount; ++i) {
    TxXYPlotChannel* channel = ListedChannel(plot, lines, i);
    if (!channel) continue;
    const LineRec& rec = LineRecs[i];
    channel->SetTraceVisible(rec.LineVisible);
    channel->SetColor(rec.Color);
    channel->SetTraceLineWidth(rec.LineWidth);
    channel->SetMarkersVisible(rec.MarkersVisible);
    channel->SetMarkersSize(rec.MarkersSize);
    channel->SetMarkersStyle(static_cast<TxPlotMarkerStyle>(rec.MarkersStyle));
    channel->SetMarkersBrushStyle(rec.MarkersHollow ? bsClear : bsSolid);
  }

  if (TxPlotLabel* title = plot.LabelByName("Title")) {
    title->SetVisible(TitleVisible);
    title->SetCaption(TitleCaption);
    title->Font()->Assign(TitleLabelFont.Font);
  }
  if (TxPlotLabel* subtitle = plot.LabelByName("Subtitle")) {
    subtitle->SetVisible(SubtitleVisible);
    subtitle->SetCaption(SubtitleCaption);
    subtitle->Font()->Assign(SubtitleLabelFont.Font);
  }
  if (plot.LegendCount() > 0) {
    TxPlotLegend& legend = *plot.Legend(0);
    legend.SetVisible(LegendVisible);
    legend.Font()->Assign(LegendFont.Font);
    legend.ColumnTitlesFont()->Assign(LegendFont.Font);
  }
  if (plot.LabelCount() >= 3) {
    for (int i = 2; i < plot.LabelCount(); ++i) {
      plot.Label(i)->SetVisible(OtherLabelsVisible);
      plot.Label(i)->Font()->Assign(OtherLabelsFont.Font);
    }
  }
  plot.RequestRepaint();
}

double TGraphOptions::LimitValue(const std::string& text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) value = 0;
  return value;
}

std::string TGraphOptions::LimitText(double value) { return FloatToStrF(value, ffFixed, 15, 4); }

double TGraphOptions::SetAxisMinText(int axis, const std::string& text) {
  AxisRec& rec = Axes.at(static_cast<std::size_t>(axis));
  double v = LimitValue(text);
  // On a log axis zero or negative input becomes 1 and skips the comparison with the maximum.
  // Otherwise, with maximum 10, typing 12 gives 9.
  if (rec.ScaleType == 1 && v <= 0)
    v = 1;
  else if (v >= rec.Max)
    v = rec.Max - 1;
  rec.Min = v;
  return v;
}

double TGraphOptions::SetAxisMaxText(int axis, const std::string& text) {
  AxisRec& rec = Axes.at(static_cast<std::size_t>(axis));
  double v = LimitValue(text);
  // The negated comparison also replaces a NaN, not just a value at or below the minimum: minimum
  // 5 and input 5 give 6.
  if (!(v > rec.Min)) v = rec.Min + 1;
  rec.Max = v;
  return v;
}

void TGraphOptions::SetAxisScale(int axis, std::uint8_t scaleType) {
  AxisRec& rec = Axes.at(static_cast<std::size_t>(axis));
  rec.ScaleType = scaleType;
  if (scaleType != 1) return;
  // As if both limit edits had been left with what they show.
  SetAxisMinText(axis, LimitText(rec.Min));
  // The maximum goes second because it is checked against the corrected minimum: limits 0 and 0.5
  // become 1 first, then 1 + 1 = 2. Passing through the text also rounds both limits to four
  // decimals, so a minimum of 0.00001 reads as 0 and becomes 1.
  SetAxisMaxText(axis, LimitText(rec.Max));
}

bool TGraphOptions::SetBackgroundColor(TColor color, std::string& message) {
  for (const LineRec& line : LineRecs) {
    if (line.Color == color) {
      message = kBackgroundColorRefused;
      return false;
    }
  }
  PlotBackColor = color;
  return true;
}

bool TGraphOptions::SetLineColor(int line, TColor color, std::string& message) {
  const auto index = static_cast<std::size_t>(line);
  bool refused = color == PlotBackColor;
  // The line itself is left out, so choosing its present colour again passes unless the background
  // or another line has it. An index out of range throws from at() below, but only when the colour
  // was not refused.
  for (std::size_t i = 0; i < LineRecs.size() && !refused; ++i) refused = i != index && LineRecs[i].Color == color;
  if (refused) {
    message = kLineColorRefused;
    return false;
  }
  LineRecs.at(index).Color = color;
  return true;
}

void TGraphOptions::SetLineVisible(int line, bool visible) {
  LineRec& rec = LineRecs.at(static_cast<std::size_t>(line));
  rec.LineVisible = visible;
  if (!rec.LineVisible && !rec.MarkersVisible) rec.LineVisible = true;
}

void TGraphOptions::SetMarkersVisible(int line, bool visible) {
  LineRec& rec = LineRecs.at(static_cast<std::size_t>(line));
  rec.MarkersVisible = visible;
  // When the markers were the last visible part, they do go off and the line comes on in their
  // place, so the caller has to show the line's state again.
  if (!rec.LineVisible && !rec.MarkersVisible) rec.LineVisible = true;
}
