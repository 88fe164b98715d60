#include "ResultPagesWidgetView.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

#include <array>
#include <vector>

#include "ComboBox.h"
#include "ComparisonSlotGrids.h"
#include "widgets/ColumnGroupCaptions.h"
#include "widgets/ControlInventory.h"
#include "widgets/GridHeightToRows.h"
#include "widgets/HeaderGridLink.h"
#include "widgets/MainFormWidgets.h"
#include "plots/PlotAdapters.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotLimit.h"
#include "StringGrid.h"
#include "TabVisibility.h"

namespace {

constexpr int kUnlimited = QWIDGETSIZE_MAX;
constexpr const char* kCollapsed = HeaderGridLink::kCollapsed;

bool IsClass(const std::string& name, std::string_view cls) {
  const ControlEntry* entry = FindControlEntry(name);
  return entry && cls == entry->Class;
}

// The tab widget whose page the sheet is, and the sheet's index in it.
std::pair<QTabWidget*, int> TabOf(QWidget* sheet) {
  for (QWidget* p = sheet ? sheet->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) return {tabs, tabs->indexOf(sheet)};
  return {nullptr, -1};
}

// The grids with no header row above them name their columns in their own title row: the
// name over the unit title the pages set.
const std::map<std::string, std::vector<std::string>>& ColumnNames() {
  static const std::map<std::string, std::vector<std::string>> names{
      {"FR1ZuriDataGrid", {"Consolidation Stress", "Major Principal Stress", "Effective Angle"}},
      {"FR1WallDataGrid", {"Displacement", "Normal Stress", "Sarnix Depth", "Wall Angle"}},
      {"FR1MaxWallDataGrid", {"Normal Stress", "Sarnix Depth", "Wall Angle"}},
      {"D1ZuriDataGrid", {"Consolidation Stress", "Major Principal Stress", "Bulk Density"}},
      {"D1DensDataGrid", {"Normal Stress", "Bulk Density"}},
      {"M1ResGrid", {"Arching Dimension", "Hopper Angle", "Arching Stress"}},
      {"H1WallResGrid", {"Displacement", "Hopper Angle"}},
      {"C1ResGrid", {"Rat-hole Diameter", "Rat-hole Stress"}},
      // Under the pane's "Compressibility" caption.
      {"DCDensResGrid", {"Data Set", "Index", "Ratio"}}};
  return names;
}

// The name of a column of an unheaded grid ("" for the others).
std::string ColumnName(const std::string& grid, int column) {
  auto it = ColumnNames().find(grid);
  if (it == ColumnNames().end() || column < 0 || column >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<std::size_t>(column)];
}

QString TitleAsHeard(const QStringList& parts);

}  // namespace

// The plain model of a grid. An unheaded grid's title row shows each column's name over the
// title the pages and the unit choice set (which the edit role still returns as set). What a
// screen reader hears of a column's title (the accessible text) is the whole title as it reads
// from the top down, whichever rows show it: the column's name or the caption of the rows over
// the grid, then the unit ("Intercept (kPa)"), taken when asked, so it follows a change of units.
class TResultPagesWidgetView::NamedColumnsModel : public QStandardItemModel {
public:
  NamedColumnsModel(std::string grid, int columns, QObject* parent)
      : QStandardItemModel(0, columns, parent), grid_(std::move(grid)) {}

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    const QVariant title = QStandardItemModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal) return title;
    if (role == Qt::AccessibleTextRole) return HeardTitle(section);
    if (role != Qt::DisplayRole) return title;
    const std::string name = ColumnName(grid_, section);
    if (name.empty()) return title;
    const QString text = title.toString();
    return text.isEmpty() ? QString::fromStdString(name) : QString::fromStdString(name) + "\n" + text;
  }

  // The row of titles standing over the grid (its header control) and, for a comparison slot's
  // grid, the row of captions over that.
  void SetTitleRow(HeaderGridLink* row) { titleRow_ = row; }
  void SetCaptionRow(HeaderGridLink* row) { captionRow_ = row; }

