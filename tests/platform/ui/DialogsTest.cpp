// The dialog service: scripted answers for tests, and the Qt dialogs themselves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "Application.h"
#include "Dialogs.h"
#include "QtDialogService.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

TEST(DialogsTest, ResultCodesKeepTheirClassicValues) {
  EXPECT_EQ(mrNone, 0);
  EXPECT_EQ(ModalResultOf(mbOK), 1);
  EXPECT_EQ(ModalResultOf(mbCancel), 2);
  EXPECT_EQ(ModalResultOf(mbAbort), 3);
  EXPECT_EQ(ModalResultOf(mbRetry), 4);
  EXPECT_EQ(ModalResultOf(mbIgnore), 5);
  EXPECT_EQ(ModalResultOf(mbYes), 6);
  EXPECT_EQ(ModalResultOf(mbNo), 7);
}

TEST(DialogsTest, ScriptedServiceAnswersInOrderAndRecordsTheQuestions) {
  TApplication app;
  app.Title = "Sarnix Vuzi Pro V1.3 Build 23";
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  dialogs.AnswerMessage(mrYes);
  dialogs.AnswerInput(std::string("B-17"));
  EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel), mrYes);
  std::string batch = "old";
  EXPECT_TRUE(InputQuery("Batch", "Batch number:", batch));
  EXPECT_EQ(batch, "B-17");
  // Nothing queued: a cancelled dialog, marked unanswered.
  EXPECT_EQ(MessageDlg("Delete?", mtWarning, {mbYes, mbNo}), mrCancel);
  ShowMessage("Data Saved");
  ASSERT_EQ(dialogs.Questions().size(), 4u);
  EXPECT_EQ(dialogs.Questions()[0].caption, "Sarnix Vuzi Pro V1.3 Build 23");
  EXPECT_EQ(dialogs.Questions()[0].buttons, mbYesNoCancel);
  EXPECT_TRUE(dialogs.Questions()[1].answered);
  EXPECT_FALSE(dialogs.Questions()[2].answered);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Save changes?", "Delete?", "Data Saved"}));
  EXPECT_EQ(InputBox("Batch", "Batch number:", "dflt"), "dflt");
}

TEST(DialogsTest, FileDialogsTakeTheDefaultExtensionAndReportCancel) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TSaveDialog save;
  save.Title = "Save Log";
  save.DefaultExt = "LOG";
  save.Filter = "Log files|*.LOG|All files|*.*";
  save.Options |= ofOverwritePrompt;
  dialogs.AnswerFiles({"/tmp/run"}, 2);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/run.LOG");
  EXPECT_EQ(save.FilterIndex, 2);
  EXPECT_TRUE(dialogs.LastQuestion().save);
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Filter, "Log files|*.LOG|All files|*.*");

  TOpenDialog open;
  open.Options |= ofAllowMultiSelect;
  dialogs.AnswerFiles({"/d/a.RAW", "/d/b.RAW"});
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.Files.size(), 2u);
  EXPECT_EQ(open.FileName, "/d/a.RAW");
  dialogs.AnswerFiles({});
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName, "/d/a.RAW");

  TColorDialog color;
  dialogs.AnswerColor(clRed);
  EXPECT_TRUE(color.Execute());
  EXPECT_EQ(color.Color, clRed);
}

TEST(DialogsTest, FilterTextsParseIntoPairs) {
  const auto entries = ParseDialogFilter("Text|*.txt;*.log|All|*.*");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Caption, "Text");
  EXPECT_EQ(entries[0].Patterns, (std::vector<std::string>{"*.txt", "*.log"}));
  EXPECT_EQ(QtNameFilters("Text|*.txt;*.log|All|*.*"), "Text (*.txt *.log);;All (*.*)");
  // Captions that already name their patterns are not given them twice.
  EXPECT_EQ(QtNameFilters("Report file(*.RBP)|*.RBP|Excel (*.XLS)|*.XLS|Other (*.a)|*.b"),
            "Report file(*.RBP);;Excel (*.XLS);;Other (*.a) (*.b)");
  EXPECT_TRUE(ParseDialogFilter("").empty());
  EXPECT_EQ(ApplyDefaultExt("/a.b/name", "XLS"), "/a.b/name.XLS");
  EXPECT_EQ(ApplyDefaultExt("/a/name.xls", "XLS"), "/a/name.xls");
}

TEST(DialogsTest, QtMessageDialogReturnsTheClickedButtonsResult) {
  TQtDialogService qt;
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&No") b->click();
  });
  EXPECT_EQ(qt.MessageDlg("", "Overwrite?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
}

}  // namespace
