#pragma once
// The editor form's check box, radio group and combo box. Each can be disabled and cleared,
// set silently from code, and tells the owning editor form of the user's changes.
#include <QComboBox>
#include <functional>
#include <string>

#include "Component.h"
#include "xCheckBox.h"
#include "xRadioGroup.h"

class TxComponentEditorCheckBox : public TxCheckBox {
public:
  using TxCheckBox::TxCheckBox;
  // Sets Checked with no OnChange, OnClick or form hook.
  void SetCheckedSilently(bool value);
  // Disabled and unchecked (silently); EnableEditing enables it again.
  void DisableAndClear();
  void EnableEditing();
  // After each change: the form's hook (not while set silently), then OnClick.
  std::function<void(TxComponentEditorCheckBox* sender)> OnClick;

protected:
  void DoChange() override;
  bool focusNextPrevChild(bool next) override;

private:
  bool silent_ = false;
};

class TxComponentEditorRadioGroup : public TxRadioGroup {
public:
  using TxRadioGroup::TxRadioGroup;
  // Sets the index with no OnChange, OnClick or form hook.
  void SetItemIndexSilently(int value);
  void DisableAndClear();
  void EnableEditing();
  // A selection by mouse or key: OnClick, then the form's hook.
  std::function<void(TxComponentEditorRadioGroup* sender)> OnClick;

protected:
  void DoChange() override;
  bool focusNextPrevChild(bool next) override;

private:
  bool silent_ = false;
};

class TxComponentEditorComboBox : public QComboBox, public TComponent {
public:
  explicit TxComponentEditorComboBox(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxComponentEditorComboBox() override { Destroying(); }

  void AddItem(const std::string& text) { addItem(QString::fromStdString(text)); }
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index) { setCurrentIndex(index); }
  std::string Text() const { return currentText().toStdString(); }
  void SetText(const std::string& text);
  void SetItemIndexSilently(int index);
  void SetTextSilently(const std::string& text);
  // Disabled, grey, no item and no text; EnableEditing: enabled and white.
  void DisableAndClear();
  void EnableEditing();

  // Before the list drops down (a form fills it there).
  std::function<void(TxComponentEditorComboBox* sender)> OnDropDown;
  // Makes the text editable (the user's typing then fires OnChange too).
  void SetEditable(bool editable);
  // The user chose an item or typed into the text.
  std::function<void(TxComponentEditorComboBox* sender)> OnChange;

  void showPopup() override;

protected:
  bool focusNextPrevChild(bool next) override;
};
