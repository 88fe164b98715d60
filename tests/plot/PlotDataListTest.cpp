// The channel point stores: growth, ring mode, deletion, flags and attributes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "PlotDataCompactList.h"
#include "PlotDataFullList.h"
#include "PlotDataNullList.h"

namespace {

using ListFactory = std::function<std::unique_ptr<TxPlotDataCustomList>()>;

// One row of the table that the shared tests loop over. itemSize is the bytes of one record, and
// deleteMessage is kept per store because the full store's text differs from the others in its
// capitals.
struct StoreKind {
  std::string name;
  ListFactory make;
  int itemSize;
  const char* deleteMessage;
};

// Each row holds a factory, so every test starts on a fresh, empty list. The interval store cannot
// join these rows: it derives X from the first point and one interval, and it lets DeleteFirst
// remove all points.
std::vector<StoreKind> AllStores() {
  return {
      {"null", [] { return std::make_unique<TxPlotDataNullList>(); }, 24, "Delete size out of Range"},
      {"full", [] { return std::make_unique<TxPlotDataFullList>(); }, 136, "Delete Size Out Of Range"},
      {"compact", [] { return std::make_unique<TxPlotDataCompactList>(); }, 8, "Delete size out of Range"},
  };
}

// Turns a raise into text, so one comparison checks both that f raised and with which message.
// Only Exception is caught; any other type escapes to the test framework and fails the test.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

// Reads by logical index, oldest point first, so a wrapped ring is compared in the order of its
// points and not of its slots.
std::vector<double> Xs(const TxPlotDataCustomList& list) {
  std::vector<double> xs;
  for (int i = 0; i < list.Count(); ++i) xs.push_back(list.GetX(i));
  return xs;
}

// Y is ten times X, so a Y read back tells which point it belongs to. The two flags are Null and
// then Empty.
void AddXs(TxPlotDataCustomList& list, std::initializer_list<double> xs) {
  for (double x : xs) list.Add(false, false, x, x * 10);
}

TEST(PlotDataList, ItemSizesAndMaximumCapacity) {
  for (const StoreKind& kind : AllStores()) {
    SCOPED_TRACE(kind.name);
    auto list = kind.make();
    EXPECT_EQ(list->ItemSize(), kind.itemSize);
    // The limit is the number of whole records whose bytes fit in a signed 32-bit size: 2147483647
    // / 136 = 15790320 for the full store.
    EXPECT_EQ(list->MaxCount(), 2147483647 / kind.itemSize);
    EXPECT_EQ(MessageOf([&] { list->SetCapacity(list->MaxCount() + 1); }), "Exceed Maximum List Size");
    // The refused request must leave the list as it was, with nothing allocated.
    EXPECT_EQ(list->Capacity(), 0);
  }
  // Half the compact record, because no X is stored per point.
  EXPECT_EQ(TxPlotDataCompactIntervalList().ItemSize(), 4);
  EXPECT_EQ(TxPlotDataFullList().MaxCount(), 15790320);
  EXPECT_EQ(TxPlotDataNullList().MaxCount(), 89478485);
}

TEST(PlotDataList, GrowingCapacitiesFollowTheGrowthRule) {
  TxPlotDataNullList list;
  std::vector<int> capacities;
  for (int i = 0; i < 13; ++i) {
    list.Add(false, false, i, i);
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  // Capacity grows by 4 up to 12 and then by 16, so the 13th point takes it from 12 to 28.
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28}));
  // Past 64 records a quarter more each time.
  while (list.Count() < 76) list.Add(false, false, 0, 0);
  // Three more steps of 16 lead from 28 to 76, and the list is now exactly full. The next Add has
  // to grow it by 76 / 4 = 19, to 95.
  EXPECT_EQ(list.Capacity(), 76);
  list.Add(false, false, 0, 0);
  EXPECT_EQ(list.Capacity(), 95);
  // Memory is counted by capacity, not by the 77 points held.
  EXPECT_EQ(list.GetMemorySize(), 95 * 24);
}

