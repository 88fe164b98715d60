/*
 * Runs the expression builder as one form with five pages, one of them in front at a time. An
 * insert button starts a page function that brings its page forward, sets that page's result to
 * Waiting and sits in a nested event loop until a button, a double-click, Escape or closing ends
 * it; the text returned goes in at the main page's cursor. ShowExpressionBuilder runs the form
 * modally or, given a parent form, as a child widget inside it, which is how a function argument
 * gets its own builder. All builders share one stack of waiting loops.
 */
#include "RbExpressionBuilder.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>

#include "Application.h"
#include "CaptionBuddies.h"
#include "Dialogs.h"
#include "RbEnvironmentEditor.h"
#include "expressions/RbExprLibrary.h"
#include "expressions/RbFunctionLibrary.h"
#include "common/RbResStrings.h"

namespace {
constexpr int kClientWidth = 378;
constexpr int kClientHeight = 317;
constexpr int kTopHeight = 51;
constexpr int kButtonTop = 233;

// One stack for all builders, since a parameter's builder waits inside the wait of the builder
// that opened it. The last element is the innermost loop.
std::vector<QEventLoop*>& WaitingLoops() {
  static std::vector<QEventLoop*> loops;
  return loops;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Auto-default is off so that a focused button does not take Return away from the page's confirm
// button, the one BringToFront makes the default.
QPushButton* BuilderButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                    int height) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(left, top, width, height);
  button->setAutoDefault(false);
  return button;
}

QListWidget* List(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height) {
  auto* label = new QLabel(caption, parent);
  label->move(left, top - 16);
  label->adjustSize();
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setGeometry(left, top, width, height);
  PairCaptionWithField(label, list);
  return list;
}

// The banner of the top panel: a blue band that fades to the right.
QPixmap BannerPicture() {
  QPixmap picture(376, 49);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 376, 0);
  gradient.setColorAt(0, QColor(0, 40, 110));
  gradient.setColorAt(1, QColor(60, 130, 200));
  painter.fillRect(picture.rect(), gradient);
  painter.setPen(QColor(255, 255, 255, 60));
  for (int x = 200; x < 376; x += 12) painter.drawLine(x, 49, x + 30, 0);
  return picture;
}
}  // namespace

TWordWrapEdit::TWordWrapEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
}

