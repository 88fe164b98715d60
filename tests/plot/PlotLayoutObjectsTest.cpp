// The plot's layout pass (LayoutObjects) on the recording canvas, whose fixed metrics make a
// character 8 pixels wide and a line 16 high: an axis without title or labels is 5 + 5 + 7 =
// 17 pixels thick, with a one-line title 20 more; its labels (5 characters by default, and a
// margin of a quarter line, 4) add 40 + 4 across a vertical axis and 16 + 4 across a
// horizontal one.
#include <gtest/gtest.h>

#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "PlotLayoutTestObjects.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

using namespace plottest;

class PlotLayoutPassOnPlot : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TRecordingCanvas canvas;
};

TxPlotXAxis* AddXAxis(TxPlotComponent& plot, int zOrder) {
  TxPlotXAxis* axis = plot.XAxis(plot.AddXAxis());
  axis->SetZOrder(zOrder);
  return axis;
}

TxPlotYAxis* AddYAxis(TxPlotComponent& plot, int zOrder) {
  TxPlotYAxis* axis = plot.YAxis(plot.AddYAxis());
  axis->SetZOrder(zOrder);
  return axis;
}

// The worked case: the horizontal data-view row at 2, the vertical one at 1; 500 x 200,
// lowered border (2 pixels), outer margins 5.
TEST_F(PlotLayoutPassOnPlot, WorkedCasePlacesEveryObjectOnItsSide) {
  TxPlotComponent plot;
  plot.SuspendLayout();
  plot.DataViewZHorz = 2;
  plot.DataViewZVert = 1;
  SizedLabel* label = AddLabel(plot, 4, 16);
  SizedToolBar* toolBar = AddToolBar(plot, 5, 20);
  TxPlotXAxis* x = AddXAxis(plot, 1);
  TxPlotYAxis* left = AddYAxis(plot, 0);
  TxPlotYAxis* right = AddYAxis(plot, 2);
  // Without labels the axes are the margins and the ticks alone.
  for (TxPlotAxis* axis : {static_cast<TxPlotAxis*>(x), static_cast<TxPlotAxis*>(left),
                           static_cast<TxPlotAxis*>(right)})
    axis->SetLabelsVisible(false);
  plot.AddDataView();
  plot.ResumeLayout();

  plot.LayoutObjects(canvas);
  // Top depth 16 + 20, bottom and sides 17 each, plus border and margin 7.
  EXPECT_EQ(plot.DataView(0)->GetRect(), (TRect{24, 43, 475, 175}));
  struct Case {
    const char* name;
    TxPlotLayoutObject* object;
    TRect rect;
    bool far;
  };
  const Case cases[] = {
      {"label", label, {7, 27, 495, 43}, true},       // across the plot less border and margins
      {"toolbar", toolBar, {2, 2, 497, 22}, true},    // moved to the plot's top edge
      {"X axis", x, {24, 175, 475, 192}, false},      // below the data view
      {"left Y axis", left, {7, 43, 24, 175}, false},
      {"right Y axis", right, {475, 43, 492, 175}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.object->GetRect(), c.rect);
    EXPECT_EQ(c.object->FarSide(), c.far);
  }
  EXPECT_EQ(x->Side(), 3);
  EXPECT_EQ(left->Side(), 0);
  EXPECT_EQ(right->Side(), 2);
  EXPECT_EQ(right->ScaleRect(), right->GetRect());
}

TEST_F(PlotLayoutPassOnPlot, LabelsSharingARowTakeHalfTheWidthEach) {
  TxPlotComponent plot;
  plot.SuspendLayout();
  SizedLabel* first = AddLabel(plot, 4, 16, 0, 50);
  SizedLabel* second = AddLabel(plot, 4, 16, 50, 100);
  plot.AddDataView();
  plot.ResumeLayout();
  plot.LayoutObjects(canvas);
  // The width less border and margins is 488.
  EXPECT_EQ(first->GetRect(), (TRect{7, 7, 251, 23}));
  EXPECT_EQ(second->GetRect(), (TRect{251, 7, 495, 23}));
  EXPECT_TRUE(first->StackedAfter());
  EXPECT_FALSE(first->StackedBefore());
  EXPECT_TRUE(second->StackedBefore());
  EXPECT_EQ(plot.DataView(0)->GetRect(), (TRect{7, 23, 492, 192}));
}

