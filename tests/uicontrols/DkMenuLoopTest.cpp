// The menu loop driven by scripted keys and mouse on offscreen windows, with a virtual clock
// for the submenu delay: what ends the loop, what a key or click chooses, when submenus open,
// and that a chosen item's click runs only after every popup has gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>
#include <QWindow>

#include "Application.h"
#include "Clock.h"
#include "DkItems.h"
#include "DkMenuLoop.h"
#include "DkPopupWindow.h"
#include "DkViewWindow.h"
#include "MenuTestSupport.h"
#include "Monitors.h"
#include "MouseCapture.h"
#include "SoundSink.h"
#include "UiTestEnvironment.h"
#include "ViewTestSupport.h"

using namespace menutest;
using viewtest::StyledItem;

namespace {

// Keeps the names of event sounds as well as the number of beeps, which tell a key that no item
// has.
class RecordingSound : public TSoundSink {
public:
  void Beep() override { ++beeps; }
  void PlayEventSound(const std::string& name) override { events.push_back(name); }
  int beeps = 0;
  std::vector<std::string> events;
};

// A menu tree, the clock, the delay and the sound sink of one test.
struct MenuFixture {
  // The order of the members matters: clock is built before useClock takes it and destroyed after
  // it, and sound exists before it is installed as the sink.
  MenuFixture() : useClock(clock), previousSound(SetSoundSink(&sound)) {
    // A fixed 20 ms lets the submenu test step to 19 and then 20 on the virtual clock. The setting
    // is global, so the destructor resets it.
    SetDkMenuShowDelay(20);
    InputWidget();
  }
  ~MenuFixture() {
    SetSoundSink(previousSound);
    SetDkMenuShowDelay(-1);
  }

  // The root is passed to each item as its owner; parent just decides where in the menu tree the
  // item appears.
  StyledItem* Add(TDkCustomItem* parent, const std::string& caption, bool submenu = false) {
    auto* item = new StyledItem(&root);
    item->SetCaption(caption);
    if (submenu) item->AddStyle(dksSubmenu);
    parent->Add(item);
    return item;
  }
  // Records the click and whether any popup or the loop still existed when it ran.
  void Watch(TDkCustomItem* item) {
    // The handler captures the fixture, and the click runs from the event loop after the menu has
    // gone, so the events must be processed while the fixture is alive.
    item->OnClick = [this](TComponent* sender) {
      clicks.push_back(static_cast<TDkCustomItem*>(sender)->Caption());
      popupsAtClick = static_cast<int>(Popups().size());
      loopAtClick = DkMenuLoopRunning();
    };
  }
  // Level 0 is the outermost popup. A level that is not open gives null, so scripts check the
  // number of popups before they use a deeper one.
  TDkPopupWindow* Popup(std::size_t level) {
    auto list = Popups();
    return level < list.size() ? list[level] : nullptr;
  }

  VirtualClock clock;
  ScopedDefaultClock useClock;
  RecordingSound sound;
  TSoundSink* previousSound;
  TDkRootItem root;
  std::vector<std::string> clicks;
  // These start with values a correct click would not leave behind, so a click that did not run
  // cannot pass for one that ran with no popup and no loop.
  int popupsAtClick = -1;
  bool loopAtClick = true;
};

// A horizontal bar (menu-bar like) in a shown window.
struct ShownBar {
  explicit ShownBar(TDkCustomItem* root) : view(nullptr, nullptr, root, &window, true, false, false) {
    // Done in the body because view is declared after window and does not exist yet while the
    // window is being built.
    window.SetView(&view);
    window.move(100, 50);
    window.FitToView();
    window.show();
  }
  // view is destroyed before window, so the window has to let go of it first.
  ~ShownBar() { window.SetView(nullptr); }
  TDkViewWindow window;
  TDkView view;
};

}  // namespace