private:
  std::string grid_;
  QPointer<HeaderGridLink> captionRow_, titleRow_;

  QString HeardTitle(int section) const {
    QStringList parts{QString::fromStdString(ColumnName(grid_, section))};
    for (const QPointer<HeaderGridLink>& row : {captionRow_, titleRow_})
      if (row) parts << row->TitleOver(section);
    parts << QStandardItemModel::headerData(section, Qt::Horizontal, Qt::EditRole).toString().simplified();
    return TitleAsHeard(parts);
  }
};

namespace {

// The parts of a column's title as they read from the top down, each said once: a row that
// still shows the caption of the row over it adds nothing.
QString TitleAsHeard(const QStringList& parts) {
  QStringList heard;
  for (const QString& part : parts)
    if (!part.isEmpty() && (heard.isEmpty() || heard.back() != part)) heard << part;
  return heard.join(QLatin1Char(' '));
}

}  // namespace

namespace {

// Widens each column of a grid that names its columns to its title (the name over the unit).
void FitColumnsToTitles(QTableView& grid) {
  QHeaderView* header = grid.horizontalHeader();
  const int columns = grid.model() ? grid.model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c) {
    const int title = header->sectionSizeHint(c);
    if (header->sectionSize(c) < title) grid.setColumnWidth(c, title);
  }
}

}  // namespace

namespace {

// The grids measured with their model from the start: those whose height follows their rows
// (their panes are sized with it) and the flow function data, whose column groups are captioned
// over its columns.
// The comparison data panes: each stacks its slots' grids under their unit rows.
constexpr std::array<std::array<const char*, 3>, 3> kSlotPanes{{{"FLCData_tlwn", "hdr_FLC_Data", "FLCDataGrid"},
                                                                {"FRCData_tlwn", "hdr_FRC_Data", "FRCDataGrid"},
                                                                {"DCData_tlwn", "hdr_DC_Data", "DCDataGrid"}}};

bool KeepsItsModelFromTheStart(const std::string& grid) {
  for (std::string_view name : {"FL1ResGrid", "FR1ResGrid", "D1ResGrid", "M1ResGrid", "C1ResGrid", "M1DataGrid",
                                "FL1DataGrid"})
    if (grid == name) return true;
  return false;
}

// A grid that names its columns itself shows its plain model, each column at least as wide as
// its title.
void ShowPlainModel(QTableView& grid, QAbstractItemModel& model) {
  grid.setModel(&model);
  QObject::connect(&model, &QAbstractItemModel::headerDataChanged, &grid, [&grid] { FitColumnsToTitles(grid); });
  FitColumnsToTitles(grid);
}

}  // namespace

int TResultPagesWidgetView::GridColumns(const std::string& grid) {
  static const std::map<std::string, int> columns{
      {"RawDataGrid", 10},     {"S1ZuriResGrid", 10},    {"S1WallResGrid", 4}, {"S1DataGrid", 6},
      {"FL1ResGrid", 6},       {"FL1DataGrid", 6},       {"FR1ResGrid", 3},    {"FR1ZuriDataGrid", 3},
      {"FR1WallDataGrid", 4},  {"FR1MaxWallDataGrid", 3}, {"D1ResGrid", 3},    {"D1ZuriDataGrid", 3},
      {"D1DensDataGrid", 2},   {"M1ResGrid", 3},         {"H1WallResGrid", 2}, {"M1DataGrid", 3},
      {"C1ResGrid", 2},        {"C1DataGrid", 3},        {"FLCResGrid", 7},    {"FRCResGrid", 4},
      {"DCResGrid", 4},        {"DCDensResGrid", 3},     {"HCResGrid", 3}};
  auto it = columns.find(grid);
  if (it != columns.end()) return it->second;
  // The comparison slot grids: three columns each.
  for (const char* prefix : {"FLCDataGrid", "FRCDataGrid", "DCDataGrid"})
    if (grid.rfind(prefix, 0) == 0) return 3;
  return 0;
}

