// Items in component streams: written as children of their root, read back into a fresh
// root as the same tree; what an action supplies is not written.
#include <gtest/gtest.h>

#include <string>

#include "Controls.h"
#include "DkItems.h"
#include "Reader.h"
#include "ComponentStreamBytes.h"
#include "Streams.h"
#include "UiTestEnvironment.h"
#include "Writer.h"

namespace {

using streamtest::Read;
using streamtest::Write;

// What a form supplies besides the items: the action and the control, found by name.
struct Supplied {
  // The root owns both components, so they are freed with it. Each tree calls this with the same
  // names, because the stream holds only the names "SaveAction" and "ZoomEdit" and the reader has
  // to find components called that in the tree it fills.
  explicit Supplied(TDkRootItem& root) {
    root.SetName("MainItems");
    action = new TAction(&root);
    action->SetName("SaveAction");
    action->SetCaption("Save everything");
    action->SetHint("Saves the sample and its results");
    action->SetShortCut(ShortCut('S', ssCtrl));
    action->SetImageIndex(7);
    control = new TCustomControl(&root);
    control->SetName("ZoomEdit");
  }
  TAction* action;
  TCustomControl* control;
};

// One line per item: class, name, parent and its stored-or-not properties.
std::string Describe(TDkCustomItem& item, int depth = 0) {
  // Recurses with two more spaces per level, so RecentItem inside OpenItem is indented by two.
  // Comparing two such strings therefore checks nesting and order as well as the properties.
  std::string s;
  for (int i = 0; i < item.Count(); ++i) {
    TDkCustomItem* c = item.ItemAt(i);
    s += std::string(static_cast<std::size_t>(depth) * 2, ' ') + c->ClassName() + " " + c->Name() + " '" +
         c->Caption() + "' hint='" + c->Hint() + "' sc=" + std::to_string(c->ShortCut()) +
         " img=" + std::to_string(c->ImageIndex()) + " chk=" + std::to_string(c->Checked()) +
         " en=" + std::to_string(c->Enabled()) + " vis=" + std::to_string(c->Visible()) +
         " grp=" + std::to_string(c->GroupIndex()) + " opt=" + std::to_string(c->Options()) +
         " auto=" + std::to_string(c->AutoCheck()) + " mode=" + std::to_string(c->DisplayMode()) +
         " action=" + (c->Action() ? c->Action()->Name() : "-");
    if (auto* sep = dynamic_cast<TDkSeparatorItem*>(c)) s += " blank=" + std::to_string(sep->Blank());
    // The control's name is read twice, as Qt object name and as component name, so the two are
    // compared together. A control used here must also be a TComponent, because the cast result is
    // used directly.
    if (auto* ci = dynamic_cast<TDkControlItem*>(c))
      s += " control=" + (ci->Control() ? ci->Control()->objectName().toStdString() + "/" +
                                               dynamic_cast<TComponent*>(ci->Control())->Name()
                                         : std::string("-"));
    s += "\n" + Describe(*c, depth + 1);
  }
  return s;
}

}  // namespace

TEST(ItemStream, TreeRoundTripsWithoutWhatTheActionSupplies) {
  TDkRootItem source;
  Supplied sourceSupply(source);
  // The constructor argument makes the root the owner only. The place in the tree comes from the
  // Add calls further down.
  auto* open = new TDkItem(&source);
  open->SetName("OpenItem");
  open->SetCaption("&Open\tCtrl+O");
  open->SetHint("Open|Opens a sample");
  open->SetImageIndex(3);
  open->SetGroupIndex(2);
  open->SetChecked(true);
  open->SetAutoCheck(true);
  open->SetOptions(DkOption(dkoDefault) | DkOption(dkoShowHint));
  open->SetDisplayMode(dkdmImageAndText);
  auto* recent = new TDkItem(&source);
  recent->SetName("RecentItem");
  recent->SetCaption("Recent");
  recent->SetEnabled(false);
  recent->SetShortCut(ShortCut('R', ssCtrl | ssShift));
  auto* separator = new TDkSeparatorItem(&source);
  separator->SetName("Sep1");
  separator->SetBlank(true);
  auto* save = new TDkItem(&source);
  save->SetName("SaveItem");
  // No caption, hint or image index is set on this item. What it shows comes from the action, and
  // that is what the stream has to leave out.
  save->SetAction(sourceSupply.action);
  save->SetVisible(false);  // its own: written
  auto* zoom = new TDkControlItem(&source);
  zoom->SetName("ZoomItem");
  zoom->SetControl(sourceSupply.control);
  // Gives the top level its indexes: open 0, separator 1, save 2, zoom 3. The lookups after
  // reading rely on them, and recent sits one level deeper under open.
  source.Add(open);
  open->Add(recent);
  source.Add(separator);
  source.Add(save);
  source.Add(zoom);

  const std::string bytes = Write(source);
  // what the action supplies is not in the stream; what the item set itself is
  EXPECT_EQ(bytes.find("Save everything"), std::string::npos);
  // Only text typed into the action is missing. The next two lines show that the item's own hint
  // and the name of the linked action are written.
  EXPECT_EQ(bytes.find("Saves the sample"), std::string::npos);
  EXPECT_NE(bytes.find("Opens a sample"), std::string::npos);
  EXPECT_NE(bytes.find("SaveAction"), std::string::npos);

  TDkRootItem target;
  // Must come before Read, since the references to the action and the control are resolved against
  // what the target already owns.
  Supplied targetSupply(target);
  Read(bytes, target);
  EXPECT_EQ(Describe(target), Describe(source));
  ASSERT_EQ(target.Count(), 4);
  auto* readSave = static_cast<TDkItem*>(target.ItemAt(2));
  // The link leads to the target's own action, not to the source's. The caption and image index
  // checked next are absent from the bytes, so they can only have come through this link.
  EXPECT_EQ(readSave->Action(), targetSupply.action);
  EXPECT_EQ(readSave->Caption(), "Save everything");
  EXPECT_EQ(readSave->ImageIndex(), 7);
  EXPECT_FALSE(readSave->Visible());
  EXPECT_EQ(static_cast<TDkControlItem*>(target.ItemAt(3))->Control(), targetSupply.control);
  // RecentItem hangs under OpenItem, but its owner is the root: reading keeps ownership flat, as
  // it was in the source.
  EXPECT_EQ(target.ItemAt(0)->ItemAt(0)->Owner(), &target);
}

TEST(ItemStream, ReadingIntoExistingItemsKeepsTheirPlaceAndOrder) {
  TDkRootItem source;
  source.SetName("MainItems");
  for (const char* name : {"A", "B", "C"}) {
    auto* item = new TDkItem(&source);
    item->SetName(name);
    item->SetCaption(std::string("caption ") + name);
    source.Add(item);
  }
  // The bytes hold the order A, B, C and the three captions, which the target below does not have
  // yet.
  const std::string bytes = Write(source);
  // a target that has the items already, in another order and with other captions
  TDkRootItem target;
  target.SetName("MainItems");
  for (const char* name : {"C", "A", "B"}) {
    auto* item = new TDkItem(&target);
    item->SetName(name);
    target.Add(item);
  }
  Read(bytes, target);
  // Three and not six: the items found by name were filled in, with no second set added beside
  // them. C starts at index 0 in the target and ends at index 2, because the order in the stream
  // wins.
  ASSERT_EQ(target.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(target.ItemAt(i)->Name(), source.ItemAt(i)->Name());
    EXPECT_EQ(target.ItemAt(i)->Caption(), source.ItemAt(i)->Caption());
  }
}
