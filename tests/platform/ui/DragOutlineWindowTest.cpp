// The drag outline window (what it shows after each inversion, its shape, that it takes no
// input and leaves the screen when the last frame is erased), the application-state source
// and the sizing cursors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "ApplicationState.h"
#include "DragOutlineWindow.h"
#include "SizingCursors.h"
#include "UiTestEnvironment.h"

namespace {

QRegion Frame(QRect r, int thickness) { return QRegion(r).subtracted(QRegion(r.adjusted(thickness, thickness, -thickness, -thickness))); }

TEST(DragOutlineWindowTest, ShowsTheXorOfEveryInversionAndHidesWhenNothingIsLeft) {
  TDragOutlineWindow outline;
  EXPECT_FALSE(outline.Showing());
  const QRegion first = Frame({100, 100, 80, 40}, 3);
  outline.Invert(first);
  ASSERT_TRUE(outline.Showing());
  EXPECT_EQ(outline.Shown(), first);
  EXPECT_EQ(outline.Window()->geometry(), QRect(100, 100, 80, 40));
  // The window is shaped to the frame: the middle is not part of it.
  EXPECT_TRUE(outline.Window()->mask().contains(QPoint(1, 1)));
  EXPECT_FALSE(outline.Window()->mask().contains(QPoint(40, 20)));

  // A move inverts old XOR new: what is left is exactly the new frame.
  const QRegion second = Frame({110, 104, 80, 40}, 3);
  outline.Invert(first.xored(second));
  EXPECT_EQ(outline.Shown(), second);
  EXPECT_EQ(outline.Window()->geometry(), QRect(110, 104, 80, 40));

  // Erasing: the last frame once more.
  outline.Invert(second);
  EXPECT_TRUE(outline.Shown().isEmpty());
  EXPECT_FALSE(outline.Showing());
}

TEST(DragOutlineWindowTest, StaysOutOfTheWayOfInputAndTheWindowManager) {
  TDragOutlineWindow outline;
  outline.Invert(Frame({0, 0, 50, 50}, 1));
  QWidget* w = outline.Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
  outline.Clear();
  EXPECT_FALSE(outline.Showing());
}

TEST(DragOutlineWindowTest, PaintsTheCheckerBrushFixedToTheDesktop) {
  TDragOutlineWindow outline;
  outline.Invert(Frame({101, 100, 16, 16}, 4));
  const QImage image = outline.Window()->grab().toImage();
  ASSERT_EQ(image.size(), QSize(16, 16));
  // Desktop pixel (x, y) is black when (x + y) is odd (row 0x55 starts white at x = 0).
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool black = ((101 + x) + (100 + y)) % 2 == 1;
      EXPECT_EQ(qGray(image.pixel(x, y)), black ? 0 : 255) << x << "," << y;
    }
}

TEST(ApplicationStateTest, SimulatedChangesReachTheListenersOnce) {
  std::vector<bool> heard;
  const int id = TApplicationState::AddListener([&](bool active) { heard.push_back(active); });
  TApplicationState::Simulate(true);
  TApplicationState::Simulate(true);  // no change, nothing told
  TApplicationState::Simulate(false);
  EXPECT_FALSE(TApplicationState::Active());
  TApplicationState::RemoveListener(id);
  TApplicationState::Simulate(true);  // removed: not told
  TApplicationState::Simulate(std::nullopt);
  ASSERT_GE(heard.size(), 1u);
  EXPECT_EQ(heard.back(), false);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), false), 1);
}

TEST(SizingCursorsTest, EachEdgeAndCornerHasItsArrow) {
  EXPECT_EQ(SizingCursorOf(HTLEFT), Qt::SizeHorCursor);
  EXPECT_EQ(SizingCursorOf(HTRIGHT), Qt::SizeHorCursor);
  EXPECT_EQ(SizingCursorOf(HTTOP), Qt::SizeVerCursor);
  EXPECT_EQ(SizingCursorOf(HTBOTTOM), Qt::SizeVerCursor);
  EXPECT_EQ(SizingCursorOf(HTTOPLEFT), Qt::SizeFDiagCursor);
  EXPECT_EQ(SizingCursorOf(HTBOTTOMRIGHT), Qt::SizeFDiagCursor);
  EXPECT_EQ(SizingCursorOf(HTTOPRIGHT), Qt::SizeBDiagCursor);
  EXPECT_EQ(SizingCursorOf(HTBOTTOMLEFT), Qt::SizeBDiagCursor);
  EXPECT_EQ(SizingCursorOf(2002), Qt::ArrowCursor);
}

}  // namespace
