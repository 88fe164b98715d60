/*
 * Carries out the instrument link's display requests on the Setup page. The port list is kept
 * twice, in a combo box and in an optional menu, and an index means the same port in both because
 * items are added and cleared together. The checked menu index and the connection state are also
 * stored here, so they can be asked for without reading the widgets.
 */
#include "LinkPageView.h"

#include <QLabel>
#include <QPushButton>

#include "ComboBox.h"
#include "DkItems.h"
#include "Dialogs.h"
#include "widgets/MainFormWidgets.h"
#include "ThreadCheck.h"
#include "xLed.h"

namespace {

// The result is dereferenced unchecked, so the window must have this combo box before a port
// method is called.
TComboBox& PortCombo(const MainFormWidgets& widgets) { return *widgets.As<TComboBox>("COMportCb"); }

}  // namespace

TLinkPageView::TLinkPageView(const MainFormWidgets& widgets) : widgets_(widgets) {}

void TLinkPageView::SetPortMenu(TDkCustomItem* menu, TComponent* owner, std::function<void(int)> onClick) {
  // Ports already in the combo box are not copied into the menu, so the menu has to be set before
  // the list is filled.
  portMenu_ = menu;
  menuOwner_ = owner;
  onPortMenuClick_ = std::move(onClick);
}

void TLinkPageView::ClearPortList() {
  PortCombo(widgets_).ClearItems();
  checkedMenuItem_ = -1;
  if (!portMenu_) return;
  while (portMenu_->Count() > 0) {
    // The pointer is fetched before Delete, since the index no longer reaches the item once it is
    // out of the menu.
    TDkCustomItem* item = portMenu_->ItemAt(portMenu_->Count() - 1);
    portMenu_->Delete(portMenu_->Count() - 1);
    delete item;
  }
}

void TLinkPageView::AddPortItem(const std::string& caption) {
  PortCombo(widgets_).AddItem(caption);
  if (!portMenu_) return;
  auto* item = new TDkItem(menuOwner_);
  item->SetCaption(caption);
  // The count before Add is the position the new item will get: with two items present, the third
  // reports 2, its index in the combo box.
  const int index = portMenu_->Count();
  item->OnClick = [this, index](TComponent*) {
    if (onPortMenuClick_) onPortMenuClick_(index);
  };
  portMenu_->Add(item);
}

int TLinkPageView::PortItemCount() const { return PortCombo(widgets_).ItemCount(); }

std::string TLinkPageView::PortItemText(int index) const { return PortCombo(widgets_).Items(index); }

int TLinkPageView::PortItemIndex() const { return PortCombo(widgets_).ItemIndex(); }

void TLinkPageView::SetPortItemIndex(int index) { PortCombo(widgets_).SetItemIndex(index); }

void TLinkPageView::CheckPortMenuItem(int index) {
  checkedMenuItem_ = index;
  if (!portMenu_) return;
  // An index outside the menu, such as -1, unchecks every item.
  for (int i = 0; i < portMenu_->Count(); ++i) portMenu_->ItemAt(i)->SetChecked(i == index);
}

void TLinkPageView::SetPortType(const std::string& text) {
  widgets_.As<QLabel>("lbl_PortType")->setText(QString::fromStdString(text));
}

void TLinkPageView::ShowConnected(bool on) {
  threadcheck::Check("Connection display");
  connected_ = on;
  widgets_.As<QLabel>("lbl_Connected")->setText(on ? QStringLiteral("Connected") : QStringLiteral("Not Connected"));
  if (auto* led = widgets_.As<TxLed>("InstrLED")) led->SetActive(on);
  // The light and the button may be absent, unlike the label above; a test can be started from the
  // button only while connected.
  if (QWidget* runTest = widgets_.Widget("btn_RunTest")) runTest->setEnabled(on);
}

void TLinkPageView::SetCommGroupEnabled(bool enabled) { widgets_.Widget("CommGrp")->setEnabled(enabled); }

// The link writes its own log line next to each of these messages.
void TLinkPageView::ShowError(const std::string& text) { MessageDlg(text, mtError, {mbOK}); }
