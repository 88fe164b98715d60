// Working records of the channel and limit drawing.
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "PlotValueClasses.h"

namespace {

// Checks the small records the channel and limit drawing collect into. A point record gathers the
// samples of one pixel column as they are added, a list holds limit triples by index, and a
// sequence record keeps a digital run's ends. Resetting or clearing marks the contents as not
// valid and leaves old numbers standing, so the flags must be read first.
TEST(PlotValueClasses, MinMaxPointCollectsOneColumn) {
  TxPlotMinMaxPoint p;
  EXPECT_TRUE(p.Empty);
  EXPECT_LT(p.MaxY, p.MinY);
  EXPECT_EQ(p.MaxY, -1e301);
  EXPECT_EQ(p.MinY, 1e301);

  p.Add(7, 1.0, 5.0);
  EXPECT_FALSE(p.Empty);
  EXPECT_EQ(p.PixelX, 7);
  EXPECT_EQ(p.MaxY, 5.0);
  EXPECT_EQ(p.MinY, 5.0);
  EXPECT_EQ(p.FirstY, 5.0);
  EXPECT_EQ(p.LastY, 5.0);

  // The first Add fixes the column: PixelX stays 7 and FirstX stays 1.0 though these samples pass
  // 8. The extremes and LastY still move.
  p.Add(8, 2.0, -3.0);
  p.Add(8, 3.0, 9.0);
  p.Add(8, 4.0, 1.0);
  EXPECT_EQ(p.PixelX, 7);
  EXPECT_EQ(p.FirstX, 1.0);
  EXPECT_EQ(p.MinY, -3.0);
  EXPECT_EQ(p.MaxY, 9.0);
  EXPECT_EQ(p.FirstY, 5.0);
  EXPECT_EQ(p.LastY, 1.0);

  TxPlotMinMaxPoint copy;
  copy.CopyFrom(p);
  EXPECT_EQ(copy.PixelX, 7);
  EXPECT_FALSE(copy.Empty);
  EXPECT_EQ(copy.MinY, -3.0);
  EXPECT_EQ(copy.LastY, 1.0);

  p.Reset();
  EXPECT_TRUE(p.Empty);
  EXPECT_EQ(p.PixelX, 7);  // kept
  EXPECT_EQ(p.LastY, 1.0);
  EXPECT_EQ(p.ClassName(), "TxPlotMinMaxPoint");
}

TEST(PlotValueClasses, LimitListElementsAndBounds) {
  TxLimitDataList list;
  EXPECT_EQ(list.Add(1, 2, 3), 0);
  EXPECT_EQ(list.Add(4, 5, 6), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Position(1), 4);
  EXPECT_EQ(list.FirstBound(1), 5);
  EXPECT_EQ(list.SecondBound(0), 3);
  // The two indices just outside the valid 0..1.
  for (int bad : {-1, 2}) {
    try {
      list.Item(bad);
      ADD_FAILURE() << "index " << bad << " was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Index out of Bounds");
    }
  }
  EXPECT_THROW(list.Position(2), Exception);
}

TEST(PlotValueClasses, DigitalSequenceClearKeepsTheValues) {
  TDigitalSequenceData d;
  d.StartValid = d.EndValid = d.NextValid = d.HighState = true;
  d.StartX = 1;
  d.NextX = 3;
  d.Clear();
  EXPECT_FALSE(d.StartValid || d.EndValid || d.NextValid);
  // HighState is not one of the flags Clear drops.
  EXPECT_TRUE(d.HighState);
  EXPECT_EQ(d.StartX, 1);
  EXPECT_EQ(d.NextX, 3);
}

}  // namespace
