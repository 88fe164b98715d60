// The design-time editors with scripted answers: "Text Settings" and "Expression settings"
// apply all or nothing, the expression builder assembles a call with a nested parameter
// builder and a data field and is aborted by Escape alone, and the environment editor adds,
// edits, renames and deletes entries.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "MaskEdit.h"
#include "data/RbDataSetComponents.h"
#include "editors/RbEnvironmentEditor.h"
#include "expressions/RbEvEnvironment.h"
#include "controls/RbExpr.h"
#include "editors/RbExprEditor.h"
#include "editors/RbExprEditorForm.h"
#include "expressions/RbExprLibrary.h"
#include "editors/RbExpressionBuilder.h"
#include "controls/RbLabel.h"
#include "editors/RbLabelEditor.h"
#include "editors/RbLabelEditorForm.h"
#include "ScriptedDialogService.h"
#include "StringGrid.h"
#include "controls/TextControlSupport.h"
#include "UiTestEnvironment.h"

namespace {
using rbtest::TextControlFixture;

// Runs `step` once the event loop (a modal dialog's, or a builder's wait) takes over.
void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// Looks only at the modal widget in front, so a dialog opened from another dialog is the one
// found. Gives null when no modal dialog is open or when the one in front is of another class.
template <class T>
T* ModalDialog() {
  return dynamic_cast<T*>(QApplication::activeModalWidget());
}

// Shared ground for the editor tests: one title band to hold the controls, and a scripted dialog
// service that records messages instead of showing them. Opening an editor blocks until it closes,
// so a test first queues its clicks with Later, then makes the call that blocks, and checks the
// control after that call returns.
class EditorDialogTest : public TextControlFixture {
public:
  void SetUp() override {
    TextControlFixture::SetUp();
    band = Band(rbTitle, "Title", 200);
  }
  // Makes a control of class C on the title band. The form is passed as its owner, so the tests
  // hold a plain pointer and do not delete it. The name has to differ from those already on the
  // form, which is why the looping tests add an index to it.
  template <class C>
  C* Add(const std::string& name) {
    auto* control = new C(form.get());
    control->SetName(name);
    control->SetParent(band);
    return control;
  }
  TRbBand* band = nullptr;
  // Must stay declared before scoped: members are built in this order and destroyed in reverse, so
  // the service exists for the whole time that scoped refers to it.
  TScriptedDialogService dialogs;
  ScopedDialogService scoped{dialogs};
};

// An editor works on the control that created it: it reads the caption or expression as its value,
// and what is set through the editor is read back from the control itself.
TEST_F(EditorDialogTest, EachControlNamesItsEditor) {
  auto* label = Add<TRbLabel>("Heading");
  label->SetCaption("Shear cell");
  auto* expr = Add<TRbExpr>("Total");
  expr->SetExpression("SUM(Density)");
  const std::unique_ptr<TRbPrintableEditor> labelEditor = label->CreateEditor();
  const std::unique_ptr<TRbPrintableEditor> exprEditor = expr->CreateEditor();
  // The editors' classes are settled here with a fatal check, so the static_cast at the end of the
  // test is valid.
  ASSERT_TRUE(dynamic_cast<TRbLabelEditor*>(labelEditor.get()));
  ASSERT_TRUE(dynamic_cast<TRbExprEditor*>(exprEditor.get()));
  // The last column is what was set on the control above: the label's editor reports its caption,
  // the expression's editor its expression.
  const struct {
    TRbPrintableEditor* editor;
    const char* edited, *glyph, *kind, *value;
  } cases[] = {{labelEditor.get(), "TRbLabel", "RBLABEL", "Text Control", "Shear cell"},
               {exprEditor.get(), "TRbExpr", "RbEXPR", "Expression Control", "SUM(Density)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edited);
    EXPECT_EQ(c.editor->EditedClass(), c.edited);
    EXPECT_EQ(c.editor->GlyphResourceName(), c.glyph);
    EXPECT_EQ(c.editor->ControlKindName(), c.kind);
    EXPECT_EQ(c.editor->EditorValue(), c.value);
  }
  exprEditor->SetEditorValue("COUNT");
  EXPECT_EQ(expr->Expression(), "COUNT");
  labelEditor->SetEditorAlignment(taRightJustify);
  EXPECT_EQ(labelEditor->EditorAlignment(), taRightJustify);
  labelEditor->SetEditorColor(clYellow);
  EXPECT_EQ(label->Color(), clYellow);
  // The expression control's form is the owner of its report.
  EXPECT_EQ(static_cast<TRbExprEditor*>(exprEditor.get())->DatasetForm(), report->Owner());
}

// One way of leaving a settings dialog, shared by the text and the expression test. The field ok
// chooses the button, OK or Cancel, and applied is the expected result; ok without applied means
// that the dialog refused the input.
struct SettingsCase {
  const char* name;
  const char* width;  // what is typed into the size fields ("" clears them)
  const char* height;
  bool ok;
  bool applied;
  const char* message;  // the start of the message shown, or ""
};

// The cancel row types the same valid sizes as the ok row, so only the button differs. Each
// refused row has a single wrong field, so the start of the message shows which field was found
// wrong.
const SettingsCase kSettingsCases[] = {
    {"cancel", "300", "45", false, false, ""},
    {"ok", "300", "45", true, true, ""},
    {"width not a number", "abc", "45", true, false, "Width: "},  // the digit field keeps blanks
    {"height not a number", "300", "", true, false, "Height: "},
};

// Each row gets a new label, changes every setting in the dialog and presses the row's button.
// Then either all the new values are on the label or all the old ones still are.
TEST_F(EditorDialogTest, TextSettingsApplyAllOrNothing) {
  for (const SettingsCase& c : kSettingsCases) {
    SCOPED_TRACE(c.name);
    dialogs.Clear();
    // c is a reference into the array, so subtracting the array's start gives the row's index: the
    // labels are named Label0 to Label3.
    auto* label = Add<TRbLabel>(std::string("Label") + std::to_string(&c - kSettingsCases));
    label->SetCaption("Short");  // AutoSize: the width follows the text
    // Read before the dialog opens: these sizes come from AutoSize and the caption, so a refused
    // or cancelled dialog is compared with them and not with fixed numbers.
    const double width = label->Size().Width(), height = label->Size().Height();
    bool stillOpen = false;
    // Capturing by reference is sound because the step runs inside EditProperties below, while
    // this iteration's variables still exist.
    Later([&] {
      auto* dialog = ModalDialog<TRbLabelEditorForm>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->Caption(), "Text Settings");
      EXPECT_EQ(dialog->Value->text(), "Short");
      EXPECT_TRUE(dialog->AutoSize->isChecked());
      // All settings are changed in the refused rows too. If the dialog wrote some of them before
      // it found the wrong size, the checks for the old values would fail.
      dialog->Value->setText("A much longer caption than before");
      dialog->Width->SetText(c.width);
      dialog->Height->SetText(c.height);
      dialog->AutoSize->setChecked(false);
      dialog->Stretch->setChecked(true);
      dialog->Transparent->setChecked(true);
      (c.ok ? dialog->OKBtn : dialog->CancelBtn)->click();
      // A refused OK leaves the dialog's event loop running. The state is noted first, then Cancel
      // ends the loop; without that EditProperties would not return and the test would hang.
      stillOpen = dialog->isVisible();
      if (stillOpen) dialog->CancelBtn->click();
    });
    const bool confirmed = label->CreateEditor()->EditProperties();
    EXPECT_EQ(confirmed, c.applied);
    EXPECT_EQ(stillOpen, c.ok && !c.applied);  // a wrong field keeps the dialog open
    if (c.applied) {
      EXPECT_EQ(label->Caption(), "A much longer caption than before");
      EXPECT_EQ(label->Size().Width(), 300);  // set after the text, so AutoSize did not undo it
      EXPECT_EQ(label->Size().Height(), 45);
      EXPECT_FALSE(label->AutoSize());
      EXPECT_TRUE(label->AutoStretch());
      EXPECT_TRUE(label->Transparent());
    } else {
      EXPECT_EQ(label->Caption(), "Short");
      EXPECT_EQ(label->Size().Width(), width);
      EXPECT_EQ(label->Size().Height(), height);
      EXPECT_TRUE(label->AutoSize());
      EXPECT_FALSE(label->AutoStretch());
      EXPECT_FALSE(label->Transparent());
    }
    // An empty string starts with its terminating zero, so this is false for the rows that expect
    // no message. The rfind with position 0 tests for a prefix, which leaves the rest of the
    // wording free.
    if (*c.message) {
      ASSERT_EQ(dialogs.Messages().size(), 1u);
      EXPECT_EQ(dialogs.Messages()[0].rfind(c.message, 0), 0u) << dialogs.Messages()[0];
    } else {
      EXPECT_TRUE(dialogs.Messages().empty());
    }
  }
}

// The size fields hold whole numbers padded with blanks to four places. Confirming without typing
// still writes them back, so 211.666 is shown as "211 " and becomes 211, and 29.1 becomes 29. The
// trailing blanks do not count as a wrong number.
TEST_F(EditorDialogTest, ASizeKeepsTheWholeNumberItsFourDigitFieldShows) {
  auto* label = Add<TRbLabel>("Wide");
  label->Size().Set(TRbPrintableSize::WidthIx, 211.666);
  label->Size().Set(TRbPrintableSize::HeightIx, 29.1);
  Later([] {
    auto* dialog = ModalDialog<TRbLabelEditorForm>();
    EXPECT_EQ(dialog->Width->Text(), "211 ");
    EXPECT_EQ(dialog->Height->Text(), "29  ");
    dialog->OKBtn->click();
    // Should OK be refused, this ends the dialog, so the test fails on its checks and does not
    // wait for ever.
    if (dialog->isVisible()) dialog->CancelBtn->click();
  });
  EXPECT_TRUE(label->CreateEditor()->EditProperties());
  EXPECT_EQ(label->Size().Width(), 211);
  EXPECT_EQ(label->Size().Height(), 29);
  EXPECT_TRUE(dialogs.Messages().empty());
}

// Runs the same rows as the text settings, with the builder opened twice from within the dialog.
// The builder changes only the dialog's Value field: in the cancelled and refused rows that field
// already reads "1 + 2", yet the control must keep "1".
TEST_F(EditorDialogTest, ExpressionSettingsApplyAllOrNothingAndOpenTheBuilder) {
  for (const SettingsCase& c : kSettingsCases) {
    SCOPED_TRACE(c.name);
    dialogs.Clear();
    auto* expr = Add<TRbExpr>(std::string("Expr") + std::to_string(&c - kSettingsCases));
    expr->SetExpression("1");
    expr->SetMask("0.0");
    Later([&] {
      auto* dialog = ModalDialog<TRbExprEditorForm>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->Caption(), "Expression settings");
      EXPECT_EQ(dialog->Value->text(), "1");
      EXPECT_EQ(dialog->Mask->currentText(), "0.0");
      // The builder, cancelled, leaves the expression alone; confirmed, it replaces it.
      for (bool confirm : {false, true}) {
        // Queued before the click that opens the builder, because that click returns only when the
        // builder has closed. By the time this runs the builder is the modal dialog in front,
        // ahead of the settings dialog. It finds "1" in both rounds, since the first one is
        // cancelled.
        Later([confirm] {
          auto* builder = ModalDialog<TRbExpressionBuilder>();
          ASSERT_NE(builder, nullptr);
          EXPECT_EQ(builder->Edit->Text(), "1");
          builder->Edit->SetText("1 + 2");
          (confirm ? builder->OK : builder->Cancel)->click();
        });
        dialog->ShowExprBuilder->click();
        EXPECT_EQ(dialog->Value->text(), confirm ? "1 + 2" : "1");
      }
      dialog->Mask->setCurrentText("0.00");
      dialog->Width->SetText(c.width);
      dialog->Height->SetText(c.height);
      dialog->AutoSize->setChecked(false);  // the mask comes last and would fit the width again
      dialog->Transparent->setChecked(true);
      (c.ok ? dialog->OKBtn : dialog->CancelBtn)->click();
      if (dialog->isVisible()) dialog->CancelBtn->click();
    });
    EXPECT_EQ(expr->CreateEditor()->EditProperties(), c.applied);
    EXPECT_EQ(expr->Expression(), c.applied ? "1 + 2" : "1");
    EXPECT_EQ(expr->Mask(), c.applied ? "0.00" : "0.0");
    EXPECT_EQ(expr->Transparent(), c.applied);
    if (c.applied) {
      EXPECT_EQ(expr->Size().Width(), 300);
    }
    EXPECT_EQ(dialogs.Messages().size(), *c.message ? 1u : 0u);
  }
}

