#include "MainFormWidgetView.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QWidget>

#include "AccessoryGrid.h"
#include "ComboBox.h"
#include "widgets/MainFormWidgets.h"
#include "StringGrid.h"

void TMainFormWidgetView::AppendLog(const std::string& line) {
  if (auto* memo = widgets_.As<QPlainTextEdit>("DebugMemo")) memo->appendPlainText(QString::fromStdString(line));
}

void TMainFormWidgetView::SetCaption(const std::string& caption) {
  if (QWidget* form = widgets_.Widget("SXMainForm")) form->setWindowTitle(QString::fromStdString(caption));
}

void TMainFormWidgetView::SetControlEnabled(const std::string& name, bool enabled) {
  if (QWidget* widget = widgets_.Widget(name)) widget->setEnabled(enabled);
  if (QAction* action = widgets_.Action(name)) action->setEnabled(enabled);
}

void TMainFormWidgetView::BuildControlList(const ControlListNames& names) {
  std::vector<QObject*> list;
  list.reserve(names.Members.size());
  for (const std::string& member : names.Members) {
    QObject* control = widgets_.Widget(member);
    if (!control) control = widgets_.Action(member);
    list.push_back(control);
  }
  lists_[names.List] = std::move(list);
}

const std::vector<QObject*>& TMainFormWidgetView::ControlList(const std::string& list) const {
  static const std::vector<QObject*> none;
  auto it = lists_.find(list);
  return it == lists_.end() ? none : it->second;
}

void TMainFormWidgetView::FillAccessoryGrids() {
  auto* troughGrid = widgets_.As<TStringGrid>("TroughStrGrid");
  auto* troughCombo = widgets_.As<TComboBox>("cbx_Trough");
  auto* lidGrid = widgets_.As<TStringGrid>("LidStrGrid");
  auto* lidCombo = widgets_.As<TComboBox>("cbx_Lid");
  if (troughGrid && troughCombo) FillAccessoryGrid(*troughGrid, *troughCombo);
  if (lidGrid && lidCombo) FillAccessoryGrid(*lidGrid, *lidCombo);
}
