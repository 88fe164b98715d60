/*
 * Maps each SetupControl value to a control name and carries the set-up logic's reads and writes
 * to the Qt widget of that name, picked by its class at run time. Writes of checked states, texts,
 * values and items block the written widget's signals, so they do not come back as user input. The
 * four step grid columns have no widget of their own: their captions and visibility are kept in
 * arrays, which ApplyStepGridColumns lays onto the grid once BindStepGrid has given it a model.
 * The run status texts are likewise kept per panel and joined into one message.
 */
#include "TestSetupWidgetView.h"

#include <algorithm>
#include <string_view>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>

#include "widgets/ControlInventory.h"
#include "widgets/EditableCombo.h"
#include "DataSet.h"
#include "DatasetTableModel.h"
#include "widgets/HeaderGridLink.h"
#include "widgets/MainFormWidgets.h"
#include "MaskEdit.h"
#include "NumEdit.h"
#include "TabVisibility.h"

namespace {

// In the order of SetupControl.
constexpr const char* kNames[] = {
    "cbx_TestMethod", "StandardGrp", "pnl_Custom", "test_tlbr", "cbx_TestName", "TestTypeGrp", "rbtn_ZuriTest",
    "rbtn_TimeTest", "rbtn_WallTest", "rbtn_DensTest", "pnl_TestStress", "pnl_LocusConds", "lbl_NumConds",
    "ConsLoad_spin", "rbtn_EvenSpace", "rbtn_Progression", "nedt_EvenSpace", "lbl_DistUnit1", "pnl_StressStpts",
    "lbl_NumStresses", "OverCons_spin", "pnl_CondStress", "lbl_CondStress1", "nedt_CondStress", "lbl_CondStress2",
    "pnl_TimeParm", "nedt_Time", "pnl_MaxStress", "nedt_MaxStress", "ckbx_CustMaxStr", "pnl_TestOpts", "pnl_Opts",
    "pnl_Separate", "ckbx_SeparateSamp", "pnl_Tangent", "ckbx_Repeat", "ckbx_Tangent", "pnl_ConsStress",
    "ckbx_ConsStress", "nedt_TSpeed", "nedt_ASpeed", "cbx_Trough", "cbx_Lid", "pnl_LoadsGrid", "LoadsGrid",
    "LoadsGrid", "LoadsGrid", "LoadsGrid", "hdr_LoadsGrid_Section0", "hdr_LoadsGrid_Section1",
    "hdr_LoadsGrid_Section2", "hdr_LoadsGrid_Section3", "sample_tlbr", "cbx_SampName", "cbx_ProdName",
    "cbx_BatchNo", "cbx_SampNo", "rbtn_AutoNo", "rbtn_ManualNo", "NotesMemo"};
// NameOf indexes the table by the enum's value, so an entry added to one side alone stops the
// build here. Two swapped entries would still pass. LoadsGrid stands four times because four
// column values share that one widget.
static_assert(std::size(kNames) == static_cast<std::size_t>(SetupControl::NotesMemo) + 1);

// A line edit's frame and text margins around its text.
constexpr int kEditTextPadding = 16;

// Items, ItemIndex and SetItemIndex number a group's buttons by their place in this list, so an
// index from one fits the others. The search also goes into nested widgets and takes check boxes
// as well as radio buttons.
QList<QAbstractButton*> GroupButtons(QWidget* group) { return group->findChildren<QAbstractButton*>(); }

bool IsGroup(QWidget* widget) { return qobject_cast<QGroupBox*>(widget) != nullptr; }

}  // namespace

