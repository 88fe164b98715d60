// The item tree: tree operations and their errors, notifications, listeners, options, radio
// groups, texts and destruction. No GUI needed.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "DkConsts.h"
#include "DkItems.h"
#include "ItemTestSupport.h"
#include "ResString.h"

using itemtest::Recorder;

namespace {

// Fixture with a root holding a, b and c, and a recorder of what the root announces. Members are
// destroyed in reverse order: the root goes first and takes its children along, then the recorder,
// and the form that owns the items last.
class ItemTree : public testing::Test {
protected:
  ItemTree() {
    root.SetName("root");
    for (const char* name : {"a", "b", "c"}) {
      auto* item = new TDkItem(&form);
      item->SetName(name);
      root.Add(item);
    }
    // Watching starts only after the loop, so the three insertions are not in the log and each
    // test begins with an empty one.
    recorder.Watch(root);
  }
  // Names are single letters here, so one string such as "abc" stands for the whole order.
  std::string Names() const {
    std::string s;
    for (int i = 0; i < root.Count(); ++i) s += root.ItemAt(i)->Name();
    return s;
  }
  // The cast holds as long as tests put nothing but TDkItem objects directly under the root.
  TDkItem* Item(int i) { return static_cast<TDkItem*>(root.ItemAt(i)); }

  // The recorder outlives the root, which tells it of its children going.
  TComponent form;
  Recorder recorder;
  TDkRootItem root;
};

// Returns an empty string when nothing is thrown. Other exception types pass through and fail the
// test.
std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const EDkItemError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST_F(ItemTree, IndexErrorsLeaveTheTreeUnchanged) {
  const std::string range = "Toolbar item index out of range";
  const std::string inserted = "Toolbar item already inserted";
  TDkItem loose(&form);
  TDkItem* a = Item(0);
  struct Case {
    const char* what;
    std::function<void()> op;
    std::string error;
  };
  // With three children the valid item indexes are 0 to 2, while Insert also takes 3 to append, so
  // 4 is its first wrong value. All the cases run on the same tree, which works only because each
  // leaves it as it was.
  const Case cases[] = {
      {"ItemAt(Count)", [&] { root.ItemAt(3); }, range},
      {"ItemAt(-1)", [&] { root.ItemAt(-1); }, range},
      {"Insert(Count+1)", [&] { root.Insert(4, &loose); }, range},
      {"Insert(-1)", [&] { root.Insert(-1, &loose); }, range},
      {"Insert a child again", [&] { root.Insert(0, a); }, inserted},
      {"Insert into itself", [&] { loose.Add(&loose); }, inserted},
      {"Insert the root under a child", [&] { a->Add(&root); }, inserted},
      {"Delete(Count)", [&] { root.Delete(3); }, range},
      {"Delete(-1)", [&] { root.Delete(-1); }, range},
      {"Move to Count", [&] { root.Move(0, 3); }, range},
      {"Move from -1", [&] { root.Move(-1, 1); }, range},
  };
  for (const Case& c : cases) {
    // The error has to come before any change: order, parent and log are checked after every case,
    // so a notice sent ahead of the range check would show up here.
    EXPECT_EQ(ErrorOf(c.op), c.error) << c.what;
    EXPECT_EQ(Names(), "abc") << c.what;
    EXPECT_EQ(loose.Parent(), nullptr) << c.what;
    EXPECT_TRUE(recorder.Take().empty()) << c.what;
  }
  root.Move(1, 1);  // the same place: nothing at all
  EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(ItemTree, AnItemCannotBecomeItsOwnDescendant) {
  TDkItem* a = Item(0);
  TDkItem child(&form);
  TDkItem grandChild(&form);
  a->Add(&child);
  child.Add(&grandChild);
  EXPECT_EQ(ErrorOf([&] { grandChild.Add(a); }), "Toolbar item already inserted");
  // Remove only detaches, so a lives on with child and grandChild still below it. The second
  // attempt shows that the ancestor check follows the parent chain and does not need a common
  // root.
  root.Remove(a);
  EXPECT_EQ(ErrorOf([&] { grandChild.Add(a); }), "Toolbar item already inserted");
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(grandChild.Count(), 0);
  // The two stack items are taken out from the innermost outwards before they go out of scope. The
  // form still owns a.
  child.Remove(&grandChild);
  a->Remove(&child);
}

TEST_F(ItemTree, NotificationsOfInsertMoveAndDelete) {
  auto* d = new TDkItem(&form);
  d->SetName("d");
  root.Insert(1, d);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"BeginUpdate", "Inserted 1 d", "EndUpdate"}));
  // The target index counts after the item has been taken out: "adbc" without a is "dbc", and
  // inserting at 2 gives "dbac". The insertion brings its own update pair, nested in that of the
  // move.
  root.Move(0, 2);
  EXPECT_EQ(Names(), "dbac");
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"BeginUpdate", "Deleted 0 a", "BeginUpdate", "Inserted 2 a",
                                                       "EndUpdate", "EndUpdate"}));
  // A deletion on its own is a single notice without an update pair, unlike an insertion or a
  // move.
  root.Delete(3);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Deleted 3 c"}));
  EXPECT_EQ(Names(), "dba");
  delete root.ItemAt(0);  // a freed child leaves its parent
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Deleted 0 d"}));
  EXPECT_EQ(Names(), "ba");
}

