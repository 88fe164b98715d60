// The demo menu of uidemo: its printed tree and its shortcuts.
#include <gtest/gtest.h>

#include "Action.h"
#include "DemoMenu.h"
#include "DkItems.h"
#include "ItemTreeText.h"

// Each test builds its own menu tree under a local TComponent, then checks either the text dump or
// what a shortcut or click sets off. The owner also serves as the name index: actions and items
// are fetched from it with FindComponent, so those names are part of what the tests fix.
TEST(UiDemoTest, TreeTextShowsCaptionsShortCutsAndState) {
  TComponent owner;
  TDkRootItem* root = BuildDemoMenu(&owner);
  const std::string text = ItemTreeText(*root);
  EXPECT_NE(text.find("\n  &Open...  Ctrl+O\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  &Print  Ctrl+P\n"), std::string::npos) << text;  // from the caption's tab
  EXPECT_NE(text.find("\n    &2 Sample B.RAW  Shift+Alt+2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("&Paste  Ctrl+V  [disabled]"), std::string::npos) << text;
  EXPECT_NE(text.find("&Save  Ctrl+S  [action SaveAction]"), std::string::npos) << text;
  EXPECT_NE(text.find("  ----\n"), std::string::npos) << text;
}

TEST(UiDemoTest, ShortCutsRunTheDemoCommands) {
  TComponent owner;
  TDkRootItem* root = BuildDemoMenu(&owner);
  auto* save = static_cast<TAction*>(owner.FindComponent("SaveAction"));
  int saves = 0;
  // Counting in the handler shows that IsShortCut runs the matching command and does not just
  // report a match.
  save->SetOnExecute([&](TComponent*) { ++saves; });
  EXPECT_TRUE(root->IsShortCut(ShortCut('S', ssCtrl)));
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(root->IsShortCut(ShortCut('V', ssCtrl)));  // Paste is disabled
  // switching the radio group by its item
  auto* imperial = static_cast<TDkItem*>(owner.FindComponent("ViewImperial"));
  auto* metric = static_cast<TDkItem*>(owner.FindComponent("ViewMetric"));
  imperial->Click();
  EXPECT_TRUE(imperial->Checked());
  EXPECT_FALSE(metric->Checked());
}