// Gives line breaks as "\r\n", the pair that RbStripLineBreaks removes: it drops a carriage return
// and the character behind it, so a bare "\n" would stay in the expression.
std::string TWordWrapEdit::Text() const {
  std::string text;
  for (char c : toPlainText().toStdString()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

void TWordWrapEdit::SetText(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '\r') plain += c;
  setPlainText(Q(plain));
}

void TWordWrapEdit::InsertText(const std::string& text) {
  QTextCursor cursor = textCursor();
  cursor.insertText(Q(text));  // replaces the selection; the cursor ends behind the text
  setTextCursor(cursor);
  setFocus();
}

// Only the key code is tested, so Shift+Return adds no line either. Pasted text can still bring in
// line breaks, which are removed when the expression is validated or handed back.
void TWordWrapEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->ignore();  // the dialog's default button, or the dialog's Escape
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// Builds all pages up front, since BringToFront and the handlers reach their controls through
// members. Datasets and variables are left to showEvent and ShowExpressionBuilder.
TRbExpressionBuilder::TRbExpressionBuilder(TComponent* datasetOwner, TRbEvEnvironment* environment, QWidget* parent)
    : TForm(nullptr, parent), datasetOwner_(datasetOwner), environment_(environment) {
  setObjectName("RbExpressionBuilder");
  SetCaption("Expression Builder");
  SetBorderStyle(bsDialog);
  setFixedSize(kClientWidth, kClientHeight);

  TopPanel = new QWidget(this);
  TopPanel->setObjectName("TopPanel");
  TopPanel->setGeometry(0, 0, kClientWidth, kTopHeight);
  Banner = new QLabel(TopPanel);
  Banner->setGeometry(1, 1, 376, 49);
  Banner->setPixmap(BannerPicture());
  auto* title = new QLabel("Expression Builder", TopPanel);
  QFont titleFont("Arial");
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setStyleSheet("color: white; background: transparent;");
  title->move(14, 15);
  title->adjustSize();

  // Main page.
  MainPage = MakePage("MainPage", nullptr);
  Heading = new QLabel("Enter expression:", MainPage);
  Heading->setObjectName("Heading");
  Heading->move(18, 16);
  Heading->adjustSize();
  Edit = new TWordWrapEdit(MainPage);
  Edit->setObjectName("Edit");
  Edit->setGeometry(20, 36, 341, 91);
  PairCaptionWithField(Heading, Edit);
  auto* insertGroup = new QGroupBox("Insert at cursor position", MainPage);
  insertGroup->setGeometry(18, 134, 343, 81);
  InsertDataFieldBtn = BuilderButton(insertGroup, "InsertDataFieldBtn", "&Database field", 10, 20, 100, 25);
  InsertFunctionBtn = BuilderButton(insertGroup, "InsertFunctionBtn", "&Function", 120, 20, 100, 25);
  InsertVariableBtn = BuilderButton(insertGroup, "InsertVariableBtn", "&Variable", 234, 20, 100, 25);
  int left = 10;
  // Thirteen buttons 25 wide starting at 10 end at 10 + 13 * 25 = 335, inside the group's width of
  // 343.
  for (const std::string& caption : RbOperatorCaptions()) {
    QPushButton* button = BuilderButton(insertGroup, "", caption.c_str(), left, 52, 25, 21);
    button->setObjectName(Q("Operator" + caption));
    OperatorBtns.push_back(button);
    connect(button, &QPushButton::clicked, this, [this, caption] { InsertText(RbOperatorText(caption)); });
    left += 25;
  }
  Clear = BuilderButton(MainPage, "Clear", "&Clear", 20, kButtonTop, 56, 25);
  ValidateBtn = BuilderButton(MainPage, "ValidateBtn", "Valida&te", 78, kButtonTop, 56, 25);
  OK = PageButton(MainPage, "OK", "OK", 252, Confirmed, &MainResult);
  OK->setDefault(true);
  Cancel = PageButton(MainPage, "Cancel", "Cancel", 312, Cancelled, &MainResult);
  connect(Clear, &QPushButton::clicked, this, [this] { Edit->clear(); });
  connect(ValidateBtn, &QPushButton::clicked, this, [this] { Guarded([this] { ValidateBtnClick(); }); });
  connect(InsertDataFieldBtn, &QPushButton::clicked, this,
          [this] { Guarded([this] { RunInsert([this] { return RunDataFieldPage(); }); }); });
  connect(InsertFunctionBtn, &QPushButton::clicked, this,
          [this] { Guarded([this] { RunInsert([this] { return RunFunctionPage(); }); }); });
  connect(InsertVariableBtn, &QPushButton::clicked, this,
          [this] { Guarded([this] { RunInsert([this] { return RunVariablePage(); }); }); });

  // Data-field page.
  DataFieldPage = MakePage("DataFieldPage", "Insert database field in expression");
  // MakePage has put exactly one group box on the page, so the search by type finds it.
  QWidget* group = DataFieldPage->findChild<QGroupBox*>();
  AvailableDatasets = List(group, "AvailableDatasets", "Select dataset", 14, 40, 140, 150);
  AvailableFields = List(group, "AvailableFields", "Available fields", 184, 40, 139, 150);
  DataFieldOK = PageButton(DataFieldPage, "DataFieldOK", "OK", 252, Confirmed, &DataFieldResult);
  DataFieldCancel = PageButton(DataFieldPage, "DataFieldCancel", "Cancel", 312, Cancelled, &DataFieldResult);
  connect(AvailableDatasets, &QListWidget::currentRowChanged, this, [this] { ShowDatasetFields(); });
  connect(AvailableFields, &QListWidget::itemDoubleClicked, this, [this] { SetResult(&DataFieldResult, Confirmed); });

  // Function page.
  FunctionPage = MakePage("FunctionPage", "Select function");
  group = FunctionPage->findChild<QGroupBox*>();
  Categories = List(group, "Categories", "Category", 14, 40, 120, 110);
  for (const std::string& category : RbFunctionCategories()) Categories->addItem(Q(category));
  AvailableFunc = List(group, "AvailableFunc", "Available functions", 144, 40, 185, 110);
  FuncName = new QLabel(group);
  FuncName->setObjectName("FuncName");
  QFont bold = FuncName->font();
  bold.setBold(true);
  FuncName->setFont(bold);
  FuncName->setGeometry(14, 156, 315, 16);
  FuncDescription = new QLabel(group);
  FuncDescription->setObjectName("FuncDescription");
  FuncDescription->setWordWrap(true);
  FuncDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FuncDescription->setGeometry(14, 174, 315, 36);
  FunctionContinue = PageButton(FunctionPage, "FunctionContinue", "Continue", 252, Confirmed, &FunctionResult);
  FunctionCancel = PageButton(FunctionPage, "FunctionCancel", "Cancel", 312, Cancelled, &FunctionResult);
  connect(Categories, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) FillFunctions(row);
  });
  connect(AvailableFunc, &QListWidget::currentRowChanged, this, [this] { ShowFunction(); });
  connect(AvailableFunc, &QListWidget::itemDoubleClicked, this, [this] { SetResult(&FunctionResult, Confirmed); });

  // Parameter page.
  FuncParamsPage = MakePage("FuncParamsPage", "Enter parameters for function");
  group = FuncParamsPage->findChild<QGroupBox*>();
  ParamFuncName = new QLabel(group);
  ParamFuncName->setFont(bold);
  ParamFuncName->setGeometry(14, 20, 315, 16);
  ParamFuncDescription = new QLabel(group);
  ParamFuncDescription->setWordWrap(true);
  ParamFuncDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ParamFuncDescription->setGeometry(14, 38, 315, 32);
  FuncParamSB = new QScrollArea(group);
  FuncParamSB->setObjectName("FuncParamSB");
  FuncParamSB->setGeometry(4, 72, 335, 129);
  FuncParamSB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FuncParamSB->verticalScrollBar()->setSingleStep(40);
  FuncParamSB->setAccessibleName("Parameters");
  ParamsOK = PageButton(FuncParamsPage, "ParamsOK", "OK", 252, Confirmed, &ParamsResult);
  ParamsCancel = PageButton(FuncParamsPage, "ParamsCancel", "Cancel", 312, Cancelled, &ParamsResult);

  // Variable page.
  VariablePage = MakePage("VariablePage", "Select variable");
  group = VariablePage->findChild<QGroupBox*>();
  AvailableVariables = List(group, "AvailableVariables", "Variables", 14, 40, 150, 150);
  auto* valueCaption = new QLabel("Value :", group);
  valueCaption->move(184, 40);
  valueCaption->adjustSize();
  VariableValue = new QLabel(group);
  VariableValue->setObjectName("VariableValue");
  VariableValue->setWordWrap(true);
  VariableValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  VariableValue->setGeometry(184, 58, 145, 132);
  ModifyVariables = BuilderButton(VariablePage, "ModifyVariables", "&Modify variables", 20, kButtonTop, 111, 25);
  VariableOK = PageButton(VariablePage, "VariableOK", "OK", 252, Confirmed, &VariableResult);
  VariableCancel = PageButton(VariablePage, "VariableCancel", "Cancel", 312, Cancelled, &VariableResult);
  connect(AvailableVariables, &QListWidget::currentRowChanged, this, [this] { ShowVariable(); });
  connect(AvailableVariables, &QListWidget::itemDoubleClicked, this, [this] { SetResult(&VariableResult, Confirmed); });
  connect(ModifyVariables, &QPushButton::clicked, this, [this] { Guarded([this] { ModifyVariablesClick(); }); });

  // Has to come after the connections and labels above: selecting the row runs FillFunctions,
  // which writes to AvailableFunc, FuncName and FuncDescription.
  Categories->setCurrentRow(0);  // lists every function
  BringToFront(MainPage);
}

