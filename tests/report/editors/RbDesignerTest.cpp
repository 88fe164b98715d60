// rb_designer: a report edited through its controls' editors, written to a component stream
// file, reads back with the change and prints it; a damaged file is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QPushButton>
#include <QScreen>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Exceptions.h"
#include "Metafile.h"
#include "layout/RbBandReport.h"
#include "RbDesignerDocument.h"
#include "RbDesignerWindow.h"
#include "controls/RbExpr.h"
#include "editors/RbEnvironmentEditor.h"
#include "editors/RbExprEditorForm.h"
#include "editors/RbExpressionBuilder.h"
#include "controls/RbLabel.h"
#include "editors/RbLabelEditorForm.h"
#include "output/RbPrinter.h"
#include "MaskEdit.h"
#include "StringGrid.h"
#include "preview/RbTextSearch.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

// The position of a control in its report's design view.
QPoint DesignPosition(TRbControl& control) {
  QPoint at;
  for (TRbControl* c = &control; c->Parent(); c = c->Parent()) at += QPoint(c->Left(), c->Top());
  return at;
}

// Confirms the next editor dialog to open, of class Form, with a new value.
template <class Form>
void ConfirmNextEditor(const char* value) {
  QTimer::singleShot(0, [value] {
    auto* dialog = dynamic_cast<Form*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Value->setText(value);
    dialog->OKBtn->click();
  });
}

// Double-clicks the control in the design view and confirms its dialog with a new value.
template <class Form>
void EditByDoubleClick(TRbDesignerWindow& window, TRbControl& control, const char* value) {
  ConfirmNextEditor<Form>(value);
  const QPoint at = DesignPosition(control) + QPoint(5, 5);
  EXPECT_TRUE(window.EditAt(at.x(), at.y()));
}

TEST(RbDesigner, AnEditedReportReadsBackFromItsStreamFileAndPrintsTheChange) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  const std::filesystem::path file =
      testsupport::ProgramTempPath("rb_designer.rbd");
  {
    TRbDesignerDocument document;
    document.BuildFixture();
    TRbDesignerWindow window(document, file.string());
    // Built in code, the controls belong to the form; read back, to the report.
    auto* title = dynamic_cast<TRbLabel*>(document.Form().FindComponent("TitleLabel"));
    auto* mean = dynamic_cast<TRbExpr*>(document.Form().FindComponent("MeanDensity"));
    ASSERT_TRUE(title && mean);
    // A double click on each control opens its editor.
    EditByDoubleClick<TRbLabelEditorForm>(window, *title, "Flowability of samples");
    EditByDoubleClick<TRbExprEditorForm>(window, *mean, "MAX(Samples.Density)");
    EXPECT_TRUE(window.Modified());
    EXPECT_TRUE(window.SaveReport());
    EXPECT_FALSE(window.Modified());
  }
  TRbDesignerDocument read;
  read.Load(file.string());
  auto* title = dynamic_cast<TRbLabel*>(read.Report().FindComponent("TitleLabel"));
  auto* mean = dynamic_cast<TRbExpr*>(read.Report().FindComponent("MeanDensity"));
  ASSERT_TRUE(title && mean);
  EXPECT_EQ(title->Caption(), "Flowability of samples");
  EXPECT_EQ(mean->Expression(), "MAX(Samples.Density)");
  read.Report().Prepare();
  TRbPrinter* printer = read.Report().ReportPrinter();
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(printer->PageTotal(), 1);
  const std::unique_ptr<TMetafile> page = printer->PageImage(1);
  ASSERT_NE(page, nullptr);
  for (const char* text : {"Flowability of samples", "Maize starch", "834.0"})
    EXPECT_TRUE(MetafileContainsText(text, *page, true)) << text;

  // A file cut short is refused and leaves no report.
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  TRbDesignerDocument damaged;
  EXPECT_ANY_THROW(damaged.Load(file.string()));
  EXPECT_FALSE(damaged.HasReport());

  // A whole design followed by junk is refused too, naming where the junk starts, and the file
  // is left as it was.
  const std::string junked = bytes + std::string("\x07junk", 5);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << junked;
  TRbDesignerDocument trailing;
  try {
    trailing.Load(file.string());
    ADD_FAILURE() << "a design with junk after its report was accepted";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("offset " + std::to_string(bytes.size())), std::string::npos) << e.what();
  }
  EXPECT_FALSE(trailing.HasReport());
  {
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junked);
  }
  std::filesystem::remove(file);
}

