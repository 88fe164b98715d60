// The popup menu component: OnPopup before the window shows (check marks set there show),
// a click after the menu has closed, placement at a point near the screen edge, shortcuts,
// and its items in a component stream.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "Clock.h"
#include "DkPopupMenu.h"
#include "MenuTestSupport.h"
#include "Monitors.h"
#include "Reader.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

using namespace menutest;

namespace {

// Runs a popup menu from code: a script of steps is started first, then Popup is called, and the
// steps look at the open window and press the key that ends it. What the steps and handlers record
// is checked after Popup returns. MenuEnvironment supplies a virtual clock and one fixed monitor,
// so placement does not depend on the desktop. The shortcut and streaming tests open no window and
// do without it.
TDkItem* AddItem(TComponent* owner, TDkCustomItem* parent, const std::string& name, const std::string& caption) {
  auto* item = new TDkItem(owner);
  item->SetName(name);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

// Dark pixels (menu text colour) in a rectangle of an image.
int Ink(const QImage& img, QRect r) {
  const TColor t = ColorToRGB(clMenuText);
  const QRgb ink = qRgb(GetRValue(t), GetGValue(t), GetBValue(t));
  int n = 0;
  // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
  // inclusive comparisons.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (img.pixel(x, y) == ink) ++n;
  return n;
}

// Member order matters: clock is built before useClock refers to it, and monitors before
// previousMonitors is initialised by the call that installs it.
struct MenuEnvironment {
  MenuEnvironment() : useClock(clock), previousMonitors(SetMonitors(&monitors)) { InputWidget(); }
  // The destructor body runs before the members are destroyed, so the old monitors are back before
  // the installed object goes away.
  ~MenuEnvironment() { SetMonitors(previousMonitors); }
  VirtualClock clock;
  ScopedDefaultClock useClock;
  // The second rectangle ends 30 pixels above the first. A popup expected to end at 780 reaches
  // past 770, so placement goes by the first one.
  TFixedMonitors monitors{{{Rect(0, 0, 800, 800), Rect(0, 0, 800, 770), true}}};
  const TMonitors* previousMonitors;
};

}  // namespace

TEST(DkPopupMenuTest, OnPopupRunsBeforeTheWindowShowsAndItsCheckMarkShows) {
  MenuEnvironment env;
  TComponent form;
  TDkPopupMenu menu(&form);
  TDkItem* grid = AddItem(&form, menu.Items(), "GridItem", "&Grid");
  grid->SetAutoCheck(true);
  TDkItem* legend = AddItem(&form, menu.Items(), "LegendItem", "&Legend");
  // Starts at -1 so that the 0 expected later proves both that the handler ran and that no popup
  // was open then.
  int popupsWhenFired = -1;
  TComponent* sender = nullptr;
  menu.OnPopup = [&](TComponent* s) {
    sender = s;
    popupsWhenFired = static_cast<int>(Popups().size());
    grid->SetChecked(true);
  };
  std::vector<bool> checkedAtClick;
  grid->OnClick = [&](TComponent*) { checkedAtClick.push_back(grid->Checked()); };
  int gridInk = -1, legendInk = -1;
  Script()
      .Then([&] {
        ASSERT_EQ(Popups().size(), 1u);
        TDkPopupWindow* w = Popups()[0];
        const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const char* dir = std::getenv("SARNIX_RENDER_DIR")) img.save(QString(dir) + "/popupmenu.png");
        TDkView* v = w->View();
        // Bounds are relative to the view, which sits inside the three-pixel frame; the 3 added
        // below turns them into window pixels.
        const TRect g = v->Find(grid)->Bounds;
        const TRect l = v->Find(legend)->Bounds;
        // The image column at the left of each row holds the check mark.
        gridInk = Ink(img, QRect(3 + g.Left, 3 + g.Top, g.Height(), g.Height()));
        legendInk = Ink(img, QRect(3 + l.Left, 3 + l.Top, l.Height(), l.Height()));
        // Picks Grid by its accelerator, which also closes the menu and lets Popup return.
        Type('g');
      })
      .Start();
  menu.Popup(100, 120);
  EXPECT_EQ(popupsWhenFired, 0) << "OnPopup before the window shows";
  EXPECT_EQ(sender, &menu);
  EXPECT_GT(gridInk, 3) << "the check mark OnPopup set";
  // Legend was never checked, so its empty column shows that the ink in Grid's row comes from the
  // mark and not from the row itself.
  EXPECT_EQ(legendInk, 0);
  EXPECT_EQ(menu.PopupPoint(), (TPoint{100, 120}));
  // Lets events still pending after the menu closed run, so that OnClick has been called before
  // its record is compared.
  QApplication::processEvents();
  // AutoCheck toggles before OnClick runs, after the menu has closed.
  EXPECT_EQ(checkedAtClick, std::vector<bool>{false});
}