TEST(PlotDataList, ARingKeepsTheNewestPointsInOrderAndAddReturnsTheLogicalIndex) {
  for (const StoreKind& kind : AllStores()) {
    SCOPED_TRACE(kind.name);
    auto list = kind.make();
    list->SetRingBufferSize(3);
    EXPECT_EQ(list->GetRingBufferSize(), 3);
    std::vector<int> returned;
    for (double x : {1, 2, 3, 4, 5}) returned.push_back(list->Add(false, false, x, x * 10));
    // Once the ring is full, each new point replaces the oldest and takes the last logical index,
    // so Add keeps returning 2.
    EXPECT_EQ(returned, (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(Xs(*list), (std::vector<double>{3, 4, 5}));
    // Head is the slot of the oldest point. Five points went to slots 0, 1, 2, 0, 1, so the slots
    // hold 4, 5, 3: logical index 0 is slot 2, and index 1 wraps to slot 0.
    EXPECT_EQ(list->Head(), 2);
    EXPECT_EQ(list->MapIndex(0), 2);
    EXPECT_EQ(list->MapIndex(1), 0);
    // Editing the index Add returned edits the point just added.
    const int index = list->Add(false, false, 6, 60);
    list->SetY(index, -1);
    EXPECT_EQ(list->GetY(2), -1);
    EXPECT_EQ(list->GetX(2), 6);
    EXPECT_EQ(list->GetY(1), 50);
  }
}

TEST(PlotDataList, RingSizeChanges) {
  for (const StoreKind& kind : AllStores()) {
    SCOPED_TRACE(kind.name);
    // Size 2 on a growing list of 5 keeps the last two.
    auto list = kind.make();
    AddXs(*list, {1, 2, 3, 4, 5});
    list->SetRingBufferSize(2);
    EXPECT_EQ(list->Capacity(), 2);
    EXPECT_EQ(Xs(*list), (std::vector<double>{4, 5}));

    // A wrapped ring resized keeps its newest points in order, smaller or larger.
    auto ring = kind.make();
    ring->SetRingBufferSize(4);
    AddXs(*ring, {1, 2, 3, 4, 5, 6});
    // Makes sure the ring really has wrapped; with Head at 0 the resize below would not have to
    // put any points back in order.
    ASSERT_NE(ring->Head(), 0);
    ring->SetRingBufferSize(3);
    EXPECT_EQ(Xs(*ring), (std::vector<double>{4, 5, 6}));
    AddXs(*ring, {7, 8});
    ring->SetRingBufferSize(5);
    EXPECT_EQ(Xs(*ring), (std::vector<double>{6, 7, 8}));
    AddXs(*ring, {9, 10, 11});
    // The ring of 5 held 6, 7, 8, so two of the new points fill it and the third pushes out 6.
    EXPECT_EQ(Xs(*ring), (std::vector<double>{7, 8, 9, 10, 11}));

    // Turning a wrapped ring off keeps the points and the list grows again.
    ring->SetRingBufferSize(0);
    EXPECT_FALSE(ring->RingMode());
    EXPECT_EQ(ring->GetRingBufferSize(), 0);
    AddXs(*ring, {12});
    EXPECT_EQ(Xs(*ring), (std::vector<double>{7, 8, 9, 10, 11, 12}));
  }
}

TEST(PlotDataList, ClearReleasesAGrowingListButAKeepsARing) {
  for (const StoreKind& kind : AllStores()) {
    SCOPED_TRACE(kind.name);
    auto list = kind.make();
    AddXs(*list, {1, 2, 3});
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Capacity(), 0);

    list->SetRingBufferSize(3);
    AddXs(*list, {1, 2, 3, 4});
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Head(), 0);
    // A ring's capacity is its size, so Clear keeps the storage and only resets Count and Head.
    EXPECT_EQ(list->Capacity(), 3);
    AddXs(*list, {7});
    EXPECT_EQ(Xs(*list), (std::vector<double>{7}));
  }
}

