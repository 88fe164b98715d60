#include "Scenarios.h"
#include "CommandsInReach.h"
#include "WindowManagerSettle.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DkItems.h"
#include "DkPopupMenu.h"
#include "DkToolWindow.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "QtGraphics.h"
#include "TableReach.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "toolwindows/ToolWindowWiring.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// Ticks the Custom page popup's item `name` as the operator does: the popup opens, the item
// is clicked.
void TickCustomItem(WindowDriver& w, const std::string& name) {
  ToolWindowWiring& tools = w.Window().ToolWindows();
  tools.CustomPopup()->Items()->FirePopup(nullptr, false);
  if (TDkCustomItem* item = tools.PopupItem(name)) item->Click();
  else w.Fail("the Custom page's popup has no item \"" + name + "\"");
}

// The width all of a grid's shown columns take.
int ShownColumnsWidth(const QTableView& grid) {
  int width = 0;
  const int columns = grid.model() ? grid.model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c)
    if (!grid.isColumnHidden(c)) width += grid.columnWidth(c);
  return width;
}

// Every shown result table of the sheet lies within the sheet and shows all its columns (or, in
// a pane made narrower, scrolls to them).
void CheckResultTables(WindowDriver& w, const std::string& sheetName, const std::vector<const char*>& grids) {
  QWidget* sheet = w.Find(sheetName);
  if (!sheet) return;
  for (const char* name : grids) {
    auto* grid = qobject_cast<QTableView*>(w.Find(name));
    if (!grid || !grid->isVisible()) continue;
    const QRect onSheet(grid->mapTo(sheet, QPoint(0, 0)), grid->size());
    if (onSheet.right() >= sheet->width())
      w.Fail(std::string(name) + " runs past its sheet " + sheetName + ": to x=" + std::to_string(onSheet.right()) +
             " of " + std::to_string(sheet->width()));
    const int columns = ShownColumnsWidth(*grid);
    if (columns > grid->viewport()->width() && grid->horizontalScrollBar()->maximum() <= 0)
      w.Fail(std::string(name) + " cuts its columns (" + std::to_string(columns) + " px in " +
             std::to_string(grid->viewport()->width()) + ") with nothing to scroll to them");
  }
}

// Every shown result table of the sheet shows its rows and, when its columns scroll, its whole
// scroll bar within what shows of its pane (the pane's part on the sheet); without a scroll bar
// its bottom edge shows (no room is left kept for a bar that went).
void CheckTablesWithinTheirPanes(WindowDriver& w, const std::string& sheetName, const std::vector<const char*>& grids) {
  QWidget* sheet = w.Find(sheetName);
  if (!sheet) return;
  for (const char* name : grids) {
    auto* grid = qobject_cast<QTableView*>(w.Find(name));
    if (!grid || !grid->isVisible()) continue;
    TDkToolWindow* pane = nullptr;
    for (QWidget* up = grid->parentWidget(); up && !pane; up = up->parentWidget()) pane = dynamic_cast<TDkToolWindow*>(up);
    if (!pane) continue;
    const QRect shown = QRect(pane->mapTo(sheet, QPoint(0, 0)), pane->size()) & sheet->rect();
    const auto span = [](const QRect& r) { return "y=" + std::to_string(r.top()) + ".." + std::to_string(r.bottom()); };
    const QRect rows(grid->viewport()->mapTo(sheet, QPoint(0, 0)), grid->viewport()->size());
    if (!shown.contains(rows))
      w.Fail(std::string(name) + "'s rows at " + span(rows) + " run out of what shows of its pane, " + span(shown));
    const QScrollBar* bar = grid->horizontalScrollBar();
    if (bar->isVisible()) {
      const QRect onSheet(bar->mapTo(sheet, QPoint(0, 0)), bar->size());
      if (!shown.contains(onSheet) || bar->height() < bar->sizeHint().height())
        w.Fail(std::string(name) + "'s scroll bar at " + span(onSheet) + " (" + std::to_string(bar->height()) +
               " px) does not show whole within its pane, " + span(shown));
    } else {
      const QRect whole(grid->mapTo(sheet, QPoint(0, 0)), grid->size());
      if (!shown.contains(whole))
        w.Fail(std::string(name) + " at " + span(whole) + " is cut at its pane's edge, " + span(shown));
    }
  }
}

// A control the operator reads or works: a label, a button or box, a field, a table, a
// toolbar, a table's header row (their items and sections belong to them).
bool IsPaneControl(const QWidget* widget) {
  return widget->objectName().startsWith(QStringLiteral("hdr_")) || qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
         qobject_cast<const QToolBar*>(widget);
}