TResultPagesWidgetView::TResultPagesWidgetView(const MainFormWidgets& widgets) : widgets_(widgets) {
  for (const ControlEntry& entry : AnalysisPageControls()) {
    const int columns = GridColumns(entry.Name);
    if (columns == 0) continue;
    if (!widgets_.IsBuilt(entry.Name)) {
      PrepareWaitingGrid(entry, columns);
      continue;
    }
    if (auto* grid = widgets_.As<TStringGrid>(entry.Name)) {
      grid->SetColCount(columns);
      // The profile grid takes the room its pane has, so the pane shows as many depths as fit.
      grid->setMaximumHeight(QWIDGETSIZE_MAX);
      continue;
    }
    if (QTableView* grid = Grid(entry.Name)) {
      auto* model = new NamedColumnsModel(entry.Name, columns, grid);
      for (int c = 0; c < columns; ++c) model->setHorizontalHeaderItem(c, new QStandardItem(QString()));
      plainModels_[entry.Name] = model;
      // A grid takes its model when completed (CompleteGrid): at its first look-up or its first
      // show, whichever comes first (a comparison slot's grid stays out of sight until its slot
      // is filled). The grids whose height follows their rows, or whose column groups are
      // captioned, are measured with their model from the start.
      if (KeepsItsModelFromTheStart(entry.Name)) {
        ShowPlainModel(*grid, *model);
      } else {
        pendingGrids_.insert(entry.Name);
        widgets_.HoldTitlesModel(entry.Name, model);
      }
      grid->setMinimumHeight(80);
    }
  }
  // The angle columns carry their unit in the unit row like every other column; no unit choice
  // changes it.
  static const std::pair<const char*, std::vector<int>> kAngleColumns[] = {
      {"S1ZuriResGrid", {3, 4}}, {"S1WallResGrid", {2}},      {"FR1ResGrid", {1, 2}}, {"FR1ZuriDataGrid", {2}},
      {"FR1WallDataGrid", {3}},  {"FR1MaxWallDataGrid", {2}}, {"M1ResGrid", {1}},     {"M1DataGrid", {1}},
      {"H1WallResGrid", {1}},    {"FRCResGrid", {2, 3}}};
  for (const auto& [grid, columns] : kAngleColumns)
    for (int column : columns) SetColumnTitle(grid, column, "(\u00B0)");
  LinkHeadersToGrids();
  // The flow function data of a time consolidated test: the colour keys of its two curves
  // title their column groups in one row over the column titles.
  widgets_.WhenBuilt("hdr_ZuriData", [this] { CaptionFlowFunctionDataGroups(); });
  // The results of the flow curves show both curves' rows without scrolling.
  for (const char* results : {"FL1ResGrid", "FR1ResGrid", "D1ResGrid", "M1ResGrid", "C1ResGrid"})
    widgets_.WhenBuilt(results, [this, results] {
      if (QTableView* grid = Grid(results)) KeepGridHeightToRows(*grid, 2, false);
    });
  // The mass flow data (a row per locus) show every locus whole; their pane shares its sheet
  // with the results above.
  widgets_.WhenBuilt("M1DataGrid", [this] {
    if (QTableView* grid = Grid("M1DataGrid")) KeepGridHeightToRows(*grid, 3, false);
  });
  // The rat-hole profile: its unit row and ten depths.
  widgets_.With<TStringGrid>("C1DataGrid", [](TStringGrid& profile) { KeepGridHeightToRows(profile, 11, false); });
  FinishConstruction();
}

// The flow function data of a time consolidated test: the colour keys of its two curves title
// their column groups in one row over the column titles.
void TResultPagesWidgetView::CaptionFlowFunctionDataGroups() {
  if (QWidget* header = widgets_.Widget("hdr_ZuriData")) {
    auto* pane = header->parentWidget();
    auto* column = pane ? qobject_cast<QBoxLayout*>(pane->layout()) : nullptr;
    auto* instant = widgets_.As<QLabel>("lbl_ZuriColor");
    auto* time = widgets_.As<QLabel>("lbl_TimeColor");
    if (column && instant && time && Grid("FL1DataGrid")) {
      column->removeWidget(instant);
      column->removeWidget(time);
      auto* row = new QWidget(pane);
      row->setObjectName("FL1Data_CurveCaptions");
      column->insertWidget(column->indexOf(header), row);
      new ColumnGroupCaptions(row, {{instant, 0, 3}, {time, 4, 5}}, Grid("FL1DataGrid"));
    }
  }
}

