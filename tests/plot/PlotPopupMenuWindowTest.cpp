// The plot's popup menus on screen: a right click or the popup keys on a real plot open a
// window menu with the object's items, and choosing one runs it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "PlotToolBar.h"
#include "UiTestEnvironment.h"

namespace {

// In Qt `buttons` is the state after the event: a press includes the button itself, a release no
// longer does. sendEvent runs the handlers before it returns and takes no ownership, so the event
// can live on the stack and callers can check the result at once.
void SendToMenu(QWidget& w, QEvent::Type type, TPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  const QPointF p(at.X, at.Y);
  QMouseEvent e(type, p, w.mapToGlobal(p), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// The release goes to the same widget even if the press closed it, so `w` must still exist after
// its key press is handled. A hidden menu is fine, a deleted one is not.
void KeyTo(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(&w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(&w, &release);
}

// Integer division drops a half pixel: edges 10 and 15 give 12.
TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// Lists what a user could read in this one menu. Separators and hidden items are left out, and
// submenus appear only by their own caption.
std::vector<std::string> Captions(const QMenu& menu) {
  std::vector<std::string> out;
  for (const QAction* action : menu.actions())
    if (action->isVisible() && !action->isSeparator()) out.push_back(action->text().toStdString());
  return out;
}

// Returns the first action with this caption, or nullptr. Unlike Captions it also finds hidden
// actions, and it does not look into submenus.
QAction* Find(const QMenu& menu, const std::string& caption) {
  for (QAction* action : menu.actions())
    if (action->text().toStdString() == caption) return action;
  return nullptr;
}

// Chooses an item the way the keyboard does: highlight it, Right into a submenu, Return.
void Choose(QMenu& menu, const std::vector<std::string>& path) {
  // Each caption but the last must open a submenu, in which the next one is then looked up. For
  // {"Style", "Value X"} that is Right on "Style", then Return on "Value X" in the submenu.
  QMenu* current = &menu;
  for (std::size_t i = 0; i < path.size(); ++i) {
    QAction* action = Find(*current, path[i]);
    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on with
    // the failure recorded.
    ASSERT_NE(action, nullptr) << path[i];
    // Qt's menu applies Right and Return to its active action, so this must come before either key
    // is sent.
    current->setActiveAction(action);
    if (i + 1 < path.size()) {
      KeyTo(*current, Qt::Key_Right);
      ASSERT_NE(action->menu(), nullptr) << path[i];
      ASSERT_TRUE(action->menu()->isVisible()) << path[i];
      current = action->menu();
    } else {
      KeyTo(*current, Qt::Key_Return);
    }
  }
}

class PlotMenus : public testing::Test {
protected:
  // Replaces the editing of objects with a record of which object was asked for, so "Edit..." can
  // be chosen without a dialog. The layout at the end gives the objects the rectangles from which
  // the tests compute where to click.
  void SetUp() override {
    plot.SetBounds(0, 0, 600, 300);
    plot.MasterManager().EditObject = [this](TxPlotObject* object) { edited.push_back(object); };
    plot.show();
    plot.PaintToBitmap();  // lays the objects out
  }
  // A test stopped by a failed ASSERT can leave its menu open. Hiding it here keeps that popup
  // from lasting beyond the test.
  void TearDown() override {
    if (QMenu* menu = plot.PopupMenuWindow()) menu->hide();
  }
  void RightClick(TPoint at) {
    SendToMenu(plot, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    SendToMenu(plot, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  }
  void LeftClick(TPoint at) {
    SendToMenu(plot, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendToMenu(plot, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // The menu on screen, or nullptr.
  QMenu* Shown() {
    // The plot may still hold a menu that has been closed, so a non-null pointer alone does not
    // mean that one is on screen.
    QMenu* menu = plot.PopupMenuWindow();
    return menu && menu->isVisible() ? menu : nullptr;
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  std::vector<TxPlotObject*> edited;
};

TEST_F(PlotMenus, ARightClickOpensEachObjectsMenuAtThePointerAndAnItemRuns) {
  TxPlotXAxis* axis = plot.XAxis(0);
  TxPlotDataView* view = plot.DataView(0);
  struct Case {
    const char* what;
    TxPlotObject* object;
    TPoint at;
    std::vector<std::string> captions;
  };
  const std::vector<Case> cases{
      {"X axis", axis, Centre(axis->GetRect()), {"Tracking Enabled", "Update Resume Values", "Zoom to Fit", "Edit..."}},
      {"Y axis", plot.YAxis(0), Centre(plot.YAxis(0)->GetRect()),
       {"Tracking Enabled", "Update Resume Values", "Zoom to Fit", "Edit..."}},
      {"data view", view, {view->Left() + 5, view->Top() + 5}, {"Edit..."}},
      {"legend", plot.Legend(0), Centre(plot.Legend(0)->GetRect()), {"Edit..."}},
      {"toolbar", plot.ToolBar(0), {plot.ToolBar(0)->Right() - 3, plot.ToolBar(0)->Top() + 2}, {"Edit..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so the comparison at the end proves that exactly one object was
    // edited and that it was the one clicked.
    edited.clear();
    RightClick(c.at);
    QMenu* menu = Shown();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    // The menu's top left corner sits at the clicked point, translated from the plot's coordinates
    // to the screen's.
    EXPECT_EQ(menu->pos(), plot.mapToGlobal(QPoint(c.at.X, c.at.Y)));
    EXPECT_EQ(Captions(*menu), c.captions);
    Choose(*menu, {"Edit..."});
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(edited, std::vector<TxPlotObject*>{c.object});
  }

  // The axis items do what they say.
  axis->SetTrackingEnabled(true);
  RightClick(Centre(axis->GetRect()));
  ASSERT_NE(Shown(), nullptr);
  // The check mark mirrors the axis's tracking state, so choosing the item turns tracking off.
  // "Update Resume Values" is disabled while the axis tracks.
  EXPECT_TRUE(Find(*Shown(), "Tracking Enabled")->isChecked());
  EXPECT_FALSE(Find(*Shown(), "Update Resume Values")->isEnabled());
  Choose(*Shown(), {"Tracking Enabled"});
  EXPECT_FALSE(axis->TrackingEnabled());

  // With tracking on, adding points could move the axis by itself; switched off, the new range is
  // the work of the menu item alone.
  plot.DisableAllTracking();
  plot.Channel(0)->AddXY(2, 5);
  plot.Channel(0)->AddXY(4, 7);
  RightClick(Centre(axis->GetRect()));
  ASSERT_NE(Shown(), nullptr);
  Choose(*Shown(), {"Zoom to Fit"});
  // The points lie at x = 2 and x = 4, so the fit starts at 2 with a span of 4 - 2 = 2 and adds no
  // margin.
  EXPECT_DOUBLE_EQ(axis->Min(), 2);
  EXPECT_DOUBLE_EQ(axis->Span(), 2);
}

TEST_F(PlotMenus, TheDataCursorsMenuBindsAllChannelsAndChangesItsStyleThroughItsSubmenus) {
  TxPlotDataCursor* cursor = plot.DataCursor(0);
  cursor->SetVisible(true);
  // Set before the menu is opened, as the test then picks "<All>" from the Channel submenu.
  cursor->SetChannelAllowAll(true);
  cursor->SetStyle(xpcsValueXY);
  // Position 50 puts the pointer in the middle of the view, where `crossing` aims. A right click
  // there meets the cursor, while one near the view's corner opens the menu of the data view
  // itself.
  cursor->SetPointer1Position(50);
  plot.PaintToBitmap();
  TxPlotDataView* view = plot.DataView(0);
  const TPoint crossing{(view->Left() + view->Right()) / 2, (view->Top() + view->Bottom()) / 2};

  RightClick(crossing);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Captions(*Shown()), (std::vector<std::string>{"Channel", "Style", "Options", "Edit..."}));
  Choose(*Shown(), {"Channel", "<All>"});
  EXPECT_EQ(cursor->ChannelName(), "<All>");

  // Choosing an item closes the menu, so each further choice needs a new right click.
  RightClick(crossing);
  ASSERT_NE(Shown(), nullptr);
  Choose(*Shown(), {"Style", "Value X"});
  EXPECT_EQ(cursor->Style(), xpcsValueX);

  // The option is a toggle, so it is compared with its former value and not with a fixed one.
  const bool useChannelColor = cursor->UseChannelColor();
  RightClick(crossing);
  ASSERT_NE(Shown(), nullptr);
  Choose(*Shown(), {"Options", "Use Channel Color"});
  EXPECT_NE(cursor->UseChannelColor(), useChannelColor);
}

TEST_F(PlotMenus, ShiftF10AndTheMenuKeyOpenTheFocusedObjectsMenuAtItsCentre) {
  TxPlotYAxis* axis = plot.YAxis(0);
  const TPoint centre = Centre(axis->GetRect());
  for (const auto& [key, mods] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
           {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
    SCOPED_TRACE(key);
    // The keys act on the focused object, and a left click is what gives the axis the focus.
    LeftClick(centre);
    ASSERT_TRUE(axis->Focused());
    KeyTo(plot, key, mods);
    QMenu* menu = Shown();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), plot.mapToGlobal(QPoint(centre.X, centre.Y)));
    // Only the first caption is compared, because the toolbar's commands follow the axis's own
    // items in a menu opened by key.
    EXPECT_EQ(Captions(*menu).front(), "Tracking Enabled");
    menu->hide();
  }
  // F10 without Shift opens nothing.
  LeftClick(centre);
  KeyTo(plot, Qt::Key_F10);
  EXPECT_EQ(Shown(), nullptr);
}

// The graph's toolbar by the keyboard: with the graph focused and no object of it, Shift+F10
// and the menu key open the toolbar's commands at its centre, one item per shown button named by
// its caption, the modes checkable and checked as they are; an item runs its button's command.
// With an object focused its own items come first, then the same commands.
TEST_F(PlotMenus, ShiftF10AndTheMenuKeyOpenTheGraphsCommands) {
  const std::vector<std::string> commands{
      "Resume All (Tracking)", "Pause All (Tracking)", "Scroll (Axes)",      "Zoom (Axes)",
      "Zoom Out All Axes",     "Zoom In All Axes",     "Zoom Box",           "Cursor",
      "Properties",            "Copy to Clipboard",    "Save to File",       "Print"};
  TxPlotToolBar* bar = plot.ToolBar(0);
  const TPoint centre{(bar->Left() + bar->Right()) / 2, (bar->Top() + bar->Bottom()) / 2};
  plot.setFocus();
  for (const auto& [key, mods] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
           {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
    SCOPED_TRACE(key);
    // With an object focused, its items would come before the commands and the menu would open at
    // that object instead of at the toolbar.
    plot.ObjectManager()->ClearFocus();
    KeyTo(plot, key, mods);
    QMenu* menu = Shown();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), plot.mapToGlobal(QPoint(centre.X, centre.Y)));
    // Captions leaves separators out, while the action count checked next includes them: 12
    // commands and 5 separators make 17.
    EXPECT_EQ(Captions(*menu), commands);
    // Each group of buttons stands apart.
    EXPECT_EQ(menu->actions().size(), static_cast<qsizetype>(commands.size() + 5));
    EXPECT_TRUE(Find(*menu, "Scroll (Axes)")->isChecked());
    EXPECT_TRUE(Find(*menu, "Zoom (Axes)")->isCheckable());
    EXPECT_FALSE(Find(*menu, "Zoom (Axes)")->isChecked());
    EXPECT_FALSE(Find(*menu, "Resume All (Tracking)")->isEnabled());  // every axis tracks
    menu->hide();
  }

  // An item runs: Zoom In All Axes halves each axis' span and pauses the tracking.
  TxPlotXAxis* axis = plot.XAxis(0);
  // Read beforehand, so the check of the halved span does not depend on the axis's default.
  const double span = axis->Span();
  plot.ObjectManager()->ClearFocus();
  KeyTo(plot, Qt::Key_Menu);
  ASSERT_NE(Shown(), nullptr);
  Choose(*Shown(), {"Zoom In All Axes"});
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_DOUBLE_EQ(axis->Span(), span / 2);
  EXPECT_FALSE(axis->TrackingEnabled());
  // The mode chosen is the toolbar's own: Zoom goes down, Scroll up.
  KeyTo(plot, Qt::Key_Menu);
  ASSERT_NE(Shown(), nullptr);
  // The same item was disabled in the loop above while every axis tracked; the zoom has paused the
  // tracking, so there is now something to resume.
  EXPECT_TRUE(Find(*Shown(), "Resume All (Tracking)")->isEnabled());
  Choose(*Shown(), {"Zoom (Axes)"});
  EXPECT_TRUE(bar->Button(xptbbtZoomAxesMode)->Down());
  EXPECT_FALSE(bar->Button(xptbbtScrollAxesMode)->Down());

  // A focused axis: its items, then the commands.
  LeftClick(Centre(plot.YAxis(0)->GetRect()));
  ASSERT_TRUE(plot.YAxis(0)->Focused());
  KeyTo(plot, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_NE(Shown(), nullptr);
  // The four items of the axis followed by the 12 commands, 16 captions in one flat menu.
  std::vector<std::string> expected{"Tracking Enabled", "Update Resume Values", "Zoom to Fit", "Edit..."};
  expected.insert(expected.end(), commands.begin(), commands.end());
  EXPECT_EQ(Captions(*Shown()), expected);
  Shown()->hide();

  // A hidden toolbar has no commands to offer.
  bar->SetVisible(false);
  // The Y axis still has the focus from the step before and would offer its own items even without
  // a toolbar.
  plot.ObjectManager()->ClearFocus();
  KeyTo(plot, Qt::Key_Menu);
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(PlotMenus, AMenuWithoutVisibleItemsAndACancelledMenuShowNothing) {
  // "Edit..." is the data view's only item, so without the right to edit nothing visible is left
  // and no menu opens.
  plot.SetUserCanEditObjects(false);
  TxPlotDataView* view = plot.DataView(0);
  RightClick({view->Left() + 5, view->Top() + 5});
  EXPECT_EQ(Shown(), nullptr);

  // The X axis still has its tracking and zoom items here, so it is the cancel flag, set through
  // the reference, that keeps this menu shut.
  plot.OnPopupMenuXAxis = [](int, bool& cancel, int, int) { cancel = true; };
  RightClick(Centre(plot.XAxis(0)->GetRect()));
  EXPECT_EQ(Shown(), nullptr);
}

}  // namespace
