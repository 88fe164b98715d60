#pragma once
// The small stay-on-top window that shows a report printer's progress while a report prints
// or exports: a bar, a line "N%  Completed" (only multiples of 5 are shown) and a Cancel
// button that cancels the printer's run.
#include <QDialog>

#include "RbProgressRelay.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TRbPrinter;

class TRbProgressForm : public QDialog {
public:
  explicit TRbProgressForm(TRbPrinter* printer, QWidget* parent = nullptr);

  // The target the printer posts its progress to.
  TRbProgressTarget* Target() { return &relay_; }
  TRbPrinter* Printer() const { return printer_; }
  // The job has ended: the form outlives its printer until the event loop deletes it, and what
  // reaches it meanwhile (progress posted late, a click on Cancel) leaves the printer alone.
  void ForgetPrinter() { printer_ = nullptr; }

  // Shows the percentage when it is a multiple of 5, then lets pending events run so that a
  // click on Cancel is seen during a long run.
  void ShowProgress(int percent);
  void CancelButtonClick();

  QProgressBar* Gauge = nullptr;
  QLabel* Info = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TRbPrinter* printer_;
  TRbProgressRelay relay_;
};
