#pragma once
// The editor of a label: what a designer reads and sets on a TRbLabel through the uniform
// editor operations, and its "Text Settings" dialog.
#include "controls/RbPrintableEditor.h"

class TRbCustomLabel;
class TRbLabelEditorForm;

class TRbLabelEditor : public TRbPrintableEditor {
public:
  explicit TRbLabelEditor(TRbCustomLabel* control);

  TColor EditorColor() const override;
  const TFont* EditorFont() const override;
  std::string EditedClass() const override { return "TRbLabel"; }
  std::string EditorValue() const override;
  // The class name without its leading T, in capitals.
  std::string GlyphResourceName() const override { return "RBLABEL"; }
  std::string ControlKindName() const override { return "Text Control"; }
  TAlignment EditorAlignment() const override;
  void SetEditorAlignment(TAlignment alignment) override;
  void SetEditorColor(TColor color) override;
  void SetEditorFont(const TFont& font) override;
  void SetEditorValue(const std::string& text) override;
  // Shows "Text Settings"; on OK applies the text, the width, the height, Autosize, Stretch
  // and Transparent in that order. Whether OK was chosen.
  bool EditProperties() override;

  TRbCustomLabel* Label() const;

protected:
  // Shows the control's settings in the dialog's shared fields.
  void LoadForm(TRbLabelEditorForm& form) const;
  // Applies the dialog's shared fields (its sizes already read as numbers).
  void ApplyForm(const TRbLabelEditorForm& form);
};