TTestSetupWidgetView::TTestSetupWidgetView(const MainFormWidgets& widgets) : widgets_(widgets) {
  // The identity and template combos take typed text.
  // Enter keeps a typed name out of the list: only what the database holds is listed.
  for (const char* name : {"cbx_ProdName", "cbx_BatchNo", "cbx_SampNo", "cbx_TestName", "cbx_SampName"})
    if (auto* combo = widgets_.As<QComboBox>(name)) {
      // The length limits further down reach the edit through lineEdit(), which Qt leaves null on
      // a combo that is not editable, so this step comes first.
      MakeComboEditable(*combo);
      combo->setInsertPolicy(QComboBox::NoInsert);
    }
  // A data set's names take at most what their database columns hold.
  for (const auto& [name, length] : {std::pair{"cbx_ProdName", 30}, std::pair{"cbx_BatchNo", 30}, std::pair{"cbx_SampNo", 10}})
    if (auto* combo = widgets_.As<QComboBox>(name))
      if (QLineEdit* edit = combo->lineEdit()) edit->setMaxLength(length);
  // The designed items, ranges and defaults of the set-up.
  SetItems(SetupControl::cbx_TestMethod, {"STANDARD", "CUSTOM"});
  // SetItems leaves no item chosen, so the default STANDARD is chosen in a step of its own.
  SetItemIndex(SetupControl::cbx_TestMethod, 0);
  // setRange also pulls the present value into the range: a spin box still at 0 comes out at 2.
  if (auto* spin = widgets_.As<QSpinBox>("ConsLoad_spin")) spin->setRange(2, 8);
  if (auto* spin = widgets_.As<QSpinBox>("OverCons_spin")) spin->setRange(2, 10);
  struct EditDesign {
    const char* name;
    double minimum, maximum, defVal;
  };
  for (const EditDesign& d : {EditDesign{"nedt_EvenSpace", 1, 99999, 6}, EditDesign{"nedt_Time", 1, 999999, 54000},
                              EditDesign{"nedt_CondStress", 0.1, 1.0, 0.33}})
    if (auto* edit = widgets_.As<TNumEdit>(d.name)) {
      // The condition stress is a fraction with two decimals: a mask without a decimal place
      // would lay "0.33" in as "033".
      if (std::string_view(d.name) == "nedt_CondStress") edit->SetMask("9.99;1; ");
      edit->SetMinimum(d.minimum);
      edit->SetMaximum(d.maximum);
      edit->SetText(edit->FormatValue(d.defVal));
      // Wide enough for its largest value: a field squeezed between its captions in a row
      // showed only part of its number.
      const QString widest = QString::fromStdString(edit->FormatValue(d.maximum));
      // Both the largest value and the default as the edit now shows it are measured, for
      // nedt_Time 999999 and 54000. The wider one plus 16 pixels becomes the minimum width, unless
      // the widget already asks for more.
      const int text = std::max(edit->fontMetrics().horizontalAdvance(widest), edit->fontMetrics().horizontalAdvance(edit->text()));
      edit->setMinimumWidth(std::max(edit->minimumWidth(), text + kEditTextPadding));
    }
  // The test speeds take one decimal (the torsion speed 1.0 to 5.0 rev/hr).
  for (const char* name : {"nedt_TSpeed", "nedt_ASpeed"})
    if (auto* edit = widgets_.As<TNumEdit>(name)) edit->SetMask("99.9;1; ");
  if (auto* edit = widgets_.As<TNumEdit>("nedt_TSpeed")) {
    edit->SetMinimum(1.0);
    edit->SetMaximum(5.0);
  }
}

// Deleting a null pointer does nothing, so a view whose grid was never bound passes here too.
TTestSetupWidgetView::~TTestSetupWidgetView() { delete stepModel_.data(); }

std::string TTestSetupWidgetView::NameOf(SetupControl control) { return kNames[static_cast<int>(control)]; }

int TTestSetupWidgetView::ColumnOf(SetupControl control) {
  // This relies on the four LoadsGrid values standing next to each other in the enum, in the order
  // of stepCaptions_ and stepColumnShown_. LoadsGrid_StepNumber gives 0 and the fourth value 3;
  // hdr_LoadsGrid_Section0, which follows, would be 4 and gives -1.
  const int first = static_cast<int>(SetupControl::LoadsGrid_StepNumber);
  const int i = static_cast<int>(control) - first;
  return i >= 0 && i < 4 ? i : -1;
}

