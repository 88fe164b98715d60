// The view layout as a pure function: separators, wrapping, right alignment, scrolling,
// vertical mirroring and chevron hiding.
#include <gtest/gtest.h>

#include "DkLayout.h"

namespace {

// A toolbar-size item: ToolbarSize stays at its default, which Row below has to switch off. The
// single-line expectations build on the default height of 22.
TDkLayoutEntry ButtonEntry(int w, int h = 22) {
  TDkLayoutEntry e;
  e.Size = {w, h};
  return e;
}
// The 6 is the separator's thickness along the line, so a button of 23 followed by one separator
// puts the next item at 29.
TDkLayoutEntry Sep() {
  TDkLayoutEntry e;
  e.Size = {6, 6};
  e.Separator = true;
  return e;
}
TDkLayoutEntry Row(int w, int h = 17) {
  TDkLayoutEntry e;
  e.Size = {w, h};
  e.ToolbarSize = false;
  return e;
}
std::vector<bool> ShownFlags(const std::vector<TDkLayoutEntry>& e) {
  std::vector<bool> out;
  for (const auto& x : e) out.push_back(x.Shown);
  return out;
}

// Wrap offset, chevron offset, margins and orientation keep their defaults, so a test sets the
// ones it is about.
TDkLayoutParams Toolbar() {
  TDkLayoutParams p;
  p.IsToolbar = true;
  return p;
}

}  // namespace

TEST(DkLayoutTest, DoubledLeadingAndTrailingSeparatorsAreHidden) {
  struct Case {
    std::vector<TDkLayoutEntry> entries;
    std::vector<bool> shown;
  } cases[] = {
      {{ButtonEntry(23), Sep(), Sep(), ButtonEntry(23)}, {true, true, false, true}},
      {{Sep(), ButtonEntry(23), Sep()}, {false, true, false}},
      {{ButtonEntry(23), Sep(), ButtonEntry(23), Sep(), Sep()}, {true, true, true, false, false}},
  };
  // By non-const reference, because LayoutEntries writes its results (Shown, Bounds and the like)
  // into the entries it is given.
  for (auto& c : cases) {
    LayoutEntries(c.entries, Toolbar(), {});
    EXPECT_EQ(ShownFlags(c.entries), c.shown);
  }
  // A hidden item between two separators makes them doubled.
  std::vector<TDkLayoutEntry> e{ButtonEntry(23), Sep(), ButtonEntry(23), Sep(), ButtonEntry(23)};
  // With item 2 gone, separators 1 and 3 meet and the later one is dropped, so the last button
  // starts at 23 + 6 = 29 and ends at 52.
  e[2].Visible = false;
  LayoutEntries(e, Toolbar(), {});
  EXPECT_EQ(ShownFlags(e), (std::vector<bool>{true, true, false, false, true}));
  EXPECT_EQ(e[4].Bounds, Rect(29, 0, 52, 22));
}

TEST(DkLayoutTest, WrapAt100WithThreeItemsOf40) {
  TDkLayoutParams p = Toolbar();
  // Two items end at 80; a third would end at 120, past 100, so it opens a second line at y = 22.
  // The reported width is the wrap offset of 100, not the 80 in use.
  p.WrapOffset = 100;
  std::vector<TDkLayoutEntry> e{ButtonEntry(40), ButtonEntry(40), ButtonEntry(40)};
  TDkLayoutResult r = LayoutEntries(e, p, {});
  EXPECT_EQ(r.LineCount, 2);
  EXPECT_EQ(e[0].Bounds, Rect(0, 0, 40, 22));
  EXPECT_EQ(e[1].Bounds, Rect(40, 0, 80, 22));
  EXPECT_EQ(e[2].Bounds, Rect(0, 22, 40, 44));
  EXPECT_EQ(r.Size, (TSize{100, 44}));

  // A separator between the second and third becomes a 6-pixel line separator, stretched
  // across the bar.
  std::vector<TDkLayoutEntry> s{ButtonEntry(40), ButtonEntry(40), Sep(), ButtonEntry(40)};
  // In one line the items would need 40 + 40 + 6 + 40 = 126. The separator gets a strip of its own
  // from 22 to 28 that does not count as a line, so LineCount stays 2 while the height is 22 + 6 +
  // 22 = 50.
  r = LayoutEntries(s, p, {});
  EXPECT_EQ(r.LineCount, 2);
  EXPECT_TRUE(s[2].LineSeparator);
  EXPECT_TRUE(s[2].Shown);
  EXPECT_EQ(s[2].Bounds, Rect(0, 22, 100, 28));
  EXPECT_EQ(s[3].Bounds, Rect(0, 28, 40, 50));
  EXPECT_EQ(r.Size, (TSize{100, 50}));
}