// Each page of the builder waits in an event loop of its own, so the steps are nested: a step is
// queued just before the click whose page it is to work on, and the code after that click runs
// once the page is done. The text grows from "" to "COPY(a,1,2)", then gets " + " and at last
// "Samples.Density".
TEST_F(EditorDialogTest, TheBuilderAssemblesAFunctionCallAndADataField) {
  // The builder is given this form below and lists the datasets it finds there, so the table needs
  // a name: it becomes the part before the dot in the inserted field.
  auto* samples = new TTable(form.get());
  samples->SetName("Samples");
  samples->Table.AddField("Sample", ftInteger);
  samples->Table.AddField("Density", ftInteger);
  std::string expression = "old";
  std::string nestedHeading;
  bool nestedInside = false;
  Later([&] {
    TRbExpressionBuilder* b = ModalDialog<TRbExpressionBuilder>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Heading->text(), "Price:");
    EXPECT_EQ(b->Edit->textCursor().selectedText(), "old");  // the whole text selected
    // Clears "old", so that the text checked later holds only what the pages inserted.
    b->Edit->SetText("");
    // Function page: COPY in "Other", then its three arguments, the second from a nested
    // builder that runs inside this one.
    Later([&, b] {
      EXPECT_FALSE(b->MainPage->isEnabled());
      EXPECT_TRUE(b->FunctionPage->isEnabled());
      b->Categories->setCurrentRow(7);  // "Other"
      // The category has to be chosen first: front() needs COPY to be among the functions listed.
      b->AvailableFunc->setCurrentItem(b->AvailableFunc->findItems("COPY", Qt::MatchExactly).front());
      EXPECT_EQ(b->FuncName->text(), "COPY(<X>, <St>,<Len>)");
      // Queued while the function page is still in front, but it runs only after FunctionContinue
      // below has brought up the parameter page, when the three parameter fields exist.
      Later([&, b] {
        ASSERT_EQ(b->ParamEdits.size(), 3u);
        EXPECT_EQ(b->ParamLabels[0]->text(), "Argument 1 - text Value");
        EXPECT_EQ(b->ParamLabels[2]->text(), "Argument 3 - numeric value");
        b->ParamEdits[0]->setText("a");
        Later([&, b] {
          // The nested builder is a child widget of b and not a window, so it is looked up among
          // b's children; ModalDialog would give b itself.
          auto* nested = b->findChild<TRbExpressionBuilder*>();
          ASSERT_NE(nested, nullptr);
          nestedInside = !nested->isWindow() && nested->parentWidget() == b;
          nestedHeading = nested->Heading->text().toStdString();
          nested->Edit->SetText("1");
          nested->OK->click();
        });
        // Returns when the nested builder has closed; its "1" then stands as the second argument,
        // as the finished call shows.
        b->ParamButtons[1]->click();
        b->ParamEdits[2]->setText("2");
        // Return confirms the page in front.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(b->ParamEdits[2], &enter);
        // If Return had no effect, the page would go on waiting. The failure is recorded and the
        // page confirmed by its button, so the test can end.
        if (b->ParamsResult == TRbExpressionBuilder::Waiting) {
          ADD_FAILURE() << "Return did not confirm the parameter page";
          b->ParamsOK->click();
        }
      });
      b->FunctionContinue->click();
    });
    b->InsertFunctionBtn->click();
    // The click above has been through the function page, the parameter page and the nested
    // builder by now, and the main page is in use again.
    EXPECT_EQ(b->Edit->Text(), "COPY(a,1,2)");
    EXPECT_TRUE(b->MainPage->isEnabled());
    b->OperatorBtns[0]->click();  // "+"
    // Data-field page: the form's dataset and its second field.
    Later([b] {
      EXPECT_EQ(b->AvailableDatasets->count(), 1);
      ASSERT_EQ(b->AvailableFields->count(), 2);
      // Rows count from 0, so row 1 is Density, the second field added to the table.
      b->AvailableFields->setCurrentRow(1);
      b->DataFieldOK->click();
    });
    b->InsertDataFieldBtn->click();
    // A cancelled page inserts nothing.
    Later([b] { b->VariableCancel->click(); });
    b->InsertVariableBtn->click();
    b->OK->click();
  });
  // The string goes in as the starting text and comes back as the result.
  EXPECT_TRUE(ShowExpressionBuilder("Price:", expression, form.get(), nullptr, nullptr));
  EXPECT_EQ(expression, "COPY(a,1,2) + Samples.Density");
  EXPECT_TRUE(nestedInside);
  EXPECT_EQ(nestedHeading, "Enter 2. parameter for COPY");
}

