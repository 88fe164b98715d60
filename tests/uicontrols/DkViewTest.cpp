// Views: viewers kept current from item notifications, layout once per update, painting
// order and customizing look, timers.
#include <gtest/gtest.h>

#include "Clock.h"
#include <QImage>
#include <QWidget>

#include "Bitmap.h"
#include "Canvas.h"
#include "DkViewWindow.h"
#include "SystemSettings.h"
#include "UiTestEnvironment.h"
#include "ViewTestSupport.h"

using viewtest::StyledItem;
using viewtest::ViewFixture;

namespace {

// Takes every viewer in view order, shown or not. That is why a group whose own viewer never shows
// still appears in the expected lists.
std::vector<std::string> Captions(const TDkView& view) {
  std::vector<std::string> out;
  for (int i = 0; i < view.ViewerCount(); ++i) out.push_back(view.Viewer(i)->Item()->Caption());
  return out;
}

// Counts finished layouts through the PositionsChanged hook. The override does not call the base
// method, so it only counts and does nothing for a window.
class CountingView : public TDkView {
public:
  using TDkView::TDkView;
  int layouts = 0;
  void PositionsChanged(int, int) override { ++layouts; }
};

}  // namespace

TEST(DkViewTest, ViewersFollowInsertsDeletesAndEmbeddedGroups) {
  ViewFixture f(true);
  StyledItem* a = f.Add("A");
  f.Add("C");
  auto* b = new StyledItem(f.root.get());
  b->SetCaption("B");
  f.root->Insert(1, b);
  EXPECT_EQ(Captions(*f.view), (std::vector<std::string>{"A", "B", "C"}));

  // An embedded group is followed by its children's viewers; its own viewer never shows.
  auto* group = new StyledItem(f.root.get());
  group->SetCaption("G");
  group->AddStyle(dksEmbeddedGroup);
  auto* g1 = new StyledItem(f.root.get());
  g1->SetCaption("g1");
  group->Add(g1);
  // The group already holds g1 when it goes in, so one insert into the root has to produce two
  // viewers, G and g1.
  f.root->Insert(1, group);
  EXPECT_EQ(Captions(*f.view), (std::vector<std::string>{"A", "G", "g1", "B", "C"}));
  auto* g2 = new StyledItem(f.root.get());
  g2->SetCaption("g2");
  // Now the group is already in the view, so the changes come from the group, not the root.
  // Position 0 in the group has to become the place right after G in the view, not the start of
  // the view.
  group->Add(g2);
  auto* g0 = new StyledItem(f.root.get());
  g0->SetCaption("g0");
  group->Insert(0, g0);
  EXPECT_EQ(Captions(*f.view), (std::vector<std::string>{"A", "G", "g0", "g1", "g2", "B", "C"}));
  f.view->ValidatePositions();
  EXPECT_FALSE(f.ViewerOf(group)->Shown);
  EXPECT_TRUE(f.ViewerOf(g1)->Shown);

  // The selected viewer is about to disappear along with its group. The selection has to be
  // cleared then, or it would point to a viewer that no longer exists.
  f.view->Select(f.ViewerOf(g1));
  f.root->Remove(group);
  EXPECT_EQ(Captions(*f.view), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(f.view->Selected(), nullptr);
  // Remove only takes the item out of its parent; it does not free it, so the test does.
  delete group;
  f.root->Remove(a);
  EXPECT_EQ(Captions(*f.view), (std::vector<std::string>{"B", "C"}));
  delete a;

  // Customizing views do not expand groups.
  auto custom = std::make_unique<TDkView>(nullptr, nullptr, f.root.get(), nullptr, true, true, false);
  auto* group2 = new StyledItem(f.root.get());
  group2->AddStyle(dksEmbeddedGroup);
  group2->Add(new StyledItem(f.root.get()));
  f.root->Add(group2);
  // B, C and the group make three here. The ordinary view also has a viewer for the group's child,
  // which makes four.
  EXPECT_EQ(custom->ViewerCount(), 3);
  EXPECT_EQ(f.view->ViewerCount(), 4);
}

TEST(DkViewTest, ManyInsertsBetweenBeginAndEndUpdateLayOutOnce) {
  TDkRootItem root;
  TFixedTextMeasurer measurer(6, 13, 10);
  CountingView view(nullptr, nullptr, &root, nullptr, true, false, false);
  view.SetTextMeasurer(&measurer);
  // Starts from a finished layout, so that the counts below come from the inserts alone.
  view.ValidatePositions();
  ASSERT_EQ(view.layouts, 1);
  root.Notify(&root, ickBeginUpdate, -1, nullptr);
  // Twenty inserts inside the bracket leave the count at 1; the closing notification then brings a
  // single layout for all of them.
  for (int i = 0; i < 20; ++i) root.Add(new TDkItem(&root));
  EXPECT_EQ(view.layouts, 1);
  root.Notify(&root, ickEndUpdate, -1, nullptr);
  EXPECT_EQ(view.layouts, 2);
  EXPECT_EQ(view.Size().cx, 20 * 6) << "twenty empty buttons, 6 wide each";
  // Without the bracket every insert lays out.
  root.Add(new TDkItem(&root));
  EXPECT_EQ(view.layouts, 3);
}

TEST(DkViewTest, TimersNeedAPopupWindowWithAHandle) {
  VirtualClock clock;
  // Timers now run on the virtual clock, so time passes only through Advance. The clock is
  // declared before the views and so outlives them.
  ScopedDefaultClock useClock(clock);
  TDkRootItem root;
  TDkView windowless(nullptr, nullptr, &root, nullptr, false, false, false);
  windowless.StartTimer(dkvtOpen, 100);
  EXPECT_FALSE(windowless.TimerActive(dkvtOpen));

  TDkViewWindow window;
  TDkView view(nullptr, nullptr, &root, &window, false, false, false);
  window.SetView(&view);
  view.StartTimer(dkvtScrollUp, 100);
  EXPECT_FALSE(view.TimerActive(dkvtScrollUp)) << "no handle yet";
  // Asking for winId makes Qt create the native window, which gives the view the handle it needs
  // to start a timer.
  window.winId();
  view.StartTimer(dkvtScrollUp, 5);
  EXPECT_TRUE(view.TimerActive(dkvtScrollUp));
  // One millisecond short of the 5 set above: the timer must still be waiting. The next
  // millisecond makes it fire.
  clock.Advance(4);
  EXPECT_TRUE(view.TimerActive(dkvtScrollUp));
  // Its action: no up arrow to scroll by, so the timer stops itself.
  clock.Advance(1);
  EXPECT_FALSE(view.TimerActive(dkvtScrollUp));
  view.StartTimer(dkvtOpen, 50);
  view.StopAllTimers();
  EXPECT_FALSE(view.TimerActive(dkvtOpen));
  // The clock itself has no timer left, so StopAllTimers really removed it and did not just mark
  // it as inactive.
  EXPECT_EQ(clock.MsToNextTimer(), -1);
  EXPECT_EQ(DkViewTimerId(dkvtScrollDown), 9003);

  // The window has a handle by now, so it is the toolbar flag, the fifth argument, that keeps this
  // timer from starting.
  TDkView toolbar(nullptr, nullptr, &root, &window, true, false, false);
  toolbar.StartTimer(dkvtOpen, 100);
  EXPECT_FALSE(toolbar.TimerActive(dkvtOpen)) << "toolbar views have no popup window";
}

namespace {

QImage Paint(TDkView& view, const TTextMeasurer& measurer) {
  // The bitmap takes its size from the view, so the layout has to be finished first. Its canvas
  // gets the measurer the layout used, so that text is drawn with the widths it was measured by.
  view.ValidatePositions();
  TBitmap b(view.Size().cx, view.Size().cy);
  b.Canvas().SetTextMeasurer(&measurer);
  view.DrawSubitems(b.Canvas());
  return b.Image();
}

}  // namespace

TEST(DkViewTest, CustomizingModeDrawsADisabledItemAsEnabled) {
  TDkRootItem root;
  auto* item = new TDkItem(&root);
  item->SetCaption("Cut");
  root.Add(item);
  TFixedTextMeasurer measurer(6, 13, 10);
  TDkView normal(nullptr, nullptr, &root, nullptr, true, false, false);
  TDkView customizing(nullptr, nullptr, &root, nullptr, true, true, false);
  normal.SetTextMeasurer(&measurer);
  customizing.SetTextMeasurer(&measurer);
  // Taken while the item is still enabled, as the picture to compare with. The normal view then
  // has to differ from it, which proves that a disabled item looks different at all.
  const QImage enabled = Paint(normal, measurer);
  item->SetEnabled(false);
  EXPECT_NE(Paint(normal, measurer), enabled);
  EXPECT_EQ(Paint(customizing, measurer), enabled);
}

TEST(DkViewTest, SelectedItemIsDrawnLastUnlessDrawInOrder) {
  ViewFixture f(false);
  StyledItem* a = f.Add("A");
  f.Add("B");
  // The layout has to be done before the bounds are changed by hand, since a later one would
  // overwrite them.
  f.view->ValidatePositions();
  // The rows overlap on purpose: whichever is drawn last wins the shared pixels.
  f.view->Viewer(1)->Bounds = f.ViewerOf(a)->Bounds;
  f.view->Select(f.ViewerOf(a));
  TBitmap b(f.view->Size().cx, f.view->Size().cy);
  b.Canvas().SetTextMeasurer(&f.measurer);
  f.view->DrawSubitems(b.Canvas());
  const TColor highlight = ColorToRGB(clHighlight);
  // The pixel lies 2 from the right edge and 1 from the top, inside the shared row but away from
  // the caption, so it shows the row's background.
  EXPECT_EQ(b.Canvas().Pixels(f.view->Size().cx - 2, 1), highlight) << "the selected row last";
  // With this bit set the rows are painted in plain order, so "B" covers the selected "A" and the
  // highlight disappears.
  f.view->State |= vsDrawInOrder;
  f.view->DrawSubitems(b.Canvas());
  EXPECT_NE(b.Canvas().Pixels(f.view->Size().cx - 2, 1), highlight);
  EXPECT_FALSE(f.view->State & vsDrawInOrder) << "cleared after one paint";
}

TEST(DkViewTest, WindowPaintsTheViewAndViewerFromPointFindsShownItems) {
  TDkRootItem root;
  TFixedTextMeasurer measurer(6, 13, 10);
  TDkViewWindow window;
  TDkView view(nullptr, nullptr, &root, &window, true, false, false);
  view.SetTextMeasurer(&measurer);
  window.SetView(&view);
  auto* a = new TDkItem(&root);
  a->SetCaption("File");
  root.Add(a);
  auto* b = new TDkItem(&root);
  b->SetCaption("Edit");
  root.Add(b);
  window.FitToView();
  // Each four-letter button is 4 * 6 + 12 = 36 wide, so two make 72; the height is the 13 of the
  // text plus 6. The point at x 40 therefore falls into the second button, and x 100 beyond both.
  EXPECT_EQ(window.size(), QSize(72, 19));
  EXPECT_EQ(view.ViewerFromPoint({40, 5}), view.Find(b));
  EXPECT_EQ(view.ViewerFromPoint({100, 5}), nullptr);
  const QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(0xD4, 0xD0, 0xC8)) << "button face behind the items";
}

