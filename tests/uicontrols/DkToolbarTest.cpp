// Toolbars on a form: wrapping at the form's width, the chevron's items and glyph, control
// items as controls come and go, the Tab order, streams, and what a press starts.
#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QThread>
#include <QLineEdit>
#include <QToolTip>
#include <QPointer>

#include "Action.h"
#include "DkChevronItem.h"
#include "DkPopupWindow.h"
#include "QtGraphics.h"
#include "Reader.h"
#include "ComponentStreamBytes.h"
#include "Streams.h"
#include "ToolbarTestSupport.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

using namespace tbtest;

namespace {
using streamtest::Read;
using streamtest::Write;
// Tool tips fade out: waits until the shown one has gone.
void HideToolTip() {
  QToolTip::hideText();
  QElapsedTimer timer;
  timer.start();
  // Hiding is finished by Qt's timers, which run only while events are processed, so the loop
  // pumps events itself. After two seconds it gives up, and a tip that will not go makes a later
  // check fail instead of hanging the run.
  while (QToolTip::isVisible() && timer.elapsed() < 2000) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
}
}  // namespace

TEST(DkToolbar, PlacedWrappingToolbarGrowsTallerAsItNarrows) {
  ToolbarForm f;
  SetAlign(f.toolbar, alTop);
  f.toolbar->SetAutoResize(false);
  f.toolbar->SetShrinkMode(dksmWrap);
  // All five captions have four letters, so the width measured for the first item can stand for
  // each of them further down.
  for (const char* caption : {"File", "Edit", "View", "Test", "Help"}) f.Add(caption);
  f.form->show();
  QApplication::processEvents();
  // The height of a single line, taken while the form is wide enough for all five items. The later
  // checks are relative to it, so it has to be read before the form narrows.
  const int oneLine = f.toolbar->height();
  EXPECT_EQ(f.toolbar->width(), 400);
  const int itemWidth = f.ViewerSize(f.toolbar->Items()->ItemAt(0)).cx;
  ASSERT_GT(itemWidth, 0);

  f.form->resize(itemWidth * 2 + 4, 200);  // two items per line: three lines
  QApplication::processEvents();
  EXPECT_EQ(f.toolbar->width(), itemWidth * 2 + 4);
  // Five items at two per line fall into 2 + 2 + 1. Being taller than two lines tells the third
  // line apart from a layout that stopped at the second.
  EXPECT_GT(f.toolbar->height(), 2 * oneLine);
  const TRect& last = f.toolbar->View()->Find(f.toolbar->Items()->ItemAt(4))->Bounds;
  EXPECT_LE(last.Bottom, f.toolbar->height());  // nothing cut off

  // Widening again has to undo the wrapping completely: the height returns to the exact value it
  // had before, not merely to something smaller.
  f.form->resize(400, 200);
  QApplication::processEvents();
  EXPECT_EQ(f.toolbar->height(), oneLine);
}

