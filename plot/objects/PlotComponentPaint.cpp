// The plot's paint: background, layout, the objects inside data view 0 in layer order and
// clipped to it, the objects around it, cursors, legends, tables and the plot's own hint.
#include <vector>

#include "PlotComponent.h"
#include "PlotPaintList.h"
#include "PlotShapes.h"

namespace {

// An axis drawn inside the data view (with the other objects there), not around it.
bool IsCartesianAxis(const TxPlotAxis& axis) { return axis.CartesianStyle() != xpcsNone; }

// Clears a flag when the scope ends, also when an exception passes.
struct PaintFlagReset {
  bool& flag;
  ~PaintFlagReset() { flag = false; }
};

// Removes the clipping when the scope ends, also when an exception passes.
struct ClipReset {
  TCanvas& canvas;
  ~ClipReset() { canvas.ResetClip(); }
};

}  // namespace

void TxPlotComponent::PaintToCanvas(TCanvas& canvas) { PaintPlot(canvas); }

// Every X axis, then every Y axis computes its ticks: before the layout pass so label sizes
// are known, and after it for the pixels of the final rectangles.
void TxPlotComponent::GenerateAllAxisTicks(TCanvas& canvas) {
  for (int i = 0; i < XAxisCount(); ++i) XAxis(i)->GenerateAxisTicks(canvas);
  for (int i = 0; i < YAxisCount(); ++i) YAxis(i)->GenerateAxisTicks(canvas);
}

void TxPlotComponent::PaintPlot(TCanvas& canvas) {
  painting_ = true;
  PaintFlagReset paintingReset{painting_};
  reserved_.clear();
  // Without a toolbar, a legend and a data view nothing is laid out or drawn.
  if (ToolBarCount() == 0 || LegendCount() == 0 || DataViewCount() == 0) {
    DrawBackground(canvas, BackGroundColor());
    return;
  }
  TxPlotDataView& view = *DataView(0);
  const TColor clipBackground = view.BackgroundTransparent() ? BackGroundColor() : view.BackgroundColor();

  // Legend 0 shows every channel's cursor values while a visible "<All>" cursor asks for it.
  TxPlotLegend& legend = *Legend(0);
  legend.SetCursorValuesMode(false);
  for (int i = 0; i < DataCursorCount(); ++i) {
    TxPlotDataCursor* cursor = DataCursor(i);
    cursor->RefreshValues();
    if (cursor->Visible() && cursor->ChannelName() == "<All>" && cursor->ChannelShowAllInLegend())
      legend.SetCursorValuesMode(true);
  }

  GenerateAllAxisTicks(canvas);
  LayoutObjects(canvas);
  LayoutObjects(canvas);
  GenerateAllAxisTicks(canvas);

  for (int i = 0; i < ChannelCount(); ++i) Channel(i)->PrepareDraw(canvas);
  for (int i = 0; i < XAxisCount(); ++i) XAxis(i)->PrepareDraw(canvas);
  for (int i = 0; i < YAxisCount(); ++i) YAxis(i)->PrepareDraw(canvas);
  for (int i = 0; i < AnnotationCount(); ++i) {
    Annotation(i)->SetDataView(&view);
    Annotation(i)->SetXYAxesReverse(XYAxesReverse());
  }
  for (int i = 0; i < DataCursorCount(); ++i) DataCursor(i)->SetDataView(&view);

  if (BackGroundGradientEnabled) {
    const TRect client{0, 0, width(), height()};
    canvas.ResetClip();
    canvas.SetClipRect(client);
    {
      ClipReset clipReset{canvas};
      PaintGradient(canvas, client, static_cast<TxFillDirection>(BackGroundGradientDirection),
                    BackGroundGradientStartColor, BackGroundGradientStopColor);
    }
  } else {
    DrawBackground(canvas, BackGroundColor());
  }
  view.FillBackground(canvas);

  PaintClippedObjects(canvas, view, clipBackground);
  view.DrawZoomBox(canvas);
  DrawOuterObjects(canvas);

  for (int i = 0; i < DataCursorCount(); ++i) DataCursor(i)->Draw(canvas, clipBackground);
  for (int i = 0; i < LegendCount(); ++i) Legend(i)->Draw(canvas, BackGroundColor());
  for (int i = 0; i < TableCount(); ++i) Table(i)->Draw(canvas, BackGroundColor());

  DrawHint(canvas);
  painting_ = false;
  if (OnAfterPaint) OnAfterPaint(this);
}

