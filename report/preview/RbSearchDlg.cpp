/*
 * Builds a dialog with a text field, a case check box and two buttons, and leaves the answer in
 * the widgets for the caller to read. Both buttons record the outcome in Cancelled before they
 * close the dialog, so the caller tests that member first and then asks for the text and the case
 * setting.
 */
#include "RbSearchDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/RbResStrings.h"

namespace {
QString SearchRes(TRbResId id) { return QString::fromStdString(RbResString(id)); }
}  // namespace

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SearchDlg");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(SearchRes(rsRbPrevFind));
  Label1 = new QLabel(SearchRes(rsRbPrevSearchText), this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  // A mnemonic in the label's text moves the focus to the edit field.
  Label1->setBuddy(Edit1);
  CheckBox1 = new QCheckBox(SearchRes(rsRbPrevMatchCase), this);
  CheckBox1->setObjectName("CheckBox1");
  SpeedButton1 = new QPushButton(SearchRes(rsRbCancel), this);
  SpeedButton1->setObjectName("SpeedButton1");
  // Without this a focused Cancel button would take over the Enter key; Search stays the default.
  SpeedButton1->setAutoDefault(false);
  SpeedButton2 = new QPushButton(SearchRes(rsRbPrevSearch), this);
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton2->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SpeedButton2);
  buttons->addWidget(SpeedButton1);
  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(Edit1, 1, 0);
  layout->addWidget(CheckBox1, 2, 0);
  layout->addLayout(buttons, 3, 0);
  setMinimumWidth(280);

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
}

std::string TSearchDlg::SearchText() const { return Edit1->text().toStdString(); }

bool TSearchDlg::MatchCase() const { return CheckBox1->isChecked(); }

void TSearchDlg::SpeedButton1Click() {
  // Escape does not come through here: QDialog rejects by itself, and Cancelled keeps the true it
  // started with.
  Cancelled = true;
  reject();
}

void TSearchDlg::SpeedButton2Click() {
  Cancelled = false;
  accept();
}
