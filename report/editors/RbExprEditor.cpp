/*
 * Connects an expression control with the label editor's operations and the settings dialog: the
 * value edited is the control's expression, and the dialog is also given the form whose datasets
 * the builder may offer.
 */
#include "RbExprEditor.h"

#include <QComboBox>

#include "Dialogs.h"
#include "controls/RbExpr.h"
#include "RbExprEditorForm.h"

TRbExprEditor::TRbExprEditor(TRbExpr* control) : TRbLabelEditor(control) {}

TRbExpr* TRbExprEditor::Expr() const { return static_cast<TRbExpr*>(DescriptorControl); }

std::string TRbExprEditor::EditorValue() const { return Expr()->Expression(); }

void TRbExprEditor::SetEditorValue(const std::string& text) { Expr()->SetExpression(text); }

TComponent* TRbExprEditor::DatasetForm() const {
  const TRbControl* top = Expr();
  while (top->Parent()) top = top->Parent();
  // A control without a parent is itself the top, so there is no report whose owner could be
  // returned.
  return top == Expr() ? nullptr : top->Owner();
}

bool TRbExprEditor::EditProperties() {
  TRbExprEditorForm form;
  LoadForm(form);
  form.Mask->setCurrentText(QString::fromStdString(Expr()->Mask()));
  form.DatasetForm = DatasetForm();
  form.CenterOnScreen();
  const bool confirmed = form.ShowModal() == mrOk;
  if (confirmed) {
    ApplyForm(form);
    Expr()->SetMask(form.Mask->currentText().toStdString());
  }
  return confirmed;
}