void TResultPagesWidgetView::FinishConstruction() {
  // The slot grids of a pane whose controls wait are stacked when they are built.
  for (const auto& [pane, header, grid] : kSlotPanes)
    widgets_.WhenBuilt(pane, [this, pane, header, grid] {
      if (widgets_.Widget(pane)) slotGrids_[grid] = std::make_unique<ComparisonSlotGrids>(widgets_, pane, header, grid);
    });
  // Whoever looks a grid up (to fill it, read it, show a column) finds it complete, and so does
  // whoever sees it; its column titles wait on its model meanwhile.
  for (const std::string& name : pendingGrids_) {
    widgets_.CompleteOnFirstLookup(name, [this, name] { CompleteGrid(name); });
    widgets_.WhenBuilt(name, [this, name] {
      QWidget* grid = widgets_.IsBuilt(name) ? widgets_.Peek(name) : nullptr;
      if (!grid || !pendingGrids_.count(name)) return;
      grid->installEventFilter(showWatcher_.get());
      // A grid of a pane whose controls were built at its first show, shown with them (not
      // stacked away in a comparison slot): completed now, as its show would have.
      if (grid->isVisible()) CompleteGrid(name);
    });
  }
}

void TResultPagesWidgetView::PrepareWaitingGrid(const ControlEntry& entry, int columns) {
  const std::string name = entry.Name;
  if (std::string_view(entry.Class) == "TStringGrid") {
    widgets_.With<TStringGrid>(name, [columns](TStringGrid& grid) {
      grid.SetColCount(columns);
      grid.setMaximumHeight(QWIDGETSIZE_MAX);
    });
    return;
  }
  // A grid of a pane whose controls wait: its model and its titles wait with it, as a built
  // grid's wait for its first look-up or show.
  auto* model = new NamedColumnsModel(name, columns, showWatcher_.get());
  for (int c = 0; c < columns; ++c) model->setHorizontalHeaderItem(c, new QStandardItem(QString()));
  plainModels_[name] = model;
  pendingGrids_.insert(name);
  widgets_.HoldTitlesModel(name, model);
  widgets_.WhenBuilt(name, [this, name, model] {
    QTableView* grid = widgets_.Peek(name) ? qobject_cast<QTableView*>(widgets_.Peek(name)) : nullptr;
    if (!grid) return;
    model->setParent(grid);
    // The grids whose height follows their rows, or whose column groups are captioned, are
    // measured with their model from their build, as from the start.
    if (KeepsItsModelFromTheStart(name)) CompleteGrid(name);
    grid->setMinimumHeight(80);
  });
}

bool TResultPagesWidgetView::ShowWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) view_.CompleteGrid(watched->objectName().toStdString());
  return QObject::eventFilter(watched, event);
}

void TResultPagesWidgetView::CompleteGrid(const std::string& name) {
  if (!pendingGrids_.erase(name)) return;
  widgets_.ForgetFirstLookup(name);
  QTableView* grid = Grid(name);
  if (grid) grid->removeEventFilter(showWatcher_.get());
  auto model = plainModels_.find(name);
  if (!grid || model == plainModels_.end()) return;
  // In the order of a grid completed at once: its model, the unit row over it, its slot's
  // title row and height.
  ShowPlainModel(*grid, *model->second);
  if (auto hidden = hiddenWhilePending_.find(name); hidden != hiddenWhilePending_.end()) {
    for (const auto& [column, isHidden] : hidden->second) grid->setColumnHidden(column, isHidden);
    hiddenWhilePending_.erase(hidden);
  }
  if (auto row = deferredLinks_.find(name); row != deferredLinks_.end()) {
    auto [header, sections] = std::move(row->second);
    deferredLinks_.erase(row);
    for (const QLabel* section : sections) pendingSections_.erase(section);
    const std::vector<QLabel*> linked = sections;
    HeaderGridLink* link = new HeaderGridLink(header, std::move(sections), grid);
    headerLinks_[name] = link;
    for (const QLabel* section : linked) linkedSections_[section] = link;
  }
  if (auto [stack, slot] = SlotOf(name); stack) stack->CompleteSlot(slot);
  HearTitles(name);
}