TEST(DkMenuLoopTest, EnterClicksOnlyAfterTheLoopWhenNoPopupIsLeft) {
  MenuFixture f;
  f.Add(&f.root, "&Alpha");
  StyledItem* beta = f.Add(&f.root, "&Beta");
  f.Watch(beta);
  // The script is set up before Popup, since Popup returns when the loop has ended: the steps run
  // inside the loop and the checks after the call see its result. The first Down selects Alpha,
  // the second Beta.
  Script()
      .Then([] { Key(Qt::Key_Down); })
      .Then([] { Key(Qt::Key_Down); })
      .Then([&] {
        ASSERT_NE(f.Popup(0), nullptr);
        EXPECT_EQ(f.Popup(0)->View()->Selected()->Item(), beta);
        Key(Qt::Key_Return);
      })
      .Start();
  f.root.Popup(100, 100, false, 0);
  // The choice ends the loop but leaves the click queued. By then the popups are closed and the
  // mouse is released, so a handler may open a dialog or free the menu's window without a loop
  // still running above it.
  EXPECT_TRUE(f.clicks.empty()) << "the click waits for the event loop";
  EXPECT_EQ(MouseCaptureCount(), 0);
  QApplication::processEvents();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&Beta"});
  EXPECT_EQ(f.popupsAtClick, 0);
  EXPECT_FALSE(f.loopAtClick);
}

TEST(DkMenuLoopTest, AltAndF10EndTheLoopWithoutAClick) {
  // A new fixture for each key, so that no selection or popup carries over from the key before.
  for (int key : {Qt::Key_Alt, Qt::Key_F10, Qt::Key_Escape}) {
    MenuFixture f;
    f.Watch(f.Add(&f.root, "&Alpha"));
    // The Down selects Alpha first; a key that wrongly acted like Enter would therefore have an
    // item to click.
    Script().Then([] { Key(Qt::Key_Down); }).Then([key] { Key(key); }).Start();
    f.root.Popup(100, 100, false, 0);
    QApplication::processEvents();
    EXPECT_TRUE(f.clicks.empty()) << key;
    EXPECT_TRUE(Popups().empty()) << key;
  }
}

TEST(DkMenuLoopTest, UniqueAcceleratorClicksSharedOneOnlySelects) {
  MenuFixture f;
  StyledItem* copy = f.Add(&f.root, "&Copy");
  StyledItem* cut = f.Add(&f.root, "&Cut");
  StyledItem* paste = f.Add(&f.root, "&Paste");
  for (auto* item : {copy, cut, paste}) f.Watch(item);
  Script()
      .Then([] { Type('c'); })
      .Then([&] {
        EXPECT_TRUE(DkMenuLoopRunning());
        EXPECT_EQ(f.Popup(0)->View()->Selected()->Item(), copy);
        Type('c');
      })
      .Then([&] {
        EXPECT_EQ(f.Popup(0)->View()->Selected()->Item(), cut) << "the next one with the same key";
        Type('x');  // nothing has it: a beep
      })
      .Then([&] {
        EXPECT_EQ(f.sound.beeps, 1);
        // An upper-case P finds the accelerator as well. No other item has it, so it clicks and
        // ends the loop.
        Type('P');
      })
      .Start();
  f.root.Popup(100, 100, false, 0);
  QApplication::processEvents();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&Paste"});
}

TEST(DkMenuLoopTest, ClickOutsideEndsTheLoopAndReachesTheClickedWidget) {
  // A separate top-level widget, placed well away from the popup, that counts the presses it
  // really receives.
  struct Target : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  } target;
  target.setGeometry(500, 500, 60, 40);
  target.show();
  MenuFixture f;
  f.Watch(f.Add(&f.root, "&Alpha"));
  // The press ends the loop and is passed on through the event queue. Hence no press is counted
  // right after Popup returns and one after the events have been processed.
  Script().Then([] { Key(Qt::Key_Down); }).Then([&] { Press(target.mapToGlobal(QPoint(10, 10))); }).Start();
  f.root.Popup(100, 100, false, 0);
  EXPECT_EQ(target.presses, 0) << "not before the popup has gone";
  QApplication::processEvents();
  EXPECT_EQ(target.presses, 1);
  EXPECT_TRUE(f.clicks.empty());
  // Pairs with the press, so that no button stays down for the next test.
  Release(target.mapToGlobal(QPoint(10, 10)));
}

