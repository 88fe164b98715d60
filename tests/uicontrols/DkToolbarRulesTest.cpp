// The toolbar's arithmetic: wrap and chevron limits per place, the view parameters, the list
// of floating shapes, the snapping of a floating resize and the accelerator decisions.
#include <gtest/gtest.h>

#include "DkToolbarRules.h"

namespace {

TDkToolbarPlace TopDock(TDkShrinkMode mode) {
  TDkToolbarPlace p;
  p.Docked = true;
  p.HasDock = true;
  p.DockIsCurrent = true;
  p.DockWidth = 400;
  p.DockHeight = 30;
  p.DockLineCountX = 2;
  p.DockLineCountY = 1;
  p.DockedFrame = {15, 4};
  p.ShrinkMode = mode;
  p.SizeLimit = 120;
  p.FloatingWidth = 77;
  return p;
}

}  // namespace

TEST(DkToolbarRulesTest, WrapLimitPerPlaceAndMode) {
  TDkToolbarPlace none;
  none.FloatingWidth = 90;
  EXPECT_EQ(DkWrapLimit(none), 90);  // no dock: the floating width, whatever the mode

  EXPECT_EQ(DkWrapLimit(TopDock(dksmWrap)), 400 - 2 - 15);
  TDkToolbarPlace left = TopDock(dksmWrap);
  left.DockVertical = true;
  left.DockHeight = 300;
  EXPECT_EQ(DkWrapLimit(left), 300 - 1 - 4);
  EXPECT_EQ(DkWrapLimit(TopDock(dksmChevron)), 0);
  EXPECT_EQ(DkWrapLimit(TopDock(dksmNone)), 0);
}

TEST(DkToolbarRulesTest, ChevronLimitOnlyForChevronToolbarsInTheirOwnDock) {
  EXPECT_EQ(DkChevronLimit(TopDock(dksmChevron), dkvoHorizontal), 120 - 15);
  EXPECT_EQ(DkChevronLimit(TopDock(dksmChevron), dkvoVertical), 120 - 4);
  TDkToolbarPlace small = TopDock(dksmChevron);
  small.SizeLimit = 5;
  EXPECT_EQ(DkChevronLimit(small, dkvoHorizontal), 0);  // never negative
  TDkToolbarPlace other = TopDock(dksmChevron);
  other.DockIsCurrent = false;  // measuring for a dock it is not in
  EXPECT_EQ(DkChevronLimit(other, dkvoHorizontal), 0);
  EXPECT_EQ(DkChevronLimit(TopDock(dksmWrap), dkvoHorizontal), 0);
  TDkToolbarPlace floating;
  floating.Floating = true;
  floating.ShrinkMode = dksmChevron;
  floating.SizeLimit = 100;
  EXPECT_EQ(DkChevronLimit(floating, dkvoFloating), 0);
}