TEST(DkPopupMenuTest, OpensLeftOfAPointNearTheRightEdge) {
  MenuEnvironment env;
  TComponent form;
  TDkPopupMenu menu(&form);
  AddItem(&form, menu.Items(), "A", "A rather long caption");
  QRect shown;
  Script().Then([&] { shown = Popups().at(0)->geometry(); }).Then([] { Key(Qt::Key_Escape); }).Start();
  // From (790, 780) only 10 pixels are left to the right and 20 below on the 800 x 800 monitor, so
  // the menu flips both ways.
  menu.Popup(790, 780);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.right() + 1, 790) << "left of the point";
  EXPECT_EQ(shown.bottom() + 1, 780) << "above the point: it does not fit below";
  menu.SetAlignment(dkpaCenter);
  Script().Then([&] { shown = Popups().at(0)->geometry(); }).Then([] { Key(Qt::Key_Escape); }).Start();
  menu.Popup(300, 100);
  EXPECT_EQ(shown.left(), 300 - shown.width() / 2);
  EXPECT_EQ(shown.top(), 100);
}

TEST(DkPopupMenuTest, ShortCutsRunTheirItemWithOnPopupFirst) {
  TComponent form;
  TDkPopupMenu menu(&form);
  TDkItem* zoom = AddItem(&form, menu.Items(), "ZoomItem", "&Zoom");
  zoom->SetShortCut(ShortCut('Z', ssCtrl));
  std::vector<std::string> events;
  menu.OnPopup = [&](TComponent*) { events.push_back("popup"); };
  zoom->OnClick = [&](TComponent*) { events.push_back("zoom"); };
  // IsShortCut does more than answer: on a match it fires OnPopup and then the item's OnClick
  // before it returns. The unmatched Ctrl+Y adds no event.
  EXPECT_TRUE(menu.IsShortCut(ShortCut('Z', ssCtrl)));
  EXPECT_FALSE(menu.IsShortCut(ShortCut('Y', ssCtrl)));
  EXPECT_EQ(events, (std::vector<std::string>{"popup", "zoom"}));
}

TEST(DkPopupMenuTest, ItemsRoundTripThroughAComponentStream) {
  TComponent source;
  source.SetName("Form");
  auto* menu = new TDkPopupMenu(&source);
  menu->SetName("PageMenu");
  menu->SetAlignment(dkpaRight);
  menu->SetTrackButton(dkLeftButton);
  menu->SetOptions(DkOption(dkoShowHint));
  TDkItem* grid = AddItem(&source, menu->Items(), "GridItem", "&Grid");
  grid->SetAutoCheck(true);
  grid->SetChecked(true);
  TDkItem* more = AddItem(&source, menu->Items(), "MoreItem", "&More");
  AddItem(&source, more, "AxesItem", "&Axes");
  auto* sep = new TDkSeparatorItem(&source);
  sep->SetName("Sep1");
  menu->Items()->Add(sep);

  TMemoryStream s;
  TWriter writer(s);
  writer.WriteRootComponent(source);
  // Writing leaves the position at the end of the data, so the stream is rewound before reading.
  s.SetPosition(0);
  TComponent target;
  TReader reader(s);
  reader.ReadRootComponent(target);

  TDkPopupMenu* read = nullptr;
  // Looks the menu up by type, so the test does not rely on its place among the target's
  // components.
  for (int i = 0; i < target.ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TDkPopupMenu*>(target.Components(i))) read = m;
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Name(), "PageMenu");
  EXPECT_EQ(read->Alignment(), dkpaRight);
  EXPECT_EQ(read->TrackButton(), dkLeftButton);
  EXPECT_EQ(read->Options(), DkOption(dkoShowHint));
  ASSERT_EQ(read->Items()->Count(), 3);
  EXPECT_EQ(read->Items()->ItemAt(0)->Name(), "GridItem");
  EXPECT_TRUE(read->Items()->ItemAt(0)->Checked());
  EXPECT_TRUE(read->Items()->ItemAt(0)->AutoCheck());
  ASSERT_EQ(read->Items()->ItemAt(1)->Count(), 1);
  EXPECT_EQ(read->Items()->ItemAt(1)->ItemAt(0)->Caption(), "&Axes");
  EXPECT_NE(dynamic_cast<TDkSeparatorItem*>(read->Items()->ItemAt(2)), nullptr);
  // A top-level item names the menu as its parent component, not the root item returned by
  // Items().
  EXPECT_EQ(read->Items()->ItemAt(0)->GetParentComponent(), read);
}
