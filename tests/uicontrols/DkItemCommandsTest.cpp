// Clicks, actions, the deferred click after a menu closes and the shortcut search.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application.h"
#include "DkItems.h"
#include "PostedEventDispatcher.h"
#include "Registry.h"
#include "SoundSink.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

// The handler captures this, so a counter must stay where it was made and outlive every item that
// holds a copy of the event.
struct ClickCounter {
  int count = 0;
  TNotifyEvent event = [this](TComponent*) { ++count; };
};

// A menu: root > File (New Ctrl+N, Open Ctrl+O, Recent > (Last Ctrl+R)) and Edit (Copy Ctrl+C).
class Menu : public testing::Test {
protected:
  Menu() {
    file = Add(&root, "File");
    fileNew = Add(file, "New", ShortCut('N', ssCtrl));
    fileOpen = Add(file, "Open", ShortCut('O', ssCtrl));
    recent = Add(file, "Recent");
    last = Add(recent, "Last", ShortCut('R', ssCtrl));
    edit = Add(&root, "Edit");
    copy = Add(edit, "Copy", ShortCut('C', ssCtrl));
  }
  // Items belong to form, while the parent only places them in the tree. Each click logs the name,
  // which is kept as a bare pointer and so must be a literal. A shortcut of 0 means none.
  TDkItem* Add(TDkCustomItem* parent, const char* name, TShortCut shortCut = 0) {
    auto* item = new TDkItem(&form);
    item->SetName(name);
    item->SetShortCut(shortCut);
    item->OnClick = [this, name](TComponent*) { clicks.push_back(name); };
    parent->Add(item);
    return item;
  }

  // Declared before root, so on teardown root goes first, while the items it refers to still
  // exist.
  TComponent form;
  TDkRootItem root;
  TDkItem *file, *fileNew, *fileOpen, *recent, *last, *edit, *copy;
  std::vector<std::string> clicks;
};

}  // namespace

TEST(ItemClick, ClickTable) {
  // The last three columns are the results: the check state after one click, the calls that
  // reached OnClick directly and the runs through the action.
  struct Case {
    const char* what;
    bool enabled, autoCheck, withAction, onClickIsExecute, designing;
    bool checkedAfter;
    int onClicks, executes;
  };
  const Case cases[] = {
      {"plain", true, false, false, false, false, false, 1, 0},
      {"disabled does nothing", false, true, false, false, false, false, 0, 0},
      {"AutoCheck toggles before OnClick", true, true, false, false, false, true, 1, 0},
      {"own OnClick beats the action", true, false, true, false, false, false, 1, 0},
      {"OnClick of the action executes it", true, false, true, true, false, false, 0, 1},
      {"designing: no Execute", true, false, true, true, true, false, 1, 0},
  };
  for (const Case& c : cases) {
    TComponent form;
    auto* item = new TDkItem(&form);
    TAction* action = nullptr;
    int onClicks = 0, executes = 0;
    bool checkedSeenByClick = false;
    item->SetAutoCheck(c.autoCheck);
    if (c.withAction) {
      action = new TAction(&form);
      action->SetOnExecute([&](TComponent*) { ++executes; });
      item->SetAction(action);
      // If OnClick is the action's own handler, a single function serves both routes and tells
      // them apart by ActionComponent: set during an Execute, null in a direct call. In the
      // designing row the handler is called directly, so that row expects 1 and 0.
      if (!c.onClickIsExecute)
        item->OnClick = [&](TComponent*) { ++onClicks; };
      else  // counts the direct calls: the same handler object as the action's
        action->SetOnExecute([&](TComponent*) { action->ActionComponent ? ++executes : ++onClicks; }),
            item->OnClick = action->OnExecute();
    } else {
      item->OnClick = [&](TComponent*) {
        ++onClicks;
        // Taken inside the handler, because the state after the click could not show whether the
        // toggle came before it.
        checkedSeenByClick = item->Checked();
      };
    }
    // Has to follow SetAction, which copies the action's enabled state over the item's own.
    item->SetEnabled(c.enabled);
    if (c.designing) form.SetDesigning(true);
    item->Click();
    EXPECT_EQ(item->Checked(), c.checkedAfter) << c.what;
    EXPECT_EQ(onClicks, c.onClicks) << c.what;
    EXPECT_EQ(executes, c.executes) << c.what;
    if (c.autoCheck && !c.withAction && c.enabled) {
      EXPECT_TRUE(checkedSeenByClick) << c.what;
    }
  }
}

