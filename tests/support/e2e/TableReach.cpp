#include "TableReach.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnalysisDataSets.h"
#include "PageSheets.h"
#include "ScrollIntoView.h"
#include "pages/AnalysisPages.h"
#include "window/MainForm.h"
#include "WindowDriver.h"
#include "WindowManagerSettle.h"

namespace e2e {

namespace {

QRect RectIn(const QWidget* widget, const QWidget* top) { return {widget->mapTo(top, QPoint(0, 0)), widget->size()}; }

// What shows of `widget` in its window `top`, in the window's coordinates.
QRect ShownInWindow(const QWidget* widget, const QWidget* top) {
  return ShownPart(*widget).translated(widget->mapTo(top, QPoint(0, 0)));
}

// The scroll areas `widget` lies in, the innermost first.
std::vector<QScrollArea*> ScrollAreasAround(QWidget* widget) {
  std::vector<QScrollArea*> areas;
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(widget))
      areas.push_back(area);
  return areas;
}

// Scrolls the scroll areas `widget` lies in, as the operator does, until `part` (in the
// widget's own coordinates) shows as far as they can bring it.
void ScrollPanesTo(QWidget* widget, const QRect& part) { SettleIntoView(*widget, part); }

// Whether a column's section at `position` of `size` px shows whole within a view `width` px
// wide (one wider than the view fills it).
bool SectionInView(int position, int size, int width) {
  if (size >= width) return position <= 0 && position + size >= width;
  return position >= 0 && position + size <= width;
}

void CheckTable(WindowDriver& w, QTableView& grid, const std::string& sheet) {
  QWidget* top = grid.window();
  const std::string name = (grid.objectName().isEmpty() ? std::string("a table") : grid.objectName().toStdString()) +
                           " on " + sheet;
  const QHeaderView* header = grid.horizontalHeader();
  QScrollBar* across = grid.horizontalScrollBar();
  const int oldValue = across->value();
  std::vector<std::pair<QScrollArea*, QPoint>> areas;
  for (QScrollArea* area : ScrollAreasAround(&grid))
    areas.emplace_back(area, QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()));

  // Its columns, and the width they need.
  std::vector<int> columns;
  int needed = 0;
  const int count = grid.model() ? grid.model()->columnCount() : 0;
  for (int c = 0; c < count; ++c)
    if (!grid.isColumnHidden(c) && grid.columnWidth(c) > 0) {
      columns.push_back(c);
      needed += grid.columnWidth(c);
    }
  const int view = grid.viewport()->width();
  if (needed > view && (!across->isVisible() || across->maximum() <= across->minimum()))
    w.Fail(name + " has " + std::to_string(needed) + " px of columns in " + std::to_string(view) +
           " px with no scroll bar to bring the rest into view");