TRbExpressionBuilder::~TRbExpressionBuilder() { Wake(); }

QWidget* TRbExpressionBuilder::MakePage(const char* name, const char* group) {
  auto* page = new QWidget(this);
  page->setObjectName(name);
  page->setGeometry(0, kTopHeight, kClientWidth, kClientHeight - kTopHeight);
  page->setAutoFillBackground(true);
  if (group) (new QGroupBox(group, page))->setGeometry(18, 8, 343, 215);
  return page;
}

// The button stores `result` through `target`, which must point to a member of this builder: the
// click handler keeps the pointer as long as the button exists.
QPushButton* TRbExpressionBuilder::PageButton(QWidget* page, const char* name, const char* caption, int left,
                                              int result, int* target) {
  QPushButton* button = BuilderButton(page, name, caption, left, kButtonTop, 56, 25);
  connect(button, &QPushButton::clicked, this, [this, target, result] { SetResult(target, result); });
  return button;
}

void TRbExpressionBuilder::SetResult(int* target, int result) {
  *target = result;
  // The result is stored before the loops are woken, since a woken WaitUntil looks at it again to
  // decide whether to end.
  Wake();
  // A modal builder ends with its main result.
  if (target == &MainResult) SetModalResult(result == Confirmed ? mrOk : mrCancel);
}

