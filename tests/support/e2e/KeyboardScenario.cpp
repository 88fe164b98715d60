// The keyboard scenario: every page of the main window worked by the keyboard alone. On each
// page, and on each sheet of its page controls (chosen on their tab rows with the arrow keys),
// Tab goes round the window's controls: it never stays on one control, comes back to where it
// started, and on the way reaches every command the window shows there (the toolbars' commands
// and the buttons); Shift+Tab goes round the other way as well; F10 opens the menu bar and
// Escape closes it. A command reached runs with Space. A graph's toolbar commands open from the
// keyboard on the focused graph. Print Preview, the Data File Management wizard with its list
// of data sets and the report designer with its Text Settings and Expression settings are gone
// round the same way.
//
// Every control a round passes is named for a screen reader as the window captions it, with the
// value it shows, and shows in the view when it has the focus. These failures are told once for
// each control, with the screen's size and scale. On each page its controls of each kind that
// hold a value (KeyedChanges) are changed by the keyboard and put back, named and valued as
// they show after each change. The "keyboard-1100x700" scenario goes the same way round the
// main window made 1100 x 700.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QProcess>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AccessibilityBus.h"
#include "AccessibleNames.h"
#include "AnalysisDataSets.h"
#include "Controls.h"
#include "DkMenuLoop.h"
#include "Dialogs.h"
#include "datasets/OpenDataDlg.h"
#include "datasets/OpenDataForm.h"
#include "PlotComponent.h"
#include "ProgramState.h"
#include "RbDesignerDocument.h"
#include "RbDesignerWindow.h"
#include "ScrollIntoView.h"
#include "ShownPreview.h"
#include "Scenarios.h"
#include "Settings.h"
#include "settings/UnitSelection.h"
#include "window/MainForm.h"
#include "window/MainFormLifecycle.h"
#include "widgets/MainFormWidgets.h"
#include "WindowDriver.h"
#include "WindowManagerSettle.h"

namespace e2e {

namespace {

// A window activated: on X11 the window manager (or the server) hands it the keyboard in its
// own time, waited for.
void WaitUntilActive(WindowDriver& w, QWidget& window) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    SettleWithWindowManager(kWindowManagerDeadlineMs, [&window] { return window.isActiveWindow(); });
  else
    w.WaitFor([&window] { return window.isActiveWindow(); }, 1000);
}
void WaitUntilActive(WindowDriver& w) { WaitUntilActive(w, w.Window()); }

// More presses than any round of the window's controls takes.
constexpr int kMostPresses = 600;

// The control's name: its own, a toolbar command's (or its text), or "tabs of" / "<class> of" its nearest named
// ancestor.
std::string FocusName(const QWidget* widget) {
  if (!widget) return "(nothing)";
  if (auto* tool = qobject_cast<const QToolButton*>(widget); tool && tool->defaultAction())
    return (tool->defaultAction()->objectName().isEmpty() ? tool->defaultAction()->text().remove(u'&')
                                                          : tool->defaultAction()->objectName())
        .toStdString();
  if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QStringLiteral("qt_")))
    return widget->objectName().toStdString();
  std::string kind = qobject_cast<const QTabBar*>(widget) ? "tabs" : widget->metaObject()->className();
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (!up->objectName().isEmpty() && !up->objectName().startsWith(QStringLiteral("qt_")))
      return kind + " of " + up->objectName().toStdString();
  return kind;
}

// The screen the tour runs on: its size in the screen's own pixels and the scale the program
// draws at.
std::string TourScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return "no screen";
  const qreal scale = screen->devicePixelRatio();
  const QSize size = screen->geometry().size() * scale;
  std::string text = "a " + std::to_string(size.width()) + "x" + std::to_string(size.height()) + " screen";
  if (scale != 1) text += " scaled " + QString::number(scale).toStdString();
  return text;
}

// Failures of the controls the rounds pass, told once for each control and fault in a run.
std::set<std::string>& ToldOfControls() {
  static std::set<std::string> told;
  return told;
}

// A control a round passes: named as shown; inside the view while it has the focus.
void CheckPassed(const QWidget& control, bool focused, const std::string& where, const WindowDriver& w) {
  const std::string name = FocusName(&control);
  for (const std::string& fault : SpokenFaults(control))
    if (ToldOfControls().insert(name + " " + fault).second) w.Fail(where + ": " + name + " " + fault);
  if (focused && !ShowsInView(control) && ToldOfControls().insert(name + " out of view").second) {
    const QRect shown = ShownPart(control);
    // The innermost of the widgets it lies in that cuts it.
    std::string cut = "the window";
    for (const QWidget* up = control.parentWidget(); up && !up->isWindow(); up = up->parentWidget())
      if (!QRect(control.mapFrom(up, QPoint(0, 0)), up->size()).contains(control.rect())) {
        cut = FocusName(up) + " (" + std::to_string(up->width()) + "x" + std::to_string(up->height()) + ")";
        break;
      }
    const QPoint at = control.mapTo(control.window(), QPoint(0, 0));
    w.Fail(where + ": " + name + " has the focus outside the view on " + TourScreen() + " (its " +
           std::to_string(control.width()) + "x" + std::to_string(control.height()) + " at " + std::to_string(at.x()) +
           "," + std::to_string(at.y()) + " in the window show " +
           (shown.isEmpty() ? std::string("nothing") : RectText(shown)) + ", cut by " + cut + ")");
  }
}

// The controls a round passed as the desktop's accessibility bus tells them to a screen reader,
// where the run reads the bus (one read for them all): each fault told once for each control.
void CheckHeard(const std::vector<const QWidget*>& controls, const std::string& where, const WindowDriver& w) {
  if (!AccessibilityBusInUse()) return;
  std::vector<std::pair<const QWidget*, std::string>> named;
  for (const QWidget* control : controls) named.push_back({control, FocusName(control)});
  for (const std::string& fault : BusFaults(named))
    if (ToldOfControls().insert(fault).second) w.Fail(where + ": " + fault);
  std::printf("keyboard: %s: %zu control(s) read over the accessibility bus\n", where.c_str(), controls.size());
}

// The key presses typed on the display that came to the program handed on by the desktop's
// accessibility bus: with a screen reader following the program, Qt's bridge holds each press
// back, offers it to the bus and hands the program a copy of it (no longer the window system's).
int& RelayedPresses() {
  static int presses = 0;
  return presses;
}

