#pragma once
// The window's side of the tool-window rules, assembled in this one place: the view over the
// widgets, the rules, the Custom page's popup menu "pupmn_custompage" (opened by a right click
// on the page), the Display grids laid out in their Graph / Results / Data columns beside the
// pages they control, and the events: every tool window's visibility change, the pane boxes'
// clicks, the View menu opening and its items, the popup opening and its items.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "pages/ResultPagesView.h"
#include "ToolWindowRules.h"
#include "ToolWindowWidgetView.h"

class MainFormWidgets;
class TDockedPaneFill;
class TComponent;
class TDkCustomItem;
class TDkPopupMenu;

// The result pages offer or withdraw panes through the window's tool-window rules.
class ToolWindowPaneRules : public IPaneRules {
public:
  explicit ToolWindowPaneRules(ToolWindowRules& rules) : rules_(rules) {}
  void EnablePaneBoxes(bool enable, const std::string& box) override { rules_.EnablePaneBoxes(enable, {box}); }

private:
  ToolWindowRules& rules_;
};

class ToolWindowWiring {
public:
  using Guard = std::function<void(const std::function<void()>&)>;
  // menuItems finds the menu bar's items by name; guard runs a handler so that what it raises
  // reaches the application-wide handler.
  ToolWindowWiring(TComponent& owner, MainFormWidgets& widgets, TToolWindowWidgetView::ItemLookup menuItems,
                   Guard guard);
  ~ToolWindowWiring();

  ToolWindowRules& Rules() { return rules_; }
  IPaneRules& PaneRules() { return paneRules_; }
  IToolWindowView& View() { return view_; }
  void KeepSheetsInFront(bool keep) { view_.KeepSheetsInFront(keep); }
  TDkPopupMenu* CustomPopup() const { return popup_; }
  // A popup item by name (nullptr when none).
  TDkCustomItem* PopupItem(const std::string& name) const;

private:
  void BuildCustomPopup(TComponent& owner);
  void ArrangeDisplayGrid(const char* group, const char* pageControl);
  void ArrangeCustomPage();
  void Wire(const TToolWindowWidgetView::ItemLookup& menuItems);

  MainFormWidgets& widgets_;
  Guard guard_;
  TDkPopupMenu* popup_ = nullptr;
  std::map<std::string, TDkCustomItem*> popupItems_;
  TToolWindowWidgetView view_;
  ToolWindowRules rules_{view_};
  ToolWindowPaneRules paneRules_{rules_};
  // The pane fills watch the pages and tool windows through the widget table; they go with this
  // part, before the table, not with the pages they are parented to.
  std::vector<QPointer<TDockedPaneFill>> paneFills_;
};
