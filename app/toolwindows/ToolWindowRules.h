#pragma once
// The rules that keep three things in step: which tool windows are visible, which tab sheets
// show (a tab that holds no visible pane disappears) and the check marks of the View menu, the
// Custom page's popup and the pane boxes of the Display grids. The visibility of each tool
// window is the one truth: the boxes follow it through tlwnVisibleChanged (only while a box is
// enabled), the menus when they open.
//
// Tool windows carry a Tag 1..32 (their place in FToolWindows + 1), pane boxes the Tag of the
// window they show (3..29), View and popup items 1..29; items 17..19 stand for the mass-flow
// hopper windows 17..19 while "rbtn_Mass" is checked, else for their core-flow twins 30..32.
#include <string>
#include <vector>

#include "ToolWindowView.h"

inline constexpr int kToolWindowCount = 32;
inline constexpr int kViewItemCount = 29;
inline constexpr int kCustomTopDock = 27;

// The catalogue, from the control inventory. Empty names for tags out of range.
std::string ToolWindowName(int tag);
std::string PaneBoxName(int tag);  // 3..29
std::string ViewItemName(int tag);
std::string CustomPopupItemName(int tag);
int PaneBoxTag(const std::string& box);  // 0 when not a pane box
int DefaultDockNumber(const std::string& window);
// The tab sheet a dock sits on ("" for an unknown dock).
std::string SheetOfDock(int dockNumber);

class ToolWindowRules {
public:
  explicit ToolWindowRules(IToolWindowView& view) : view_(view) {}

  // The window a View or popup item with this Tag stands for; "" when none.
  std::string ToolWindowOfView(int tag) const;

  // The View menu opens: each item checked when its window is visible.
  void mni_ViewClick();
  // A View item was clicked (its check mark already toggled): hides its window, or shows it and
  // brings its page to the front.
  void view_itemClick(int tag);
  // The Custom page's popup opens: each item checked when its window is visible on the top dock.
  void pupmn_custompagePopup();
  // A popup item was clicked (check mark toggled): docks its window on the Custom page's top
  // dock and shows it, or returns it from there to its default dock.
  void custompu_item17Click(int tag);
  // The visibility of the window with this Tag changed: its enabled pane box follows, and the
  // tabs of its sheets show when any window on them is visible.
  void tlwnVisibleChanged(int tag);
  // A pane box was clicked: its window (and the core-flow twin of a hopper box) shows when the
  // box is enabled and checked.
  void ckbx_AnalysisOptsClick(const std::string& box);

  // Offers (true) or withdraws (false) the panes of these pane boxes, one box after the other:
  // the box, its View and popup items and its row panel follow; the window shows as the box's
  // last check mark says, or hides.
  void EnablePaneBoxes(bool enable, const std::vector<std::string>& boxes);
  // Shows the targets when any control is a checked check box or a visible tool window.
  void ShowIfAnyShown(const std::vector<std::string>& controls, const std::vector<std::string>& targets);
  // Shows the target when any control is enabled.
  void ShowIfAnyEnabled(const std::vector<std::string>& controls, const std::string& target);

private:
  // Shows or hides a tool window; its sheets follow it also when its visibility does not
  // change (a window's visibility event tells only of a change), so a window shown never
  // stands on a sheet that stays hidden.
  void SetWindowVisible(const std::string& window, bool visible);

  IToolWindowView& view_;
};
