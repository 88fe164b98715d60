/*
 * Drives the password dialog through its own widgets and signals, without a modal loop, and reads
 * back its captions, entry and modal result.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Application.h"
#include "admin/PasswordDlg.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

TEST(PasswordDlg, ShowsItsCaptionsAndLimitsTheEntry) {
  TPasswordDlg dialog;
  EXPECT_EQ(dialog.Caption(), "Administrator Password");
  EXPECT_EQ(dialog.OKBtn->text().toStdString(), "Log In");
  EXPECT_EQ(dialog.CancelBtn->text().toStdString(), "Secure Mode");
  EXPECT_TRUE(dialog.OKBtn->isDefault());
  EXPECT_EQ(dialog.PasswordEdit->maxLength(), 10);
  EXPECT_EQ(dialog.PasswordEdit->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(PasswordDlg, ForgotYourPasswordExplainsAndKeepsTheDialog) {
  TScriptedDialogService dialogs;
  // Takes the dialog's message for the length of the test, so no real box waits for an answer.
  ScopedDialogService scope(dialogs);
  TPasswordDlg dialog;
  dialog.Show();
  dialog.PasswordEdit->setText("abc");
  // Emitted directly, so no click has to land on the link's text.
  emit dialog.ForgotLabel->linkActivated("#");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kForgotPasswordMessage});
  EXPECT_EQ(dialogs.LastQuestion().type, mtInformation);
  EXPECT_TRUE(dialog.isVisible());
  // mrNone means that no button has decided the dialog yet.
  EXPECT_EQ(dialog.ModalResult(), mrNone);
  EXPECT_EQ(dialog.Password(), "abc");
}

TEST(PasswordDlg, ButtonsGiveTheirResults) {
  TPasswordDlg dialog;
  dialog.Show();
  // The entry is still empty, yet OK gives mrOk: checking the password is left to the caller.
  dialog.OKBtn->click();
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  TPasswordDlg other;
  other.Show();
  other.CancelBtn->click();
  EXPECT_EQ(other.ModalResult(), mrCancel);
}

}  // namespace