TEST(ItemClick, ActionSuppliesStateAndAutoCheck) {
  TComponent form;
  auto* action = new TAction(&form);
  action->SetCaption("&Open");
  action->SetShortCut(ShortCut('O', ssCtrl));
  action->SetHint("Open a file|Opens a test file");
  action->SetAutoCheck(true);
  auto* item = new TDkItem(&form);
  // Set before the action is assigned, to show that the assignment overwrites it.
  item->SetHint("own hint");
  item->SetAction(action);
  // without defaults checking everything comes from the action
  EXPECT_EQ(item->Caption(), "&Open");
  EXPECT_EQ(item->Hint(), "Open a file|Opens a test file");
  EXPECT_EQ(item->ShortCut(), ShortCut('O', ssCtrl));
  // A value equal to the action's is not stored, since it can be taken from the action again.
  EXPECT_FALSE(item->IsCaptionStored());
  EXPECT_FALSE(item->IsOnClickStored());
  // the action toggles its own check, the item follows
  item->Click();
  EXPECT_TRUE(action->Checked());
  EXPECT_TRUE(item->Checked());
  // an item with its own caption stores it, until the action changes and is copied again
  item->SetCaption("Mine");
  EXPECT_TRUE(item->IsCaptionStored());
  // Storing is decided per property: the changed caption does not make the hint stored.
  EXPECT_FALSE(item->IsHintStored());
  // A change in the action overwrites even the item's own caption, so "Mine" is lost here.
  action->SetCaption("Load");
  EXPECT_EQ(item->Caption(), "Load");
  action->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  // the action freed: the item keeps its state and drops the link
  delete action;
  EXPECT_EQ(item->Action(), nullptr);
  // Disabled came from the action and stays after its end; nothing resets the item to its earlier
  // state.
  EXPECT_FALSE(item->Enabled());
}

TEST(ItemClick, LoadedTakesOnlyDefaultsFromTheAction) {
  TComponent form;
  auto* action = new TAction(&form);
  action->SetCaption("Print");
  action->SetImageIndex(4);
  auto* item = new TDkItem(&form);
  // Both must be loading before SetAction, otherwise the caption set below would be replaced by
  // the action's.
  form.BeginLoading();
  action->BeginLoading();
  item->SetCaption("Print now");
  item->SetAction(action);  // the action is loading: defaults only
  EXPECT_EQ(item->Caption(), "Print now");
  // The item's image index still had its default, so it is taken from the action, while the
  // caption was already set and is kept.
  EXPECT_EQ(item->ImageIndex(), 4);
  form.EndLoading();
  // The end of loading must not copy the action over the item a second time.
  EXPECT_EQ(item->Caption(), "Print now");
}

TEST(ItemClick, HintTextShowsTheActionsShortCut) {
  TApplication app;
  TComponent form;
  auto* action = new TAction(&form);
  action->SetShortCut(ShortCut('S', ssCtrl));
  auto* item = new TDkItem(&form);
  item->SetHint("Save|Saves the sample");
  // Only the part before the bar is the short hint. No shortcut is added, because the item has no
  // action yet.
  EXPECT_EQ(item->HintText(), "Save");
  item->SetAction(action);  // the action's empty hint is taken
  item->SetHint("Save|Saves the sample");
  EXPECT_EQ(item->HintText(), "Save (Ctrl+S)");
  app.HintShortCuts = false;
  EXPECT_EQ(item->HintText(), "Save");
  app.HintShortCuts = true;
  // Clearing the flag takes away only the shortcut; the hint text itself remains.
  action->OnHint = [](std::string&, bool& show) { show = false; };
  EXPECT_EQ(item->HintText(), "Save");
}

