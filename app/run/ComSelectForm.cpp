/*
 * Builds a small modal dialog that probes a range of COM numbers, lists those found and turns the
 * selected text back into a number. The probe can be passed in, so the list can be filled without
 * asking the system. Callers get 0 for every outcome without a usable port, be it a cancelled
 * dialog, no selection or a text that does not parse.
 */
#include "ComSelectForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <string>

#include "ComboBox.h"
#include "Dialogs.h"
#include "ScBackend.h"

namespace {

constexpr int kHighestListedPort = 50;

}  // namespace

TComSelectForm::TComSelectForm(std::function<bool(int)> available, TComponent* owner, QWidget* parent)
    : TForm(owner, parent) {
  // Calling an empty std::function throws, so the default has to be in place before the loop
  // below.
  if (!available) available = [](int n) { return ComPortAvailable(n); };
  SetName("ComSelectForm");
  SetCaption("Select Port");
  SetBorderStyle(bsDialog);

  auto* text = new QLabel(QStringLiteral("The configured serial port is not valid.\nPlease choose another port."), this);
  PortsComboBox = new TComboBox(this, this);
  PortsComboBox->setObjectName("PortsComboBox");
  PortsComboBox->SetName("PortsComboBox");
  // The probing happens once, during construction; a port that appears while the dialog is open is
  // not added.
  for (int n = 1; n <= kHighestListedPort; ++n)
    if (available(n)) PortsComboBox->AddItem("COM" + std::to_string(n));
  if (PortsComboBox->ItemCount() > 0) PortsComboBox->SetItemIndex(0);

  OkBtn = new QPushButton(QStringLiteral("OK"), this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setDefault(true);
  // An empty list has nothing to choose; OK would name a port that is not there.
  OkBtn->setEnabled(PortsComboBox->ItemCount() > 0);
  AbortBtn = new QPushButton(QStringLiteral("Cancel"), this);
  AbortBtn->setObjectName("AbortBtn");
  QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  QObject::connect(AbortBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(AbortBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(PortsComboBox);
  layout->addLayout(buttons);
  adjustSize();
  // The size is fixed only after adjustSize has fitted the form to its finished layout, and
  // centring then uses that final size.
  setFixedSize(size());
  CenterOnScreen();
}

int TComSelectForm::ChosenComNumber() const {
  const int index = PortsComboBox->ItemIndex();
  if (index < 0) return 0;
  const std::string text = PortsComboBox->Items(index);
  int n = 0;
  if (text.size() <= 3) return 0;
  auto [end, ec] = std::from_chars(text.data() + 3, text.data() + text.size(), n);
  // The three characters of the prefix are skipped, and the rest must be a number to its last
  // character: "COM12" gives 12, while "COM12x" stops before the x and gives 0.
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

int PromptForComPort(std::function<bool(int)> available) {
  TComSelectForm form(std::move(available));
  return form.ShowModal() == mrOk ? form.ChosenComNumber() : 0;
}