TEST(DkLayoutTest, SeparatorAfterForcedWrapBreaksUnlessNoLineBreak) {
  TDkLayoutParams p = Toolbar();
  p.WrapOffset = 100;
  for (bool noBreak : {false, true}) {
    // The second 60 wraps, since 120 exceeds 100. The separator and the last button would still
    // fit beside it (60 + 6 + 20 = 86), so a third line comes from the separator breaking, not
    // from lack of room.
    std::vector<TDkLayoutEntry> e{ButtonEntry(60), ButtonEntry(60), Sep(), ButtonEntry(20)};
    e[2].NoLineBreak = noBreak;
    TDkLayoutResult r = LayoutEntries(e, p, {});
    EXPECT_EQ(e[2].LineSeparator, !noBreak);
    EXPECT_EQ(r.LineCount, noBreak ? 2 : 3);
  }
}

TEST(DkLayoutTest, RightAlignOnlyWithAWrapOffset) {
  std::vector<TDkLayoutEntry> e{ButtonEntry(30), ButtonEntry(30)};
  e[1].RightAlign = true;
  TDkLayoutParams p = Toolbar();
  // A width of 200 in the third argument does not by itself move the item. The same entries are
  // laid out again below, which overwrites these bounds.
  LayoutEntries(e, p, {200, 0});
  EXPECT_EQ(e[1].Bounds.Left, 30);  // no wrap offset: stays in place
  // The wrap offset now serves as the right edge: 200 - 30 = 170.
  p.WrapOffset = 200;
  LayoutEntries(e, p, {});
  EXPECT_EQ(e[1].Bounds, Rect(170, 0, 200, 22));
  EXPECT_EQ(e[0].Bounds.Left, 0);
}

TEST(DkLayoutTest, PopupScrollsWithArrowBandsAndClipsItems) {
  TDkLayoutParams p;
  p.MaxHeight = 100;
  std::vector<TDkLayoutEntry> e;
  // Ten rows of 17 need 170 pixels against a limit of 100. The widths run from 50 to 59, and the
  // widest sets the width of the popup.
  for (int i = 0; i < 10; ++i) e.push_back(Row(50 + i, 17));
  TDkLayoutResult r = LayoutEntries(e, p, {});
  EXPECT_EQ(r.Size, (TSize{59, 100}));
  EXPECT_FALSE(r.ShowUpArrow);
  EXPECT_TRUE(r.ShowDownArrow);
  // Rows end at 17, 34, 51, 68, 85...: those below 100 - 19 = 81 are clipped.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(e[static_cast<std::size_t>(i)].Shown, i < 4) << i;
    EXPECT_EQ(e[static_cast<std::size_t>(i)].Clipped, i >= 4) << i;
    EXPECT_EQ(e[static_cast<std::size_t>(i)].Bounds.Width(), 59) << "rows are as wide as the widest";
  }
  // Scrolled to the end: the up arrow shows, the top rows are clipped.
  p.ScrollOffset = 1000;
  r = LayoutEntries(e, p, {});
  EXPECT_EQ(r.ScrollOffset, 70);
  EXPECT_TRUE(r.ShowUpArrow);
  EXPECT_FALSE(r.ShowDownArrow);
  EXPECT_EQ(e[9].Bounds, Rect(0, 83, 59, 100));
  EXPECT_TRUE(e[9].Shown);
  EXPECT_TRUE(e[4].Clipped);  // top 68 - 70 < 19
  EXPECT_TRUE(e[5].Clipped);  // top 85 - 70 = 15 < 19: under the up arrow
  EXPECT_TRUE(e[6].Shown);    // top 102 - 70 = 32
}

TEST(DkLayoutTest, VerticalViewsMirrorColumns) {
  TDkLayoutParams p = Toolbar();
  p.Orientation = dkvoVertical;
  // In a vertical view the offset limits the height: two items end at 44, a third would end at 66,
  // past 50, and goes to a new column. Two columns of 23 give the width of 46.
  p.WrapOffset = 50;
  std::vector<TDkLayoutEntry> e{ButtonEntry(23, 22), ButtonEntry(23, 22), ButtonEntry(23, 22)};
  TDkLayoutResult r = LayoutEntries(e, p, {});
  EXPECT_EQ(r.LineCount, 2);
  EXPECT_EQ(r.Size, (TSize{46, 50}));
  // The first column is at the right, the second added to its left.
  EXPECT_EQ(e[0].Bounds, Rect(23, 0, 46, 22));
  EXPECT_EQ(e[1].Bounds, Rect(23, 22, 46, 44));
  EXPECT_EQ(e[2].Bounds, Rect(0, 0, 23, 22));
}

