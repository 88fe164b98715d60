/*
 * Looks up controls by inventory name and works or reads them through Qt and the program's own
 * control classes. Failures go to the sink given at construction and the call then returns
 * normally, with nullptr, false or empty text where it has a result, so a scenario can go on after
 * one. Actions that may set off handlers mostly let pending events run before they return, so that
 * the next call meets the window as it then stands. The tab sheet methods share one walk, which
 * climbs from a sheet to its outermost page control.
 */
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

#include <utility>
#include <vector>

#include "Clock.h"
#include "ComboBox.h"
#include "widgets/ControlInventory.h"
#include "DkCustomItem.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "xLed.h"

namespace e2e {

WindowDriver::WindowDriver(TMainForm& window, Clock& clock, bool virtualTime, FailureSink onFailure)
    : window_(window), clock_(clock), virtualTime_(virtualTime), onFailure_(std::move(onFailure)) {}

// Without a sink the failure is dropped. Nothing is thrown here, so a caller that cannot go on has
// to return by itself.
void WindowDriver::Fail(const std::string& what) const {
  if (onFailure_) onFailure_(what);
}

QWidget* WindowDriver::Find(const std::string& name) const {
  QWidget* widget = window_.Widgets().Widget(name);
  if (!widget) Fail("The main window has no control \"" + name + "\"");
  return widget;
}

// Menu items are tried first, then toolbar actions, then widgets, so a name found earlier hides a
// later one. Find() comes last because it reports a failure for a name that is no widget.
void WindowDriver::Click(const std::string& name) {
  if (TDkCustomItem* item = window_.MenuItem(name)) {
    item->Click();
    QApplication::processEvents();
    return;
  }
  // A toolbar item of a page.
  if (QAction* action = window_.Widgets().Action(name)) {
    // Qt ignores trigger() on a disabled action silently; the check turns that into a failure.
    if (!action->isEnabled()) Fail("\"" + name + "\" is disabled and cannot be clicked");
    else action->trigger();
    QApplication::processEvents();
    return;
  }
  QWidget* widget = Find(name);
  if (!widget) return;
  if (!widget->isEnabled()) {
    Fail("\"" + name + "\" is disabled and cannot be clicked");
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    button->click();
  else
    Fail("\"" + name + "\" is not a button");
  QApplication::processEvents();
}

void WindowDriver::ClickItem(const std::string& group, const std::string& caption) {
  QWidget* box = Find(group);
  if (!box) return;
  // The search goes through nested children too, and the first button whose text equals the
  // caption wins. The text is compared whole, with any & that marks a shortcut key.
  for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
    if (button->text().toStdString() == caption) {
      if (!button->isEnabled()) Fail("\"" + caption + "\" of \"" + group + "\" is disabled");
      else button->click();
      QApplication::processEvents();
      return;
    }
  Fail("\"" + group + "\" has no item \"" + caption + "\"");
}

void WindowDriver::Type(const std::string& name, const std::string& text) {
  QWidget* widget = Find(name);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(QString::fromStdString(text));
    // setText() does not send editingFinished, which Qt sends on Return or when the field loses
    // the focus, so handlers that wait for it are called this way.
    emit edit->editingFinished();
  } else if (auto* combo = dynamic_cast<TComboBox*>(widget); combo && combo->isEditable()) {
    // Typed over the whole text, as the user's keys edit it (the combo hears each edit).
    if (!combo->isEnabled()) {
      Fail("\"" + name + "\" is disabled and takes no typing");
      return;
    }
    QLineEdit* line = combo->lineEdit();
    // With everything selected, insert() replaces the old text; for an empty text the selection is
    // deleted instead.
    line->selectAll();
    if (text.empty()) line->del();
    else line->insert(QString::fromStdString(text));
    emit line->editingFinished();
    QApplication::processEvents();
  } else if (widget) {
    Fail("\"" + name + "\" takes no typing");
  }
}

void WindowDriver::Choose(const std::string& name, const std::string& text) {
  auto* combo = dynamic_cast<TComboBox*>(Find(name));
  if (!combo) return;
  // findText() matches the whole text and its case by default, so "Custom" does not find "CUSTOM".
  const int index = combo->findText(QString::fromStdString(text));
  if (index < 0) {
    Fail("\"" + name + "\" has no item \"" + text + "\"");
    return;
  }
  // The index is set before the handler is called, so the handler reads the new choice. It is
  // called even when the item was chosen already.
  combo->SetItemIndex(index);
  if (combo->OnChange) combo->OnChange();
  QApplication::processEvents();
}

void WindowDriver::ShowPage(const std::string& name) {
  auto* pages = window_.Widgets().As<QTabWidget>("pgctrl_main");
  QWidget* page = Find(name);
  // indexOf() also gives -1 for a widget that is not itself a page of this control, so a sheet
  // nested deeper fails here and needs ShowSheet().
  const int index = pages && page ? pages->indexOf(page) : -1;
  if (index < 0) {
    Fail("\"" + name + "\" is not a page of the main window");
    return;
  }
  pages->setCurrentIndex(index);
  QApplication::processEvents();
}

// Walks from the sheet up its page controls by the inventory, calling `visit` with each page
// control and the index of the sheet on it, outermost last. False when a link is missing.
static bool WalkSheets(const MainFormWidgets& widgets, const std::string& name,
                       const std::function<void(QTabWidget&, int)>& visit) {
  // Each round climbs two inventory levels: from a sheet to its page control, then to that
  // control's parent. For sheet B on a control that lies on sheet A, B is visited first and A
  // second; the walk ends at a parent that is no TTabSheet.
  std::string sheet = name;
  while (const ControlEntry* entry = FindControlEntry(sheet)) {
    if (std::string_view(entry->Class) != "TTabSheet") break;
    auto* tabs = qobject_cast<QTabWidget*>(widgets.Widget(entry->Parent));
    const int index = tabs ? tabs->indexOf(widgets.Widget(sheet)) : -1;
    if (index < 0) return false;
    visit(*tabs, index);
    const ControlEntry* control = FindControlEntry(entry->Parent);
    if (!control) return false;
    sheet = control->Parent;
  }
  // An unchanged name means that no round was completed: the name is unknown or not a tab sheet.
  return sheet != name;
}

void WindowDriver::ShowSheet(const std::string& name) {
  // The walk runs from the inside out, so its links are collected and then played backwards. No
  // sheet is switched unless the whole chain was found.
  std::vector<std::pair<QTabWidget*, int>> chain;
  if (!WalkSheets(window_.Widgets(), name, [&](QTabWidget& tabs, int index) { chain.emplace_back(&tabs, index); })) {
    Fail("\"" + name + "\" is not a tab sheet of the main window");
    return;
  }
  // The outer sheets first, as the user clicks down to it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->first->setCurrentIndex(it->second);
  QApplication::processEvents();
}

bool WindowDriver::SheetOffered(const std::string& name) const {
  // One hidden tab anywhere on the way up makes the answer false, even if the sheet's own tab is
  // shown.
  bool offered = true;
  if (!WalkSheets(window_.Widgets(), name, [&](QTabWidget& tabs, int index) { offered = offered && tabs.isTabVisible(index); })) {
    Fail("\"" + name + "\" is not a tab sheet of the main window");
    return false;
  }
  return offered;
}

bool WindowDriver::ClickSheetTabs(const std::string& name) {
  std::vector<std::pair<QTabWidget*, int>> chain;
  if (!WalkSheets(window_.Widgets(), name, [&](QTabWidget& tabs, int index) { chain.emplace_back(&tabs, index); })) {
    Fail("\"" + name + "\" is not a tab sheet of the main window");
    return false;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // An inner tab bar becomes visible and gets its layout once the sheet around it is in front,
    // so the switch made in the round before is handled before this bar is measured.
    QApplication::processEvents();
    QTabBar* bar = it->first->tabBar();
    // The bar must name this same tab at the middle of its rectangle, or the tab counts as having
    // no place. Outer sheets already switched stay in front when false is returned.
    const QRect place = bar->tabRect(it->second);
    if (!it->first->isTabVisible(it->second) || !bar->isVisible() || place.isEmpty() ||
        bar->tabAt(place.center()) != it->second)
      return false;
    it->first->setCurrentIndex(it->second);
  }
  QApplication::processEvents();
  return true;
}

std::string WindowDriver::Text(const std::string& name) const {
  QWidget* widget = Find(name);
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* combo = dynamic_cast<TComboBox*>(widget)) return combo->Text();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title().toStdString();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText().toStdString();
  // A missing widget fails every cast above and was reported by Find(), so it is not reported a
  // second time.
  if (widget) Fail("\"" + name + "\" shows no text");
  return {};
}