// The shown controls of `client`, each not part of another control (a table's header, a
// combo box's field) nor in a panel collapsed to nothing, with a size.
std::vector<QWidget*> ShownPaneControls(QWidget* client) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : client->findChildren<QWidget*>()) {
    if (!widget->isVisible() || !IsPaneControl(widget) || widget->width() <= 0 || widget->height() <= 0) continue;
    bool passedOver = false;
    for (QWidget* up = widget->parentWidget(); up && up != client && !passedOver; up = up->parentWidget())
      passedOver = IsPaneControl(up) || up->width() <= 0 || up->height() <= 0;
    if (!passedOver) controls.push_back(widget);
  }
  return controls;
}

// Every shown command of the toolbars on `sheetName` shows whole: within its toolbar and
// within what shows of the toolbar (a command that finds no room goes behind the toolbar's
// extension button whole, none is cut by it or by the pane's edge). `allShown` lists toolbars
// none of whose commands may fold away.
void CheckToolbarCommandsWhole(WindowDriver& w, const std::string& sheetName, const std::vector<const char*>& allShown) {
  QWidget* sheet = w.Find(sheetName);
  if (!sheet || !sheet->isVisible()) return;
  const auto rectIn = [](const QWidget* widget, const QWidget* in) { return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size()); };
  for (QToolBar* bar : sheet->findChildren<QToolBar*>()) {
    if (!bar->isVisible() || bar->width() <= 0) continue;
    BringIntoView(*bar);
    QRect visible = bar->visibleRegion().boundingRect();
    const QWidget* extension = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    const bool folded = extension && extension->isVisible();
    const bool mustShowAll = std::find_if(allShown.begin(), allShown.end(), [bar](const char* name) {
                               return bar->objectName() == QLatin1String(name);
                             }) != allShown.end();
    for (QAction* action : bar->actions()) {
      QWidget* button = bar->widgetForAction(action);
      if (!button || !action->isVisible()) continue;
      const std::string name = bar->objectName().toStdString() + "'s \"" + action->text().toStdString() + "\"";
      if (!button->isVisible()) {
        if (mustShowAll) w.Fail(name + " is behind the toolbar's extension button");
        continue;
      }
      const QRect at = rectIn(button, bar);
      // Where the window's page scrolls, scrolled to the command.
      BringIntoView(*button);
      visible = bar->visibleRegion().boundingRect();
      if (!visible.contains(at))
        w.Fail(name + " at x=" + std::to_string(at.left()) + ".." + std::to_string(at.right()) +
               " is cut: what shows of its toolbar is x=" + std::to_string(visible.left()) + ".." +
               std::to_string(visible.right()));
      if (folded && rectIn(extension, bar).intersects(at))
        w.Fail(name + " lies under the toolbar's extension button");
    }
  }
}

// Every command of the Tests page and every column of its step table can be reached: the
// commands whole within what shows of their panes (scrolled to where a pane scrolls), the
// table within the page with a scroll bar to the columns it has no room for, each pane within
// the page.
void CheckTestsPageReachable(WindowDriver& w) {
  w.ShowPage("tbsht_Tests");
  QApplication::processEvents();
  const std::string sheet = "tbsht_Tests";
  QWidget* page = w.Find(sheet);
  if (!page || !page->isVisible()) return;
  for (const char* name : {"sample_tlwn", "test_tlwn"}) {
    QWidget* pane = w.Find(name);
    if (!pane || !pane->isVisible() || !page->isAncestorOf(pane)) continue;
    const QRect at(pane->mapTo(page, QPoint(0, 0)), pane->size());
    if (!page->rect().contains(at))
      w.Fail(std::string(name) + " at x=" + std::to_string(at.left()) + ".." + std::to_string(at.right()) + ", y=" +
             std::to_string(at.top()) + ".." + std::to_string(at.bottom()) + " runs past its page of " +
             std::to_string(page->width()) + "x" + std::to_string(page->height()));
  }
  CheckResultTables(w, sheet, {"LoadsGrid"});
  CheckPaneControlsWhole(w, sheet);
  CheckToolbarCommandsWhole(w, sheet, {"sample_tlbr"});
  CheckTestSettingsUnscrolledAcross(w);
}

}  // namespace

