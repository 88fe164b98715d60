#pragma once
// What a screen reader hears of the program over the desktop's accessibility bus (AT-SPI), read
// by a process of its own through the bus's client library, as a screen reader reads it: the
// window's objects that show, with their roles, names, texts, a combo box's selected items, a
// box's or radio button's tick and a table's column headers and descriptions.
// Unlike Qt's in-process accessibility, this is what leaves the program: what the bridge exports
// of each interface, and nothing it drops.
//
// The bus is read only where the run was started with one (`tools/sarnix-tour/
// screen-reader-on-display.sh` starts a private one and says so in SARNIX_ACCESSIBILITY_BUS);
// elsewhere the checks here are left out.
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace e2e {

// A table's column as a screen reader asks for it: the name of its header object (none where the
// table gives none) and its description.
struct HeardColumn {
  std::optional<QString> header;
  QString description;
};

// One object as the bus tells it.
struct HeardObject {
  QString role;
  QString name;
  bool focusable = false;
  std::optional<QString> text;         // where it offers text
  std::optional<QStringList> selected;  // a combo box's items (a tab row's tabs) marked selected
  std::optional<QStringList> tabs;      // a tab row's tabs that show
  std::optional<bool> checked;          // a check box's, radio button's or toggle button's tick
  std::optional<std::vector<HeardColumn>> columns;  // a table's columns
};

// The objects that show, by the last part of their object path.
using HeardWindow = std::map<QString, HeardObject>;

// Whether this run reads the accessibility bus: it was started with one, on a real display.
bool AccessibilityBusInUse();

// The last part of the object path of the bus object the bridge makes for `control`.
QString BusId(const QWidget& control);

// The program's objects read from the bus now; the program's events are handled meanwhile (the
// bus asks the program for each answer). Empty, with `error` told, when the bus cannot be read.
std::optional<HeardWindow> ReadAccessibilityBus(std::string& error);

// Each way in which what the bus tells of `control` differs from what the window shows: it is
// missing, unnamed, named other than its caption, or (a chooser, a field) its text or its
// selected item is not what it shows; a tab row named after one of its tabs, or telling other
// tabs than it shows, or another in front.
std::vector<std::string> HeardFaults(const QWidget& control, const HeardWindow& heard);

// The bus read once and each of `controls` checked: the faults, each after the control's
// `label`. Nothing where the bus is not in use.
std::vector<std::string> BusFaults(const std::vector<std::pair<const QWidget*, std::string>>& controls);

}  // namespace e2e