// `page` must be one of the five listed: the loop enables and keeps visible only the entry equal
// to it.
void TRbExpressionBuilder::BringToFront(QWidget* page) {
  const std::pair<QWidget*, QPushButton*> pages[] = {{MainPage, OK},
                                                     {DataFieldPage, DataFieldOK},
                                                     {FunctionPage, FunctionContinue},
                                                     {FuncParamsPage, ParamsOK},
                                                     {VariablePage, VariableOK}};
  // The pages behind are hidden, not only covered: a screen reader's review reads what shows.
  page->show();
  for (const auto& [p, confirm] : pages) {
    p->setEnabled(p == page);
    // Return confirms the page in front.
    confirm->setDefault(p == page);
    if (p != page) p->hide();
  }
  page->raise();
}

// Tests the condition before each wait, so a result that is already set ends it at once. Loops
// nest: an outer exec can return only after the inner one has, which is why pop_back removes the
// loop pushed here.
void TRbExpressionBuilder::WaitUntil(const std::function<bool()>& done) {
  while (!done()) {
    QEventLoop loop;
    WaitingLoops().push_back(&loop);
    const int code = loop.exec();
    WaitingLoops().pop_back();
    // The result is then still Waiting, which the callers treat as not confirmed.
    if (code != 0) break;  // the application is quitting
  }
}

// Wakes every waiting loop, not only this builder's. A loop whose own condition does not hold yet
// goes round again in WaitUntil, so an outer page keeps waiting while an inner builder ends.
void TRbExpressionBuilder::Wake() {
  for (QEventLoop* loop : WaitingLoops()) loop->quit();
}

void TRbExpressionBuilder::keyPressEvent(QKeyEvent* event) {
  // Escape aborts; a blank that reaches the form is an ordinary key and changes nothing.
  if (event->key() == Qt::Key_Escape) {
    // Stays set until ShowExpressionBuilder resets it, so the wait for a page and the wait for the
    // builder itself both end.
    Aborted = true;
    Wake();
  }
  TForm::keyPressEvent(event);
}

void TRbExpressionBuilder::showEvent(QShowEvent* event) {
  TForm::showEvent(event);
  FillDatasets();
  FillVariables();
  Edit->setFocus();
}

void TRbExpressionBuilder::done(int result) {
  // A page still waiting when the window closes must see a cancelled result, or its loop would go
  // on after the form has ended.
  for (int* r : {&DataFieldResult, &FunctionResult, &ParamsResult, &VariableResult}) *r = Cancelled;
  // A Confirmed stored by the OK button is kept; a form closed without OK or Cancel still has
  // Waiting here, which becomes Cancelled.
  if (MainResult != Confirmed) MainResult = Cancelled;
  Wake();
  TForm::done(result);
}

