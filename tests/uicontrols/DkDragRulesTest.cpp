// The drag and resize decisions over plain values: dock hit zones, outline placement and
// clamping, the move decision (target, outline, cursor), the drop row and split detection,
// and the clamps of a floating resize.
#include <gtest/gtest.h>

#include <vector>

#include "DkDragRules.h"

namespace {

// A 100 x 20 window grabbed 10 pixels from its left and 5 from its top.
const TDkDragGrab kGrab{{10, 5}, {99, 19}};

const TRect kWorkArea{0, 0, 1000, 700};
const TDkFloatingFrame kFrame{{3, 3}, 15};

}  // namespace

TEST(DkDragRules, GrabFractionRoundsLikeMulDiv) {
  EXPECT_EQ(DkGrabFraction(kGrab), Point(3, 7));  // 2.53 -> 3, 6.58 -> 7
  EXPECT_EQ(DkGrabFraction({{0, 19}, {99, 19}}), Point(0, 25));
  EXPECT_EQ(DkGrabFraction({{1, 1}, {2, 2}}), Point(13, 13));  // 12.5 rounds away from zero
}

TEST(DkDragRules, DockHitZones) {
  struct Case {
    TRect dock;
    bool vertical;
    TPoint pointer;
    bool hit;
  };
  const TRect top{0, 0, 400, 30};
  const TRect left{0, 0, 30, 400};
  const std::vector<Case> cases = {
      {top, false, {200, 15}, true},
      // Before the dock: 3 pixels of slack plus 25 - 3 for the grab; after it 3 + 3.
      {top, false, {-25, 15}, true},
      {top, false, {-26, 15}, false},
      {top, false, {405, 15}, true},
      {top, false, {406, 15}, false},
      // Above the dock the zone reaches -21, but the outline must still meet the dock.
      {top, false, {200, -17}, true},
      {top, false, {200, -18}, false},
      {top, false, {200, 37}, true},
      {top, false, {200, 38}, false},
      // A left dock wants the pointer within its own (inflated) height.
      {left, true, {15, -3}, true},
      {left, true, {15, -4}, false},
      {left, true, {15, 402}, true},
      {left, true, {15, 403}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DkDockHitTest(c.dock, c.vertical, c.pointer, kGrab, {100, 20}), c.hit)
        << "pointer " << c.pointer.X << "," << c.pointer.Y << " vertical " << c.vertical;
  }
}

TEST(DkDragRules, OutlineKeepsTheGrabPointUnderThePointer) {
  EXPECT_EQ(DkPlaceOutline({200, 100}, {60, 30}, kGrab), Rect(194, 92, 254, 122));
  EXPECT_EQ(DkPlaceOutline({200, 100}, {60, 30}, {{99, 19}, {99, 19}}), Rect(141, 71, 201, 101));
  EXPECT_EQ(DkPlaceOutline({200, 100}, {60, 30}, {{0, 0}, {99, 19}}), Rect(200, 100, 260, 130));
}

TEST(DkDragRules, FloatingOutlineStaysReachable) {
  // Work area inset by frame + 4: (7, 7, 993, 693); the caption's top may rise to -14.
  struct Case {
    TRect outline;
    TRect expected;
  };
  const std::vector<Case> cases = {
      {{100, 100, 200, 150}, {100, 100, 200, 150}},     // overlapping stays
      {{100, -300, 200, -250}, {100, -14, 200, 36}},    // above: back in, caption reachable
      {{100, -30, 200, 20}, {100, -14, 200, 36}},       // caption above the work area
      {{100, -14, 200, 36}, {100, -14, 200, 36}},
      {{100, 800, 200, 850}, {100, 693, 200, 743}},     // below
      {{-300, 100, -200, 150}, {-93, 100, 7, 150}},     // left of it
      {{-93, 100, 7, 150}, {-93, 100, 7, 150}},         // touching the edge stays
      {{1100, 100, 1200, 150}, {993, 100, 1093, 150}},  // right of it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DkKeepOutlineReachable(c.outline, kWorkArea, kFrame), c.expected)
        << c.outline.Left << "," << c.outline.Top;
  }
}