TEST(DkToolbar, ChevronGathersTheItemsThatDoNotFit) {
  ToolbarForm f;
  // With automatic sizing off, the toolbar keeps the width the test gives it instead of fitting
  // itself to its items.
  f.toolbar->SetAutoResize(false);
  f.toolbar->SetShrinkMode(dksmChevron);
  for (const char* caption : {"One", "Two", "Three", "Four"}) f.Add(caption);
  f.form->show();
  QApplication::processEvents();
  const int itemWidth = f.ViewerSize(f.toolbar->Items()->ItemAt(0)).cx;
  // Room for two items and the chevron with 2 pixels to spare. "One" and "Two" fit; "Three" would
  // need far more than those 2 pixels, so it and everything after it go off the edge.
  f.toolbar->resize(itemWidth * 2 + kDkChevronSize + 2, f.toolbar->height());
  QApplication::processEvents();
  TDkView* view = f.toolbar->View();
  std::vector<std::string> offEdge;
  // Walks the items rather than the viewers, so the captions are collected in toolbar order and
  // can be compared directly with what the popup lists.
  for (int i = 0; i < f.toolbar->Items()->Count(); ++i)
    if (view->Find(f.toolbar->Items()->ItemAt(i))->OffEdge) offEdge.push_back(f.toolbar->Items()->ItemAt(i)->Caption());
  EXPECT_EQ(offEdge, (std::vector<std::string>{"Three", "Four"}));
  TDkItemViewer* chevron = view->Find(f.toolbar->Chevron());
  ASSERT_NE(chevron, nullptr);
  EXPECT_TRUE(chevron->Shown);
  EXPECT_TRUE(f.toolbar->Chevron()->Enabled());
  // The chevron's popup lists the toolbar's own items, in toolbar order.
  EXPECT_EQ(f.toolbar->Chevron()->LinkedItem(), f.toolbar->Items());
  // The chevron shares the toolbar's whole item list, so it also has to name the view whose
  // OffEdge marks decide which of those items its popup shows.
  EXPECT_EQ(f.toolbar->Chevron()->ChevronSourceView(), view);
  // The bar splits a hint into the short text for the tip and the long text after it; here the
  // long part is empty.
  EXPECT_EQ(f.toolbar->Chevron()->Hint(), "More Buttons|");

  // A popup view of the chevron shows exactly the hidden items, in toolbar order.
  QWidget popupWindow;
  TDkView popup(nullptr, view, f.toolbar->Chevron(), &popupWindow, false, false, false);
  popup.SetTextMeasurer(&f.measurer);
  // The source view has to be set before the layout, because the layout is what marks each viewer
  // as shown or not. InvalidatePositions then makes sure that ValidatePositions really computes
  // it.
  popup.ChevronSourceView = f.toolbar->Chevron()->ChevronSourceView();
  popup.InvalidatePositions();
  popup.ValidatePositions();
  std::vector<std::string> listed;
  // The popup view may hold viewers for items that still fit on the toolbar, so only those marked
  // Shown count as listed.
  for (int i = 0; i < popup.ViewerCount(); ++i)
    if (popup.Viewer(i)->Shown) listed.push_back(popup.Viewer(i)->Item()->Caption());
  EXPECT_EQ(listed, offEdge);
}

TEST(DkToolbar, ChevronGlyphRowsAndPlace) {
  const TDkChevronGlyph h = DkChevronGlyphFor(Rect(40, 0, 52, 22), false, false);
  EXPECT_EQ(h.RowCount, 5);
  EXPECT_EQ(h.Rows[0], 0xCC);
  EXPECT_EQ(h.Rows[2], 0x33);
  // The glyph is 8 wide and 5 high. It is centred across the 12 pixel wide chevron, 40 + (12 - 8)
  // / 2 = 42, and sits 4 pixels below the top.
  EXPECT_EQ(h.Area, Rect(42, 4, 50, 9));
  // On a vertical toolbar the glyph is turned: 5 wide and 8 high, centred along the 12 pixel
  // height and placed 4 pixels from the right edge. Unpushed it would cover 13 to 18 across and 32
  // to 40 down; being pushed adds one to each.
  const TDkChevronGlyph v = DkChevronGlyphFor(Rect(0, 30, 22, 42), true, true);
  EXPECT_EQ(v.RowCount, 8);
  EXPECT_EQ(v.Rows[1], 0xD8);
  EXPECT_EQ(v.Area, Rect(14, 33, 19, 41));  // pushed: one pixel down and right
}

