// The layout manager on a real plot: side lists and their text keys, rows for added objects,
// closing the row a removed object leaves, turning the axes, and re-sorting only on a rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "PlotLayoutTestObjects.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

using namespace plottest;

struct RightHalfXAxis : TxPlotXAxis {
  RightHalfXAxis(TxPlotComponent* owner, TxPlotNotify c, TxPlotNotify i, TxPlotNotify r, TxPlotNotify n)
      : TxPlotXAxis(owner, std::move(c), std::move(i), std::move(r), std::move(n)) {
    SetStartPercent(50);
  }
};

class PlotLayoutManager : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
};

std::vector<TxPlotLayoutObject*> Objects(const TxLayoutSideList& list) {
  std::vector<TxPlotLayoutObject*> result;
  for (const TxLayoutSideEntry& entry : list) result.push_back(entry.Object);
  return result;
}

TEST_F(PlotLayoutManager, ANewPlotSortsItsDefaultObjectsOntoTheirSides) {
  TxXYPlot plot;
  TxPlotLayoutManager& manager = plot.LayoutManager();
  EXPECT_TRUE(manager.Active());
  EXPECT_EQ(manager.BaseName(), "Layout Object");
  // The defaults keep their rows: nothing was placed while the plot was built.
  EXPECT_EQ(plot.ToolBar(0)->ZOrder(), 3);
  EXPECT_EQ(plot.Legend(0)->ZOrder(), 2);
  EXPECT_EQ(plot.Label(0)->ZOrder(), 2);
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);
  EXPECT_EQ(plot.YAxis(0)->ZOrder(), 0);
  EXPECT_EQ(Objects(manager.TopList()), (std::vector<TxPlotLayoutObject*>{plot.Label(0), plot.ToolBar(0)}));
  EXPECT_EQ(Objects(manager.BottomList()), (std::vector<TxPlotLayoutObject*>{plot.XAxis(0)}));
  EXPECT_EQ(Objects(manager.LeftList()), (std::vector<TxPlotLayoutObject*>{plot.YAxis(0)}));
  EXPECT_EQ(Objects(manager.RightList()), (std::vector<TxPlotLayoutObject*>{plot.Legend(0)}));
  EXPECT_EQ(manager.TopList()[0].Key, "002000");
  EXPECT_EQ(manager.TopRowCount(), 2);
  EXPECT_EQ(manager.BottomRowCount(), 1);
  EXPECT_TRUE(plot.ToolBar(0)->FarSide());
  EXPECT_TRUE(plot.Legend(0)->FarSide());
  EXPECT_FALSE(plot.XAxis(0)->FarSide());
  // The data views are laid out but never listed on a side; the placeholders are nobody's.
  EXPECT_EQ(manager.Count(), 6);
  EXPECT_EQ(manager.HorizontalPlaceholder().Name(), "Data View");
  EXPECT_TRUE(manager.HorizontalPlaceholder().Horizontal());
  EXPECT_FALSE(manager.VerticalPlaceholder().Horizontal());
  EXPECT_EQ(plot.ObjectManager()->Count(), 8);
}

TEST_F(PlotLayoutManager, AnOverlappingInsertionPushesEveryRowOfItsOrientationOutward) {
  TxXYPlot plot;
  TxPlotLayoutManager& manager = plot.LayoutManager();
  // A vertical table over the whole height overlaps the Y axis in row 0: it opens a new row 0.
  TxPlotTable* table = plot.Table(plot.AddTable());
  EXPECT_EQ(table->ZOrder(), 0);
  EXPECT_EQ(plot.YAxis(0)->ZOrder(), 1);
  EXPECT_EQ(plot.DataViewZVert, 2);  // the data view's row moved with the others
  EXPECT_EQ(plot.Legend(0)->ZOrder(), 3);
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);  // the other orientation stays
  EXPECT_EQ(plot.DataViewZHorz, 1);
  EXPECT_EQ(manager.LeftRowCount(), 2);
  EXPECT_EQ(Objects(manager.RightList()), (std::vector<TxPlotLayoutObject*>{plot.Legend(0)}));

  // An X axis on the free right half of the bottom row shares it.
  plot.XAxis(0)->SetStopPercent(50);
  plot.MasterManager().AddObject<RightHalfXAxis>(plot.MasterManager().XAxisManager());
  EXPECT_EQ(plot.XAxis(1)->ZOrder(), 0);
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);
  EXPECT_EQ(plot.DataViewZHorz, 1);
  EXPECT_EQ(manager.BottomRowCount(), 1);
  // Taking it away leaves the shared row as it was.
  plot.DeleteXAxis(1);
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);
  EXPECT_EQ(plot.DataViewZHorz, 1);
}

