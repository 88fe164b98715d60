/*
 * Builds one fixed menu tree out of items that each have two relations: the owner passed in, and
 * the parent item that shows them. The small helpers create an item, describe it and add it to its
 * parent. The builder calls them top down, since a submenu's item must exist before its entries
 * can be added, and the order of the calls is the order of the entries.
 */
#include "DemoMenu.h"

#include "Action.h"
#include "DkItems.h"

namespace {

TDkItem* AddItem(TComponent* owner, TDkCustomItem* parent, const char* name, const char* caption,
                 TShortCut shortCut = 0) {
  auto* item = new TDkItem(owner);
  item->SetName(name);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  parent->Add(item);
  return item;
}

void AddSeparator(TComponent* owner, TDkCustomItem* parent, const char* name) {
  auto* separator = new TDkSeparatorItem(owner);
  separator->SetName(name);
  parent->Add(separator);
}

}  // namespace

TDkRootItem* BuildDemoMenu(TComponent* owner) {
  auto* root = new TDkRootItem(owner);
  root->SetName("MainMenuItems");

  // Caption, shortcut and hint are set on the action alone; the FileSave item below gets just a
  // name and this link.
  auto* save = new TAction(owner);
  save->SetName("SaveAction");
  save->SetCaption("&Save");
  save->SetShortCut(ShortCut('S', ssCtrl));
  save->SetHint("Save|Saves the current sample");

  TDkItem* file = AddItem(owner, root, "FileMenu", "&File");
  AddItem(owner, file, "FileNew", "&New", ShortCut('N', ssCtrl));
  AddItem(owner, file, "FileOpen", "&Open...", ShortCut('O', ssCtrl));
  auto* fileSave = new TDkItem(owner);
  fileSave->SetName("FileSave");
  fileSave->SetAction(save);
  file->Add(fileSave);
  AddSeparator(owner, file, "FileSep1");
  // The key text sits in the caption behind a tab and no shortcut value is passed, so the item's
  // own shortcut stays 0.
  AddItem(owner, file, "FilePrint", "&Print\tCtrl+P");
  TDkItem* recent = AddItem(owner, file, "FileRecent", "&Recent Files");
  AddItem(owner, recent, "Recent1", "&1 Sample A.RAW", ShortCut('1', ssAlt | ssShift));
  AddItem(owner, recent, "Recent2", "&2 Sample B.RAW", ShortCut('2', ssAlt | ssShift));
  AddSeparator(owner, file, "FileSep2");
  // Function key codes are consecutive, so VK_F1 + 3 is F4 and the shortcut is Alt+F4.
  AddItem(owner, file, "FileExit", "E&xit", ShortCut(VK_F1 + 3, ssAlt));

  TDkItem* edit = AddItem(owner, root, "EditMenu", "&Edit");
  AddItem(owner, edit, "EditCopy", "&Copy", ShortCut('C', ssCtrl));
  TDkItem* paste = AddItem(owner, edit, "EditPaste", "&Paste", ShortCut('V', ssCtrl));
  paste->SetEnabled(false);
  AddItem(owner, edit, "EditDelete", "&Delete", ShortCut(VK_DELETE, 0));

  TDkItem* view = AddItem(owner, root, "ViewMenu", "&View");
  TDkItem* toolbar = AddItem(owner, view, "ViewToolbar", "&Toolbar");
  toolbar->SetAutoCheck(true);
  toolbar->SetChecked(true);
  AddItem(owner, view, "ViewStatusBar", "&Status Bar")->SetAutoCheck(true);
  AddSeparator(owner, view, "ViewSep1");
  // Both items get group index 1 before their check state, so each is already in its group when it
  // is checked. Metric starts checked and Imperial unchecked.
  for (auto [name, caption, checked] : {std::tuple{"ViewMetric", "&Metric Units", true},
                                        std::tuple{"ViewImperial", "&Imperial Units", false}}) {
    TDkItem* unit = AddItem(owner, view, name, caption);
    unit->SetGroupIndex(1);
    unit->SetAutoCheck(true);
    unit->SetChecked(checked);
  }
  auto* zoom = new TDkControlItem(owner);
  zoom->SetName("ViewZoomControl");
  view->Add(zoom);

  TDkItem* help = AddItem(owner, root, "HelpMenu", "&Help");
  AddItem(owner, help, "HelpContents", "&Contents", ShortCut(VK_F1, 0));
  AddItem(owner, help, "HelpAbout", "&About...");
  return root;
}
