#pragma once
// What a screen reader is told of a control that takes the focus, against what the window shows
// of it: a name that is never empty and is its caption (the text of the label it is the buddy
// of, a button's own text, a group's title for the group), never the title of a group it only
// stands in nor, for a chooser, the item it shows; its value what it shows (a chooser's item, a
// field's or a spin box's text, a check box's tick). Read through Qt's accessibility, as the
// desktop's bus reads it. Both hold after the keyboard changes the value: the controls of each
// kind that hold one are changed by their keys and put back. Shared by the window's tests and
// the keyboard tour.
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QTabBar;
class QWidget;

namespace e2e {

// `text` in double quotes, for a fault's words.
std::string Quoted(const QString& text);

// A caption's text as it reads: "&&" shows one '&', a single '&' marks the mnemonic.
QString CaptionAsRead(const QString& text);

// The caption the window shows for `control`, without its mnemonic marks: its label's text, a
// button's own words, a group's title, for a tab row the caption of the sheet it lies on. Empty
// where it shows none of its own (a table named after its pane, a box named by a label after it,
// a button that shows only "...", the window's own tab row).
QString ShownCaption(const QWidget& control);

// A name heard for a control reads its caption: the caption itself, or a caption several
// controls share ("Font...", "Visible") after what this one sets ("Title Font").
bool NameReadsCaption(const QString& name, const QString& caption);

// A tab row is named by what it chooses among (the caption of the sheet it lies on), never after
// one of its own tabs, shown or hidden: the fault of `name` heard for `row`, if any.
std::vector<std::string> TabRowNameFaults(const QTabBar& row, const QString& name);

// Each way in which the name or the value a screen reader hears for `control` differs from what
// the window shows of it; none when they agree.
std::vector<std::string> SpokenFaults(const QWidget& control);

// How the keyboard changes a control's value, and puts it back: an arrow key (Down, or Up on
// the last item) and the other one; all it holds selected, deleted and a text typed, then what
// it held typed back the same way; Space, and Space again.
enum class ValueKeys { Arrows, Typed, Space };

// A control of the main window whose value the keyboard changes.
struct KeyedChange {
  std::string control;   // its object name
  ValueKeys keys;
  QString typed = {};    // what Typed types
  // The question a change away from the value in effect asks (answered No: the value stays as
  // chosen); empty when it asks none.
  std::string question = {};
};

// The main window's controls of each kind that holds a value, each changed by the keyboard: the
// unit choosers, the port chooser, the report template list (an editable chooser), a numeric
// field, a check box and a text field.
const std::vector<KeyedChange>& KeyedChanges();

// `control`, which has the keyboard, changed as `change` says and put back, the keys sent to it:
// after each step what a screen reader hears differs from what it shows (SpokenFaults); a change
// the keys do not make, and a value that does not come back, are faults too. None when all holds.
// `alsoHeard`, where given, tells what else is wrong with what is heard after each step (read
// over the desktop's accessibility bus).
std::vector<std::string> KeyedChangeFaults(
    QWidget& control, const KeyedChange& change,
    const std::function<std::vector<std::string>(const QWidget&)>& alsoHeard = {});

}  // namespace e2e