// Only the page in front shows, to the eye and to a screen reader: the builder's pages behind it
// and the functions editor's "New entry" page (but while an entry is typed) are not reported
// showing, so a reader's review does not read them.
TEST_F(EditorDialogTest, OnlyThePageInFrontShows) {
  // Asks both sides: isVisible() for what Qt shows, and the accessible state for what a screen
  // reader is told. A page counts as showing only when the two agree.
  const auto showing = [](QWidget* page) {
    return page->isVisible() && !QAccessible::queryAccessibleInterface(page)->state().invisible;
  };
  std::vector<std::string> mainShows, functionShows;
  Later([&] {
    TRbExpressionBuilder* b = ModalDialog<TRbExpressionBuilder>();
    ASSERT_NE(b, nullptr);
    const std::pair<QWidget*, const char*> pages[] = {{b->MainPage, "main"},
                                                      {b->DataFieldPage, "data field"},
                                                      {b->FunctionPage, "function"},
                                                      {b->FuncParamsPage, "parameters"},
                                                      {b->VariablePage, "variable"}};
    const auto shown = [&] {
      std::vector<std::string> names;
      for (const auto& [page, name] : pages)
        if (showing(page)) names.emplace_back(name);
      return names;
    };
    mainShows = shown();
    // Uses shown and pages from the step around it. They still exist, because the click on
    // InsertFunctionBtn below does not return until the function page is left.
    Later([&, b] {
      functionShows = shown();
      b->FunctionCancel->click();
    });
    b->InsertFunctionBtn->click();
    b->Cancel->click();
  });
  std::string expression;
  ShowExpressionBuilder("Price:", expression, form.get(), nullptr, nullptr);
  // Both lists start empty, so these checks also fail if a step never ran.
  EXPECT_EQ(mainShows, std::vector<std::string>{"main"});
  EXPECT_EQ(functionShows, std::vector<std::string>{"function"});

  TRbEvEnvironment local;
  // The three entry flags start as the opposite of what is expected below, so a step that did not
  // run cannot pass for a good result.
  bool listShows = true, entryShows = true, entryShowsWhileTyped = false, entryShowsAfter = true;
  Later([&] {
    auto* e = ModalDialog<TRbEnvironmentEditor>();
    ASSERT_NE(e, nullptr);
    listShows = showing(e->AvailableGB);
    entryShows = showing(e->NewEntryGB);
    Later([&, e] {
      entryShowsWhileTyped = showing(e->NewEntryGB);
      e->NewCancelBtn->click();
    });
    e->AddBtn->click();
    entryShowsAfter = showing(e->NewEntryGB);
    e->VariableOKBtn->click();
  });
  ShowEnvironmentEditor(&local, false, nullptr);
  EXPECT_TRUE(listShows);
  EXPECT_FALSE(entryShows);
  EXPECT_TRUE(entryShowsWhileTyped);
  EXPECT_FALSE(entryShowsAfter);
}

