#pragma once
// What a screen reader hears of the plot library's owner-drawn choices, which Qt only knows as
// plain widgets: a TxCheckBox is a check box named by its caption that tells whether it is
// ticked; a TxRadioGroup is a group named by its caption whose value is the item chosen, with
// each item a radio button that tells whether it is the chosen one. Read when asked, so
// neither goes stale; a change is told as it happens (TellCheckedChanged, TellChoiceChanged).
//
// Installed once for the process when the first such control is made.
class TxCheckBox;
class TxRadioGroup;

void InstallAccessibleChoices();
void TellCheckedChanged(TxCheckBox& box);
void TellChoiceChanged(TxRadioGroup& group);
