// Framed controls (client widget, frame insets, hit codes, frame and client presses),
// re-parenting that keeps a widget, and children aligned to their parent's edges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <memory>
#include <vector>

#include "EdgeAlign.h"
#include "NonClientControl.h"
#include "UiTestEnvironment.h"

namespace {

// Framed is a control with a frame of adjustable width that notes which presses reach the frame
// and which the client area. Press sends it mouse events directly, and the tests compare geometry,
// hit codes and the noted presses. The other tests move widgets between two parents and dock
// children to the edges of one. Widget positions are worked out from small fixed sizes, so each
// expected rectangle can be checked by hand.
constexpr int kHitFrame = 100;

struct Framed : TNonClientControl {
  int inset = 3;
  std::vector<int> frameHits;
  std::vector<TPoint> clientPresses;
  void NCCalcSize(TRect& r) override {
    r.Left += inset;
    r.Top += inset;
    r.Right -= inset;
    r.Bottom -= inset;
  }
  // The base class tells client from frame using the insets of NCCalcSize. Any other answer
  // becomes one code of the test's own, so the tests need not know which frame part was hit.
  int NCHitTest(TPoint p) override {
    const int hit = TNonClientControl::NCHitTest(p);
    return hit == HTCLIENT ? hit : kHitFrame;
  }
  void NCMouseDown(TMouseButton, int hit, TPoint) override { frameHits.push_back(hit); }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override { clientPresses.push_back({x, y}); }
};

// The event goes straight to w, so the caller chooses the frame or the client widget. The release
// follows so that no button stays down for the next press.
void Press(QWidget* w, QPoint p) {
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

}  // namespace

TEST(NonClientControl, ClientWidgetFollowsTheFrame) {
  Framed f;
  f.resize(100, 50);
  EXPECT_EQ(f.Client()->geometry(), QRect(3, 3, 94, 44));
  auto* child = new QLabel("x", f.Client());
  child->move(5, 5);
  f.inset = 10;
  // Changing inset alone moves nothing; the control has to be told to work out its frame again.
  // The client is then 100 - 20 by 50 - 20.
  f.RecalcFrame();
  EXPECT_EQ(f.Client()->geometry(), QRect(10, 10, 80, 30));
  EXPECT_EQ(child->pos(), QPoint(5, 5));  // children stay client-relative
  EXPECT_EQ(f.HitTest({2, 20}), kHitFrame);
  EXPECT_EQ(f.HitTest({10, 10}), HTCLIENT);
  // A frame larger than the window leaves an empty client area.
  f.inset = 60;
  // Insets of 60 on a 100 by 50 window put right before left (40 and 60) and bottom before top
  // (-10 and 60), which must count as empty.
  f.RecalcFrame();
  EXPECT_TRUE(f.ClientRectInWindow().IsEmpty());
}

TEST(NonClientControl, FramePressesAndClientPressesGoApart) {
  Framed f;
  f.resize(100, 50);
  f.show();
  Press(&f, QPoint(1, 1));
  EXPECT_EQ(f.frameHits, std::vector<int>{kHitFrame});
  // A press in the client area that no child takes reaches MouseDown in client coordinates.
  Press(f.Client(), QPoint(7, 8));
  ASSERT_EQ(f.clientPresses.size(), 1u);
  EXPECT_EQ(f.clientPresses[0], (TPoint{7, 8}));
}

TEST(NonClientControl, ReparentKeepsTheWidgetAndWhetherItIsShown) {
  QWidget a, b;
  auto* shown = new QLabel("shown", &a);
  auto* fresh = new QWidget;  // never shown or hidden: counts as shown
  auto* hidden = new QLabel("hidden", &a);
  hidden->hide();
  auto* grandchild = new QLabel("inner", shown);
  a.show();
  b.show();
  // Qt hides a widget when its parent changes, so a visible one has to be shown again afterwards,
  // while one hidden on purpose must stay hidden. Parent b is already shown, otherwise isVisible
  // could not be true.
  ReparentWidget(shown, &b);
  ReparentWidget(hidden, &b);
  ReparentWidget(fresh, &b);
  EXPECT_EQ(shown->parentWidget(), &b);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(grandchild->parentWidget(), shown);
  EXPECT_TRUE(hidden->isHidden());
  EXPECT_TRUE(fresh->isVisible());
}

TEST(EdgeAlign, EdgesInOrderAndTheClientTakesTheRest) {
  QWidget parent;
  parent.resize(200, 100);
  auto* top = new QWidget(&parent);
  top->resize(10, 20);
  auto* bottom = new QWidget(&parent);
  bottom->resize(10, 10);
  auto* left = new QWidget(&parent);
  left->resize(30, 5);
  auto* right = new QWidget(&parent);
  right->resize(40, 5);
  auto* client = new QWidget(&parent);
  parent.show();
  // The calls run opposite to the expected layout, so the order of the edges must decide and not
  // the order of the calls. Top and bottom take the full width first, leaving 100 - 20 - 10 = 70
  // for left and right, and the client gets 200 - 30 - 40 = 130 across.
  SetAlign(client, alClient);
  SetAlign(right, alRight);
  SetAlign(left, alLeft);
  SetAlign(bottom, alBottom);
  SetAlign(top, alTop);
  EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 20));
  EXPECT_EQ(bottom->geometry(), QRect(0, 90, 200, 10));
  EXPECT_EQ(left->geometry(), QRect(0, 20, 30, 70));
  EXPECT_EQ(right->geometry(), QRect(160, 20, 40, 70));
  EXPECT_EQ(client->geometry(), QRect(30, 20, 130, 70));
  parent.resize(300, 100);  // a resize re-aligns
  EXPECT_EQ(right->geometry(), QRect(260, 20, 40, 70));
  top->resize(300, 30);
  // After a child's own size changes the test asks for the new layout itself. The client becomes
  // 300 - 30 - 40 = 230 wide and 100 - 30 - 10 = 60 high.
  RealignChildren(&parent);
  EXPECT_EQ(client->geometry(), QRect(30, 30, 230, 60));
}
