// The dock's row engine over plain records: wrapping, shrinking, full-size and stretching
// windows, gaps, row numbering and the dock's thickness.
#include <gtest/gtest.h>

#include <vector>

#include "DkDockLayout.h"

namespace {

TDkLayoutWindow Bar(int row, int pos, int length, int cross = 22) {
  TDkLayoutWindow w;
  w.DockRow = row;
  w.DockPos = pos;
  w.FullLength = length;
  w.CrossSize = cross;
  return w;
}

TDkLayoutInput Dock(int length, std::vector<TDkLayoutWindow> windows) {
  TDkLayoutInput in;
  in.DockLength = length;
  in.Windows = std::move(windows);
  return in;
}

}  // namespace

TEST(DkDockLayout, EmptyDockThickness) {
  struct Case {
    bool fixAlign, designing;
    int visibleWindows;
    int thickness;
  } cases[] = {{false, false, 0, 0}, {true, false, 0, 1}, {false, true, 0, 9}, {true, true, 0, 1}};
  for (const Case& c : cases) {
    TDkLayoutInput in = Dock(300, {});
    in.FixAlign = c.fixAlign;
    in.Designing = c.designing;
    TDkDockLayoutResult r = LayoutDockRecords(in);
    EXPECT_TRUE(r.Empty);
    EXPECT_EQ(r.DockThickness, c.thickness) << c.fixAlign << c.designing;
  }
  // Hidden windows alone leave the dock empty.
  TDkLayoutInput hidden = Dock(300, {Bar(0, 0, 50)});
  hidden.Windows[0].Visible = false;
  EXPECT_EQ(LayoutDockRecords(hidden).DockThickness, 0);
}

TEST(DkDockLayout, ThreeBarsWrapFromTheFirstThatDoesNotFit) {
  TDkDockLayoutResult r = LayoutDockRecords(Dock(200, {Bar(0, -1, 80), Bar(0, -1, 80), Bar(0, -1, 80)}));
  ASSERT_EQ(r.Windows.size(), 3u);
  EXPECT_EQ(r.Windows[0].Row, 0);
  EXPECT_EQ(r.Windows[1].Row, 0);
  EXPECT_EQ(r.Windows[2].Row, 1);
  EXPECT_EQ(r.Windows[0].Bounds, Bounds(0, 0, 80, 26));
  EXPECT_EQ(r.Windows[1].Bounds, Bounds(80, 0, 80, 26));
  EXPECT_EQ(r.Windows[2].Bounds, Bounds(0, 26, 80, 26));
  EXPECT_EQ(r.DockThickness, 52);

  // Wrapping moves the windows of later rows down as well.
  TDkDockLayoutResult later =
      LayoutDockRecords(Dock(200, {Bar(0, -1, 80), Bar(0, -1, 80), Bar(0, -1, 80), Bar(1, 0, 40)}));
  EXPECT_EQ(later.Windows[3].Row, 2);
}