TEST_F(PlotLayoutPassOnPlot, AnEmptyPlotsDataViewSpansInsideTheOuterMargins) {
  TxPlotComponent plot;
  plot.SetBorderStyle(xbsNone);
  plot.OuterMarginLeft = 3;
  plot.OuterMarginTop = 4;
  plot.OuterMarginRight = 5;
  plot.OuterMarginBottom = 6;
  plot.AddDataView();
  plot.LayoutObjects(canvas);
  EXPECT_EQ(plot.DataView(0)->GetRect(), (TRect{3, 4, 494, 193}));
  // Invisible objects take no room.
  AddYAxis(plot, 0)->SetVisible(false);
  plot.LayoutObjects(canvas);
  EXPECT_EQ(plot.DataView(0)->GetRect(), (TRect{3, 4, 494, 193}));
  // Nothing fails without a data view.
  plot.DeleteAllDataViews();
  EXPECT_NO_THROW(plot.LayoutObjects(canvas));
}

TEST_F(PlotLayoutPassOnPlot, TwoPassesGiveTheSameRectangles) {
  TxXYPlot plot;
  plot.XAxis(0)->SetTitleShow(true);
  plot.YAxis(0)->SetTitleShow(true);
  plot.AddYAxis();
  plot.YAxis(1)->SetStartPercent(50);
  plot.YAxis(0)->SetStopPercent(50);
  plot.LayoutManager().Place(plot.YAxis(1), plot.YAxis(0)->ZOrder(), 0);  // stacked with Y axis 1
  plot.LayoutObjects(canvas);
  std::vector<TRect> first;
  for (int i = 0; i < plot.LayoutManager().Count(); ++i) first.push_back(plot.LayoutManager().Item(i)->GetRect());
  const TRect firstView = plot.DataView(0)->GetRect();
  plot.LayoutObjects(canvas);
  for (int i = 0; i < plot.LayoutManager().Count(); ++i)
    EXPECT_EQ(plot.LayoutManager().Item(i)->GetRect(), first[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(plot.DataView(0)->GetRect(), firstView);
  // With titles and labels the Y axes' shared row is 37 + 44 thick, the X axis' row 37 + 20.
  EXPECT_EQ(plot.YAxis(0)->Width(), 81);
  EXPECT_EQ(plot.XAxis(0)->Height(), 57);
}

TEST_F(PlotLayoutPassOnPlot, StackedAxesLeaveAnEndGapAndTheDataViewFollowsTheirSpans) {
  TxPlotComponent plot;
  plot.SuspendLayout();
  TxPlotXAxis* a = AddXAxis(plot, 0);
  TxPlotXAxis* b = AddXAxis(plot, 0);
  a->SetStopPercent(50);
  b->SetStartPercent(50);
  TxPlotYAxis* lower = AddYAxis(plot, 0);
  TxPlotYAxis* upper = AddYAxis(plot, 0);
  lower->SetStopPercent(50);
  upper->SetStartPercent(50);
  plot.AddDataView();
  plot.ResumeLayout();
  plot.LayoutObjects(canvas);
  const TRect view = plot.DataView(0)->GetRect();
  // Horizontal: half the label length (5 characters, 20) plus half a "0" width (4), 24 pixels.
  EXPECT_TRUE(a->StackedAfter());
  EXPECT_EQ(a->ScaleRect().Left, a->Left());
  EXPECT_EQ(a->ScaleRect().Right, a->Right() - 24);
  EXPECT_TRUE(b->StackedBefore());
  EXPECT_EQ(b->ScaleRect().Left, b->Left() + 24);
  EXPECT_EQ(b->ScaleRect().Right, b->Right());
  EXPECT_EQ(a->HitRect().Right, a->Right());  // the hit rectangle reaches over the gap
  // Vertical: half of the label height plus half a "0" height, (16 + 8) / 2 = 12.
  EXPECT_EQ(lower->ScaleRect().Bottom, lower->Bottom());
  EXPECT_EQ(lower->ScaleRect().Top, lower->Top() + 12);
  EXPECT_EQ(upper->ScaleRect().Bottom, upper->Bottom() - 12);
  // The data view spans the outer ends of the scales.
  EXPECT_EQ(view.Left, a->ScaleRect().Left);
  EXPECT_EQ(view.Right, b->ScaleRect().Right);
  EXPECT_EQ(view.Top, upper->ScaleRect().Top);
  EXPECT_EQ(view.Bottom, lower->ScaleRect().Bottom);
}

TEST_F(PlotLayoutPassOnPlot, CartesianAndAlignedAxesTakeTheirReferencesPlaces) {
  TxXYPlot plot;
  TxPlotXAxis* x = plot.XAxis(0);
  TxPlotYAxis* y = plot.YAxis(0);
  TxPlotXAxis* child = plot.XAxis(plot.AddXAxis());
  child->SetCartesianStyle(xpcsChild);
  child->SetCartesianChildRefAxisName("y-axis 1");  // without regard to case
  child->SetCartesianChildRefValue(25);
  TxPlotYAxis* master = plot.YAxis(plot.AddYAxis());
  master->SetCartesianStyle(xpcsMaster);
  plot.LayoutObjects(canvas);
  const TRect view = plot.DataView(0)->GetRect();
  // The child crosses the data view at Y = 25 of Y axis 1 (0 to 100 over its scale).
  const int at = y->ValueToPixel(25);
  EXPECT_GT(at, y->ScaleRect().Top);
  EXPECT_LT(at, y->ScaleRect().Bottom);
  EXPECT_NEAR(y->PixelToValue(at), 25, 1);
  EXPECT_EQ(child->GetRect(), (TRect{x->Left(), at, x->Right(), at}));
  EXPECT_EQ(child->Side(), 3);
  // The master crosses the middle of the data view and takes no room of its own.
  EXPECT_EQ(master->Left(), master->Right());
  EXPECT_EQ(master->Top(), y->Top());
  EXPECT_EQ(master->Side(), 2);
  EXPECT_EQ(view.Left, x->Left());

  // Without its reference the child has no place at all.
  child->SetCartesianChildRefAxisName("none");
  plot.LayoutObjects(canvas);
  EXPECT_EQ(child->GetRect(), (TRect{0, 0, 0, 0}));

  // An aligned axis copies the extent and stacking of its reference.
  TxPlotXAxis* aligned = plot.XAxis(plot.AddXAxis());
  x->SetStopPercent(60);
  aligned->SetAlignRefAxisName("X-Axis 1");
  plot.LayoutObjects(canvas);
  EXPECT_EQ(aligned->Left(), x->Left());
  EXPECT_EQ(aligned->Right(), x->Right());
  EXPECT_NE(aligned->Top(), x->Top());
  EXPECT_EQ(aligned->ScaleRect().Right, x->ScaleRect().Right);
}

TEST_F(PlotLayoutPassOnPlot, ReversedAxesGiveTheDataViewFromTheOtherKind) {
  TxXYPlot plot;
  plot.SetXYAxesReverse(true);
  plot.LayoutObjects(canvas);
  const TRect view = plot.DataView(0)->GetRect();
  TxPlotXAxis* x = plot.XAxis(0);
  TxPlotYAxis* y = plot.YAxis(0);
  EXPECT_EQ(x->Side(), 0);  // vertical, left
  EXPECT_EQ(y->Side(), 3);  // horizontal, below
  EXPECT_EQ(view.Top, x->ScaleRect().Top);
  EXPECT_EQ(view.Bottom, x->ScaleRect().Bottom);
  EXPECT_EQ(view.Left, y->ScaleRect().Left);
  EXPECT_EQ(view.Right, y->ScaleRect().Right);
  EXPECT_EQ(x->Right(), view.Left);
}

}  // namespace