void TResultPagesWidgetView::HearTitles(const std::string& grid) {
  // A string grid's title row is its first row of cells, under the captions of its header row:
  // its column headers are told what they read, again whenever a unit title changes.
  if (auto* strings = pendingGrids_.count(grid) ? nullptr : dynamic_cast<TStringGrid*>(widgets_.Peek(grid))) {
    // The unit choice writes the title row's cells straight: the headers follow the cells.
    if (titledStringGrids_.insert(grid).second)
      QObject::connect(strings->model(), &QAbstractItemModel::dataChanged, showWatcher_.get(),
                       [this, grid](const QModelIndex& topLeft) {
                         if (topLeft.row() == 0) HearTitles(grid);
                       });
    const auto link = headerLinks_.find(grid);
    for (int c = 0; c < strings->ColCount(); ++c) {
      QTableWidgetItem* title = strings->horizontalHeaderItem(c);
      if (!title) strings->setHorizontalHeaderItem(c, title = new QTableWidgetItem);
      const QString caption = link != headerLinks_.end() ? link->second->TitleOver(c) : QString();
      const QString unit = strings->RowCount() > 0 ? QString::fromStdString(strings->Cells(c, 0)).simplified() : QString();
      title->setData(Qt::AccessibleTextRole, TitleAsHeard({caption, unit}));
    }
    return;
  }
  const auto model = plainModels_.find(grid);
  if (model == plainModels_.end()) return;
  if (const auto link = headerLinks_.find(grid); link != headerLinks_.end()) model->second->SetTitleRow(link->second);
  if (auto [stack, slot] = SlotOf(grid); stack) model->second->SetCaptionRow(stack->TitleLink(slot));
}

std::pair<ComparisonSlotGrids*, int> TResultPagesWidgetView::SlotOf(const std::string& grid) const {
  for (const auto& [pane, header, prefix] : kSlotPanes) {
    const std::string_view stem(prefix);
    if (grid.size() == stem.size() + 1 && grid.rfind(stem, 0) == 0 && grid.back() >= '1' && grid.back() <= '8') {
      // The slots of a pane whose controls wait are there once it is built.
      widgets_.EnsureBuilt(pane);
      const auto grids = slotGrids_.find(prefix);
      return {grids == slotGrids_.end() ? nullptr : grids->second.get(), grid.back() - '0'};
    }
  }
  return {nullptr, 0};
}

void TResultPagesWidgetView::ShowComparisonSlot(int slot, const std::string& name) {
  for (const auto& [pane, header, prefix] : kSlotPanes) {
    // A pane whose controls wait shows no slot: there is none to hide.
    if (name.empty() && !widgets_.IsBuilt(pane)) continue;
    if (!name.empty()) CompleteGrid(prefix + std::to_string(slot));
    widgets_.EnsureBuilt(pane);
    if (const auto grids = slotGrids_.find(prefix); grids != slotGrids_.end()) grids->second->ShowSlot(slot, name);
  }
}

void TResultPagesWidgetView::SetSlotTitle(const std::string& grid, int column, const std::string& title) {
  if (auto [grids, slot] = SlotOf(grid); grids) grids->SetTitle(slot, column, title);
}

std::string TResultPagesWidgetView::SlotTitle(const std::string& grid, int column) const {
  auto [grids, slot] = SlotOf(grid);
  return grids ? grids->Title(slot, column) : std::string();
}

std::string TResultPagesWidgetView::DefaultSlotTitle(const std::string& grid, int column) const {
  auto [grids, slot] = SlotOf(grid);
  return grids ? grids->DefaultTitle(column) : std::string();
}

const ComparisonSlotGrids* TResultPagesWidgetView::SlotGrids(const std::string& grid) const {
  for (const auto& [pane, header, prefix] : kSlotPanes)
    if (grid == prefix) widgets_.EnsureBuilt(pane);
  auto it = slotGrids_.find(grid);
  return it == slotGrids_.end() ? nullptr : it->second.get();
}

