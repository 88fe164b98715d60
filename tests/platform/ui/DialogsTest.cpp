// The dialog service: scripted answers for tests, and the Qt dialogs themselves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMessageBox>
#include <filesystem>
#include <fstream>
#include <utility>
#include <unistd.h>
#include <QPushButton>
#include <QTimer>

#include "Application.h"
#include "Dialogs.h"
#include "QtDialogService.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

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

// A save dialog names the file after the type chosen in it; a filter of any file leaves the
// default extension's rule. Asked to (ofTypeExtension), it never keeps another type's extension.
TEST(DialogsTest, SaveDialogNamesTheFileAfterTheChosenType) {
  const std::string filter = "Report file(*.RBP)|*.RBP|PDF document (*.PDF)|*.PDF|Pictures|*.jpg;*.jpeg|All|*.*";
  struct Case {
    std::string typed;
    int index;
    std::string named, namedAsType;  // without and with ofTypeExtension
  };
  const Case cases[] = {
      {"/d/ana1", 1, "/d/ana1.RBP", "/d/ana1.RBP"},
      {"/d/ana1", 2, "/d/ana1.PDF", "/d/ana1.PDF"},
      {"/d/ana1.PDF", 2, "/d/ana1.PDF", "/d/ana1.PDF"},
      {"/d/ana1.pdf", 2, "/d/ana1.pdf", "/d/ana1.pdf"},
      {"/d/ana1.RBP", 2, "/d/ana1.RBP", "/d/ana1.PDF"},
      {"/d/ana1.rbp", 2, "/d/ana1.rbp", "/d/ana1.PDF"},
      {"/d/ana1.", 2, "/d/ana1.PDF", "/d/ana1.PDF"},
      {"/d/run.2024", 2, "/d/run.2024", "/d/run.2024.PDF"},
      {"/d.x/ana1", 2, "/d.x/ana1.PDF", "/d.x/ana1.PDF"},
      {"/d/pic.jpeg", 3, "/d/pic.jpeg", "/d/pic.jpeg"},
      {"/d/pic", 3, "/d/pic.jpg", "/d/pic.jpg"},
      {"/d/run", 4, "/d/run.RBP", "/d/run.RBP"},
      {"/d/run.txt", 4, "/d/run.txt", "/d/run.txt"},
      {"/d/ana1", 9, "/d/ana1.RBP", "/d/ana1.RBP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplySaveFilterExt(c.typed, filter, c.index, "RBP"), c.named) << c.typed << " " << c.index;
    EXPECT_EQ(ApplySaveFilterExt(c.typed, filter, c.index, "RBP", true), c.namedAsType) << c.typed << " " << c.index;
  }

  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TSaveDialog save;
  save.DefaultExt = "RBP";
  save.Filter = filter;
  dialogs.AnswerFiles({"/d/ana1"}, 2);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/d/ana1.PDF");
  save.Options |= ofTypeExtension;
  dialogs.AnswerFiles({"/d/ana1.RBP"}, 2);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/d/ana1.PDF");
}

// The desktop's dialog: the name typed is given the chosen type's extension before the dialog
// asks whether to replace a file, so it asks about the file that will be written.
TEST(DialogsTest, QtSaveDialogNamesTheFileAfterTheChosenType) {
  namespace fs = std::filesystem;
  const fs::path dir = testsupport::MakePrivateTempFolder("sarnix-savetype");
  fs::create_directories(dir);
  std::ofstream(dir / "ana1.RBP") << "report";
  struct Case {
    std::string typed;
    int type;  // combo row
    std::string named;
    bool asked;  // whether the dialog asks to replace a file
  };
  const Case cases[] = {
      {"ana1", 1, "ana1.PDF", false},
      {"ana1.RBP", 1, "ana1.PDF", false},
      {"ana1.txt", 2, "ana1.txt.XLS", false},
      {"ana1", 2, "ana1.XLS", false},
      {"ana1", 0, "ana1.RBP", true},
  };
  TQtDialogService qt;
  // Any question whether to replace a file is answered Yes and remembered.
  std::string prompt;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&prompt] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      prompt = box->text().toStdString();
      box->button(QMessageBox::Yes)->click();
    }
  });
  answerer.start(5);
  for (const Case& c : cases) {
    TSaveDialog save;
    save.Title = "Save report";
    save.DefaultExt = "RBP";
    save.Filter = "Report file(*.RBP)|*.RBP|PDF document (*.PDF)|*.PDF|Excel file format (*.XLS)|*.XLS";
    save.InitialDir = dir.string();
    save.Options |= ofOverwritePrompt | ofTypeExtension;
    prompt.clear();
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(combo, nullptr);
      ASSERT_NE(edit, nullptr);
      combo->setCurrentIndex(c.type);
      emit combo->activated(c.type);
      emit combo->textActivated(combo->currentText());
      edit->setText(QString::fromStdString(c.typed));
      static_cast<QDialog*>(dialog)->accept();  // what the Save button does
    });
    ASSERT_TRUE(qt.ExecuteFileDialog(save)) << c.typed;
    EXPECT_EQ(fs::path(save.FileName).filename().string(), c.named) << c.typed;
    EXPECT_EQ(save.FilterIndex, c.type + 1);
    EXPECT_EQ(!prompt.empty(), c.asked) << c.typed << ": " << prompt;
    if (c.asked) {
      EXPECT_NE(prompt.find(c.named), std::string::npos) << prompt;
    }
  }
  fs::remove_all(dir);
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