TEST(DeferredClick, RunsOnceAfterTheEventLoopAndNeverForAFreedItem) {
  TApplication app;
  ClickCounter counter;
  auto* item = new TDkItem;
  item->OnClick = counter.event;
  TDkDoneActionData done;
  done.DoneAction = dkdaClickItem;
  done.ClickItem = item;
  // The click is only posted here, so the count stays 0 until events are processed.
  ExecuteDoneAction(done);
  EXPECT_EQ(counter.count, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.count, 1);
  // A second pass shows that the posted click was used up and does not repeat.
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.count, 1);

  ExecuteDoneAction(done);
  // The click is pending while its item dies. It has to be dropped, as running it would use freed
  // memory. From here on done holds a dangling pointer and must not be executed again.
  delete item;
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.count, 1);
  TPostedEventDispatcher::Release();
}

TEST(DeferredClick, ExceptionsGoToTheHandlerAndTheSoundRuleHolds) {
  TApplication app;
  std::string caught;
  app.OnException = [&](const std::exception& e) { caught = e.what(); };
  struct Recorder : TSoundSink {
    std::vector<std::string> heard;
    void Beep() override { heard.push_back("beep"); }
    void PlayEventSound(const std::string& name) override { heard.push_back(name); }
  } sounds;
  // The recorder is a local object, so the former sink has to be put back before the test returns.
  TSoundSink* previous = SetSoundSink(&sounds);
  // a private per-user registry
  const std::filesystem::path dir =
      testsupport::MakePrivateTempFolder("dkitems");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied because the pointer from getenv may become invalid once setenv changes the variable.
  // Below, oldConfig is only tested for null.
  const std::string savedConfig = oldConfig ? oldConfig : "";
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

  TDkItem item;
  item.OnClick = [](TComponent*) { throw std::runtime_error("command failed"); };
  TDkDoneActionData done;
  done.DoneAction = dkdaClickItem;
  done.ClickItem = &item;
  done.Sound = true;
  // The handler throws from within event processing, and the exception must end up in OnException
  // instead of leaving processEvents.
  ExecuteDoneAction(done);  // no sound assigned to "MenuCommand": silence
  QCoreApplication::processEvents();
  EXPECT_EQ(caught, "command failed");
  EXPECT_TRUE(sounds.heard.empty());

  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("AppEvents\\Schemes\\Apps\\.Default\\MenuCommand\\.Current", true));
  registry.WriteString("", "click.wav");
  ExecuteDoneAction(done);
  // The first click is still pending when the flag changes, yet it sounds. The posted action
  // therefore must not look back at done.
  done.Sound = false;  // a click by keyboard: no sound
  ExecuteDoneAction(done);
  QCoreApplication::processEvents();
  // Two clicks but one sound, and the sink gets the name of the event, not the file.
  EXPECT_EQ(sounds.heard, (std::vector<std::string>{"MenuCommand"}));

  if (oldConfig)
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
  SetSoundSink(previous);
  TPostedEventDispatcher::Release();
}

TEST(DeferredClick, HelpContextGoesToTheApplicationsHelp) {
  TApplication app;
  std::vector<std::pair<int, bool>> asked;
  app.OnHelp = [&](int context, bool popup) {
    asked.emplace_back(context, popup);
    return true;
  };
  TDkDoneActionData done;
  done.DoneAction = dkdaHelpContext;
  done.ContextID = 42;
  // Unlike a click, the help request runs at once, without a pass of the event loop. The same goes
  // for the system menu key below.
  ExecuteDoneAction(done);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(42, false));
  int keyHandled = 0;
  // The handler refers to a local variable, so it is removed again at the end of the test.
  SetDkSystemMenuKeyHandler([&](QWidget*, int key) { keyHandled = key; });
  done.DoneAction = dkdaSystemMenuKey;
  done.Key = 'F';
  ExecuteDoneAction(done);
  EXPECT_EQ(keyHandled, 'F');
  SetDkSystemMenuKeyHandler(nullptr);
}

TEST_F(Menu, FindItemWithShortCut) {
  TDkCustomItem* top = nullptr;
  EXPECT_EQ(root.FindItemWithShortCut(ShortCut('O', ssCtrl), top), fileOpen);
  // The second result is the direct child of the searched item through which the path runs: File
  // also for Last, which sits one level deeper under Recent.
  EXPECT_EQ(top, file);
  EXPECT_EQ(root.FindItemWithShortCut(ShortCut('R', ssCtrl), top), last);
  EXPECT_EQ(top, file);
  EXPECT_EQ(file->FindItemWithShortCut(ShortCut('O', ssCtrl), top), fileOpen);
  // Open is a direct child of File, so there is no item in between. The variable still held File
  // from the call before, so the search has to clear it.
  EXPECT_EQ(top, nullptr);
  EXPECT_EQ(root.FindItemWithShortCut(ShortCut('X', ssCtrl), top), nullptr);
}

