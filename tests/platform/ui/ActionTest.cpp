// Actions, their links and the events with identity that clients compare with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Action.h"

namespace {

// A link whose client holds a caption and an enabled flag and follows the action only while
// they equal the action's.
struct ClientLink : TActionLink {
  // Starts out equal to the caption and enabled state of a new action, so a fresh link follows
  // from the first change.
  std::string caption;
  bool enabled = true;
  std::vector<std::string> log;
  // The base class is asked first: && stops there when it says no, and CustomAction() is not
  // dereferenced.
  bool IsCaptionLinked() override { return TActionLink::IsCaptionLinked() && caption == CustomAction()->Caption(); }
  bool IsEnabledLinked() override { return TActionLink::IsEnabledLinked() && enabled == CustomAction()->Enabled(); }
  void SetCaption(const std::string& value) override {
    // Works only if the action calls its links before storing the new value: on the change to
    // "Open" the client's "" is compared with the action's old "". Compared with "Open" already
    // stored, it would never follow.
    if (IsCaptionLinked()) caption = value;
  }
  void SetEnabled(bool value) override {
    if (IsEnabledLinked()) enabled = value;
  }
};

}  // namespace

TEST(ActionTest, EventsCompareByIdentity) {
  int calls = 0;
  TNotifyEvent a = [&](TComponent*) { ++calls; };
  TNotifyEvent copy = a;
  // The same body as a, yet unequal: a separately made handler has its own identity, while a copy
  // shares that of its source.
  TNotifyEvent other = [&](TComponent*) { ++calls; };
  EXPECT_TRUE(a == copy);
  EXPECT_FALSE(a == other);
  EXPECT_TRUE(TNotifyEvent() == TNotifyEvent(nullptr));
  copy(nullptr);
  EXPECT_EQ(calls, 1);
  TNotifyEvent none;
  none(nullptr);  // an empty event does nothing
  EXPECT_FALSE(static_cast<bool>(none));
}

TEST(ActionTest, LinkFollowsOnlyWhileTheClientShowsTheActionsValue) {
  TAction action;
  ClientLink link;
  link.SetAction(&action);
  action.SetCaption("Open");  // both were empty, so the client follows
  EXPECT_EQ(link.caption, "Open");
  link.caption = "Mine";      // the client took its own caption
  action.SetCaption("Load");
  EXPECT_EQ(link.caption, "Mine");
  // Each property is compared on its own, so the client that left the caption still follows the
  // enabled state.
  action.SetEnabled(false);
  EXPECT_FALSE(link.enabled);
}

TEST(ActionTest, ChangeAndExecute) {
  TAction action;
  ClientLink link;
  int changes = 0;
  link.OnChange = [&](TBasicAction* sender) {
    EXPECT_EQ(sender, &action);
    ++changes;
  };
  link.SetAction(&action);
  action.SetHint("h");
  action.SetHint("h");  // unchanged: no notice
  EXPECT_EQ(changes, 1);

  TComponent* executedBy = nullptr;
  TComponent client;
  // ActionComponent is read inside the handler because it names the client only while the action
  // executes; afterwards it is null again.
  action.SetOnExecute([&](TComponent*) { executedBy = action.ActionComponent; });
  EXPECT_TRUE(link.Execute(&client));
  EXPECT_EQ(executedBy, &client);
  EXPECT_EQ(action.ActionComponent, nullptr);

  action.SetAutoCheck(true);
  EXPECT_TRUE(action.Execute());
  EXPECT_TRUE(action.Checked());
  action.SetEnabled(false);
  EXPECT_FALSE(action.Execute());
  // A refused Execute must not toggle either: Checked would have gone back to false.
  EXPECT_TRUE(action.Checked());
}

TEST(ActionTest, LinkAndActionMayGoInEitherOrder) {
  auto* action = new TAction;
  ClientLink link;
  link.SetAction(action);
  EXPECT_EQ(action->LinkCount(), 1);
  // The action has to detach its links as it dies, or link.Action() would dangle.
  delete action;
  EXPECT_EQ(link.Action(), nullptr);
  EXPECT_FALSE(link.Execute());

  TAction kept;
  {
    ClientLink shortLived;
    shortLived.SetAction(&kept);
  }
  EXPECT_EQ(kept.LinkCount(), 0);
}

TEST(ActionTest, HintHandlerMayRefuse) {
  TAction action;
  std::string text = "Open";
  EXPECT_TRUE(action.DoHint(text));
  action.OnHint = [](std::string& t, bool& show) {
    t += "!";
    show = false;
  };
  EXPECT_FALSE(action.DoHint(text));
  // The handler edits the text in place, so the change stays even when it refuses the hint.
  EXPECT_EQ(text, "Open!");
}

TEST(ActionTest, CommandMayFreeItsActionAndLink) {
  auto* owner = new TComponent;
  auto* action = new TAction(owner);
  auto* link = new ClientLink;
  link->SetAction(action);
  int ran = 0;
  action->SetOnExecute([&](TComponent*) {
    ++ran;
    delete link;
    delete owner;  // frees the action whose handler is running
  });
  TComponent client;
  TBasicActionLink* running = link;
  // Execute still has to return true after the handler has deleted both the link it was called on
  // and the action, so it may touch neither once the handler is back.
  EXPECT_TRUE(running->Execute(&client));
  EXPECT_EQ(ran, 1);
}
