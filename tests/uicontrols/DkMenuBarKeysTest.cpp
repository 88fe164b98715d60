// The menu bar's keys with an edit focused in the form: Alt and Alt+letter open the bar,
// shortcuts of its items work anywhere in the form (and in another form of the program), a
// letter no item has beeps, and the main-window hook is registered once per toolbar.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "DkToolbarKeys.h"
#include "SoundSink.h"
#include "ToolbarTestSupport.h"
#include "UiTestEnvironment.h"

using namespace tbtest;

namespace {

// Adds the submenu bit to the style bits the item already has, so that Alt and its letter open a
// menu instead of clicking the item.
class SubmenuItem : public TDkItem {
public:
  explicit SubmenuItem(TComponent* owner) : TDkItem(owner) {
    SetItemStyle(static_cast<TDkItemStyle>(ItemStyle() | dksSubmenu));
  }
};

// Counts beeps so that a test can tell a letter nobody took from one that was handled; event
// sounds are dropped.
struct CountingSink : TSoundSink {
  int beeps = 0;
  void Beep() override { ++beeps; }
  void PlayEventSound(const std::string&) override {}
};

// An event filter that counts and returns false, so the watched widget still gets the key. A key
// taken before delivery does not reach the filter, which is how the tests tell an eaten key from a
// passed one.
struct PressCounter : QObject {
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

// A form with a menu bar of two items, File (a submenu holding Open, on Ctrl+O) and Run (a plain
// item), plus a focused edit. The key tests send keys to the edit and read the counters, the
// recorded loops and the edit's text.
struct MenuBarForm : ToolbarForm {
  MenuBarForm() {
    SetAlign(toolbar, alTop);
    toolbar->SetMenuBar(true);
    file = new SubmenuItem(form.get());
    file->SetCaption("&File");
    toolbar->Items()->Add(file);
    open = new TDkItem(form.get());
    open->SetCaption("&Open");
    open->SetShortCut(scCtrl | 'O');
    open->OnClick = [this](TComponent*) { ++opened; };
    file->Add(open);
    run = Add("&Run");
    run->OnClick = [this](TComponent*) { ++runs; };
    edit = new QLineEdit(form.get());
    edit->move(10, 60);
    edit->installEventFilter(&counter);
    previousSink = SetSoundSink(&sink);
    // The main form is what lets the bar's shortcuts work while another form is active.
    TKeyPipeline::Instance().SetMainForm(form.get());
    form->show();
    form->activateWindow();
    edit->setFocus();
    // Lets activation and focus take effect before a test sends its first key.
    QApplication::processEvents();
  }
  ~MenuBarForm() {
    // Both registrations are global and must be undone here: the sink is a member of this object,
    // and the form goes later, with the base class.
    TKeyPipeline::Instance().SetMainForm(nullptr);
    SetSoundSink(previousSink);
  }
  // Reads the view's state bit, so it tells whether the underlines are shown at this moment, not
  // whether the style hides them until the keyboard is used.
  bool AccelsShown() const { return (toolbar->View()->State & vsAccelsVisible) != 0; }

