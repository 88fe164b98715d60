#include "HeardTables.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

#include <cstdio>
#include <optional>

#include "AccessibilityBus.h"
#include "AccessibleNames.h"
#include "PageSheets.h"
#include "StringGrid.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// Labels further apart than this are not one header stacked over another.
constexpr int kStackGap = 4;
// A column narrower than this is collapsed: the window keeps it out of sight.
constexpr int kCollapsedWidth = 4;

QRect GlobalRect(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

// The sheet (or other ancestor) the table lies on whose labels may stand over it: the tab page
// it is on, else its window.
QWidget* HolderOf(const QTableView& grid) {
  QWidget* holder = grid.window();
  for (QWidget* up = grid.parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (up->parentWidget() && up->parentWidget()->inherits("QStackedWidget")) return up;
  return holder;
}

// The shown label whose bottom edge stands on `edge` (within the stack's gap) over the point
// `x`, the lowest first; framed ones only where `framed`.
const QLabel* LabelOn(const std::vector<const QLabel*>& labels, int edge, int x, bool framed) {
  const QLabel* best = nullptr;
  for (const QLabel* label : labels) {
    if ((label->frameShape() != QFrame::NoFrame) != framed) continue;
    const QRect at = GlobalRect(*label);
    if (x < at.left() || x > at.right() || at.bottom() > edge + 1 || at.bottom() < edge - kStackGap) continue;
    if (!best || at.bottom() > GlobalRect(*best).bottom()) best = label;
  }
  return best;
}

std::vector<const QLabel*> ShownLabels(const QTableView& grid) {
  std::vector<const QLabel*> shown;
  for (const QLabel* label : HolderOf(grid)->findChildren<QLabel*>())
    if (label->isVisible() && label->width() > 0 && label->height() > 0) shown.push_back(label);
  return shown;
}

// The parts of a title as they read top down, each said once.
QString Joined(const QStringList& parts) {
  QStringList read;
  for (const QString& part : parts) {
    const QString simple = part.simplified();
    if (!simple.isEmpty() && (read.isEmpty() || read.back() != simple)) read << simple;
  }
  return read.join(QLatin1Char(' '));
}

// The name the window shows a comparison slot's table by: the unframed label standing right over
// its header rows that names a slot ("#1 ..."); empty where there is none.
QString ShownTableName(const QTableView& grid, const std::vector<const QLabel*>& labels) {
  const QRect at = GlobalRect(grid);
  int edge = at.top() - 1;
  const int x = at.left() + 4;
  while (const QLabel* header = LabelOn(labels, edge, x, true)) edge = GlobalRect(*header).top() - 1;
  const QLabel* name = LabelOn(labels, edge, x, false);
  return name && name->text().startsWith(QLatin1Char('#')) ? name->text().simplified() : QString();
}

// What a reader hears of a table in the process, as the bus would carry it.
HeardObject HeardInProcess(QTableView& grid) {
  HeardObject object;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&grid);
  if (!face) return object;
  object.name = face->text(QAccessible::Name);
  QAccessibleTableInterface* table = face->tableInterface();
  if (!table) return object;
  std::vector<HeardColumn> columns;
  for (int c = 0; c < table->columnCount(); ++c) {
    HeardColumn column;
    column.description = table->columnDescription(c);
    QAccessibleInterface* cell = table->rowCount() > 0 ? table->cellAt(0, c) : nullptr;
    if (cell && cell->tableCellInterface()) {
      const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
      if (!headers.isEmpty()) column.header = headers.first()->text(QAccessible::Name);
      // Made for the asker: registered, then let go.
      for (QAccessibleInterface* header : headers) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
    }
    columns.push_back(column);
  }
  object.columns = columns;
  return object;
}

std::vector<std::string> TableFaults(QTableView& grid, const HeardObject& heard) {
  std::vector<std::string> faults;
  const std::string where = heard.name.isEmpty() ? std::string() : " (heard as " + Quoted(heard.name) + ")";
  if (!heard.columns) return {"tells no columns" + where};
  const int rows = grid.model() ? grid.model()->rowCount() : 0;
  for (const auto& [column, shown] : ShownColumnTitles(grid)) {
    const std::string which = "column " + std::to_string(column) + " " + Quoted(shown);
    if (column >= static_cast<int>(heard.columns->size())) {
      faults.push_back(which + " is not told" + where);
      continue;
    }
    const HeardColumn& told = heard.columns->at(static_cast<std::size_t>(column));
    if (told.description.simplified() != shown)
      faults.push_back(which + " is described " + Quoted(told.description) + where);
    if (rows > 0 && !told.header)
      faults.push_back(which + " has no header" + where);
    else if (told.header && told.header->simplified() != shown)
      faults.push_back(which + " has the header " + Quoted(*told.header) + where);
  }
  const QString name = ShownTableName(grid, ShownLabels(grid));
  if (!name.isEmpty() && heard.name.simplified() != name)
    faults.push_back("is named " + Quoted(heard.name) + " while its name row shows " + Quoted(name));
  return faults;
}

}  // namespace