TEST_F(Menu, IsShortCutClicksAfterThePopupsOnThePath) {
  std::vector<std::string> popups;
  for (TDkItem* item : {file, recent, edit})
    item->OnPopup = [&popups, item](TDkCustomItem*, bool fromLink) {
      popups.push_back(item->Name() + (fromLink ? " (link)" : ""));
    };
  EXPECT_TRUE(root.IsShortCut(ShortCut('R', ssCtrl)));
  // Popups run from the outside in and only on the path to the target; Edit has a handler too but
  // is not opened.
  EXPECT_EQ(popups, (std::vector<std::string>{"File", "Recent"}));
  // opening a submenu counts as clicking it
  EXPECT_EQ(clicks, (std::vector<std::string>{"File", "Recent", "Last"}));
  EXPECT_FALSE(root.IsShortCut(ShortCut('Z', ssCtrl)));
  // File, Recent and Edit carry the shortcut 0 themselves, so 0 must be refused and not matched
  // against them.
  EXPECT_FALSE(root.IsShortCut(0));
}

TEST_F(Menu, DisabledItemsOrParentsDoNotHandleTheShortCut) {
  fileOpen->SetEnabled(false);
  EXPECT_FALSE(root.IsShortCut(ShortCut('O', ssCtrl)));
  // Copy itself stays enabled; its disabled parent alone is enough to block it.
  edit->SetEnabled(false);
  EXPECT_FALSE(root.IsShortCut(ShortCut('C', ssCtrl)));
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "Copy"), 0);
  // New and File are both still enabled, so only the root can refuse here.
  root.SetEnabled(false);
  EXPECT_FALSE(root.IsShortCut(ShortCut('N', ssCtrl)));
}

TEST_F(Menu, ShortCutsThroughLinkedSubitems) {
  // Lives on the stack and goes before the fixture does, which is why the link and the child are
  // taken off at the end.
  TDkItem shared(&form);
  TDkItem* target = Add(&shared, "Shared", ShortCut(VK_F1 + 1, 0));
  edit->SetLinkSubitems(&shared);
  TDkCustomItem* top = nullptr;
  EXPECT_EQ(root.FindItemWithShortCut(ShortCut(VK_F1 + 1, 0), top), target);
  // The reported item is the one holding the link, not the linked item, which is not in the menu
  // itself.
  EXPECT_EQ(top, edit);
  // the linked item's children are shown instead of the item's own
  EXPECT_EQ(root.FindItemWithShortCut(ShortCut('C', ssCtrl), top), nullptr);
  std::vector<std::string> popups;
  shared.OnPopup = [&](TDkCustomItem* sender, bool fromLink) {
    popups.push_back(sender->Name() + (fromLink ? " from link" : ""));
  };
  EXPECT_TRUE(root.IsShortCut(ShortCut(VK_F1 + 1, 0)));
  // The linked item's handler runs with Edit as the sender and the link flag set.
  EXPECT_EQ(popups, (std::vector<std::string>{"Edit from link"}));
  EXPECT_EQ(clicks.back(), "Shared");
  edit->SetLinkSubitems(nullptr);
  shared.Remove(target);
  delete target;
}

TEST_F(Menu, LinkCycleEndsAfterTwentyFiveHops) {
  // Recent's children are shown by a chain of links that ends back at Recent's owner.
  TDkItem a(&form), b(&form);
  a.SetName("a");
  b.SetName("b");
  TDkItem* toB = Add(&a, "toB");
  toB->SetLinkSubitems(&b);
  TDkItem* toA = Add(&b, "toA");
  toA->SetLinkSubitems(&a);
  recent->SetLinkSubitems(&a);
  TDkCustomItem* top = nullptr;
  // The shortcut belongs to no item, so the search has to run through the whole cycle from a to b
  // and back; without a limit on hops it would not return.
  EXPECT_EQ(root.FindItemWithShortCut(ShortCut('Q', ssCtrl), top), nullptr);  // ends, not found
  EXPECT_EQ(root.FindItemWithShortCut(ShortCut('C', ssCtrl), top), copy);     // later siblings still searched
  // All links and children are undone before a and b leave scope, so that nothing refers to them
  // during teardown.
  recent->SetLinkSubitems(nullptr);
  a.Remove(toB);
  b.Remove(toA);
  delete toA;
  delete toB;
}

