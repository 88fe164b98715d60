#pragma once
// IToolWindowView over the window's widgets and menu items: tool windows are the built
// TDkToolWindow widgets (their visibility event reaches the rules through the window's
// wiring), items are found through a lookup (the menu bar's and the Custom page popup's),
// everything else by its inventory name. A control not built reads as hidden, disabled and
// unchecked, except "rbtn_Mass", which reads as designed (checked) until its page exists.
#include <functional>
#include <string>

#include "ToolWindowView.h"

class MainFormWidgets;
class QWidget;
class TDkCustomItem;

class TToolWindowWidgetView : public IToolWindowView {
public:
  using ItemLookup = std::function<TDkCustomItem*(const std::string& name)>;
  TToolWindowWidgetView(const MainFormWidgets& widgets, ItemLookup items) : widgets_(widgets), items_(std::move(items)) {}

  ToolWindowControlKind Kind(const std::string& name) const override;
  bool Visible(const std::string& name) const override;
  void SetVisible(const std::string& name, bool visible) override;
  bool Enabled(const std::string& name) const override;
  void SetEnabled(const std::string& name, bool enabled) override;
  bool Checked(const std::string& name) const override;
  void SetChecked(const std::string& name, bool checked) override;
  int DockNumber(const std::string& window) const override;
  void DockWindow(const std::string& window, int dockNumber) override;
  void ActivateSheet(const std::string& sheet) override;
  void SetActivePageIndex(const std::string& pageControl, int index) override;
  void ShowControls(bool show, const std::vector<std::string>& controls) override;

private:
  QWidget* Widget(const std::string& name) const;
  TDkCustomItem* Item(const std::string& name) const { return items_ ? items_(name) : nullptr; }

  const MainFormWidgets& widgets_;
  ItemLookup items_;
};
