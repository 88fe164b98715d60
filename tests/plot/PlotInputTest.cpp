// The plot's input: which object a click chooses, the focus rules of plain, right, Shift and
// Ctrl clicks, drags of several focused axes, wheel and keys, and the self-drawn hint on the
// plot's timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "Clock.h"
#include "PlotInput.h"
#include "PlotTestObjects.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

using plottest::AddTestObject;
using plottest::TestObject;

using TestChannel = TestObject<TxXYPlotChannel>;
using TestXAxis = TestObject<TxPlotXAxis>;
using TestLabel = TestObject<TxPlotLabel>;

// Takes modifiers, which plottest::Mouse does not. The held buttons are those after the event, as
// Qt reports them: a press includes its own button and a release leaves it out.
void Send(QWidget& w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods) {
  const QPointF at(x, y);
  QMouseEvent e(type, at, w.mapToGlobal(at), button, buttons, mods);
  QApplication::sendEvent(&w, &e);
}

void ClickAt(QWidget& w, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Send(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton, mods);
  Send(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, mods);
}

void RightClick(QWidget& w, int x, int y) {
  Send(w, QEvent::MouseButtonPress, x, y, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  Send(w, QEvent::MouseButtonRelease, x, y, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
}

// A move with no button held.
void Hover(QWidget& w, int x, int y) {
  Send(w, QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
}

class PlotInput : public testing::Test {
protected:
  // The hit rectangle is set by hand, so each test decides which object lies under a point without
  // painting the plot first.
  template <class T>
  T* Add(TxPlotObjectManagerCustom* manager, const std::string& name, TRect hit) {
    T* object = AddTestObject<T>(plot, manager, name);
    object->HitRect = hit;
    return object;
  }
  TestChannel* AddChannel(const std::string& name, TRect hit) {
    return Add<TestChannel>(plot.MasterManager().ChannelManager(), name, hit);
  }
  TestXAxis* AddAxis(const std::string& name, TRect hit) {
    return Add<TestXAxis>(plot.MasterManager().XAxisManager(), name, hit);
  }
  // Names come in the object manager's order, not in the order of focusing, so expected lists must
  // follow that order.
  std::vector<std::string> FocusedNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < plot.ObjectManager()->Count(); ++i)
      if (plot.ObjectManager()->Items(i)->Focused()) names.push_back(plot.ObjectManager()->Items(i)->Name());
    return names;
  }

  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, so the plot is created after useClock and is gone before it, and the clock outlives
  // both.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
};

using Names = std::vector<std::string>;

// The second click finds the channel already focused, so gotFocus stays at 1. The click on the
// axis takes that focus away and raises lostFocus to 1. The last point, (300, 20), lies in neither
// rectangle.
TEST_F(PlotInput, AClickFocusesItsObjectKeepsAFocusedOneAndEmptyAreaDropsEveryFocus) {
  TestChannel* channel = AddChannel("trace", {100, 50, 200, 100});
  TestXAxis* axis = AddAxis("axis", {0, 150, 500, 180});
  int gotFocus = 0, lostFocus = 0;
  plot.OnGotFocusChannel = [&](int) { ++gotFocus; };
  plot.OnLostFocusChannel = [&](int) { ++lostFocus; };

  ClickAt(plot, 120, 60);
  EXPECT_EQ(FocusedNames(), Names{"trace"});
  EXPECT_EQ(plot.LastUpObject(), channel);
  ClickAt(plot, 130, 70);
  EXPECT_TRUE(channel->Focused());
  EXPECT_EQ(gotFocus, 1);
  EXPECT_EQ(lostFocus, 0);

  ClickAt(plot, 10, 160);
  EXPECT_EQ(FocusedNames(), Names{"axis"});  // a plain click moves the focus
  EXPECT_EQ(lostFocus, 1);

  ClickAt(plot, 300, 20);
  EXPECT_TRUE(FocusedNames().empty());
  EXPECT_FALSE(axis->Focused());
  EXPECT_EQ(plot.LastUpObject(), nullptr);
}

// The rectangles overlap from x = 150 to 200, so 250 hits only the second channel and 160 hits
// both.
TEST_F(PlotInput, AFocusedObjectWinsOverlapsAndARightClickDropsTheFocusBeforeChoosing) {
  TestChannel* first = AddChannel("first", {100, 50, 200, 100});
  TestChannel* second = AddChannel("second", {150, 50, 300, 100});
  ClickAt(plot, 250, 60);  // only the second
  ASSERT_TRUE(second->Focused());

  ClickAt(plot, 160, 60);  // both: the focused one
  EXPECT_EQ(plot.LastUpObject(), second);
  EXPECT_EQ(FocusedNames(), Names{"second"});

  int shown = 0;
  plot.PopupMenu().OnPopup = [&](TxPopupMenu&, int, int) { ++shown; };
  // The point is the same as for the left click before, but with the focus dropped first, the
  // second channel loses its preference and the first one is chosen.
  RightClick(plot, 160, 60);
  EXPECT_EQ(plot.LastUpObject(), first);
  EXPECT_EQ(FocusedNames(), Names{"first"});
  // Only the right click is recorded here, which shows that the earlier left click in the overlap
  // never reached this channel.
  EXPECT_EQ(first->Input, (Names{"right down", "up"}));
  EXPECT_EQ(shown, 1);
  ASSERT_GE(plot.PopupMenu().Count(), 1);
  EXPECT_EQ(plot.PopupMenu().Item(plot.PopupMenu().Count() - 1).Caption, "Edit...");
}

// The axes meet at x = 200, so 10 is on a and 210 is on b. The first Ctrl click removes the only
// focus, and the next two add a and then b.
TEST_F(PlotInput, CtrlClicksToggleAxesAndShiftOrCtrlKeepSeveralFocused) {
  TestXAxis* a = AddAxis("a", {0, 150, 200, 180});
  TestXAxis* b = AddAxis("b", {200, 150, 400, 180});
  TestChannel* channel = AddChannel("trace", {100, 50, 200, 100});

  ClickAt(plot, 10, 160);
  ASSERT_EQ(FocusedNames(), Names{"a"});
  ClickAt(plot, 10, 160, Qt::ControlModifier);
  EXPECT_TRUE(FocusedNames().empty());  // Ctrl on a focused axis drops it
  ClickAt(plot, 10, 160, Qt::ControlModifier);
  ClickAt(plot, 210, 160, Qt::ControlModifier);
  EXPECT_EQ(FocusedNames(), (Names{"a", "b"}));  // Ctrl on another axis adds it
  ClickAt(plot, 210, 160, Qt::ShiftModifier);
  EXPECT_EQ(FocusedNames(), (Names{"a", "b"}));  // Shift only focuses

  // While a Ctrl press on an axis is held the moves do nothing; the release ends that.
  Send(plot, QEvent::MouseButtonPress, 20, 160, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(plot.AxisClick());
  Send(plot, QEvent::MouseMove, 40, 160, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  Send(plot, QEvent::MouseButtonRelease, 40, 160, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  EXPECT_FALSE(plot.AxisClick());
  // With a start of 0, rfind can match only at the beginning, so npos means that the entry does
  // not start with "drag". The move to x = 40 would otherwise have left such an entry.
  for (const std::string& input : a->Input) EXPECT_EQ(input.rfind("drag", 0), std::string::npos) << input;

  // Ctrl on another kind of object focuses it alone.
  ClickAt(plot, 210, 160, Qt::ControlModifier);
  ClickAt(plot, 120, 60, Qt::ControlModifier);
  EXPECT_EQ(FocusedNames(), Names{"trace"});
  EXPECT_FALSE(b->Focused());
  EXPECT_TRUE(channel->Focused());
}

TEST_F(PlotInput, FocusedAxesTakeAPressDragAndReleaseTogether) {
  TestXAxis* a = AddAxis("a", {0, 150, 200, 180});
  TestXAxis* b = AddAxis("b", {200, 150, 400, 180});
  ClickAt(plot, 10, 160);
  ClickAt(plot, 210, 160, Qt::ControlModifier);
  ASSERT_EQ(FocusedNames(), (Names{"a", "b"}));
  // The clicks that set up the focus were recorded too, so both lists are emptied to leave only
  // the drag.
  a->Input.clear();
  b->Input.clear();
  std::vector<int> ups;
  plot.OnMouseUpXAxis = [&](int index, TxPlotMouseButton, std::uint8_t, int, int) { ups.push_back(index); };

  // A plain press on an axis that is already focused leaves the other focus in place. That is why
  // b follows the drag although the mouse never enters its rectangle.
  Send(plot, QEvent::MouseButtonPress, 20, 160, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  Send(plot, QEvent::MouseMove, 60, 160, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  Send(plot, QEvent::MouseButtonRelease, 60, 160, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);

  EXPECT_EQ(a->Input, (Names{"down", "drag 60", "up"}));
  EXPECT_EQ(b->Input, (Names{"down", "drag 60", "up"}));
  // Axis a hears the release as mouse-down object and as focused object, and reports it once.
  const int ia = plot.IndexInKind(a), ib = plot.IndexInKind(b);
  // The handler receives an index within the kind, so IndexInKind supplies the values to compare
  // with.
  EXPECT_EQ(ups, (std::vector<int>{ia, ib}));
  EXPECT_EQ(plot.LastUpObject(), a);
  EXPECT_EQ(plot.LastUp().X, 60);
  EXPECT_EQ(plot.LastUp().Button, xmbLeft);
  EXPECT_EQ(plot.MouseDownObject(), nullptr);
  EXPECT_FALSE(plot.MouseIsDown());
}

// Qt sends the double click in place of the second press. The channel therefore records a second
// ordinary "down", and the flag, still set at the release, turns the last entry into "up double"
// before it is cleared.
TEST_F(PlotInput, ADoubleClickReachesTheMouseUpAndEndsThere) {
  TestChannel* channel = AddChannel("trace", {100, 50, 200, 100});
  ClickAt(plot, 120, 60);
  Send(plot, QEvent::MouseButtonDblClick, 120, 60, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(plot.DoubleClickFlag());
  Send(plot, QEvent::MouseButtonRelease, 120, 60, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(plot.DoubleClickFlag());
  EXPECT_EQ(channel->Input, (Names{"down", "up", "down", "up double"}));
}

TEST_F(PlotInput, WheelAndKeysReachOnlyTheFocusedObjects) {
  TestXAxis* a = AddAxis("a", {0, 150, 200, 180});
  TestXAxis* b = AddAxis("b", {200, 150, 400, 180});
  ClickAt(plot, 10, 160);
  a->Input.clear();

  // The wheel turns at (300, 20), outside both axes, so its way to a can come only from the focus
  // and not from the mouse position.
  QWheelEvent wheel(QPointF(300, 20), plot.mapToGlobal(QPointF(300, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&plot, &wheel);
  EXPECT_TRUE(wheel.isAccepted());  // the plot always takes the wheel
  plottest::Key(plot, Qt::Key_Right);

  // Key sends a press and a release, but one entry is expected. The right arrow is recorded as 39
  // and not as the value of Qt::Key_Right.
  EXPECT_EQ(a->Input, (Names{"wheel 120", "key 39"}));
  EXPECT_TRUE(b->Input.empty());
}

TEST_F(PlotInput, NothingHappensAtDesignTime) {
  TestChannel* channel = AddChannel("trace", {100, 50, 200, 100});
  // Set after the channel is added, so the object exists with a valid hit rectangle and only the
  // design state keeps the input away.
  plot.SetDesigning(true);
  ClickAt(plot, 120, 60);
  Hover(plot, 130, 60);
  EXPECT_FALSE(channel->Focused());
  EXPECT_TRUE(channel->Input.empty());
  EXPECT_EQ(plot.MouseDownObject(), nullptr);
  EXPECT_EQ(plot.HoverObject(), nullptr);
}

// ---- hints ----

class PlotHint : public PlotInput {
protected:
  // The label covers x from 100 to 300 and y from 20 to 60, so the hint tests that hover at y = 40
  // are on it.
  PlotHint() {
    label = Add<TestLabel>(plot.MasterManager().LabelManager(), "tipped", {100, 20, 300, 60});
    label->HintText = "tip";
  }
  TestLabel* label = nullptr;
};

// The wait is 500 ms without a move. Had the second move not restarted it, the hint would have
// appeared 200 ms into the 499, and the first check would fail.
TEST_F(PlotHint, AppearsAfterTheMouseRestsAndGoesAfterTheHidePause) {
  Hover(plot, 200, 40);
  clock.Advance(300);
  Hover(plot, 201, 40);  // still moving: the wait starts again
  clock.Advance(499);
  EXPECT_FALSE(plot.HintShowing());
  clock.Advance(1);
  ASSERT_TRUE(plot.HintShowing());
  EXPECT_EQ(plot.HintText(), "tip");
  EXPECT_EQ(plot.HintObject(), label);
  // The hint stands 10 pixels right of and below the last move: 201 + 10 = 211 and 40 + 10 = 50.
  EXPECT_EQ(plot.HintPosition(), (TPoint{211, 50}));      // where the last move put it
  // The rectangle reaches 3 pixels each way from the first point, (200, 40), and so did not follow
  // the second move.
  EXPECT_EQ(plot.HintRect(), (TRect{197, 37, 203, 43}));  // 6 by 6 around where the wait began

  // The hide pause is 2500 ms counted from the moment the hint appeared, and the timer stops with
  // it.
  clock.Advance(2499);
  EXPECT_TRUE(plot.HintShowing());
  clock.Advance(1);
  EXPECT_FALSE(plot.HintShowing());
  EXPECT_FALSE(plot.TimerActive());
}

TEST_F(PlotHint, GoesWhenTheMouseMovesThreePixelsAwayOrPresses) {
  struct Case {
    const char* what;
    std::function<void(TxPlotComponent&)> act;
    bool stays;
  };
  // The waiting point (200, 40) gives the rectangle 197..203 by 37..43, with the right and bottom
  // edges outside. So x = 203 already hides the hint, while y = 37 is still inside and only 36
  // hides it. Those points are all on the label, so distance alone decides.
  const Case cases[] = {
      {"two pixels", [](TxPlotComponent& p) { Hover(p, 202, 38); }, true},
      {"three pixels", [](TxPlotComponent& p) { Hover(p, 203, 40); }, false},
      {"three pixels up", [](TxPlotComponent& p) { Hover(p, 200, 37); }, true},
      {"four pixels up", [](TxPlotComponent& p) { Hover(p, 200, 36); }, false},
      {"a press", [](TxPlotComponent& p) { Send(p, QEvent::MouseButtonPress, 200, 40, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }, false},
      {"the mouse leaving", [](TxPlotComponent& p) {
         QEvent leave(QEvent::Leave);
         QApplication::sendEvent(&p, &leave);
       }, false},
      {"an object without a hint", [](TxPlotComponent& p) { Hover(p, 200, 90); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own plot, so a hint hidden or a button pressed in one case cannot affect
    // the next.
    TxXYPlot fresh;
    auto* tipped = AddTestObject<TestLabel>(fresh, fresh.MasterManager().LabelManager(), "tipped");
    tipped->HitRect = {100, 20, 300, 60};
    tipped->HintText = "tip";
    AddTestObject<TestLabel>(fresh, fresh.MasterManager().LabelManager(), "plain")->HitRect = {100, 80, 300, 120};
    Hover(fresh, 200, 40);
    clock.Advance(500);
    ASSERT_TRUE(fresh.HintShowing());
    c.act(fresh);
    EXPECT_EQ(fresh.HintShowing(), c.stays);
    // Ends the press of the case that made one. In the other cases it arrives without a press,
    // after the check is done.
    Send(fresh, QEvent::MouseButtonRelease, 200, 40, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  }
}

TEST_F(PlotHint, ThePaintDrawsTheHintAndHidingItRepaintsAtOnce) {
  Hover(plot, 200, 40);
  clock.Advance(500);
  ASSERT_TRUE(plot.HintShowing());
  TRecordingCanvas canvas;
  plot.PaintPlot(canvas);
  EXPECT_TRUE(plot.HintDrawn());
  // The last text drawn must be the hint, so that no other caption is written over it.
  const auto texts = canvas.CallsNamed("TextOut");
  ASSERT_FALSE(texts.empty());
  const TCanvasCall& hint = texts.back();
  EXPECT_EQ(hint.Text, "tip");
  // The hint is at (210, 50), and its text starts 2 pixels further in on both axes.
  EXPECT_EQ(hint.Args, (std::vector<int>{212, 52}));
  ASSERT_TRUE(hint.Opaque);
  const TSize size = canvas.TextExtent("tip");
  // The 4 added to each dimension are 2 pixels on either side of the text. A text of 24 by 16
  // would give a box of 28 by 20.
  EXPECT_EQ(hint.OpaqueRect, (TRect{210, 50, 210 + size.cx + 4, 50 + size.cy + 4}));
  EXPECT_EQ(hint.Brush.Color, clInfoBk);
  EXPECT_EQ(hint.Font.Color, clInfoText);

  // The count is taken just before hiding, so the difference of 1 belongs to HideHint alone. The
  // clock does not advance in between, so the repaint cannot be waiting for the timer.
  const int repaints = plot.RepaintCount();
  plot.HideHint();
  EXPECT_EQ(plot.RepaintCount(), repaints + 1);
  canvas.Clear();
  plot.PaintPlot(canvas);
  EXPECT_FALSE(plot.HintDrawn());
  for (const TCanvasCall& call : canvas.CallsNamed("TextOut")) EXPECT_NE(call.Text, "tip");
}

TEST_F(PlotHint, ARemovedHintObjectIsForgottenAndNeverTouchedAgain) {
  auto* other = Add<TestLabel>(plot.MasterManager().LabelManager(), "other", {100, 80, 300, 120});
  other->HintText = "other tip";
  Hover(plot, 200, 40);
  // The hint object is set as soon as the mouse is over it, before any hint shows, so removal has
  // to clear it during the wait as well.
  ASSERT_EQ(plot.HintObject(), label);
  plot.DeleteLabel(plot.IndexInKind(label));
  label = nullptr;
  EXPECT_EQ(plot.HintObject(), nullptr);
  EXPECT_EQ(plot.HoverObject(), nullptr);
  // The full wait passes after the removal, so a hint still pending would show here.
  clock.Advance(500);
  EXPECT_FALSE(plot.HintShowing());  // its pending hint went with it

  // Hovering over the other label proves that the removal cleared the old state without stopping
  // later hints.
  Hover(plot, 200, 90);
  clock.Advance(500);
  EXPECT_TRUE(plot.HintShowing());
  EXPECT_EQ(plot.HintObject(), other);
  EXPECT_EQ(plot.HintText(), "other tip");
}

// The lists hold just "leave", so the hovering itself is not recorded. The first label gets it
// from a move onto another object, the second from the mouse leaving the plot.
TEST_F(PlotHint, MovingToAnotherObjectTellsTheFirstThatTheMouseLeft) {
  auto* other = Add<TestLabel>(plot.MasterManager().LabelManager(), "other", {100, 80, 300, 120});
  Hover(plot, 200, 40);
  Hover(plot, 200, 90);
  EXPECT_EQ(label->Input, Names{"leave"});
  EXPECT_EQ(plot.HoverObject(), other);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&plot, &leave);
  EXPECT_EQ(other->Input, Names{"leave"});
  EXPECT_EQ(plot.HoverObject(), nullptr);
  EXPECT_TRUE(plot.CaptureLost());
}

}  // namespace