// A window dropped along a row that has no room left for it moves on to a row of its own and
// starts it: the place it asked for along the full row leaves no empty stretch before it there.
TEST(DkDockLayout, AWrappedWindowStartsTheRowItMovedOnTo) {
  struct Case {
    const char* what;
    std::vector<TDkLayoutWindow> windows;
    std::vector<int> wrappedPos;  // along the new row, by window index from 1
  } cases[] = {
      {"dropped after the first, past its end", {Bar(0, 0, 150), Bar(0, 170, 120)}, {0}},
      {"dropped well along the row", {Bar(0, 0, 150), Bar(0, 230, 120)}, {0}},
      {"two moved on keep their spacing", {Bar(0, 0, 150), Bar(0, 160, 60), Bar(0, 230, 30)}, {0, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TDkDockLayoutResult r = LayoutDockRecords(Dock(200, c.windows));
    ASSERT_EQ(r.Windows.size(), c.windows.size());
    EXPECT_EQ(r.Windows[0].Row, 0);
    for (std::size_t i = 1; i < c.windows.size(); ++i) {
      EXPECT_EQ(r.Windows[i].Row, 1) << i;
      EXPECT_EQ(r.Windows[i].Bounds.Left, c.wrappedPos[i - 1]) << i;
    }
  }
}

TEST(DkDockLayout, LimitToOneRowShrinksInsteadOfWrapping) {
  std::vector<TDkLayoutWindow> bars = {Bar(0, -1, 80), Bar(1, -1, 80), Bar(2, -1, 80)};
  for (TDkLayoutWindow& b : bars) {
    b.Shrink = dksmChevron;
    b.MinLength = 30;
  }
  TDkLayoutInput in = Dock(200, bars);
  in.LimitToOneRow = true;
  std::vector<int> remeasured;
  in.Remeasure = [&](int index, int limit) {
    remeasured.push_back(index);
    EXPECT_EQ(limit, 40);
    return 22;
  };
  TDkDockLayoutResult r = LayoutDockRecords(in);
  for (const TDkLayoutWindowResult& w : r.Windows) EXPECT_EQ(w.Row, 0);
  // Without requested positions the second bar overlaps the first, which gives up what the
  // row overflows by (down to its minimum) so the later bars keep their length.
  EXPECT_EQ(r.Windows[0].Bounds, Bounds(0, 0, 40, 26));
  EXPECT_EQ(r.Windows[1].Bounds, Bounds(40, 0, 80, 26));
  EXPECT_EQ(r.Windows[2].Bounds, Bounds(120, 0, 80, 26));
  EXPECT_EQ(r.Windows[0].SizeLimit, 40);
  EXPECT_EQ(r.Windows[2].SizeLimit, 0);
  EXPECT_EQ(remeasured, std::vector<int>{0});

  // Requested positions without overlaps: the last bar shrinks instead.
  TDkLayoutInput placed = in;
  placed.Windows[1].DockPos = 80;
  placed.Windows[2].DockPos = 160;
  remeasured.clear();
  TDkDockLayoutResult pr = LayoutDockRecords(placed);
  EXPECT_EQ(pr.Windows[1].Bounds, Bounds(80, 0, 80, 26));
  EXPECT_EQ(pr.Windows[2].Bounds, Bounds(160, 0, 40, 26));
  EXPECT_EQ(remeasured, std::vector<int>{2});

  // Bars that cannot shrink stay at their length and overflow the row.
  TDkLayoutInput rigid = Dock(200, {Bar(0, -1, 80), Bar(0, -1, 80), Bar(0, -1, 80)});
  rigid.LimitToOneRow = true;
  TDkDockLayoutResult rr = LayoutDockRecords(rigid);
  EXPECT_EQ(rr.Windows[2].Bounds, Bounds(160, 0, 80, 26));
}

TEST(DkDockLayout, FullSizeWindowHasItsRowAlone) {
  std::vector<TDkLayoutWindow> bars = {Bar(0, 0, 50), Bar(0, 60, 50), Bar(0, 120, 50, 30)};
  bars[1].FullSize = true;
  TDkDockLayoutResult r = LayoutDockRecords(Dock(300, bars));
  EXPECT_EQ(r.Windows[1].Row, 0);
  EXPECT_EQ(r.Windows[1].Bounds, Bounds(0, 0, 300, 26));
  EXPECT_EQ(r.Windows[0].Row, 1);
  EXPECT_EQ(r.Windows[2].Row, 1);
  EXPECT_EQ(r.Windows[0].Bounds, Bounds(0, 26, 50, 34));
  EXPECT_EQ(r.Windows[2].Bounds, Bounds(120, 26, 50, 34));
  EXPECT_EQ(r.DockThickness, 60);
}

TEST(DkDockLayout, HidingKeepsRowNumbersFreeingRenumbers) {
  std::vector<TDkLayoutWindow> bars = {Bar(0, 0, 50), Bar(1, 0, 50), Bar(2, 0, 50)};
  bars[1].Visible = false;
  TDkDockLayoutResult hidden = LayoutDockRecords(Dock(300, bars));
  EXPECT_EQ(hidden.Windows[2].Row, 2);
  EXPECT_EQ(hidden.Windows[2].Bounds, Bounds(0, 26, 50, 26));
  EXPECT_EQ(hidden.DockThickness, 52);

  bars.erase(bars.begin() + 1);
  TDkDockLayoutResult freed = LayoutDockRecords(Dock(300, bars));
  EXPECT_EQ(freed.Windows[1].Row, 1);
  EXPECT_EQ(freed.Windows[1].Bounds, Bounds(0, 26, 50, 26));
}

TEST(DkDockLayout, GapsOverlapsAndShifting) {
  // Requested positions leave gaps; a collision puts the later window right after the earlier.
  TDkDockLayoutResult r = LayoutDockRecords(Dock(300, {Bar(0, 20, 50), Bar(0, 60, 50), Bar(0, 200, 50)}));
  EXPECT_EQ(r.Windows[0].Pos, 20);
  EXPECT_EQ(r.Windows[1].Pos, 70);
  EXPECT_EQ(r.Windows[2].Pos, 200);
  // Gaps give way from the end so the row fits.
  TDkDockLayoutResult far = LayoutDockRecords(Dock(300, {Bar(0, 0, 100), Bar(0, 250, 100)}));
  EXPECT_EQ(far.Windows[1].Pos, 200);
  // Sorting is by row and position; equal keys keep the list order.
  TDkDockLayoutResult ties = LayoutDockRecords(Dock(300, {Bar(0, 10, 50), Bar(0, 10, 60), Bar(0, 5, 40)}));
  EXPECT_EQ(ties.Order, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(ties.Windows[2].Pos, 5);
  EXPECT_EQ(ties.Windows[0].Pos, 45);
  EXPECT_EQ(ties.Windows[1].Pos, 95);
}

// A dock that packs its rows: the windows of a row stand end to end from its start, in the order
// their requested places give, whatever gaps those places would leave.
TEST(DkDockLayout, PackedRowsLeaveNoGapBeforeOrBetweenWindows) {
  struct Case {
    const char* what;
    std::vector<TDkLayoutWindow> windows;
    bool dragged;              // the last window is being dragged
    std::vector<TRect> bounds;  // by window index
  } cases[] = {
      {"alone in its column, asked for part way down", {Bar(0, 0, 300, 40), Bar(1, 155, 520, 60)}, false,
       {Bounds(0, 0, 44, 300), Bounds(44, 0, 64, 520)}},
      {"dragged there", {Bar(0, 0, 300, 40), Bar(1, 155, 520, 60)}, true,
       {Bounds(0, 0, 44, 300), Bounds(44, 0, 64, 520)}},
      {"two in a column with gaps between", {Bar(0, 250, 100, 40), Bar(0, 40, 150, 40)}, false,
       {Bounds(0, 150, 44, 100), Bounds(0, 0, 44, 150)}},
      {"a new column asked for part way down", {Bar(0, 0, 300, 40), Bar(1, 0, 300, 40), Bar(2, 290, 400, 30)}, true,
       {Bounds(0, 0, 44, 300), Bounds(44, 0, 44, 300), Bounds(88, 0, 34, 400)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDkLayoutInput in = Dock(600, c.windows);
    in.Vertical = true;
    in.PackRows = true;
    if (c.dragged) in.DraggedIndex = static_cast<int>(c.windows.size()) - 1;
    const TDkDockLayoutResult r = LayoutDockRecords(in);
    for (std::size_t i = 0; i < c.bounds.size(); ++i) {
      EXPECT_EQ(r.Windows[i].Bounds, c.bounds[i]) << "window " << i;
      EXPECT_EQ(r.Windows[i].Pos, c.bounds[i].Top) << "window " << i;
    }
  }
  // Unpacked, the same column keeps the gap it asked for.
  TDkLayoutInput loose = Dock(600, {Bar(0, 0, 300, 40), Bar(1, 155, 420, 60)});
  loose.Vertical = true;
  EXPECT_EQ(LayoutDockRecords(loose).Windows[1].Pos, 155);
}

TEST(DkDockLayout, GapsArePulledInFrontOfTheDraggedWindow) {
  TDkLayoutInput in = Dock(300, {Bar(0, 0, 50), Bar(0, 100, 50), Bar(0, 120, 50), Bar(0, 250, 50)});
  in.DraggedIndex = 2;
  TDkDockLayoutResult r = LayoutDockRecords(in);
  EXPECT_EQ(r.Windows[0].Pos, 0);
  EXPECT_EQ(r.Windows[1].Pos, 70);   // pulled back so the dragged window reaches 120
  EXPECT_EQ(r.Windows[2].Pos, 120);
  EXPECT_EQ(r.Windows[3].Pos, 250);  // the window after it stays
  EXPECT_FALSE(r.SplitAllowed);
}

TEST(DkDockLayout, StretchAbsorbsTheNextGapOrReachesTheEnd) {
  std::vector<TDkLayoutWindow> bars = {Bar(0, 0, 50), Bar(0, 60, 50)};
  bars[1].Stretch = true;
  TDkDockLayoutResult last = LayoutDockRecords(Dock(300, bars));
  EXPECT_EQ(last.Windows[1].Pos, 50);
  EXPECT_EQ(last.Windows[1].Length, 250);

  std::vector<TDkLayoutWindow> middle = {Bar(0, 0, 50), Bar(0, 100, 50)};
  middle[0].Stretch = true;
  TDkDockLayoutResult first = LayoutDockRecords(Dock(300, middle));
  EXPECT_EQ(first.Windows[0].Length, 100);
  EXPECT_EQ(first.Windows[1].Pos, 100);
}

TEST(DkDockLayout, BoundLinesAndVerticalDocks) {
  TDkLayoutInput in = Dock(102, {Bar(0, -1, 50), Bar(0, -1, 50), Bar(0, -1, 10)});
  in.LineCountX = 2;
  in.LineCountY = 2;
  TDkDockLayoutResult r = LayoutDockRecords(in);
  EXPECT_EQ(r.Windows[2].Row, 1);  // 100 pixels available
  EXPECT_EQ(r.DockThickness, 54);

  TDkLayoutInput v = Dock(100, {Bar(0, 10, 40, 30), Bar(1, 0, 40, 20)});
  v.Vertical = true;
  TDkDockLayoutResult vr = LayoutDockRecords(v);
  EXPECT_EQ(vr.Windows[0].Bounds, Bounds(0, 10, 34, 40));
  EXPECT_EQ(vr.Windows[1].Bounds, Bounds(34, 0, 24, 40));
  EXPECT_EQ(vr.DockThickness, 58);
}

TEST(DkDockLayout, RowsBeyondTheRoomAcrossAreMadeThinnerTheThickestFirst) {
  // Rows 34, 64 and 24 thick (content plus the 4-pixel frame); the first may go down to 14,
  // the second to 54, the third not below its content.
  TDkLayoutInput in = Dock(300, {Bar(0, 0, 50, 30), Bar(1, 0, 50, 60), Bar(2, 0, 50, 20)});
  in.Windows[0].MinCrossSize = 10;
  in.Windows[1].MinCrossSize = 50;
  struct Case {
    int limit;
    std::vector<int> rows;
  } cases[] = {
      {0, {34, 64, 24}},    // no limit
      {200, {34, 64, 24}},  // room enough
      {120, {34, 62, 24}},  // the thickest gives way alone
      {100, {22, 54, 24}},  // down to its minimum, then the next
      {80, {14, 54, 24}},   // every row at its minimum: they run past
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    in.CrossLimit = c.limit;
    const TDkDockLayoutResult r = LayoutDockRecords(in);
    EXPECT_EQ(r.RowThickness, c.rows);
    int offset = 0;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(r.Windows[i].Bounds, Bounds(0, offset, 50, c.rows[i]));
      offset += c.rows[i];
    }
    EXPECT_EQ(r.DockThickness, offset);
    EXPECT_EQ(r.FullRowsThickness, 34 + 64 + 24);
    // What the dock asks its parent for, whatever room it has now: every row at its minimum.
    EXPECT_EQ(r.LeastThickness, 14 + 54 + 24);
    EXPECT_EQ(r.Windows[1].Thickness, 60);  // the content's own, whatever room it gets
  }

  // A bar cut to the dock's length and re-measured two lines thick is no thinner than that.
  TDkLayoutInput wrapped = Dock(100, {Bar(0, 0, 160, 22)});
  wrapped.Windows[0].Shrink = dksmWrap;
  wrapped.Windows[0].MinLength = 60;
  wrapped.Remeasure = [](int, int limit) { return limit > 0 ? 44 : 22; };
  wrapped.CrossLimit = 30;
  EXPECT_EQ(LayoutDockRecords(wrapped).RowThickness, std::vector<int>{48});
}

// A row that runs past the dock's length even so (a window alone in its row longer than the dock,
// or one row for all) gives its windows less length from its end, each down to its least length;
// a window without one keeps its length. Their contents keep their size.
TEST(DkDockLayout, ARowBeyondTheDocksLengthGivesWayFromItsEnd) {
  TDkLayoutInput alone = Dock(399, {Bar(0, 0, 581, 300)});
  alone.Vertical = true;
  alone.Windows[0].LeastLength = 388;
  TDkDockLayoutResult r = LayoutDockRecords(alone);
  EXPECT_EQ(r.Windows[0].Bounds, Bounds(0, 0, 304, 399));
  EXPECT_EQ(r.Windows[0].Thickness, 300);
  alone.DockLength = 300;  // never below its least: it runs past
  EXPECT_EQ(LayoutDockRecords(alone).Windows[0].Bounds, Bounds(0, 0, 304, 388));
  alone.DockLength = 700;  // room enough
  EXPECT_EQ(LayoutDockRecords(alone).Windows[0].Bounds, Bounds(0, 0, 304, 581));

  TDkLayoutInput row = Dock(0, {Bar(0, 0, 200), Bar(0, 1, 200), Bar(0, 2, 100)});
  row.LimitToOneRow = true;
  row.Windows[0].LeastLength = 100;
  row.Windows[1].LeastLength = 150;
  struct Case {
    int length;
    std::vector<int> lengths;
  } cases[] = {
      {500, {200, 200, 100}},  // room enough
      {450, {200, 150, 100}},  // the last that gives way does, alone
      {400, {150, 150, 100}},  // down to its least, then the one before
      {300, {100, 150, 100}},  // every one at its least: they run past
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    row.DockLength = c.length;
    r = LayoutDockRecords(row);
    int position = 0;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      EXPECT_EQ(r.Windows[i].Bounds, Bounds(position, 0, c.lengths[i], 26));
      position += c.lengths[i];
    }
  }
}