TEST(DkToolbar, ChevronIsDrawnInButtonTextColour) {
  ToolbarForm f;
  f.toolbar->SetAutoResize(false);
  for (const char* caption : {"One", "Two", "Three"}) f.Add(caption);
  f.form->show();
  QApplication::processEvents();
  // Too narrow for the three items, so the chevron has to appear; without it there would be no
  // glyph to look at.
  f.toolbar->resize(40, f.toolbar->height());
  QApplication::processEvents();
  TDkItemViewer* chevron = f.toolbar->View()->Find(f.toolbar->Chevron());
  ASSERT_TRUE(chevron->Shown);
  const QImage shot = f.toolbar->Client()->grab().toImage();
  const TRect& b = chevron->Bounds;
  // The glyph is computed for a rectangle at the origin, so its area has to be moved by the
  // chevron's own Left and Top to find the pixels in the picture of the client.
  const TDkChevronGlyph g = DkChevronGlyphFor(Rect(0, 0, b.Width(), b.Height()), false, false);
  // Row 0 is 0xCC: ink at x 0, 1, 4, 5 of the glyph; 2 and 3 are the face.
  const int left = b.Left + g.Area.Left;
  const int top = b.Top + g.Area.Top;
  EXPECT_EQ(QColor(shot.pixel(left, top)), QColor(Qt::black));
  EXPECT_EQ(QColor(shot.pixel(left + 4, top)), QColor(Qt::black));
  EXPECT_NE(QColor(shot.pixel(left + 2, top)), QColor(Qt::black));
}

TEST(DkToolbar, ControlItemsComeAndGoWithTheirControls) {
  ToolbarForm f;
  f.form->show();
  f.Add("Open");
  // The form owns the control as a component while the client is its Qt parent, so two sides could
  // free it. The QPointer turns null when the control is destroyed, which lets the test see that
  // without touching freed memory.
  QPointer<TTestControl> control = new TTestControl(f.form.get(), f.toolbar->Client());
  // Events are run before counting, so that the toolbar has finished adopting its new child. The
  // same pause follows each control created below.
  QApplication::processEvents();
  ASSERT_EQ(f.toolbar->Items()->Count(), 2);
  auto* item = dynamic_cast<TDkControlItem*>(f.toolbar->Items()->ItemAt(1));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Control(), control.data());
  // The item made for a control belongs to the form that owns the control, not to the toolbar.
  EXPECT_EQ(item->Owner(), f.form.get());
  EXPECT_EQ(f.toolbar->FindControlItem(control), item);

  // Deleting the control removes its item; the control is not freed a second time.
  delete control.data();
  QApplication::processEvents();
  EXPECT_EQ(f.toolbar->Items()->Count(), 1);
  EXPECT_EQ(f.form->FindComponent(""), nullptr);

  // Deleting the item frees its control once, and the toolbar does not free the item again.
  control = new TTestControl(f.form.get(), f.toolbar->Client());
  QApplication::processEvents();
  ASSERT_EQ(f.toolbar->Items()->Count(), 2);
  delete f.toolbar->Items()->ItemAt(1);
  // Checked before any events run: deleting the item destroys its control at once, not through a
  // deferred delete.
  EXPECT_TRUE(control.isNull());
  QApplication::processEvents();
  EXPECT_EQ(f.toolbar->Items()->Count(), 1);

  // A control moved to another parent leaves its item behind, alive.
  auto* other = new QWidget(f.form.get());
  control = new TTestControl(f.form.get(), f.toolbar->Client());
  QApplication::processEvents();
  ASSERT_EQ(f.toolbar->Items()->Count(), 2);
  // Qt tells the client about a removed child here just as it does on deletion, but this time the
  // control lives on. The toolbar has to drop the item without freeing the control, which now
  // belongs to its new parent.
  control->setParent(other);
  QApplication::processEvents();
  EXPECT_EQ(f.toolbar->Items()->Count(), 1);
  EXPECT_FALSE(control.isNull());
}

TEST(DkToolbar, ControlsInsertedWhileDesigningAreNamedInTurn) {
  ToolbarForm f;
  // Switched on before the first control arrives, because the name is given when the item is made.
  f.form->SetDesigning(true);
  auto* first = new TTestControl(f.form.get(), f.toolbar->Client());
  // Running events after each control lets the first item take its name before the second asks for
  // one, so the numbering follows the order of creation.
  QApplication::processEvents();
  auto* second = new TTestControl(f.form.get(), f.toolbar->Client());
  QApplication::processEvents();
  ASSERT_EQ(f.toolbar->Items()->Count(), 2);
  EXPECT_EQ(f.toolbar->FindControlItem(first)->Name(), "DkControlItem1");
  EXPECT_EQ(f.toolbar->FindControlItem(second)->Name(), "DkControlItem2");
  // A free number below the others is taken first.
  delete f.toolbar->FindControlItem(first);
  QApplication::processEvents();
  auto* third = new TTestControl(f.form.get(), f.toolbar->Client());
  QApplication::processEvents();
  EXPECT_EQ(f.toolbar->FindControlItem(third)->Name(), "DkControlItem1");
  f.form->SetDesigning(false);
}