// Each header control titles the first grid placed after it in the same container.
void TResultPagesWidgetView::LinkHeadersToGrids() {
  const auto controls = AnalysisPageControls();
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (std::string_view(it->Class) != "THeaderControl") continue;
    if (!widgets_.IsBuilt(it->Name)) {
      widgets_.WhenBuilt(it->Name, [this, it, controls] { LinkHeader(it, controls.end()); });
      continue;
    }
    LinkHeader(it, controls.end());
  }
}

void TResultPagesWidgetView::LinkHeader(ControlIterator it, ControlIterator end) {
  {
    QWidget* header = widgets_.Widget(it->Name);
    if (!header) return;
    std::vector<QLabel*> sections;
    QTableView* grid = nullptr;
    std::string gridName;
    for (auto next = it + 1; next != end; ++next) {
      if (std::string_view(next->Parent) == it->Name) {
        if (auto* label = widgets_.As<QLabel>(next->Name)) sections.push_back(label);
      } else if (std::string_view(next->Parent) == it->Parent && std::string_view(next->Class) == "THeaderControl") {
        break;
      } else if (std::string_view(next->Parent) == it->Parent && qobject_cast<QTableView*>(widgets_.Peek(next->Name))) {
        // Not a look-up: a grid waiting for its first look-up or show stays waiting.
        grid = qobject_cast<QTableView*>(widgets_.Peek(next->Name));
        gridName = next->Name;
        break;
      }
    }
    if (!grid) return;
    if (pendingGrids_.count(gridName)) {
      // Linked when the grid is completed.
      for (const QLabel* section : sections) pendingSections_[section] = gridName;
      deferredLinks_[gridName] = {header, std::move(sections)};
      return;
    }
    const std::vector<QLabel*> linked = sections;
    HeaderGridLink* link = new HeaderGridLink(header, std::move(sections), grid);
    headerLinks_[gridName] = link;
    for (const QLabel* section : linked) linkedSections_[section] = link;
    HearTitles(gridName);
  }
}

void TResultPagesWidgetView::AlignHeaders() {
  for (auto& [grid, link] : headerLinks_) link->Align();
}

TResultPagesWidgetView::~TResultPagesWidgetView() {
  for (const std::string& name : pendingGrids_) widgets_.ForgetFirstLookup(name);
}

void TResultPagesWidgetView::ShowControl(const std::string& name, bool show) {
  // A control of a pane whose controls wait is shown or hidden when they are built.
  if (!widgets_.IsBuilt(name)) {
    widgets_.WhenBuilt(name, [this, name, show] { ShowControl(name, show); });
    return;
  }
  QWidget* w = widgets_.Widget(name);
  if (!w) return;
  if (IsClass(name, "TTabSheet")) {
    auto [tabs, index] = TabOf(w);
    if (tabs && index >= 0) SetTabShown(*tabs, index, show);
    return;
  }
  if (IsClass(name, "TPanel")) {
    w->setMaximumHeight(show ? kUnlimited : w->minimumHeight());
    w->setProperty(kCollapsed, !show);
    // A collapsed panel shows nothing: nothing in it takes the keyboard either.
    w->setEnabled(show);
    return;
  }
  if (IsClass(name, "THeaderSection")) {
    // A section over a grid takes its column's width (none while collapsed).
    const bool changed = w->property(kCollapsed).toBool() != !show;
    w->setProperty(kCollapsed, !show);
    // A section over a grid not yet completed waits for its link, which lays it out then.
    if (pendingSections_.count(w)) return;
    // Only the row of the section is laid out again, and only when the section changed.
    if (auto link = linkedSections_.find(w); link == linkedSections_.end())
      w->setMaximumWidth(show ? kUnlimited : w->minimumWidth());
    else if (changed)
      link->second->Align();
    return;
  }
  w->setVisible(show);
}

bool TResultPagesWidgetView::Shown(const std::string& name) const {
  QWidget* w = widgets_.Widget(name);
  if (!w) return false;
  if (IsClass(name, "TTabSheet")) {
    auto [tabs, index] = TabOf(w);
    return tabs && index >= 0 && tabs->isTabVisible(index);
  }
  if (IsClass(name, "TPanel") || IsClass(name, "THeaderSection")) return !w->property(kCollapsed).toBool() && !w->isHidden();
  return !w->isHidden();
}