TEST_F(ItemTree, ListenerMayUnregisterItselfDuringTheWalk) {
  Recorder second;
  // Declared before it is assigned, so that the lambda can refer to the very variable it has to
  // unregister.
  TDkItemChangedProc leaving;
  int leavingCalls = 0;
  leaving = [&](TDkCustomItem*, bool, TDkItemChangeKind, int, TDkCustomItem*) {
    ++leavingCalls;
    root.UnregisterNotification(leaving);
  };
  root.RegisterNotification(leaving);
  // Registered after the leaving listener, so it is the one that would be skipped if the removal
  // shifted the list under the running walk.
  second.Watch(root);
  // The fixture's recorder, the leaving listener and the second recorder.
  ASSERT_EQ(root.NotificationCount(), 3);
  Item(0)->SetCaption("x");
  EXPECT_EQ(leavingCalls, 1);
  EXPECT_EQ(second.Take(), (std::vector<std::string>{"InvalidateAndResize a"}));
  EXPECT_EQ(root.NotificationCount(), 2);
  // This recorder is local and dies before the root, which still sends notices while its children
  // go.
  root.UnregisterNotification(second.proc);
}

TEST_F(ItemTree, ListenersAreReferenceCounted) {
  Recorder other;
  root.RegisterNotification(other.proc);
  root.RegisterNotification(other.proc);
  // Registering the same listener twice makes one entry with a count of two; the other entry is
  // the fixture's recorder.
  EXPECT_EQ(root.NotificationCount(), 2);
  root.UnregisterNotification(other.proc);
  Item(1)->SetVisible(false);
  // One change gives one call, however often the listener was registered. After one of two
  // unregistrations it is still called.
  EXPECT_EQ(other.Take().size(), 1u);
  root.UnregisterNotification(other.proc);
  root.UnregisterNotification(other.proc);  // not registered any more: nothing happens
  EXPECT_EQ(root.NotificationCount(), 1);
}

TEST_F(ItemTree, EndUpdateIsSentWhenAListenerThrows) {
  // Throws for the insertion alone, so the EndUpdate that follows can still reach the listeners.
  TDkItemChangedProc thrower = [](TDkCustomItem*, bool, TDkItemChangeKind kind, int, TDkCustomItem*) {
    if (kind == ickInserted) throw std::runtime_error("listener failed");
  };
  root.RegisterNotification(thrower);
  TDkItem d(&form);
  d.SetName("d");
  EXPECT_THROW(root.Add(&d), std::runtime_error);
  // The recorder was registered first and so sees the insertion before the throw. The EndUpdate
  // after it matters because a listener that counts update pairs would otherwise stay locked.
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"BeginUpdate", "Inserted 3 d", "EndUpdate"}));
  EXPECT_EQ(d.Parent(), &root);  // the item is in; only the listener failed
  root.UnregisterNotification(thrower);
  root.Remove(&d);
}