void TxPlotComponent::PaintClippedObjects(TCanvas& canvas, TxPlotDataView& view, TColor clipBackground) {
  // A data view without room shows nothing of what lies in it.
  if (view.Right() <= view.Left() || view.Bottom() <= view.Top()) return;
  std::vector<TxPlotObject*> objects;
  TxPlotPaintList list;
  const auto add = [&](TxPlotObject* object, TxPaintGroup group) {
    list.Add(object->LayerKey(), group, static_cast<int>(objects.size()));
    objects.push_back(object);
  };
  for (int i = 0; i < LimitCount(); ++i)
    if (Limit(i)->DrawsUnderGrid()) add(Limit(i), TxPaintGroup::FilledLimit);
  add(&view, TxPaintGroup::DataView);
  for (int i = 0; i < LimitCount(); ++i)
    if (!Limit(i)->DrawsUnderGrid()) add(Limit(i), TxPaintGroup::Limit);
  for (int i = 0; i < YAxisCount(); ++i)
    if (IsCartesianAxis(*YAxis(i))) add(YAxis(i), TxPaintGroup::CartesianYAxis);
  for (int i = 0; i < XAxisCount(); ++i)
    if (IsCartesianAxis(*XAxis(i))) add(XAxis(i), TxPaintGroup::CartesianXAxis);
  for (int i = 0; i < ChannelCount(); ++i)
    if (Channel(i)->Drawable()) add(Channel(i), TxPaintGroup::Channel);
  for (int i = 0; i < AnnotationCount(); ++i) add(Annotation(i), TxPaintGroup::Annotation);

  const TRect clip{view.Left(), view.Top(), view.Right() + 1, view.Bottom() + 1};
  for (const int index : list.Objects()) {
    canvas.SetClipRect(clip);
    ClipReset clipReset{canvas};
    objects[static_cast<std::size_t>(index)]->Draw(canvas, clipBackground);
  }
}

void TxPlotComponent::DrawOuterObjects(TCanvas& canvas) {
  canvas.Brush.Color = BackGroundColor();
  canvas.Brush.Style = bsSolid;
  DrawBorder(canvas);
  // An axis the plot had no room for (no length along the data view) has nothing to show;
  // its ticks and labels would pile up at one point over the objects beside it.
  const auto hasLength = [](const TxPlotAxis& axis) {
    const TRect r = axis.GetRect();
    return axis.IsHorizontal() ? r.Right > r.Left : r.Bottom > r.Top;
  };
  for (int i = 0; i < XAxisCount(); ++i)
    if (!IsCartesianAxis(*XAxis(i)) && hasLength(*XAxis(i))) XAxis(i)->Draw(canvas, BackGroundColor());
  for (int i = 0; i < YAxisCount(); ++i)
    if (!IsCartesianAxis(*YAxis(i)) && hasLength(*YAxis(i))) YAxis(i)->Draw(canvas, BackGroundColor());
  for (int i = 0; i < LabelCount(); ++i) Label(i)->Draw(canvas, BackGroundColor());
  for (int i = 0; i < ToolBarCount(); ++i) ToolBar(i)->Draw(canvas, BackGroundColor());
}

void TxPlotComponent::DrawHint(TCanvas& canvas) {
  if (!hintShowing_) {
    hintDrawn_ = false;
    return;
  }
  canvas.Font = HintsFont()->Value();
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clInfoBk;
  canvas.Font.Color = clInfoText;
  canvas.BkMode = bkOpaque;
  canvas.BkColor = clInfoBk;
  const TSize size = canvas.TextExtent(hintText_);
  const TRect box{hintLeft_, hintTop_, hintLeft_ + size.cx + 4, hintTop_ + size.cy + 4};
  canvas.TextRect(box, hintLeft_ + 2, hintTop_ + 2, hintText_);
  hintDrawn_ = true;
}