namespace {

// A top dock across the screen and a left dock below it.
TDkDragMoveInput MoveInput(TPoint pointer) {
  TDkDragMoveInput in;
  in.Pointer = pointer;
  in.Grab = kGrab;
  in.Docks = {{{0, 0, 1000, 30}, false, {100, 26}}, {{0, 30, 30, 700}, true, {26, 100}}};
  in.FloatingOutlineSize = {106, 40};
  in.FloatingFrame = kFrame;
  in.WorkAreaOf = [](TPoint) { return kWorkArea; };
  return in;
}

}  // namespace

TEST(DkDragRules, MoveOverADockTargetsIt) {
  const TDkDragMoveResult r = DkDragMove(MoveInput({500, 15}));
  EXPECT_EQ(r.Target, 0);
  EXPECT_EQ(r.Outline, Rect(490, 8, 590, 34));
  EXPECT_EQ(r.Cursor, dkcStart);
}

TEST(DkDragRules, CtrlOrAnUnsearchedFirstMoveFloats) {
  TDkDragMoveInput ctrl = MoveInput({500, 15});
  ctrl.CtrlDown = true;
  TDkDragMoveInput first = MoveInput({500, 15});
  first.SearchDocks = false;
  for (const TDkDragMoveInput& in : {ctrl, first}) {
    const TDkDragMoveResult r = DkDragMove(in);
    EXPECT_EQ(r.Target, -1);
    EXPECT_EQ(r.Outline, Rect(489, 5, 595, 45));
    EXPECT_EQ(r.Cursor, dkcStart);
  }
}

TEST(DkDragRules, RefusedDockMovesTheSearchOn) {
  // (15, 35) lies in the zones of both docks; the top dock comes first.
  TDkDragMoveInput in = MoveInput({15, 35});
  EXPECT_EQ(DkDragMove(in).Target, 0);
  std::vector<int> asked;
  in.RequestDock = [&](int dock) {
    asked.push_back(dock);
    return dock != 0;
  };
  const TDkDragMoveResult r = DkDragMove(in);
  EXPECT_EQ(r.Target, 1);
  EXPECT_EQ(r.Outline, Rect(12, 9, 38, 109));
  EXPECT_EQ(asked, (std::vector<int>{0, 1}));

  in.RequestDock = [](int) { return false; };
  EXPECT_EQ(DkDragMove(in).Target, -1);
}

TEST(DkDragRules, CannotFloatAwayFromDocksShowsNotAllowed) {
  TDkDragMoveInput in = MoveInput({500, 400});
  in.CannotFloat = true;
  const TDkDragMoveResult r = DkDragMove(in);
  EXPECT_EQ(r.Target, -1);
  EXPECT_TRUE(r.Outline.IsEmpty());
  EXPECT_EQ(r.Cursor, dkcNotAllowed);
  // Over a dock it still docks.
  in.Pointer = {500, 15};
  EXPECT_EQ(DkDragMove(in).Target, 0);
}

TEST(DkDragRules, SplitModeKeepsTheCurrentDock) {
  TDkDragMoveInput in = MoveInput({500, 400});
  in.SplitDock = 0;
  TDkDragMoveResult r = DkDragMove(in);
  EXPECT_EQ(r.Target, 0);
  EXPECT_EQ(r.Outline, Rect(490, 393, 590, 419));
  EXPECT_EQ(r.Cursor, dkcSizeWE);
  in.SplitDock = 1;
  EXPECT_EQ(DkDragMove(in).Cursor, dkcSizeNS);
}

TEST(DkDragRules, FloatingPointerIsClampedToTheWorkArea) {
  EXPECT_EQ(DkDragMove(MoveInput({1500, 400})).Outline, Rect(988, 390, 1094, 430));
  EXPECT_EQ(DkDragMove(MoveInput({500, 900})).Outline, Rect(489, 689, 595, 729));
  EXPECT_EQ(DkDragMove(MoveInput({-500, 400})).Outline, Rect(-11, 390, 95, 430));
}

