#pragma once
// "Administrator Password": the dialog of the administrator lock. "Log In" closes it with
// mrOk, "Secure Mode" (and Escape) with mrCancel; "Forgot Your Password?" only explains how
// the password is reset and leaves the dialog open.
#include <string>

#include "AdminLogin.h"
#include "Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;

inline constexpr const char* kForgotPasswordMessage =
    "In order to reset the Administrator Password,\nthe application will need to be reinstalled.";

class TPasswordDlg : public TForm, public IPasswordDialog {
public:
  explicit TPasswordDlg(TComponent* owner = nullptr, QWidget* parent = nullptr);

  int ShowModal() override { return TForm::ShowModal(); }
  std::string Password() const override;

  QLineEdit* PasswordEdit = nullptr;
  QLabel* ForgotLabel = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  // The link label's click.
  void ForgotLabelClick();
};