TEST_F(Menu, PopupHandlerMayAddTheTargetDuringTheSearch) {
  TDkItem* added = nullptr;
  // The shortcut sits first under Edit; Edit's popup moves a new item with it under File.
  TDkItem* paste = Add(edit, "Paste", ShortCut('V', ssCtrl));
  // The search finds Paste under Edit and opens Edit, which moves it. It must then be looked up
  // again and be clicked at its new place under File and Recent. The guard keeps a further popup
  // from moving it twice.
  edit->OnPopup = [&](TDkCustomItem*, bool) {
    if (added) return;
    edit->Remove(paste);
    added = paste;
    recent->Add(paste);
  };
  EXPECT_TRUE(root.IsShortCut(ShortCut('V', ssCtrl)));
  EXPECT_EQ(clicks.back(), "Paste");
  EXPECT_EQ(paste->Parent(), recent);
}

TEST_F(Menu, TreeChangingOnEveryPopupEndsTheSearch) {
  // Every popup of File moves the target away and back: each search from File finds
  // nothing, the search restarts from the root, and it must stop.
  TDkItem* target = last;
  int popups = 0;
  // Together with Edit's handler this keeps the target one step ahead: found under File, it moves
  // to Edit; found there, it moves back to Recent. No pass ever gets as far as clicking it.
  file->OnPopup = [&](TDkCustomItem*, bool) {
    ++popups;
    recent->Remove(target);
    edit->Add(target);
  };
  edit->OnPopup = [&](TDkCustomItem*, bool) {
    edit->Remove(target);
    recent->Add(target);
  };
  // From the root Ctrl+R is found under File or Edit in turn; the popup then moves it.
  EXPECT_FALSE(root.IsShortCut(ShortCut('R', ssCtrl)));
  // Counts the openings of File only. The upper bound shows that the restarts are limited; the
  // exact number is left open.
  EXPECT_GE(popups, 1);
  EXPECT_LE(popups, 26);
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "Last"), 0);
}

TEST_F(Menu, ExceptionsOfPopupHandlersGoToTheApplication) {
  TApplication app;
  std::string caught;
  app.OnException = [&](const std::exception& e) { caught = e.what(); };
  file->OnPopup = [](TDkCustomItem*, bool) { throw std::runtime_error("popup failed"); };
  // A failing popup handler is reported but does not stop the command: the shortcut counts as
  // handled and Open is clicked.
  EXPECT_TRUE(root.IsShortCut(ShortCut('O', ssCtrl)));
  EXPECT_EQ(caught, "popup failed");
  EXPECT_EQ(clicks.back(), "Open");
}

TEST(ShortCutSearch, AtMostTwentyFiveLinkHopsAreFollowed) {
  // Tests both sides of the limit: a target behind 25 links is found, one behind 26 is not.
  for (int links : {25, 26}) {
    TComponent form;
    TDkRootItem root;
    // root > x0 -> l1 > x1 -> l2 > ... -> l<links> > target
    TDkCustomItem* holder = &root;
    for (int i = 0; i < links; ++i) {
      auto* via = new TDkItem(&form);
      holder->Add(via);
      auto* linked = new TDkItem(&form);
      via->SetLinkSubitems(linked);
      // The next item is added under the linked one, so each round costs the search exactly one
      // more hop.
      holder = linked;
    }
    auto* target = new TDkItem(&form);
    target->SetShortCut(ShortCut('T', ssCtrl));
    holder->Add(target);
    TDkCustomItem* top = nullptr;
    // Compares two truth values, so the same line demands a hit for 25 and a miss for 26.
    EXPECT_EQ(root.FindItemWithShortCut(ShortCut('T', ssCtrl), top) == target, links == 25) << links;
  }
}
