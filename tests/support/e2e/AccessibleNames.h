#pragma once
// What a screen reader is told of a control that takes the focus, against what the window shows
// of it: a name that is never empty and is its caption (the text of the label it is the buddy
// of, a button's own text, a group's title for the group), never the title of a group it only
// stands in nor, for a chooser, the item it shows; its value what it shows (a chooser's item, a
// field's or a spin box's text). Read through Qt's accessibility, as the desktop's bus reads it.
// Shared by the window's tests and the keyboard tour.
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace e2e {

// The caption the window shows for `control`, without its mnemonic marks; empty where it shows
// none of its own (a table named after its pane, a box named by a label after it).
QString ShownCaption(const QWidget& control);

// Each way in which the name or the value a screen reader hears for `control` differs from what
// the window shows of it; none when they agree.
std::vector<std::string> SpokenFaults(const QWidget& control);

}  // namespace e2e
