#pragma once
// The expression builder: a dialog in which an expression is typed or put together from
// database fields, library functions with their arguments and environment entries, and tried
// out by evaluating it. Five pages of the same size lie on top of each other; the one in use is
// in front and enabled. Placed inside a parent form (a nested builder, the environment editor)
// it runs without being modal until a result is set. Only Escape aborts it.
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controls.h"
#include "RbExprBuilderPages.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class TRbEvEnvironment;
struct TRbLibraryEntry;

// A multi-line edit that wraps long expressions instead of scrolling sideways. Its text has
// its line breaks as carriage return and line feed; Return is left to the dialog.
class TWordWrapEdit : public QPlainTextEdit {
public:
  explicit TWordWrapEdit(QWidget* parent = nullptr);
  std::string Text() const;
  void SetText(const std::string& text);
  // Replaces the selection, puts the cursor behind the new text and takes the focus.
  void InsertText(const std::string& text);

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TRbExpressionBuilder : public TForm {
public:
  TRbExpressionBuilder(TComponent* datasetOwner, TRbEvEnvironment* environment, QWidget* parent = nullptr);
  ~TRbExpressionBuilder() override;

  // Page results: 0 waiting, 1 confirmed, 2 cancelled.
  enum : int { Waiting = 0, Confirmed = 1, Cancelled = 2 };

  QWidget* TopPanel;
  QLabel* Banner;
  // Main page.
  QWidget* MainPage;
  QLabel* Heading;
  TWordWrapEdit* Edit;
  QPushButton* InsertDataFieldBtn;
  QPushButton* InsertFunctionBtn;
  QPushButton* InsertVariableBtn;
  std::vector<QPushButton*> OperatorBtns;
  QPushButton* Clear;
  QPushButton* ValidateBtn;
  QPushButton* OK;
  QPushButton* Cancel;
  // Data-field page.
  QWidget* DataFieldPage;
  QListWidget* AvailableDatasets;
  QListWidget* AvailableFields;
  QPushButton* DataFieldOK;
  QPushButton* DataFieldCancel;
  // Function page.
  QWidget* FunctionPage;
  QListWidget* Categories;
  QListWidget* AvailableFunc;
  QLabel* FuncName;
  QLabel* FuncDescription;
  QPushButton* FunctionContinue;
  QPushButton* FunctionCancel;
  // Parameter page: one label, edit and "..." button per argument while it runs.
  QWidget* FuncParamsPage;
  QLabel* ParamFuncName;
  QLabel* ParamFuncDescription;
  QScrollArea* FuncParamSB;
  std::vector<QLabel*> ParamLabels;
  std::vector<QLineEdit*> ParamEdits;
  std::vector<QPushButton*> ParamButtons;
  QPushButton* ParamsOK;
  QPushButton* ParamsCancel;
  // Variable page.
  QWidget* VariablePage;
  QListWidget* AvailableVariables;
  QLabel* VariableValue;
  QPushButton* ModifyVariables;
  QPushButton* VariableOK;
  QPushButton* VariableCancel;

  int MainResult = Waiting;
  int DataFieldResult = Waiting;
  int FunctionResult = Waiting;
  int ParamsResult = Waiting;
  int VariableResult = Waiting;
  bool Aborted = false;

  void FillDatasets();
  void FillFunctions(int category);
  void FillVariables();
  // Text replaces the edit's selection.
  void InsertText(const std::string& text);
  void ValidateBtnClick();
  // The pages; each answers what it inserts (empty when cancelled).
  std::string RunDataFieldPage();
  std::string RunFunctionPage();
  std::optional<std::vector<std::string>> RunParamsPage(const TRbLibraryEntry& entry, const std::string& letters);
  std::string RunVariablePage();
  // The "..." button of argument i: a nested builder inside this one.
  void ParamBuilderClick(int index);
  void ModifyVariablesClick();

  // Handles events until `done` answers true (or the application quits).
  static void WaitUntil(const std::function<bool()>& done);
  // Wakes every waiting loop to look at its condition again.
  static void Wake();

  TComponent* DatasetOwner() const { return datasetOwner_; }
  TRbEvEnvironment* Environment() const { return environment_; }
  const TRbBuilderDatasets& Datasets() const { return datasets_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  QWidget* MakePage(const char* name, const char* group);
  QPushButton* PageButton(QWidget* page, const char* name, const char* caption, int left, int result, int* target);
  void BringToFront(QWidget* page);
  // Runs an insert button's page with the main page disabled; inserts what it gives.
  void RunInsert(const std::function<std::string()>& page);
  void SetResult(int* target, int result);
  void ShowDatasetFields();
  void ShowFunction();
  void ShowVariable();
  void FreeParamControls();

  TComponent* datasetOwner_;
  TRbEvEnvironment* environment_;
  TRbBuilderDatasets datasets_;
  std::vector<const TRbLibraryEntry*> functions_;
  std::string paramFunction_;  // the function whose arguments the parameter page asks for
};

// Runs the builder on `expression`; true with the result in `expression` when confirmed,
// otherwise false with `expression` emptied. With a parent form the builder runs inside it.
bool ShowExpressionBuilder(const std::string& heading, std::string& expression, TComponent* datasetOwner,
                           TRbEvEnvironment* environment, QWidget* parentForm);
