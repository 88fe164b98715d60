/*
 * Builds a fixed-size modal dialog for a label's text, size and flags, and lets OK through only
 * when both sizes can be read as numbers. The caller fills the fields, using SizeText for the
 * sizes, and then shows the form. OK runs ReadSizes, which leaves the numbers in WidthValue and
 * HeightValue for the caller to pick up; Cancel ends the dialog without reading anything.
 */
#include "RbLabelEditorForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Application.h"
#include "CaptionBuddies.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "MaskEdit.h"
#include "common/RbResStrings.h"
#include "StrConvert.h"

namespace {
// Mask and maximum length agree on four places, so a size field takes at most 9999.
TCustomMaskEdit* SizeEdit(QWidget* parent, const char* name, int left, int top) {
  auto* edit = new TCustomMaskEdit(nullptr, parent);
  edit->setObjectName(name);
  edit->SetEditMask("9999");
  edit->setMaxLength(4);
  edit->SetBounds(left, top, 51, 21);
  return edit;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, int left, int top) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(left, top, 110, 17);
  return box;
}

// The label is sized to its text by hand because no layout manages it. ReadSizes later quotes this
// text to name a bad field.
QLabel* FieldCaption(QWidget* parent, const char* text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}
}  // namespace

TRbLabelEditorForm::TRbLabelEditorForm(QWidget* parent) : TForm(nullptr, parent) {
  setObjectName("RbLabelEditorForm");
  SetCaption("Text Settings");
  SetBorderStyle(bsDialog);
  setFixedSize(329, 181);
  PropertiesGB = new QGroupBox("Properties", this);
  PropertiesGB->setGeometry(6, 6, 311, 123);
  ValueLabel = FieldCaption(PropertiesGB, "Text", 10, 28);
  WidthLabel = FieldCaption(PropertiesGB, "Width", 10, 58);
  HeightLabel = FieldCaption(PropertiesGB, "Height", 10, 86);
  Value = new QLineEdit(PropertiesGB);
  Value->setObjectName("Value");
  Value->setGeometry(54, 26, 227, 21);
  Width = SizeEdit(PropertiesGB, "Width", 54, 54);
  Height = SizeEdit(PropertiesGB, "Height", 54, 82);
  AutoSize = CheckBox(PropertiesGB, "AutoSize", "Autosize", 182, 52);
  Stretch = CheckBox(PropertiesGB, "Stretch", "Stretch", 182, 72);
  Transparent = CheckBox(PropertiesGB, "Transparent", "Transparent", 182, 92);
  // Each field is heard by its own caption, not by the title of the group it stands in.
  PairCaptionWithField(ValueLabel, Value);
  PairCaptionWithField(WidthLabel, Width);
  PairCaptionWithField(HeightLabel, Height);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(152, 144, 75, 25);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(240, 144, 75, 25);
  // Without this, Cancel could take over the role of default button from OK when it gets the
  // focus.
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded([this] { OKBtnClick(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Width is read before Height and the first failure ends the loop, so one message appears at a
// time. WidthValue may already be new when Height fails; this does no harm, since the values count
// only once the dialog has closed with OK.
bool TRbLabelEditorForm::ReadSizes() {
  const struct {
    TCustomMaskEdit* edit;
    QLabel* label;
    double* value;
  } fields[] = {{Width, WidthLabel, &WidthValue}, {Height, HeightLabel, &HeightValue}};
  for (const auto& f : fields) {
    try {
      *f.value = StrToFloat(f.edit->Text());
    } catch (const EConvertError&) {
      MessageDlg(RbResFormat(rsRbNotANumber, {f.label->text().toStdString(), f.edit->Text()}), mtError, {mbOK});
      f.edit->SetFocus();
      return false;
    }
  }
  return true;
}

void TRbLabelEditorForm::OKBtnClick() {
  if (ReadSizes()) SetModalResult(mrOk);
}

std::string TRbLabelEditorForm::SizeText(double value) {
  // The fields hold digits only: a fraction laid in would leave a blank amid the digits
  // ("29.1" as "29 1") and the field could not be read back.
  const std::string text = FloatToStr(value);
  // When all characters are digits the search gives npos and substr keeps the whole text: 120
  // stays "120", while 29.1 is cut at index 2 to "29". A negative number has its sign at index 0
  // and gives an empty text.
  return text.substr(0, text.find_first_not_of("0123456789"));
}
