/*
 * Carries the instrument link's calls to the page's widgets, looking each one up by name at every
 * call. The port list lives in the combo box itself, while the connection state and the checked
 * menu item are kept here as plain values for others to read.
 */
#include "LinkPageView.h"

#include <QLabel>
#include <QPushButton>

#include "ComboBox.h"
#include "Dialogs.h"
#include "MainFormWidgets.h"

namespace {

// Dereferenced without a test, so COMportCb must exist before any port method is called.
TComboBox& PortCombo(const MainFormWidgets& widgets) { return *widgets.As<TComboBox>("COMportCb"); }

}  // namespace

TLinkPageView::TLinkPageView(const MainFormWidgets& widgets) : widgets_(widgets) {}

void TLinkPageView::ClearPortList() {
  PortCombo(widgets_).ClearItems();
  // The old index would point into a list that is now empty; -1 means none is checked.
  checkedMenuItem_ = -1;
}

void TLinkPageView::AddPortItem(const std::string& caption) { PortCombo(widgets_).AddItem(caption); }

int TLinkPageView::PortItemCount() const { return PortCombo(widgets_).ItemCount(); }

std::string TLinkPageView::PortItemText(int index) const { return PortCombo(widgets_).Items(index); }

int TLinkPageView::PortItemIndex() const { return PortCombo(widgets_).ItemIndex(); }

void TLinkPageView::SetPortItemIndex(int index) { PortCombo(widgets_).SetItemIndex(index); }

// Only remembers the index; the combo's own selection is set through SetPortItemIndex.
void TLinkPageView::CheckPortMenuItem(int index) { checkedMenuItem_ = index; }

void TLinkPageView::SetPortType(const std::string& text) {
  widgets_.As<QLabel>("lbl_PortType")->setText(QString::fromStdString(text));
}

void TLinkPageView::ShowConnected(bool on) {
  connected_ = on;
  widgets_.As<QLabel>("lbl_Connected")->setText(on ? QStringLiteral("Connected") : QStringLiteral("Not Connected"));
  if (QWidget* runTest = widgets_.Widget("btn_RunTest")) runTest->setEnabled(on);
}

void TLinkPageView::SetCommGroupEnabled(bool enabled) { widgets_.Widget("CommGrp")->setEnabled(enabled); }

// The link writes its own log line next to each of these messages.
void TLinkPageView::ShowError(const std::string& text) { MessageDlg(text, mtError, {mbOK}); }