// List row and dataset index must agree, as ShowDatasetFields passes the current row to datasets_.
// The last call also clears the fields when there are no datasets.
void TRbExpressionBuilder::FillDatasets() {
  datasets_.Fill(datasetOwner_);
  AvailableDatasets->clear();
  for (const std::string& name : datasets_.Names()) AvailableDatasets->addItem(Q(name));
  if (AvailableDatasets->count() > 0) AvailableDatasets->setCurrentRow(0);
  ShowDatasetFields();
}

void TRbExpressionBuilder::ShowDatasetFields() {
  AvailableFields->clear();
  for (const std::string& name : datasets_.FieldNames(AvailableDatasets->currentRow()))
    AvailableFields->addItem(Q(name));
}

// functions_ and the rows of AvailableFunc run in parallel: row 4 shows functions_[4]. Code that
// refills one must refill the other, because ShowFunction and RunFunctionPage look the entry up by
// row.
void TRbExpressionBuilder::FillFunctions(int category) {
  functions_ = RbFunctionsOfCategory(FunctionLibrary(), category);
  AvailableFunc->clear();
  for (const TRbLibraryEntry* entry : functions_) AvailableFunc->addItem(Q(entry->Name));
  if (!functions_.empty()) AvailableFunc->setCurrentRow(0);
  ShowFunction();
}

void TRbExpressionBuilder::ShowFunction() {
  const int row = AvailableFunc->currentRow();
  // Without a current row the entry is null, for which RbFunctionCaption returns two empty texts,
  // so both labels go blank.
  const TRbLibraryEntry* entry = row >= 0 && row < static_cast<int>(functions_.size()) ? functions_[row] : nullptr;
  const TRbFunctionCaption caption = RbFunctionCaption(entry);
  FuncName->setText(Q(caption.Name));
  FuncDescription->setText(Q(caption.Description));
}

void TRbExpressionBuilder::FillVariables() {
  AvailableVariables->clear();
  for (const std::string& name : RbVariableNames(environment_, SharedEnvironment())) AvailableVariables->addItem(Q(name));
  if (AvailableVariables->count() > 0) AvailableVariables->setCurrentRow(0);
  ShowVariable();
}

void TRbExpressionBuilder::ShowVariable() {
  QListWidgetItem* item = AvailableVariables->currentItem();
  // Shows the expression stored under the name, not its computed value.
  VariableValue->setText(
      item ? Q(RbVariableExpression(item->text().toStdString(), environment_, SharedEnvironment())) : QString());
}

void TRbExpressionBuilder::InsertText(const std::string& text) { Edit->InsertText(text); }

void TRbExpressionBuilder::ValidateBtnClick() {
  ShowMessage(RbValidateExpression(Edit->Text(), datasets_.List(), environment_));
}

// The page function blocks until the user has finished with its page and answers with the text to
// insert, empty when there is none.
void TRbExpressionBuilder::RunInsert(const std::function<std::string()>& page) {
  MainPage->setEnabled(false);
  const std::string text = page();
  // Must come before InsertText, which sets the focus: a disabled widget does not accept it.
  MainPage->setEnabled(true);
  // A cancelled page inserts nothing, and so leaves the selection alone.
  if (!text.empty()) InsertText(text);
  BringToFront(MainPage);
}

std::string TRbExpressionBuilder::RunDataFieldPage() {
  BringToFront(DataFieldPage);
  // Set anew on each visit, since the result of the previous visit would end the wait at once.
  DataFieldResult = Waiting;
  WaitUntil([this] { return DataFieldResult != Waiting || Aborted; });
  DataFieldPage->setEnabled(false);
  // After Escape the result is Waiting, or Cancelled once done has run; both fail this test. OK
  // without a selected field inserts nothing either.
  if (DataFieldResult != Confirmed || !AvailableDatasets->currentItem() || !AvailableFields->currentItem()) return {};
  return RbDataFieldText(AvailableDatasets->currentItem()->text().toStdString(),
                         AvailableFields->currentItem()->text().toStdString());
}

