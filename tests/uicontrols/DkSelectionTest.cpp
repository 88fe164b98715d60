// Keyboard selection over a view's viewers: next selectable with wrap-around, the first item
// a popup selects, and accelerator versus first-letter matches.
#include <gtest/gtest.h>

#include "DkSelection.h"

namespace {

TDkSelectEntry Item(std::string caption, bool enabled = true) {
  TDkSelectEntry e;
  e.Caption = std::move(caption);
  e.Enabled = enabled;
  return e;
}
TDkSelectEntry Separator() {
  TDkSelectEntry e;
  e.Selectable = false;
  return e;
}
TDkSelectEntry Hidden(std::string caption) {
  TDkSelectEntry e = Item(std::move(caption));
  e.Visible = false;
  return e;
}
TDkSelectEntry OffEdge(std::string caption) {
  TDkSelectEntry e = Item(std::move(caption));
  e.Shown = false;
  return e;
}

}  // namespace

TEST(DkSelectionTest, NextSelectableSkipsAndWraps) {
  // 0 item, 1 separator, 2 disabled, 3 hidden, 4 off the edge, 5 item
  const std::vector<TDkSelectEntry> e{Item("A"), Separator(), Item("B", false), Hidden("C"), OffEdge("D"), Item("E")};
  EXPECT_EQ(NextSelectable(e, -1, true), 0);
  EXPECT_EQ(NextSelectable(e, -1, false), 5);
  EXPECT_EQ(NextSelectable(e, 0, true), 2);  // disabled items are selectable
  EXPECT_EQ(NextSelectable(e, 2, true), 5);
  EXPECT_EQ(NextSelectable(e, 5, true), 0);  // wraps to the start
  EXPECT_EQ(NextSelectable(e, 0, false), 5);  // and to the end
  EXPECT_EQ(NextSelectable(e, 5, false), 2);

  const std::vector<TDkSelectEntry> single{Separator(), Item("Only"), Separator()};
  EXPECT_EQ(NextSelectable(single, 1, true), 1);  // a full turn comes back to itself
  EXPECT_EQ(NextSelectable({Separator(), Hidden("X")}, -1, true), -1);
  EXPECT_EQ(NextSelectable({}, -1, true), -1);
}

TEST(DkSelectionTest, FirstSelectablePassesOverDontSelectFirst) {
  TDkSelectEntry skip = Item("Skip");
  skip.DontSelectFirst = true;
  EXPECT_EQ(FirstSelectable({Separator(), skip, Item("B"), Item("C")}), 2);
  EXPECT_EQ(FirstSelectable({skip, Separator(), skip}), 0);  // all ask: the first one anyway
  EXPECT_EQ(FirstSelectable({Separator()}), -1);
}

TEST(DkSelectionTest, AcceleratorsBeforeFirstLetters) {
  const std::vector<TDkSelectEntry> e{Item("Open"), Item("E&xit"), Item("&Options"), Item("Save &as"),
                                      Item("&Save"), Item("Sh&ow"), Item("Print", false), Item("&Print all")};
  bool only = false;
  // 'o': the accelerators of "&Options" and "Sh&ow" win over the first letter of "Open".
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'o', false, only), 2);
  EXPECT_FALSE(only);
  EXPECT_EQ(NextViewerWithAccel(e, 2, U'O', false, only), 5);  // case-insensitive, next one
  EXPECT_FALSE(only);
  EXPECT_EQ(NextViewerWithAccel(e, 5, U'o', false, only), 2);  // wraps
  // A unique accelerator.
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'X', false, only), 1);
  EXPECT_TRUE(only);
  // 'a' is the accelerator of "Save &as" only; "&Print all" has its accelerator elsewhere.
  EXPECT_EQ(NextViewerWithAccel(e, 4, U'a', false, only), 3);
  EXPECT_TRUE(only);
  // 'p': the enabled "&Print all" before the disabled "Print".
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'p', false, only), 7);
  EXPECT_TRUE(only);
  // Nothing matches.
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'z', false, only), -1);
  EXPECT_FALSE(only);
}

TEST(DkSelectionTest, FirstLettersDisabledItemsAndSpace) {
  TDkSelectEntry noCaption = Item("Quiet");
  noCaption.CaptionShown = false;
  const std::vector<TDkSelectEntry> e{Item("Open"), Item("Edit", false), noCaption, Item(" Indented"), OffEdge("Zoom")};
  bool only = false;
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'o', false, only), 0);  // first letter
  EXPECT_TRUE(only);
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'e', false, only), 1);  // a disabled item in the second pass
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'e', true, only), -1);  // ... but not when enabled is required
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'q', false, only), -1);  // caption not shown
  EXPECT_EQ(NextViewerWithAccel(e, -1, U'z', false, only), -1);  // not laid out
  EXPECT_EQ(NextViewerWithAccel(e, -1, U' ', false, only), -1);  // no first-letter match for a space

  // A first letter two items share only selects, one after the other.
  const std::vector<TDkSelectEntry> shared{Item("Copy"), Item("Cut"), Item("&Paste")};
  EXPECT_EQ(NextViewerWithAccel(shared, -1, U'c', false, only), 0);
  EXPECT_FALSE(only);
  EXPECT_EQ(NextViewerWithAccel(shared, 0, U'c', false, only), 1);
  EXPECT_FALSE(only);

  const std::vector<TDkSelectEntry> accented{Item("&Öffnen"), Item("über")};
  EXPECT_EQ(NextViewerWithAccel(accented, -1, U'ö', false, only), 0);
  EXPECT_EQ(NextViewerWithAccel(accented, -1, U'Ü', false, only), 1);
}
