// The layout viewer on a new plot's layout (title and toolbar above, X axis below, Y axis left,
// legend right): blocks and boxes, edge drags, moves, shares, swaps, changes of side, the drops
// it refuses, one OnChange per completed change, and a viewer too small to show anything.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "PlotLayoutManager.h"
#include "PlotLayoutViewer.h"
#include "RecordingCanvas.h"
#include "Screen.h"
#include "UiTestEnvironment.h"

namespace {

class LayoutViewer : public testing::Test {
protected:
  void SetUp() override {
    viewer.SetBounds(0, 0, 410, 310);
    viewer.SetLayoutManager(&plot.LayoutManager());
    viewer.OnChange = [this](TxPlotLayoutViewer*) { ++changes; };
    Paint();
    t = viewer.LevelThickness();
    d = viewer.DataViewRect();
  }
  void Paint() {
    canvas.Clear();
    viewer.PaintToCanvas(canvas);
  }
  TPoint Centre(const TxPlotLayoutObject* o) const {
    const TRect r = viewer.ViewerRect(o);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Press, move through the points with the left button down, release at the last, paint.
  void Drag(TPoint from, const std::vector<TPoint>& path) {
    viewer.MouseMoveHook(0, from.X, from.Y);
    viewer.MouseDownHook(mbLeft, ssLeft, from.X, from.Y);
    for (const TPoint& p : path) viewer.MouseMoveHook(ssLeft, p.X, p.Y);
    viewer.MouseUpHook(mbLeft, 0, path.back().X, path.back().Y);
    Paint();
  }
  static std::vector<double> Extent(const TxPlotLayoutObject* o) { return {o->StartPercent(), o->StopPercent()}; }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TxPlotLayoutViewer viewer;
  TRecordingCanvas canvas;
  int changes = 0;
  int t = 0;
  TRect d;
};

TEST_F(LayoutViewer, BlocksAndBoxesFollowTheRowsOfEachSide) {
  ASSERT_GT(t, 0);
  // One row left and right, two above, one below.
  EXPECT_EQ(d, (TRect{5 + t, 5 + 2 * t, 405 - t, 305 - t}));
  struct Block {
    TRect rect;
    int z;
    bool horizontal, dataView, topRow;
  };
  const Block expected[] = {
      {{5, d.Top, 5 + t, d.Bottom}, 0, false, false, false},
      {d, 1, false, true, false},
      {{d.Right, d.Top, d.Right + t, d.Bottom}, 2, false, false, false},
      {{5, 5, 405, 5 + t}, 3, true, false, true},
      {{5, 5 + t, 405, 5 + 2 * t}, 2, true, false, false},
      {d, 1, true, true, false},
      {{5, d.Bottom, 405, d.Bottom + t}, 0, true, false, false},
  };
  ASSERT_EQ(viewer.Blocks().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TBlockObject& b = *viewer.Blocks()[i];
    EXPECT_EQ(b.Rect(), expected[i].rect) << i;
    EXPECT_EQ(b.ZOrder, expected[i].z) << i;
    EXPECT_EQ(b.Horizontal, expected[i].horizontal) << i;
    EXPECT_EQ(b.DataView, expected[i].dataView) << i;
    EXPECT_EQ(b.TopRow, expected[i].topRow) << i;
  }
  // Axes span the data view, other objects the whole width; boxes stand in their rows.
  EXPECT_EQ(viewer.ViewerRect(plot.XAxis(0)), (TRect{d.Left, d.Bottom, d.Right, d.Bottom + t}));
  EXPECT_EQ(viewer.ViewerRect(plot.YAxis(0)), (TRect{5, d.Top, 5 + t, d.Bottom}));
  EXPECT_EQ(viewer.ViewerRect(plot.Label(0)), (TRect{5, 5 + t, 405, 5 + 2 * t}));
  EXPECT_EQ(viewer.ViewerRect(plot.ToolBar(0)).Top, 5);
  EXPECT_EQ(viewer.ViewerRect(plot.Legend(0)).Left, d.Right);
  // The data view and toolbars are found but cannot be dragged; blocks of the data view only
  // within a row's thickness of their long sides.
  EXPECT_EQ(viewer.ObjectAt(Centre(plot.Label(0)).X, Centre(plot.Label(0)).Y), plot.Label(0));
  EXPECT_EQ(viewer.BlockAt(200, 5 + 2), nullptr);  // upper half of the top row
  EXPECT_EQ(viewer.BlockAt(200, (d.Top + d.Bottom) / 2), nullptr);
  ASSERT_NE(viewer.BlockAt(d.Left + 2, (d.Top + d.Bottom) / 2), nullptr);
  EXPECT_TRUE(viewer.BlockAt(d.Left + 2, (d.Top + d.Bottom) / 2)->DataView);
  Drag(Centre(plot.ToolBar(0)), {{200, d.Bottom + t / 2}});
  EXPECT_EQ(plot.ToolBar(0)->ZOrder(), 3);
  EXPECT_EQ(changes, 0);

  // Every box carries its object's name (the data view's by its horizontal placeholder),
  // through the plot's translation table when the viewer has it.
  TxPlotTranslationObject& entry = plot.TranslationManager().Add();
  entry.OriginalString = "Data View";
  entry.ReplacementString = "Datenbereich";
  viewer.SetTranslationManager(&plot.TranslationManager());
  Paint();
  std::vector<std::string> names;
  for (const TCanvasCall& call : canvas.CallsNamed("TextOut")) names.push_back(call.Text);
  EXPECT_EQ(names, (std::vector<std::string>{"Toolbar 1", "Legend 1", "X-Axis 1", "Y-Axis 1", "Title",
                                             "Datenbereich"}));
}

TEST_F(LayoutViewer, AnEdgeDragMovesTheEdgeInStepsOfOneAndAQuarterPercent) {
  TxPlotXAxis* x = plot.XAxis(0);
  const int row = d.Bottom + t / 2;
  viewer.MouseMoveHook(0, d.Left + 20, row);
  EXPECT_EQ(viewer.ViewerCursor(), crDefault);
  viewer.MouseMoveHook(0, d.Left + 6, row);
  EXPECT_EQ(viewer.ViewerCursor(), crSizeWE);
  const int quarter = static_cast<int>(std::lround((d.Right - d.Left) / 4.0));
  Drag({d.Left + 6, row}, {{d.Left + 6 + quarter / 2, row}, {d.Left + 6 + quarter, row}});
  EXPECT_EQ(Extent(x), (std::vector<double>{25, 100}));
  EXPECT_EQ(changes, 1);
  // The stop edge of the vertical Y axis, dragged down by a tenth of the height: 90 % (a step
  // of 1.25 % nearest to the travel).
  viewer.MouseMoveHook(0, 5 + t / 2, d.Top + 3);
  EXPECT_EQ(viewer.ViewerCursor(), crSizeNS);
  Drag({5 + t / 2, d.Top + 3}, {{5 + t / 2, d.Top + 3 + (d.Bottom - d.Top) / 10}});
  EXPECT_EQ(Extent(plot.YAxis(0)), (std::vector<double>{0, 90}));
  EXPECT_EQ(changes, 2);
}

TEST_F(LayoutViewer, ObjectsChangeSideShareRowsAndSwap) {
  TxPlotLegend* legend = plot.Legend(0);
  TxPlotLabel* title = plot.Label(0);
  // The vertical legend dropped on the upper half of the X axis' row: a new row above it.
  const TPoint xRow{200, d.Bottom + t / 2 - t / 4};
  Drag(Centre(legend), {{d.Right - 3, 150}, xRow});
  EXPECT_TRUE(legend->Horizontal());
  EXPECT_EQ(legend->ZOrder(), 1);
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);
  EXPECT_EQ(title->ZOrder(), 3);
  EXPECT_EQ(changes, 1);

