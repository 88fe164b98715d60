#pragma once
// TxCustomEditorForm: the base form of the plot library's run-time property editors. Its
// editor controls (xEditorControls.h and the sibling files) call ChangeHook after every
// change the user makes, never after a change made by code, so a descendant can, for
// example, enable its Apply button there.
#include "Controls.h"

class TxCustomEditorForm : public TForm {
public:
  explicit TxCustomEditorForm(TComponent* owner = nullptr, QWidget* parent = nullptr);
  // Called after each user change in one of the form's editor controls; empty here.
  virtual void ChangeHook() {}
};

// Calls ChangeHook of the editor form that owns a control, unless the control is being set
// silently or is not owned by an editor form.
void NotifyEditorForm(const TComponent& control, bool silent);

// Tab and Shift+Tab in an editor control: the next or previous control of the form that owns
// it takes the focus (wrapping round); a control not owned by a form ignores Tab. Returns
// true: the key has been dealt with either way.
bool EditorFocusNextPrevious(QWidget& control, const TComponent& component, bool next);