TEST(DkViewTest, AcceleratorUnderlinesHideUntilTheKeyboardIsUsed) {
  SystemSettings().KeyboardCues = false;
  // Two menus that differ only in the accelerator mark. The plain one shows how the caption looks
  // with no underline, so equal pictures mean that the underline is hidden.
  TDkRootItem marked, plain;
  auto* a = new TDkItem(&marked);
  a->SetCaption("&File");
  marked.Add(a);
  auto* b = new TDkItem(&plain);
  b->SetCaption("File");
  plain.Add(b);
  TFixedTextMeasurer measurer(6, 13, 10);
  TDkView withAccel(nullptr, nullptr, &marked, nullptr, true, false, false);
  TDkView without(nullptr, nullptr, &plain, nullptr, true, false, false);
  for (TDkView* v : {&withAccel, &without}) {
    v->SetTextMeasurer(&measurer);
    v->Style |= vstHideAccelsUntilKeyboard;
    v->SetAccelsVisibility(false);
  }
  EXPECT_FALSE(withAccel.State & vsAccelsVisible);
  EXPECT_EQ(Paint(withAccel, measurer), Paint(without, measurer)) << "no underline";
  withAccel.SetAccelsVisibility(true);
  EXPECT_TRUE(withAccel.State & vsAccelsVisible);
  EXPECT_NE(Paint(withAccel, measurer), Paint(without, measurer)) << "the F underlined";
  // Puts the shared settings back, for the last check and for the tests that follow. With keyboard
  // cues on, asking to hide the accelerators has no effect.
  ResetSystemSettings();
  withAccel.SetAccelsVisibility(false);
  EXPECT_TRUE(withAccel.State & vsAccelsVisible) << "keyboard cues on: always shown";
}