// By the keyboard alone: Tab goes round Save, Preview, the list of controls that have an
// editor, Edit and the design view; Enter on Edit opens the editor of the control chosen in
// the list (with the arrow keys).
TEST(RbDesigner, TabReachesEveryCommandAndEditOpensTheChosenControlsEditor) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TRbDesignerDocument document;
  document.BuildFixture();
  TRbDesignerWindow window(document, "");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const auto name = [](const QWidget* w) -> std::string {
    if (!w) return "(nothing)";
    if (auto* button = qobject_cast<const QToolButton*>(w)) return button->text().toStdString();
    if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    return w->metaObject()->className();
  };
  QWidget* start = QApplication::focusWidget();
  ASSERT_NE(start, nullptr);
  std::vector<std::string> round;
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    round.push_back(name(QApplication::focusWidget()));
    if (QApplication::focusWidget() == start) break;
  }
  ASSERT_EQ(QApplication::focusWidget(), start) << ::testing::PrintToString(round);
  std::sort(round.begin(), round.end());
  EXPECT_EQ(round, (std::vector<std::string>{"Controls", "Edit", "Preview", "QScrollArea", "Save"}));
  // Each stop has a name a screen reader says: the design view, which shows no caption, too.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    ASSERT_NE(spoken, nullptr);
    EXPECT_FALSE(spoken->text(QAccessible::Name).isEmpty()) << name(QApplication::focusWidget());
  }

  std::vector<std::string> listed;
  for (int i = 0; i < window.Controls->count(); ++i) listed.push_back(window.Controls->itemText(i).toStdString());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Text Control TitleLabel"), listed.end())
      << ::testing::PrintToString(listed);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Expression Control MeanDensity"), listed.end())
      << ::testing::PrintToString(listed);

  window.Controls->setFocus(Qt::TabFocusReason);
  while (window.Controls->currentText() != "Expression Control MeanDensity" &&
         window.Controls->currentIndex() + 1 < window.Controls->count())
    QTest::keyClick(window.Controls, Qt::Key_Down);
  ASSERT_EQ(window.Controls->currentText(), "Expression Control MeanDensity");
  QWidget* editButton = nullptr;
  for (auto* button : window.findChildren<QToolButton*>())
    if (button->text() == "Edit") editButton = button;
  ASSERT_NE(editButton, nullptr);
  editButton->setFocus(Qt::TabFocusReason);
  ConfirmNextEditor<TRbExprEditorForm>("MIN(Samples.Density)");
  QTest::keyClick(editButton, Qt::Key_Return);
  auto* mean = dynamic_cast<TRbExpr*>(document.Form().FindComponent("MeanDensity"));
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(mean->Expression(), "MIN(Samples.Density)");
  EXPECT_TRUE(window.Modified());
  window.hide();
}

// What a screen reader hears of the designer and its editors: each field by its own caption (not
// the title of the group it stands in, nor the item a chooser shows), a "..." button by what it
// opens; the list of controls with the control it shows as its value.
TEST(RbDesigner, EachFieldIsHeardByItsOwnCaption) {
  TRbDesignerDocument document;
  document.BuildFixture();
  TRbDesignerWindow window(document, "");
  TRbLabelEditorForm text;
  TRbExprEditorForm expression;
  TRbExpressionBuilder builder(nullptr, nullptr);
  TRbEnvironmentEditor functions(nullptr, true);
  const struct {
    QWidget* field;
    const char* name;
  } cases[] = {
      {window.Controls, "Control:"},
      {text.Value, "Text"},
      {text.Width, "Width"},
      {text.Height, "Height"},
      {expression.Value, "Expression"},
      {expression.Mask, "Format mask"},
      {expression.Width, "Width"},
      {expression.ShowExprBuilder, "Expression Builder"},
      {builder.Edit, "Enter expression:"},
      {builder.AvailableDatasets, "Select dataset"},
      {builder.AvailableFields, "Available fields"},
      {builder.Categories, "Category"},
      {builder.AvailableFunc, "Available functions"},
      {builder.AvailableVariables, "Variables"},
      {builder.FuncParamSB, "Parameters"},
      {functions.Name, "Name :"},
      {functions.Expression, "Expression :"},
      {functions.SpeedButton1, "Expression Builder"},
      {functions.UDFGrid, "User Defined Functions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(c.field);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->text(QAccessible::Name).toStdString(), c.name);
  }
  ASSERT_GE(window.Controls->count(), 2);
  for (int index : {1, 0}) {
    window.Controls->setCurrentIndex(index);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Controls)->text(QAccessible::Value),
              window.Controls->currentText());
  }
}

// The designer's window, status line included, fits the screen's free area; the expression
// editor's "Format mask" caption is not covered by its box.
TEST(RbDesigner, TheWindowFitsTheScreenAndTheExpressionEditorsCaptionsShowWhole) {
  TRbDesignerDocument document;
  document.BuildFixture();
  TRbDesignerWindow window(document, "");
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(window.height() + 40, free.height()) << window.height() << " on " << free.height();

  TRbExprEditorForm editor;
  for (QLabel* caption : {editor.MaskLabel, editor.ValueLabel, editor.WidthLabel, editor.HeightLabel}) {
    SCOPED_TRACE(caption->text().toStdString());
    EXPECT_GE(caption->width(), caption->sizeHint().width());
  }
  EXPECT_LT(editor.MaskLabel->geometry().right(), editor.Mask->x());
  EXPECT_LT(editor.ValueLabel->geometry().right(), editor.Value->x());
  EXPECT_LE(editor.Mask->geometry().right(), editor.PropertiesGB->width());
}

}  // namespace