QWidget* TTestSetupWidgetView::Find(SetupControl control) const { return widgets_.Widget(NameOf(control)); }

void TTestSetupWidgetView::SetCaption(SetupControl control, const std::string& caption) {
  const QString text = QString::fromStdString(caption);
  if (int column = ColumnOf(control); column >= 0) {
    // The caption is kept even while no model is bound; BindStepGrid brings it onto the grid
    // later.
    stepCaptions_[static_cast<std::size_t>(column)] = caption;
    if (stepModel_) {
      stepModel_->DataSet().Fields(stepModel_->FieldIndexOf(ModelColumn(control))).DisplayLabel = caption;
      // The label was changed in the field and not through the model, so the view has to be told
      // to read its header again.
      emit stepModel_->headerDataChanged(Qt::Horizontal, 0, stepModel_->columnCount() - 1);
    }
    return;
  }
  QWidget* widget = Find(control);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
    // A longer title may need a wider column, so the grid's columns are laid out again with the
    // new text.
    if (StepTitleColumn(control) >= 0 && stepModel_) ApplyStepGridColumns();
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(text);
}

bool TTestSetupWidgetView::Enabled(SetupControl control) const {
  // Qt sets this attribute on the children of a disabled parent as well: a field inside a locked
  // panel answers false though it was not disabled by itself.
  if (QWidget* widget = Find(control)) return !widget->testAttribute(Qt::WA_Disabled);
  if (QAction* action = widgets_.Action(NameOf(control))) return action->isEnabled();
  return false;
}

void TTestSetupWidgetView::SetEnabled(SetupControl control, bool enabled) {
  if (QWidget* widget = Find(control)) widget->setEnabled(enabled);
  else if (QAction* action = widgets_.Action(NameOf(control))) action->setEnabled(enabled);
}

bool TTestSetupWidgetView::Checked(SetupControl control) const {
  auto* button = qobject_cast<QAbstractButton*>(Find(control));
  return button && button->isChecked();
}

void TTestSetupWidgetView::SetChecked(SetupControl control, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Find(control));
  if (!button) return;
  // The block covers this button alone. When a radio button is checked, the neighbour that Qt
  // unchecks in turn still emits its own signal.
  const QSignalBlocker block(button);
  // An exclusive radio button cannot be unchecked directly.
  const bool exclusive = button->autoExclusive();
  if (!checked) button->setAutoExclusive(false);
  button->setChecked(checked);
  // The former value goes back and not simply true, since check boxes come through here too and
  // are not exclusive by default.
  button->setAutoExclusive(exclusive);
}

std::string TTestSetupWidgetView::Text(SetupControl control) const {
  // A missing widget fails each cast below and ends in the empty string, as does a widget of
  // another kind.
  QWidget* widget = Find(control);
  if (auto* edit = dynamic_cast<TCustomMaskEdit*>(widget)) return edit->Text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  return std::string();
}

void TTestSetupWidgetView::SetText(SetupControl control, const std::string& text) {
  QWidget* widget = Find(control);
  // QSignalBlocker accepts a null pointer, so a missing control makes the whole call do nothing.
  const QSignalBlocker block(widget);
  if (auto* edit = dynamic_cast<TCustomMaskEdit*>(widget)) edit->SetText(text);
  else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // An editable combo takes any text and its current index stays where it was, which is why
    // ItemIndex compares the two. A fixed list takes only a listed text; for another one findText
    // gives -1 and nothing is chosen.
    if (combo->isEditable()) combo->setEditText(QString::fromStdString(text));
    else combo->setCurrentIndex(combo->findText(QString::fromStdString(text)));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) memo->setPlainText(QString::fromStdString(text));
  else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(QString::fromStdString(text));
}

