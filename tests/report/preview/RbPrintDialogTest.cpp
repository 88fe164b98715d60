// The print dialog's read-back through the scripted dialog service, and the progress form.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "preview/RbPrintDialog.h"
#include "output/RbPrinter.h"
#include "preview/RbProgressForm.h"
#include "RecordingPrintDevice.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

// The answer is queued before Execute, which takes it in place of a user. Each value placed in it
// must then be found in the dialog's own members.
TEST(RbPrintDialog, ReadsTheChoicesAndTheReturnedSettingsBack) {
  TRecordingPrintDevice device;
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TScriptedDialogService::PrintAnswer answer;
  answer.Copies = 2;
  answer.Range = prPageNums;
  answer.FromPage = 3;
  answer.ToPage = 7;
  // Fields marks which of the members filled below carry a value. DM_COPIES is left out, so the
  // two copies expected further down come from answer.Copies.
  answer.Returned.Fields = DM_COLLATE | DM_COLOR | DM_PRINTQUALITY | DM_DUPLEX | DM_DEFAULTSOURCE | DM_PAPERSIZE |
                           DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
  answer.Returned.Collate = 1;
  answer.Returned.Color = 2;
  // A negative quality has to come back with its sign.
  answer.Returned.PrintQuality = -4;
  answer.Returned.Duplex = DMDUP_SIMPLEX;
  answer.Returned.DefaultSource = 7;
  answer.Returned.PaperSize = 11;
  answer.Returned.PaperWidth = 1480;
  answer.Returned.PaperLength = 2100;
  answer.Returned.Orientation = DMORIENT_LANDSCAPE;
  dialogs.AnswerPrint(answer);

  TRbPrintDialog dialog(&device);
  // The option and the page limits go the other way, from the dialog into the question; the
  // answered range 3 to 7 lies inside 1 to 9.
  dialog.Options = poPageNums;
  dialog.MinPage = 1;
  dialog.MaxPage = 9;
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(dialogs.LastQuestion().printDialog.PageNumbers);
  EXPECT_EQ(dialogs.LastQuestion().printDialog.MaxPage, 9);
  EXPECT_EQ(dialog.Copies(), 2);
  EXPECT_EQ(dialog.PrintRange, prPageNums);
  EXPECT_EQ(dialog.FromPage, 3);
  EXPECT_EQ(dialog.ToPage, 7);
  EXPECT_EQ(dialog.Collate, 1);
  EXPECT_EQ(dialog.ColorOption, 2);
  EXPECT_EQ(dialog.PrintQuality, -4);
  // Simplex reads as false in the flag, while DuplexCode keeps the code itself.
  EXPECT_FALSE(dialog.Duplex);
  EXPECT_EQ(dialog.DuplexCode, DMDUP_SIMPLEX);
  EXPECT_EQ(dialog.OutputBin, 7);
  EXPECT_EQ(dialog.PaperSize, 11);
  EXPECT_EQ(dialog.Paperwidth, 1480);
  EXPECT_EQ(dialog.Paperlength, 2100);
  EXPECT_EQ(dialog.Orientation, DMORIENT_LANDSCAPE);

  // An empty answer is a cancelled dialog, and Execute reports it as false.
  dialogs.AnswerPrint(std::nullopt);
  EXPECT_FALSE(dialog.Execute());
}

// A dialog that answers one copy leaves the count to the printer's driver.
TEST(RbPrintDialog, OneCopyAnsweredKeepsThePrintersCount) {
  TRecordingPrintDevice device;
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TRbPrintDialog dialog(&device);
  // The count is written through to the device's mode at once, before the dialog has run.
  dialog.SetCopies(5);
  EXPECT_EQ(device.Mode.Copies, 5);
  struct Case {
    int answered, driver, expected;
  };
  // With 3 in the returned settings, an answer of 1 gives 3, while an answer of 4 wins over them
  // and gives 4.
  for (const Case c : {Case{1, 3, 3}, Case{4, 3, 4}}) {
    TScriptedDialogService::PrintAnswer answer;
    answer.Copies = c.answered;
    answer.Returned.Fields = DM_COPIES;
    answer.Returned.Copies = static_cast<std::int16_t>(c.driver);
    dialogs.AnswerPrint(answer);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), c.expected) << c.answered;
  }
}

TEST(RbProgressForm, ShowsMultiplesOfFiveAndCancelCancelsTheRun) {
  TRbPrinter printer;
  TRbProgressForm form(&printer);
  printer.ProgressTarget = form.Target();
  EXPECT_EQ(form.size(), QSize(149, 97));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.windowTitle(), "Printing progress");
  // Neither value reaches the first multiple of five, so the gauge stays at 0 and the text stays
  // empty.
  for (int percent : {3, 4}) {
    printer.SetProgress(percent);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Gauge->value(), 0) << percent;
    EXPECT_EQ(form.Info->text(), "") << percent;
  }
  printer.SetProgress(5);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Gauge->value(), 5);
  EXPECT_EQ(form.Info->text(), "5%  Completed");
  EXPECT_FALSE(printer.CancelRequested());
  // click() runs the connected handler before it returns, so the request can be checked without
  // processing events.
  form.CancelButton->click();
  EXPECT_TRUE(printer.CancelRequested());
}

}  // namespace
