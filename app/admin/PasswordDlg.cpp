/*
 * Builds the password dialog in code: the constructor creates the controls, ties the two buttons
 * to modal results, freezes the size and registers the form for translation. Nothing is checked
 * here; AdminLogin shows the same instance for each attempt and reads Password() only after mrOk.
 */
#include "PasswordDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AdminKey.h"
#include "Application.h"
#include "Dialogs.h"
#include "LxTranslator.h"
#include "TranslationHook.h"

TPasswordDlg::TPasswordDlg(TComponent* owner, QWidget* parent) : TForm(owner, parent) {
  SetName("PasswordDlg");
  SetCaption("Administrator Password");
  SetBorderStyle(bsDialog);
  // CustomizeWindowHint drops the default title-bar buttons, so the title shows without a close
  // button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* text = new QLabel(QStringLiteral("Log in with password to access editing features, or hit Secure Mode "
                                         "to open application without editing features."),
                          this);
  text->setWordWrap(true);

  PasswordEdit = new QLineEdit(this);
  PasswordEdit->setObjectName("PasswordEdit");
  PasswordEdit->setMaxLength(kMaxPasswordLength);
  PasswordEdit->setEchoMode(QLineEdit::Password);

  // The "#" target leads nowhere: QLabel opens no link by itself unless told to, and emits
  // linkActivated instead.
  ForgotLabel = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#0000ff\">Forgot Your Password?</a>"), this);
  ForgotLabel->setObjectName("ForgotLabel");
  ForgotLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(ForgotLabel, &QLabel::linkActivated, this, [this] { Guarded([this] { ForgotLabelClick(); }); });

  OKBtn = new QPushButton(QStringLiteral("Log In"), this);
  OKBtn->setObjectName("OKBtn");
  // Enter in the password field acts as Log In.
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Secure Mode"), this);
  CancelBtn->setObjectName("CancelBtn");
  QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ForgotLabel);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(PasswordEdit);
  layout->addLayout(buttons);
  // The width comes first because the wrapped text's height depends on it; adjustSize then finds
  // the height, and centering needs the final size.
  setFixedWidth(380);
  adjustSize();
  setFixedSize(size());
  CenterOnScreen();
  // The form's translator for dictionary "Dictionary1" (captions and hints of every control);
  // it opens only when a dictionary exists, so as shipped no text changes.
  AddFormTranslator(*this, "Dictionary1", {{"", "Hint"}, {"", "Caption"}});
  TranslateForm(*this, "Dictionary1");
}

// text() gives the real entry, not the masking characters, as UTF-8, so non-ASCII input can exceed
// kMaxPasswordLength in bytes.
std::string TPasswordDlg::Password() const { return PasswordEdit->text().toStdString(); }

void TPasswordDlg::ForgotLabelClick() { MessageDlg(kForgotPasswordMessage, mtInformation, {mbOK}); }
