#pragma once
// The editor of an expression control: the label editor's operations on the control's
// expression, and the "Expression settings" dialog.
#include "RbLabelEditor.h"

class TComponent;
class TRbExpr;

class TRbExprEditor : public TRbLabelEditor {
public:
  explicit TRbExprEditor(TRbExpr* control);

  std::string EditedClass() const override { return "TRbExpr"; }
  std::string EditorValue() const override;
  std::string GlyphResourceName() const override { return "RbEXPR"; }
  std::string ControlKindName() const override { return "Expression Control"; }
  void SetEditorValue(const std::string& text) override;
  // Shows "Expression settings"; on OK applies the expression, the width, the height,
  // Autosize, Stretch, Transparent and the mask in that order. Whether OK was chosen.
  bool EditProperties() override;

  TRbExpr* Expr() const;
  // The component that holds the control's report: the owner of the report at the top of its
  // parents (none when there is none).
  TComponent* DatasetForm() const;
};
