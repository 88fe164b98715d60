#pragma once
// "User Defined Functions Edtor": lists the entries of a local environment or of the shared
// one in an editable grid (name, expression), adds entries, edits an entry's expression in
// the expression builder and deletes the selected entry.
#include <string>

#include "Controls.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRbEvEnvironment;
class TStringGrid;

class TRbEnvironmentEditor : public TForm {
public:
  explicit TRbEnvironmentEditor(TRbEvEnvironment* environment, bool allowGlobal, QWidget* parent = nullptr);

  enum : int { Waiting = 0, Confirmed = 1, Cancelled = 2 };

  QGroupBox* AvailableGB;
  QRadioButton* LocalCB;
  QRadioButton* GlobalCB;
  TStringGrid* UDFGrid;
  QGroupBox* NewEntryGB;
  QLineEdit* Name;
  QLineEdit* Expression;
  QPushButton* SpeedButton1;
  QPushButton* NewOKBtn;
  QPushButton* NewCancelBtn;
  QPushButton* AddBtn;
  QPushButton* EditBtn;
  QPushButton* DeleteBtn;
  QPushButton* VariableOKBtn;

  TRbEvEnvironment* EditedEnvironment = nullptr;
  bool Closing = false;
  int NewEntryResult = Waiting;

  // The environment the grid shows: the local one while "Local defines" is selected.
  TRbEvEnvironment& CurrentEnvironment() const;
  void FillGrid();
  // A cell typed into: the name column renames the entry; the expression column replaces the
  // entry's expression, unless the environment is active (the cell then shows the old one).
  void CellEdited(int col, int row, const std::string& text);
  void EditBtnClick();
  void AddBtnClick();
  // Removes the entry of the selected row.
  void DeleteBtnClick();
  void SpeedButton1Click();

protected:
  void done(int result) override;

private:
  void ReplaceExpression(int row, const std::string& text);
};

// Shows the editor modally on the local environment (may be none); without allowGlobal the
// shared environment cannot be chosen.
void ShowEnvironmentEditor(TRbEvEnvironment* environment, bool allowGlobal, QWidget* caller);
