// The draw order of the objects inside the data view.
#include <gtest/gtest.h>

#include "PlotPaintList.h"

namespace {

TEST(PlotPaintList, DefaultLayersDrawByGroup) {
  TxPlotPaintList list;
  // Added in the reverse of the plot's order, to show that the group letter decides.
  list.Add("000100", TxPaintGroup::Annotation, 7);
  list.Add("000100", TxPaintGroup::Channel, 6);
  list.Add("000100", TxPaintGroup::CartesianXAxis, 5);
  list.Add("000100", TxPaintGroup::CartesianYAxis, 4);
  list.Add("000100", TxPaintGroup::Limit, 3);
  list.Add("000100", TxPaintGroup::DataView, 2);
  list.Add("000100", TxPaintGroup::FilledLimit, 1);
  EXPECT_EQ(list.Objects(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(PlotPaintList, LayerOrdersFirstAndEqualKeysDrawInReverse) {
  TxPlotPaintList list;
  list.Add("000100", TxPaintGroup::DataView, 0);
  list.Add("000100", TxPaintGroup::Channel, 1);
  list.Add("000100", TxPaintGroup::Channel, 2);
  list.Add("000099", TxPaintGroup::Channel, 3);  // a channel on layer 99: before the grid
  list.Add("000100", TxPaintGroup::Channel, 4);
  EXPECT_EQ(list.Objects(), (std::vector<int>{3, 0, 4, 2, 1}));
  list.Clear();
  EXPECT_TRUE(list.Objects().empty());
}

}  // namespace
