#pragma once
// A caption label names the field it captions: the label becomes the field's buddy (Alt plus
// its mnemonic goes to the field, and a screen reader hears the caption as the field's name, not
// the title of the group it stands in). A table or list takes no name from a buddy; it is given
// the caption's text.
class QLabel;
class QString;
class QWidget;

// A caption as it reads: a single '&' marks the mnemonic and shows nothing, "&&" shows one.
QString CaptionAsItReads(const QString& text);

// `label` captions `field`, wherever the two stand (a form laid out by positions): the label
// becomes the field's buddy, a table or list is given its text. A label that has a buddy keeps
// it; a field that takes no focus is left alone.
void PairCaptionWithField(QLabel* label, QWidget* field);

// Every label in `root`'s layouts that captions nothing yet gets the field that follows it: in
// a grid the widget in the next column of its row, in a row or column of widgets the next one.
// Only a field that takes the focus is paired; a label that already has a buddy keeps it. A
// check box in a grid names the field in the next column of its row (it switches it on).
void PairCaptionsWithFields(QWidget* root);