int TTestSetupWidgetView::Value(SetupControl control) const {
  auto* spin = qobject_cast<QSpinBox*>(Find(control));
  return spin ? spin->value() : 0;
}

void TTestSetupWidgetView::SetValue(SetupControl control, int value) {
  if (auto* spin = qobject_cast<QSpinBox*>(Find(control))) {
    const QSignalBlocker block(spin);
    // Qt holds the value to the spin box's range: 12 written to ConsLoad_spin, which runs from 2
    // to 8, is stored as 8.
    spin->setValue(value);
  }
}

std::vector<std::string> TTestSetupWidgetView::Items(SetupControl control) const {
  std::vector<std::string> items;
  QWidget* widget = Find(control);
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  else if (IsGroup(widget))
    for (QAbstractButton* button : GroupButtons(widget)) items.push_back(button->text().toStdString());
  return items;
}

void TTestSetupWidgetView::SetItems(SetupControl control, const std::vector<std::string>& items) {
  auto* combo = qobject_cast<QComboBox*>(Find(control));
  if (!combo) return;
  const QSignalBlocker block(combo);
  // clear() empties the edit field along with the list, so the typed text is kept aside and put
  // back at the end.
  const QString typed = combo->currentText();
  combo->clear();
  for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
  // Qt makes the first item added to an empty combo the current one; this undoes it. Callers that
  // want an item chosen call SetItemIndex afterwards.
  combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(typed);
}

int TTestSetupWidgetView::ItemIndex(SetupControl control) const {
  QWidget* widget = Find(control);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // A text typed over the chosen item chooses the item of that text, or none.
    const int index = combo->currentIndex();
    // With A, B and C listed and A chosen, typing C over it gives 2 and typing D gives -1. The
    // comparison is made only while an item is chosen; an index of -1 is returned as it stands.
    if (index >= 0 && combo->isEditable() && combo->currentText() != combo->itemText(index))
      return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index;
  }
  // A radio group's index is the place of its first checked button; with none checked the result
  // is -1.
  if (IsGroup(widget)) {
    const auto buttons = GroupButtons(widget);
    for (int i = 0; i < buttons.size(); ++i)
      if (buttons[i]->isChecked()) return i;
  }
  return -1;
}

void TTestSetupWidgetView::SetItemIndex(SetupControl control, int index) {
  QWidget* widget = Find(control);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    const QSignalBlocker block(combo);
    // setCurrentIndex(-1) would also clear the edit field, hence the detour over the typed text. A
    // valid index takes the other branch and replaces the text with the item's.
    if (index < 0 && combo->isEditable()) {
      // No item chosen; the typed text stays.
      const QString typed = combo->currentText();
      combo->setCurrentIndex(-1);
      combo->setEditText(typed);
    } else {
      combo->setCurrentIndex(index);
    }
  } else if (IsGroup(widget)) {
    const auto buttons = GroupButtons(widget);
    for (int i = 0; i < buttons.size(); ++i) {
      const QSignalBlocker block(buttons[i]);
      // Without exclusivity each button can be set by itself, so index -1 clears the whole group.
      // It also keeps Qt from unchecking a neighbour whose signals are not blocked yet. Going from
      // button 2 to button 0, both are checked for a moment until the loop reaches button 2.
      buttons[i]->setAutoExclusive(false);
      buttons[i]->setChecked(i == index);
      buttons[i]->setAutoExclusive(true);
    }
  }
}

void TTestSetupWidgetView::SetAutoSize(SetupControl control, bool autoSize) {
  // A panel that sizes itself has no height limit of its own.
  if (autoSize)
    if (QWidget* widget = Find(control)) widget->setMaximumHeight(QWIDGETSIZE_MAX);
}

