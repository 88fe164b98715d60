// The floating window's decisions over plain values: the frame's hit test, keeping a floating
// parent on screen, whether a window shows, the inactive caption and the topmost wish.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DkFloatingRules.h"

namespace {

// A 120 x 80 floating parent with a 3-pixel frame and a 16-pixel caption: caption strip
// (3, 3, 117, 18), close button (102, 3, 117, 18), client (3, 19, 117, 77), corners 18 long.
TDkFloatingFrameOptions Frame() {
  // Only the frame and the caption height are set. The tests count on the other options starting
  // out on, because they switch ShowCaption, EightWayCorners, Resizable and CloseButton off one at
  // a time.
  TDkFloatingFrameOptions o;
  o.Frame = {3, 3};
  o.CaptionHeight = 16;
  return o;
}

// The frame codes are bare numbers; the points in the tables give their sides: 10 left, 11 right,
// 12 top, 15 bottom, and 13, 14, 16 and 17 for top-left, top-right, bottom-left and bottom-right.
struct HitCase {
  TPoint point;
  int hit;
};

// The size is fixed at 120 x 80, so the points of a table only make sense against that window. All
// rows share one expectation, hence the point in the failure text.
void ExpectHits(const TDkFloatingFrameOptions& o, const std::vector<HitCase>& cases) {
  for (const HitCase& c : cases) {
    EXPECT_EQ(DkFloatingHitTest(o, 120, 80, c.point), c.hit) << c.point.X << "," << c.point.Y;
  }
}

}  // namespace

TEST(DkFloatingRules, FrameRectangles) {
  // The client starts at 3 + 16 = 19 and ends at 120 - 3 = 117 and 80 - 3 = 77. The caption ends
  // at 18, one pixel short of it.
  EXPECT_EQ(DkFloatingClientRect(Frame(), 120, 80), Rect(3, 19, 117, 77));
  EXPECT_EQ(DkFloatingCaptionRect(Frame(), 120), Rect(3, 3, 117, 18));
  EXPECT_EQ(DkFloatingCloseButtonRect(Frame(), 120), Rect(102, 3, 117, 18));
  TDkFloatingFrameOptions noCaption = Frame();
  noCaption.ShowCaption = false;
  // Without a caption the client moves up to the frame, and the close button goes too although
  // CloseButton is still set.
  EXPECT_EQ(DkFloatingClientRect(noCaption, 120, 80), Rect(3, 3, 117, 77));
  EXPECT_TRUE(DkFloatingCloseButtonRect(noCaption, 120).IsEmpty());
}

TEST(DkFloatingRules, EightWayHitTest) {
  // The rows sit in pairs on both sides of a border. A corner reaches 18 pixels along the edge: 17
  // is still the corner and 18 the plain edge, and from the far end it starts at 120 - 18 = 102
  // and 80 - 18 = 62. Width is exclusive, so x = 120 is already outside.
  ExpectHits(Frame(), {
      {{50, 50}, kDkHitClient},
      {{50, 10}, kDkHitFloatCaption},
      {{101, 10}, kDkHitFloatCaption},
      {{110, 10}, kDkHitCloseBox},
      {{50, 18}, kDkHitNowhere},  // the line under the caption
      {{0, 40}, 10},
      {{0, 17}, 13},
      {{0, 18}, 10},
      {{0, 61}, 10},
      {{0, 62}, 16},
      {{116, 40}, kDkHitClient},  // the client area wins over the wider right band
      {{117, 40}, 11},
      {{119, 40}, 11},
      {{119, 0}, 14},
      {{119, 79}, 17},
      {{50, 0}, 12},
      {{17, 0}, 13},
      {{18, 0}, 12},
      {{102, 0}, 14},
      {{50, 77}, 15},
      {{10, 77}, 16},
      {{101, 77}, 15},
      {{102, 77}, 17},
      {{120, 40}, kDkHitNowhere},
      {{-1, 40}, kDkHitNowhere},
  });
}

TEST(DkFloatingRules, FourWayAndFixedHitTest) {
  TDkFloatingFrameOptions fourWay = Frame();
  fourWay.EightWayCorners = false;
  // With the corners off, the top and bottom edges win over the left and right ones, so (0, 0)
  // gives 12 and not 10.
  ExpectHits(fourWay, {{{0, 0}, 12}, {{119, 0}, 12}, {{0, 79}, 15}, {{0, 40}, 10}, {{119, 40}, 11},
                       {{119, 79}, 15}, {{110, 10}, kDkHitCloseBox}});

  TDkFloatingFrameOptions fixed = Frame();
  fixed.Resizable = false;
  // A fixed window loses its sizing edges but must still be movable by its caption.
  ExpectHits(fixed, {{{0, 40}, kDkHitNowhere}, {{119, 79}, kDkHitNowhere}, {{50, 10}, kDkHitFloatCaption}});

  TDkFloatingFrameOptions noClose = Frame();
  noClose.CloseButton = false;
  // The place of the missing button falls to the caption instead of becoming a dead spot.
  ExpectHits(noClose, {{{110, 10}, kDkHitFloatCaption}});

  TDkFloatingFrameOptions noCaption = Frame();
  noCaption.ShowCaption = false;
  // The caption strip turns into client area, while the left edge keeps its 18-pixel corner: (0,
  // 10) is still 13.
  ExpectHits(noCaption, {{{50, 10}, kDkHitClient}, {{110, 10}, kDkHitClient}, {{0, 10}, 13}});
}

