#pragma once
// Works the main window as an operator does, by the controls' inventory names: clicks buttons,
// radio buttons, check boxes and menu items, types into fields, chooses from lists, shows a
// page, and reads captions, texts, states, the connection light and the log. Waiting lets the
// program handle its events: on the virtual clock time moves on at once, on the real clock the
// wait lasts. A name that is not in the window is a failure.
#include <cstdint>
#include <functional>
#include <string>

#include "Failure.h"

class Clock;
class QWidget;
class TMainForm;

namespace e2e {

class WindowDriver {
public:
  WindowDriver(TMainForm& window, Clock& clock, bool virtualTime, FailureSink onFailure);

  TMainForm& Window() { return window_; }
  // The widget of `name`; nullptr (and a failure) when the window has none.
  QWidget* Find(const std::string& name) const;

  // A button, radio button or check box; a menu item of the menu bar or a toolbar item of a
  // page by its name.
  void Click(const std::string& name);
  // Clicks the item captioned `caption` of the radio group `group`.
  void ClickItem(const std::string& group, const std::string& caption);
  // Replaces the text of an edit field or of a drop-down list that takes typing.
  void Type(const std::string& name, const std::string& text);
  // Chooses the item `text` of a drop-down list as the user does (its change handler runs).
  void Choose(const std::string& name, const std::string& text);
  // Brings the page `name` ("tbsht_Setup") of the main page control to the front.
  void ShowPage(const std::string& name);
  // Brings the tab sheet `name` ("tbsht_S1Graph") to the front with every sheet it lies on.
  void ShowSheet(const std::string& name);
  // Whether the tab of sheet `name` and those of the sheets it lies on are shown.
  bool SheetOffered(const std::string& name) const;
  // Clicks down to sheet `name` by its tabs, as the operator does: each tab, outermost first,
  // where its tab bar shows it. False (nothing more clicked) at a tab that is hidden or has no
  // place on its bar.
  bool ClickSheetTabs(const std::string& name);

  std::string Text(const std::string& name) const;  // caption, label, field or list text
  bool Enabled(const std::string& name) const;
  bool Checked(const std::string& name) const;
  bool LedLit() const;  // InstrLED
  std::string Caption() const;
  std::string Log() const;  // DebugMemo
  bool Logged(const std::string& fragment) const { return Log().find(fragment) != std::string::npos; }

  // Lets `ms` pass while the program handles its events.
  void Wait(std::int64_t ms);
  // Waits until `done` holds or `ms` passed; returns `done()`.
  bool WaitFor(const std::function<bool()>& done, std::int64_t ms);

  // Reports a failure of the scenario that works the window.
  void Fail(const std::string& what) const;

private:

  TMainForm& window_;
  Clock& clock_;
  bool virtualTime_;
  FailureSink onFailure_;
};

}  // namespace e2e
