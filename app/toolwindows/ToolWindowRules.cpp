/*
 * Translates between window tags, control names, docks and tab sheets, and applies the visibility
 * rules through the view interface. Static tables built from the control inventory or written out
 * here give the catalogue; the class itself holds no state but the view reference, so each
 * decision reads the controls afresh. Clicks on menus and boxes change a window's visibility,
 * which comes back through tlwnVisibleChanged to update the box and the sheets. Where no change
 * occurs and so no event fires, SetWindowVisible makes that call itself.
 */
#include "ToolWindowRules.h"

#include <algorithm>

#include "widgets/ControlInventory.h"
#include "widgets/ControlLists.h"

namespace {

// The lists are the inventory's, fixed for the program's life: looked up once.
const std::vector<std::string>& Windows() {
  static const std::vector<std::string>& windows = MainFormControlList("FToolWindows").Members;
  return windows;
}
// Index 0 belongs to tag 3, since windows 1 and 2 have no pane box; hence the offset of 3 in
// PaneBoxName and PaneBoxTag.
const std::vector<std::string>& Boxes() {
  static const std::vector<std::string>& boxes = MainFormControlList("FPaneBoxes").Members;
  return boxes;
}

// A row of the Display grid: its panel and boxes.
struct PaneRow {
  const char* Panel;
  std::vector<std::string> Boxes;
};

// EnablePaneBoxes finds a box's row by searching these lists. The last row has a single box and is
// handled by that box's visibility instead of by enabled state.
const std::vector<PaneRow>& PaneRows() {
  static const std::vector<PaneRow> rows{
      {"pnl_RawOne", {"ckbx_RG1", "ckbx_RD1"}},
      {"pnl_StressOne", {"ckbx_SG1", "ckbx_SR1", "ckbx_SD1"}},
      {"pnl_ZuriOne", {"ckbx_FLG1", "ckbx_FLR1", "ckbx_FLD1"}},
      {"pnl_FrictOne", {"ckbx_FRG1", "ckbx_FRR1", "ckbx_FRD1"}},
      {"pnl_DensityOne", {"ckbx_DG1", "ckbx_DR1", "ckbx_DD1"}},
      {"pnl_HopperOne", {"ckbx_HG1", "ckbx_HR1", "ckbx_HD1"}},
      {"pnl_ZuriComp", {"ckbx_FLGC", "ckbx_FLRC", "ckbx_FLDC"}},
      {"pnl_FrictComp", {"ckbx_FRGC", "ckbx_FRRC", "ckbx_FRDC"}},
      {"pnl_DensityComp", {"ckbx_DGC", "ckbx_DRC", "ckbx_DDC"}},
      {"pnl_HopperComp", {"ckbx_HRC"}},
  };
  return rows;
}

// The tab sheets of one result view: each inner sheet with the window tags it holds, and the
// page sheet that shows while any of them is visible. Some groups follow only in one flow mode.
enum class FlowMode { Any, Mass, Core };
struct SheetGroup {
  std::vector<std::pair<std::vector<int>, const char*>> Sheets;
  const char* Page;  // nullptr: the inner sheet is itself a page
  FlowMode Mode;
};

// Tags 3 to 32 each occur in exactly one group, which lets tlwnVisibleChanged stop at the first
// match. Tags 1 and 2 occur in none, so no sheet follows them. "tbsht_HopperOne" is the page of
// two groups, one per flow mode, and only the group of the chosen mode may decide whether it
// shows.
const std::vector<SheetGroup>& SheetGroups() {
  static const std::vector<SheetGroup> groups{
      {{{{3}, "tbsht_R1Graph"}, {{4}, "tbsht_R1Data"}}, "tbsht_RawOne", FlowMode::Any},
      {{{{5}, "tbsht_S1Graph"}, {{6}, "tbsht_S1Res"}, {{7}, "tbsht_S1Data"}}, "tbsht_StressOne", FlowMode::Any},
      {{{{8}, "tbsht_FL1Graph"}, {{9, 10}, "tbsht_FL1ResDat"}}, "tbsht_ZuriOne", FlowMode::Any},
      {{{{11}, "tbsht_FR1Graph"}, {{12, 13}, "tbsht_FR1ResDat"}}, "tbsht_FrictionOne", FlowMode::Any},
      {{{{14}, "tbsht_D1Graph"}, {{15, 16}, "tbsht_D1ResDat"}}, "tbsht_DensityOne", FlowMode::Any},
      {{{{17}, "tbsht_M1Graph"}, {{18, 19}, "tbsht_M1ResDat"}}, "tbsht_HopperOne", FlowMode::Mass},
      {{{{20}, "tbsht_FLCGraph"}, {{21}, "tbsht_FLCRes"}, {{22}, "tbsht_FLCData"}}, "tbsht_ZuriComp", FlowMode::Any},
      {{{{23}, "tbsht_FRCGraph"}, {{24}, "tbsht_FRCRes"}, {{25}, "tbsht_FRCData"}}, "tbsht_FrictComp", FlowMode::Any},
      {{{{26}, "tbsht_DCGraph"}, {{27}, "tbsht_DCRes"}, {{28}, "tbsht_DCData"}}, "tbsht_DensityComp", FlowMode::Any},
      {{{{29}, "tbsht_HopperComp"}}, nullptr, FlowMode::Any},
      {{{{30}, "tbsht_C1Graph"}, {{31, 32}, "tbsht_C1ResDat"}}, "tbsht_HopperOne", FlowMode::Core},
  };
  return groups;
}

std::vector<std::string> WindowNames(const std::vector<int>& tags) {
  std::vector<std::string> names;
  for (int tag : tags) names.push_back(ToolWindowName(tag));
  return names;
}

// Tags 17, 18 and 19 have the core-flow twins 30, 31 and 32.
bool IsHopperBox(int tag) { return tag >= 17 && tag <= 19; }
// The core-flow twin of a mass-flow hopper window.
constexpr int kCoreTwinOffset = 13;

}  // namespace