  // Into the middle third of the title's row (not the top row): both share it.
  const TRect titleRow = viewer.ViewerRect(title);
  Drag(Centre(legend), {{200, (titleRow.Top + titleRow.Bottom) / 2}});
  EXPECT_EQ(legend->ZOrder(), title->ZOrder());
  EXPECT_EQ(Extent(title), (std::vector<double>{0, 50}));
  EXPECT_EQ(Extent(legend), (std::vector<double>{50, 100}));
  EXPECT_EQ(changes, 2);

  // Dropped on the other one of its row: the extents are exchanged.
  Drag(Centre(title), {Centre(legend)});
  EXPECT_EQ(Extent(title), (std::vector<double>{50, 100}));
  EXPECT_EQ(Extent(legend), (std::vector<double>{0, 50}));
  EXPECT_EQ(changes, 3);
}

TEST_F(LayoutViewer, AxesOpenRowsOnTheirOwnOrientationOnly) {
  TxPlotXAxis* x = plot.XAxis(0);
  x->SetStartPercent(20);
  x->SetStopPercent(70);
  Paint();
  // Alone in its row and dropped on it: the whole width.
  Drag(Centre(x), {{300, d.Bottom + t / 2}});
  EXPECT_EQ(Extent(x), (std::vector<double>{0, 100}));
  EXPECT_EQ(x->ZOrder(), 0);
  EXPECT_EQ(changes, 1);

  // Over a vertical row an X axis has no target; released there it stays.
  viewer.MouseMoveHook(0, Centre(x).X, Centre(x).Y);
  viewer.MouseDownHook(mbLeft, ssLeft, Centre(x).X, Centre(x).Y);
  viewer.MouseMoveHook(ssLeft, d.Right + t / 2, 150);
  EXPECT_EQ(viewer.DropBlock(), nullptr);
  viewer.MouseUpHook(mbLeft, 0, d.Right + t / 2, 150);
  Paint();
  EXPECT_TRUE(x->Horizontal());
  EXPECT_EQ(changes, 1);

  // A second X axis opens row 0 below the first; the first dropped on the lower third of the
  // new one's row takes row 0 again, every row from there up moving up by one.
  TxPlotXAxis* second = plot.XAxis(plot.AddXAxis());
  Paint();
  ASSERT_EQ(second->ZOrder(), 0);
  ASSERT_EQ(x->ZOrder(), 1);
  x->SetStartPercent(10);
  Paint();
  const TRect secondRow = viewer.ViewerRect(second);
  Drag(Centre(x), {{200, secondRow.Bottom - 2}});
  EXPECT_EQ(x->ZOrder(), 0);
  EXPECT_EQ(second->ZOrder(), 1);
  EXPECT_EQ(plot.DataViewZHorz, 2);
  EXPECT_EQ(plot.Label(0)->ZOrder(), 3);
  EXPECT_EQ(plot.ToolBar(0)->ZOrder(), 4);
  EXPECT_EQ(Extent(x), (std::vector<double>{0, 100}));
  EXPECT_EQ(changes, 2);
}

TEST_F(LayoutViewer, AViewerWithoutRoomNeverDividesByZero) {
  TxPlotXAxis* x = plot.XAxis(0);
  viewer.MouseMoveHook(0, d.Left + 3, d.Bottom + t / 2);
  ASSERT_EQ(viewer.ViewerCursor(), crSizeWE);
  // Now just as wide as its side rows: the data view has no width.
  viewer.SetBounds(0, 0, 10 + 2 * t, 310);
  Paint();
  ASSERT_EQ(viewer.DataViewRect().Right - viewer.DataViewRect().Left, 0);
  const TPoint y = Centre(plot.YAxis(0));
  viewer.MouseDownHook(mbLeft, ssLeft, y.X, y.Y);
  viewer.MouseMoveHook(ssLeft, y.X + 40, y.Y);
  viewer.MouseUpHook(mbLeft, 0, y.X + 40, y.Y);
  EXPECT_EQ(Extent(x), (std::vector<double>{0, 100}));
  for (const int side : {0, 3, 8}) {
    viewer.SetBounds(0, 0, side, side);
    Paint();
    viewer.MouseMoveHook(0, 1, 1);
  }
}

}  // namespace
