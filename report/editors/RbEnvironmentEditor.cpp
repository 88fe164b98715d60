/*
 * Shows a modal dialog that lists, adds, changes and deletes the named expressions of an
 * environment, either the one passed in or the shared one. The radio buttons choose between them,
 * and CurrentEnvironment turns that choice into the object that the handlers work on. Changes go
 * into the environment at once, so closing the dialog undoes nothing. A new entry is typed in a
 * panel laid over the list while AddBtnClick waits in place; the panel's buttons or the closing of
 * the dialog end that wait.
 */
#include "RbEnvironmentEditor.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Application.h"
#include "CaptionBuddies.h"
#include "Dialogs.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbExprLibrary.h"
#include "RbExpressionBuilder.h"
#include "common/RbResStrings.h"
#include "StringGrid.h"

namespace {
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(left, top, width, 25);
  // Qt makes push buttons in a dialog auto-default, so Enter could press whichever has the focus.
  // Turning it off leaves Enter to the one button set as default.
  button->setAutoDefault(false);
  return button;
}

// The label sits 3 pixels lower than the edit so that their texts line up, and is paired with it
// as its caption.
QLineEdit* LabelledEdit(QWidget* parent, const char* name, const char* caption, int top) {
  auto* label = new QLabel(caption, parent);
  label->move(16, top + 3);
  label->adjustSize();
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(96, top, 200, 21);
  PairCaptionWithField(label, edit);
  return edit;
}
}  // namespace