ControlLayout TTestSetupWidgetView::Layout(SetupControl control) const {
  ControlLayout layout;
  // Columns are answered first because their name leads to the whole grid, whose class and size
  // say nothing about a single column.
  if (ColumnOf(control) >= 0) {
    layout.Kind = LayoutKind::GridColumn;
    return layout;
  }
  const ControlEntry* entry = FindControlEntry(NameOf(control));
  QWidget* widget = Find(control);
  layout.Enabled = Enabled(control);
  // A control without an inventory entry or a widget keeps the default layout kind, with its
  // enabled state filled in.
  if (!entry || !widget) return layout;
  // The layout kind follows the class name in the control inventory and not the Qt class of the
  // built widget.
  const std::string_view cls = entry->Class;
  if (cls == "TPanel") {
    layout.Kind = LayoutKind::Panel;
    layout.Align = LayoutAlign::Top;
    layout.MinHeight = 0;
    // A plain widget without a layout gives a size hint of -1; taking at least 1 keeps the
    // greatest height above the least, which is 0.
    layout.MaxHeight = std::max(1, widget->sizeHint().height());
  } else if (cls == "THeaderSection") {
    layout.Kind = LayoutKind::HeaderSection;
    layout.MinWidth = 0;
    layout.MaxWidth = std::max(1, widget->sizeHint().width());
  } else if (cls == "TDkToolbar") {
    layout.Kind = LayoutKind::Toolbar;
  } else if (cls == "TTabSheet") {
    layout.Kind = LayoutKind::TabSheet;
  }
  return layout;
}

void TTestSetupWidgetView::SetHeight(SetupControl control, int height) {
  // A collapsed panel takes no room; a shown one its natural height.
  if (QWidget* widget = Find(control)) widget->setVisible(height > 0);
}

void TTestSetupWidgetView::SetWidth(SetupControl control, int width) {
  if (QWidget* widget = Find(control)) {
    // A step grid title takes its column's width from the grid; it is only shown or hidden.
    const bool stepTitle = StepTitleColumn(control) >= 0;
    if (!stepTitle) widget->setFixedWidth(width);
    widget->setVisible(width > 0);
    // This comes after setVisible because ApplyStepGridColumns hands out the columns according to
    // which titles are hidden at that moment.
    if (stepTitle && stepModel_) ApplyStepGridColumns();
  }
}

int TTestSetupWidgetView::StepTitleColumn(SetupControl control) {
  // Like ColumnOf, this needs the four header section values to stand next to each other in the
  // enum.
  const int column = static_cast<int>(control) - static_cast<int>(SetupControl::hdr_LoadsGrid_Section0);
  return column >= 0 && column < 4 ? column : -1;
}

int TTestSetupWidgetView::StepColumnWidth(int column, const QLabel* title) const {
  // The first two columns are designed 40 pixels wide, the other two 90. A title that needs 55
  // widens a 40 pixel column to 55 and leaves a 90 pixel one alone; without a title the designed
  // width holds.
  const int designed = column < 2 ? 40 : 90;
  return title ? std::max(designed, HeaderGridLink::TitleWidth(*title)) : designed;
}

void TTestSetupWidgetView::SetVisible(SetupControl control, bool visible) {
  if (int column = ColumnOf(control); column >= 0) {
    // The state is kept so that it survives a model reset and also counts when it is set before
    // the grid is bound.
    stepColumnShown_[static_cast<std::size_t>(column)] = visible;
    // This hides or shows the column alone. The titles are dealt out anew when a title's caption
    // or width is set, or on a model reset.
    if (stepModel_) widgets_.As<QTableView>("LoadsGrid")->setColumnHidden(ModelColumn(control), !visible);
    return;
  }
  if (QWidget* widget = Find(control)) widget->setVisible(visible);
  else if (QAction* action = widgets_.Action(NameOf(control))) action->setVisible(visible);
}

void TTestSetupWidgetView::SetTabVisible(SetupControl control, bool visible) {
  QWidget* sheet = Find(control);
  // A QTabWidget keeps its pages in an inner stacked widget, so the sheet's direct parent is not
  // the tab widget. The climb ends at the nearest tab widget above the sheet; without a sheet or a
  // tab widget nothing happens.
  for (QWidget* p = sheet ? sheet->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      SetTabShown(*tabs, tabs->indexOf(sheet), visible);
      return;
    }
}