TEST(DkMenuLoopTest, SubmenuOpensAfterTheDelayAndItsItemClicks) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  f.Add(&f.root, "&Help");
  StyledItem* open = f.Add(file, "&Open");
  f.Watch(open);
  Script()
      .Then([&] { MoveTo(CenterOf(f.Popup(0)->View(), file)); })
      .Then([&] {
        EXPECT_EQ(Popups().size(), 1u) << "not at once";
        // One millisecond short of the 20 set by the fixture, so the submenu must still be closed;
        // the next millisecond opens it.
        f.clock.Advance(19);
        EXPECT_EQ(Popups().size(), 1u);
        f.clock.Advance(1);
        ASSERT_EQ(Popups().size(), 2u) << "after the menu show delay";
        EXPECT_EQ(f.Popup(1)->View()->ParentView(), f.Popup(0)->View());
        // Beside the item, to its right.
        EXPECT_GE(f.Popup(1)->x(), f.Popup(0)->x() + f.Popup(0)->width() - 6);
      })
      .Then([&] { MoveTo(CenterOf(f.Popup(1)->View(), open)); })
      .Then([&] { Press(CenterOf(f.Popup(1)->View(), open)); })
      .Then([&] { Release(CenterOf(f.Popup(1)->View(), open)); })
      .Start();
  f.root.Popup(100, 100, false, 0);
  QApplication::processEvents();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&Open"});
  EXPECT_EQ(f.popupsAtClick, 0);
}

TEST(DkMenuLoopTest, KeysWalkIntoAndOutOfSubmenus) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  StyledItem* recent = f.Add(file, "&Recent", true);
  StyledItem* one = f.Add(recent, "&1 Sample");
  f.Watch(one);
  Script()
      .Then([] { Key(Qt::Key_Down); })
      .Then([] { Key(Qt::Key_Right); })
      .Then([&] {
        ASSERT_EQ(Popups().size(), 2u);
        EXPECT_EQ(f.Popup(1)->View()->Selected()->Item(), recent) << "opened by key: first item selected";
        Key(Qt::Key_Right);
      })
      .Then([&] {
        ASSERT_EQ(Popups().size(), 3u);
        // Left closes just the innermost menu and returns to the one that holds Recent.
        Key(Qt::Key_Left);
      })
      .Then([&] {
        EXPECT_EQ(Popups().size(), 2u);
        // In a popup menu Escape goes back one level too. The outermost popup stays and the loop
        // keeps running, unlike on a bar, where a single Escape ends it.
        Key(Qt::Key_Escape);
      })
      .Then([&] {
        EXPECT_EQ(Popups().size(), 1u);
        EXPECT_TRUE(DkMenuLoopRunning());
        Key(Qt::Key_Return);  // opens File again, first item selected
      })
      .Then([&] {
        ASSERT_EQ(Popups().size(), 2u);
        // A letter that one item alone has opens that item's submenu instead of clicking it.
        Type('r');  // the only R: opens Recent
      })
      .Then([&] {
        ASSERT_EQ(Popups().size(), 3u);
        Type('1');
      })
      .Start();
  f.root.Popup(100, 100, false, 0);
  QApplication::processEvents();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&1 Sample"});
}

TEST(DkMenuLoopTest, FirstButtonUpAfterPopupIsIgnored) {
  MenuFixture f;
  f.Watch(f.Add(&f.root, "&Alpha"));
  const QPoint outside(400, 400);
  Script()
      .Then([&] { Release(outside); })
      .Then([&] {
        EXPECT_TRUE(DkMenuLoopRunning()) << "the release of the press that opened the menu";
        EXPECT_EQ(Popups().size(), 1u);
        Release(outside);
      })
      .Then([&] { EXPECT_FALSE(DkMenuLoopRunning()); })
      .Start();
  f.root.Popup(100, 100, false, 0);
  QApplication::processEvents();
  EXPECT_TRUE(f.clicks.empty());
}

TEST(DkMenuLoopTest, F1UsesTheParentsHelpContext) {
  TApplication app;
  std::vector<int> asked;
  // Returns true to report the request as handled and records the context it was asked for.
  app.OnHelp = [&](int context, bool) {
    asked.push_back(context);
    return true;
  };
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  file->SetHelpContext(77);
  // Open gets no help context of its own, so F1 has to climb to File and use its 77.
  f.Add(file, "&Open");
  Script()
      .Then([] { Key(Qt::Key_Down); })
      .Then([] { Key(Qt::Key_Right); })
      .Then([] { Key(Qt::Key_F1); })
      .Start();
  f.root.Popup(100, 100, false, 0);
  QApplication::processEvents();
  EXPECT_EQ(asked, std::vector<int>{77});
}

