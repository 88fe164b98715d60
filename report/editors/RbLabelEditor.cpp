/*
 * Lets a report designer read and change a label through the uniform editor operations and through
 * a modal dialog. The operations pass straight to the label, so no setting is kept here.
 * EditProperties copies the label's settings into a form, shows it and writes them back only after
 * OK; the text travels through the virtual value operations in both directions, so an override of
 * these also changes what the dialog edits.
 */
#include "RbLabelEditor.h"

#include <QCheckBox>
#include <QLineEdit>

#include "Dialogs.h"
#include "MaskEdit.h"
#include "controls/RbCustomLabel.h"
#include "RbLabelEditorForm.h"

TRbLabelEditor::TRbLabelEditor(TRbCustomLabel* control) : TRbPrintableEditor(control) {}

// The downcast is unchecked and relies on the constructor accepting nothing but a TRbCustomLabel.
TRbCustomLabel* TRbLabelEditor::Label() const { return static_cast<TRbCustomLabel*>(DescriptorControl); }

TColor TRbLabelEditor::EditorColor() const { return Label()->Color(); }

const TFont* TRbLabelEditor::EditorFont() const { return &Label()->Font(); }

std::string TRbLabelEditor::EditorValue() const { return Label()->Caption(); }

TAlignment TRbLabelEditor::EditorAlignment() const { return Label()->Alignment(); }

void TRbLabelEditor::SetEditorAlignment(TAlignment alignment) { Label()->SetAlignment(alignment); }

void TRbLabelEditor::SetEditorColor(TColor color) { Label()->SetColor(color); }

void TRbLabelEditor::SetEditorFont(const TFont& font) { Label()->SetFont(font); }

void TRbLabelEditor::SetEditorValue(const std::string& text) { Label()->SetCaption(text); }

void TRbLabelEditor::LoadForm(TRbLabelEditorForm& form) const {
  const TRbCustomLabel* label = Label();
  form.Value->setText(QString::fromStdString(EditorValue()));
  form.Width->SetText(TRbLabelEditorForm::SizeText(label->Size().Width()));
  form.Height->SetText(TRbLabelEditorForm::SizeText(label->Size().Height()));
  form.AutoSize->setChecked(label->AutoSize());
  form.Stretch->setChecked(label->AutoStretch());
  form.Transparent->setChecked(label->Transparent());
}

void TRbLabelEditor::ApplyForm(const TRbLabelEditorForm& form) {
  TRbCustomLabel* label = Label();
  SetEditorValue(form.Value->text().toStdString());
  // The sizes are the numbers ReadSizes stored, not the field texts. LoadForm does not fill them,
  // so before a successful ReadSizes they would still be 0.
  label->Size().Set(TRbPrintableSize::WidthIx, form.WidthValue);
  label->Size().Set(TRbPrintableSize::HeightIx, form.HeightValue);
  label->StoreAutoSize(form.AutoSize->isChecked());
  label->SetAutoStretch(form.Stretch->isChecked());
  label->SetTransparent(form.Transparent->isChecked());
}

bool TRbLabelEditor::EditProperties() {
  TRbLabelEditorForm form;
  LoadForm(form);
  form.CenterOnScreen();
  const bool confirmed = form.ShowModal() == mrOk;
  if (confirmed) ApplyForm(form);
  return confirmed;
}