TEST_F(PlotLayoutManager, RemovingTheOnlyObjectOfARowClosesTheGap) {
  TxXYPlot plot;
  plot.AddXAxis();  // overlaps X axis 1: a new row 0, everything horizontal moves up
  ASSERT_EQ(plot.XAxis(0)->ZOrder(), 1);
  ASSERT_EQ(plot.DataViewZHorz, 2);
  ASSERT_EQ(plot.Label(0)->ZOrder(), 3);
  ASSERT_EQ(plot.ToolBar(0)->ZOrder(), 4);
  plot.DeleteXAxis(1);
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);
  EXPECT_EQ(plot.DataViewZHorz, 1);
  EXPECT_EQ(plot.Label(0)->ZOrder(), 2);
  EXPECT_EQ(plot.ToolBar(0)->ZOrder(), 3);
  EXPECT_EQ(plot.Legend(0)->ZOrder(), 2);  // vertical: untouched
  EXPECT_EQ(Objects(plot.LayoutManager().BottomList()), (std::vector<TxPlotLayoutObject*>{plot.XAxis(0)}));

}

TEST_F(PlotLayoutManager, ReversedAxesTurnAndEachTakesRowZero) {
  TxXYPlot plot;
  plot.AddYAxis();  // a second Y axis: new row 0 on the left, the first moves to 1
  ASSERT_EQ(plot.YAxis(0)->ZOrder(), 1);
  plot.SetXYAxesReverse(true);
  EXPECT_TRUE(plot.XYAxesReverse());
  EXPECT_TRUE(plot.LayoutManager().XYAxesReverse());
  EXPECT_FALSE(plot.XAxis(0)->Horizontal());
  EXPECT_TRUE(plot.YAxis(0)->Horizontal());
  EXPECT_TRUE(plot.YAxis(1)->Horizontal());
  // Each axis was placed at row 0 of its new orientation; the two Y axes overlap, so one of
  // them pushed the other out.
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);
  EXPECT_EQ(std::min(plot.YAxis(0)->ZOrder(), plot.YAxis(1)->ZOrder()), 0);
  EXPECT_EQ(std::max(plot.YAxis(0)->ZOrder(), plot.YAxis(1)->ZOrder()), 1);
  TxPlotLayoutManager& manager = plot.LayoutManager();
  EXPECT_EQ(Objects(manager.LeftList()), (std::vector<TxPlotLayoutObject*>{plot.XAxis(0)}));
  EXPECT_EQ(manager.BottomList().size(), 2u);
  // The rows below the data view stay below it, those above it above it.
  EXPECT_LT(plot.XAxis(0)->ZOrder(), plot.DataViewZVert);
  EXPECT_GT(plot.Legend(0)->ZOrder(), plot.DataViewZVert);
  EXPECT_GT(plot.Label(0)->ZOrder(), plot.DataViewZHorz);
  // Axes added now take the reversed orientation.
  EXPECT_FALSE(plot.XAxis(plot.AddXAxis())->Horizontal());
}

TEST_F(PlotLayoutManager, KeysCompareAsTextSoZOrder1000SortsBefore999) {
  TxPlotComponent plot;
  TxPlotLayoutManager& manager = plot.LayoutManager();
  plot.SuspendLayout();
  auto* high = AddSized<SizedLegend>(plot, plot.MasterManager().LegendManager(), false, 1000, 10);
  auto* low = AddSized<SizedLegend>(plot, plot.MasterManager().LegendManager(), false, 999, 10);
  plot.ResumeLayout();
  EXPECT_EQ(Objects(manager.RightList()), (std::vector<TxPlotLayoutObject*>{high, low}));
  EXPECT_EQ(manager.RightList()[0].Key, "1000000");
  EXPECT_EQ(manager.RightRowCount(), 2);
}