TEST(DkMenuLoopTest, BarInDropdownModeOpensSubmenusAtOnce) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  StyledItem* edit = f.Add(&f.root, "&Edit", true);
  f.Add(file, "&Open");
  StyledItem* copy = f.Add(edit, "&Copy");
  f.Watch(copy);
  ShownBar bar(&f.root);
  // The selection must be there before the loop starts, because the loop opens the menu of the
  // selected item.
  bar.view.Select(bar.view.Find(file));
  Script()
      .Then([&] {
        ASSERT_EQ(Popups().size(), 1u) << "drop-down mode opens the selected item's menu";
        EXPECT_EQ(f.Popup(0)->View()->ParentItem(), file);
        // Below its item.
        EXPECT_EQ(f.Popup(0)->y(), bar.window.mapToGlobal(QPoint(0, bar.view.Find(file)->Bounds.Bottom)).y());
        // The clock is not advanced in this test, so the menu that follows can only have opened
        // without the delay.
        MoveTo(CenterOf(&bar.view, edit));
      })
      .Then([&] {
        ASSERT_EQ(Popups().size(), 1u);
        EXPECT_EQ(f.Popup(0)->View()->ParentItem(), edit) << "at once, without the delay";
        Key(Qt::Key_Down);
      })
      .Then([] { Key(Qt::Key_Return); })
      .Start();
  bar.view.EnterToolbarLoop(2);
  QApplication::processEvents();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&Copy"});
  // Leaving the loop must also clear the selection and the modal state bit, or the bar would go on
  // looking and acting as if a menu were open.
  EXPECT_EQ(bar.view.Selected(), nullptr);
  EXPECT_FALSE(bar.view.State & vsModalLoop);
}

TEST(DkMenuLoopTest, BarKeysMoveBetweenMenusAndMinusIsTheWindowMenuKey) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  StyledItem* edit = f.Add(&f.root, "&Edit", true);
  f.Add(file, "&Open");
  f.Add(edit, "&Copy");
  ShownBar bar(&f.root);
  bar.window.activateWindow();
  // The bar's window has to be active for the loop to treat the keys as its own.
  QApplication::setActiveWindow(&bar.window);
  QApplication::processEvents();
  std::vector<std::pair<int, bool>> keys;
  // Notes with each key whether the loop was still running. The handler is global and refers to
  // the local vector, so the previous one goes back in at the end.
  auto previous = SetDkSystemMenuKeyHandler([&](QWidget*, int key) { keys.push_back({key, DkMenuLoopRunning()}); });
  bar.view.Select(bar.view.Find(file));
  Script()
      .Then([] { Key(Qt::Key_Right); })
      .Then([&] {
        // The Right key left File's menu and opened Edit's, so one popup is open and not two.
        ASSERT_EQ(Popups().size(), 1u);
        EXPECT_EQ(f.Popup(0)->View()->ParentItem(), edit) << "Right moves to the next bar item's menu";
        Key(Qt::Key_Escape);
      })
      .Start();
  bar.view.EnterToolbarLoop(2 | 4);
  // One Escape leaves the bar's menus: the open menu closes and the loop ends.
  EXPECT_TRUE(Popups().empty());
  EXPECT_FALSE(DkMenuLoopRunning());
  EXPECT_EQ(bar.view.Selected(), nullptr);
  // With a bar item selected and no menu open, '-' is the window menu's key.
  bar.view.Select(bar.view.Find(file));
  Script()
      .Then([&] {
        EXPECT_TRUE(Popups().empty());
        // The offscreen platform activates every window it shows (popups too) and leaves
        // none active when one goes; a desktop keeps the bar's window active.
        QApplication::setActiveWindow(&bar.window);
        Type('-');
      })
      .Start();
  bar.view.EnterToolbarLoop(4);
  // Sent once the loop is over.
  EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{'-', false}}));
  SetDkSystemMenuKeyHandler(previous);
}