// The paces the keys are typed at on the display, in ms between keys: as quickly as a practised
// hand types them (xdotool's own), and at a person's pace, unhurried and slow.
constexpr std::array<int, 3> kTypingPaces{12, 150, 300};

// Keys typed on the X11 display with xdotool, as the user types them (through the window system:
// the shortcut override, the window and the focus, not a key handed to a widget), one at a time:
// each goes once the program has seen the release of the one before (or a second has passed),
// so a menu loop or a dialog a key starts receives the next. The keys of one entry ("F10 Escape
// Tab") go in one run of xdotool, `paceMs` apart, whatever the program does meanwhile. Runs on a
// timer, inside any loop a key starts. Empty when every key was typed, else what failed.
std::string TypeOnDisplay(const QStringList& keys, int paceMs = 12, int deadlinePerKeyMs = 15000) {
  struct Seen : QObject {
    int releases = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched) && !event->spontaneous())
        ++RelayedPresses();
      // A release reaches the window first, then its widget: counted once, at the window.
      if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(watched) &&
          !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        ++releases;
      return false;
    }
  } seen;
  QApplication::instance()->installEventFilter(&seen);
  std::string failed;
  int next = 0;
  int waitingFor = 0;  // releases seen when the key went
  bool done = false;
  QElapsedTimer since;
  // xdotool runs beside the program, which handles each key as it comes (a run that blocked it
  // would hand it all of them at once).
  QProcess xdotool;
  bool typing = false;
  QTimer pace;
  QObject::connect(&pace, &QTimer::timeout, [&] {
    if (done) return;
    if (typing) {
      if (xdotool.state() != QProcess::NotRunning) return;
      typing = false;
      if (xdotool.error() == QProcess::FailedToStart || xdotool.exitStatus() != QProcess::NormalExit ||
          xdotool.exitCode() != 0) {
        failed = "xdotool failed on " + keys[next].toStdString();
        done = true;
        return;
      }
      ++next;
      since.restart();
    }
    // A menu loop swallows the keys it handles before any filter here sees them: a key not seen
    // goes on after a second.
    if (next > 0 && seen.releases <= waitingFor && since.elapsed() < 1000) return;
    // The key before has been handled: a moment for what it started (a loop, a window).
    if (next > 0 && since.elapsed() < 150) return;
    if (next == keys.size()) {
      done = true;
      return;
    }
    waitingFor = seen.releases;
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(paceMs)};
    arguments += keys[next].split(u' ', Qt::SkipEmptyParts);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    typing = true;
  });
  pace.start(20);
  QElapsedTimer total;
  total.start();
  while (!done && total.elapsed() < deadlinePerKeyMs * (keys.size() + 1)) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  pace.stop();
  if (xdotool.state() != QProcess::NotRunning) {
    xdotool.kill();
    xdotool.waitForFinished(1000);
  }
  QApplication::instance()->removeEventFilter(&seen);
  if (!done && failed.empty()) failed = "the keys were not all typed";
  return failed;
}

// Whether keys can be typed on the display (an X11 display with xdotool).
bool CanTypeOnDisplay() {
  return QGuiApplication::platformName() == QLatin1String("xcb") &&
         QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0;
}

// A key pressed and released at the control of `window` that has the focus (the window when none
// has).
void PressIn(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QWidget* at = window.focusWidget() ? window.focusWidget() : &window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(at, &press);
  at = window.focusWidget() ? window.focusWidget() : &window;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(at, &release);
}
void TabIn(QWidget& window) { PressIn(window, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); }

// A window besides the main one (a dialog, the report designer) gone round with Tab from the
// control that has the focus until the focus comes back to it: each control passed is checked,
// and every command the window shows (its shown, enabled push and tool buttons) is passed. The
// names of the commands passed.
std::set<std::string> WindowRound(QWidget& window, const std::string& where, const WindowDriver& w) {
  std::set<const QWidget*> passed;
  QWidget* start = window.focusWidget();
  if (!start) {
    w.Fail(where + ": no control has the focus");
    return {};
  }
  CheckPassed(*start, true, where, w);
  passed.insert(start);
  for (int i = 0; i < kMostPresses; ++i) {
    QWidget* from = window.focusWidget();
    TabIn(window);
    QApplication::processEvents();
    QWidget* to = window.focusWidget();
    if (!to || to == from) {
      w.Fail(where + ": Tab on " + FocusName(from) + (to ? " stays there" : " leaves no control with the focus"));
      break;
    }
    CheckPassed(*to, true, where, w);
    if (to == start) break;
    passed.insert(to);
  }
  if (window.focusWidget() != start) w.Fail(where + ": Tab never comes back to " + FocusName(start));
  std::vector<const QWidget*> heard{start};
  heard.insert(heard.end(), passed.begin(), passed.end());
  CheckHeard(heard, where, w);
  std::set<std::string> names;
  for (const QWidget* control : passed) names.insert(FocusName(control));
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (button->window() != &window || !button->isVisible() || !button->isEnabled()) continue;
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) continue;
    if (!passed.count(button)) w.Fail(where + ": Tab never reaches " + FocusName(button));
  }
  return names;
}

// The page control that the sheet holding the tab row `row` lies on.
QTabWidget* OuterPages(const QTabBar& row) {
  const QWidget* pages = row.parentWidget();
  for (QWidget* up = pages ? pages->parentWidget() : nullptr; up; up = up->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(up)) return tabs;
  return nullptr;
}

// A command the window shows now: a toolbar's command or a button.
struct Command {
  std::string name;
  QWidget* control;  // the toolbar's button for the command, or the button
};

class Keyboard {
public:
  explicit Keyboard(WindowDriver& w) : w_(w), window_(w.Window()) {}

  QWidget* Focused() const { return window_.focusWidget(); }