void TResultPagesWidgetView::SetVisible(const std::string& name, bool visible) {
  widgets_.With<QWidget>(name, [visible](QWidget& w) { w.setVisible(visible); });
}

bool TResultPagesWidgetView::Visible(const std::string& name) const {
  QWidget* w = widgets_.Widget(name);
  return w && !w->isHidden();
}

void TResultPagesWidgetView::SetEnabled(const std::string& name, bool enabled) {
  if (QWidget* w = widgets_.Widget(name)) w->setEnabled(enabled);
}

bool TResultPagesWidgetView::Enabled(const std::string& name) const {
  QWidget* w = widgets_.Widget(name);
  return w && w->isEnabled();
}

QTableView* TResultPagesWidgetView::Grid(const std::string& name) const { return widgets_.As<QTableView>(name); }

void TResultPagesWidgetView::ShowColumn(const std::string& grid, int column, bool show) {
  // A grid not yet completed hides its columns when it takes its model.
  if (pendingGrids_.count(grid)) {
    if (column >= 0 && column < GridColumns(grid)) hiddenWhilePending_[grid][column] = !show;
    return;
  }
  if (QTableView* view = Grid(grid)) view->setColumnHidden(column, !show);
}

bool TResultPagesWidgetView::ColumnShown(const std::string& grid, int column) const {
  if (pendingGrids_.count(grid)) {
    if (column < 0 || column >= GridColumns(grid)) return false;
    auto hidden = hiddenWhilePending_.find(grid);
    if (hidden == hiddenWhilePending_.end()) return true;
    auto it = hidden->second.find(column);
    return it == hidden->second.end() || !it->second;
  }
  QTableView* view = Grid(grid);
  return view && !view->isColumnHidden(column);
}

void TResultPagesWidgetView::SetColumnTitle(const std::string& grid, int column, const std::string& title) {
  // A grid not yet completed keeps the title on the model it takes then; a grid not yet built
  // and holding no such model takes it when built.
  if (!widgets_.IsBuilt(grid) && !pendingGrids_.count(grid)) {
    widgets_.WhenBuilt(grid, [this, grid, column, title] { SetColumnTitle(grid, column, title); });
    return;
  }
  if (auto* strings = pendingGrids_.count(grid) ? nullptr : dynamic_cast<TStringGrid*>(widgets_.Peek(grid))) {
    if (strings->RowCount() > 0) strings->SetCells(column, 0, title);
    HearTitles(grid);
  } else if (QAbstractItemModel* titles = widgets_.TitlesModel(grid)) {
    titles->setHeaderData(column, Qt::Horizontal, QString::fromStdString(title));
  }
}

std::string TResultPagesWidgetView::ColumnTitle(const std::string& grid, int column) const {
  // The title as set, without a column name shown over it.
  if (dynamic_cast<TStringGrid*>(widgets_.Peek(grid)) == nullptr)
    if (QAbstractItemModel* titles = widgets_.TitlesModel(grid))
      return titles->headerData(column, Qt::Horizontal, Qt::EditRole).toString().toStdString();
  if (auto* strings = widgets_.As<TStringGrid>(grid); strings && strings->RowCount() > 0)
    return strings->Cells(column, 0);
  return {};
}

void TResultPagesWidgetView::SetColumnWidth(const std::string& grid, int column, int width) {
  if (auto* strings = widgets_.As<TStringGrid>(grid)) {
    // A column narrowed below the header's least width (a column out of use) takes the width
    // asked for, not a sliver that cuts its unit cell.
    QHeaderView* header = strings->horizontalHeader();
    if (width >= 0 && width < header->minimumSectionSize()) header->setMinimumSectionSize(width);
    strings->SetColWidths(column, width < 0 ? header->defaultSectionSize() : width);
    return;
  }
  if (QTableView* view = Grid(grid))
    view->setColumnWidth(column, width < 0 ? view->horizontalHeader()->defaultSectionSize() : width);
}

