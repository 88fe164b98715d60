// The docked frame's geometry: handle widths, frame sizes, client insets, the close box and
// the hit codes.
#include <gtest/gtest.h>

#include "DkDockableFrame.h"
#include "NonClientControl.h"

// A close box fixes the handle at 14 pixels whatever the style, even dhNone; only without one does
// the style decide: 9, 6 or 0.
TEST(DkDockableFrame, DragHandleWidths) {
  struct Case {
    bool closeBox;
    TDkDragHandleStyle style;
    int width;
  } cases[] = {{false, dhDouble, 9}, {false, dhNone, 0}, {false, dhSingle, 6},
               {true, dhDouble, 14},  {true, dhNone, 14},  {true, dhSingle, 14}};
  for (const Case& c : cases) EXPECT_EQ(DkDragHandleWidth(c.closeBox, c.style), c.width) << c.closeBox << c.style;
}

TEST(DkDockableFrame, FrameSizeAndClientRectangle) {
  struct Case {
    bool docked, vertical, allowDrag, closeBox;
    TDkDragHandleStyle style;
    // Total pixels the frame adds across and down: 2 on each side plus the handle width, so a
    // single handle gives 6 + 4 = 10 across. A vertical dock puts the handle on top, adding it to
    // the height instead.
    TPoint frame;
    TRect client;  // of a 100 x 40 window
  } cases[] = {
      {true, false, true, false, dhSingle, {10, 4}, {8, 2, 98, 38}},
      {true, false, true, false, dhDouble, {13, 4}, {11, 2, 98, 38}},
      {true, true, true, false, dhDouble, {4, 13}, {2, 11, 98, 38}},
      {true, false, true, true, dhNone, {18, 4}, {16, 2, 98, 38}},
      {true, false, true, false, dhNone, {4, 4}, {2, 2, 98, 38}},    // 2 pixels on every side
      {true, false, false, false, dhDouble, {4, 4}, {2, 2, 98, 38}},  // no dragging: no handle
      {false, false, true, true, dhDouble, {0, 0}, {0, 0, 100, 40}},
  };
  for (const Case& c : cases) {
    TDkFrameOptions o{c.docked, c.vertical, c.allowDrag, c.closeBox, c.style};
    // Names the failing row by its flags for both checks below.
    SCOPED_TRACE(testing::Message() << c.docked << c.vertical << c.allowDrag << c.closeBox << c.style);
    EXPECT_EQ(DkDockedFrameSize(o), c.frame);
    EXPECT_EQ(DkDockedClientRect(o, 100, 40), c.client);
  }
}

TEST(DkDockableFrame, CloseBoxAndHitCodes) {
  TDkFrameOptions h{true, false, true, true, dhSingle};
  // The 80 has no effect here, as the box sits at the handle's left end; in the vertical case
  // below it sets the right edge, 71 + 11 = 82.
  EXPECT_EQ(DkDockedCloseBox(h, 80), Bounds(3, 2, 11, 11));
  TDkFrameOptions v{true, true, true, true, dhSingle};
  EXPECT_EQ(DkDockedCloseBox(v, 80), Bounds(71, 3, 11, 11));

  struct Case {
    TDkFrameOptions options;
    TPoint point;
    int hit;
  } cases[] = {
      {h, {5, 5}, kDkHitCloseBox},  {h, {5, 20}, kDkHitHandle},  {h, {50, 20}, HTCLIENT},
      {h, {99, 20}, kDkHitHandle},  {h, {50, 0}, kDkHitHandle},  {h, {100, 20}, HTNOWHERE},
      {v, {90, 5}, kDkHitCloseBox}, {v, {10, 5}, kDkHitHandle},
      // Without dragging the close box is not there.
      {TDkFrameOptions{true, false, false, true, dhSingle}, {1, 5}, kDkHitHandle},
      {TDkFrameOptions{false, false, true, true, dhSingle}, {5, 5}, HTCLIENT},
  };
  // The 2-pixel border answers as handle on every side, so x 99 still hits it, while x 100 is
  // already outside the window.
  for (const Case& c : cases)
    EXPECT_EQ(DkDockedHitTest(c.options, 100, 40, c.point), c.hit) << c.point.X << "," << c.point.Y;

  TDkFrameOptions s{true, false, true, false, dhSingle};
  // The handle area ends at 2 + 6 = 8, exclusive, so x 7 gets the cursor and x 8 does not.
  EXPECT_TRUE(DkHandleCursorAt(s, kDkHitHandle, {7, 20}));
  EXPECT_FALSE(DkHandleCursorAt(s, kDkHitHandle, {8, 20}));
  EXPECT_FALSE(DkHandleCursorAt(s, HTCLIENT, {3, 20}));
  TDkFrameOptions none{true, false, true, false, dhNone};
  // The border reports the handle code too, but with a handle width of 0 it must not show the drag
  // cursor.
  EXPECT_FALSE(DkHandleCursorAt(none, kDkHitHandle, {1, 20}));
}