TEST(DkToolbarRulesTest, ViewParametersTable) {
  struct Case {
    const char* name;
    TDkToolbarPlace place;
    TDkViewParameters want;
  };
  auto placed = [](TDkShrinkMode mode, bool autoResize, bool anchored) {
    TDkToolbarPlace p;
    p.ShrinkMode = mode;
    p.Width = 200;
    p.AutoResize = autoResize;
    p.AnchoredLeftAndRight = anchored;
    return p;
  };
  TDkToolbarPlace floating;
  floating.Floating = true;
  floating.FloatingWidth = 64;
  floating.ShrinkMode = dksmChevron;
  TDkToolbarPlace leftDock = TopDock(dksmChevron);
  leftDock.DockVertical = true;
  const Case cases[] = {
      {"docked chevron", TopDock(dksmChevron), {dkvoHorizontal, 12, 105, 0}},
      {"docked wrap", TopDock(dksmWrap), {dkvoHorizontal, 12, 0, 383}},
      {"left dock chevron", leftDock, {dkvoVertical, 12, 116, 0}},
      {"floating", floating, {dkvoFloating, 12, 0, 64}},
      {"placed wrap, fixed width", placed(dksmWrap, false, false), {dkvoHorizontal, 12, 0, 200}},
      {"placed chevron, fixed width", placed(dksmChevron, false, false), {dkvoHorizontal, 12, 200, 0}},
      {"placed wrap, own width", placed(dksmWrap, true, false), {dkvoHorizontal, 12, 0, 0}},
      {"placed wrap, sized by container", placed(dksmWrap, true, true), {dkvoHorizontal, 12, 0, 200}},
      {"placed none", placed(dksmNone, false, false), {dkvoHorizontal, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDkViewParameters got = DkViewParameters(c.place);
    EXPECT_EQ(got.Orientation, c.want.Orientation);
    EXPECT_EQ(got.ChevronSize, c.want.ChevronSize);
    EXPECT_EQ(got.ChevronOffset, c.want.ChevronOffset);
    EXPECT_EQ(got.WrapOffset, c.want.WrapOffset);
  }
}

TEST(DkToolbarRulesTest, CollectFloatingSizesKeepsTheNarrowestShapePerLineCount) {
  // Six 20x10 items between margins of 4: one line is 128 wide; wrapping at w fits
  // (w - 8) / 20 items per line and the shape is exactly as wide as its widest line.
  auto measure = [](int w) {
    const int perLine = w == 0 ? 6 : std::max(1, (w - 8) / 20);
    const int lines = (6 + perLine - 1) / perLine;
    return TDkFloatMeasure{{std::min(perLine, 6) * 20 + 8, lines * 10 + 3}, lines};
  };
  const std::vector<TSize> sizes = DkCollectFloatingSizes(8, measure);
  // 6 per line (one line), 5 (2 lines), 4 (2 lines, replaces 5), 3 (2 lines, replaces 4),
  // 2 (3 lines), 1 (6 lines).
  const std::vector<TSize> want{{128, 13}, {68, 23}, {48, 33}, {28, 63}};
  EXPECT_EQ(sizes, want);
}

TEST(DkToolbarRulesTest, CollectFloatingSizesStopsWhenItemsDoNotFit) {
  int calls = 0;
  auto measure = [&](int w) {
    ++calls;
    // Never narrower than 50: a wider answer ends the search.
    return w == 0 || w >= 50 ? TDkFloatMeasure{{w == 0 ? 60 : w, 10}, 1} : TDkFloatMeasure{{50, 20}, 2};
  };
  const std::vector<TSize> sizes = DkCollectFloatingSizes(4, measure);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], (TSize{50, 10}));  // same line count as one line: the narrower replaces it
  EXPECT_LT(calls, 20);
}

namespace {
// Three shapes (client sizes): one line 200x22, two lines 110x44, three lines 80x66; the
// floating frame adds 8 across and 20 down, the left frame is 4.
TDkToolbarResize Begin(int edge, TSize current) {
  return DkBeginToolbarResize(edge, {{200, 22}, {110, 44}, {80, 66}}, {8, 20}, current, 4, 0);
}
}  // namespace

TEST(DkToolbarRulesTest, ResizeBeginSortsAndNarrowsTheDeadZone) {
  TDkToolbarResize r = Begin(dkreRight, {208, 42});
  ASSERT_EQ(r.Sizes.size(), 3u);
  EXPECT_EQ(r.Sizes[0].Size, (TSize{208, 42}));
  EXPECT_TRUE(r.Sizes[0].OneLine);
  EXPECT_EQ(r.Sizes[2].Size, (TSize{88, 86}));
  EXPECT_EQ(r.DeadZone, 12);  // neighbours are far away

  r = DkBeginToolbarResize(dkreRight, {{200, 22}, {195, 44}}, {8, 20}, {208, 42}, 4, 0);
  EXPECT_EQ(r.DeadZone, 4);  // 5 to the next shape, less one

  r = Begin(dkreBottom, {88, 86});
  EXPECT_EQ(r.Sizes[0].Size, (TSize{88, 86}));  // by decreasing height for top and bottom
}