TEST(PlotDataList, DeleteFirstBoundsAndMessages) {
  for (const StoreKind& kind : AllStores()) {
    SCOPED_TRACE(kind.name);
    auto list = kind.make();
    AddXs(*list, {1, 2, 3, 4});
    // These stores must keep at least one point: of four, deleting 3 is accepted and deleting 4 is
    // refused, with the list left untouched.
    EXPECT_EQ(MessageOf([&] { list->DeleteFirst(4); }), kind.deleteMessage);
    EXPECT_EQ(MessageOf([&] { list->DeleteFirst(-1); }), kind.deleteMessage);
    EXPECT_EQ(list->Count(), 4);
    list->DeleteFirst(0);
    EXPECT_EQ(list->Count(), 4);
    list->DeleteFirst(3);
    EXPECT_EQ(Xs(*list), (std::vector<double>{4}));
  }
}

TEST(PlotDataList, IndexesOutsideTheListAreRefused) {
  for (const StoreKind& kind : AllStores()) {
    SCOPED_TRACE(kind.name);
    auto list = kind.make();
    AddXs(*list, {1, 2});
    for (int bad : {-1, 2}) {
      EXPECT_EQ(MessageOf([&] { list->GetY(bad); }), "Index out of Bounds");
      EXPECT_EQ(MessageOf([&] { list->SetX(bad, 0); }), "Index out of Bounds");
      EXPECT_EQ(MessageOf([&] { list->GetPoint(bad); }), "Index out of Bounds");
    }
    EXPECT_EQ(Xs(*list), (std::vector<double>{1, 2}));
  }
}

// A stretch read in one call is each point as GetPoint reads it, across the end of a wrapped
// ring too; a stretch reaching outside the points raises as GetPoint does.
TEST(PlotDataList, AStretchOfPointsReadsAsEachPointAlone) {
  for (const StoreKind& kind : AllStores())
    for (const int ring : {0, 7}) {
      SCOPED_TRACE(kind.name + (ring ? ", wrapped ring" : ""));
      auto list = kind.make();
      list->SetRingBufferSize(ring);
      // The two remainders give points with neither flag, with one, and with both (i = 5). Eleven
      // points in a ring of 7 leave 4 to 10, with Head at slot 4.
      for (int i = 0; i < 11; ++i) list->Add(i % 4 == 1, i % 3 == 2, i + 0.5, -i * 2.0);
      ASSERT_EQ(list->Head() != 0, ring != 0);
      // In the ring, the stretch {1, 3} lies in slots 5, 6 and 0, so it crosses the end of the
      // storage. The last stretch is empty and must write nothing.
      const struct {
        int first, count;
      } stretches[] = {{0, list->Count()}, {1, 3}, {2, list->Count() - 2}, {list->Count() - 1, 1}, {3, 0}};
      for (const auto& s : stretches) {
        // One element more than asked for, filled with an X of -7 that no point has, so a write
        // past the stretch shows up.
        std::vector<TxPlotDataPoint> got(static_cast<std::size_t>(s.count) + 1, TxPlotDataPoint{-7, -7, true, true});
        list->GetPoints(s.first, s.count, got.data());
        for (int k = 0; k < s.count; ++k) {
          const TxPlotDataPoint one = list->GetPoint(s.first + k);
          const TxPlotDataPoint& p = got[static_cast<std::size_t>(k)];
          EXPECT_TRUE(p.X == one.X && p.Y == one.Y && p.Empty == one.Empty && p.Null == one.Null)
              << s.first << "+" << k;
        }
        EXPECT_EQ(got.back().X, -7) << "nothing written past the stretch";
      }
      TxPlotDataPoint out[4];
      EXPECT_EQ(MessageOf([&] { list->GetPoints(-1, 2, out); }), "Index out of Bounds");
      EXPECT_EQ(MessageOf([&] { list->GetPoints(list->Count() - 2, 3, out); }), "Index out of Bounds");
    }
}

TEST(PlotDataList, SetCapacityCutsTheCountAndKeepsTheFirstPoints) {
  TxPlotDataFullList list;
  AddXs(list, {1, 2, 3, 4, 5});
  // A capacity below the count drops points from the end, here 4 and 5; raising it again does not
  // bring them back.
  list.SetCapacity(3);
  EXPECT_EQ(Xs(list), (std::vector<double>{1, 2, 3}));
  list.SetCapacity(100);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Capacity(), 100);
}

