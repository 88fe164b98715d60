#pragma once
// "Expression settings": the dialog of an expression control's editor. Besides what the label
// dialog edits it has the format mask and a button that opens the expression builder on the
// expression typed.
#include "RbLabelEditorForm.h"

class QComboBox;

class TRbExprEditorForm : public TRbLabelEditorForm {
public:
  explicit TRbExprEditorForm(QWidget* parent = nullptr);

  QLabel* MaskLabel;
  QComboBox* Mask;
  QPushButton* ShowExprBuilder;
  // The component whose datasets the builder offers (none when the control has no form).
  TComponent* DatasetForm = nullptr;

  // Runs the builder on the expression; takes its result when confirmed.
  void ShowExprBuilderClick();
};
