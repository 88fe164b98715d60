/*
 * Builds a small fixed-size window and feeds it from the printer: a progress message reaches the
 * relay, whose function asks the printer for its percentage and passes it on to the bar and the
 * text line.
 */
#include "RbProgressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "Application.h"
#include "common/RbResStrings.h"

TRbProgressForm::TRbProgressForm(TRbPrinter* printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      printer_(printer) {
  setObjectName("RbProgressForm");
  setWindowTitle(QString::fromStdString(RbResString(rsRbPrintingProgress)));
  setFixedSize(149, 97);
  Gauge = new QProgressBar(this);
  Gauge->setObjectName("Gauge");
  Gauge->setGeometry(16, 18, 114, 16);
  Gauge->setRange(0, 100);
  Gauge->setValue(0);
  Gauge->setTextVisible(false);
  Info = new QLabel(this);
  Info->setObjectName("Info");
  Info->setGeometry(2, 44, 145, 13);
  Info->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  CancelButton = new QPushButton(QString::fromStdString(RbResString(rsRbCancel)), this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setGeometry(36, 60, 75, 25);
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  // The number in the message is ignored in favour of the printer's current one; after
  // ForgetPrinter a late message does nothing.
  relay_.OnProgress = [this](int) {
    if (printer_) ShowProgress(printer_->Progress());
  };
}

void TRbProgressForm::ShowProgress(int percent) {
  // 42 is dropped and 45 is shown; 0 and 100 pass the test as well.
  if (percent % 5 != 0) return;
  Gauge->setValue(percent);
  Info->setText(QString::number(percent) + "% " + QString::fromStdString(RbResString(rsRbCompleted)));
  if (Application) Application->ProcessMessages();
}

void TRbProgressForm::CancelButtonClick() {
  if (printer_) printer_->CancelRun();
}