// The main window made `size` (as far as the screen allows), settled with the window manager:
// it has restored the window before it is asked for the size (asked while still maximised, the
// size may be lost), and granted the size before the window is checked (its late answer would
// lay the window out anew in the middle of a check).
void ResizeMainWindow(WindowDriver& w, QSize size) {
  QWidget& main = w.Window();
  main.showNormal();
  SettleWithWindowManager(kWindowManagerDeadlineMs, [&main] {
    return !main.isMaximized() && AnsweredByTheWindowManager(main) && PlacedOnTheServer(main);
  });
  // The offscreen platform's screen is smaller than the desktop it plays: bound by a real one only.
  if (QScreen* screen = main.screen(); screen && QGuiApplication::platformName() == QLatin1String("xcb")) {
    const QRect room = screen->availableGeometry();
    // The frame as the window manager keeps it (the widget's own may be one it read while the
    // frame was being built); the window placed by its client area.
    const QRect outer = FrameOnTheServer(main);
    const QRect client = main.geometry();
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                         outer.bottom() - client.bottom());
    size = size.boundedTo(QSize(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom()));
    if (!room.contains(QRect(outer.topLeft(), size.grownBy(frame))))
      main.setGeometry(QRect(room.topLeft() + QPoint(frame.left(), frame.top()), client.size()));
  }
  main.resize(size);
  SettleWithWindowManager(kWindowManagerDeadlineMs, [&main, size] {
    return main.size() == size && AnsweredByTheWindowManager(main) && PlacedOnTheServer(main);
  });
}

// The frame of the window's pages, where `widget` lies in them and they scroll now (the window
// is smaller than they are laid out for); else null.
static const QScrollArea* ScrolledPage(const QWidget& widget) {
  for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
    if (up->objectName() == QLatin1String("pages_scroller"))
      if (auto* frame = qobject_cast<const QScrollArea*>(up))
        return frame->horizontalScrollBar()->maximum() > 0 || frame->verticalScrollBar()->maximum() > 0 ? frame : nullptr;
  return nullptr;
}