TEST_F(ItemTree, PropertyChangesInvalidateOrResize) {
  TDkItem* a = Item(0);
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<std::string> expected;
  };
  // The cases build on each other, each starting from the state the previous one left. Going
  // between no image (-1) and some image changes the item's size, while going from 2 to 5 only
  // swaps the picture, and setting an equal value sends nothing.
  const Case cases[] = {
      {"ImageIndex 2", [&] { a->SetImageIndex(2); }, {"InvalidateAndResize a"}},
      {"ImageIndex 2 to 5", [&] { a->SetImageIndex(5); }, {"Invalidate a"}},
      {"ImageIndex 5 to -1", [&] { a->SetImageIndex(-1); }, {"InvalidateAndResize a"}},
      {"ImageIndex -1 again", [&] { a->SetImageIndex(-1); }, {}},
      {"Caption", [&] { a->SetCaption("Open"); }, {"InvalidateAndResize a"}},
      {"same Caption", [&] { a->SetCaption("Open"); }, {}},
      {"Checked", [&] { a->SetChecked(true); }, {"Invalidate a"}},
      {"Enabled", [&] { a->SetEnabled(false); }, {"Invalidate a"}},
      {"Visible", [&] { a->SetVisible(false); }, {"InvalidateAndResize a"}},
      {"DisplayMode", [&] { a->SetDisplayMode(dkdmTextOnly); }, {"InvalidateAndResize a"}},
      {"Hint, ShortCut, HelpContext", [&] {
         // Three setters in one case, all of them silent: the expected list is empty for the
         // group.
         a->SetHint("h");
         a->SetShortCut(ShortCut('O', ssCtrl));
         a->SetHelpContext(7);
       }, {}},
      {"Name", [&] { a->SetName("a2"); }, {"NameChanged a2"}},
  };
  for (const Case& c : cases) {
    c.set();
    // Take also empties the log, so each case sees its own notices only.
    EXPECT_EQ(recorder.Take(), c.expected) << c.what;
  }
}

TEST_F(ItemTree, RadioGroupsUncheckTheirSiblingsOnly) {
  TDkItem *a = Item(0), *b = Item(1), *c = Item(2);
  a->SetGroupIndex(3);
  b->SetGroupIndex(3);
  // a and b share group 3 while c stays in group 0. Checking b afterwards has to clear a and leave
  // c alone.
  a->SetChecked(true);
  c->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());  // another group (0) is untouched
  // GroupIndex 0 never unchecks anything
  b->SetGroupIndex(0);
  // With both in group 0, a and b can be checked together, although they excluded each other in
  // group 3.
  a->SetGroupIndex(0);
  a->SetChecked(true);
  EXPECT_TRUE(b->Checked());
  // joining the group while checked turns the others off
  a->SetGroupIndex(5);
  // c has been checked since the first part of the test and a since the step before. The item that
  // joins keeps its check and the one already in group 5 loses it.
  c->SetGroupIndex(5);
  EXPECT_FALSE(a->Checked());
}

TEST_F(ItemTree, OptionInheritance) {
  TDkItem* a = Item(0);
  TDkItem child(&form);
  child.SetName("child");
  a->Add(&child);
  Recorder inA;
  // A second listener on a, because a change in child is announced to listeners of its parent a
  // and not to those of the root.
  inA.Watch(*a);
  const TDkItemOptions dflt = DkOption(dkoDefault), style = DkOption(dkoToolbarStyle),
                       size = DkOption(dkoToolbarSize), hint = DkOption(dkoShowHint),
                       arrow = DkOption(dkoDropdownArrow);

  root.SetOptions(style | size | dflt | hint);
  EXPECT_EQ(root.EffectiveOptions(), style | size | dflt | hint);
  EXPECT_EQ(a->EffectiveOptions(), style | size | hint);  // dkoDefault is never inherited
  EXPECT_EQ(child.EffectiveOptions(), style | size | hint);
  // One notice for each direct child. The change that travels on to child is reported by a, as the
  // next line shows.
  EXPECT_EQ(recorder.Take().size(), 3u);  // a, b and c changed look
  EXPECT_EQ(inA.Take(), (std::vector<std::string>{"InvalidateAndResize child"}));

  // The mask takes inherited options away: style, size and hint come down, style is masked, size
  // falls with it, and hint remains. The child gets its options through a, so it ends up with the
  // same.
  a->SetMaskOptions(style);  // without the style the size goes as well
  EXPECT_EQ(a->EffectiveOptions(), hint);
  EXPECT_EQ(child.EffectiveOptions(), hint);

  // Cuts the child off from a. It has no options of its own yet, so nothing is left until some are
  // set.
  child.SetInheritOptions(false);
  EXPECT_EQ(child.EffectiveOptions(), 0);
  child.SetOptions(arrow);
  EXPECT_EQ(child.EffectiveOptions(), arrow);
  // Throws away the notices of the changes so far, so that the next check sees only the hint
  // change.
  inA.Take();

  // hint-only changes are not announced
  child.SetOptions(arrow | hint | DkOption(dkoLongHintInMenuOnly));
  EXPECT_TRUE(inA.Take().empty());
  // a toolbar size alone is stored as nothing
  child.SetOptions(size);
  EXPECT_EQ(child.Options(), 0);
  // a child inserted later takes the parent's options
  TDkItem late(&form);
  // Clearing the mask lets style and size through again, which the item added next must pick up on
  // insertion.
  a->SetMaskOptions(0);
  a->Add(&late);
  EXPECT_EQ(late.EffectiveOptions(), style | size | hint);
  a->Remove(&late);
  a->Remove(&child);
}