TEST_F(PlotLayoutManager, AChangedStartPercentReordersARowOnlyAtTheNextRebuild) {
  TxPlotComponent plot;
  TxPlotLayoutManager& manager = plot.LayoutManager();
  plot.SuspendLayout();
  SizedLabel* a = AddLabel(plot, 4, 16, 0, 50);
  SizedLabel* b = AddLabel(plot, 4, 16, 50, 100);
  plot.ResumeLayout();
  ASSERT_EQ(Objects(manager.TopList()), (std::vector<TxPlotLayoutObject*>{a, b}));
  a->SetStartPercent(60);
  a->SetStopPercent(100);
  b->SetStartPercent(0);
  b->SetStopPercent(40);
  EXPECT_EQ(Objects(manager.TopList()), (std::vector<TxPlotLayoutObject*>{a, b}));
  // The layout pass follows the lists: a stays the one with a neighbour after it.
  TRecordingCanvas canvas;
  plot.LayoutObjects(canvas);
  EXPECT_TRUE(a->StackedAfter());
  EXPECT_TRUE(b->StackedBefore());
  // A placement change of another object rebuilds.
  AddToolBar(plot, 7, 20);
  EXPECT_EQ(Objects(manager.TopList()).front(), b);
  EXPECT_EQ(Objects(manager.TopList())[1], a);
}

TEST_F(PlotLayoutManager, TablesAndTheDataViewRowsReSortOnlyAtTheNextRebuild) {
  TxXYPlot plot;
  TxPlotLayoutManager& manager = plot.LayoutManager();
  TxPlotTable* table = plot.Table(plot.AddTable());
  table->SetZOrder(9);  // no layout change of its own: still on the left
  EXPECT_EQ(Objects(manager.LeftList()).front(), table);
  plot.DataViewZVert = 0;  // the Y axis row would now be right of the data view
  EXPECT_EQ(manager.RightList().size(), 1u);
  manager.Rebuild();
  EXPECT_EQ(manager.LeftList().size(), 0u);
  EXPECT_EQ(manager.RightList().size(), 3u);
  EXPECT_EQ(manager.VerticalPlaceholder().ZOrder(), 0);
}

TEST_F(PlotLayoutManager, PlacementModesOpenRowsAtOrAfterARow) {
  TxPlotComponent plot;
  plot.SuspendLayout();
  SizedLabel* a = AddLabel(plot, 2, 10);
  SizedLabel* b = AddLabel(plot, 3, 10);
  SizedLabel* c = AddLabel(plot, 4, 10);
  plot.ResumeLayout();
  TxPlotLayoutManager& manager = plot.LayoutManager();
  manager.Place(c, 2, 1);  // a new row 2: the rows at and above move out
  EXPECT_EQ(a->ZOrder(), 3);
  EXPECT_EQ(b->ZOrder(), 4);
  EXPECT_EQ(c->ZOrder(), 2);
  EXPECT_EQ(plot.DataViewZHorz, 1);
  manager.Place(a, 4, 2);  // a new row after 4
  EXPECT_EQ(a->ZOrder(), 5);
  EXPECT_EQ(b->ZOrder(), 4);
  EXPECT_EQ(manager.TopRowCount(), 3);
  // Closing a gap only moves rows when the object is alone in its row.
  manager.CloseGap(b);
  EXPECT_EQ(a->ZOrder(), 4);
  EXPECT_EQ(b->ZOrder(), 4);
}

TEST_F(PlotLayoutManager, AnInactiveManagerNeitherPlacesNorSorts) {
  TxXYPlot plot;
  TxPlotLayoutManager& manager = plot.LayoutManager();
  plot.SuspendLayout();
  plot.AddXAxis();
  EXPECT_EQ(plot.XAxis(0)->ZOrder(), 0);  // not pushed
  EXPECT_EQ(plot.XAxis(1)->ZOrder(), 0);
  EXPECT_EQ(manager.BottomList().size(), 1u);
  plot.DeleteXAxis(1);
  plot.SetXYAxesReverse(true);
  EXPECT_EQ(plot.XAxis(0)->Horizontal(), true);  // turned only while active
  plot.ResumeLayout();
  EXPECT_EQ(manager.BottomList().size(), 1u);
  EXPECT_EQ(manager.LeftList().size(), 1u);
}

}  // namespace