std::string ToolWindowName(int tag) {
  return tag >= 1 && tag <= static_cast<int>(Windows().size()) ? Windows()[tag - 1] : std::string();
}

std::string PaneBoxName(int tag) {
  return tag >= 3 && tag - 3 < static_cast<int>(Boxes().size()) ? Boxes()[tag - 3] : std::string();
}

// The n-th child of "mni_View" in the inventory is the item with tag n, so the order of the menu
// entries there must match the window tags.
std::string ViewItemName(int tag) {
  if (tag < 1 || tag > kViewItemCount) return {};
  static const std::vector<const ControlEntry*> items = ChildrenOf("mni_View");
  return tag <= static_cast<int>(items.size()) ? items[tag - 1]->Name : std::string();
}

std::string CustomPopupItemName(int tag) {
  return tag >= 1 && tag <= kViewItemCount ? "custompu_item" + std::to_string(tag) : std::string();
}

// Found boxes give 3 or more, so 0 is free to mean "not a pane box".
int PaneBoxTag(const std::string& box) {
  auto it = std::find(Boxes().begin(), Boxes().end(), box);
  return it == Boxes().end() ? 0 : static_cast<int>(it - Boxes().begin()) + 3;
}

// The design-time parent in the inventory decides, not where the window sits now; 0 when that
// parent is not a dock.
int DefaultDockNumber(const std::string& window) {
  const ControlEntry* entry = FindControlEntry(window);
  const ControlEntry* dock = entry ? FindControlEntry(entry->Parent) : nullptr;
  return dock && std::string_view(dock->Class) == "TDkDock" ? dock->Tag : 0;
}

std::string SheetOfDock(int dockNumber) {
  for (const ControlEntry* dock : EntriesOfClass("TDkDock"))
    if (dock->Tag == dockNumber) return dock->Parent;
  return {};
}

