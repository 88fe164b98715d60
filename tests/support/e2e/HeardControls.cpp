/*
 * Compares what a screen reader is told about a window's controls with what they show, and adds
 * each mismatch to the caller's list of faults. The reader's side comes from the accessibility bus
 * where that is in use, otherwise from Qt's accessible interfaces in the process; both ways fill
 * the same role, name and tick, so that one set of checks serves both. A last pass looks for
 * hidden widgets that are still heard as showing.
 */
#include "HeardControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>

#include <optional>

#include "AccessibilityBus.h"
#include "AccessibleNames.h"
#include "xCheckBox.h"

namespace e2e {

namespace {

// The role a reader is told for a control of its kind, empty where the kind allows several.
std::vector<std::string> RolesOfKind(const QWidget& control) {
  // The two kinds asked first are QAbstractButtons themselves, so they must come before the
  // general button case, which would let them pass under its other roles.
  if (qobject_cast<const QCheckBox*>(&control) || dynamic_cast<const TxCheckBox*>(&control)) return {"check box"};
  if (qobject_cast<const QRadioButton*>(&control)) return {"radio button"};
  // A button that stays down (a choice among views) may be told as a box that is ticked.
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
    return button->isCheckable() ? std::vector<std::string>{"toggle button", "check box", "push button"}
                                 : std::vector<std::string>{"push button", "toggle button"};
  if (qobject_cast<const QComboBox*>(&control)) return {"combo box"};
  if (qobject_cast<const QAbstractSpinBox*>(&control)) return {"spin button"};
  if (qobject_cast<const QLineEdit*>(&control)) return {"text", "password text"};
  if (qobject_cast<const QTabBar*>(&control)) return {"page tab list"};
  // With no role to hold it to, a control of another kind, such as a table, skips the role check.
  return {};
}

// The bus's name of a role Qt gives in the process (those the controls above take).
std::string RoleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::CheckBox: return "check box";
    case QAccessible::RadioButton: return "radio button";
    case QAccessible::Button: return "push button";
    case QAccessible::ComboBox: return "combo box";
    case QAccessible::SpinBox: return "spin button";
    case QAccessible::EditableText: return "text";
    case QAccessible::PageTabList: return "page tab list";
    case QAccessible::Table: return "table";
    case QAccessible::List: return "list";
    case QAccessible::Tree: return "tree";
    case QAccessible::Slider: return "slider";
    case QAccessible::Grouping: return "panel";
    case QAccessible::PageTab: return "page tab";
    case QAccessible::Pane: return "panel";
    case QAccessible::Client: return "filler";
    // An unlisted role keeps its number, so that the fault can still say what was heard.
    default: return "role " + std::to_string(static_cast<int>(role));
  }
}

// The tick a box or a radio button shows; none for other controls.
std::optional<bool> ShownTick(const QWidget& control) {
  // A checkable push button counts here too: staying down is its tick.
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control); button && button->isCheckable())
    return button->isChecked();
  if (const auto* box = dynamic_cast<const TxCheckBox*>(&control)) return box->Checked();
  return std::nullopt;
}

std::string Label(const QWidget& control) {
  return control.objectName().isEmpty() ? std::string(control.metaObject()->className()) : control.objectName().toStdString();
}

}  // namespace

std::vector<HeardControl> HearControls(QWidget& window, std::vector<std::string>& faults, const std::vector<QWidget*>& only) {
  std::optional<HeardWindow> bus;
  if (AccessibilityBusInUse()) {
    // The bus is read once for all controls. When that fails, the error is the only fault added
    // and the result is empty.
    std::string error;
    bus = ReadAccessibilityBus(error);
    if (!bus) {
      faults.push_back(error);
      return {};
    }
  }
  // The controls that show and take the focus.
  std::vector<QWidget*> controls;
  // An empty `only` means every widget of the window. Widgets named in it still have to pass the
  // conditions below: a control that takes focus by click alone, or hands it to a proxy, is left
  // out.
  for (QWidget* control : only.empty() ? window.findChildren<QWidget*>() : QList<QWidget*>(only.begin(), only.end()))
    if (control->window() == &window && control->isVisible() && (control->focusPolicy() & Qt::TabFocus) &&
        !control->focusProxy())
      controls.push_back(control);
  std::vector<HeardControl> heard;
  for (QWidget* control : controls) {
    const std::string label = Label(*control);
    HeardControl told{label, {}, {}, {}};
    // Stays empty where no tick is told, which is a different fault from a tick told as off.
    std::optional<bool> checked;
    if (bus) {
      const auto found = bus->find(BusId(*control));
      // The control is left out of the result as well, so the result can be shorter than the list
      // of controls.
      if (found == bus->end()) {
        faults.push_back(label + " is not on the accessibility bus");
        continue;
      }
      told.role = found->second.role.toStdString();
      told.name = found->second.name.toStdString();
      checked = found->second.checked;
      for (const std::string& fault : HeardFaults(*control, *bus)) faults.push_back(label + " " + fault);
    } else {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
      if (!face) continue;
      told.role = RoleName(face->role());
      told.name = face->text(QAccessible::Name).toStdString();
      if (face->state().checkable) checked = bool(face->state().checked);
      for (const std::string& fault : SpokenFaults(*control)) faults.push_back(label + " " + fault);
    }
    const std::vector<std::string> roles = RolesOfKind(*control);
    // Any role in the list will do; the fault names the first as the expected one.
    if (!roles.empty() && std::find(roles.begin(), roles.end(), told.role) == roles.end())
      faults.push_back(label + " \"" + told.name + "\" is heard as a " + told.role + ", it is a " + roles.front());
    // For a box that shows ticked, no state told gives "tells no tick", a false one gives "is
    // heard not checked while it shows ticked", and a true one gives no fault.
    if (const std::optional<bool> tick = ShownTick(*control)) {
      const bool shown = *tick;
      if (!checked)
        faults.push_back(label + " \"" + told.name + "\" tells no tick (it shows " + (shown ? "ticked" : "unticked") + ")");
      else if (*checked != shown)
        faults.push_back(label + " \"" + told.name + "\" is heard " + (*checked ? "checked" : "not checked") + " while it shows " +
                         (shown ? "ticked" : "unticked"));
      told.checked = checked ? (*checked ? "checked" : "not checked") : "";
    }
    heard.push_back(told);
  }
  // What does not show (a page of a page stack behind the one in front, a page the window keeps
  // hidden) is not heard as showing: a reader's review would read it.
  for (QWidget* hidden : window.findChildren<QWidget*>()) {
    // Only the topmost widget of a hidden part has a visible parent, so a hidden page is reported
    // once and not again for each control on it.
    if (hidden->window() != &window || hidden->isVisible() || !hidden->parentWidget() || !hidden->parentWidget()->isVisible())
      continue;
    bool showing = false;
    if (bus) {
      // On the bus, being listed at all counts as showing; in the process every widget can have an
      // interface, so its invisible state decides.
      showing = bus->count(BusId(*hidden)) > 0;
    } else if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(hidden)) {
      showing = !face->state().invisible;
    }
    if (showing) faults.push_back("the hidden " + Label(*hidden) + " is heard as showing");
  }
  return heard;
}

}  // namespace e2e