bool WindowDriver::Enabled(const std::string& name) const {
  if (TDkCustomItem* item = window_.MenuItem(name)) return item->Enabled();
  if (QAction* action = window_.Widgets().Action(name)) return action->isEnabled();
  QWidget* widget = Find(name);
  return widget && widget->isEnabled();
}

bool WindowDriver::Checked(const std::string& name) const {
  if (TDkCustomItem* item = window_.MenuItem(name)) return item->Checked();
  auto* button = qobject_cast<QAbstractButton*>(Find(name));
  return button && button->isChecked();
}

bool WindowDriver::LedLit() const {
  auto* led = dynamic_cast<TxLed*>(Find("InstrLED"));
  return led && led->Active();
}

std::string WindowDriver::Caption() const { return window_.windowTitle().toStdString(); }

std::string WindowDriver::Log() const { return Text("DebugMemo"); }

void WindowDriver::Wait(std::int64_t ms) {
  if (virtualTime_) {
    // Events already waiting are handled before the virtual time moves, so their handlers still
    // see the earlier time; the second call handles what the wait brought about.
    QApplication::processEvents();
    clock_.PumpWait(ms);
    QApplication::processEvents();
  } else {
    clock_.PumpWait(ms);
  }
}

bool WindowDriver::WaitFor(const std::function<bool()>& done, std::int64_t ms) {
  // The condition is tested before the first wait, so with `ms` 0 it is tested without waiting.
  // Time goes in steps of 10: with 25 the waits start at 0, 10 and 20 and last 30 in all. `done`
  // runs once more for the result, so it must bear being called again after it held.
  for (std::int64_t waited = 0; !done() && waited < ms; waited += 10) Wait(10);
  return done();
}

}  // namespace e2e