  // A key pressed and released at the control that has the focus (the window when none has).
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    PressIn(window_, key, modifiers, text);
  }
  void Tab(bool back = false) {
    if (back) Press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
    else Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  }

  // The window has the keyboard, as it has when the operator presses a key in it: a dialog that
  // closed leaves the window manager to hand it back in its own time (and may leave no window
  // active). Keys sent to a window that is not active move its focus without telling the
  // controls, so nothing follows the focus until the window is activated.
  void TakeKeyboard() {
    if (window_.isActiveWindow()) return;
    window_.activateWindow();
    WaitUntilActive(w_);
  }

  // Tab until `target` has the focus; false (and a failure) when it is not reached.
  bool TabTo(QWidget* target, const std::string& where) {
    TakeKeyboard();
    if (!Focused()) Tab();
    for (int i = 0; i < kMostPresses && Focused() != target; ++i) {
      QWidget* from = Focused();
      Tab();
      if (Focused() == from) break;
    }
    if (Focused() == target) return true;
    w_.Fail(where + ": Tab does not reach " + FocusName(target) + " (the focus is left on " + FocusName(Focused()) + ")");
    return false;
  }

  // The page (or sheet) `index` of the tab row `bar`, which has the focus, chosen with the arrow
  // keys.
  bool ArrowTo(QTabBar& bar, int index) {
    for (int i = 0; i <= bar.count() && bar.currentIndex() != index; ++i)
      Press(index > bar.currentIndex() ? Qt::Key_Right : Qt::Key_Left);
    QApplication::processEvents();
    return bar.currentIndex() == index;
  }

  // Tab (or Shift+Tab) from `start`, which has the focus, until the focus comes back to it: the
  // controls on the way. Each press must move the focus on.
  std::vector<QWidget*> Round(QWidget* start, bool back, const std::string& where) {
    std::vector<QWidget*> passed;
    CheckPassed(*start, true, where, w_);
    const std::string key = back ? "Shift+Tab" : "Tab";
    for (int i = 0; i < kMostPresses; ++i) {
      QWidget* from = Focused();
      Tab(back);
      QWidget* to = Focused();
      if (!to) {
        w_.Fail(where + ": " + key + " on " + FocusName(from) + " leaves no control with the focus");
        return passed;
      }
      if (to == from) {
        w_.Fail(where + ": " + key + " stays on " + FocusName(from));
        return passed;
      }
      QApplication::processEvents();
      // Back where it started, the control is in view again.
      CheckPassed(*to, Focused() == to, where, w_);
      if (to == start) return passed;
      passed.push_back(to);
    }
    std::string last;
    for (std::size_t i = passed.size() > 6 ? passed.size() - 6 : 0; i < passed.size(); ++i) last += " " + FocusName(passed[i]);
    w_.Fail(where + ": " + key + " never comes back to " + FocusName(start) + " (it circles:" + last + ")");
    return passed;
  }

  // The commands the window shows now: each shown toolbar's commands (its buttons; a command
  // folded behind the toolbar's extension button has its button hidden) and the shown, enabled
  // buttons.
  std::vector<Command> ShownCommands() const {
    std::vector<Command> commands;
    for (QToolBar* bar : window_.findChildren<QToolBar*>()) {
      if (!bar->isVisible() || bar->window() != &window_) continue;
      for (QAction* action : bar->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button) continue;  // a control on the toolbar (a check box), not a command
        commands.push_back({action->objectName().isEmpty() ? action->text().toStdString()
                                                            : action->objectName().toStdString(),
                            button});
      }
    }
    for (QPushButton* button : window_.findChildren<QPushButton*>())
      if (button->window() == &window_ && button->isVisible() && button->isEnabled())
        commands.push_back({FocusName(button), button});
    return commands;
  }

  // Every command shown now lies on the round; each one missing is told once per page.
  void CheckCommandsOnRound(const std::vector<QWidget*>& round, QWidget* start, const std::string& where) {
    std::set<QWidget*> reached(round.begin(), round.end());
    reached.insert(start);
    for (const Command& command : ShownCommands()) {
      ++commandsSeen_;
      if (reached.count(command.control)) continue;
      const bool folded = !command.control->isVisible();
      if (folded) {
        // Folded where its toolbar is short of room: the extension button's menu holds it.
        QWidget* bar = command.control->parentWidget();
        QWidget* extension = bar ? bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")) : nullptr;
        if (extension && extension->isVisible() && reached.count(extension)) continue;
      }
      if (!told_.insert(command.name).second) continue;
      if (folded)
        w_.Fail(where + ": " + command.name + " is folded behind its toolbar's extension button, out of Tab's reach");
      else
        w_.Fail(where + ": Tab never reaches " + command.name);
    }
  }

  // On the tab row `bar` (which has the focus), each offered sheet in turn (or only `only`): the
  // rounds both ways, their commands, then the tab rows inside the sheet the same way.
  void Explore(QTabBar& bar, const std::string& where, int only = -1) {
    auto* tabs = qobject_cast<QTabWidget*>(bar.parentWidget());
    if (!tabs) return;
    for (int i = 0; i < bar.count(); ++i) {
      if ((only >= 0 && i != only) || !bar.isTabVisible(i) || !bar.isTabEnabled(i)) continue;
      const std::string here = where + " > " + bar.tabText(i).toStdString();
      if (Focused() != &bar && !TabTo(&bar, here)) return;
      if (!ArrowTo(bar, i)) {
        w_.Fail(here + ": the arrow keys on the tab row do not bring the sheet to the front");
        continue;
      }
      ++sheetsVisited_;
      const std::vector<QWidget*> forth = Round(&bar, false, here);
      if (Focused() != &bar) return;
      std::vector<const QWidget*> heard{&bar};
      heard.insert(heard.end(), forth.begin(), forth.end());
      CheckHeard(heard, here, w_);
      CheckCommandsOnRound(forth, &bar, here);
      ++sheetsChecked_;
      Round(&bar, true, here);
      if (Focused() != &bar) return;
      // The tab rows inside this sheet, as Tab reaches them.
      QWidget* sheet = tabs->widget(i);
      std::vector<QTabBar*> inner;
      for (QWidget* control : forth)
        if (auto* row = qobject_cast<QTabBar*>(control); row && sheet->isAncestorOf(row) && OuterPages(*row) == tabs)
          inner.push_back(row);
      for (QTabBar* row : inner) {
        if (!TabTo(row, here)) return;
        Explore(*row, here);
      }
    }
  }

  // The page `pageName` of the main window chosen from the pages' tab row by the keyboard, then
  // explored.
  void WorkPage(const std::string& pageName) {
    auto* pages = window_.Widgets().As<QTabWidget>("pgctrl_main");
    QWidget* page = w_.Find(pageName);
    if (!pages || !page) {
      w_.Fail("the page " + pageName + " is not there");
      return;
    }
    QTabBar* row = pages->tabBar();
    const int index = pages->indexOf(page);
    const std::string where = PageName(pageName);
    told_.clear();
    commandsSeen_ = 0;
    sheetsVisited_ = 0;
    sheetsChecked_ = 0;
    if (!TabTo(row, where)) return;
    Explore(*row, where, index);
    OpenMenuBar(where);
    if (commandsSeen_ == 0 && sheetsChecked_ > 0) w_.Fail(where + ": no command shown on the page was found to check");
    std::printf("keyboard: %s: %d sheet(s), %d command(s) checked\n", where.c_str(), sheetsVisited_, commandsSeen_);
  }

  // "<caption> page" of the main window's page `pageName`.
  std::string PageName(const std::string& pageName) const {
    auto* pages = window_.Widgets().As<QTabWidget>("pgctrl_main");
    QWidget* page = w_.Find(pageName);
    return (pages && page ? pages->tabText(pages->indexOf(page)).toStdString() : pageName) + " page";
  }

  // The page `pageName` brought to the front from the pages' tab row by the keyboard.
  bool ChoosePage(const std::string& pageName) {
    auto* pages = window_.Widgets().As<QTabWidget>("pgctrl_main");
    QWidget* page = w_.Find(pageName);
    if (!pages || !page) {
      w_.Fail("the page " + pageName + " is not there");
      return false;
    }
    if (!TabTo(pages->tabBar(), PageName(pageName))) return false;
    if (ArrowTo(*pages->tabBar(), pages->indexOf(page))) return true;
    w_.Fail(PageName(pageName) + ": the arrow keys on the tab row do not bring the page to the front");
    return false;
  }

  // Brings the focus to the toolbar command `name` by Tab and runs it with Space; false when Tab
  // does not reach it.
  bool RunCommand(const std::string& name, const std::string& where) {
    QAction* action = window_.Widgets().Action(name);
    auto* bar = action ? qobject_cast<QToolBar*>(action->parent()) : nullptr;
    QWidget* button = bar ? bar->widgetForAction(action) : nullptr;
    if (!button) {
      w_.Fail(where + ": " + name + " has no button on a toolbar");
      return false;
    }
    if (!TabTo(button, where)) return false;
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::processEvents();
    return true;
  }

  // The controls of the page `pageName` that hold a value (KeyedChanges), each reached by Tab,
  // changed by its keys and put back: named as captioned, its value what it shows, after each
  // change. A question a change asks is answered No. The settings the program writes (which its
  // next start reads) are the same afterwards.
  void ChangeValues(Session& session, const std::string& pageName) {
    QWidget* page = w_.Find(pageName);
    const std::string where = PageName(pageName);
    const INIinfoRec settings = SettingsNow();
    for (const KeyedChange& change : KeyedChanges()) {
      QWidget* control = window_.Widgets().Widget(change.control);
      if (!page || !control || !page->isAncestorOf(control) || !TabTo(control, where)) continue;
      if (!change.question.empty()) session.Dialogs().ExpectMessage(change.question, mrNo);
      const auto overTheBus = [](const QWidget& changed) -> std::vector<std::string> {
        if (!AccessibilityBusInUse()) return {};
        std::string error;
        const std::optional<HeardWindow> heard = ReadAccessibilityBus(error);
        return heard ? HeardFaults(changed, *heard) : std::vector<std::string>{error};
      };
      for (const std::string& fault : KeyedChangeFaults(*control, change, overTheBus))
        w_.Fail(where + ": " + FocusName(control) + " " + fault + " (on " + TourScreen() + ")");
      std::printf("keyboard: %s: %s changed by the keyboard and put back\n", where.c_str(), FocusName(control).c_str());
    }
    const INIinfoRec after = SettingsNow();
    if (after == settings) return;
    std::string changed;
    for (int row = 1; row <= kIntegerSettingCount; ++row)
      if (after.Integer(row) != settings.Integer(row))
        changed += std::string(" ") + IntegerSettings[static_cast<std::size_t>(row - 1)].Key + " " +
                   std::to_string(settings.Integer(row)) + " -> " + std::to_string(after.Integer(row));
    if (!(after.Templates == settings.Templates)) changed += " the templates";
    if (!(after.LastFile == settings.LastFile)) changed += " the last sample";
    w_.Fail(where + ": the settings the program writes are not put back with the values:" + changed);
  }

  // What the program writes to its settings now.
  INIinfoRec SettingsNow() const {
    INIinfoRec settings;
    if (window_.Lifecycle().OnCollectSettings) window_.Lifecycle().OnCollectSettings(settings);
    return settings;
  }

  // F10 opens the menu bar (its menus hold the window's other commands) and Escape closes it
  // again, whichever control has the focus.
  void OpenMenuBar(const std::string& where) {
    bool opened = false;
    // Looked at from within the menu's loop (every 10 ms, for at most a second): Escape ends it.
    // The timer goes once F10 has been handled.
    QTimer look;
    int looks = 0;
    QObject::connect(&look, &QTimer::timeout, [this, &opened, &looks, &look] {
      if (DkMenuLoopRunning()) {
        opened = true;
        Press(Qt::Key_Escape);
      } else if (++looks > 100) {
        look.stop();
      }
    });
    TakeKeyboard();
    look.start(10);
    const std::string from = FocusName(Focused());
    Press(Qt::Key_F10);
    QApplication::processEvents();
    look.stop();
    if (!opened) w_.Fail(where + ": F10 on " + from + " does not open the menu bar");
    if (DkMenuLoopRunning()) w_.Fail(where + ": Escape does not close the menu bar");
  }

