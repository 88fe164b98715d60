/*
 * Lays out the expression control's settings dialog by moving and relabelling the controls
 * inherited from the label dialog and adding a format mask and a builder button. The button hands
 * a copy of the typed expression to the builder and takes the result back only on confirmation.
 */
#include "RbExprEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "Application.h"
#include "CaptionBuddies.h"
#include "MaskEdit.h"
#include "RbExpressionBuilder.h"

TRbExprEditorForm::TRbExprEditorForm(QWidget* parent) : TRbLabelEditorForm(parent) {
  setObjectName("RbExprEditorForm");
  SetCaption("Expression settings");
  setFixedSize(367, 210);
  PropertiesGB->setGeometry(6, 6, 355, 151);
  ValueLabel->setText("Expression");
  ValueLabel->adjustSize();
  MaskLabel = new QLabel("Format mask", PropertiesGB);
  MaskLabel->move(10, 56);
  MaskLabel->adjustSize();
  WidthLabel->move(10, 90);
  HeightLabel->move(10, 118);
  // The fields start after the widest caption ("Format mask" is wider than the designed column).
  int column = 86;
  for (QLabel* label : {ValueLabel, MaskLabel, WidthLabel, HeightLabel})
    column = std::max(column, label->x() + label->sizeHint().width() + 6);
  // The right edge of the fields stays at 313, seven pixels short of the button at 320. A caption
  // at x 10 that is 80 wide gives column 96 and a field width of 217.
  const int fieldWidth = 313 - column;
  Value->setGeometry(column, 26, fieldWidth, 21);
  ShowExprBuilder = new QPushButton("...", PropertiesGB);
  ShowExprBuilder->setObjectName("ShowExprBuilder");
  ShowExprBuilder->setGeometry(320, 24, 23, 22);
  ShowExprBuilder->setAutoDefault(false);
  // "..." says nothing of what it opens.
  ShowExprBuilder->setAccessibleName("Expression Builder");
  ShowExprBuilder->setToolTip("Expression Builder");
  Mask = new QComboBox(PropertiesGB);
  Mask->setObjectName("Mask");
  Mask->setEditable(true);
  Mask->setGeometry(column, 54, fieldWidth, 21);
  PairCaptionWithField(MaskLabel, Mask);
  Width->SetBounds(column, 86, 51, 21);
  Height->SetBounds(column, 114, 51, 21);
  AutoSize->move(182, 84);
  Stretch->move(182, 104);
  Transparent->move(182, 124);
  OKBtn->move(196, 172);
  CancelBtn->move(284, 172);
  connect(ShowExprBuilder, &QPushButton::clicked, this, [this] { Guarded([this] { ShowExprBuilderClick(); }); });
}

void TRbExprEditorForm::ShowExprBuilderClick() {
  std::string expression = Value->text().toStdString();
  // No local environment is passed, so only shared variables are offered, and without a parent
  // form the builder runs modally in its own window.
  if (ShowExpressionBuilder("", expression, DatasetForm, nullptr, nullptr))
    Value->setText(QString::fromStdString(expression));
}