TEST(DkToolbar, ControlsOffTheEdgeLeaveTheTabOrder) {
  ToolbarForm f;
  f.toolbar->SetAutoResize(false);
  f.Add("One");
  // A plain Qt widget with no component owner is adopted too. It gets its size before events run,
  // so that its item is laid out 60 pixels wide.
  auto* edit = new QLineEdit(f.toolbar->Client());
  edit->resize(60, 20);
  QApplication::processEvents();
  f.form->show();
  QApplication::processEvents();
  f.toolbar->resize(300, f.toolbar->height());
  QApplication::processEvents();
  EXPECT_EQ(f.toolbar->GetTabOrderList(), (std::vector<QWidget*>{edit}));
  // 40 pixels is less than the edit alone needs, so it goes off the edge whatever the item before
  // it measures.
  f.toolbar->resize(40, f.toolbar->height());
  QApplication::processEvents();
  ASSERT_TRUE(f.toolbar->View()->Find(f.toolbar->FindControlItem(edit))->OffEdge);
  EXPECT_TRUE(f.toolbar->GetTabOrderList().empty());
  // Leaving the toolbar's own Tab list is not enough: Qt keeps its own focus chain, and NoFocus
  // takes the edit out of that as well.
  EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
  f.toolbar->resize(300, f.toolbar->height());
  QApplication::processEvents();
  // StrongFocus is what a QLineEdit starts with, so the policy it had before going off the edge
  // has come back.
  EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
}