std::string ToolWindowRules::ToolWindowOfView(int tag) const {
  if ((tag >= 1 && tag <= 16) || (tag >= 20 && tag <= kViewItemCount)) return ToolWindowName(tag);
  // With tag 18, "rbtn_Mass" checked gives window 18, otherwise window 31.
  if (IsHopperBox(tag)) return ToolWindowName(view_.Checked("rbtn_Mass") ? tag : tag + kCoreTwinOffset);
  return {};
}

void ToolWindowRules::mni_ViewClick() {
  for (int tag = 1; tag <= kViewItemCount; ++tag) {
    const std::string window = ToolWindowOfView(tag);
    view_.SetChecked(ViewItemName(tag), !window.empty() && view_.Visible(window));
  }
}

void ToolWindowRules::view_itemClick(int tag) {
  const std::string window = ToolWindowOfView(tag);
  if (window.empty()) return;
  if (!view_.Checked(ViewItemName(tag))) {
    view_.SetVisible(window, false);
    return;
  }
  // Showing comes before activating: the visibility event brings back the tab of the window's
  // sheet, which may have been hidden while it held no visible window.
  view_.SetVisible(window, true);
  const int dock = view_.DockNumber(window);
  if (dock == 0) return;  // floating: no page to bring forward
  // This selects only the sheet directly holding the dock; the outer page controls are turned
  // below.
  view_.ActivateSheet(SheetOfDock(dock));
  if (dock >= 2 && dock <= 16) {
    // Docks 2-3 Raw Data, 4-6 Stress Data, 7-8 flow function, 9-10 friction, 11-12 density,
    // 13-16 hopper design.
    static constexpr int kAnalysisPage[] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5};
    // Dock 8, for example, reads entry 6 of the table and opens analysis page 2.
    view_.SetActivePageIndex("pgctrl_main", 1);
    view_.SetActivePageIndex("pgctrl_analysis", kAnalysisPage[dock - 2]);
  } else if (dock >= 17 && dock <= 25) {
    view_.SetActivePageIndex("pgctrl_main", 2);
    // Three docks per comparison page: 17 to 19 give 0, 20 to 22 give 1, 23 to 25 give 2.
    view_.SetActivePageIndex("pgctrl_comparison", (dock - 17) / 3);
  } else if (dock == 26) {
    // The dock's own sheet is the comparison's hopper design page.
    view_.SetActivePageIndex("pgctrl_main", 2);
  }
}

void ToolWindowRules::pupmn_custompagePopup() {
  for (int tag = 1; tag <= kViewItemCount; ++tag) {
    const std::string window = ToolWindowOfView(tag);
    view_.SetChecked(CustomPopupItemName(tag), !window.empty() && view_.DockNumber(window) == kCustomTopDock &&
                                                   view_.Visible(window));
  }
}

void ToolWindowRules::custompu_item17Click(int tag) {
  const std::string window = ToolWindowOfView(tag);
  if (window.empty()) return;
  if (view_.Checked(CustomPopupItemName(tag))) {
    view_.DockWindow(window, kCustomTopDock);
    // Docking leaves visibility as it was, so a hidden window has to be shown as well.
    view_.SetVisible(window, true);
  } else if (view_.DockNumber(window) == kCustomTopDock) {
    view_.DockWindow(window, DefaultDockNumber(window));
  }
}

void ToolWindowRules::tlwnVisibleChanged(int tag) {
  const std::string window = ToolWindowName(tag);
  if (window.empty()) return;
  const bool visible = view_.Visible(window);
  const std::string box = PaneBoxName(tag);
  // A disabled box keeps its old mark, which EnablePaneBoxes uses to restore the window when the
  // pane is offered again.
  if (!box.empty() && view_.Enabled(box)) view_.SetChecked(box, visible);

  for (const SheetGroup& group : SheetGroups()) {
    std::vector<int> all;
    const char* inner = nullptr;
    std::vector<int> innerTags;
    for (const auto& [tags, sheet] : group.Sheets) {
      all.insert(all.end(), tags.begin(), tags.end());
      if (std::find(tags.begin(), tags.end(), tag) != tags.end()) {
        inner = sheet;
        innerTags = tags;
      }
    }
    if (!inner) continue;
    // The hopper pages follow only the windows of the flow mode chosen.
    if (group.Mode == FlowMode::Mass && !view_.Checked("rbtn_Mass")) return;
    if (group.Mode == FlowMode::Core && !view_.Checked("rbtn_Core")) return;
    // For tag 9 the inner sheet shows if window 9 or 10 is visible, and its page if any of 8, 9
    // and 10 is.
    ShowIfAnyShown(WindowNames(innerTags), {inner});
    if (group.Page) ShowIfAnyShown(WindowNames(all), {group.Page});
    return;
  }
}