TEST(DkLayoutTest, ChevronHidesLowestPriorityFirstAndKeepsOneItem) {
  TDkLayoutParams p = Toolbar();
  // Three items need 90, more than 80. The chevron takes 13 of that, leaving 67; with one item of
  // 30 hidden the other two need 60 and fit.
  p.ChevronOffset = 80;
  p.ChevronSize = 13;
  TDkLayoutEntry chevron = ButtonEntry(13);
  chevron.Chevron = true;
  std::vector<TDkLayoutEntry> e{ButtonEntry(30), ButtonEntry(30), ButtonEntry(30), chevron};
  p.Priority = {2, 0, 1};  // item 1 has the lowest priority
  TDkLayoutResult r = LayoutEntries(e, p, {});
  EXPECT_EQ(ShownFlags(e), (std::vector<bool>{true, false, true, true}));
  EXPECT_TRUE(e[1].OffEdge);
  EXPECT_TRUE(r.ChevronEnabled);
  EXPECT_EQ(e[2].Bounds, Rect(30, 0, 60, 22));
  EXPECT_EQ(e[3].Bounds, Rect(67, 0, 80, 22));  // ends at the chevron offset
  // BaseSize is the room wanted before hiding, 3 * 30 = 90, without the chevron.
  EXPECT_EQ(r.BaseSize, (TPoint{90, 22}));

  // Far too little room: hiding stops while fewer than two items would be left to hide from.
  p.ChevronOffset = 20;
  // With no priorities, hiding works from the end. The room is 20 - 13 = 7, too little even for
  // item 0, which stays all the same.
  p.Priority.clear();
  LayoutEntries(e, p, {});
  EXPECT_EQ(ShownFlags(e), (std::vector<bool>{true, false, false, true}));
  // A trailing separator goes before any item.
  std::vector<TDkLayoutEntry> s{ButtonEntry(30), ButtonEntry(30), Sep(), ButtonEntry(30), chevron};
  s[3].Control = true;
  // 30 + 30 + 6 + 30 = 96 does not fit in 80 - 13 = 67; without the last button and the separator
  // the remaining 60 does.
  p.ChevronOffset = 80;
  r = LayoutEntries(s, p, {});
  EXPECT_EQ(ShownFlags(s), (std::vector<bool>{true, true, false, false, true}));
  EXPECT_FALSE(r.ChevronEnabled) << "only a control item is hidden";
}

TEST(DkLayoutTest, EmptyBarKeepsMinimumAndToolbarItemsCentreAcrossTheLine) {
  std::vector<TDkLayoutEntry> none;
  TDkLayoutResult r = LayoutEntries(none, Toolbar(), {});
  EXPECT_EQ(r.Size, (TSize{23, 22}));
  EXPECT_EQ(r.BaseSize, (TPoint{23, 22}));

  std::vector<TDkLayoutEntry> e{ButtonEntry(23, 22), Sep(), ButtonEntry(60, 30)};
  r = LayoutEntries(e, Toolbar(), {});
  EXPECT_EQ(e[0].Bounds, Rect(0, 4, 23, 26));
  EXPECT_EQ(e[1].Bounds, Rect(23, 0, 29, 30));  // stretched across
  EXPECT_EQ(r.Size, (TSize{89, 30}));

  // Same width and floating margins.
  TDkLayoutParams p = Toolbar();
  p.Orientation = dkvoFloating;
  p.Margins = Rect(4, 2, 4, 1);
  std::vector<TDkLayoutEntry> w{ButtonEntry(30), ButtonEntry(50)};
  // Both items take the larger width of 50. With the margins, the size is 4 + 50 + 50 + 4 = 108 by
  // 2 + 22 + 1 = 25.
  w[0].SameWidth = w[1].SameWidth = true;
  r = LayoutEntries(w, p, {});
  EXPECT_EQ(w[0].Bounds, Rect(4, 2, 54, 24));
  EXPECT_EQ(w[1].Bounds, Rect(54, 2, 104, 24));
  EXPECT_EQ(r.Size, (TSize{108, 25}));
}

TEST(DkLayoutTest, MenuRowsAfterToolbarItemsStartBelow) {
  TDkLayoutParams p;
  std::vector<TDkLayoutEntry> e{ButtonEntry(23), ButtonEntry(23), Row(80), Row(60)};
  // The two buttons share a line; the first row breaks to y = 22 and the next follows at 39. Both
  // rows are 80 wide, although the second asked for 60.
  LayoutEntries(e, p, {});
  EXPECT_EQ(e[1].Bounds, Rect(23, 0, 46, 22));
  EXPECT_EQ(e[2].Bounds, Rect(0, 22, 80, 39));
  EXPECT_EQ(e[3].Bounds, Rect(0, 39, 80, 56));
}
