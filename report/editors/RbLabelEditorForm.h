#pragma once
// "Text Settings": the small dialog of a label's editor. It edits the text, the size in the
// report's units and three flags. OK closes it only when both size fields hold numbers;
// otherwise a message names the field and the dialog stays open, so nothing is half applied.
#include <string>

#include "Controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCustomMaskEdit;

class TRbLabelEditorForm : public TForm {
public:
  explicit TRbLabelEditorForm(QWidget* parent = nullptr);

  QGroupBox* PropertiesGB;
  QLabel* ValueLabel;
  QLabel* WidthLabel;
  QLabel* HeightLabel;
  QLineEdit* Value;
  TCustomMaskEdit* Width;
  TCustomMaskEdit* Height;
  QCheckBox* AutoSize;
  QCheckBox* Stretch;
  QCheckBox* Transparent;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The sizes the OK button read; valid once the dialog closed with OK.
  double WidthValue = 0;
  double HeightValue = 0;

  // Reads both size fields; on a field that is not a number, says which and answers false.
  bool ReadSizes();
  void OKBtnClick();
  // A size as the size fields show it: its whole-number digits.
  static std::string SizeText(double value);
};