  // Its scroll bars, the means to its columns and rows, show whole once its pane is scrolled
  // to them.
  for (QScrollBar* bar : {across, grid.verticalScrollBar()}) {
    if (!bar->isVisible()) continue;
    ScrollPanesTo(bar, bar->rect());
    const QRect at = RectIn(bar, top);
    const QRect shown = ShownInWindow(bar, top);
    const bool thinner = bar->orientation() == Qt::Horizontal ? bar->height() < bar->sizeHint().height()
                                                              : bar->width() < bar->sizeHint().width();
    if (shown != at || thinner)
      w.Fail(name + ": its " + (bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical") +
             " scroll bar at " + RectText(at) + " does not show whole; what shows of it: " +
             (shown.isEmpty() ? std::string("nothing") : RectText(shown)));
  }

  // Its foot shows: the table fits what shows of its pane (none of it runs past the pane's edge
  // out of reach).
  const QRect foot(0, grid.height() - 1, grid.width(), 1);
  ScrollPanesTo(&grid, foot);
  if (ShownInWindow(&grid, top).bottom() < RectIn(&grid, top).bottom())
    w.Fail(name + " at " + RectText(RectIn(&grid, top)) + " runs past what shows of its pane; what shows of it: " +
           RectText(ShownInWindow(&grid, top)));

  // Each column, its scroll bar moved until it shows, shows whole within what shows of its pane:
  // its header (or, without one, its first row).
  QWidget* row = header->isVisible() ? static_cast<QWidget*>(const_cast<QHeaderView*>(header)) : grid.viewport();
  const int rowHeight = header->isVisible() ? header->height()
                        : grid.model() && grid.model()->rowCount() > 0
                            ? std::min(grid.rowHeight(0), grid.viewport()->height())
                            : std::min(20, grid.viewport()->height());
  for (const int c : columns) {
    bool inView = false;
    for (int value = across->minimum(); value <= across->maximum() && !inView; ++value) {
      across->setValue(value);
      inView = SectionInView(header->sectionViewportPosition(c), header->sectionSize(c), view);
    }
    const QString title = grid.model()->headerData(c, Qt::Horizontal).toString();
    const std::string column = "column " + std::to_string(c) + (title.isEmpty() ? "" : " \"" + title.toStdString() + "\"");
    if (!inView) {
      w.Fail(name + ": its " + column + " cannot be scrolled into its view of " + std::to_string(view) + " px");
      continue;
    }
    const int left = std::max(0, header->sectionViewportPosition(c));
    const QRect section(left, 0, std::min(header->sectionSize(c), view - left), std::max(1, rowHeight));
    ScrollPanesTo(row, section);
    const QRect at(row->mapTo(top, section.topLeft()), section.size());
    const QRect shown = ShownInWindow(row, top) & at;
    if (shown != at)
      w.Fail(name + ": its " + column + " at " + RectText(at) + " does not show whole once scrolled to; what shows of it: " +
             (shown.isEmpty() ? std::string("nothing") : RectText(shown)));
  }

  across->setValue(oldValue);
  for (const auto& [area, value] : areas) {
    area->horizontalScrollBar()->setValue(value.x());
    area->verticalScrollBar()->setValue(value.y());
  }
  QApplication::processEvents();
}

// The narrowest main window on which the Tests page's method settings show whole.
constexpr int kSettingsWholeFrom = 1270;

// Checks every table of each of `sheets` the page offers; `label` says what is open.
void CheckSheets(WindowDriver& w, const std::vector<std::string>& sheets, const std::string& label) {
  for (const std::string& sheet : sheets) {
    if (!w.SheetOffered(sheet)) continue;
    w.ShowSheet(sheet);
    QApplication::processEvents();
    QWidget* page = w.Find(sheet);
    if (!page) continue;
    for (QTableView* grid : page->findChildren<QTableView*>())
      if (TableShown(*grid, *page)) CheckTable(w, *grid, std::string(sheet) + " (" + label + ")");
  }
}

struct TableTestType {
  const char* step;
  const char* name;
};
constexpr TableTestType kTestTypes[] = {{"flow-function", "flow function"},
                                   {"time-flow-function", "time flow function"},
                                   {"wall-friction", "wall friction"},
                                   {"bulk-density", "bulk density"}};

std::string SizeOf(const QWidget& window) {
  return std::to_string(window.width()) + "x" + std::to_string(window.height()) + " window";
}

}  // namespace

void CheckTableColumnsReachable(WindowDriver& w, const std::string& sheet) {
  QWidget* page = w.Find(sheet);
  if (!page || !page->isVisible()) return;
  for (QTableView* grid : page->findChildren<QTableView*>())
    if (TableShown(*grid, *page)) CheckTable(w, *grid, sheet);
}

void CheckTestSettingsUnscrolledAcross(WindowDriver& w) {
  // The window as wide as it first opens on a screen 1280 px wide or wider (a frame may take a
  // few pixels of it).
  if (w.Window().width() < kSettingsWholeFrom) return;
  QWidget* pane = w.Find("test_tlwn");
  if (!pane || !pane->isVisible()) return;
  for (QScrollArea* area : pane->findChildren<QScrollArea*>()) {
    if (!area->isVisible()) continue;
    const QScrollBar* bar = area->horizontalScrollBar();
    if (bar->maximum() > bar->minimum())
      w.Fail("the Tests page's " + area->objectName().toStdString() + " needs a sideways scroll of " +
             std::to_string(bar->maximum() - bar->minimum()) + " px on a " + SizeOf(w.Window()) + " (its view is " +
             std::to_string(area->viewport()->width()) + " px wide)");
  }
}