// Keys that come in one batch with the Escape that ends a bar's loop (typed quickly: F10,
// Escape, Tab) are the window's: the loop takes none of them, and Tab reaches the focused widget.
TEST(DkMenuLoopTest, KeysRightAfterTheEscapeThatEndsTheLoopGoToTheWindow) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  StyledItem* edit = f.Add(&f.root, "&Edit", true);
  f.Add(file, "&Open");
  f.Add(edit, "&Copy");
  ShownBar bar(&f.root);
  QApplication::setActiveWindow(&bar.window);
  QApplication::processEvents();
  // Counts Tab presses and lets them pass; releases are not counted, so two Tabs give 2.
  struct TabsSeen : QObject {
    int tabs = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) ++tabs;
      return false;
    }
  } seen;
  InputWidget().installEventFilter(&seen);
  bar.view.Select(bar.view.Find(file));
  bool posted = false;
  Script()
      .Then([&] {
        // All six events are queued in one step, before the loop has seen the Escape. A loop that
        // emptied the queue after deciding to end would swallow the Tabs.
        for (int key : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Tab}) {
          const QString text = key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
          // postEvent takes ownership of the event, which is why each is created with new and not
          // deleted here.
          QCoreApplication::postEvent(&InputWidget(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
          QCoreApplication::postEvent(&InputWidget(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
        posted = true;
      })
      .Start();
  bar.view.EnterToolbarLoop(4);
  QApplication::processEvents();
  InputWidget().removeEventFilter(&seen);
  // Without this check, a script that did not run would show up as a puzzling failure of the
  // counts below.
  ASSERT_TRUE(posted) << "the loop ran the script";
  EXPECT_FALSE(DkMenuLoopRunning());
  EXPECT_EQ(bar.view.Selected(), nullptr);
  EXPECT_EQ(seen.tabs, 2);
}

TEST(DkMenuLoopTest, PointerOnAScrollArrowScrollsEveryHundredMilliseconds) {
  MenuFixture f;
  // A single screen 300 pixels high, too low for forty items, forces the popup to scroll.
  TFixedMonitors small{{{Rect(0, 0, 800, 300), Rect(0, 0, 800, 300), true}}};
  // small is a local object, so the previous monitors must be put back before the test returns.
  const TMonitors* previous = SetMonitors(&small);
  for (int i = 0; i < 40; ++i) f.Add(&f.root, "Item " + std::to_string(i));
  int firstOffset = -1;
  Script()
      .Then([&] {
        TDkPopupView* v = f.Popup(0)->View();
        ASSERT_TRUE(v->ShowDownArrow);
        EXPECT_LE(f.Popup(0)->height(), 300);
        // Kept outside the steps because the next one compares with it.
        firstOffset = v->ScrollOffset;
        // Five pixels above the bottom edge lies within the band of the down arrow.
        MoveTo(v->Window()->mapToGlobal(QPoint(20, v->Window()->height() - 5)));
      })
      .Then([&] {
        TDkPopupView* v = f.Popup(0)->View();
        EXPECT_TRUE(v->TimerActive(dkvtScrollDown));
        // At 99 ms the offset must not have moved; the next millisecond scrolls, and another 100
        // ms scroll again, which shows that the timer repeats.
        f.clock.Advance(99);
        EXPECT_EQ(v->ScrollOffset, firstOffset);
        f.clock.Advance(1);
        const int once = v->ScrollOffset;
        EXPECT_GT(once, firstOffset) << "one item after 100 ms";
        f.clock.Advance(100);
        EXPECT_GT(v->ScrollOffset, once);
        EXPECT_TRUE(v->ShowUpArrow);
        // The middle of the popup is on neither arrow, so the scroll timer must stop.
        MoveTo(v->Window()->mapToGlobal(QPoint(20, v->Window()->height() / 2)));
      })
      .Then([&] {
        TDkPopupView* v = f.Popup(0)->View();
        EXPECT_FALSE(v->TimerActive(dkvtScrollDown)) << "off the arrow: scrolling stops";
        Key(Qt::Key_Escape);
      })
      .Start();
  f.root.Popup(100, 10, false, 0);
  SetMonitors(previous);
}

TEST(DkMenuLoopTest, PressOnTheOpenBarItemAgainClosesItsMenu) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  f.Add(&f.root, "&Edit", true);
  f.Add(file, "&Open");
  ShownBar bar(&f.root);
  const QPoint onFile = CenterOf(&bar.view, file);
  // The pointer is put on File first, as it would be after the press that starts the loop.
  QCursor::setPos(onFile);
  bar.view.Select(bar.view.Find(file));
  Script()
      .Then([&] {
        ASSERT_EQ(Popups().size(), 1u) << "the press that started the loop opened the menu";
        // The release of the opening press must leave the menu open, or a plain click on a bar
        // item would open and close it in one go.
        Release(onFile);
      })
      .Then([&] {
        EXPECT_EQ(Popups().size(), 1u) << "its release keeps the menu";
        Press(onFile);
      })
      .Then([&] {
        // The second press alone ends nothing; its release closes the menu. Were the loop to end
        // on the press, the release would reach the bar by itself.
        EXPECT_TRUE(DkMenuLoopRunning());
        Release(onFile);
      })
      .Start();
  bar.view.EnterToolbarLoop(1);
  EXPECT_TRUE(Popups().empty());
  EXPECT_FALSE(bar.view.State & vsModalLoop);
  // A capture left behind would keep all further mouse events away from other widgets.
  EXPECT_EQ(MouseCaptureCount(), 0);
}

TEST(DkMenuLoopTest, PressOnAnEmptyPartOfTheBarEndsTheLoopAndReachesTheBar) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  f.Add(file, "&Open");
  ShownBar bar(&f.root);
  // Makes the window 100 pixels wider than its items need, so there is a strip at the right end
  // with no item under it.
  bar.window.resize(bar.window.width() + 100, bar.window.height());
  struct PressCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++presses;
      return false;
    }
  } counter;
  // The filter returns false, so the bar still handles the press it counts.
  bar.window.installEventFilter(&counter);
  bar.view.Select(bar.view.Find(file));
  const QPoint empty = bar.window.mapToGlobal(QPoint(bar.window.width() - 10, 3));
  Script().Then([&] { Press(empty); }).Start();
  bar.view.EnterToolbarLoop(2);
  EXPECT_TRUE(Popups().empty());
  // The press ended the loop but still waits in the queue, so it is delivered once and not while
  // the loop is running.
  EXPECT_EQ(counter.presses, 0);
  QApplication::processEvents();
  EXPECT_EQ(counter.presses, 1) << "the bar gets the press after the loop";
  Release(empty);
  bar.window.removeEventFilter(&counter);
}

