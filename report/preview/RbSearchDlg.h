#pragma once
// The small dialog that asks for the text to search in a preview's pages and whether letter
// case has to match. It has no close box; Escape counts as Cancel.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSearchDlg : public QDialog {
public:
  explicit TSearchDlg(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;
  QCheckBox* CheckBox1;
  QPushButton* SpeedButton1;  // Cancel
  QPushButton* SpeedButton2;  // Search

  // True until the Search button closed the dialog.
  bool Cancelled = true;
  std::string SearchText() const;
  bool MatchCase() const;

  void SpeedButton1Click();
  void SpeedButton2Click();
};