TEST(PlotDataNullList, FlagsAreIsolatedAndStylesKeepFourBits) {
  TxPlotDataNullList list;
  list.Attributes.MarkersVisible = true;
  list.Attributes.MarkersStyle = xpmsDiamond;
  // The point takes its marker visibility and style from Attributes at the moment of Add, so both
  // must be set before.
  list.Add(false, true, 1.5, 2.5);
  EXPECT_TRUE(list.GetMarkersVisible(0));
  EXPECT_EQ(list.GetMarkersStyle(0), xpmsDiamond);

  list.SetNull(0, true);
  EXPECT_TRUE(list.GetNull(0));
  EXPECT_TRUE(list.GetEmpty(0));
  EXPECT_EQ(list.GetX(0), 1.5);
  EXPECT_EQ(list.GetY(0), 2.5);
  list.SetEmpty(0, false);
  EXPECT_TRUE(list.GetNull(0));
  EXPECT_FALSE(list.GetEmpty(0));
  EXPECT_TRUE(list.GetMarkersVisible(0));

  list.SetMarkersStyle(0, static_cast<TxPlotMarkerStyle>(12));
  EXPECT_EQ(list.GetMarkersStyle(0), 12);
  // Only the low four bits of a style are kept: 12 fits, while 17 is 16 + 1 and reads back as 1.
  list.SetMarkersStyle(0, static_cast<TxPlotMarkerStyle>(17));
  EXPECT_EQ(list.GetMarkersStyle(0), 1);
  list.SetMarkersVisible(0, false);
  EXPECT_FALSE(list.GetMarkersVisible(0));
  EXPECT_TRUE(list.GetNull(0));
  EXPECT_EQ(list.GetMarkersStyle(0), 1);

  const TxPlotDataPoint p = list.GetPoint(0);
  EXPECT_EQ(p.X, 1.5);
  EXPECT_EQ(p.Y, 2.5);
  EXPECT_FALSE(p.Empty);
  EXPECT_TRUE(p.Null);
}

TEST(PlotDataList, ChannelColourReachesExistingPointsOnlyWithoutPerPointAttributes) {
  TxPlotDataNullList nullList;
  TxPlotDataFullList fullList;
  // The colour changes between the two points: the full store copied red into the first one, while
  // the null store reads the channel's current colour for both.
  for (TxPlotDataCustomList* list : {static_cast<TxPlotDataCustomList*>(&nullList),
                                     static_cast<TxPlotDataCustomList*>(&fullList)}) {
    list->Attributes.Color = clRed;
    list->Add(false, false, 1, 1);
    list->Attributes.Color = clBlue;
    list->Add(false, false, 2, 2);
  }
  EXPECT_FALSE(nullList.KeepsTraceAttributesPerPoint());
  EXPECT_FALSE(TxPlotDataCompactList().KeepsTraceAttributesPerPoint());
  EXPECT_TRUE(fullList.KeepsTraceAttributesPerPoint());
  EXPECT_EQ(nullList.GetColor(0), clBlue);
  EXPECT_EQ(nullList.GetColor(1), clBlue);
  EXPECT_EQ(fullList.GetColor(0), clRed);
  EXPECT_EQ(fullList.GetColor(1), clBlue);
  // Writing a point's colour is ignored by the standard store.
  nullList.SetColor(0, clLime);
  EXPECT_EQ(nullList.GetColor(0), clBlue);
  fullList.SetColor(0, clLime);
  EXPECT_EQ(fullList.GetColor(0), clLime);
}

TEST(PlotDataFullList, NewPointsStartTheHighLowValuesAndTheCharacterAtZero) {
  TxPlotDataFullList list;
  list.Attributes.MarkersCharacter = 'x';
  list.Attributes.BarWidth = 3.5;
  // Dirty memory first: a point written and removed again.
  list.SetRingBufferSize(1);
  list.Add(false, false, 1, 1);
  list.SetOpen(0, 7);
  list.SetClose(0, 8);
  list.SetRangeA(0, 9);
  list.Add(true, false, 2, 2);
  EXPECT_EQ(list.GetOpen(0), 0);
  EXPECT_EQ(list.GetClose(0), 0);
  EXPECT_EQ(list.GetRangeA(0), 0);
  EXPECT_EQ(list.GetRangeB(0), 0);
  // The character starts at 0 although Attributes holds 'x', whereas the bar width is copied from
  // Attributes.
  EXPECT_EQ(list.GetMarkersCharacter(0), 0);
  EXPECT_EQ(list.GetBarWidth(0), 3.5);
  EXPECT_TRUE(list.GetBarVisible(0));
  EXPECT_TRUE(list.GetNull(0));
}

