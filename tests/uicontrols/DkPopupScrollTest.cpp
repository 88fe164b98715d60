// Scrolling a tall popup by one item or to bring the selection into view, with 17-pixel rows
// under a 19-pixel arrow band at each end of a 200-pixel popup.
#include <gtest/gtest.h>

#include "DkPopupScroll.h"

namespace {

constexpr int kMax = 200;

// Rows of 17 pixels starting at `top` (view coordinates after scrolling), one separator at 3.
std::vector<TDkScrollEntry> Rows(int top, int count) {
  std::vector<TDkScrollEntry> rows;
  for (int i = 0; i < count; ++i) {
    TDkScrollEntry e;
    e.Bounds = Rect(3, top + 17 * i, 100, top + 17 * (i + 1));
    e.Separator = i == 3;
    e.Shown = top + 17 * (i + 1) > 0 && top + 17 * i < kMax;
    rows.push_back(e);
  }
  return rows;
}

}  // namespace

TEST(DkPopupScrollTest, SelectionComesOutFromUnderTheArrows) {
  EXPECT_EQ(ScrollIntoView(40, Rect(3, 10, 100, 27), kMax), 31);    // under the top arrow: up by 9
  EXPECT_EQ(ScrollIntoView(40, Rect(3, 18, 100, 35), kMax), 39);    // top at 18 still touches it
  EXPECT_EQ(ScrollIntoView(40, Rect(3, 19, 100, 36), kMax), 40);    // clear of both
  EXPECT_EQ(ScrollIntoView(40, Rect(3, 175, 100, 192), kMax), 51);  // into the bottom band: down by 11
  EXPECT_EQ(ScrollIntoView(40, Rect(3, 164, 100, 181), kMax), 40);  // ends exactly at the band
}

TEST(DkPopupScrollTest, OneItemPastAnArrow) {
  // Rows from 19: row 9 (172..189) is the first reaching into the bottom band (from 181).
  EXPECT_EQ(ScrollOneItem(0, Rows(19, 20), kMax, true), 8);
  // Scrolled so rows start at -15: row 1 (2..19) is the last reaching into the top band.
  EXPECT_EQ(ScrollOneItem(34, Rows(-15, 20), kMax, false), 17);
  // Rows from -32: row 2 (2..19) is the last reaching into the top band.
  EXPECT_EQ(ScrollOneItem(51, Rows(-32, 20), kMax, false), 34);
  // Nothing reaches into the band: unchanged.
  EXPECT_EQ(ScrollOneItem(5, Rows(19, 3), kMax, true), 5);
  EXPECT_EQ(ScrollOneItem(5, Rows(19, 3), kMax, false), 5);
}

TEST(DkPopupScrollTest, SeparatorsAndItemsNotLaidOutArePassedOver) {
  auto entry = [](int top, int bottom, bool separator, bool shown = true) {
    TDkScrollEntry e;
    e.Bounds = Rect(3, top, 100, bottom);
    e.Separator = separator;
    e.Shown = shown;
    return e;
  };
  // Down: the separator reaching into the bottom band is passed over; the item after it ends
  // at the band.
  EXPECT_EQ(ScrollOneItem(0, {entry(150, 167, false), entry(167, 185, true), entry(185, 202, false)}, kMax, true), 21);
  EXPECT_EQ(ScrollOneItem(0, {entry(150, 167, false), entry(167, 185, true), entry(185, 202, false, false)}, kMax, true), 0);
  // Up: the last separator in the top band is passed over for the item before it.
  EXPECT_EQ(ScrollOneItem(40, {entry(-10, 7, false), entry(7, 25, true), entry(25, 42, false)}, kMax, false), 11);
}
