// The plot's layout pass: sides, rows, end spaces, margins, the data view and extents.
#include <gtest/gtest.h>

#include <string>

#include "PlotLayoutPass.h"

namespace {

TxLayoutItem Item(TxLayoutKind kind, bool horizontal, int zOrder, int thickness, int endSpace = 0,
                  double start = 0, double stop = 100) {
  TxLayoutItem item;
  item.Kind = kind;
  item.Horizontal = horizontal;
  item.ZOrder = zOrder;
  item.RequiredThickness = thickness;
  item.RequiredEndSpace = endSpace;
  item.StartPercent = start;
  item.StopPercent = stop;
  return item;
}

TxLayoutInput Plot(int width, int height, int margin = 0, bool border = false) {
  TxLayoutInput input;
  input.Width = width;
  input.Height = height;
  input.Border = border;
  input.OuterMarginLeft = input.OuterMarginTop = input.OuterMarginRight = input.OuterMarginBottom = margin;
  return input;
}

// The worked case: the horizontal data-view row at 2, the vertical one at 1.
TEST(PlotLayoutPass, WorkedCasePlacesEveryObjectOnItsSide) {
  TxLayoutInput input = Plot(500, 300, 5);
  input.DataViewZHorz = 2;
  input.DataViewZVert = 1;
  input.Items = {
      Item(TxLayoutKind::Label, true, 4, 16),
      Item(TxLayoutKind::Toolbar, true, 5, 20),
      Item(TxLayoutKind::Axis, true, 1, 30, 10),  // X axis
      Item(TxLayoutKind::Axis, false, 0, 40, 8),  // Y axis left
      Item(TxLayoutKind::Axis, false, 2, 40, 8),  // Y axis right
  };
  const TxLayoutResult r = LayoutPlot(input);
  EXPECT_EQ(r.Top, (std::vector<int>{0, 1}));
  EXPECT_EQ(r.Bottom, (std::vector<int>{2}));
  EXPECT_EQ(r.Left, (std::vector<int>{3}));
  EXPECT_EQ(r.Right, (std::vector<int>{4}));
  EXPECT_EQ(r.TopRows, 2);
  EXPECT_EQ(r.BottomRows, 1);

  // Top depth 16 + 20, bottom 30, left and right 40; outer margins 5.
  EXPECT_EQ(r.DataView, (TRect{45, 41, 454, 264}));
  struct Case {
    int index;
    TRect rect;
    bool far;
  };
  const Case cases[] = {
      {0, {5, 25, 495, 41}, true},     // label: across the plot less the outer margins
      {1, {0, 0, 499, 20}, true},      // toolbar: moved to the plot's top edge
      {2, {45, 264, 454, 294}, false}, // X axis below the data view
      {3, {5, 41, 45, 264}, false},    // Y axis left
      {4, {454, 41, 494, 264}, true},  // Y axis right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(r.Items[c.index].Rect, c.rect);
    EXPECT_EQ(r.Items[c.index].FarSide, c.far);
  }
}

TEST(PlotLayoutPass, SharedRowSplitsIntoHalvesAndMarksStacking) {
  TxLayoutInput input = Plot(500, 300, 5, true);
  input.Items = {Item(TxLayoutKind::Label, true, 4, 16, 6, 50, 100), Item(TxLayoutKind::Label, true, 4, 16, 6, 0, 50)};
  const TxLayoutResult r = LayoutPlot(input);
  ASSERT_EQ(r.Top, (std::vector<int>{1, 0}));
  EXPECT_EQ(r.TopRows, 1);
  // Border 2 and outer margin 5: the width less border and margins is 488, halved.
  EXPECT_EQ(r.Items[1].Rect, (TRect{7, 7, 251, 23}));
  EXPECT_EQ(r.Items[0].Rect, (TRect{251, 7, 495, 23}));
  EXPECT_TRUE(r.Items[1].StackedAfter);
  EXPECT_FALSE(r.Items[1].StackedBefore);
  EXPECT_TRUE(r.Items[0].StackedBefore);
  EXPECT_FALSE(r.Items[0].StackedAfter);
  // The left neighbour still needs its left end space, the right one its right end space.
  EXPECT_EQ(r.DataView, (TRect{2 + 5 + 6, 2 + 5 + 16, 500 - 13 - 1, 300 - 7 - 1}));
}

TEST(PlotLayoutPass, EmptyPlotDataViewSpansInsideTheOuterMargins) {
  TxLayoutInput input = Plot(400, 200);
  input.OuterMarginLeft = 3;
  input.OuterMarginTop = 4;
  input.OuterMarginRight = 5;
  input.OuterMarginBottom = 6;
  EXPECT_EQ(LayoutPlot(input).DataView, (TRect{3, 4, 394, 193}));
  input.Border = true;
  EXPECT_EQ(LayoutPlot(input).DataView, (TRect{5, 6, 392, 191}));
  // Invisible objects take no space but stay in the side lists.
  input.Border = false;
  input.Items = {Item(TxLayoutKind::Axis, false, 0, 40)};
  input.Items[0].Visible = false;
  const TxLayoutResult r = LayoutPlot(input);
  EXPECT_EQ(r.DataView, (TRect{3, 4, 394, 193}));
  EXPECT_EQ(r.LeftRows, 1);
}

TEST(PlotLayoutPass, RowsStackOutwardFromTheDataView) {
  TxLayoutInput input = Plot(400, 200);
  input.DataViewZVert = 3;
  input.DataViewZHorz = 1;
  input.Items = {
      Item(TxLayoutKind::Axis, false, 0, 40), Item(TxLayoutKind::Axis, false, 1, 30),
      Item(TxLayoutKind::Legend, false, 1, 20, 0, 0, 50), Item(TxLayoutKind::Axis, false, 5, 25),
      Item(TxLayoutKind::Label, true, 0, 10), Item(TxLayoutKind::Axis, true, 1, 15),
      Item(TxLayoutKind::Label, true, 2, 12), Item(TxLayoutKind::Label, true, 3, 14),
  };
  const TxLayoutResult r = LayoutPlot(input);
  EXPECT_EQ(r.LeftRows, 2);
  EXPECT_EQ(r.RightRows, 1);
  EXPECT_EQ(r.BottomRows, 2);
  EXPECT_EQ(r.TopRows, 2);
  EXPECT_EQ(r.DataView, (TRect{70, 26, 400 - 25 - 1, 200 - 25 - 1}));
  // Left: row 1 (thickest 30) nearest, row 0 outside it; the legend takes its row's depth.
  EXPECT_EQ(r.Items[1].Rect.Left, 40);
  EXPECT_EQ(r.Items[1].Rect.Right, 70);
  EXPECT_EQ(r.Items[2].Rect.Left, 40);
  EXPECT_EQ(r.Items[0].Rect.Left, 0);
  EXPECT_EQ(r.Items[0].Rect.Right, 40);
  EXPECT_EQ(r.Items[3].Rect.Left, 374);
  EXPECT_EQ(r.Items[3].Rect.Right, 399);
  // The legend covers the lower half of the data view's height.
  const int height = r.DataView.Bottom - r.DataView.Top;
  EXPECT_EQ(r.Items[2].Rect.Bottom, r.DataView.Bottom);
  EXPECT_EQ(r.Items[2].Rect.Top, r.DataView.Bottom - height / 2);
  // Bottom: row 1 nearest, row 0 below it; top: row 2 nearest, row 3 above it.
  EXPECT_EQ(r.Items[5].Rect.Top, 174);
  EXPECT_EQ(r.Items[5].Rect.Bottom, 189);
  EXPECT_EQ(r.Items[4].Rect.Top, 189);
  EXPECT_EQ(r.Items[4].Rect.Bottom, 199);
  EXPECT_EQ(r.Items[6].Rect.Top, 14);
  EXPECT_EQ(r.Items[6].Rect.Bottom, 26);
  EXPECT_EQ(r.Items[7].Rect.Top, 0);
  EXPECT_EQ(r.Items[7].Rect.Bottom, 14);
}

TEST(PlotLayoutPass, LoneToolbarOnTopKeepsClearOfTheVerticalEnds) {
  TxLayoutInput input = Plot(300, 200);
  input.Items = {Item(TxLayoutKind::Toolbar, true, 5, 20), Item(TxLayoutKind::Axis, false, 0, 40, 8)};
  TxLayoutResult r = LayoutPlot(input);
  EXPECT_EQ(r.DataView.Top, 28);
  EXPECT_EQ(r.Items[0].Rect, (TRect{0, 0, 299, 20}));
  // With a label on top too the end space shares the top depth.
  input.Items.push_back(Item(TxLayoutKind::Label, true, 4, 16));
  r = LayoutPlot(input);
  EXPECT_EQ(r.DataView.Top, 36);
  EXPECT_EQ(r.Items[2].Rect.Top, 20);
  EXPECT_EQ(r.Items[2].Rect.Bottom, 36);
}

TEST(PlotLayoutPass, EndSpacesSkipStackedEndsAndCartesianAxes) {
  TxLayoutInput input = Plot(300, 200);
  input.Items = {Item(TxLayoutKind::Axis, true, 0, 30, 10), Item(TxLayoutKind::Axis, false, 0, 5)};
  EXPECT_EQ(LayoutPlot(input).DataView.Left, 10);
  input.Items[0].ForceStacking = true;
  EXPECT_EQ(LayoutPlot(input).DataView.Left, 5);
  input.Items[0].ForceStacking = false;
  input.Items[0].Cartesian = TxLayoutCartesian::Master;
  const TxLayoutResult r = LayoutPlot(input);
  // A Cartesian axis takes neither end space nor row depth and crosses the data view.
  EXPECT_EQ(r.DataView, (TRect{5, 0, 299, 199}));
  EXPECT_EQ(r.Items[0].Rect, (TRect{5, 99, 299, 99}));
  input.Items[1].Cartesian = TxLayoutCartesian::Master;
  EXPECT_EQ(LayoutPlot(input).Items[1].Rect, (TRect{149, 0, 149, 199}));
}

TEST(PlotLayoutPass, SideKeysCompareAsText) {
  EXPECT_EQ(LayoutSideKey(4, 49.6), "004050");
  EXPECT_EQ(LayoutSideKey(4, 12.5), "004012");  // halves to even
  TxLayoutInput input = Plot(300, 200);
  input.Items = {Item(TxLayoutKind::Axis, false, 999, 10), Item(TxLayoutKind::Axis, false, 1000, 10)};
  const TxLayoutResult r = LayoutPlot(input);
  EXPECT_EQ(r.Right, (std::vector<int>{1, 0}));
  EXPECT_EQ(r.RightRows, 2);
  EXPECT_EQ(LayoutRowCount({}), 0);
  EXPECT_EQ(LayoutRowCount({"000000", "000050", "001000", "001050", "003000"}), 3);
}

TEST(PlotLayoutPass, RepeatedPassesGiveTheSameRectangles) {
  TxLayoutInput input = Plot(500, 300, 5, true);
  input.Items = {Item(TxLayoutKind::Label, true, 4, 16), Item(TxLayoutKind::Axis, true, 0, 30, 10),
                 Item(TxLayoutKind::Axis, false, 0, 40, 8), Item(TxLayoutKind::Toolbar, false, 0, 20)};
  input.Items[3].Rect = {1, 2, 3, 4};
  const TxLayoutResult first = LayoutPlot(input);
  for (std::size_t i = 0; i < input.Items.size(); ++i) input.Items[i].Rect = first.Items[i].Rect;
  const TxLayoutResult second = LayoutPlot(input);
  EXPECT_EQ(first.DataView, second.DataView);
  for (std::size_t i = 0; i < input.Items.size(); ++i) EXPECT_EQ(first.Items[i].Rect, second.Items[i].Rect);
  // A vertical toolbar keeps the extent it had along its side.
  EXPECT_EQ(second.Items[3].Rect.Top, 2);
  EXPECT_EQ(second.Items[3].Rect.Bottom, 4);
}

}  // namespace