TEST(DkMenuLoopTest, ExceptionOfAnOnPopupGoesToTheHandlerAndTheLoopGoesOn) {
  TApplication app;
  std::vector<std::string> errors;
  app.OnException = [&](const std::exception& e) { errors.push_back(e.what()); };
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  f.Add(file, "&Open");
  StyledItem* help = f.Add(&f.root, "&Help");
  f.Watch(help);
  // Thrown while File's submenu is being opened. The error goes to OnException, the submenu does
  // not appear and the first popup stays, so the menu can still be used.
  file->OnPopup = [](TDkCustomItem*, bool) { throw EDkItemError("no recent files"); };
  Script()
      .Then([] { Key(Qt::Key_Down); })
      .Then([] { Key(Qt::Key_Right); })
      .Then([&] {
        EXPECT_EQ(errors, std::vector<std::string>{"no recent files"});
        EXPECT_TRUE(DkMenuLoopRunning());
        EXPECT_EQ(Popups().size(), 1u);
        // H belongs to Help alone; its click shows that the loop still works after the error.
        Type('h');
      })
      .Start();
  f.root.Popup(100, 100, false, 0);
  QApplication::processEvents();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&Help"});
}

TEST(DkMenuLoopTest, HintsShowWhileTrackingOnlyForItemsThatOpenOnClicks) {
  MenuFixture f;
  StyledItem* file = f.Add(&f.root, "&File", true);
  // The part before the bar character is the short hint, the one a tooltip shows; for the item
  // below that is "More Buttons".
  file->SetHint("Files|Opens and saves");
  StyledItem* more = f.Add(&f.root, ">>", true);
  // Such an item does not open its menu when the pointer reaches it, so there is room to show a
  // hint; for File, whose menu opens by itself, the hint would be in the way.
  more->AddStyle(dksOpenOnClickOnly);
  more->SetHint("More Buttons|");
  ShownBar bar(&f.root);
  bar.view.Select(bar.view.Find(file));
  std::string onMore, onFile;
  Script()
      .Then([&] {
        MoveTo(CenterOf(&bar.view, more));
        // Read at once, before the pointer moves on to File and the text changes.
        onMore = QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
        MoveTo(CenterOf(&bar.view, file));
      })
      .Then([&] {
        // Hiding a hint takes a moment: what matters is that the item's own hint does not show.
        onFile = QToolTip::text().toStdString();
        Key(Qt::Key_Escape);
      })
      .Start();
  bar.view.EnterToolbarLoop(0);
  EXPECT_EQ(onMore, "More Buttons");
  EXPECT_NE(onFile, "Files");
  // The tooltip is shared by the whole application, so it is hidden before the next test.
  QToolTip::hideText();
}