TEST(DkToolbar, ItemsAndAControlItemSurviveAStreamRoundTrip) {
  // Only these bytes leave the inner block. The first form and everything on it are gone before
  // the reading starts, so nothing found later can be a leftover of the first form.
  std::string bytes;
  {
    ToolbarForm f;
    f.toolbar->SetShrinkMode(dksmWrap);
    TDkItem* open = f.Add("&Open");
    open->SetName("OpenItem");
    open->SetShortCut(scCtrl | 'O');
    auto* separator = new TDkSeparatorItem(f.form.get());
    separator->SetName("Sep1");
    f.toolbar->Items()->Add(separator);
    auto* control = new TTestControl(f.form.get(), f.toolbar->Client());
    control->SetName("Speed");
    // The item for the control does not exist until the toolbar has adopted it, so events are run
    // before FindControlItem is asked for it and its name is set.
    QApplication::processEvents();
    f.toolbar->FindControlItem(control)->SetName("SpeedItem");
    bytes = Write(*f.form);
  }
  // The reader creates components from the class names in the stream, so the classes have to be
  // registered before Read.
  RegisterToolbarTestClasses();
  // An empty form on purpose: the toolbar, its items and the control all have to come from the
  // stream.
  TToolbarTestForm form;
  Read(bytes, form);
  auto* bar = dynamic_cast<TDkToolbar*>(form.FindComponent("Bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->ShrinkMode(), dksmWrap);
  ASSERT_EQ(bar->Items()->Count(), 3);
  EXPECT_EQ(bar->Items()->ItemAt(0)->Caption(), "&Open");
  EXPECT_EQ(bar->Items()->ItemAt(0)->ShortCut(), scCtrl | 'O');
  EXPECT_EQ(bar->Items()->ItemAt(1)->Name(), "Sep1");
  auto* item = dynamic_cast<TDkControlItem*>(bar->Items()->ItemAt(2));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name(), "SpeedItem");
  auto* control = dynamic_cast<TTestControl*>(form.FindComponent("Speed"));
  ASSERT_NE(control, nullptr);
  // Two links have to be restored separately: the item's reference to its control, and the
  // control's place as a child of the toolbar's client.
  EXPECT_EQ(item->Control(), control);
  EXPECT_EQ(control->parentWidget(), bar->Client());
  QApplication::processEvents();
  EXPECT_EQ(bar->Items()->Count(), 3);  // no second item for the adopted control
}

TEST(DkToolbar, PressOnAnItemRunsTheLoopPressOnFreeSpaceDrags) {
  ToolbarForm f;
  LoopRecorder loops;
  auto* dock = new TDkDock(f.form.get(), f.form.get());
  TDkItem* open = f.Add("Open");
  // Stretched in a dock, the toolbar becomes much wider than its one item. That leaves free space
  // at x 250, where the second press goes; the check on the client's width below guards that
  // point.
  f.toolbar->SetStretch(true);
  f.toolbar->SetCurrentDock(dock);
  int drags = 0;
  f.toolbar->OnStartDrag = [&](TDkCustomDockableWindow*, TPoint) { ++drags; };
  f.form->show();
  QApplication::processEvents();
  ASSERT_TRUE(f.toolbar->Docked());
  ASSERT_GT(f.toolbar->Client()->width(), 260);
  const TRect b = f.toolbar->View()->Find(open)->Bounds;
  // The move comes first because hovering is what selects the item; the loop started by the press
  // is then expected to find it as Selected.
  Mouse(f.toolbar->Client(), QEvent::MouseMove, QPoint(b.Left + 3, b.Top + 3));
  Mouse(f.toolbar->Client(), QEvent::MouseButtonPress, QPoint(b.Left + 3, b.Top + 3), Qt::LeftButton);
  Mouse(f.toolbar->Client(), QEvent::MouseButtonRelease, QPoint(b.Left + 3, b.Top + 3), Qt::LeftButton);
  ASSERT_EQ(loops.calls.size(), 1u);
  EXPECT_EQ(loops.calls[0].Options, kDkLoopStartedByMouse);
  EXPECT_EQ(loops.calls[0].Selected, open);
  EXPECT_EQ(drags, 0);
  EXPECT_FALSE(f.toolbar->KeepHotOnLeave);

  Mouse(f.toolbar->Client(), QEvent::MouseMove, QPoint(250, 5));
  Mouse(f.toolbar->Client(), QEvent::MouseButtonPress, QPoint(250, 5), Qt::LeftButton);
  Mouse(f.toolbar->Client(), QEvent::MouseButtonRelease, QPoint(250, 5), Qt::LeftButton);
  // Still the one loop from the first press: a press beside the items begins a drag instead, and
  // the two outcomes exclude each other.
  EXPECT_EQ(loops.calls.size(), 1u);
  EXPECT_EQ(drags, 1);
}

TEST(DkToolbar, HoverMakesTheItemHotAndTheHintFollows) {
  ToolbarForm f;
  f.toolbar->SetAutoResize(false);
  TDkItem* open = f.Add("Open");
  open->SetHint("Open a data set|Opens a stored data set");
  f.form->show();
  QApplication::processEvents();
  f.toolbar->resize(300, f.toolbar->height());
  QApplication::processEvents();
  const TRect b = f.toolbar->View()->Find(open)->Bounds;
  Mouse(f.toolbar->Client(), QEvent::MouseMove, QPoint(b.Left + 3, b.Top + 3));
  ASSERT_NE(f.toolbar->View()->Selected(), nullptr);
  EXPECT_EQ(f.toolbar->View()->Selected()->Item(), open);
  // The toolbar takes over the item's hint whole, with both parts and the bar; splitting it is
  // left to whoever shows it.
  EXPECT_EQ(f.toolbar->Hint(), "Open a data set|Opens a stored data set");
  // With the toolbar 300 wide and one short item, x 250 is free space, so the item loses its
  // selection and the hint is cleared with it.
  Mouse(f.toolbar->Client(), QEvent::MouseMove, QPoint(250, 5));
  EXPECT_EQ(f.toolbar->View()->Selected(), nullptr);
  EXPECT_EQ(f.toolbar->Hint(), "");
}

TEST(DkToolbar, ShowHintRulesTheItemTipsAndTheChevronPopupsHints) {
  ToolbarForm f;
  f.toolbar->SetAutoResize(false);
  TDkItem* open = f.Add("Open");
  open->SetHint("Open a data set|Opens a stored data set");
  f.Add("Save");
  f.Add("Print");
  f.form->show();
  QApplication::processEvents();
  // Just enough for "Open", the chevron and 4 spare pixels, so "Save" and "Print" go off the edge
  // and the chevron's popup has something to list.
  f.toolbar->resize(f.ViewerSize(open).cx + kDkChevronSize + 4, f.toolbar->height());
  QApplication::processEvents();
  TDkView* view = f.toolbar->View();
  TDkItemViewer* chevron = view->Find(f.toolbar->Chevron());
  ASSERT_TRUE(chevron->Shown);
  const TRect b = view->Find(open)->Bounds;
  const QPoint at(b.Left + 3, b.Top + 3);
  // Turning the setting on a second time shows that switching it off left nothing behind.
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    f.toolbar->SetShowHint(on);
    EXPECT_EQ(f.toolbar->ShowHint(), on);
    EXPECT_EQ((view->Style & vstChevronHint) != 0, on);
    // A tip left over from the round before would make isVisible true whatever this event does, so
    // it has to be gone first.
    HideToolTip();
    // Sending the help event directly asks for the tip at once, without waiting for the delay Qt
    // puts before a real hover.
    QHelpEvent help(QEvent::ToolTip, at, f.toolbar->Client()->mapToGlobal(at));
    QApplication::sendEvent(f.toolbar->Client(), &help);
    EXPECT_EQ(QToolTip::isVisible(), on);
    if (on) {
      EXPECT_EQ(QToolTip::text(), "Open a data set");
    }
    // The popup gets a view of its own, and that view has to carry the same hint style bit as the
    // toolbar's view. The popup is closed at the end of each round, before the next round creates
    // another from the same chevron.
    TDkPopupWindow* popup = f.toolbar->Chevron()->CreatePopupWindow(view, chevron, false, false, false, {0, 0}, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ((popup->View()->Style & vstChevronHint) != 0, on);
    view->CloseChildPopup();
  }
  // Tips belong to the whole application, so none is left showing for the tests that follow.
  HideToolTip();
}

TEST(DkToolbar, FloatRightXIsTheFloatingWidth) {
  ToolbarForm f;
  std::map<std::string, int> store{{"FloatRightX", 120}};
  // Acts as the saved settings: a value missing from the map gives the caller's default. The map
  // is captured by reference, so clearing it later changes what this same reader returns.
  TDkPositionAccessor reader{[&](const std::string& window, const std::string& value, int def, void*) {
                               EXPECT_EQ(window, "Bar");
                               auto it = store.find(value);
                               return it == store.end() ? def : it->second;
                             },
                             nullptr};
  f.toolbar->LoadPositionData(reader);
  EXPECT_EQ(f.toolbar->FloatingWidth(), 120);
  // A width other than the loaded 120, so the value written below has to come from the toolbar's
  // present state.
  f.toolbar->SetFloatingWidth(64);
  std::map<std::string, int> written;
  TDkPositionAccessor writer{[&](const std::string&, const std::string& value, int v, void*) {
                               written[value] = v;
                               return v;
                             },
                             nullptr};
  f.toolbar->SavePositionData(writer);
  EXPECT_EQ(written["FloatRightX"], 64);
  store.clear();
  f.toolbar->LoadPositionData(reader);
  EXPECT_EQ(f.toolbar->FloatingWidth(), 0);  // missing: 0, one line
}

TEST(DkToolbar, FloatingSizesComeFromTheView) {
  ToolbarForm f;
  for (const char* caption : {"One", "Two", "Three", "Four"}) f.Add(caption);
  // The sizes are collected without the form being shown. Trying out the shapes must not leave a
  // trace, so the floating width is checked at the end.
  const std::vector<TSize> sizes = f.toolbar->CollectFloatingSizes();
  ASSERT_GE(sizes.size(), 2u);
  EXPECT_GT(sizes[0].cx, sizes[1].cx);  // one line first, then narrower and taller
  EXPECT_LT(sizes[0].cy, sizes[1].cy);
  EXPECT_EQ(f.toolbar->FloatingWidth(), 0);  // restored
}

TEST(DkToolbar, AViewNeedsAToolbarOwner) {
  TDkRootItem root;
  TComponent owner;
  // The owner here is a plain component, not a toolbar; the constructor checks this itself and
  // throws.
  EXPECT_THROW(TDkToolbarView(&owner, &root, nullptr, false), EInvalidCast);
}

TEST(DkToolbar, ResizingAControlLaysTheItemsOutAgain) {
  ToolbarForm f;
  f.toolbar->SetAutoResize(false);
  auto* control = new TTestControl(f.form.get(), f.toolbar->Client());
  // Events are run before "After" is added, so that the control is adopted first and stands to its
  // left. In the other order, resizing the control would not move the item.
  QApplication::processEvents();
  TDkItem* after = f.Add("After");
  f.form->show();
  QApplication::processEvents();
  f.toolbar->resize(300, f.toolbar->height());
  QApplication::processEvents();
  const int before = f.toolbar->View()->Find(after)->Bounds.Left;
  ASSERT_EQ(f.toolbar->Items()->Count(), 2);
  ASSERT_EQ(f.toolbar->Items()->ItemAt(1), after);
  control->resize(control->width() + 30, control->height());
  // No events are run between the resize and this check: the toolbar lays out again within the
  // resize itself.
  EXPECT_EQ(f.toolbar->View()->Find(after)->Bounds.Left, before + 30);
}

TEST(DkToolbar, ADesignedToolbarShowsADottedOutline) {
  ToolbarForm f;
  f.toolbar->SetAutoResize(false);
  f.form->show();
  f.toolbar->resize(100, 30);
  QApplication::processEvents();
  const QColor shadow = ToQColor(clBtnShadow);
  // Counts shadow-coloured pixels along the top edge, along the left edge and on a row through the
  // middle. Each call grabs the toolbar anew, so it shows the state at that moment.
  auto shadowsOnEdges = [&] {
    const QImage shot = f.toolbar->grab().toImage();
    int top = 0, left = 0, inside = 0;
    for (int x = 0; x < 100; ++x) top += QColor(shot.pixel(x, 0)) == shadow;
    for (int y = 0; y < 30; ++y) left += QColor(shot.pixel(0, y)) == shadow;
    for (int x = 10; x < 90; ++x) inside += QColor(shot.pixel(x, 15)) == shadow;
    return std::array<int, 3>{top, left, inside};
  };
  // With no items and no designing, nothing uses the shadow colour, so every pixel counted
  // afterwards comes from the outline.
  EXPECT_EQ(shadowsOnEdges(), (std::array<int, 3>{0, 0, 0}));
  f.form->SetDesigning(true);
  const std::array<int, 3> designed = shadowsOnEdges();
  EXPECT_NEAR(designed[0], 50, 2);  // every other pixel: dotted
  EXPECT_NEAR(designed[1], 15, 2);
  EXPECT_EQ(designed[2], 0);
  f.form->SetDesigning(false);
}

TEST(DkToolbar, FloatingResizeSnapsToAShapeTheToolbarThenTakes) {
  ToolbarForm f;
  for (const char* caption : {"One", "Two", "Three", "Four"}) f.Add(caption);
  f.form->show();
  QApplication::processEvents();
  f.toolbar->MakeFloating(true);
  QApplication::processEvents();
  ASSERT_TRUE(f.toolbar->Floating());
  QWidget* parent = f.toolbar->window();
  // What the floating window adds around the toolbar. Resizing works with sizes of the whole
  // window, so this is needed to compare them with the toolbar's own size.
  const TSize extra{parent->width() - f.toolbar->width(), parent->height() - f.toolbar->height()};
  const TRect start = Bounds(parent->x(), parent->y(), parent->width(), parent->height());

  f.toolbar->ResizeBegin(dkreRight);
  ASSERT_NE(f.toolbar->ResizeData(), nullptr);
  const auto& sizes = f.toolbar->ResizeData()->Sizes;
  ASSERT_GE(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].Size, (TSize{start.Width(), start.Height()}));  // one line: as it is now

  // Two pixels narrower is too small a change to choose another shape, so ResizeTrack puts the
  // rectangle back to where it started.
  TRect rect = Bounds(start.Left, start.Top, start.Width() - 2, start.Height());
  f.toolbar->ResizeTrack(rect, start);
  EXPECT_EQ(rect, start);  // inside the dead zone

  // A copy, not a reference: sizes points into ResizeData, which is gone after ResizeEnd, and this
  // size is still needed after that.
  const TSize two = sizes[1].Size;
  // Only the width is dragged, to 3 pixels more than the second shape, and the height is left as
  // it was. The result has to take both width and height from that shape.
  rect = Bounds(start.Left, start.Top, two.cx + 3, start.Height());
  f.toolbar->ResizeTrack(rect, start);
  EXPECT_EQ(rect, Bounds(start.Left, start.Top, two.cx, two.cy));
  // Accepting comes before ending, since ResizeEnd drops the data that holds the chosen shape.
  f.toolbar->ResizeTrackAccept();
  f.toolbar->ResizeEnd();
  EXPECT_EQ(f.toolbar->ResizeData(), nullptr);
  // Zero stands for a single line, so a positive width shows that the wrapped shape was taken
  // over.
  EXPECT_GT(f.toolbar->FloatingWidth(), 0);
  QApplication::processEvents();
  // The toolbar lays itself out in just that shape.
  EXPECT_EQ(f.toolbar->width() + extra.cx, two.cx);
  EXPECT_EQ(f.toolbar->height() + extra.cy, two.cy);
}