// With a parent form given, the builder is a plain child of that form and not a modal dialog, so
// the step finds it through the form. The call still waits until the builder is confirmed or
// aborted.
TEST_F(EditorDialogTest, OnlyEscapeAbortsABuilderInsideAForm) {
  const struct {
    Qt::Key key;
    bool aborts;
  } cases[] = {{Qt::Key_Space, false}, {Qt::Key_Escape, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aborts ? "Escape" : "blank");
    TForm parent;
    parent.setFixedSize(400, 340);
    parent.Show();
    std::string expression = "1 + 2";
    bool abortedByKey = false;
    Later([&] {
      auto* b = parent.findChild<TRbExpressionBuilder*>();
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->isModal());
      // The event carries the character the key would type as well as its code: a blank for Space,
      // the escape character for Escape.
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.key == Qt::Key_Space ? " " : "\x1b");
      QApplication::sendEvent(b, &press);
      abortedByKey = b->Aborted;
      // Escape has already ended the builder. After a blank it is still waiting, and OK lets the
      // call return.
      if (!b->Aborted) b->OK->click();
    });
    EXPECT_EQ(ShowExpressionBuilder("", expression, nullptr, nullptr, &parent), !c.aborts);
    EXPECT_EQ(abortedByKey, c.aborts);
    // An abort does not give back the old text: the caller's "1 + 2" is emptied, so the return
    // value has to be checked before the string is used.
    EXPECT_EQ(expression, c.aborts ? "" : "1 + 2");
  }
}

