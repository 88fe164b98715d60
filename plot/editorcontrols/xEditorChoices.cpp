/*
 * Separates the user's changes from those made by code, so that filling the form does not look
 * like editing. The check box and radio group get both kinds through DoChange and use silent_ to
 * drop the ones made by the Silently setters. The combo box needs no such flag, because it listens
 * to Qt signals that are sent for user actions alone. DisableAndClear empties a control without
 * raising events, and EnableEditing does not bring the old value back, so the caller has to set it
 * again.
 */
#include "xEditorChoices.h"

#include <QLineEdit>
#include <QPalette>

#include "Application.h"
#include "QtGraphics.h"
#include "xEditorForm.h"

// ---- check box ----

void TxComponentEditorCheckBox::SetCheckedSilently(bool value) {
  silent_ = true;
  try {
    SetChecked(value);
  } catch (...) {
    // The flag must also be reset when the setter throws, or every later change by the user would
    // be swallowed.
    silent_ = false;
    throw;
  }
  silent_ = false;
}

void TxComponentEditorCheckBox::DisableAndClear() {
  SetEnabled(false);
  SetCheckedSilently(false);
}

void TxComponentEditorCheckBox::EnableEditing() { SetEnabled(true); }

void TxComponentEditorCheckBox::DoChange() {
  // Set silently, the change fires none of the change events.
  if (silent_) return;
  // The base reaction comes first, then the form, then OnClick. A change made through plain
  // SetChecked is not held back here.
  TxCheckBox::DoChange();
  NotifyEditorForm(*this, false);
  if (OnClick) OnClick(this);
}

bool TxComponentEditorCheckBox::focusNextPrevChild(bool next) { return EditorFocusNextPrevious(*this, *this, next); }

// ---- radio group ----

void TxComponentEditorRadioGroup::SetItemIndexSilently(int value) {
  silent_ = true;
  try {
    SetItemIndex(value);
  } catch (...) {
    silent_ = false;
    throw;
  }
  silent_ = false;
}

void TxComponentEditorRadioGroup::DisableAndClear() {
  SetEnabled(false);
  // Index -1 means that no button is selected.
  SetItemIndexSilently(-1);
}

void TxComponentEditorRadioGroup::EnableEditing() { SetEnabled(true); }

void TxComponentEditorRadioGroup::DoChange() {
  // Returning before the base call keeps the inherited change handling quiet too.
  if (silent_) return;
  TxRadioGroup::DoChange();
  // A plain SetItemIndex from code gets the base reaction alone; OnClick and the form need a mouse
  // or key selection. OnClick runs before the form is told, the reverse of the check box.
  if (userChange_ || keyDownActive_) {
    if (OnClick) OnClick(this);
    NotifyEditorForm(*this, false);
  }
}

bool TxComponentEditorRadioGroup::focusNextPrevChild(bool next) {
  return EditorFocusNextPrevious(*this, *this, next);
}

// ---- combo box ----

TxComponentEditorComboBox::TxComponentEditorComboBox(TComponent* owner, QWidget* parent)
    : QComboBox(parent), TComponent(owner) {
  // Qt sends activated when the user picks an item, even the current one again, and not when code
  // sets the index.
  connect(this, &QComboBox::activated, this, [this] {
    Guarded([this] {
      NotifyEditorForm(*this, false);
      if (OnChange) OnChange(this);
    });
  });
}

void TxComponentEditorComboBox::SetEditable(bool editable) {
  setEditable(editable);
  // Qt provides a line edit just while the box is editable, so there is nothing to connect
  // otherwise.
  if (!editable || !lineEdit()) return;
  // textEdited, unlike textChanged, stays quiet when code sets the text, so SetText fires no
  // OnChange.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    Guarded([this] {
      NotifyEditorForm(*this, false);
      if (OnChange) OnChange(this);
    });
  });
}

// An editable box takes any text and keeps its current index. Otherwise the text must match an
// item exactly, including case; findText returns -1 for an unknown one, which clears the
// selection.
void TxComponentEditorComboBox::SetText(const std::string& text) {
  if (isEditable())
    setEditText(QString::fromStdString(text));
  else
    setCurrentIndex(findText(QString::fromStdString(text)));
}

// Only the user's choices fire events, so setting from code is silent by itself.
void TxComponentEditorComboBox::SetItemIndexSilently(int index) { setCurrentIndex(index); }

void TxComponentEditorComboBox::SetTextSilently(const std::string& text) { SetText(text); }

void TxComponentEditorComboBox::DisableAndClear() {
  setEnabled(false);
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(clBtnFace));
  setPalette(p);
  setCurrentIndex(-1);
  // Typed text need not belong to an item, so it is cleared separately from the index.
  if (isEditable()) setEditText("");
}

void TxComponentEditorComboBox::EnableEditing() {
  setEnabled(true);
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(clWindow));
  setPalette(p);
}

void TxComponentEditorComboBox::showPopup() {
  // Runs before the base call because Qt opens no list for an empty box; items added by the
  // handler are thus in time to be shown.
  if (OnDropDown) Guarded([this] { OnDropDown(this); });
  QComboBox::showPopup();
}

bool TxComponentEditorComboBox::focusNextPrevChild(bool next) {
  return EditorFocusNextPrevious(*this, *this, next);
}