TEST(DkToolbar, InitiateActionUpdatesTheItemsActionsUnlessSwitchedOff) {
  ToolbarForm f;
  TAction action(f.form.get());
  int updates = 0;
  action.OnUpdate = [&](TComponent*) { ++updates; };
  f.Add("Run")->SetAction(&action);
  f.toolbar->InitiateAction();
  EXPECT_EQ(updates, 1);
  f.toolbar->UpdateActions = false;
  f.toolbar->InitiateAction();
  // The count stays at 1: with the switch off, the second call does not reach the item's action.
  EXPECT_EQ(updates, 1);
}

TEST(DkToolbar, FreeingTheToolbarOrItsFormFreesEachControlOnce) {
  // Two orders of destruction: the toolbar goes first and the form after it, or the form takes
  // everything down by itself.
  for (bool toolbarFirst : {true, false}) {
    SCOPED_TRACE(toolbarFirst ? "toolbar first" : "form only");
    ToolbarForm f;
    f.Add("Open");
    QPointer<TTestControl> control = new TTestControl(f.form.get(), f.toolbar->Client());
    // The two controls differ in who holds them: the edit has only its Qt parent, while the test
    // control is also a component of the form. With the "Open" item that makes three items.
    QPointer<QLineEdit> edit = new QLineEdit(f.toolbar->Client());
    QApplication::processEvents();
    ASSERT_EQ(f.toolbar->Items()->Count(), 3);
    if (toolbarFirst) {
      delete f.toolbar;
      EXPECT_TRUE(control.isNull());
      EXPECT_TRUE(edit.isNull());
      EXPECT_EQ(f.form->ComponentCount(), 0);  // items and controls went with it
      // Events still waiting are run now that the toolbar is gone, so that one which reaches for
      // it would show up here.
      QApplication::processEvents();
    }
    f.form.reset();
    EXPECT_TRUE(control.isNull());
    QApplication::processEvents();
  }
}