// Runs up to two pages in turn: this one and, for a function with arguments, the parameter page,
// called back from RbInsertedFunction. Cancelling either inserts nothing.
std::string TRbExpressionBuilder::RunFunctionPage() {
  BringToFront(FunctionPage);
  FunctionResult = Waiting;
  WaitUntil([this] { return FunctionResult != Waiting || Aborted; });
  FunctionPage->setEnabled(false);
  const int row = AvailableFunc->currentRow();
  const TRbLibraryEntry* entry = row >= 0 && row < static_cast<int>(functions_.size()) ? functions_[row] : nullptr;
  // The callback runs only for a confirmed, non-null entry and before this call returns, so it may
  // dereference the captured `entry`.
  return RbInsertedFunction(entry, FunctionResult == Confirmed && !Aborted,
                            [this, entry](const std::string& letters) { return RunParamsPage(*entry, letters); });
}

// Builds a label, a field and a builder button for each letter, waits, and returns the typed texts
// in letter order, or nullopt when the page is cancelled or aborted.
std::optional<std::vector<std::string>> TRbExpressionBuilder::RunParamsPage(const TRbLibraryEntry& entry,
                                                                            const std::string& letters) {
  ParamFuncName->setText(FuncName->text());
  ParamFuncDescription->setText(FuncDescription->text());
  FreeParamControls();
  auto* box = new QWidget;
  const int width = FuncParamSB->width();
  const int count = static_cast<int>(letters.size());
  // Each parameter takes 40 pixels, with the label at 40 * i and the field 15 below it. For two
  // letters the box is 80 high and the second field starts at 55. The scroll step set in the
  // constructor is the same 40, one parameter per step.
  box->resize(width - 4, 40 * count);
  for (int i = 0; i < count; ++i) {
    auto* label = new QLabel(Q(RbArgumentLabel(letters[static_cast<std::size_t>(i)], i)), box);
    label->setGeometry(10, 40 * i, width - 60, 15);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(Q("Param" + std::to_string(i)));
    edit->setGeometry(10, 40 * i + 15, width - 60, 20);
    auto* button = BuilderButton(box, "", "...", width - 40, 40 * i + 15, 20, 20);
    button->setObjectName(Q("ParamBuilder" + std::to_string(i)));
    button->setAccessibleName("Expression Builder");
    button->setToolTip("Expression Builder");
    PairCaptionWithField(label, edit);
    connect(button, &QPushButton::clicked, this, [this, i] { Guarded([this, i] { ParamBuilderClick(i); }); });
    ParamLabels.push_back(label);
    ParamEdits.push_back(edit);
    ParamButtons.push_back(button);
  }
  // The scroll area takes ownership of the box and with it of the labels, fields and buttons,
  // which are its children.
  FuncParamSB->setWidget(box);
  paramFunction_ = entry.Name;
  BringToFront(FuncParamsPage);
  ParamsResult = Waiting;
  if (!ParamEdits.empty()) ParamEdits.front()->setFocus();
  WaitUntil([this] { return ParamsResult != Waiting || Aborted; });
  FuncParamsPage->setEnabled(false);
  std::optional<std::vector<std::string>> arguments;
  if (ParamsResult == Confirmed && !Aborted) {
    arguments.emplace();
    // The texts are copied before FreeParamControls deletes the fields. Blank fields count too, so
    // each argument keeps its place.
    for (QLineEdit* edit : ParamEdits) arguments->push_back(edit->text().toStdString());
  }
  FreeParamControls();
  return arguments;
}

// The vectors only borrow the controls, so they are emptied before the box that owns them is
// deleted. takeWidget hands the box over to the caller and gives null when there is none, which
// delete accepts.
void TRbExpressionBuilder::FreeParamControls() {
  ParamLabels.clear();
  ParamEdits.clear();
  ParamButtons.clear();
  delete FuncParamSB->takeWidget();
}