// A box of a short text ("Data Saved") is as wide as its title needs beside the title bar's icon
// and buttons (at 1024x768 a narrower one showed "In… n"), whatever its type; a long text widens
// it as before.
TEST(DialogsTest, AMessageBoxIsWideEnoughForItsTitle) {
  TQtDialogService qt;
  for (const auto& [type, title] : {std::pair{mtInformation, "Information"}, std::pair{mtConfirmation, "Confirm"},
                                    std::pair{mtCustom, "Sarnix Vuzi Pro - a longer caption of the program"}}) {
    SCOPED_TRACE(title);
    int width = 0, needed = 0;
    QString shownTitle;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shownTitle = box->windowTitle();
      const QFontMetrics metrics(box->font());
      // The title, its icon, the close, minimise and maximise buttons of a title bar.
      needed = metrics.horizontalAdvance(shownTitle) + 5 * metrics.height();
      width = box->width();
      box->buttons().front()->click();
    });
    qt.MessageDlg(title, "Data Saved", type, {mbOK}, 0);
    EXPECT_EQ(shownTitle.toStdString(), title);
    EXPECT_GE(width, needed);
  }
}

// A question with the caller's buttons: they are shown with their captions in the caller's
// order; Enter gives the default button, Escape and closing the box the cancel button, never
// another. The scripted service answers each case as the Qt box does.
TEST(DialogsTest, AQuestionWithTheCallersButtonsIsDismissedOnlyToItsCancelButton) {
  using Answer = TScriptedDialogService::QuestionAnswer;
  struct Case {
    std::vector<std::string> buttons;
    int defaultButton, cancelButton;
    Answer answer;
    int chosen;
  };
  const std::vector<std::string> keepDelete{"Keep", "Delete"};
  const std::vector<std::string> three{"Save", "Discard", "Cancel"};
  const Case cases[] = {
      {keepDelete, 0, 0, Answer::Enter, 0},
      {keepDelete, 0, 0, Answer::Escape, 0},
      {keepDelete, 0, 0, Answer::Close, 0},
      {keepDelete, 0, 0, Answer::Press("Delete"), 1},
      {keepDelete, 0, 0, Answer::Press("Keep"), 0},
      {three, 0, 2, Answer::Enter, 0},
      {three, 0, 2, Answer::Escape, 2},
      {three, 0, 2, Answer::Close, 2},
      {three, 0, 2, Answer::Press("Discard"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer.how) + " " + c.answer.caption + " of " + std::to_string(c.buttons.size()));
    TQuestion question;
    question.Message = "The test was not finished. Keep it?";
    question.Buttons = c.buttons;
    question.DefaultButton = c.defaultButton;
    question.CancelButton = c.cancelButton;

    TQtDialogService qt;
    std::vector<std::string> shown;
    std::string byDefault, byEscape;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons()) shown.push_back(b->text().toStdString());
      if (box->defaultButton()) byDefault = box->defaultButton()->text().toStdString();
      if (box->escapeButton()) byEscape = box->escapeButton()->text().toStdString();
      const auto key = [box](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
      };
      switch (c.answer.how) {
        case Answer::Enter: key(Qt::Key_Return); break;
        case Answer::Escape: key(Qt::Key_Escape); break;
        case Answer::Close: box->close(); break;
        case Answer::Button:
          for (QAbstractButton* b : box->buttons())
            if (b->text().toStdString() == c.answer.caption) b->click();
          break;
      }
      // A box the answer did not close is a failure; it is closed so that the test goes on.
      QTimer::singleShot(100, [box, &stayedOpen] {
        if (QApplication::activeModalWidget() != box) return;
        stayedOpen = true;
        box->done(0);
      });
    });
    EXPECT_EQ(qt.Ask(question), c.chosen);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(shown, c.buttons);
    EXPECT_EQ(byDefault, c.buttons[static_cast<std::size_t>(c.defaultButton)]);
    EXPECT_EQ(byEscape, c.buttons[static_cast<std::size_t>(c.cancelButton)]);

    TScriptedDialogService scripted;
    scripted.AnswerQuestion(c.answer);
    EXPECT_EQ(scripted.Ask(question), c.chosen);
    EXPECT_TRUE(scripted.LastQuestion().answered);
    EXPECT_EQ(scripted.LastQuestion().choices, c.buttons);
  }
  // Not answered, or answered with a button it does not show: the cancel button.
  TScriptedDialogService scripted;
  ScopedDialogService scoped(scripted);
  EXPECT_EQ(QuestionDlg("Keep?", mtConfirmation, three, 0, 2), 2);
  scripted.AnswerQuestion(Answer::Press("Delete"));
  EXPECT_EQ(QuestionDlg("Keep?", mtConfirmation, three, 0, 2), 2);
  EXPECT_FALSE(scripted.LastQuestion().answered);
  EXPECT_EQ(scripted.Messages(), (std::vector<std::string>{"Keep?", "Keep?"}));
}

}  // namespace
