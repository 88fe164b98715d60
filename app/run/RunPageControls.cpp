/*
 * Looks up widgets and toolbar actions by name at each call and applies the run page's reads and
 * writes to them. A name that resolves to nothing is passed over on a write and gives a neutral
 * answer on a read (false, -1 or an empty string), so the run page's logic needs no check for a
 * missing control. Panel texts go on to the set-up view, and the busy state is kept as a flag
 * beside the animation slot.
 */
#include "RunPageControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include "widgets/MainFormWidgets.h"
#include "MaskEdit.h"
#include "Screen.h"
#include "TestSetupWidgetView.h"

void TRunPageControls::SetEnabled(const std::string& control, bool enabled) {
  // A widget goes before an action of the same name: the action is looked up only when there is no
  // widget.
  if (QWidget* widget = widgets_.Widget(control)) widget->setEnabled(enabled);
  else if (QAction* action = widgets_.Action(control)) action->setEnabled(enabled);
}

void TRunPageControls::SetVisible(const std::string& control, bool visible) {
  if (QWidget* widget = widgets_.Widget(control)) widget->setVisible(visible);
  else if (QAction* action = widgets_.Action(control)) action->setVisible(visible);
}

bool TRunPageControls::Checked(const std::string& checkBox) const {
  auto* box = widgets_.As<QAbstractButton>(checkBox);
  return box && box->isChecked();
}

int TRunPageControls::ItemIndex(const std::string& combo) const {
  auto* box = widgets_.As<QComboBox>(combo);
  return box ? box->currentIndex() : -1;
}

std::string TRunPageControls::ComboText(const std::string& combo) const {
  auto* box = widgets_.As<QComboBox>(combo);
  return box ? box->currentText().toStdString() : std::string();
}

std::string TRunPageControls::RawGridColumnTitle(int column) const {
  auto* grid = widgets_.As<QTableView>("RawDataGrid");
  // With four columns 0 to 3 pass, while -1 or 4, or a grid without a model, give an empty title.
  if (!grid || !grid->model() || column < 0 || column >= grid->model()->columnCount()) return {};
  return grid->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}

void TRunPageControls::SetText(const std::string& control, const std::string& text) {
  QWidget* widget = widgets_.Widget(control);
  // Mask edits and labels take the text; on another kind of widget, a combo for example, the call
  // changes nothing.
  if (auto* edit = dynamic_cast<TCustomMaskEdit*>(widget)) edit->SetText(text);
  else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(QString::fromStdString(text));
}

void TRunPageControls::SetRunningPanel(int index, const std::string& text) { setup_.SetRunStatusText(index, text); }

void TRunPageControls::SetAnimation(const std::string& animation, bool visible, bool active) {
  // The animation's slot stands beside the run buttons; it shows while the run is busy.
  if (QWidget* slot = widgets_.Widget(animation)) slot->setVisible(visible);
  animationActive_ = active;
}

void TRunPageControls::SetHourglass(bool on) { Screen->SetCursor(on ? crHourGlass : crDefault); }