void TTestSetupWidgetView::SetRunStatusText(int panel, const std::string& text) {
  if (panel < 0 || panel >= static_cast<int>(runStatus_.size())) return;
  // The text is stored before the bar is looked up, so a panel set early shows with the next
  // message once the bar exists.
  runStatus_[static_cast<std::size_t>(panel)] = text;
  // Empty panels leave no gap: with "Run" in panel 1, "Step 2" in panel 3 and the others empty,
  // the bar shows the two texts three spaces apart.
  QString shown;
  for (const std::string& part : runStatus_)
    if (!part.empty()) shown += (shown.isEmpty() ? "" : "   ") + QString::fromStdString(part);
  if (auto* bar = widgets_.As<QStatusBar>("running_stat")) bar->showMessage(shown);
}

int TTestSetupWidgetView::TroughItemIndex() const { return ItemIndex(SetupControl::cbx_Trough); }

void TTestSetupWidgetView::SetLidItems(const std::vector<std::string>& items) { SetItems(SetupControl::cbx_Lid, items); }

void TTestSetupWidgetView::SetLidItemIndex(int index) { SetItemIndex(SetupControl::cbx_Lid, index); }

int TTestSetupWidgetView::LidItemIndex() const { return ItemIndex(SetupControl::cbx_Lid); }

bool TTestSetupWidgetView::MaxStressEnabled() const { return Enabled(SetupControl::nedt_MaxStress); }

std::string TTestSetupWidgetView::MaxStressText() const { return Text(SetupControl::nedt_MaxStress); }

void TTestSetupWidgetView::SetMaxStressRange(double minimum, double maximum) {
  auto* edit = widgets_.As<TNumEdit>("nedt_MaxStress");
  edit->SetMinimum(minimum);
  edit->SetMaximum(maximum);
}

void TTestSetupWidgetView::SetMaxStressText(const std::string& text) { SetText(SetupControl::nedt_MaxStress, text); }

namespace {

// The order is that of ColumnOf: entry 1, LocusNo, belongs to the second LoadsGrid value.
constexpr const char* kStepGridFields[] = {"StepNumber", "LocusNo", "DispCStpt", "DispSStpt"};

}  // namespace

int TTestSetupWidgetView::ModelColumn(SetupControl control) const {
  const int column = ColumnOf(control);
  if (!stepModel_ || column < 0) return -1;
  // The column is found by field name because the model's columns need not follow the order of the
  // step grid values. FieldIndexOf leads from a model column to its field in the data set. Without
  // a model or a matching field the result is -1.
  for (int c = 0; c < stepModel_->columnCount(); ++c)
    if (stepModel_->DataSet().Fields(stepModel_->FieldIndexOf(c)).FieldName == kStepGridFields[column]) return c;
  return -1;
}

void TTestSetupWidgetView::BindStepGrid(TDataSet& testStresses) {
  auto* grid = widgets_.As<QTableView>("LoadsGrid");
  // A second call replaces the model. The old one takes its modelReset connection with it, so a
  // reset still lays out the columns just once.
  delete stepModel_.data();
  stepModel_ = new DatasetTableModel(testStresses, grid);
  grid->setModel(stepModel_);
  // A requery resets the model, and with it the grid's hidden columns.
  QObject::connect(stepModel_, &QAbstractItemModel::modelReset, grid, [this] { ApplyStepGridColumns(); });
  // The link between titles and grid is made once and outlives a change of model. It needs the
  // header and all four labels; with one of them absent the grid works without it.
  if (!stepTitles_) {
    std::vector<QLabel*> titles;
    for (int i = 0; i < 4; ++i) titles.push_back(widgets_.As<QLabel>("hdr_LoadsGrid_Section" + std::to_string(i)));
    if (QWidget* header = widgets_.Widget("hdr_LoadsGrid");
        header && std::find(titles.begin(), titles.end(), nullptr) == titles.end())
      stepTitles_ = new HeaderGridLink(header, titles, grid);
  }
  // A newly set model has not been reset, so the first layout is called directly.
  ApplyStepGridColumns();
}

