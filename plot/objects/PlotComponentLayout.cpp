// The plot's layout pass: the layout objects measured on the canvas, placed by the pure pass
// (rows, end spaces, margins, extents), then the axis-dependent steps: Cartesian child axes
// at their reference axis' value, aligned axes on their reference's extent, and the data view
// shrunk to the spans of the axes' scales.
#include <unordered_map>

#include "PlotComponent.h"
#include "PlotLayoutPass.h"

void TxPlotComponent::SuspendLayout() { LayoutManager().SetActive(false); }

void TxPlotComponent::ResumeLayout() { LayoutManager().SetActive(true); }

namespace {

TxLayoutKind KindOf(const TxPlotLayoutObject& object) {
  switch (object.ObjectKind()) {
    case xokToolBar: return TxLayoutKind::Toolbar;
    case xokLegend: return TxLayoutKind::Legend;
    case xokTable: return TxLayoutKind::Table;
    case xokXAxis: case xokYAxis: return TxLayoutKind::Axis;
    default: return TxLayoutKind::Label;
  }
}

TxLayoutCartesian CartesianOf(const TxPlotLayoutObject& object) {
  const auto* axis = dynamic_cast<const TxPlotAxis*>(&object);
  if (!axis) return TxLayoutCartesian::None;
  switch (axis->CartesianStyle()) {
    case xpcsMaster: return TxLayoutCartesian::Master;
    case xpcsChild: return TxLayoutCartesian::Child;
    default: return TxLayoutCartesian::None;
  }
}

}  // namespace

void TxPlotComponent::LayoutObjects(TCanvas& canvas) {
  TxPlotLayoutManager& manager = LayoutManager();
  TxLayoutInput input;
  input.Width = width();
  input.Height = height();
  input.Border = BorderStyle() != xbsNone;
  input.OuterMarginLeft = OuterMarginLeft;
  input.OuterMarginTop = OuterMarginTop;
  input.OuterMarginRight = OuterMarginRight;
  input.OuterMarginBottom = OuterMarginBottom;
  input.DataViewZHorz = DataViewZHorz;
  input.DataViewZVert = DataViewZVert;

  // Every layout object but the data views, measured when it takes room.
  std::vector<TxPlotLayoutObject*> objects;
  std::unordered_map<const TxPlotLayoutObject*, int> indexOf;
  for (int i = 0; i < manager.Count(); ++i) {
    TxPlotLayoutObject* object = manager.Item(i);
    if (object->ObjectKind() == xokDataView) continue;
    TxLayoutItem item;
    item.Kind = KindOf(*object);
    item.Horizontal = object->Horizontal();
    item.ZOrder = object->ZOrder();
    item.StartPercent = object->StartPercent();
    item.StopPercent = object->StopPercent();
    item.Visible = object->Visible();
    item.ForceStacking = object->ForceStacking();
    item.Cartesian = CartesianOf(*object);
    if (item.Visible) {
      item.RequiredThickness = object->RequiredThickness(canvas);
      item.RequiredEndSpace = object->RequiredEndSpace(canvas);
    }
    item.Rect = object->GetRect();
    indexOf[object] = static_cast<int>(objects.size());
    objects.push_back(object);
    input.Items.push_back(item);
  }
  // The sides as the layout manager last sorted them.
  TxLayoutSides sides;
  auto side = [&](const TxLayoutSideList& list, std::vector<int>& out) {
    for (const TxLayoutSideEntry& entry : list) {
      const auto found = indexOf.find(entry.Object);
      if (found != indexOf.end()) out.push_back(found->second);
    }
  };
  side(manager.TopList(), sides.Top);
  side(manager.BottomList(), sides.Bottom);
  side(manager.LeftList(), sides.Left);
  side(manager.RightList(), sides.Right);
  input.Sides = sides;

  const TxLayoutResult result = LayoutPlot(input);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    objects[i]->SetRect(result.Items[i].Rect);
    if (objects[i]->Visible()) {
      objects[i]->SetStackedBefore(result.Items[i].StackedBefore);
      objects[i]->SetStackedAfter(result.Items[i].StackedAfter);
    }
  }
  const TRect view = result.DataView;
  if (DataViewCount() > 0) DataView(0)->SetRect(view);

  std::vector<TxPlotAxis*> axes;
  for (int i = 0; i < XAxisCount(); ++i) axes.push_back(XAxis(i));
  for (int i = 0; i < YAxisCount(); ++i) axes.push_back(YAxis(i));

  // Cartesian child axes cross the data view at their reference axis' value.
  for (TxPlotAxis* axis : axes) {
    if (axis->CartesianStyle() != xpcsChild) continue;
    TxPlotAxis* reference = axis->CartesianChildRefAxis();
    if (!reference) {
      axis->SetRect(TRect{0, 0, 0, 0});
      continue;
    }
    reference->CalcGeometry(canvas);
    const int pixel = reference->ValueToPixel(axis->CartesianChildRefValue());
    if (axis->Horizontal())
      axis->SetRect(TRect{view.Left, pixel, view.Right, pixel});
    else
      axis->SetRect(TRect{pixel, view.Top, pixel, view.Bottom});
  }

  // Aligned axes take the extent and stacking of their reference.
  for (TxPlotAxis* axis : axes) {
    TxPlotAxis* reference = axis->AlignRefAxis();
    if (!reference || reference == axis) continue;
    TRect rect = axis->GetRect();
    if (axis->Horizontal()) {
      rect.Left = reference->Left();
      rect.Right = reference->Right();
    } else {
      rect.Top = reference->Top();
      rect.Bottom = reference->Bottom();
    }
    axis->SetRect(rect);
    axis->SetStackedBefore(reference->StackedBefore());
    axis->SetStackedAfter(reference->StackedAfter());
    axis->CalcGeometry(canvas);
  }

  // The data view covers what the axes' scales span: X axes give its left and right, Y axes
  // its top and bottom (the other way round with the axes reversed).
  std::vector<TRect> xSpans, ySpans;
  for (TxPlotAxis* axis : axes) {
    axis->CalcGeometry(canvas);
    (axis->ObjectKind() == xokXAxis ? xSpans : ySpans).push_back(axis->ScaleRect());
  }
  const bool reversed = XYAxesReverse();
  const TRect spanned = DataViewFromAxisSpans(view, width(), height(), reversed ? ySpans : xSpans,
                                            reversed ? xSpans : ySpans);
  if (DataViewCount() > 0) DataView(0)->SetRect(spanned);
}