TEST(ItemTexts, ShortCutText) {
  struct Case {
    const char* caption;
    TShortCut shortCut;
    const char* text;
  };
  // Text after the first tab of the caption wins over the ShortCut property, even when it is
  // empty: "Tab at end" shows nothing although Alt+T is set. Further tabs belong to the text, so
  // "Two\tTabs\tHere" gives "Tabs\tHere".
  const Case cases[] = {
      {"Open\tCtrl+O", ShortCut('P', ssCtrl), "Ctrl+O"},
      {"Open", ShortCut('O', ssCtrl), "Ctrl+O"},
      {"Delete", ShortCut(VK_DELETE, ssShift), "Shift+Del"},
      {"Plain", 0, ""},
      {"Tab at end\t", ShortCut('T', ssAlt), ""},
      {"Two\tTabs\tHere", 0, "Tabs\tHere"},
  };
  for (const Case& c : cases) {
    TDkItem item;
    item.SetCaption(c.caption);
    item.SetShortCut(c.shortCut);
    EXPECT_EQ(item.ShortCutText(), c.text) << c.caption;
  }
}

TEST(ItemTexts, ResourceStringsCanBeTranslated) {
  // The hook gets each string's id with its native text and returns what to use. It replaces one
  // id and hands the others back unchanged; the previous hook is kept for restoring.
  TResStringHook previous = SetResStringHook([](int id, const std::string& native) {
    return id == static_cast<int>(TDkResource::ItemIndexOutOfRange) ? std::string("Index ausserhalb") : native;
  });
  TDkRootItem root;
  try {
    root.ItemAt(0);
    // Reached only if the empty root accepts index 0.
    ADD_FAILURE() << "no error";
  } catch (const EDkItemError& e) {
    EXPECT_STREQ(e.what(), "Index ausserhalb");
  }
  EXPECT_EQ(DkResourceString(TDkResource::ItemAlreadyInserted), "Toolbar item already inserted");
  // The hook applies to every lookup, so leaving it in place would change the error texts that
  // other tests compare. The checks before this line do not abort the test, so it is reached even
  // when they fail.
  SetResStringHook(previous);
  EXPECT_EQ(DkResourceString(TDkResource::ItemIndexOutOfRange), "Toolbar item index out of range");
  EXPECT_EQ(DkResourceString(TDkResource::MoreButtons), "More Buttons|");
  EXPECT_EQ(DkResourceNative(TDkResource::DockPositionWithControls),
            "Cannot change Position of a TDkDock if it already contains controls");
}

TEST(ItemLifetime, ChildrenGoWithTheirParentAndLinksAreCleared) {
  // The counter covers all living items, so the test compares with the value at its start and not
  // with zero.
  const int before = DkItemCount();
  auto* parent = new TDkItem;
  auto* child = new TDkItem;
  auto* grandChild = new TDkSeparatorItem;
  parent->Add(child);
  child->Add(grandChild);
  TDkItem linker;
  linker.SetLinkSubitems(parent);
  Recorder inLinker;
  inLinker.Watch(linker);
  EXPECT_EQ(parent->LinkParents(), (std::vector<TDkCustomItem*>{&linker}));
  // Parent, child, grandchild and the linker. Deleting the parent takes three of them, which
  // leaves the linker alone.
  EXPECT_EQ(DkItemCount(), before + 4);
  delete parent;
  EXPECT_EQ(DkItemCount(), before + 1);
  // The link is only a reference, so the target going away must reset it and tell the linker's
  // listeners that its subitems are different.
  EXPECT_EQ(linker.LinkSubitems(), nullptr);
  EXPECT_EQ(inLinker.Take(), (std::vector<std::string>{"SubitemsChanged"}));
  // and a linker that goes first is forgotten by its target
  TDkItem target;
  {
    TDkItem shortLived;
    // The reverse case: here the item holding the link dies at the end of the block, and the
    // target must not keep a pointer to it.
    shortLived.SetLinkSubitems(&target);
  }
  EXPECT_TRUE(target.LinkParents().empty());
}

