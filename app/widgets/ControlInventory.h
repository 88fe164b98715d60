#pragma once
// The main window's controls as data: name, class, parent, caption and Tag of each, in an
// order in which every parent comes before its children. The window builder walks it and
// tests look controls up in it. It holds the frame (menu bar and menus, the main toolbar,
// `pgctrl_main` with its six pages and the page controls below them, the status bars, the 28
// docks in their sheets and the 32 tool windows on their default docks) and the Tests and
// Setup pages in full; the other pages' contents join with their own code.
//
// Tags: docks carry their dock number, tool windows their position in FToolWindows + 1, view
// and popup items the tool window tag they stand for, tab sheets their page index + 1, the
// test type buttons 1..4, the number buttons 1..2 and the accessory grids their table (1 lids,
// 2 troughs). Captions the design does not name (labels, group titles) are plain English
// chosen here; runtime captions (the window's title, unit labels) are empty.
#include <span>
#include <string_view>
#include <vector>

struct ControlEntry {
  const char* Name;
  const char* Class;
  const char* Parent;  // empty for the main window
  const char* Caption;
  int Tag;
};

std::span<const ControlEntry> ControlInventory();
// The contents of the Analysis and Comparison pages (part of ControlInventory).
std::span<const ControlEntry> AnalysisPageControls();
// nullptr when the name is not in the inventory.
const ControlEntry* FindControlEntry(std::string_view name);
// The direct children of `parent`, in inventory order.
std::vector<const ControlEntry*> ChildrenOf(std::string_view parent);
// Every entry of a class, in inventory order (for example the 28 "TDkDock" entries).
std::vector<const ControlEntry*> EntriesOfClass(std::string_view className);
// The entry of `entry`'s parent; nullptr for the main window.
const ControlEntry* ParentEntry(const ControlEntry& entry);
// True when `name` lies below `ancestor` (at any depth).
bool IsInside(std::string_view name, std::string_view ancestor);
bool IsInside(const ControlEntry& entry, const ControlEntry& ancestor);