TEST(DkDragRules, DropRowChoice) {
  // Rows 0, 1 and 3 are 26 thick; row 2 is empty.
  const std::vector<TDkDropRow> rows = {{26, false}, {26, false}, {0, false}, {26, false}};
  struct Case {
    int centre;
    int row;
    bool newRow;
  };
  const std::vector<Case> cases = {
      {0, 0, true},   {5, 0, true},   {6, 0, false},  {19, 0, false}, {20, 1, true},
      {45, 1, false}, {46, 3, true},  {71, 3, false}, {72, 4, false}, {200, 4, false},
  };
  for (const Case& c : cases) {
    const TDkDropRowResult r = DkChooseDropRow(rows, 0, c.centre, false);
    EXPECT_EQ(r.Row, c.row) << "centre " << c.centre;
    EXPECT_EQ(r.NewRowBefore, c.newRow) << "centre " << c.centre;
  }
}

TEST(DkDragRules, DropRowHalfRuleForFullSize) {
  const std::vector<TDkDropRow> fullFirst = {{26, true}, {26, false}};
  EXPECT_EQ(DkChooseDropRow(fullFirst, 0, 12, false).Row, 0);
  EXPECT_TRUE(DkChooseDropRow(fullFirst, 0, 12, false).NewRowBefore);
  // The lower half of a full-size row never joins it.
  EXPECT_EQ(DkChooseDropRow(fullFirst, 0, 13, false).Row, 1);
  EXPECT_TRUE(DkChooseDropRow(fullFirst, 0, 13, false).NewRowBefore);

  const std::vector<TDkDropRow> plain = {{26, false}, {26, false}};
  const TDkDropRowResult joinsNothing = DkChooseDropRow(plain, 0, 30, true);
  EXPECT_EQ(joinsNothing.Row, 1);
  EXPECT_TRUE(joinsNothing.NewRowBefore);
  const TDkDropRowResult after = DkChooseDropRow(plain, 0, 40, true);
  EXPECT_EQ(after.Row, 2);
  EXPECT_FALSE(after.NewRowBefore);
}

// A row the window does not fit along beside its other windows is never joined: the pointer in its
// first half opens a new row before it, in its second half one after it.
TEST(DkDragRules, DropRowHalfRuleWhereTheWindowDoesNotFit) {
  // A narrow row 0 the window fits beside, then a wide row 1 (100..500) it does not.
  const std::vector<TDkDropRow> rows = {{100, false, true}, {400, false, false}};
  struct Case {
    int centre;
    int row;
    bool newRow;
  } cases[] = {{10, 0, true},  {50, 0, false}, {100, 1, true}, {150, 1, true},
               {299, 1, true}, {300, 2, false}, {499, 2, false}};
  for (const Case& c : cases) {
    const TDkDropRowResult r = DkChooseDropRow(rows, 0, c.centre, false);
    EXPECT_EQ(r.Row, c.row) << "centre " << c.centre;
    EXPECT_EQ(r.NewRowBefore, c.newRow) << "centre " << c.centre;
  }
}

// A window dropped into a packed row goes before the first other window whose middle lies beyond
// the place it is dropped at; the place returned sorts it there among the others' places.
TEST(DkDragRules, APackedRowOrdersADroppedWindowByTheOthersMiddles) {
  // Three windows end to end: 0..126, 126..360, 360..500 (middles 63, 243, 430).
  const std::vector<TDkRowSpan> others = {{0, 126}, {126, 234}, {360, 140}};
  struct Case {
    int requested;
    int before;  // index of the window it goes before (3: after all)
  } cases[] = {{-20, 0}, {0, 0}, {62, 0}, {63, 1}, {125, 1}, {200, 1}, {242, 1}, {243, 2}, {400, 2}, {430, 3}, {900, 3}};
  for (const Case& c : cases) {
    const int pos = DkPackedDropPos(others, c.requested);
    for (int i = 0; i < 3; ++i)
      if (i < c.before)
        EXPECT_GT(pos, others[static_cast<std::size_t>(i)].Pos) << "dropped at " << c.requested << ", window " << i;
      else
        EXPECT_LT(pos, others[static_cast<std::size_t>(i)].Pos) << "dropped at " << c.requested << ", window " << i;
  }
  EXPECT_EQ(DkPackedDropPos({}, 155), 155);
}