// Needs a bound model; the callers see to that. It starts from the stored captions and visibility
// each time, so it can be repeated after any change.
void TTestSetupWidgetView::ApplyStepGridColumns() {
  auto* grid = widgets_.As<QTableView>("LoadsGrid");
  TDataSet& testStresses = stepModel_->DataSet();
  // Everything is hidden first, so fields of the data set that belong to none of the four step
  // columns stay out of sight.
  for (int c = 0; c < stepModel_->columnCount(); ++c) grid->setColumnHidden(c, true);
  // The titles shown stand over the columns shown, in order: a test type that hides a column
  // moves the next title over the next column, and a title left without a column takes no room.
  std::vector<int> titles;  // the sections shown, in order
  // isHidden() tells whether the title itself was hidden. isVisible() would also be false while
  // the title's page is not showing, and the grid would lose its titles.
  for (int i = 0; i < 4; ++i)
    if (auto* title = widgets_.As<QLabel>("hdr_LoadsGrid_Section" + std::to_string(i)); title && !title->isHidden())
      titles.push_back(i);
  std::vector<int> titleColumns(4, -1);
  std::size_t next = 0;
  for (int i = 0; i < 4; ++i) {
    const auto control = static_cast<SetupControl>(static_cast<int>(SetupControl::LoadsGrid_StepNumber) + i);
    const int c = ModelColumn(control);
    // A column whose field the data set lacks is skipped before it can use up a title.
    if (c < 0) continue;
    // A hidden column gets its caption too, so the label is right when the column is shown later.
    testStresses.Fields(stepModel_->FieldIndexOf(c)).DisplayLabel = stepCaptions_[static_cast<std::size_t>(i)];
    const bool shown = stepColumnShown_[static_cast<std::size_t>(i)];
    // Resizing a hidden column leaves the grid's later columns where they were: a gap.
    if (!shown) continue;
    // With LocusNo hidden and sections 0, 1 and 2 shown, StepNumber takes section 0, DispCStpt
    // section 1 and DispSStpt section 2; section 3 keeps -1 in titleColumns. Once the titles run
    // out, further columns stand without one.
    const int section = shown && next < titles.size() ? titles[next++] : -1;
    if (section >= 0) titleColumns[static_cast<std::size_t>(section)] = c;
    // A step grid title and its column share one width, the wider of the two, so the steps'
    // numbers stand under their titles.
    const auto* title = section >= 0 ? widgets_.As<QLabel>("hdr_LoadsGrid_Section" + std::to_string(section)) : nullptr;
    grid->setColumnHidden(c, false);
    // The designed width goes by the step column and not by the section over it: DispCStpt under
    // section 1 still gets at least 90.
    grid->setColumnWidth(c, StepColumnWidth(i, title));
  }
  if (stepTitles_) stepTitles_->SetColumns(titleColumns);
  // The grid asks to be as wide as its shown columns, so every step's setpoints read without
  // scrolling sideways where the page has room: the pane grows to hold it. Where the page is
  // narrower (a small screen) it gives way down to its first two columns and scrolls sideways
  // to the others.
  grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // The minimum is made of both frame edges, the vertical scroll bar and the first two shown
  // columns. With a frame of 1, a scroll bar of 16 and columns of 40, 40, 90 and 90 it is 2 + 16 +
  // 80 = 98.
  int least = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
  int columns = 0;
  for (int c = 0; c < stepModel_->columnCount() && columns < 2; ++c)
    if (!grid->isColumnHidden(c)) {
      least += grid->columnWidth(c);
      ++columns;
    }
  grid->setMinimumWidth(least);
}
