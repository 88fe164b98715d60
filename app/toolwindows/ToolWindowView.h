#pragma once
// The controls the tool-window rules reach, each by its design name: the 32 tool windows,
// the pane boxes and their row panels, the View and Custom page popup items, the tab sheets
// and page controls, and the mass/core radio buttons. The window implements it over its
// widgets; tests implement it with a table of control states.
//
// Setting a tool window's visibility fires the window's visibility event (the rules'
// tlwnVisibleChanged) when the visibility changes, whoever sets it; setting a check mark or a
// box's state fires nothing.
#include <string>
#include <vector>

enum class ToolWindowControlKind { ToolWindow, CheckBox, Other };

class IToolWindowView {
public:
  virtual ~IToolWindowView() = default;

  virtual ToolWindowControlKind Kind(const std::string& name) const = 0;
  // The control's own visibility flag (a window on a hidden page still counts as visible).
  virtual bool Visible(const std::string& name) const = 0;
  virtual void SetVisible(const std::string& name, bool visible) = 0;
  virtual bool Enabled(const std::string& name) const = 0;
  virtual void SetEnabled(const std::string& name, bool enabled) = 0;
  // Check boxes, radio buttons and menu items.
  virtual bool Checked(const std::string& name) const = 0;
  virtual void SetChecked(const std::string& name, bool checked) = 0;

  // The number of the dock a tool window sits on; 0 while it floats.
  virtual int DockNumber(const std::string& window) const = 0;
  // Docks the window on the dock with that number (its visibility unchanged).
  virtual void DockWindow(const std::string& window, int dockNumber) = 0;

  // Brings a tab sheet to the front of the page control that holds it.
  virtual void ActivateSheet(const std::string& sheet) = 0;
  virtual void SetActivePageIndex(const std::string& pageControl, int index) = 0;
  // Shows or collapses the controls: a tab sheet's tab, a row panel (showing needs the control
  // to be enabled).
  virtual void ShowControls(bool show, const std::vector<std::string>& controls) = 0;
  // The index of the sheet the operator has in front of a page control (what the settings keep):
  // the sheet in front, or one the program took away from the front while the sheet put there
  // in its place still stands in for it. -1 when there is no such page control.
  virtual int ChosenPageIndex(const std::string& pageControl) const = 0;
};