TEST(DkDragRules, DropRowEdgesOfTheWalk) {
  // Rows start after the dock's bound lines.
  EXPECT_TRUE(DkChooseDropRow({{26, false}}, 2, 7, false).NewRowBefore);
  EXPECT_FALSE(DkChooseDropRow({{26, false}}, 2, 8, false).NewRowBefore);
  const TDkDropRowResult empty = DkChooseDropRow({}, 0, 10, false);
  EXPECT_EQ(empty.Row, 0);
  EXPECT_FALSE(empty.NewRowBefore);
}

TEST(DkDragRules, SplitNeedsMoreThanNinePixelsAlongTheDockInTheStartRow) {
  struct Case {
    bool allowed, overStartDock, inStartRow, vertical;
    TPoint pointer;
    bool split;
  };
  const TPoint start{100, 100};
  const std::vector<Case> cases = {
      {true, true, true, false, {109, 100}, false},
      {true, true, true, false, {110, 100}, true},
      {true, true, true, false, {90, 100}, true},   // either way
      {true, true, true, false, {100, 150}, false},  // across the dock does not count
      {true, true, true, true, {100, 110}, true},
      {true, true, true, true, {150, 100}, false},
      {false, true, true, false, {150, 100}, false},
      {true, false, true, false, {150, 100}, false},
      {true, true, false, false, {150, 100}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DkSplitStarts(c.allowed, c.overStartDock, c.inStartRow, c.vertical, start, c.pointer), c.split)
        << c.pointer.X << "," << c.pointer.Y << " vertical " << c.vertical;
  }
}

TEST(DkDragRules, ResizeClamps) {
  const TRect start{100, 100, 300, 200};
  struct Case {
    int edge;
    TPoint offset;
    TDkResizeLimits limits;
    TRect expected;
  };
  const TDkResizeLimits minOnly{{50, 40}, {0, 0}};
  const TDkResizeLimits maxWidth{{50, 40}, {220, 0}};
  const std::vector<Case> cases = {
      {1, {30, 999}, minOnly, {100, 100, 330, 200}},       // right edge ignores y
      {0, {180, 0}, minOnly, {250, 100, 300, 200}},        // left side pushed back
      {7, {-190, -90}, minOnly, {100, 100, 150, 140}},     // both right and bottom
      {3, {-50, -50}, minOnly, {50, 50, 300, 200}},        // top-left grows
      {2, {5, 80}, minOnly, {100, 160, 300, 200}},         // top side pushed back
      {5, {0, 1000}, minOnly, {100, 100, 300, 1200}},      // maximum 0 = none
      {1, {100, 0}, maxWidth, {100, 100, 320, 200}},       // maximum width
      {6, {-100, 500}, maxWidth, {80, 100, 300, 700}},     // left side held by the maximum
      {4, {-300, 0}, maxWidth, {100, 100, 150, 200}},      // top-right below the minimum
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DkResizeTrackRect(start, c.edge, c.offset, c.limits), c.expected) << "edge " << c.edge;
  }
}

namespace {

// A top dock with two 26-pixel rows; the window started in row 0 at (100, 10) and can split.
TDkDockDropInput Drop(TRect outline, TPoint pointer) {
  TDkDockDropInput in;
  in.Outline = outline;
  in.Rows = {{26, false}, {26, false}};
  in.SplitAllowed = true;
  in.OverStartDock = true;
  in.StartRow = 0;
  in.DragStart = {100, 10};
  in.Pointer = pointer;
  return in;
}

}  // namespace