  LoopRecorder loops;
  SubmenuItem* file;
  TDkItem* open;
  TDkItem* run;
  int opened = 0;
  int runs = 0;
  QLineEdit* edit;
  PressCounter counter;
  CountingSink sink;
  TSoundSink* previousSink = nullptr;
};

}  // namespace

TEST(DkMenuBarKeys, MenuBarSetterMakesAFullSizeWrappingBarThatProcessesShortcuts) {
  ToolbarForm f;
  EXPECT_EQ(f.toolbar->ShrinkMode(), dksmChevron);
  EXPECT_TRUE(f.toolbar->CloseButton());
  // One setter switches a whole group of properties. The checks before and after show that turning
  // the flag off again brings back the chevron mode and clears full size, shortcut processing and
  // the message hook.
  f.toolbar->SetMenuBar(true);
  EXPECT_TRUE(f.toolbar->FullSize());
  EXPECT_EQ(f.toolbar->ShrinkMode(), dksmWrap);
  EXPECT_FALSE(f.toolbar->CloseButton());
  EXPECT_TRUE(f.toolbar->ProcessShortCuts());
  EXPECT_TRUE(f.toolbar->View()->Style & vstHideAccelsUntilKeyboard);
  EXPECT_TRUE(f.toolbar->MessageHookOn());
  f.toolbar->SetMenuBar(false);
  EXPECT_FALSE(f.toolbar->FullSize());
  EXPECT_EQ(f.toolbar->ShrinkMode(), dksmChevron);
  EXPECT_FALSE(f.toolbar->ProcessShortCuts());
  EXPECT_FALSE(f.toolbar->MessageHookOn());
}

TEST(DkMenuBarKeys, RegisteredOnceHoweverOftenTheFlagsAreSet) {
  ToolbarForm f;
  // The checks below compare with this starting count, so they measure what this toolbar adds or
  // takes away.
  const int before = DkMainHookCount();
  EXPECT_FALSE(f.toolbar->MainHookOn());
  f.toolbar->SetMenuBar(true);
  // The menu bar flag has already switched shortcut processing on, so these two calls ask for a
  // registration that exists; a second entry would make one key press be looked up twice.
  f.toolbar->SetProcessShortCuts(true);
  f.toolbar->SetProcessShortCuts(true);
  EXPECT_EQ(DkMainHookCount(), before + 1);
  EXPECT_EQ(std::count(DkRegisteredToolbars().begin(), DkRegisteredToolbars().end(), f.toolbar), 1);
  f.toolbar->SetMenuBar(false);  // also switches ProcessShortCuts off
  EXPECT_EQ(DkMainHookCount(), before);
  f.toolbar->SetProcessShortCuts(true);
  EXPECT_EQ(DkMainHookCount(), before + 1);
  // The toolbar pointer dangles after this, so the remaining checks use the global counts alone.
  f.form.reset();  // a freed toolbar unregisters
  EXPECT_EQ(DkMainHookCount(), before);
  EXPECT_EQ(TKeyPipeline::Instance().HookCount(), 0);
}

TEST(DkMenuBarKeys, NotRegisteredWhileDesigning) {
  ToolbarForm f;
  f.form->SetDesigning(true);
  // The property may be set at design time, but the hook must stay off, or a form being edited
  // would react to its own shortcuts.
  f.toolbar->SetProcessShortCuts(true);
  EXPECT_FALSE(f.toolbar->MainHookOn());
  f.form->SetDesigning(false);
}

TEST(DkMenuBarKeys, CtrlORunsItsItemAndTheEditTypesNothing) {
  MenuBarForm f;
  // The text is the control character that belongs to Ctrl+O: O is the 15th letter, 0x0f. An edit
  // given this press could act on it, so the key has to be eaten before delivery.
  KeyClick(f.edit, Qt::Key_O, Qt::ControlModifier, "\x0f");
  EXPECT_EQ(f.opened, 1);
  EXPECT_EQ(f.edit->text(), "");
  EXPECT_EQ(f.counter.presses, 1);  // the Ctrl key alone; the O never reached the edit
  KeyClick(f.edit, Qt::Key_O, Qt::NoModifier, "o");
  EXPECT_EQ(f.opened, 1);
  EXPECT_EQ(f.edit->text(), "o");
}

TEST(DkMenuBarKeys, AltFDropsTheFileMenuDownWithItsFirstItem) {
  MenuBarForm f;
  // File has a submenu, so the loop starts with the drop-down option as well as with its first
  // item selected; Alt alone, tested below, asks for the selection without the drop-down.
  KeyClick(f.edit, Qt::Key_F, Qt::AltModifier, "f");
  ASSERT_EQ(f.loops.calls.size(), 1u);
  EXPECT_EQ(f.loops.calls[0].View, f.toolbar->View());
  EXPECT_EQ(f.loops.calls[0].Selected, f.file);
  EXPECT_EQ(f.loops.calls[0].Options, kDkLoopDropdown | kDkLoopSelectFirst);
  EXPECT_EQ(f.sink.beeps, 0);
  EXPECT_EQ(f.edit->text(), "");
}

TEST(DkMenuBarKeys, AltRClicksAPlainItemAtOnce) {
  MenuBarForm f;
  // Run has no submenu, so its letter clicks it directly and no loop is started.
  KeyClick(f.edit, Qt::Key_R, Qt::AltModifier, "r");
  EXPECT_EQ(f.runs, 1);
  EXPECT_TRUE(f.loops.calls.empty());
}

TEST(DkMenuBarKeys, AltAloneSelectsTheFirstItem) {
  MenuBarForm f;
  KeyDown(f.edit, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_TRUE(f.AccelsShown());  // Alt shows the underlines
  // The loop starts on the release and not on the press, since until then Alt may still turn out
  // to be part of a combination such as Alt+F.
  KeyUp(f.edit, Qt::Key_Alt, Qt::NoModifier);
  ASSERT_EQ(f.loops.calls.size(), 1u);
  EXPECT_EQ(f.loops.calls[0].Selected, f.file);
  EXPECT_EQ(f.loops.calls[0].Options, kDkLoopSelectFirst);
  // F10 does the same as a lone Alt and adds the second recorded loop.
  KeyClick(f.edit, Qt::Key_F10);
  EXPECT_EQ(f.loops.calls.size(), 2u);
}

TEST(DkMenuBarKeys, AltXBeepsAndLeavesTheUnderlinesShown) {
  MenuBarForm f;
  // Neither File nor Run has an X. The key is still eaten: the bar beeps and the edit stays empty.
  KeyClick(f.edit, Qt::Key_X, Qt::AltModifier, "x");
  EXPECT_EQ(f.sink.beeps, 1);
  EXPECT_TRUE(f.AccelsShown());
  EXPECT_TRUE(f.loops.calls.empty());
  EXPECT_EQ(f.edit->text(), "");
}

TEST(DkMenuBarKeys, AltSpaceAndAltMinusAreLeftAlone) {
  MenuBarForm f;
  const int before = f.counter.presses;
  KeyClick(f.edit, Qt::Key_Space, Qt::AltModifier, " ");
  KeyClick(f.edit, Qt::Key_Minus, Qt::AltModifier, "-");
  EXPECT_EQ(f.sink.beeps, 0);
  EXPECT_EQ(f.counter.presses, before + 4);  // Alt and the key, twice, all reached the edit
  // Asks the bar directly: 0 means that it declines the character, which is why no beep follows
  // and the key goes on to the edit.
  EXPECT_EQ(f.toolbar->KeyMenuCommand(U' '), 0);
  EXPECT_EQ(f.toolbar->KeyMenuCommand(U'-'), 0);
}

TEST(DkMenuBarKeys, AShortcutWorksWhileASecondFormIsActive) {
  MenuBarForm f;
  // Declared after the fixture, so it is destroyed before the main form.
  TForm second;
  auto* edit2 = new QLineEdit(&second);
  second.show();
  second.activateWindow();
  edit2->setFocus();
  QApplication::processEvents();
  KeyClick(edit2, Qt::Key_O, Qt::ControlModifier, "\x0f");
  EXPECT_EQ(f.opened, 1);
  EXPECT_EQ(edit2->text(), "");
  // Alt+R is the main form's menu bar's only while the main form is active.
  KeyClick(edit2, Qt::Key_R, Qt::AltModifier, "r");
  EXPECT_EQ(f.runs, 0);
}

TEST(DkMenuBarKeys, OnShortCutHandledStopsTheLookUp) {
  MenuBarForm f;
  int asked = 0;
  // The handler is asked before the items are searched; setting handled ends the look-up, so Open
  // is not clicked although its shortcut matches.
  f.toolbar->OnShortCut = [&](TDkCustomToolbar*, TShortCut s, bool& handled) {
    ++asked;
    handled = s == (scCtrl | 'O');
  };
  KeyClick(f.edit, Qt::Key_O, Qt::ControlModifier, "\x0f");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f.opened, 0);
  EXPECT_EQ(f.counter.presses, 1);  // handled: eaten all the same
}

TEST(DkMenuBarKeys, AToolbarThatIsNoMenuBarTakesAltWithItsAccelerators) {
  MenuBarForm f;
  // A plain toolbar on the same form, with the fixture's measurer for its captions. The menu bar
  // has no S, so the missing beep below shows that this toolbar took the letter.
  auto* tools = new TDkToolbar(f.form.get());
  tools->View()->SetTextMeasurer(&f.measurer);
  tools->SetParent(f.form.get());
  tools->move(0, 100);
  auto* stop = new TDkItem(f.form.get());
  stop->SetCaption("&Stop");
  int stops = 0;
  stop->OnClick = [&](TComponent*) { ++stops; };
  tools->Items()->Add(stop);
  tools->show();
  QApplication::processEvents();
  KeyClick(f.edit, Qt::Key_S, Qt::AltModifier, "s");
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(f.sink.beeps, 0);
  stop->SetEnabled(false);  // dialog characters need an enabled item
  EXPECT_FALSE(tools->DialogChar(U's'));
}

namespace {
// A component of the form that shows items and is no toolbar: a popup menu as far as
// shortcuts go.
class FakePopupMenu : public TComponent, public IDkItemsOwner {
public:
  explicit FakePopupMenu(TComponent* owner) : TComponent(owner), items_(new TDkRootItem(this)) {}
  TDkCustomItem* GetItems() override { return items_; }

private:
  TDkRootItem* items_;
};
}  // namespace

TEST(DkMenuBarKeys, TheFormsPopupMenusComeBeforeItsToolbars) {
  MenuBarForm f;
  auto* popup = new FakePopupMenu(f.form.get());
  auto* copy = new TDkItem(f.form.get());
  // The same shortcut as the bar's Open item: one press must run one of the two, and the popup's
  // item wins.
  copy->SetShortCut(scCtrl | 'O');
  int copies = 0;
  copy->OnClick = [&](TComponent*) { ++copies; };
  popup->GetItems()->Add(copy);
  KeyClick(f.edit, Qt::Key_O, Qt::ControlModifier, "\x0f");
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(f.opened, 0);
}
