#pragma once
// What a screen reader hears of a drop-down list: its caption as its name (the name set on it,
// or the text of the label it is the buddy of) and the item it shows as its value, both read
// when asked, so neither goes stale. Qt's own interface on Linux answers the shown item for the
// name as well, which names the same chooser "grams (g)" or "kilograms (kg)" by its choice.
// Over the desktop's accessibility bus the value travels as what a screen reader reads there: a
// non-editable chooser offers its shown item as read-only text, and that item is the one its
// list marks selected.
//
// Installed once for every combo box of the process (a TComboBox installs it when made); the
// interface keeps Qt's children (the list, an editable box's line edit) and actions.
void InstallAccessibleComboBoxes();