TEST(DkDragRules, DockDropRowsAndSplit) {
  // Joining the starting row with a short move: no split yet, still allowed.
  TDkDockDropResult r = DkDockDrop(Drop({50, 0, 150, 26}, {105, 10}));
  EXPECT_EQ(r.Row, 0);
  EXPECT_EQ(r.Pos, 50);
  EXPECT_FALSE(r.NewRowBefore);
  EXPECT_TRUE(r.SplitAllowed);
  EXPECT_FALSE(r.StartSplit);
  // Ten pixels along the dock start the split.
  r = DkDockDrop(Drop({60, 0, 160, 26}, {110, 10}));
  EXPECT_TRUE(r.StartSplit);
  // Another row: the split chance is gone.
  r = DkDockDrop(Drop({60, 26, 160, 52}, {110, 36}));
  EXPECT_EQ(r.Row, 1);
  EXPECT_FALSE(r.SplitAllowed);
  EXPECT_FALSE(r.StartSplit);
  // The upper quarter of row 1 asks for a new row before it.
  r = DkDockDrop(Drop({60, 14, 160, 40}, {110, 30}));  // centre 27
  EXPECT_EQ(r.Row, 1);
  EXPECT_TRUE(r.NewRowBefore);
  EXPECT_FALSE(r.SplitAllowed);
  // Another dock never splits.
  TDkDockDropInput other = Drop({60, 0, 160, 26}, {150, 10});
  other.OverStartDock = false;
  EXPECT_FALSE(DkDockDrop(other).SplitAllowed);
  EXPECT_FALSE(DkDockDrop(other).StartSplit);
}

TEST(DkDragRules, DockDropInSplitModeKeepsTheRow) {
  TDkDockDropInput in = Drop({300, 40, 400, 66}, {350, 50});
  in.SplitMode = true;
  in.DockRow = 0;
  const TDkDockDropResult r = DkDockDrop(in);
  EXPECT_EQ(r.Row, 0);
  EXPECT_EQ(r.Pos, 300);
  EXPECT_FALSE(r.NewRowBefore);

  // A left dock walks rows by the centre x and places by the top.
  TDkDockDropInput side = Drop({30, 80, 56, 180}, {40, 120});
  side.VerticalDock = true;
  side.SplitAllowed = false;
  const TDkDockDropResult s = DkDockDrop(side);
  EXPECT_EQ(s.Row, 1);  // centre x 43 is in the middle of row 1 (26..52)
  EXPECT_FALSE(s.NewRowBefore);
  EXPECT_EQ(s.Pos, 80);
}

// A dock that packs its rows chooses the row by where the pointer is, not by the outline's centre:
// a window grabbed near its left edge and released over the left half of a wide row it does not
// fit beside goes before that row, whatever its outline reaches over.
TEST(DkDragRules, APackedDockChoosesTheRowByThePointer) {
  TDkDockDropInput in = Drop({200, 80, 646, 700}, {0, 0});
  in.VerticalDock = true;
  in.SplitAllowed = false;
  in.Rows = {{1264, false, false}};
  in.PointerInDock = {240, 180};  // the outline's centre is at x=423, the row's middle at 632
  in.PackRows = true;
  TDkDockDropResult r = DkDockDrop(in);
  EXPECT_EQ(r.Row, 0);
  EXPECT_TRUE(r.NewRowBefore);
  in.PointerInDock = {640, 180};
  r = DkDockDrop(in);
  EXPECT_EQ(r.Row, 1);
  EXPECT_FALSE(r.NewRowBefore);
  // Without packing the outline's centre decides: x=423 is short of the middle, so before.
  in.PackRows = false;
  in.Outline = {420, 80, 866, 700};  // centre 643
  r = DkDockDrop(in);
  EXPECT_EQ(r.Row, 1);
}