void ToolWindowRules::ckbx_AnalysisOptsClick(const std::string& box) {
  const int tag = PaneBoxTag(box);
  if (tag == 0) return;
  const bool visible = view_.Enabled(box) && view_.Checked(box);
  SetWindowVisible(ToolWindowName(tag), visible);
  // Both twins take the box's state whichever flow mode is chosen; the mode check in
  // tlwnVisibleChanged keeps the sheets to the chosen one.
  if (IsHopperBox(tag)) SetWindowVisible(ToolWindowName(tag + kCoreTwinOffset), visible);
}

void ToolWindowRules::EnablePaneBoxes(bool enable, const std::vector<std::string>& boxes) {
  for (const std::string& box : boxes) {
    // The enabled state must be set before the window is hidden below. Otherwise the hide event
    // would find the box enabled and clear the mark that is to survive the withdrawal.
    view_.SetEnabled(box, enable);
    view_.SetVisible(box, enable);
    const int tag = PaneBoxTag(box);
    // Names that are not pane boxes get tag 0 and are only enabled and shown, or disabled and
    // hidden.
    if (tag < 3 || tag > kViewItemCount) continue;
    for (const PaneRow& row : PaneRows()) {
      if (std::find(row.Boxes.begin(), row.Boxes.end(), box) == row.Boxes.end()) continue;
      if (row.Boxes.size() == 1)
        view_.SetVisible(row.Panel, view_.Visible(row.Boxes.front()));
      else
        ShowIfAnyEnabled(row.Boxes, row.Panel);
    }
    view_.SetVisible(ViewItemName(tag), enable);
    view_.SetVisible(CustomPopupItemName(tag), enable);
    const bool core = IsHopperBox(tag) && view_.Checked("rbtn_Core");
    // Withdrawing disables the box, so the window hides even if the mark is set; offering it again
    // shows the window if the mark is still there.
    SetWindowVisible(ToolWindowName(core ? tag + kCoreTwinOffset : tag), view_.Enabled(box) && view_.Checked(box));
  }
}

void ToolWindowRules::SetWindowVisible(const std::string& window, bool visible) {
  const bool was = view_.Visible(window);
  view_.SetVisible(window, visible);
  if (was != visible) return;  // its visibility event told the sheets
  // No change means no event, so the window's tag is looked up by name and the sheets are updated
  // directly.
  for (int tag = 1; tag <= kToolWindowCount; ++tag)
    if (ToolWindowName(tag) == window) tlwnVisibleChanged(tag);
}

// An empty list, or one with only controls of other kinds, hides the targets.
void ToolWindowRules::ShowIfAnyShown(const std::vector<std::string>& controls, const std::vector<std::string>& targets) {
  bool shown = false;
  for (const std::string& control : controls) {
    switch (view_.Kind(control)) {
      case ToolWindowControlKind::CheckBox: shown = shown || view_.Checked(control); break;
      // This is the window's own flag, so a visible window on a hidden sheet still counts and can
      // bring its tab back.
      case ToolWindowControlKind::ToolWindow: shown = shown || view_.Visible(control); break;
      case ToolWindowControlKind::Other: break;
    }
  }
  view_.ShowControls(shown, targets);
}

void ToolWindowRules::ShowIfAnyEnabled(const std::vector<std::string>& controls, const std::string& target) {
  bool enabled = false;
  for (const std::string& control : controls) enabled = enabled || view_.Enabled(control);
  view_.ShowControls(enabled, {target});
}