void TRbExpressionBuilder::ParamBuilderClick(int index) {
  if (index < 0 || index >= static_cast<int>(ParamEdits.size())) return;
  QLineEdit* edit = ParamEdits[static_cast<std::size_t>(index)];
  std::string argument = edit->text().toStdString();
  const std::string heading = RbResFormat(rsRbEnterParameter, {index + 1, paramFunction_});
  // Runs nested in the wait of RunParamsPage, which frees the fields only after that wait has
  // ended, so `edit` is still valid when the inner builder returns.
  if (ShowExpressionBuilder(heading, argument, datasetOwner_, environment_, this)) edit->setText(Q(argument));
  BringToFront(FuncParamsPage);
  edit->setFocus();
  edit->selectAll();
}

std::string TRbExpressionBuilder::RunVariablePage() {
  BringToFront(VariablePage);
  VariableResult = Waiting;
  WaitUntil([this] { return VariableResult != Waiting || Aborted; });
  VariablePage->setEnabled(false);
  if (VariableResult != Confirmed || !AvailableVariables->currentItem()) return {};
  // The name goes into the expression, not the text that ShowVariable displays.
  return AvailableVariables->currentItem()->text().toStdString();
}

void TRbExpressionBuilder::ModifyVariablesClick() {
  ShowEnvironmentEditor(environment_, true, this);
  // The editor can add, rename or delete entries, so the list is rebuilt, with the first row
  // selected again.
  FillVariables();
}

// Runs one builder from creation to destruction and returns whether it was confirmed. `expression`
// is overwritten in either case, with an empty string when not confirmed, so callers pass a copy
// and use it only on true.
bool ShowExpressionBuilder(const std::string& heading, std::string& expression, TComponent* datasetOwner,
                           TRbEvEnvironment* environment, QWidget* parentForm) {
  auto builder = std::make_unique<TRbExpressionBuilder>(datasetOwner, environment);
  if (parentForm) {
    // Turns the window into a plain child widget of the parent. setParent hides it, hence the
    // show() below; the unique_ptr still owns it and deletes it on return, which also removes it
    // from the parent.
    builder->setParent(parentForm, Qt::Widget);
    builder->move(0, 0);
    builder->FillDatasets();
    builder->FillVariables();
  } else {
    builder->CenterOnScreen();
  }
  if (!heading.empty()) {
    builder->Heading->setText(Q(heading));
    builder->Heading->adjustSize();
  }
  builder->Edit->SetText(expression);
  builder->Edit->selectAll();
  builder->MainResult = TRbExpressionBuilder::Waiting;
  builder->Aborted = false;
  TRbExpressionBuilder* b = builder.get();
  if (parentForm) {
    // A parent smaller than the builder (the environment editor) grows while it holds it, so
    // that the builder's buttons can be reached.
    const QSize oldSize = parentForm->size(), oldMin = parentForm->minimumSize(), oldMax = parentForm->maximumSize();
    // Takes the larger of each dimension: a parent of 500 by 250 becomes 500 by 317. For a parent
    // that is itself a builder the sizes are equal and nothing is resized.
    const QSize needed = oldSize.expandedTo(b->size());
    if (needed != oldSize) {
      // The limits are moved first because resize stays within the minimum and maximum size; a
      // parent of fixed size would not grow otherwise.
      parentForm->setMaximumSize(oldMax.expandedTo(needed));
      parentForm->setMinimumSize(needed);
      parentForm->resize(needed);
    }
    b->show();
    b->raise();
    b->Edit->setFocus();
    TRbExpressionBuilder::WaitUntil([b] { return b->MainResult != TRbExpressionBuilder::Waiting || b->Aborted; });
    if (needed != oldSize) {
      // Put back before the resize for the same reason: the raised minimum would keep the parent
      // from shrinking.
      parentForm->setMinimumSize(oldMin);
      parentForm->setMaximumSize(oldMax);
      parentForm->resize(oldSize);
    }
  } else {
    b->ShowModal();
  }
  // An abort outweighs a confirmed result.
  const bool confirmed = b->MainResult == TRbExpressionBuilder::Confirmed && !b->Aborted;
  expression = confirmed ? RbStripLineBreaks(b->Edit->Text()) : std::string();
  return confirmed;
}