std::vector<std::pair<int, QString>> ShownColumnTitles(const QTableView& grid) {
  std::vector<std::pair<int, QString>> titles;
  const QAbstractItemModel* model = grid.model();
  if (!model) return titles;
  const std::vector<const QLabel*> labels = ShownLabels(grid);
  const QRect at = GlobalRect(grid);
  const auto* strings = dynamic_cast<const TStringGrid*>(&grid);
  for (int c = 0; c < model->columnCount(); ++c) {
    if (grid.isColumnHidden(c) || grid.columnWidth(c) < kCollapsedWidth) continue;
    const int x = grid.viewport()->mapToGlobal(QPoint(grid.columnViewportPosition(c) + grid.columnWidth(c) / 2, 0)).x();
    // The framed header labels stacked over the column, top down.
    QStringList parts;
    for (int edge = at.top() - 1; const QLabel* header = LabelOn(labels, edge, x, true); edge = GlobalRect(*header).top() - 1)
      parts.prepend(header->text());
    // Its own header row where it shows, and a string grid's title row of cells.
    if (grid.horizontalHeader()->isVisible()) parts << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    if (strings && strings->FixedRows() > 0 && strings->RowCount() > 0)
      parts << QString::fromStdString(strings->Cells(c, 0));
    titles.push_back({c, Joined(parts)});
  }
  return titles;
}

int CheckHeardTables(WindowDriver& w, const std::vector<std::string>& sheets, const std::string& label) {
  int columns = 0;
  QStringList checked;
  const bool bus = AccessibilityBusInUse();
  for (const std::string& sheet : sheets) {
    if (!w.SheetOffered(sheet)) continue;
    w.ShowSheet(sheet);
    QApplication::processEvents();
    QWidget* page = w.Find(sheet);
    if (!page) continue;
    std::vector<QTableView*> tables;
    for (QTableView* grid : page->findChildren<QTableView*>())
      if (TableShown(*grid, *page) && grid->model()) tables.push_back(grid);
    if (tables.empty()) continue;
    std::optional<HeardWindow> heard;
    if (bus) {
      std::string error;
      heard = ReadAccessibilityBus(error);
      if (!heard) {
        w.Fail(sheet + " (" + label + "): " + error);
        continue;
      }
    }
    for (QTableView* grid : tables) {
      const std::string name = sheet + " (" + label + "): the table " + grid->objectName().toStdString() + " ";
      HeardObject object;
      if (heard) {
        const auto found = heard->find(BusId(*grid));
        if (found == heard->end()) {
          w.Fail(name + "is not on the accessibility bus");
          continue;
        }
        object = found->second;
      } else {
        object = HeardInProcess(*grid);
      }
      for (const std::string& fault : TableFaults(*grid, object)) w.Fail(name + fault);
      columns += static_cast<int>(ShownColumnTitles(*grid).size());
      checked << grid->objectName();
      if (!ShownTableName(*grid, ShownLabels(*grid)).isEmpty()) checked.back() += QStringLiteral(" (named)");
    }
  }
  std::printf("screen reader: %s: %d column(s) of %s heard%s\n", label.c_str(), columns,
              checked.join(QStringLiteral(", ")).toStdString().c_str(), bus ? " over the accessibility bus" : "");
  std::fflush(stdout);
  return columns;
}

}  // namespace e2e
