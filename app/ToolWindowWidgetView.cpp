/*
 * Reads and changes window controls by name, whether the name belongs to a custom item or to a
 * widget. The state methods try the item first and fall back on the widget; for a name that
 * matches neither, changes do nothing. Docks and tab pages are located through the control
 * inventory, which supplies their tags and parent names.
 */
#include "ToolWindowWidgetView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTabWidget>

#include "ControlInventory.h"
#include "DkCustomItem.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "MainFormWidgets.h"

QWidget* TToolWindowWidgetView::Widget(const std::string& name) const { return widgets_.Widget(name); }

// An unknown name gives a null widget, on which both casts fail, so it is reported as Other.
ToolWindowControlKind TToolWindowWidgetView::Kind(const std::string& name) const {
  QWidget* widget = Widget(name);
  if (dynamic_cast<TDkToolWindow*>(widget)) return ToolWindowControlKind::ToolWindow;
  if (qobject_cast<QCheckBox*>(widget)) return ToolWindowControlKind::CheckBox;
  return ToolWindowControlKind::Other;
}

bool TToolWindowWidgetView::Visible(const std::string& name) const {
  if (TDkCustomItem* item = Item(name)) return item->Visible();
  QWidget* widget = Widget(name);
  // isHidden reads the widget's own state; isVisible would also be false whenever a parent is not
  // showing.
  return widget && !widget->isHidden();
}

void TToolWindowWidgetView::SetVisible(const std::string& name, bool visible) {
  if (TDkCustomItem* item = Item(name)) {
    item->SetVisible(visible);
  } else if (QWidget* widget = Widget(name)) {
    widget->setVisible(visible);
  }
}

bool TToolWindowWidgetView::Enabled(const std::string& name) const {
  if (TDkCustomItem* item = Item(name)) return item->Enabled();
  QWidget* widget = Widget(name);
  // The control's own flag: a box on a disabled panel still counts as enabled.
  return widget && !widget->testAttribute(Qt::WA_Disabled);
}

void TToolWindowWidgetView::SetEnabled(const std::string& name, bool enabled) {
  if (TDkCustomItem* item = Item(name)) {
    item->SetEnabled(enabled);
  } else if (QWidget* widget = Widget(name)) {
    widget->setEnabled(enabled);
  }
}

bool TToolWindowWidgetView::Checked(const std::string& name) const {
  if (TDkCustomItem* item = Item(name)) return item->Checked();
  if (auto* button = qobject_cast<QAbstractButton*>(Widget(name))) return button->isChecked();
  // With neither an item nor a button to ask, rbtn_Mass alone reads as checked.
  return name == "rbtn_Mass";
}

void TToolWindowWidgetView::SetChecked(const std::string& name, bool checked) {
  if (TDkCustomItem* item = Item(name)) {
    item->SetChecked(checked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(Widget(name))) {
    // The boxes' handlers follow clicks only, so setting the mark runs none.
    button->setChecked(checked);
  }
}

// 0 covers a name that is no tool window, a floating window and one without a current dock.
int TToolWindowWidgetView::DockNumber(const std::string& window) const {
  auto* tool = dynamic_cast<TDkToolWindow*>(Widget(window));
  return tool && tool->Docked() && tool->CurrentDock() ? tool->CurrentDock()->Tag : 0;
}

// Takes the same Tag numbers that DockNumber returns. A number no dock carries leaves the window
// where it is.
void TToolWindowWidgetView::DockWindow(const std::string& window, int dockNumber) {
  auto* tool = dynamic_cast<TDkToolWindow*>(Widget(window));
  if (!tool) return;
  for (const ControlEntry* entry : EntriesOfClass("TDkDock"))
    if (entry->Tag == dockNumber)
      if (auto* dock = dynamic_cast<TDkDock*>(Widget(entry->Name))) tool->SetCurrentDock(dock);
}

// The tab widget is found by its inventory name because QTabWidget places its pages in an inner
// stack, so the page's direct parent is not the tab widget.
void TToolWindowWidgetView::ActivateSheet(const std::string& sheet) {
  const ControlEntry* entry = FindControlEntry(sheet);
  QWidget* page = Widget(sheet);
  if (!entry || !page) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(Widget(entry->Parent))) tabs->setCurrentWidget(page);
}

void TToolWindowWidgetView::SetActivePageIndex(const std::string& pageControl, int index) {
  if (auto* tabs = qobject_cast<QTabWidget*>(Widget(pageControl))) tabs->setCurrentIndex(index);
}

void TToolWindowWidgetView::ShowControls(bool show, const std::vector<std::string>& controls) {
  for (const std::string& name : controls) {
    QWidget* widget = Widget(name);
    if (!widget) continue;
    // Showing skips disabled controls: they are hidden even when `show` is true.
    const bool shown = show && Enabled(name);
    const ControlEntry* entry = FindControlEntry(name);
    // A page is shown or hidden through its tab, since hiding the page widget alone would leave
    // the tab in the bar.
    if (entry && std::string_view(entry->Class) == "TTabSheet") {
      if (auto* tabs = qobject_cast<QTabWidget*>(Widget(entry->Parent))) tabs->setTabVisible(tabs->indexOf(widget), shown);
    } else {
      widget->setVisible(shown);
    }
  }
}