void CheckPaneControlsWhole(WindowDriver& w, const std::string& sheetName) {
  QWidget* sheet = w.Find(sheetName);
  if (!sheet || !sheet->isVisible()) return;
  const auto rectOf = [sheet](const QWidget* widget) { return QRect(widget->mapTo(sheet, QPoint(0, 0)), widget->size()); };
  const auto text = [](const QRect& r) {
    return "x=" + std::to_string(r.left()) + ".." + std::to_string(r.right()) + ", y=" + std::to_string(r.top()) + ".." +
           std::to_string(r.bottom());
  };
  for (QWidget* child : sheet->findChildren<QWidget*>()) {
    auto* pane = dynamic_cast<TDkToolWindow*>(child);
    if (!pane || !pane->isVisible() || !pane->Client()) continue;
    const std::string paneName = pane->objectName().toStdString();
    const std::vector<QWidget*> controls = ShownPaneControls(pane->Client());
    for (QScrollArea* area : pane->Client()->findChildren<QScrollArea*>()) area->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    // What shows of the pane's client, clipped by the sheet and everything it lies in: taken
    // once the pane has handled what it had pending, as the places of its controls are.
    const QRect visible = pane->visibleRegion().boundingRect();
    const QRect shown = QRect(pane->mapTo(sheet, visible.topLeft()), visible.size()) & rectOf(pane->Client());
    // What shows of a control: a control in a scroll area is cut by the area's view.
    const auto shownOf = [&](QWidget* control) {
      QRect r = rectOf(control);
      for (QWidget* up = control->parentWidget(); up && up != pane->Client(); up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) r &= rectOf(area->viewport());
      return r;
    };
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        if (shownOf(controls[i]).intersects(shownOf(controls[j])))
          w.Fail(paneName + ": " + controls[i]->objectName().toStdString() + " at " + text(rectOf(controls[i])) +
                 " overlaps " + controls[j]->objectName().toStdString() + " at " + text(rectOf(controls[j])));
    for (QWidget* control : controls) {
      QRect view = shown;
      QScrollArea* area = nullptr;
      for (QWidget* up = control->parentWidget(); up && up != pane->Client() && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
      if (area) {
        // Scrolled to once the area has settled (a pending layout may move the view); the whole
        // control, not only a field's text cursor.
        const auto scrollTo = [area, control] {
          if (!area->widget() || !area->widget()->isAncestorOf(control)) return;
          const QRect r(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
          area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
        };
        scrollTo();
        QApplication::processEvents();
        scrollTo();
      }
      // Where the window's page scrolls, scrolled to the control: what shows of the pane then.
      if (const QScrollArea* frame = ScrolledPage(*pane)) {
        // A control larger than the page's view cannot show whole: that each of its ends can be
        // brought into view is checked with every command (CheckCommandsInReach).
        if (control->width() > frame->viewport()->width() || control->height() > frame->viewport()->height()) continue;
        BringIntoView(*control);
        const QRect now = pane->visibleRegion().boundingRect();
        view = QRect(pane->mapTo(sheet, now.topLeft()), now.size()) & rectOf(pane->Client());
      }
      if (area) view &= rectOf(area->viewport());
      const std::string name = control->objectName().isEmpty() ? std::string(control->metaObject()->className())
                                                                 : control->objectName().toStdString();
      if (!view.contains(rectOf(control)))
        w.Fail(paneName + ": " + name + " at " + text(rectOf(control)) + " is not whole within what shows of its pane, " +
               text(view) + (area ? " (scrolled to it)" : ""));
    }
    for (QScrollArea* area : pane->Client()->findChildren<QScrollArea*>()) area->verticalScrollBar()->setValue(0);
  }
}

Scenario DefaultPositionsScenario() {
  Scenario s{"default-positions",
             "Default Positions on the Analysis page of a fresh start: every command of the page, its graph's "
             "included, in reach without another page shown first; then every command of every page",
             InstrumentKind::None, {}};
  s.steps.push_back({"analysis-default-positions", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       QApplication::processEvents();
                       w.Click("DockDefBtn");
                       // The panes take their places in a few turns of the event loop (and the
                       // window manager's answers on a real display).
                       w.Wait(500);
                       QApplication::processEvents();
                       QWidget* page = w.Find("tbsht_Analysis");
                       if (page) CheckSheetCommandsInReach(w, *page);
                     }});
  s.steps.push_back({"commands-in-reach", [](Session&, WindowDriver& w) { CheckCommandsInReach(w); }});
  return s;
}

Scenario PageLayoutScenario() {
  Scenario s{"page-layouts",
             "the Tests page's step grid for a wall-friction and a bulk-density template, the Custom page with "
             "three graphs",
             InstrumentKind::None, {}};
  s.steps.push_back({"wall-friction-template", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Tests");
                       w.ClickItem("StandardGrp", "Standard Wall Friction Test");
                     }});
  s.steps.push_back({"bulk-density-template", [](Session&, WindowDriver& w) {
                       w.ClickItem("StandardGrp", "Standard Bulk Density Test");
                     }});
  // The time estimate below the Tests page's panes stands clear of them, whatever the window
  // manager's title bar leaves of the screen.
  s.steps.push_back({"tests-page-time-estimate", [](Session&, WindowDriver& w) {
                       QWidget* status = w.Find("running_stat");
                       if (!status || !status->isVisible()) return;
                       QWidget* sheet = status->parentWidget();
                       for (const char* name : {"sample_tlwn", "test_tlwn"}) {
                         QWidget* pane = w.Find(name);
                         if (!pane || !pane->isVisible() || !sheet->isAncestorOf(pane)) continue;
                         const int bottom = pane->mapTo(sheet, QPoint(0, pane->height())).y();
                         if (bottom > status->geometry().top())
                           w.Fail(std::string(name) + " reaches y=" + std::to_string(bottom) +
                                  ", over the time estimate at y=" + std::to_string(status->geometry().top()));
                       }
                     }});
  // Every command of the Tests page and every column of its step table can be reached on the
  // screen the tour runs on, and in a window made 1100 x 700 (where the screen allows).
  s.steps.push_back({"tests-page-reachable", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Tests");
                       w.ClickItem("StandardGrp", "Standard Vuzi Function Test");
                       CheckTestsPageReachable(w);
                     }});
  auto beforeSmaller = std::make_shared<std::pair<QSize, Qt::WindowStates>>();
  // Resized only on a real display: the offscreen platform keeps windows within its own small
  // screen.
  s.steps.push_back({"tests-page-1100x700", [beforeSmaller](Session&, WindowDriver& w) {
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       *beforeSmaller = {w.Window().size(), w.Window().windowState()};
                       ResizeMainWindow(w, QSize(1100, 700));
                       CheckTestsPageReachable(w);
                     }});
  s.steps.push_back({"tests-page-window-back", [beforeSmaller](Session&, WindowDriver& w) {
                       if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
                       QWidget& main = w.Window();
                       if (beforeSmaller->second & Qt::WindowMaximized) {
                         main.showMaximized();
                         const QSize size = beforeSmaller->first;
                         SettleWithWindowManager(kWindowManagerDeadlineMs, [&main, size] {
                           return main.isMaximized() && main.size() == size && AnsweredByTheWindowManager(main) && PlacedOnTheServer(main);
                         });
                       } else if (beforeSmaller->first.isValid()) {
                         ResizeMainWindow(w, beforeSmaller->first);
                       }
                       CheckTestsPageReachable(w);
                     }});
  s.steps.push_back({"custom-page-three-graphs", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Custom");
                       for (const char* graph : {"custompu_item3", "custompu_item5", "custompu_item8"})
                         TickCustomItem(w, graph);
                     }});
  // The graphs' toolbars show each command whole or fold it whole behind their extension button.
  s.steps.push_back({"plot-toolbars", [](Session&, WindowDriver& w) {
                       const std::pair<const char*, std::vector<const char*>> pages[] = {
                           {"tbsht_Analysis",
                            {"tbsht_R1Graph", "tbsht_S1Graph", "tbsht_FL1Graph", "tbsht_FR1Graph", "tbsht_D1Graph",
                             "tbsht_M1Graph", "tbsht_C1Graph"}},
                           {"tbsht_Comparison", {"tbsht_FLCGraph", "tbsht_FRCGraph", "tbsht_DCGraph"}}};
                       for (const auto& [page, sheets] : pages) {
                         w.ShowPage(page);
                         for (const char* sheet : sheets) {
                           if (!w.SheetOffered(sheet)) continue;
                           w.ShowSheet(sheet);
                           QApplication::processEvents();
                           CheckToolbarCommandsWhole(w, sheet, {});
                         }
                       }
                     }});
  // The result tables of the Analysis page in the default layout (the screen the tour runs on,
  // 1280 x 800 for the smallest).
  const std::vector<std::pair<const char*, std::vector<const char*>>> resultSheets{
      {"tbsht_FL1ResDat", {"FL1ResGrid", "FL1DataGrid"}},
      {"tbsht_FR1ResDat", {"FR1ResGrid", "FR1ZuriDataGrid", "FR1WallDataGrid", "FR1MaxWallDataGrid"}},
      {"tbsht_D1ResDat", {"D1ResGrid", "D1ZuriDataGrid", "D1DensDataGrid"}},
      {"tbsht_M1ResDat", {"M1ResGrid", "M1DataGrid"}},
      {"tbsht_C1ResDat", {"C1ResGrid", "C1DataGrid"}}};
  for (const auto& [sheet, grids] : resultSheets)
    s.steps.push_back({std::string("result-tables-") + sheet, [sheet = std::string(sheet), grids = grids](Session&, WindowDriver& w) {
                         w.ShowPage("tbsht_Analysis");
                         if (!w.SheetOffered(sheet)) return;
                         w.ShowSheet(sheet);
                         CheckResultTables(w, sheet, grids);
                         CheckTableColumnsReachable(w, sheet);
                         CheckPaneControlsWhole(w, sheet);
                       }});
  // The hopper's results pane made 400 px wider, as a resize by the user leaves it: the data
  // pane beside it stays within the sheet (the dock makes the rows thinner) and a table that
  // has lost room scrolls. The next step gives the pane its own width back.
  auto ownWidth = std::make_shared<int>(0);
  auto mainWindow = std::make_shared<std::pair<QSize, Qt::WindowStates>>();
  s.steps.push_back({"result-tables-widened-pane", [ownWidth](Session&, WindowDriver& w) {
                       const std::string sheet = "tbsht_M1ResDat";
                       w.ShowPage("tbsht_Analysis");
                       auto* pane = dynamic_cast<TDkToolWindow*>(w.Find("M1Res_tlwn"));
                       if (!pane || !w.SheetOffered(sheet)) return;
                       w.ShowSheet(sheet);
                       *ownWidth = pane->ContentWidth();
                       pane->SetClientAreaSize(*ownWidth + 400, pane->ContentHeight());
                       QApplication::processEvents();
                       CheckResultTables(w, sheet, {"M1ResGrid", "M1DataGrid"});
                       QWidget* page = w.Find(sheet);
                       if (QWidget* data = w.Find("M1Data_tlwn"); page && data && data->isVisible()) {
                         const int right = data->mapTo(page, QPoint(data->width(), 0)).x();
                         if (right > page->width())
                           w.Fail("the hopper data pane runs past its sheet: to x=" + std::to_string(right) + " of " +
                                  std::to_string(page->width()));
                       }
                     }});
  // Then the main window made narrower: the panes of the sheet narrow with it and a table that
  // has lost room scrolls, its whole scroll bar within its pane.
  s.steps.push_back({"result-tables-smaller-window", [mainWindow](Session&, WindowDriver& w) {
                       QWidget& main = w.Window();
                       *mainWindow = {main.size(), main.windowState()};
                       main.showNormal();
                       SettleWithWindowManager(kWindowManagerDeadlineMs, [&main] {
                         return !main.isMaximized() && AnsweredByTheWindowManager(main) && PlacedOnTheServer(main);
                       });
                       main.resize(900, main.height());
                       SettleWithWindowManager(kWindowManagerDeadlineMs, [&main] {
                         return main.width() <= 900 && AnsweredByTheWindowManager(main) && PlacedOnTheServer(main);
                       });
                       CheckResultTables(w, "tbsht_M1ResDat", {"M1ResGrid", "M1DataGrid"});
                       CheckTablesWithinTheirPanes(w, "tbsht_M1ResDat", {"M1ResGrid", "M1DataGrid"});
                       CheckTableColumnsReachable(w, "tbsht_M1ResDat");
                     }});
  s.steps.push_back({"result-tables-pane-width-back", [ownWidth, mainWindow](Session&, WindowDriver& w) {
                       QWidget& main = w.Window();
                       if (mainWindow->first.isValid()) {
                         if (mainWindow->second & Qt::WindowMaximized)
                           main.showMaximized();
                         else
                           main.resize(mainWindow->first);
                         const QSize size = mainWindow->first;
                         SettleWithWindowManager(kWindowManagerDeadlineMs, [&main, size] {
                           return main.size() == size && AnsweredByTheWindowManager(main) && PlacedOnTheServer(main);
                         });
                       }
                       auto* pane = dynamic_cast<TDkToolWindow*>(w.Find("M1Res_tlwn"));
                       if (!pane || *ownWidth <= 0) return;
                       pane->SetClientAreaSize(*ownWidth, pane->ContentHeight());
                       QApplication::processEvents();
                       CheckResultTables(w, "tbsht_M1ResDat", {"M1ResGrid", "M1DataGrid"});
                       CheckTablesWithinTheirPanes(w, "tbsht_M1ResDat", {"M1ResGrid", "M1DataGrid"});
                     }});
  // The Comparison page's flow function graph: its Y axis is long enough for its whole title.
  s.steps.push_back({"comparison-graph-axis-title", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Comparison");
                       w.ShowSheet("tbsht_FLCGraph");
                       auto* plot = dynamic_cast<TxXYPlot*>(w.Find("ZuriComp_Plot"));
                       if (!plot || !plot->isVisible() || !plot->YAxis(0)) return;
                       (void)plot->grab();
                       // Laid out for a screen of 1280 x 800 or more; a smaller one leaves the
                       // graph shorter than its axis title.
                       if (QScreen* screen = w.Window().screen();
                           screen && QGuiApplication::platformName() == QLatin1String("xcb") &&
                           (screen->size().width() < 1280 || screen->size().height() < 800))
                         return;
                       TxPlotAxis* axis = plot->YAxis(0);
                       const int title = QFontMetrics(ToQFont(axis->TitleFont()->Value()))
                                             .horizontalAdvance(QString::fromStdString(axis->Title()));
                       // The page fits the list below the graphs to the graph's last paint: the
                       // axis may take a few turns of the event loop to get its length.
                       SettleWithWindowManager(kWindowManagerDeadlineMs, [plot, axis, title] {
                         (void)plot->grab();
                         return axis->ScaleLength() >= title;
                       });
                       if (axis->ScaleLength() < title)
                         w.Fail("the comparison graph's Y axis is " + std::to_string(axis->ScaleLength()) +
                                " px long, too short for its title \"" + axis->Title() + "\" (" +
                                std::to_string(title) + " px)");
                     }});
  // Every command of every page and sheet can be brought into view, on the screen the tour
  // runs on (a screen scaled 200 % leaves the window 960 x 540 of its pixels).
  s.steps.push_back({"commands-in-reach", [](Session&, WindowDriver& w) { CheckCommandsInReach(w); }});
  // Every table of every results and data sheet, for each test type.
  AddTableReachSteps(s, ResizeMainWindow);
  return s;
}

}  // namespace e2e