TEST(ItemLifetime, ItemsOwnedByAFormAndHeldInATreeAreFreedOnce) {
  const int before = DkItemCount();
  {
    TComponent form;
    // Each of these items can be freed from two sides, by the owning form and by its parent in the
    // tree. Whichever comes first has to sign the item off with the other.
    auto* root = new TDkRootItem(&form);
    auto* first = new TDkItem(&form);
    auto* inner = new TDkItem(&form);
    root->Add(first);
    first->Add(inner);
    // the parent is created before its children, so the form frees the children first
    auto* late = new TDkItem(&form);
    late->Add(new TDkItem(&form));
    root->Add(late);
  }
  // Back at the starting value, so no item was left behind and none was counted down twice.
  EXPECT_EQ(DkItemCount(), before);
}

TEST(ItemStyles, StylesSetByTheConstructors) {
  TDkItem item;
  TDkSeparatorItem separator;
  TDkControlItem control;
  EXPECT_EQ(item.ItemStyle(), dksSelectable | dksRepaintOnSelect | dksRepaintOnHot);
  EXPECT_EQ(separator.ItemStyle(), dksSeparator | dksMouseTransparent);
  EXPECT_EQ(control.ItemStyle(), dksMouseTransparent | dksRepaintOnSelect | dksRepaintOnHot);
  TDkRootItem root;
  root.Add(&separator);
  Recorder r;
  r.Watch(root);
  separator.SetName("sep");
  separator.SetBlank(true);
  // Switching Blank repaints the separator without a resize. Adding it is not in the log because
  // watching began afterwards.
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"NameChanged sep", "Invalidate sep"}));
  // The root is destroyed before the separator, which was declared earlier, and a parent frees its
  // children, so an item on the stack has to be taken out first.
  root.Remove(&separator);
}

TEST(ItemParents, ParentComponentForStreaming) {
  // A component that is not an item itself but offers a root item, so SetParentComponent has to go
  // through GetItems to find where to insert.
  struct Bar : TComponent, IDkItemsOwner {
    TDkRootItem items;
    Bar() { items.SetOwningComponent(this); }
    TDkCustomItem* GetItems() override { return &items; }
  } bar;
  TDkItem a, b, sub;
  a.SetParentComponent(&bar);  // joins the bar's root
  b.SetParentComponent(&bar);
  sub.SetParentComponent(&a);
  EXPECT_EQ(a.Parent(), &bar.items);
  // The parent in the tree is the inner root, but for streaming the root reports its owning
  // component in its place. Below an ordinary item, as for sub, both are the same object.
  EXPECT_EQ(a.GetParentComponent(), &bar);
  EXPECT_EQ(sub.GetParentComponent(), &a);
  EXPECT_TRUE(a.HasParent());
  std::vector<TComponent*> children;
  bar.items.GetChildren([&](TComponent* c) { children.push_back(c); }, &bar);
  EXPECT_EQ(children, (std::vector<TComponent*>{&a, &b}));
  // Moves b to the front, so the order a, b becomes b, a.
  bar.items.SetChildOrder(&b, 0);
  EXPECT_EQ(bar.items.ItemAt(0), &b);
  bar.items.SetChildOrder(&sub, 0);  // not a child: nothing
  EXPECT_EQ(bar.items.ItemAt(1), &a);
  sub.SetParentComponent(&b);  // moves
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(b.Count(), 1);
  TComponent plain;
  sub.SetParentComponent(&plain);  // neither an item nor an items owner: only taken out
  EXPECT_EQ(sub.Parent(), nullptr);
  bar.items.Remove(&a);
  bar.items.Remove(&b);
  b.Remove(&sub);
}
