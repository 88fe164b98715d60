// Row assignment of the layout manager: placing, closing gaps, turning the axes.
#include <gtest/gtest.h>

#include "PlotLayoutRows.h"

namespace {

TxLayoutRowEntry Entry(bool horizontal, int zOrder, double start = 0, double stop = 100,
                       TxLayoutRowKind kind = TxLayoutRowKind::Object) {
  TxLayoutRowEntry entry;
  entry.Horizontal = horizontal;
  entry.ZOrder = zOrder;
  entry.StartPercent = start;
  entry.StopPercent = stop;
  entry.Kind = kind;
  return entry;
}

std::vector<int> ZOrders(const std::vector<TxLayoutRowEntry>& entries) {
  std::vector<int> result;
  for (const auto& entry : entries) result.push_back(entry.ZOrder);
  return result;
}

TEST(PlotLayoutRows, NewObjectSharesAFreeRowOrPushesRowsOutward) {
  std::vector<TxLayoutRowEntry> entries = {
      Entry(true, 1, 0, 100, TxLayoutRowKind::Placeholder),
      Entry(true, 0, 0, 50),                                // X axis, left half of row 0
      Entry(true, 3),                                       // label above the data view
      Entry(false, 0),                                      // vertical: never moved here
      Entry(true, 0, 0, 100, TxLayoutRowKind::DataView),    // data view: never moved
      Entry(true, 7, 50, 100),                              // the new object
  };
  PlaceLayoutRow(entries, 5, 0, 0);
  EXPECT_EQ(ZOrders(entries), (std::vector<int>{1, 0, 3, 0, 0, 0}));

  // An overlapping object opens a new row 0; every row of its orientation, the data view's
  // row included, moves out by one.
  entries.push_back(Entry(true, 9, 25, 75));
  PlaceLayoutRow(entries, 6, 0, 0);
  EXPECT_EQ(ZOrders(entries), (std::vector<int>{2, 1, 4, 0, 0, 1, 0}));

  // Equal extents overlap even when empty.
  std::vector<TxLayoutRowEntry> empty = {Entry(false, 0, 50, 50), Entry(false, 4, 50, 50)};
  PlaceLayoutRow(empty, 1, 0, 0);
  EXPECT_EQ(ZOrders(empty), (std::vector<int>{1, 0}));
}

TEST(PlotLayoutRows, ModesInsertAtOrAfterTheRowOrOnlyShift) {
  struct Case {
    int mode;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {0, 2, 3, 1}},  // row 1 is taken: a new row 1
      {1, {0, 2, 3, 1}},
      {2, {0, 1, 3, 2}},
      {5, {0, 2, 3, 8}},  // only shifts; the object keeps its ZOrder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<TxLayoutRowEntry> entries = {Entry(true, 0), Entry(true, 1), Entry(true, 2), Entry(true, 8)};
    PlaceLayoutRow(entries, 3, 1, c.mode);
    EXPECT_EQ(ZOrders(entries), c.expected);
  }
}

TEST(PlotLayoutRows, RemovingTheOnlyObjectOfARowClosesIt) {
  std::vector<TxLayoutRowEntry> entries = {Entry(true, 0), Entry(true, 1), Entry(true, 2, 0, 50),
                                           Entry(true, 2, 50, 100), Entry(false, 3)};
  CloseLayoutGap(entries, 1);
  EXPECT_EQ(ZOrders(entries), (std::vector<int>{0, 1, 1, 1, 3}));
  // A shared row stays.
  CloseLayoutGap(entries, 2);
  EXPECT_EQ(ZOrders(entries), (std::vector<int>{0, 1, 1, 1, 3}));
}

TEST(PlotLayoutRows, ReversedAxesAreEachPlacedAtRowZero) {
  std::vector<TxLayoutRowEntry> entries = {
      Entry(true, 1, 0, 100, TxLayoutRowKind::Placeholder),
      Entry(false, 1, 0, 100, TxLayoutRowKind::Placeholder),
      Entry(true, 0),   // X axis below the data view
      Entry(false, 0),  // Y axis left of it
  };
  entries[2].XAxis = true;
  entries[3].YAxis = true;
  ReorientLayoutAxes(entries, true);
  EXPECT_FALSE(entries[2].Horizontal);
  EXPECT_TRUE(entries[3].Horizontal);
  EXPECT_EQ(ZOrders(entries), (std::vector<int>{1, 1, 0, 0}));
  ReorientLayoutAxes(entries, false);
  EXPECT_TRUE(entries[2].Horizontal);
  EXPECT_FALSE(entries[3].Horizontal);
  EXPECT_EQ(ZOrders(entries), (std::vector<int>{1, 1, 0, 0}));
}

}  // namespace