TEST(DkToolbarRulesTest, ResizeTrackSnapsBetweenShapes) {
  struct Case {
    const char* name;
    int edge;
    TSize current;
    TRect proposed;
    TRect want;
    int floatingWidth;
  };
  const TRect start = Bounds(100, 100, 208, 42);   // one line
  const TRect twoLines = Bounds(100, 100, 118, 64);
  const Case cases[] = {
      {"small drag inside the dead zone", dkreRight, {208, 42}, Bounds(100, 100, 200, 42), start, 0},
      {"right edge shrinks to the shape that fits", dkreRight, {208, 42}, Bounds(100, 100, 150, 42),
       Bounds(100, 100, 118, 64), 110},
      {"shrinking past all shapes takes the smallest", dkreRight, {208, 42}, Bounds(100, 100, 20, 42),
       Bounds(100, 100, 88, 86), 80},
      {"left edge keeps the right edge", dkreLeft, {208, 42}, Rect(190, 100, 308, 142), Rect(190, 100, 308, 164),
       110},
      {"growing takes the next larger shape", dkreRight, {118, 64}, Bounds(100, 100, 140, 64), start, 0},
      {"top edge keeps the bottom edge", dkreTop, {118, 64}, Rect(100, 70, 218, 164), Rect(100, 78, 188, 164), 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDkToolbarResize r = Begin(c.edge, c.current);
    const TRect startRect = c.current == TSize{208, 42} ? start : twoLines;
    const TRect startFor = c.edge == dkreTop ? Rect(100, 100, 218, 164) : startRect;
    TRect rect = c.proposed;
    DkTrackToolbarResize(r, rect, startFor);
    EXPECT_EQ(rect, c.want);
    if (rect != startFor) {
      EXPECT_EQ(r.ChosenFloatingWidth, c.floatingWidth);
    }
  }
}

TEST(DkToolbarRulesTest, ResizeDeadZoneHoldsOnlyUntilTheFirstChange) {
  TDkToolbarResize r = Begin(dkreRight, {208, 42});
  const TRect start = Bounds(100, 100, 208, 42);
  TRect rect = Bounds(100, 100, 150, 42);
  DkTrackToolbarResize(r, rect, start);  // snaps to two lines
  EXPECT_TRUE(r.Changed);
  rect = Bounds(100, 100, 200, 42);  // back within the dead zone: no longer held at the start
  DkTrackToolbarResize(r, rect, start);
  EXPECT_EQ(rect, Bounds(100, 100, 118, 64));
}

namespace {
TDkKeySelectEntry KeyEntry(std::string caption, bool submenu = false, bool enabled = true) {
  TDkKeySelectEntry e;
  e.Caption = std::move(caption);
  e.Submenu = submenu;
  e.Enabled = enabled;
  return e;
}
}  // namespace

TEST(DkToolbarRulesTest, KeyboardSelectDecisions) {
  const std::vector<TDkKeySelectEntry> bar{KeyEntry("&File", true), KeyEntry("&Edit", true), KeyEntry("&Run"),
                                           KeyEntry("E&xtra", false, false), KeyEntry("&Save"), KeyEntry("&Stop")};
  struct Case {
    const char* name;
    char32_t key;
    bool menuBar;
    TDkKeyboardSelectKind kind;
    int index;
  };
  const Case cases[] = {
      {"unique plain item clicks", U'r', true, dkksClick, 2},
      {"unique submenu drops down", U'f', true, dkksDropDown, 0},
      {"shared accelerator selects on a menu bar", U's', true, dkksSelectLoop, 4},
      {"shared accelerator on a toolbar is only handled", U's', false, dkksHandled, 4},
      {"no item", U'q', true, dkksNotHandled, -1},
      {"character 0 selects the first item", 0, true, dkksSelectLoop, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDkKeyboardSelectResult r = DkKeyboardSelectDecision(bar, c.key, false, c.menuBar);
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.Index, c.index);
  }
  // A disabled item found is not handled; with RequireEnabled it is not even found.
  TDkKeyboardSelectResult r = DkKeyboardSelectDecision(bar, U'x', false, true);
  EXPECT_EQ(r.Kind, dkksNotHandled);
  EXPECT_EQ(r.Index, 3);
  r = DkKeyboardSelectDecision(bar, U'x', true, true);
  EXPECT_EQ(r.Index, -1);
  EXPECT_EQ(DkKeyboardSelectDecision({}, 0, false, true).Kind, dkksNotHandled);
}