TEST(PlotDataCompactList, KeepsSinglePrecisionAndNoFlags) {
  TxPlotDataCompactList list;
  list.Add(true, true, 0.1, 0.2);
  EXPECT_EQ(list.GetX(0), static_cast<double>(0.1f));
  EXPECT_NE(list.GetX(0), 0.1);
  // As a float, 0.1 is off by about 1.5e-9. The 2.5 written below has an exact float form, so it
  // can be compared for equality.
  EXPECT_NEAR(list.GetX(0), 0.1, 1e-8);
  EXPECT_FALSE(list.GetNull(0));
  EXPECT_FALSE(list.GetEmpty(0));
  list.SetX(0, 2.5);
  EXPECT_EQ(list.GetPoint(0).X, 2.5);
}

TEST(PlotDataCompactIntervalList, XComesFromTheFirstPointAndTheFirstInterval) {
  TxPlotDataCompactIntervalList list;
  list.Add(false, false, 10, 1);
  // X is the first X plus index times interval, here 10 + 1 * -1 = 9.
  EXPECT_EQ(list.GetX(1), 9);  // the interval is still -1: no range check, no error
  list.Add(false, false, 12, 2);
  list.Add(false, false, 100, 3);
  // The second point fixes the interval at 12 - 10 = 2. The X of 100 given with the third is not
  // kept, and it reads as 10 + 2 * 2 = 14.
  EXPECT_EQ(Xs(list), (std::vector<double>{10, 12, 14}));
  EXPECT_EQ(list.GetY(2), 3);

  // Moving the first X shifts all the points, and the interval stays 2.
  list.SetX(0, 100);
  EXPECT_EQ(Xs(list), (std::vector<double>{100, 102, 104}));
  const std::string refused =
      "Data Style does not support setting individual X-Value with the exception of the first X-Value";
  EXPECT_EQ(MessageOf([&] { list.SetX(1, 5); }), refused);

  list.Clear();
  // With no points there is no first X to set, so index 0 is refused as well.
  EXPECT_EQ(MessageOf([&] { list.SetX(0, 5); }), refused);
  list.Add(false, false, 5, 1);
  list.Add(false, false, 6, 1);
  // Clear also forgot the old interval: the new one is 6 - 5 = 1, where the old 2 would give 7.
  EXPECT_EQ(Xs(list), (std::vector<double>{5, 6}));
}

TEST(PlotDataCompactIntervalList, RingsAndDeletionKeepEachPointsX) {
  TxPlotDataCompactIntervalList ring;
  ring.SetRingBufferSize(3);
  for (double x : {0, 1, 2, 3}) ring.Add(false, false, x, x * 10);
  // Dropping the oldest point must move the first X on by one interval, from 0 to 1, or the
  // remaining points would read 0, 1, 2.
  EXPECT_EQ(Xs(ring), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(ring.GetY(0), 10);

  TxPlotDataCompactIntervalList list;
  for (double x : {0, 2, 4, 6}) list.Add(false, false, x, x);
  list.DeleteFirst(4);  // all points may go
  EXPECT_EQ(list.Count(), 0);
  for (double x : {8, 10, 12}) list.Add(false, false, x, x);
  list.DeleteFirst(1);
  // Deleting n points moves the first X by n intervals, 8 + 1 * 2 = 10, so X still matches the Y
  // stored with it.
  EXPECT_EQ(Xs(list), (std::vector<double>{10, 12}));
  EXPECT_EQ(list.GetY(0), 10);
  EXPECT_EQ(MessageOf([&] { list.DeleteFirst(3); }), "Delete size out of Range");
}

}  // namespace