TEST(DkViewTest, LayoutMovesControlsAndTryingAShapeChangesNothing) {
  TDkRootItem root;
  TFixedTextMeasurer measurer(6, 13, 10);
  TDkViewWindow window;
  TDkView view(nullptr, nullptr, &root, &window, true, false, false);
  view.SetTextMeasurer(&measurer);
  auto* first = new TDkItem(&root);
  first->SetCaption("Go");
  root.Add(first);
  auto* edit = new QWidget(&window);
  edit->resize(50, 20);
  auto* control = new TDkControlItem(&root, edit);
  root.Add(control);
  auto* hidden = new QWidget(&window);
  hidden->resize(40, 20);
  // Hidden explicitly, unlike the edit, which is merely not on screen because its window was never
  // shown. The layout has to tell these apart: the edit gets a place, this one does not.
  hidden->hide();
  root.Add(new TDkControlItem(&root, hidden));
  view.ValidatePositions();
  EXPECT_EQ(view.Find(first)->Bounds, Rect(0, 0, 24, 19));
  EXPECT_EQ(edit->geometry(), QRect(24, 0, 50, 20));
  EXPECT_FALSE(view.Viewer(2)->Shown);
  // 24 for "Go" (2 * 6 + 12) and 50 for the edit make 74, and the taller edit sets the height to
  // 20. The hidden control adds nothing.
  EXPECT_EQ(view.Size(), (TSize{74, 20}));

  // Trying a wrapped shape: sizes come back, nothing of the view moves.
  int lines = 0;
  TSize size{0, 0};
  TPoint base;
  // The first argument, false, asks for a trial only, with 40 as the width to wrap at. 24 + 50
  // does not fit, so there are two lines: the width is that of the wider one, 50, even though it
  // exceeds 40, and the height is 19 + 20 = 39.
  EXPECT_FALSE(view.LayoutViewers(false, dkvoHorizontal, lines, size, base, 0, 0, 40));
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(size, (TSize{50, 39}));
  EXPECT_EQ(edit->geometry(), QRect(24, 0, 50, 20));
  EXPECT_EQ(view.Find(first)->Bounds, Rect(0, 0, 24, 19));
  EXPECT_EQ(view.Orientation(), dkvoHorizontal);
}

