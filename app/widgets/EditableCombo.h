#pragma once
// A choice that also takes typed text, made so after the window was built: its text field
// stands next to it in the Tab order. (A field made later would join the end of the window's
// focus chain, where Shift+Tab, which takes the last control before the focused one in that
// chain, would find it first: from the window's toolbar the keyboard would jump back over the
// whole page to the choice.)
class QComboBox;

void MakeComboEditable(QComboBox& combo);