TEST(DkFloatingRules, KeepOnScreen) {
  const TRect area{0, 0, 1000, 700};
  struct Case {
    TRect rect;
    bool onlyWhenOff;
    TRect expected;
  };
  // The size is never changed, only the position. In the second row a 200 x 150 window goes to
  // 1000 - 200 = 800 and 700 - 150 = 550. The axes are independent: the fifth row moves only
  // horizontally.
  const std::vector<Case> cases = {
      {{900, 600, 1100, 750}, true, {900, 600, 1100, 750}},     // overlapping stays
      {{900, 600, 1100, 750}, false, {800, 550, 1000, 700}},    // unless asked to move in
      {{1200, 800, 1300, 900}, true, {900, 600, 1000, 700}},    // fully outside moves in
      {{-300, -300, -200, -250}, true, {0, 0, 100, 50}},
      {{-20, 10, 80, 60}, false, {0, 10, 100, 60}},
      {{-50, -50, 1100, 800}, false, {0, 0, 1150, 850}},        // too large: top-left wins
      {{100, 100, 200, 200}, false, {100, 100, 200, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DkKeepOnScreen(c.rect, area, c.onlyWhenOff), c.expected) << c.rect.Left << "," << c.rect.Top;
  }
}

TEST(DkFloatingRules, ShouldBeVisibleTruthTable) {
  using Change = std::function<void(TDkVisibilityState&)>;
  struct Case {
    const char* name;
    Change change;
    bool visible;
  };
  // Doubles as the first row's change, where setting the flag a second time alters nothing.
  const auto floating = [](TDkVisibilityState& s) { s.Floating = true; };
  const std::vector<Case> cases = {
      {"floating, all well", floating, true},
      {"not showing", [](TDkVisibilityState& s) { s.Showing = false; }, false},
      {"hidden count", [](TDkVisibilityState& s) { s.HiddenCount = 1; }, false},
      {"form minimised", [](TDkVisibilityState& s) { s.FormsMinimised = true; }, false},
      {"form hidden", [](TDkVisibilityState& s) { s.FormsVisible = false; }, false},
      {"form without handle", [](TDkVisibilityState& s) { s.FormsHaveHandles = false; }, false},
      {"application minimised", [](TDkVisibilityState& s) { s.ApplicationMinimised = true; }, false},
      {"on top of all forms ignores the form",
       [](TDkVisibilityState& s) {
         // Three form and application conditions are set at once, since in this mode none of them
         // may hide the window.
         s.Mode = fmOnTopOfAllForms;
         s.FormsMinimised = true;
         s.FormsVisible = false;
         s.ApplicationMinimised = true;
       },
       true},
      {"inactive application hides", [](TDkVisibilityState& s) { s.ApplicationActive = false; }, false},
      {"inactive application on top of all forms hides",
       [](TDkVisibilityState& s) {
         s.Mode = fmOnTopOfAllForms;
         s.ApplicationActive = false;
       },
       false},
      {"inactive application kept without HideWhenInactive",
       [](TDkVisibilityState& s) {
         s.HideWhenInactive = false;
         s.ApplicationActive = false;
       },
       true},
      {"designing ignores the form",
       [](TDkVisibilityState& s) {
         // Covers the inactive application as well, which would hide a running window while
         // HideWhenInactive is on.
         s.Designing = true;
         s.FormsMinimised = true;
         s.ApplicationActive = false;
       },
       true},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh state whose defaults let a floating window show, so a hidden
    // result comes from that row's change alone.
    TDkVisibilityState s;
    floating(s);
    c.change(s);
    EXPECT_EQ(DkShouldBeVisible(s), c.visible) << c.name;
  }
  // A docked window follows only its own showing state.
  TDkVisibilityState docked;
  // Floating stays off here, so the same two conditions that hide a floating window have no
  // effect.
  docked.FormsMinimised = true;
  docked.ApplicationActive = false;
  EXPECT_TRUE(DkShouldBeVisible(docked));
  docked.HiddenCount = 2;
  EXPECT_FALSE(DkShouldBeVisible(docked));
}

TEST(DkFloatingRules, CaptionInactiveOnlyForWindowsThatStay) {
  // The caption is inactive only if the window floats, the application is inactive and
  // HideWhenInactive is off. Each step below changes one of these and leaves the rest standing, so
  // the order of the assignments matters.
  TDkVisibilityState s;
  s.Floating = true;
  s.ApplicationActive = false;
  EXPECT_FALSE(DkCaptionInactive(s));  // it hides instead
  s.HideWhenInactive = false;
  EXPECT_TRUE(DkCaptionInactive(s));
  s.ApplicationActive = true;
  EXPECT_FALSE(DkCaptionInactive(s));
  s.ApplicationActive = false;
  s.Floating = false;
  EXPECT_FALSE(DkCaptionInactive(s));
}

// In these rows the second argument decides for fmOnTopOfAllForms and the third for
// fmOnTopOfParentForm; the other flag is set the opposite way to show that it is ignored.
TEST(DkFloatingRules, TopmostWanted) {
  EXPECT_TRUE(DkFloatingTopmostWanted(fmOnTopOfAllForms, true, false));
  EXPECT_FALSE(DkFloatingTopmostWanted(fmOnTopOfAllForms, false, true));
  EXPECT_TRUE(DkFloatingTopmostWanted(fmOnTopOfParentForm, true, true));
  EXPECT_TRUE(DkFloatingTopmostWanted(fmOnTopOfParentForm, false, true));
  EXPECT_FALSE(DkFloatingTopmostWanted(fmOnTopOfParentForm, true, false));
}