namespace {

TEST(PlotLayoutPass, FinalDataViewComesFromTheAxisSpans) {
  const TRect view{45, 41, 454, 264};
  // Two stacked Y axes cover the height between them, two X axes the width.
  EXPECT_EQ(DataViewFromAxisSpans(view, 500, 300, {{45, 264, 250, 294}, {250, 264, 454, 294}},
                                  {{5, 52, 45, 150}, {454, 150, 494, 253}}),
            (TRect{45, 52, 454, 253}));
  // Without axes of one orientation the layout's edges stay.
  EXPECT_EQ(DataViewFromAxisSpans(view, 500, 300, {}, {{5, 52, 45, 253}}), (TRect{45, 52, 454, 253}));
  EXPECT_EQ(DataViewFromAxisSpans(view, 500, 300, {}, {}), view);
  // The top is at most the height and the bottom at least 0, the left at most the width and
  // the right at least 0; the other directions are not limited.
  EXPECT_EQ(DataViewFromAxisSpans(view, 500, 300, {{-10, 0, 600, 0}}, {{0, 400, 0, -5}}), (TRect{-10, 300, 600, 0}));
}

TEST(PlotLayoutPass, APlotTooSmallForItsMarginsKeepsAnEmptyDataViewWhereItStarts) {
  struct Case {
    int width, height;
    TRect view;
  };
  // Label 16 and toolbar 20 on top, X axis 30 below, Y axis 40 on the left; margins 5.
  const Case cases[] = {
      {120, 70, {45, 41, 114, 41}},  // 70 - 5 - 30 - 1 = 34 would be above the top edge 41
      {40, 200, {45, 41, 45, 164}},  // too narrow
      {20, 20, {45, 41, 45, 41}},
      {200, 200, {45, 41, 194, 164}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    TxLayoutInput input = Plot(c.width, c.height, 5);
    input.Items = {
        Item(TxLayoutKind::Label, true, 4, 16),
        Item(TxLayoutKind::Toolbar, true, 5, 20),
        Item(TxLayoutKind::Axis, true, 1, 30),
        Item(TxLayoutKind::Axis, false, 0, 40),
    };
    const TxLayoutResult r = LayoutPlot(input);
    EXPECT_EQ(r.DataView, c.view);
    // The objects around it keep their sides of it: the label above, the axis below.
    EXPECT_LE(r.Items[0].Rect.Bottom, r.DataView.Top);
    EXPECT_GE(r.Items[2].Rect.Top, r.DataView.Bottom);
  }
}

}  // namespace
