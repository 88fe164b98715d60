#include "ComparisonSlotGrids.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>

#include "widgets/ControlInventory.h"
#include "DkToolWindow.h"
#include "widgets/GridHeightToRows.h"
#include "widgets/HeaderGridLink.h"
#include "widgets/MainFormWidgets.h"

ComparisonSlotGrids::ComparisonSlotGrids(const MainFormWidgets& widgets, const std::string& pane,
                                         const std::string& header, const std::string& grid) {
  auto* window = widgets.As<TDkToolWindow>(pane);
  QWidget* client = window ? window->Client() : nullptr;
  auto* column = client ? qobject_cast<QBoxLayout*>(client->layout()) : nullptr;
  if (!column) return;
  for (int c = 0;; ++c) {
    const ControlEntry* section = FindControlEntry(header + "1_Section" + std::to_string(c));
    if (!section) break;
    defaults_.emplace_back(section->Caption);
  }
  auto* scroll = new QScrollArea(client);
  scroll->setObjectName(QString::fromStdString(pane + "_Slots"));
  scroll->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the grids.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  // The stack is in the window before the grids move into it: a grid moved into a widget of
  // another window would take the whole window's focus chain apart and back together.
  auto* stack = new QWidget;
  auto* stackLayout = new QVBoxLayout(stack);
  stackLayout->setContentsMargins(0, 0, 0, 0);
  stackLayout->setSpacing(8);
  scroll->setWidget(stack);
  for (int slot = 1; slot <= kSlots; ++slot) {
    const std::string n = std::to_string(slot);
    QWidget* unitRow = widgets.Widget(header + n);
    // Not a look-up: a slot's grid takes its model when its slot is first filled or shown.
    auto* table = qobject_cast<QTableView*>(widgets.Peek(grid + n));
    if (!unitRow || !table) continue;
    const std::size_t i = static_cast<std::size_t>(slot - 1);
    auto* block = new QWidget(stack);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* name = new QLabel(QString("#%1").arg(slot), block);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    // The column titles stand over the unit row as the unit row stands over the columns.
    auto* titleRow = new QWidget(block);
    std::vector<QLabel*> titles;
    for (const std::string& text : defaults_) {
      auto* title = new QLabel(QString::fromStdString(text), titleRow);
      title->setFrameShape(QFrame::Panel);
      title->setFrameShadow(QFrame::Raised);
      titles.push_back(title);
    }
    titles_[i] = titles;
    layout->addWidget(titleRow);
    column->removeWidget(unitRow);
    column->removeWidget(table);
    unitRow->setParent(block);
    table->setParent(block);
    layout->addWidget(unitRow);
    // The grid's own title row would stand empty under the units.
    table->horizontalHeader()->hide();
    layout->addWidget(table);
    tables_[i] = table;
    stackLayout->addWidget(block);
    block->hide();
    blocks_[i] = block;
    names_[i] = name;
    titleRows_[i] = titleRow;
  }
  stackLayout->addStretch(1);
  column->addWidget(scroll, 1);
}

void ComparisonSlotGrids::CompleteSlot(int slot) {
  if (slot < 1 || slot > kSlots || !tables_[slot - 1] || titleLinks_[slot - 1]) return;
  const std::size_t i = static_cast<std::size_t>(slot - 1);
  titleLinks_[i] = new HeaderGridLink(titleRows_[i], titles_[i], tables_[i]);
  KeepGridHeightToRows(*tables_[i], kLeastRows, true);
}

void ComparisonSlotGrids::ShowSlot(int slot, const std::string& name) {
  if (slot < 1 || slot > kSlots || !blocks_[slot - 1]) return;
  names_[slot - 1]->setText(QString::fromStdString(name));
  // The slot's table is heard by the data set it holds, as its name row shows it.
  if (tables_[slot - 1]) tables_[slot - 1]->setAccessibleName(QString::fromStdString(name).simplified());
  blocks_[slot - 1]->setVisible(!name.empty());
}

void ComparisonSlotGrids::SetTitle(int slot, int column, const std::string& title) {
  if (slot < 1 || slot > kSlots || column < 0) return;
  const auto& titles = titles_[slot - 1];
  if (column >= static_cast<int>(titles.size())) return;
  titles[column]->setText(QString::fromStdString(title));
  if (titleLinks_[slot - 1]) titleLinks_[slot - 1]->Align();
}

std::string ComparisonSlotGrids::Title(int slot, int column) const {
  if (slot < 1 || slot > kSlots || column < 0) return {};
  const auto& titles = titles_[slot - 1];
  return column < static_cast<int>(titles.size()) ? titles[column]->text().toStdString() : std::string();
}

std::string ComparisonSlotGrids::DefaultTitle(int column) const {
  return column >= 0 && column < static_cast<int>(defaults_.size()) ? defaults_[column] : std::string();
}

QLabel* ComparisonSlotGrids::NameLabel(int slot) const {
  return slot >= 1 && slot <= kSlots ? names_[slot - 1] : nullptr;
}

QWidget* ComparisonSlotGrids::TitleRow(int slot) const {
  return slot >= 1 && slot <= kSlots ? titleRows_[slot - 1] : nullptr;
}

HeaderGridLink* ComparisonSlotGrids::TitleLink(int slot) const {
  return slot >= 1 && slot <= kSlots ? titleLinks_[slot - 1] : nullptr;
}