// A click on a bar item ends with its release reaching the window too: the window forgets the
// pressed bar, and the next moves of the pointer reach the widget under it (hover goes on).
TEST(DkMenuLoopTest, AfterAClickOnTheBarTheMovesReachTheWidgetUnderThePointer) {
  MenuFixture f;
  StyledItem* alpha = f.Add(&f.root, "&Alpha");
  f.Watch(alpha);
  ShownBar bar(&f.root);
  QWidget other;
  // Qt sends moves without a pressed button just to widgets that track the mouse; without this the
  // count below would stay 0.
  other.setMouseTracking(true);
  other.setGeometry(400, 300, 100, 100);
  other.show();
  QApplication::processEvents();
  // The events below are sent to the native window, so both handles must exist.
  ASSERT_NE(bar.window.windowHandle(), nullptr);
  ASSERT_NE(other.windowHandle(), nullptr);
  struct MoveCounter : QObject {
    int moves = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseMove) ++moves;
      return false;
    }
  } onOther, onBar;
  other.installEventFilter(&onOther);
  bar.window.installEventFilter(&onBar);
  // Mouse events as the window system delivers them: to the window, which finds the widget.
  auto send = [](QWidget& window, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    // Code that asks for the pointer's position must see the same point as the event carries.
    QCursor::setPos(global);
    QMouseEvent e(type, QPointF(window.mapFromGlobal(global)), QPointF(window.mapFromGlobal(global)), QPointF(global),
                  button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &e);
  };
  const QPoint onAlpha = CenterOf(&bar.view, alpha);
  Script()
      .Then([&] {
        EXPECT_TRUE(DkMenuLoopRunning());
        // Sent through the window, like the press, so that Qt's own record of the pressed widget
        // is cleared. If the loop kept this release to itself, Qt would go on sending moves to the
        // bar.
        send(bar.window, QEvent::MouseButtonRelease, onAlpha, Qt::LeftButton, Qt::NoButton);
      })
      .Start();
  // The press reaches the bar's window, whose toolbar starts the loop on the pressed item.
  send(bar.window, QEvent::MouseButtonPress, onAlpha, Qt::LeftButton, Qt::LeftButton);
  // The window here has a view but no toolbar, so the test selects the item and starts the loop
  // itself.
  bar.view.Select(bar.view.Find(alpha));
  bar.view.EnterToolbarLoop(1);
  QApplication::processEvents();
  EXPECT_FALSE(DkMenuLoopRunning());
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&Alpha"});
  // The bar may have had moves during the click; what counts is that no more are added.
  const int barMoves = onBar.moves;
  send(other, QEvent::MouseMove, other.mapToGlobal(QPoint(50, 50)), Qt::NoButton, Qt::NoButton);
  send(other, QEvent::MouseMove, other.mapToGlobal(QPoint(60, 50)), Qt::NoButton, Qt::NoButton);
  // Both moves must arrive at the widget under the pointer and none at the bar, which shows that
  // the bar no longer holds the mouse.
  EXPECT_EQ(onOther.moves, 2);
  EXPECT_EQ(onBar.moves, barMoves);
  other.removeEventFilter(&onOther);
  bar.window.removeEventFilter(&onBar);
}