// One session in the editor, whose steps build on each other: the rows and names checked later
// depend on the entries added, renamed and deleted before. Changes reach the environment at once,
// so it is checked while the dialog is still open.
TEST_F(EditorDialogTest, EnvironmentEditorAddsEditsAndDeletesEntries) {
  TRbEvEnvironment local;
  local.DefineEntry("Rate", "4");
  Later([&] {
    auto* e = ModalDialog<TRbEnvironmentEditor>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), "User Defined Functions Edtor");
    // Row 0 holds the headings, so the entry with index n stands in row n + 1, its name in column
    // 0 and its expression in column 1. Names are stored in capitals: "Rate" is listed as RATE.
    TStringGrid& grid = *e->UDFGrid;
    EXPECT_EQ(grid.Cells(0, 0) + "|" + grid.Cells(1, 0), "Name|Expression");
    EXPECT_EQ(grid.Cells(0, 1) + "|" + grid.Cells(1, 1), "RATE|4");
    Later([e] {
      EXPECT_TRUE(e->AddBtn->isHidden());
      e->Name->setText("tax");
      e->Expression->setText("RATE * 2");
      e->NewOKBtn->click();
    });
    e->AddBtn->click();
    EXPECT_FALSE(e->AddBtn->isHidden());
    EXPECT_EQ(local.Names(), (std::vector<std::string>{"RATE", "TAX"}));
    // The heading row and two entries.
    EXPECT_EQ(grid.RowCount(), 3);
    // Typed cells: an expression and a name.
    grid.SetEditText(1, 1, "5");
    // SetEditText takes the column first: column 0 of row 2 is the name of the second entry. TAX
    // becomes DUTY and keeps its place and its expression.
    grid.SetEditText(0, 2, "duty");
    EXPECT_EQ(local.Names(), (std::vector<std::string>{"RATE", "DUTY"}));
    EXPECT_EQ(local.Data(), (std::vector<std::string>{"5", "RATE * 2"}));
    // While the environment is active its expressions stay.
    local.Activate();
    grid.SetEditText(1, 1, "6");
    // The refused text does not stay in the grid either; the cell shows the stored expression
    // again.
    EXPECT_EQ(grid.Cells(1, 1), "5");
    EXPECT_EQ(local.Data()[0], "5");
    // Needed before the next step: while the environment is active, the builder's new expression
    // could not be stored.
    local.Deactivate();
    // Edit: the builder runs inside the editor, headed by the entry's name.
    grid.setCurrentCell(1, 1);
    Later([e] {
      auto* b = e->findChild<TRbExpressionBuilder*>();
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->Heading->text(), "RATE");
      EXPECT_TRUE(e->rect().contains(b->geometry()));  // the editor grew to hold it
      EXPECT_EQ(b->Edit->Text(), "5");
      b->Edit->SetText("7");
      b->OK->click();
    });
    e->EditBtn->click();
    // The editor is back at its own size once the builder inside it has closed.
    EXPECT_EQ(e->size(), QSize(376, 269));
    EXPECT_EQ(local.Data()[0], "7");
    EXPECT_EQ(grid.Cells(1, 1), "7");
    // Delete removes the selected entry.
    grid.setCurrentCell(2, 0);
    // setCurrentCell takes the row first, unlike Cells and SetEditText, so row 2 is DUTY and RATE
    // remains.
    e->DeleteBtn->click();
    EXPECT_EQ(local.Names(), (std::vector<std::string>{"RATE"}));
    // The global entries, added to and deleted from.
    e->GlobalCB->click();
    EXPECT_EQ(grid.Cells(0, 1), "APPSTARTTIME");
    // The same page and button as before, but with GlobalCB chosen the new entry goes to the
    // shared environment and not to local.
    Later([e] {
      e->Name->setText("Lab");
      e->Expression->setText("'North'");
      e->NewOKBtn->click();
    });
    e->AddBtn->click();
    TRbEvEnvironment& shared = SharedEnvironment();
    // A new entry is appended, so its index is Count() - 1 and its grid row is Count(), the row
    // used below to rename and to delete it.
    EXPECT_EQ(shared.IndexOf("LAB"), shared.Count() - 1);
    // Renamed (its expression stays: the shared entries, once compiled, stay active).
    grid.SetEditText(0, shared.Count(), "Site");
    EXPECT_EQ(shared.Names().back(), "SITE");
    grid.setCurrentCell(shared.Count(), 0);
    e->DeleteBtn->click();
    // The test takes its own entry out again, because the shared environment does not belong to it
    // and does not end with it.
    EXPECT_EQ(shared.IndexOf("SITE"), -1);
    e->VariableOKBtn->click();
  });
  ShowEnvironmentEditor(&local, true, nullptr);
  // Without a local environment only the global one is offered; without leave, not even that.
  TRbEnvironmentEditor global(nullptr, true);
  EXPECT_FALSE(global.LocalCB->isEnabled());
  EXPECT_TRUE(global.GlobalCB->isChecked());
  TRbEnvironmentEditor localOnly(&local, false);
  EXPECT_FALSE(localOnly.GlobalCB->isEnabled());
  EXPECT_TRUE(localOnly.LocalCB->isChecked());
}

}  // namespace