TRbEnvironmentEditor::TRbEnvironmentEditor(TRbEvEnvironment* environment, bool allowGlobal, QWidget* parent)
    : TForm(nullptr, parent), EditedEnvironment(environment) {
  setObjectName("RbEnvironmentEditor");
  SetCaption("User Defined Functions Edtor");
  SetBorderStyle(bsDialog);
  setFixedSize(376, 269);

  NewEntryGB = new QGroupBox("New entry", this);
  NewEntryGB->setObjectName("NewEntryGB");
  // Same rectangle as AvailableGB below: the two panels cover each other, and the filled
  // background keeps the lower one from showing through.
  NewEntryGB->setGeometry(18, 12, 343, 205);
  NewEntryGB->setAutoFillBackground(true);
  Name = LabelledEdit(NewEntryGB, "Name", "Name :", 40);
  Expression = LabelledEdit(NewEntryGB, "Expression", "Expression :", 72);
  SpeedButton1 = Button(NewEntryGB, "SpeedButton1", "...", 302, 70, 25);
  SpeedButton1->setAccessibleName("Expression Builder");
  SpeedButton1->setToolTip("Expression Builder");
  NewOKBtn = Button(NewEntryGB, "NewOKBtn", "&OK", 176, 168, 75);
  NewCancelBtn = Button(NewEntryGB, "NewCancelBtn", "&Cancel", 256, 168, 75);

  // Shown only while a new entry is typed (a screen reader's review reads what shows).
  NewEntryGB->hide();

  AvailableGB = new QGroupBox("Available User Defined Functions", this);
  AvailableGB->setObjectName("AvailableGB");
  AvailableGB->setGeometry(18, 12, 343, 205);
  AvailableGB->setAutoFillBackground(true);
  LocalCB = new QRadioButton("&Local defines", AvailableGB);
  LocalCB->setObjectName("LocalCB");
  LocalCB->setGeometry(16, 20, 120, 17);
  LocalCB->setChecked(true);
  GlobalCB = new QRadioButton("&Global defines", AvailableGB);
  GlobalCB->setObjectName("GlobalCB");
  GlobalCB->setGeometry(176, 20, 120, 17);
  UDFGrid = new TStringGrid(nullptr, AvailableGB);
  UDFGrid->setObjectName("UDFGrid");
  UDFGrid->setAccessibleName("User Defined Functions");
  UDFGrid->setGeometry(16, 42, 311, 151);
  UDFGrid->SetColCount(2);
  UDFGrid->SetFixedCols(0);
  UDFGrid->SetFixedRows(1);
  UDFGrid->SetColWidths(0, 123);
  UDFGrid->SetColWidths(1, 165);
  UDFGrid->SetDefaultRowHeight(20);
  UDFGrid->SetOptions(UDFGrid->Options() | goEditing);

  AddBtn = Button(this, "AddBtn", "&Add", 20, 233, 56);
  EditBtn = Button(this, "EditBtn", "&Edit", 78, 233, 56);
  DeleteBtn = Button(this, "DeleteBtn", "&Delete", 136, 233, 56);
  VariableOKBtn = Button(this, "VariableOKBtn", "Close", 310, 233, 56);
  VariableOKBtn->setDefault(true);

  if (!allowGlobal) GlobalCB->setEnabled(false);
  // With no environment to edit, only the shared one is left. Checking the global button unchecks
  // the local one, as radio buttons with the same parent exclude each other. This happens before
  // the signals are connected, so the grid is filled once, at the end.
  if (!EditedEnvironment) {
    LocalCB->setEnabled(false);
    GlobalCB->setChecked(true);
  }

  UDFGrid->OnSetEditText = [this](int col, int row, const std::string& text) { CellEdited(col, row, text); };
  connect(UDFGrid, &QTableWidget::cellDoubleClicked, this, [this] { Guarded([this] { EditBtnClick(); }); });
  // One connection is enough: switching in either direction toggles the local button.
  connect(LocalCB, &QRadioButton::toggled, this, [this] { FillGrid(); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { Guarded([this] { AddBtnClick(); }); });
  connect(EditBtn, &QPushButton::clicked, this, [this] { Guarded([this] { EditBtnClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteBtnClick(); }); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { Guarded([this] { SpeedButton1Click(); }); });
  // The result is stored before the wake-up, because the wait in AddBtnClick tests it to decide
  // whether to go on.
  auto newEntryResult = [this](int result) {
    NewEntryResult = result;
    TRbExpressionBuilder::Wake();
  };
  connect(NewOKBtn, &QPushButton::clicked, this, [newEntryResult] { newEntryResult(Confirmed); });
  connect(NewCancelBtn, &QPushButton::clicked, this, [newEntryResult] { newEntryResult(Cancelled); });
  connect(VariableOKBtn, &QPushButton::clicked, this, [this] {
    Closing = true;
    SetModalResult(mrOk);
  });
  FillGrid();
}

// Evaluated anew on each call, so a handler follows the radio buttons as they stand at that
// moment. A missing edited environment leads to the shared one.
TRbEvEnvironment& TRbEnvironmentEditor::CurrentEnvironment() const {
  return LocalCB->isChecked() && EditedEnvironment ? *EditedEnvironment : SharedEnvironment();
}

// Row 0 holds the headings and entry i goes to row i + 1, so three entries make four rows. An
// entry without an object shows an empty expression.
void TRbEnvironmentEditor::FillGrid() {
  const TRbEvEnvironment& environment = CurrentEnvironment();
  UDFGrid->SetRowCount(environment.Count() + 1);
  UDFGrid->SetCells(0, 0, RbResString(rsRbEnvName));
  UDFGrid->SetCells(1, 0, RbResString(rsRbEnvExpression));
  for (int i = 0; i < environment.Count(); ++i) {
    UDFGrid->SetCells(0, i + 1, environment.Strings(i));
    UDFGrid->SetCells(1, i + 1, environment.Entry(i) ? environment.Entry(i)->ExpressionText() : std::string());
  }
}

// Takes grid coordinates: row 1 is entry 0, and the heading row gives -1 and is ignored. Column 0
// renames the entry; the other column goes through ReplaceExpression, which may refuse the change.
void TRbEnvironmentEditor::CellEdited(int col, int row, const std::string& text) {
  TRbEvEnvironment& environment = CurrentEnvironment();
  const int index = row - 1;
  if (index < 0 || index >= environment.Count()) return;
  if (col == 0)
    environment.SetEntryName(index, text);
  else
    ReplaceExpression(row, text);
}

// Does not check the row itself; both callers have already made sure that it belongs to an entry.
void TRbEnvironmentEditor::ReplaceExpression(int row, const std::string& text) {
  TRbEvEnvironment& environment = CurrentEnvironment();
  const int index = row - 1;
  if (environment.IsActive()) {
    // An active environment runs its compiled entries: the expression stays as it is.
    UDFGrid->SetCells(1, row, environment.Entry(index) ? environment.Entry(index)->ExpressionText() : std::string());
    return;
  }
  // The grid is written as well because the text may come from the expression builder and not from
  // the cell.
  UDFGrid->SetCells(1, row, text);
  environment.SetEntryExpression(index, text);
}

void TRbEnvironmentEditor::EditBtnClick() {
  const int row = UDFGrid->Row();
  TRbEvEnvironment& environment = CurrentEnvironment();
  // Row 0 is the heading, so valid rows run from 1 to Count.
  if (row < 1 || row > environment.Count()) return;
  // The builder works on a copy, and the entry changes only if the builder reports success.
  std::string expression = UDFGrid->Cells(1, row);
  if (ShowExpressionBuilder(UDFGrid->Cells(0, row), expression, this, EditedEnvironment, this))
    ReplaceExpression(row, expression);
}

void TRbEnvironmentEditor::AddBtnClick() {
  for (QPushButton* b : {AddBtn, EditBtn, DeleteBtn, VariableOKBtn}) b->hide();
  Name->clear();
  Expression->clear();
  NewEntryGB->show();
  NewEntryGB->raise();
  // Besides the grid, this locks the radio buttons, so the entry goes to the environment that was
  // chosen when Add was pressed.
  AvailableGB->setEnabled(false);
  Name->setFocus();
  // Must be set before the wait: a result left from an earlier entry would end it at once.
  NewEntryResult = Waiting;
  // Execution stays here until OK, Cancel or done() changes the result. The lines after it restore
  // the list view whichever of them it was.
  TRbExpressionBuilder::WaitUntil([this] { return NewEntryResult != Waiting; });
  for (QPushButton* b : {AddBtn, EditBtn, DeleteBtn, VariableOKBtn}) b->show();
  AvailableGB->setEnabled(true);
  NewEntryGB->hide();
  AvailableGB->raise();
  // A cancelled entry is dropped; its text is cleared at the next Add.
  if (NewEntryResult == Confirmed) {
    CurrentEnvironment().DefineEntry(Name->text().toStdString(), Expression->text().toStdString());
    FillGrid();
  }
}

void TRbEnvironmentEditor::DeleteBtnClick() {
  const int row = UDFGrid->Row();
  TRbEvEnvironment& environment = CurrentEnvironment();
  if (row < 1 || row > environment.Count()) return;
  // Removal goes by name, not by row. The refill is needed because the entries after it move up by
  // one.
  environment.RemoveEntry(environment.Strings(row - 1));
  FillGrid();
}

void TRbEnvironmentEditor::SpeedButton1Click() {
  std::string expression = Expression->text().toStdString();
  // Only the edit field is filled; the environment is not touched until the new entry is confirmed
  // with OK.
  if (ShowExpressionBuilder(Name->text().toStdString(), expression, this, EditedEnvironment, this))
    Expression->setText(QString::fromStdString(expression));
}

void TRbEnvironmentEditor::done(int result) {
  // Closed while a new entry is typed: the entry is dropped.
  Closing = true;
  // Only a pending wait is cancelled, so an OK already given is kept. The wake-up then lets
  // AddBtnClick return instead of waiting on in a closed dialog.
  if (NewEntryResult == Waiting) NewEntryResult = Cancelled;
  TRbExpressionBuilder::Wake();
  TForm::done(result);
}

// The editor lives on the stack and ShowModal blocks, so the environment is needed only for the
// length of this call. The parent is the caller's top-level window, or none without a caller.
void ShowEnvironmentEditor(TRbEvEnvironment* environment, bool allowGlobal, QWidget* caller) {
  TRbEnvironmentEditor editor(environment, allowGlobal, caller ? caller->window() : nullptr);
  editor.CenterOnScreen();
  editor.Closing = false;
  editor.ShowModal();
}