void AddTableReachSteps(Scenario& s, const ResizeWindow& resize) {
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](Session& session) {
    *ids = WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  auto before = std::make_shared<std::pair<QSize, Qt::WindowStates>>();
  // On the window as the tour found it, then in one of 1100 x 700, as a lab's PC may leave it:
  // resized only on a real display (the offscreen platform keeps windows within its own small
  // screen).
  for (const bool smaller : {false, true}) {
    const std::string suffix = smaller ? "-1100x700" : "";
    if (smaller)
      s.steps.push_back({"tables-window-1100x700", [before, resize](Session&, WindowDriver& w) {
                           if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                           *before = {w.Window().size(), w.Window().windowState()};
                           resize(w, QSize(1100, 700));
                         }});
    // A data set of each test type open, every box of the Display panel ticked.
    for (int type = 0; type < 4; ++type)
      s.steps.push_back({std::string("tables-") + kTestTypes[type].step + suffix,
                         [ids, type, smaller](Session& session, WindowDriver& w) {
                           if (smaller && QGuiApplication::platformName() != QLatin1String("xcb")) return;
                           TAnalysisPages* pages = session.Window() ? session.Window()->Analysis() : nullptr;
                           if (!pages) return w.Fail("the main window has no Analysis page");
                           w.ShowPage("tbsht_Analysis");
                           if (!pages->OpenDataSet(ids->at(static_cast<std::size_t>(type)), false))
                             return w.Fail(std::string("the ") + kTestTypes[type].name + " data set did not open");
                           TickAll(w, kAnalysisDisplayBoxes);
                           const std::string label = std::string(kTestTypes[type].name) + ", " + SizeOf(w.Window());
                           CheckSheets(w, kAnalysisTableSheets, label);
                           // The rat-hole results of a core flow hopper in place of the mass flow one's.
                           if (QWidget* core = w.Find("rbtn_Core"); core && core->isVisible() && core->isEnabled()) {
                             w.Click("rbtn_Core");
                             CheckSheets(w, kAnalysisTableSheets, label + ", core flow");
                             w.Click("rbtn_Mass");
                           }
                         },
                         kAnalysisTableSheets});
    // The two flow functions compared (the flow function, friction angle, density and hopper
    // sheets), then all four test types (a wall friction and a bulk density data set leave the
    // density curves).
    for (const bool allFour : {false, true})
      s.steps.push_back({std::string(allFour ? "tables-comparison-four-types" : "tables-comparison-flow-functions") + suffix,
                         [ids, smaller, allFour](Session& session, WindowDriver& w) {
                           if (smaller && QGuiApplication::platformName() != QLatin1String("xcb")) return;
                           TAnalysisPages* pages = session.Window() ? session.Window()->Analysis() : nullptr;
                           if (!pages) return w.Fail("the main window has no Analysis page");
                           w.ShowPage("tbsht_Comparison");
                           for (int slot = 1; slot <= 4; ++slot)
                             if (!allFour && slot > 2)
                               pages->ClearComparisonSlot(slot);
                             else if (!pages->CompareDataSet(slot, ids->at(static_cast<std::size_t>(slot - 1))))
                               w.Fail("comparison slot " + std::to_string(slot) + " was not filled");
                           TickAll(w, kComparisonDisplayBoxes);
                           CheckSheets(w, kComparisonTableSheets,
                                       std::string(allFour ? "the four test types" : "two flow functions") +
                                           " compared, " + SizeOf(w.Window()));
                         },
                         kComparisonTableSheets});
  }
  s.steps.push_back({"tables-window-back", [before, resize](Session&, WindowDriver& w) {
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       QWidget& main = w.Window();
                       if (before->second & Qt::WindowMaximized) {
                         main.showMaximized();
                         const QSize size = before->first;
                         SettleWithWindowManager(kWindowManagerDeadlineMs, [&main, size] {
                           return main.isMaximized() && main.size() == size && AnsweredByTheWindowManager(main) && PlacedOnTheServer(main);
                         });
                       } else if (before->first.isValid()) {
                         resize(w, before->first);
                       }
                     }});
}

}  // namespace e2e