int TResultPagesWidgetView::ColumnWidth(const std::string& grid, int column) const {
  if (auto* strings = widgets_.As<TStringGrid>(grid)) return strings->ColWidths(column);
  if (QTableView* view = Grid(grid)) return view->columnWidth(column);
  return 0;
}

void TResultPagesWidgetView::SetCaption(const std::string& name, const std::string& caption) {
  // A caption on a pane whose controls wait is set when they are built.
  if (!widgets_.IsBuilt(name)) {
    widgets_.WhenBuilt(name, [this, name, caption] { SetCaption(name, caption); });
    return;
  }
  QWidget* w = widgets_.Widget(name);
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(QString::fromStdString(caption));
  else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(QString::fromStdString(caption));
}

std::string TResultPagesWidgetView::Caption(const std::string& name) const {
  QWidget* w = widgets_.Widget(name);
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
  return {};
}

bool TResultPagesWidgetView::Checked(const std::string& name) const {
  auto* button = widgets_.As<QAbstractButton>(name);
  return button && button->isChecked();
}

void TResultPagesWidgetView::SetChecked(const std::string& name, bool checked) {
  // A button of a page not built yet takes its state when built.
  if (!widgets_.IsBuilt(name)) {
    widgets_.WhenBuilt(name, [this, name, checked] { SetChecked(name, checked); });
    return;
  }
  auto* button = widgets_.As<QAbstractButton>(name);
  if (!button) return;
  // A radio button alone in its container would refuse to be unchecked.
  const bool exclusive = button->autoExclusive();
  if (!checked && exclusive) button->setAutoExclusive(false);
  button->setChecked(checked);
  if (!checked && exclusive) button->setAutoExclusive(true);
}

int TResultPagesWidgetView::ItemIndex(const std::string& name) const {
  auto* combo = widgets_.As<TComboBox>(name);
  return combo ? combo->ItemIndex() : -1;
}

void TResultPagesWidgetView::SetItemIndex(const std::string& name, int index) {
  if (auto* combo = widgets_.As<TComboBox>(name)) combo->SetItemIndex(index);
}

TxXYPlot* TResultPagesWidgetView::XYPlot(const std::string& name) const { return widgets_.As<TxXYPlot>(name); }

AnalysisPlot* TResultPagesWidgetView::Plot(const std::string& name) {
  auto it = plots_.find(name);
  if (it != plots_.end()) return it->second.get();
  TxXYPlot* plot = XYPlot(name);
  if (!plot) return nullptr;
  return plots_.emplace(name, std::make_unique<XYAnalysisPlot>(*plot)).first->second.get();
}

void TResultPagesWidgetView::SetLimitVisible(const std::string& plot, int limit, bool visible) {
  if (TxXYPlot* p = XYPlot(plot); p && limit < p->LimitCount()) p->Limit(limit)->SetVisible(visible);
}

bool TResultPagesWidgetView::LimitVisible(const std::string& plot, int limit) const {
  TxXYPlot* p = XYPlot(plot);
  return p && limit < p->LimitCount() && p->Limit(limit)->Visible();
}

void TResultPagesWidgetView::SetYAxisVisible(const std::string& plot, int axis, bool visible) {
  if (TxXYPlot* p = XYPlot(plot); p && axis < p->YAxisCount()) p->YAxis(axis)->SetVisible(visible);
}

bool TResultPagesWidgetView::YAxisVisible(const std::string& plot, int axis) const {
  TxXYPlot* p = XYPlot(plot);
  return p && axis < p->YAxisCount() && p->YAxis(axis)->Visible();
}

void TResultPagesWidgetView::BindGrid(const std::string& grid, QAbstractItemModel* model) {
  QTableView* view = Grid(grid);
  if (!view) return;
  auto plain = plainModels_.find(grid);
  view->setModel(model ? model : (plain != plainModels_.end() ? plain->second : nullptr));
  if (auto link = headerLinks_.find(grid); link != headerLinks_.end()) link->second->Align();
}

void TResultPagesWidgetView::ClearRows(const std::string& grid) {
  if (pendingGrids_.count(grid)) return;
  if (QTableView* view = Grid(grid))
    if (auto* model = qobject_cast<QStandardItemModel*>(view->model())) model->removeRows(0, model->rowCount());
}