private:
  WindowDriver& w_;
  TMainForm& window_;
  std::set<std::string> told_;
  int commandsSeen_ = 0;
  int sheetsVisited_ = 0;
  int sheetsChecked_ = 0;  // whose round came back to its tab row
};

}  // namespace

Scenario KeyboardScenario(QSize window) {
  const std::string size = window.isValid() ? std::to_string(window.width()) + "x" + std::to_string(window.height()) : "";
  Scenario s{size.empty() ? "keyboard" : "keyboard-" + size,
             "every page worked by the keyboard alone: Tab reaches each command of each page and sheet "
             "and never stays on one control" + (size.empty() ? std::string() : ", in a " + size + " window"),
             // An instrument on a pseudo-terminal gives the port chooser a port besides None.
             InstrumentKind::Pty, {}};
  s.onDisplayOnly = window.isValid();
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](Session& session) {
    *ids = WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  s.steps.push_back({"window-active", [](Session&, WindowDriver& w) {
                       ToldOfControls().clear();
                       w.Window().activateWindow();
                       WaitUntilActive(w);
                     }});
  // Resized only on a real display: the offscreen platform keeps windows within its own small
  // screen.
  if (window.isValid())
    s.steps.push_back({"window-" + size, [window](Session&, WindowDriver& w) {
                         if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                         ResizeMainWindow(w, window);
                         if (w.Window().size() != window)
                           w.Fail("the main window is " + std::to_string(w.Window().width()) + "x" +
                                  std::to_string(w.Window().height()) + ", not the size asked for, on " + TourScreen());
                         WaitUntilActive(w);
                       }});
  // The menu bar by keys typed on the display, quickly as a practised hand types them (xdotool's
  // 12 ms apart) and at a person's pace (150 and 300 ms): F10, Escape and Tab leave the menus with the
  // one Escape, and Tab then moves the focus on from where it was. With the accessibility bus in use
  // the keys come as a screen reader's desktop hands them on, through the bus.
  s.steps.push_back({"keys-menu-bar-escape", [](Session&, WindowDriver& w) {
                       if (!CanTypeOnDisplay()) return;
                       Keyboard keys(w);
                       const int relayedBefore = RelayedPresses();
                       struct Relayed {
                         WindowDriver& w;
                         int before;
                         ~Relayed() {
                           if (AccessibilityBusInUse() && RelayedPresses() == before)
                             w.Fail("no key typed on the display came through the accessibility bus, as a screen "
                                    "reader's desktop hands them on: nothing followed the program over the bus");
                         }
                       } relayed{w, relayedBefore};
                       for (const int pace : kTypingPaces) {
                         const std::string typed = "F10, Escape, Tab " + std::to_string(pace) + " ms apart";
                         if (!keys.ChoosePage("tbsht_Setup")) return;
                         QWidget* from = keys.Focused();
                         // The typing waits inside the menu's loop while it runs: a loop still
                         // running three seconds after the keys began (they take well under one)
                         // kept the keyboard after the Escape, and is ended here.
                         bool kept = false;
                         QElapsedTimer typing;
                         typing.start();
                         QTimer watch;
                         QObject::connect(&watch, &QTimer::timeout, [&] {
                           if (!DkMenuLoopRunning() || typing.elapsed() < 3000) return;
                           kept = true;
                           PressIn(w.Window(), Qt::Key_Escape);
                         });
                         watch.start(50);
                         const std::string failed = TypeOnDisplay({QStringLiteral("F10 Escape Tab")}, pace);
                         watch.stop();
                         if (!failed.empty()) return w.Fail(typed + " on the display: " + failed);
                         // What the keys did, once the program has had every one of them.
                         w.WaitFor([&keys, from] { return !DkMenuLoopRunning() && keys.Focused() != from; }, 1000);
                         if (kept || DkMenuLoopRunning()) {
                           w.Fail(typed + ": the menu bar still has the keyboard after the one Escape");
                           if (DkMenuLoopRunning()) PressIn(w.Window(), Qt::Key_Escape);
                           continue;
                         }
                         if (keys.Focused() == from)
                           w.Fail(typed + ": the Tab after the Escape did not move the focus on from " + FocusName(from));
                       }
                     }});
  // A unit chosen from its list by keys typed on the display (Alt+Down, End, Enter), as quickly
  // as a practised hand types them and at a person's pace, asks whether to exit for the restart,
  // in the program's real message box; three seconds later one Escape answers No: the box
  // closes, the window stays, the unit in force is kept, and the Enter that chose the unit runs
  // nothing else (the Setup page's default button, Connect, would say "No Instrument
  // Connected").
  s.steps.push_back({"keys-restart-question-escape", [](Session& session, WindowDriver& w) {
                       if (!CanTypeOnDisplay()) return;
                       Keyboard keys(w);
                       auto* chooser = qobject_cast<QComboBox*>(w.Find("cbx_DistUnits"));
                       if (!chooser || chooser->count() < 2) return w.Fail("no Distance chooser with two units");
                       for (const int pace : kTypingPaces) {
                         // Where a screen reader's desktop hands the keys on, only a person's pace:
                         // keys 12 ms apart can come back after the list they were typed into has
                         // gone.
                         if (pace < 100 && AccessibilityBusInUse()) continue;
                         const std::string typed = " (keys " + std::to_string(pace) + " ms apart)";
                         if (!keys.ChoosePage("tbsht_Setup") || !keys.TabTo(chooser, "Setup page")) return;
                         const int before = chooser->currentIndex();
                         if (before == chooser->count() - 1) return w.Fail("the Distance chooser shows its last unit already");
                         const std::uint8_t inForce = UnitIndexOf(UnitQuantity::Distance);
                         // The Enter chooses at its shortcut check and its own press comes to the
                         // program once the question is answered (later still where a screen
                         // reader's desktop hands keys on): what comes after the answer is watched
                         // until that press has come.
                         struct AfterAnswer : QObject {
                           bool answered = false;
                           bool enterCame = false;
                           int askedAgain = 0;
                           bool eventFilter(QObject* watched, QEvent* event) override {
                             if (!answered) return false;
                             // Where the bus hands keys on (as it did the keys typed before), the
                             // window system's press is held back and only the copy handed on comes
                             // to the program.
                             if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched) &&
                                 !(RelayedPresses() > 0 && event->spontaneous())) {
                               const int key = static_cast<QKeyEvent*>(event)->key();
                               if (key == Qt::Key_Return || key == Qt::Key_Enter) enterCame = true;
                             } else if (event->type() == QEvent::Show) {
                               auto* shown = qobject_cast<QWidget*>(watched);
                               if (shown && shown->isWindow() && shown->windowTitle().contains(QStringLiteral("Confirm")))
                                 ++askedAgain;
                             }
                             return false;
                           }
                         };
                         auto after = std::make_shared<AfterAnswer>();
                         QApplication::instance()->installEventFilter(after.get());
                         auto asked = std::make_shared<bool>(false);
                         session.ExpectModal("Confirm", [asked, pace, typed, &w, after](QWidget& box) {
                           *asked = true;
                           // As the operator reads the question before answering it.
                           w.WaitFor([] { return false; }, 3000);
                           const std::string failed = TypeOnDisplay({QStringLiteral("Escape")}, pace);
                           if (!failed.empty()) w.Fail("Escape on the restart question" + typed + ": " + failed);
                           if (w.WaitFor([&box] { return !box.isVisible(); }, 2000)) {
                             after->answered = true;
                             return;
                           }
                           w.Fail("the first Escape on the restart question is lost" + typed + ": the question stays open");
                           if (auto* dialog = qobject_cast<QDialog*>(&box)) dialog->reject();
                         });
                         // The program's own message box, not the script's answer.
                         TDialogService* scripted = SetDialogService(nullptr);
                         const std::string failed = TypeOnDisplay({QStringLiteral("alt+Down End Return")}, pace);
                         // Where a screen reader's desktop hands the keys on, they come to the
                         // program after the display took them, later still on a busy machine:
                         // the question is waited for, so that it is not met in the next round.
                         w.WaitFor([asked] { return *asked; }, 15000);
                         if (after->answered && !w.WaitFor([after] { return after->enterCame; }, 5000))
                           w.Fail("the press of the Enter that chose the unit never came to the program" + typed);
                         QApplication::instance()->removeEventFilter(after.get());
                         SetDialogService(scripted);
                         if (after->askedAgain > 0)
                           w.Fail("the restart question was asked again once the Enter's press came, after one Escape "
                                  "had answered it" + typed);
                         if (!failed.empty()) w.Fail("Alt+Down, End, Enter on the Distance chooser" + typed + ": " + failed);
                         // A question that never came is not met by the next round's expectation.
                         if (!*asked)
                           return w.Fail("choosing another unit by the keyboard did not ask about the restart" + typed);
                         if (!w.Window().isVisible()) return w.Fail("the window closed: the restart question was answered Yes");
                         if (UnitIndexOf(UnitQuantity::Distance) != inForce)
                           w.Fail("the unit in force changed after the restart question was answered No" + typed);
                         // Back to the unit in force (no question then).
                         chooser->setCurrentIndex(before);
                         emit chooser->activated(before);
                         QApplication::processEvents();
                       }
                     }});
  for (const char* page : {"tbsht_Tests", "tbsht_Setup", "tbsht_Statistics", "tbsht_Custom"}) {
    const std::string name = page;
    s.steps.push_back({std::string("keys-") + (page + 6), [name](Session& session, WindowDriver& w) {
                         Keyboard keys(w);
                         keys.WorkPage(name);
                         keys.ChangeValues(session, name);
                       }});
  }
  // The page without a data set; a flow function opened with Open (run with Space once Tab has
  // reached it); the page with the data set's commands enabled; its details shown with Details
  // the same way (the focus stays on Details in the step's picture).
  s.steps.push_back({"keys-Analysis", [ids](Session& session, WindowDriver& w) {
                       Keyboard keys(w);
                       TOpenDataDlg* dialog = w.Window().OpenData();
                       if (!dialog) return w.Fail("no open-data dialog");
                       dialog->Runner = [&w](Topen_data_frm& form) {
                         const int index = form.cbx_ProdNames->findText(QStringLiteral("Limestone"));
                         if (index < 0) {
                           w.Fail("the open-data dialog does not offer the flow function's product");
                           return false;
                         }
                         form.cbx_ProdNames->setCurrentIndex(index);
                         form.btn_Open->click();
                         return form.ModalResult() == mrOk;
                       };
                       keys.WorkPage("tbsht_Analysis");
                       if (keys.RunCommand("opendata_bitem", "Analysis page") && SlotSampleIDs.at(0) != ids->at(0))
                         w.Fail("Space on Open (which has the focus) did not open the flow function");
                       dialog->Runner = nullptr;
                       keys.WorkPage("tbsht_Analysis");
                       keys.ChangeValues(session, "tbsht_Analysis");
                       auto shown = std::make_shared<bool>(false);
                       // The details window gone round with Tab as well: every control named,
                       // Tab never caught in a box (the options box takes no tabs).
                       session.ExpectModal("Current Data Set Details", [shown, &w](QWidget& window) {
                         *shown = true;
                         WaitUntilActive(w, window);
                         WindowRound(window, "Current Data Set Details", w);
                         static_cast<TForm&>(window).SetModalResult(mrOk);
                       });
                       if (keys.RunCommand("details_bitem", "Analysis page") && !w.WaitFor([shown] { return *shown; }, 2000))
                         w.Fail("Space on Details (which has the focus) does not show the data set's details");
                     }});
  // A graph's commands by the keyboard: the flow function's graph (its sheets brought to the
  // front with the arrow keys) reached by Tab; Shift+F10 and the menu key open its toolbar's
  // commands, and Zoom In All Axes, chosen with the arrows and Enter, halves its X axis' span.
  s.steps.push_back({"keys-graph", [](Session&, WindowDriver& w) {
                       Keyboard keys(w);
                       auto* plot = dynamic_cast<TxXYPlot*>(w.Find("ZuriCurve_Plot"));
                       if (!plot) return w.Fail("no flow function graph");
                       std::vector<std::pair<QTabWidget*, QWidget*>> sheets;
                       for (QWidget* up = plot; up; up = up->parentWidget())
                         if (auto* tabs = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr);
                             tabs && tabs->indexOf(up) >= 0)
                           sheets.insert(sheets.begin(), {tabs, up});
                       for (const auto& [tabs, sheet] : sheets)
                         if (tabs->currentWidget() != sheet &&
                             (!keys.TabTo(tabs->tabBar(), "Analysis page") || !keys.ArrowTo(*tabs->tabBar(), tabs->indexOf(sheet))))
                           return w.Fail("the flow function graph's sheet does not come to the front by the keyboard");
                       if (!keys.TabTo(plot, "Analysis page")) return;
                       const double span = plot->XAxis(0)->Span();
                       for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier},
                                                            std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
                         const std::string name = key == Qt::Key_Menu ? "the menu key" : "Shift+F10";
                         keys.Press(key, modifiers);
                         QMenu* menu = plot->PopupMenuWindow();
                         QAction* zoomIn = nullptr;
                         if (menu && menu->isVisible())
                           for (QAction* action : menu->actions())
                             if (action->text() == QStringLiteral("Zoom In All Axes")) zoomIn = action;
                         if (!zoomIn) return w.Fail(name + " on the graph does not open its commands");
                         if (key != Qt::Key_Menu) {
                           menu->hide();
                           continue;
                         }
                         menu->setActiveAction(zoomIn);
                         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                         QApplication::sendEvent(menu, &enter);
                         QApplication::processEvents();
                       }
                       if (!(std::abs(plot->XAxis(0)->Span() - span / 2) <= 1e-9 * span))
                         w.Fail("Zoom In All Axes chosen from the graph's menu did not halve its X axis");
                     }});
  // Graph Options by the keyboard: Properties under the flow function's graph (in front since the
  // step before), reached by Tab and pressed with Space, opens the dialog, gone round with Tab:
  // every control named by its caption, over the accessibility bus too; Escape closes it.
  s.steps.push_back({"keys-graph-options", [](Session& session, WindowDriver& w) {
                       Keyboard keys(w);
                       auto shown = std::make_shared<bool>(false);
                       session.ExpectModal("Graph Options", [shown, &w](QWidget& dialog) {
                         *shown = true;
                         WaitUntilActive(w, dialog);
                         WindowRound(dialog, "Graph Options", w);
                         PressIn(dialog, Qt::Key_Escape);
                         if (dialog.isVisible()) {
                           w.Fail("Graph Options: Escape does not close the dialog");
                           if (auto* d = qobject_cast<QDialog*>(&dialog)) d->reject();
                         }
                       });
                       if (keys.RunCommand("btn_EditGraph3", "Analysis page") &&
                           !w.WaitFor([shown] { return *shown; }, 2000))
                         w.Fail("Space on Properties (which has the focus) does not show Graph Options");
                     }});
  // The flow function graph's editor by keys typed on the display at a person's pace: from each
  // of its Tab stops (reached by Tab from where it opens, 150 ms apart) one Escape closes it, a
  // check box and a field as well as a tab row or a chooser.
  s.steps.push_back({"keys-plot-editor-escape", [](Session& session, WindowDriver& w) {
                       if (!CanTypeOnDisplay()) return;
                       auto* plot = dynamic_cast<TxXYPlot*>(w.Find("ZuriCurve_Plot"));
                       if (!plot) return w.Fail("no flow function graph");
                       constexpr int kPace = 150;
                       const auto open = [&session, &w, plot](const std::function<void(QWidget&)>& act) {
                         auto shown = std::make_shared<bool>(false);
                         session.ExpectModal("Plot", [shown, act, &w](QWidget& editor) {
                           *shown = true;
                           WaitUntilActive(w, editor);
                           act(editor);
                           if (editor.isVisible()) editor.close();
                         });
                         plot->MasterManager().ShowEditor();
                         if (!*shown) w.Fail("the graph's editor did not open");
                         return *shown;
                       };
                       // Its Tab stops, counted round from where it opens.
                       int stops = 0;
                       if (!open([&stops](QWidget& editor) {
                             QWidget* start = editor.focusWidget();
                             for (int i = 0; start && i < kMostPresses; ++i) {
                               ++stops;
                               TabIn(editor);
                               if (editor.focusWidget() == start) break;
                             }
                           }))
                         return;
                       if (stops == 0) return w.Fail("the graph's editor: no control has the focus");
                       std::vector<std::string> kept;
                       for (int n = 0; n < stops; ++n)
                         open([n, &kept, &w](QWidget& editor) {
                           if (n > 0) {
                             QStringList tabs;
                             for (int i = 0; i < n; ++i) tabs += QStringLiteral("Tab");
                             if (const std::string failed = TypeOnDisplay({tabs.join(u' ')}, kPace); !failed.empty())
                               return w.Fail("the graph's editor: Tab on the display: " + failed);
                           }
                           const std::string at = FocusName(editor.focusWidget());
                           if (const std::string failed = TypeOnDisplay({QStringLiteral("Escape")}, kPace); !failed.empty())
                             return w.Fail("the graph's editor: Escape on the display: " + failed);
                           if (!w.WaitFor([&editor] { return !editor.isVisible(); }, 2000)) kept.push_back(at);
                         });
                       for (const std::string& control : kept)
                         w.Fail("the graph's editor: Escape typed on " + control + " does not close it");
                       std::printf("keyboard: the graph's editor: Escape typed on each of its %d Tab stop(s)\n", stops);
                     }});
  // The report's preview by the keyboard: View Report run with Space once Tab has reached it;
  // in the preview Tab from its start goes round every command shown on its toolbar (the
  // picture is taken with the focus on Save) and Escape closes it.
  s.steps.push_back({"keys-preview", [](Session& session, WindowDriver& w) {
                       Keyboard keys(w);
                       QWidget* report = w.Find("btn_Report");
                       if (!report || !keys.TabTo(report, "Analysis page")) return;
                       auto walked = std::make_shared<bool>(false);
                       auto* timer = new QTimer;
                       QObject::connect(timer, &QTimer::timeout, timer, [&session, &w, timer, walked] {
                         TRbStandardPreview* preview = ShownPreviewWithPages();
                         if (!preview) return;
                         timer->stop();
                         timer->deleteLater();
                         *walked = true;
                         const auto press = [preview](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
                           PressIn(*preview, key, modifiers, text);
                         };
                         std::set<std::string> shown, reached;
                         for (QAction* action : preview->ToolBar1->actions())
                           if (!action->isSeparator() && action->isVisible() && action->isEnabled())
                             shown.insert(action->objectName().toStdString());
                         QWidget* start = preview->focusWidget();
                         if (start) CheckPassed(*start, true, "Print Preview", w);
                         std::vector<const QWidget*> heard;
                         if (start) heard.push_back(start);
                         for (int i = 0; i < kMostPresses; ++i) {
                           press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                           QApplication::processEvents();
                           QWidget* at = preview->focusWidget();
                           if (!at || at == start) break;
                           CheckPassed(*at, true, "Print Preview", w);
                           heard.push_back(at);
                           if (auto* button = qobject_cast<QToolButton*>(at); button && button->defaultAction())
                             reached.insert(button->defaultAction()->objectName().toStdString());
                         }
                         if (preview->focusWidget() != start) w.Fail("Print Preview: Tab never comes back to where it started");
                         CheckHeard(heard, "Print Preview", w);
                         for (const std::string& command : shown)
                           if (!reached.count(command)) w.Fail("Print Preview: Tab never reaches " + command);
                         if (QWidget* save = preview->ToolBar1->widgetForAction(preview->SaveReport)) {
                           for (int i = 0; i < kMostPresses && preview->focusWidget() != save; ++i)
                             press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                           QApplication::processEvents();
                           if (session.OnWindowOpened) session.OnWindowOpened(*preview);
                         }
                         press(Qt::Key_Escape, Qt::NoModifier, {});
                       });
                       timer->start(50);
                       keys.Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                       if (!*walked) {
                         delete timer;
                         w.Fail("Space on View Report (which has the focus) showed no preview");
                       }
                     }});
  s.steps.push_back({"keys-Comparison", [](Session&, WindowDriver& w) { Keyboard(w).WorkPage("tbsht_Comparison"); }});
  // Data File Management by the keyboard: its command run with Space once Tab has reached it;
  // the wizard's round, Next (Space) shows the list of data sets, whose round is gone and which
  // Escape closes; Done (Space) closes the wizard.
  s.steps.push_back({"keys-data-management", [](Session& session, WindowDriver& w) {
                       Keyboard keys(w);
                       if (!keys.ChoosePage("tbsht_Tests")) return;
                       auto walked = std::make_shared<bool>(false);
                       session.ExpectModal("Data File Management", [&session, &w, walked](QWidget& wizard) {
                         *walked = true;
                         WaitUntilActive(w, wizard);
                         WindowRound(wizard, "Data File Management", w);
                         auto listed = std::make_shared<bool>(false);
                         QTimer look;
                         QObject::connect(&look, &QTimer::timeout, [&session, &w, &look, listed] {
                           QWidget* list = QApplication::activeModalWidget();
                           if (!list || list->windowTitle() != QStringLiteral("Data Files Selected")) return;
                           look.stop();
                           *listed = true;
                           WaitUntilActive(w, *list);
                           WindowRound(*list, "Data Files Selected", w);
                           // The session's watch waits while the wizard is worked: the list is
                           // announced (and pictured) here.
                           if (session.OnWindowOpened) session.OnWindowOpened(*list);
                           PressIn(*list, Qt::Key_Escape);
                           if (list->isVisible()) {
                             w.Fail("Data Files Selected: Escape does not close the list");
                             static_cast<QDialog*>(list)->reject();
                           }
                         });
                         for (const char* button : {"btn_Next", "btn_Done"}) {
                           QWidget* target = wizard.findChild<QWidget*>(QLatin1String(button));
                           for (int i = 0; target && i < kMostPresses && wizard.focusWidget() != target; ++i) TabIn(wizard);
                           if (!target || wizard.focusWidget() != target) {
                             w.Fail(std::string("Data File Management: Tab does not reach ") + button);
                             break;
                           }
                           if (button == std::string("btn_Next")) look.start(50);
                           PressIn(wizard, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                           look.stop();
                           if (button == std::string("btn_Next") && !*listed)
                             w.Fail("Data File Management: Space on Next shows no list of data sets");
                         }
                         if (wizard.isVisible()) {
                           w.Fail("Data File Management: Space on Done does not close the wizard");
                           static_cast<QDialog&>(wizard).reject();
                         }
                       });
                       if (keys.RunCommand("btn_Manage", "Tests page") && !*walked)
                         w.Fail("Space on Data Management (which has the focus) shows no wizard");
                     }});
  // The report designer by the keyboard: its round from the start passes every command. Edit
  // (Space once Tab has reached it) on a text and on an expression chosen in the list opens
  // their settings, each gone round the same way: every field heard by its own caption.
  s.steps.push_back({"keys-designer", [](Session& session, WindowDriver& w) {
                       TRbDesignerDocument document;
                       document.BuildFixture();
                       TRbDesignerWindow designer(document, "");
                       designer.show();
                       designer.activateWindow();
                       WaitUntilActive(w, designer);
                       const std::set<std::string> passed = WindowRound(designer, "report designer", w);
                       if (!passed.count("Controls")) w.Fail("report designer: Tab never reaches the list of controls");
                       QToolButton* edit = nullptr;
                       for (auto* button : designer.findChildren<QToolButton*>())
                         if (button->defaultAction() && button->defaultAction()->text() == QStringLiteral("&Edit")) edit = button;
                       for (const auto& [kind, caption] : {std::pair{"Text Control", "Text Settings"},
                                                           std::pair{"Expression Control", "Expression settings"}}) {
                         const int index = designer.Controls->findText(QString::fromUtf8(kind), Qt::MatchStartsWith);
                         if (!edit || index < 0) {
                           w.Fail(std::string("report designer: no ") + kind + " to edit");
                           continue;
                         }
                         designer.Controls->setCurrentIndex(index);
                         auto walked = std::make_shared<bool>(false);
                         const std::string where = caption;
                         session.ExpectModal(caption, [walked, where, &w](QWidget& dialog) {
                           *walked = true;
                           WaitUntilActive(w, dialog);
                           WindowRound(dialog, where, w);
                           static_cast<TForm&>(dialog).SetModalResult(mrCancel);
                         });
                         for (int i = 0; i < kMostPresses && designer.focusWidget() != edit; ++i) TabIn(designer);
                         PressIn(designer, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                         QApplication::processEvents();
                         if (!*walked) w.Fail("report designer: Space on Edit does not open " + where);
                       }
                       designer.hide();
                     }});
  // The preview, the wizard and the designer are windows of their own, sized by the screen and
  // not by the main window: the scenario at the screen's size goes round them.
  if (window.isValid())
    std::erase_if(s.steps, [](const ScenarioStep& step) {
      return step.name == "keys-preview" || step.name == "keys-data-management" || step.name == "keys-designer";
    });
  return s;
}

}  // namespace e2e
