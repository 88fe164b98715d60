#include "ComparisonSheetRows.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "Comparison.h"
#include "ComparisonListFit.h"
#include "MainFormWidgets.h"
#include "PlotComponent.h"

namespace {

// The fewest slots the list shows where the graphs above it need its room.
constexpr int kLeastComparisonListRows = 3;

// Lays the panel's controls out anew: `rows` lists, row by row, the controls of each row; a
// row of one control that stretches (the list) takes the panel's width.
void RelayPanel(MainFormWidgets& widgets, const char* panel,
                std::initializer_list<std::initializer_list<const char*>> rows) {
  QWidget* box = widgets.Widget(panel);
  if (!box) return;
  for (const auto& row : rows)
    for (const char* name : row)
      if (!widgets.Widget(name)) return;
  // The old layout goes with its rows; the controls stay children of the panel.
  delete box->layout();
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(4, 2, 4, 2);
  column->setSpacing(2);
  for (const auto& row : rows) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    for (const char* name : row) {
      QWidget* control = widgets.Widget(name);
      // A combo box shares the row's width with what follows it; the rest keep their sizes.
      const bool stretches = row.size() == 1 || std::string_view(name).starts_with("cbx_");
      line->addWidget(control, stretches ? 1 : 0);
    }
    if (row.size() > 1 && !std::string_view(*row.begin()).starts_with("cbx_")) line->addStretch(1);
    column->addLayout(line);
  }
}

}  // namespace

void CompactComparisonSheet(MainFormWidgets& widgets) {
  RelayPanel(widgets, "pnl_CompRep", {{"cbx_CompRep", "comprep_tlbr", "btn_CompRep"}});
  RelayPanel(widgets, "pnl_CompList", {{"comp_tlbr", "ckbx_Arch2", "ckbx_Rathole2"}, {"lvw_plotlist"}});
  // The list shows its eight slots whole and no more (measured on a checkable row like a
  // slot's, made for the purpose when the slots are not there yet).
  if (auto* list = widgets.As<QListWidget>("lvw_plotlist")) {
    const QSignalBlocker quiet(list);
    QListWidgetItem* probe = nullptr;
    if (list->count() == 0) {
      probe = new QListWidgetItem(QStringLiteral("#8"), list);
      probe->setFlags(probe->flags() | Qt::ItemIsUserCheckable);
      probe->setCheckState(Qt::Unchecked);
    }
    const int row = list->sizeHintForRow(0);
    delete probe;
    list->setMaximumHeight(QWIDGETSIZE_MAX);
    // Where the window is too short for the graphs' axis titles, the list gives them rows.
    std::vector<TxXYPlot*> plots;
    for (const char* name : {"ZuriComp_Plot", "FrictComp_Plot", "DensComp_Plot"})
      if (auto* plot = widgets.As<TxXYPlot>(name)) plots.push_back(plot);
    new TComparisonListFit(list, std::move(plots), row, 2 * list->frameWidth() + 2, kLastComparisonSlot,
                           kLeastComparisonListRows);
  }
}
