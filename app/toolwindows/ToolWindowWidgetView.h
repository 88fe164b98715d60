#pragma once
// IToolWindowView over the window's widgets and menu items: tool windows are the built
// TDkToolWindow widgets (their visibility event reaches the rules through the window's
// wiring), items are found through a lookup (the menu bar's and the Custom page popup's),
// everything else by its inventory name. A control not built reads as hidden, disabled and
// unchecked, except "rbtn_Mass", which reads as designed (checked) until its page exists.
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "ToolWindowView.h"

class MainFormWidgets;
class QTabWidget;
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
  int ChosenPageIndex(const std::string& pageControl) const override;
  // While kept (calls nest: a Clear, an Open that clears what it shows), a sheet in front whose
  // panes are withdrawn comes back to the front when it is offered again, then or by a later
  // command, unless another sheet was brought there in between: the operator is left where
  // they were. Until then it is the sheet the operator has in front.
  void KeepSheetsInFront(bool keep);

private:
  QWidget* Widget(const std::string& name) const;
  TDkCustomItem* Item(const std::string& name) const { return items_ ? items_(name) : nullptr; }

  void ShowSheet(QTabWidget& tabs, QWidget& sheet, bool shown);

  const MainFormWidgets& widgets_;
  ItemLookup items_;
  // A sheet in front that was withdrawn while kept, and the sheet its tabs put in front in its
  // place.
  int keepingFront_ = 0;
  struct WithdrawnFront {
    QPointer<QTabWidget> tabs;
    QPointer<QWidget> sheet, standIn;
  };
  std::vector<WithdrawnFront> withdrawnFront_;
};