TEST(DkViewTest, ShownWindowRepaintsChangesAndLaysOutDeferredChangesInItsPaint) {
  TDkRootItem root;
  TFixedTextMeasurer measurer(6, 13, 10);
  TDkViewWindow window;
  TDkView view(nullptr, nullptr, &root, &window, true, false, false);
  view.SetTextMeasurer(&measurer);
  window.SetView(&view);
  auto* a = new TDkItem(&root);
  a->SetCaption("One");
  root.Add(a);
  window.FitToView();
  window.show();
  QApplication::processEvents();
  // A change while an update bracket is open is laid out by the next paint.
  root.Notify(&root, ickBeginUpdate, -1, nullptr);
  auto* b = new TDkItem(&root);
  b->SetCaption("Two");
  root.Add(b);
  view.InvalidatePositions();
  EXPECT_FALSE(view.Validated());
  root.Notify(&root, ickEndUpdate, -1, nullptr);
  // No events have been run since the bracket closed, so the layout is already done when the
  // closing notification returns.
  EXPECT_TRUE(view.Validated());
  EXPECT_EQ(view.Find(b)->Bounds.Left, 30);
  // While the items load the layout waits; the window's next paint lays out a changed layout
  // without painting again from inside its paint (Qt would warn of a recursive repaint).
  root.BeginLoading();
  auto* c = new TDkItem(&root);
  c->SetCaption("Six");
  root.Add(c);
  EXPECT_FALSE(view.Validated());
  root.EndLoading();
  // repaint paints before it returns, so the layout done inside that paint can be checked on the
  // next line.
  window.repaint();
  EXPECT_TRUE(view.Validated());
  // Two three-letter buttons of 3 * 6 + 12 = 30 stand before it.
  EXPECT_EQ(view.Find(c)->Bounds.Left, 60);
}

TEST(DkViewTest, ClippedPopupRowsCanStillBeSelected) {
  ViewFixture f(false);
  for (int i = 0; i < 8; ++i) f.Add("Row " + std::to_string(i));
  f.view->MaxHeight = 80;
  // MaxHeight is a plain field, and setting it does not start a layout, so the positions are
  // invalidated by hand.
  f.view->InvalidatePositions();
  f.view->ValidatePositions();
  EXPECT_TRUE(f.view->ShowDownArrow);
  TDkItemViewer* last = f.view->Viewer(7);
  // Clipped and Shown are separate marks: the row is not visible now but only because the height
  // is limited, and that still allows it to be selected, for example from the keyboard.
  EXPECT_TRUE(last->Clipped);
  EXPECT_FALSE(last->Shown);
  f.view->Select(last);
  EXPECT_EQ(f.view->Selected(), last);
  // The point lies within the 80 pixel limit, yet no clipped row may answer for it: finding a
  // viewer by position considers only shown ones.
  EXPECT_EQ(f.view->ViewerFromPoint({5, 75}), nullptr) << "not under the mouse";
}
