// The analysis and comparison result tables in the default layout of a 1280 x 800 screen: every
// table shows all its columns, and a pane made narrower than its table scrolls to the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "MainWindowFixture.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "Monitors.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "Registry.h"
#include "QtGraphics.h"
#include "StringGrid.h"
#include "WindowPlacement.h"
#include "widgets/MainFormWidgets.h"

using namespace apptest;

namespace {

// Makes every page on the way to `widget` shown and the current one of its tab widget (pages a
// data set of another type would show included).
void ShowResultPagesOf(QWidget* widget) {
  for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
      if (const int index = tabs->indexOf(child); index >= 0) {
        tabs->setTabVisible(index, true);
        tabs->setCurrentWidget(child);
      }
}

// The width all of a grid's shown columns take.
int ResultColumnsWidth(const QTableView& grid) {
  int width = 0;
  const int columns = grid.model() ? grid.model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c)
    if (!grid.isColumnHidden(c)) width += grid.columnWidth(c);
  return width;
}

// The window on one 1280 x 800 screen; a test starts it with Start. The window is closed and the
// screens restored when the test ends, or earlier with CloseWindow.
class ResultTablesFitTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    previous = SetMonitors(&monitors);
  }
  void TearDown() override {
    if (form) CloseWindow();
    SetMonitors(previous);
    MainWindowFixture::TearDown();
  }
  // Closes the window, then lets it and the data module go.
  void CloseWindow() {
    form->close();
    form.reset();
    module.reset();
  }

  TFixedMonitors monitors = TFixedMonitors({{{0, 0, 1280, 800}, {0, 0, 1280, 800}, true}});
  const TMonitors* previous = nullptr;
};

TEST_F(ResultTablesFitTest, EveryResultTableShowsItsColumnsAt1280x800) {
  Start();
  int checked = 0;
  for (const char* name : {"FR1ZuriDataGrid", "FR1WallDataGrid", "FR1MaxWallDataGrid", "D1ZuriDataGrid",
                           "D1DensDataGrid", "M1DataGrid", "M1ResGrid", "FL1DataGrid", "FR1ResGrid", "D1ResGrid",
                           "C1ResGrid", "C1DataGrid"}) {
    SCOPED_TRACE(name);
    auto* grid = form->Widgets().As<QTableView>(name);
    ASSERT_NE(grid, nullptr);
    ShowResultPagesOf(grid);
    QApplication::processEvents();
    // The friction angle's panes show only for the data sets that have one: shown as they
    // would be (its pane and the panel of the table).
    for (QWidget* w = grid; w && !w->isVisible() && !qobject_cast<QTabWidget*>(w->parentWidget()); w = w->parentWidget())
      if (auto* tool = dynamic_cast<TDkToolWindow*>(w)) tool->SetVisible(true);
      else w->show();
    QApplication::processEvents();
    EXPECT_TRUE(grid->isVisible());
    if (!grid->isVisible()) continue;
    // The sheet the table is on: the page of the nearest tab widget.
    QWidget* sheet = grid;
    while (sheet->parentWidget() && !qobject_cast<QTabWidget*>(sheet->parentWidget()->parentWidget()))
      sheet = sheet->parentWidget();
    const QRect onSheet(grid->mapTo(sheet, QPoint(0, 0)), grid->size());
    ++checked;
    EXPECT_LE(onSheet.right(), sheet->width() - 1) << "the table runs past its sheet: " << onSheet.right() << " of "
                                                   << sheet->width();
    const int scrollBar = grid->verticalScrollBar()->isVisible() ? 0 : grid->verticalScrollBar()->sizeHint().width();
    EXPECT_LE(ResultColumnsWidth(*grid), grid->viewport()->width() - scrollBar)
        << "columns " << ResultColumnsWidth(*grid) << " in a table " << grid->viewport()->width() << " wide";
  }
  EXPECT_GE(checked, 10);

  // A pane made narrower than its table scrolls to the columns it cannot show.
  auto* pane = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("M1Data_tlwn"));
  auto* grid = form->Widgets().As<QTableView>("M1DataGrid");
  ASSERT_TRUE(pane && grid);
  ShowResultPagesOf(grid);
  pane->SetClientAreaSize(150, pane->ClientAreaHeight());
  QApplication::processEvents();
  EXPECT_LE(grid->mapTo(pane, QPoint(grid->width(), 0)).x(), pane->width());
  EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
}

// A result pane the user made wider on the hopper's Results/Data sheet of a 1280 x 800 screen,
// and then a smaller main window: both panes of the sheet stay within it (the pane beside the
// widened one was cut off at the sheet's edge) and a table narrower than its columns scrolls.
TEST_F(ResultTablesFitTest, AWidenedResultPaneLeavesEveryTableOfItsSheetWithinItAndScrolling) {
  Start();
  auto* results = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("M1Res_tlwn"));
  auto* resultGrid = form->Widgets().As<QTableView>("M1ResGrid");
  auto* dataGrid = form->Widgets().As<QTableView>("M1DataGrid");
  QWidget* sheet = form->Widgets().Widget("tbsht_M1ResDat");
  ASSERT_TRUE(results && resultGrid && dataGrid && sheet);
  ShowResultPagesOf(resultGrid);
  QApplication::processEvents();
  ASSERT_TRUE(resultGrid->isVisible() && dataGrid->isVisible());
  ASSERT_GE(dataGrid->mapTo(sheet, QPoint(0, 0)).x(), resultGrid->mapTo(sheet, QPoint(resultGrid->width(), 0)).x())
      << "the data pane stands beside the results pane";

  int scrolled = 0;
  const auto check = [&] {
    for (QTableView* grid : {resultGrid, dataGrid}) {
      SCOPED_TRACE(grid->objectName().toStdString());
      EXPECT_TRUE(grid->isVisible());
      const int right = grid->mapTo(sheet, QPoint(grid->width(), 0)).x();
      EXPECT_LE(right, sheet->width()) << "the table runs to x=" << right << " of a sheet " << sheet->width() << " wide";
      if (ResultColumnsWidth(*grid) > grid->viewport()->width()) {
        ++scrolled;
        EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0) << "columns " << ResultColumnsWidth(*grid) << " in "
                                                               << grid->viewport()->width() << " and no scrolling";
      }
    }
  };
  const int ownWidth = results->ClientAreaWidth();
  {
    SCOPED_TRACE("the results pane made wider");
    // By the user: their drag begins with a press and ends with a release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(results, &press);
    results->SetClientAreaSize(ownWidth + 400, results->ClientAreaHeight());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(results, &release);
    QApplication::processEvents();
    check();
  }
  {
    SCOPED_TRACE("the main window made smaller");
    form->resize(860, form->height());
    QApplication::processEvents();
    ASSERT_LT(sheet->width(), 700);
    check();
    EXPECT_GT(scrolled, 0) << "no table narrower than its columns";
  }
  {
    SCOPED_TRACE("the main window at its size again");
    form->resize(1280, form->height());
    QApplication::processEvents();
    check();
  }
  EXPECT_EQ(results->ContentWidth(), ownWidth + 400);  // the size the user gave stays the pane's own
  // ... and is what the placement store keeps of it.
  const int frame = results->width() - results->ClientAreaWidth();
  CloseWindow();
  ToolWindowPlacement written;
  TRegistry registry(options.registry, [](const std::string&) {});
  ReadWindowPlacement("M1Res_tlwn", written, registry);
  EXPECT_EQ(written.Width, ownWidth + 400 + frame);
}

// The hopper's Results/Data sheet of a 1280 x 800 screen under a window manager's title bar, its
// results pane made wider and then the main window narrower than its pages are laid out for:
// the pages keep their least width and scroll sideways, and each table's rows and its bar (where
// it has one) lie within its pane (the data pane, laid out in a column of its own, grows into
// that column's free length). With the window at its size again the bars go and so does the room
// kept for them: each table is as tall as its rows, and its bottom edge lies within its pane.
TEST_F(ResultTablesFitTest, ANarrowedResultPaneShowsItsTablesScrollBarAndGivesItsRoomBack) {
  Start();
  form->resize(form->width(), 800 - 46);
  auto* results = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("M1Res_tlwn"));
  auto* resultGrid = form->Widgets().As<QTableView>("M1ResGrid");
  auto* dataGrid = form->Widgets().As<QTableView>("M1DataGrid");
  QWidget* sheet = form->Widgets().Widget("tbsht_M1ResDat");
  ASSERT_TRUE(results && resultGrid && dataGrid && sheet);
  ShowResultPagesOf(resultGrid);
  QApplication::processEvents();
  ASSERT_TRUE(resultGrid->isVisible() && dataGrid->isVisible());
  const int ownWidth = results->ClientAreaWidth();
  results->SetClientAreaSize(ownWidth + 400, results->ClientAreaHeight());
  QApplication::processEvents();

  struct Case {
    const char* what;
    int width;
    bool scrolls;  // the data table is narrower than its columns
  };
  for (const Case& c : {Case{"the main window made narrower", 860, false}, Case{"the main window at its size again", 1280, false}}) {
    SCOPED_TRACE(c.what);
    form->resize(c.width, form->height());
    QApplication::processEvents();
    QApplication::processEvents();
    // Narrower than the pages' least width, the window's pages scroll sideways to the rest.
    if (auto* frame = form->findChild<QScrollArea*>(QStringLiteral("pages_scroller"))) {
      EXPECT_EQ(frame->horizontalScrollBar()->maximum() > 0, c.width < 1000);
    } else {
      ADD_FAILURE() << "the window's pages lie in no scrolling frame";
    }
    for (QTableView* grid : {resultGrid, dataGrid}) {
      SCOPED_TRACE(grid->objectName().toStdString());
      TDkToolWindow* pane = nullptr;
      for (QWidget* w = grid->parentWidget(); w && !pane; w = w->parentWidget()) pane = dynamic_cast<TDkToolWindow*>(w);
      ASSERT_NE(pane, nullptr);
      // What shows of the pane: the part within the sheet.
      const QRect shown = QRect(pane->mapTo(sheet, QPoint(0, 0)), pane->size()) & sheet->rect();
      const QScrollBar* bar = grid->horizontalScrollBar();
      if (grid == dataGrid) {
        EXPECT_EQ(bar->isVisible(), c.scrolls);
      }
      const QRect viewport(grid->viewport()->mapTo(sheet, QPoint(0, 0)), grid->viewport()->size());
      EXPECT_TRUE(shown.contains(viewport)) << "rows at y=" << viewport.top() << ".." << viewport.bottom()
                                            << ", the pane shows y=" << shown.top() << ".." << shown.bottom();
      if (bar->isVisible()) {
        const QRect onSheet(bar->mapTo(sheet, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(shown.contains(onSheet)) << "the scroll bar at y=" << onSheet.top() << ".." << onSheet.bottom()
                                             << ", the pane shows y=" << shown.top() << ".." << shown.bottom();
        EXPECT_GE(bar->height(), bar->sizeHint().height());
      } else {
        const int rows = std::max(grid == dataGrid ? 3 : 2, grid->model()->rowCount());
        EXPECT_EQ(grid->minimumHeight(), 2 * grid->frameWidth() + grid->horizontalHeader()->height() +
                                             rows * grid->verticalHeader()->defaultSectionSize())
            << "room kept for a scroll bar that is gone";
        const int bottom = grid->mapTo(sheet, QPoint(0, grid->height())).y();
        EXPECT_LE(bottom, shown.bottom() + 1) << "the table's bottom edge cut";
      }
    }
  }
}

// The Comparison page's flow function graph in the default layout of a 1280 x 800 screen: the
// plot is tall enough to read and its Y axis is long enough for its whole title, unit included
// (the list of data sets and the report's bar below the graphs once left it 190 px). So too under
// a window manager's frame, however tall its title bar: metacity's frames without a compositor
// (42 px title bar and 5 px borders) once left the axis 201 px for a title of 210; the list
// below then gives up rows, down to three, and shows all eight again when the window has room.
TEST_F(ResultTablesFitTest, TheComparisonFlowFunctionPlotShowsItsWholeAxisTitleAt1280x800) {
  Start();
  auto* plot = form->Widgets().As<TxXYPlot>("ZuriComp_Plot");
  ASSERT_NE(plot, nullptr);
  ShowResultPagesOf(plot);
  QApplication::processEvents();
  ASSERT_TRUE(plot->isVisible());
  ASSERT_LE(form->height(), 800);
  auto* list = form->Widgets().As<QListWidget>("lvw_plotlist");
  ASSERT_NE(list, nullptr);
  const int rowHeight = list->sizeHintForRow(0);
  ASSERT_GT(rowHeight, 0);
  struct Case {
    const char* frame;
    int height;  // the window's client height
  };
  for (const Case& c : {Case{"no frame", 800}, Case{"metacity's frame without a compositor", 800 - 47},
                        Case{"a title bar twice as tall", 800 - 47 - 42}, Case{"no frame again", 800}}) {
    SCOPED_TRACE(c.frame);
    form->resize(form->width(), c.height);
    TxPlotAxis* axis = plot->YAxis(0);
    ASSERT_NE(axis, nullptr);
    EXPECT_NE(axis->Title().find("(kPa)"), std::string::npos) << axis->Title();
    const int title =
        QFontMetrics(ToQFont(axis->TitleFont()->Value())).horizontalAdvance(QString::fromStdString(axis->Title()));
    // The list takes its rows after the plot's paint (grab lays the axes out as a paint does),
    // and the page is laid out again after that.
    const int eight = 8 * rowHeight;
    WaitFor([&] {
      (void)plot->grab();
      return axis->ScaleLength() >= title && (c.height < 800 || list->viewport()->height() >= eight) &&
             list->mapTo(form.get(), QPoint(0, list->height())).y() <= form->height();
    });
    EXPECT_GE(plot->height(), 300);
    EXPECT_GE(axis->ScaleLength(), title) << "the axis is " << axis->ScaleLength() << " px long, its title " << title;
    // The list shows whole rows, at least three, within the window; all eight without a scroll
    // bar where the window has room.
    const int rows = list->viewport()->height() / rowHeight;
    EXPECT_GE(rows, 3);
    EXPECT_LE(list->mapTo(form.get(), QPoint(0, list->height())).y(), form->height());
    if (c.height == 800) {
      EXPECT_EQ(rows, 8);
      EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    }
  }
}

// The Tests page's accessory grids in the default layout of a 1280 x 800 screen: every part's
// description shows whole (on a second line when the pane is too narrow for one), none runs past
// the grid's edge.
TEST_F(ResultTablesFitTest, TheAccessoryGridsShowTheirDescriptionsWholeAt1280x800) {
  Start();
  // A wall friction method offers the lids.
  for (QAbstractButton* button : form->Widgets().Widget("StandardGrp")->findChildren<QAbstractButton*>())
    if (button->text() == QLatin1String("Standard Wall Friction Test")) button->click();
  QApplication::processEvents();
  int described = 0;
  for (const char* name : {"TroughStrGrid", "LidStrGrid"}) {
    SCOPED_TRACE(name);
    auto* grid = form->Widgets().As<TStringGrid>(name);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_GE(grid->ColCount(), 2);
    EXPECT_LE(grid->columnViewportPosition(1) + grid->columnWidth(1), grid->viewport()->width());
    const QFontMetrics metrics(grid->font());
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
      const QString text = QString::fromStdString(grid->Cells(1, row));
      if (text.isEmpty()) continue;
      ++described;
      // The room a cell gives its text: the column less the item's margins on either side.
      const QRect room(0, 0, grid->columnWidth(1) - 8, 10000);
      const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap, text);
      EXPECT_LE(needed.width(), room.width()) << text.toStdString();
      EXPECT_LE(needed.height(), grid->rowHeight(row)) << text.toStdString() << " in a row " << grid->rowHeight(row)
                                                      << " px high, column " << grid->columnWidth(1);
    }
  }
  EXPECT_GT(described, 4);
}

// The window resized three times in one pass of events (as a start's or a drag's layouts settle):
// each accessory grid is fitted once, after the resizes and before the paint, to the last width.
TEST_F(ResultTablesFitTest, TheAccessoryGridsAreFittedOnceAfterTheResizesOfOnePass) {
  Start();
  for (QAbstractButton* button : form->Widgets().Widget("StandardGrp")->findChildren<QAbstractButton*>())
    if (button->text() == QLatin1String("Standard Wall Friction Test")) button->click();
  QApplication::processEvents();
  // A grid's fit is run by a call queued to its fitter (a child of the grid): the fits run are
  // the calls the fitter receives. The second and third of three fits would set the same widths,
  // so the widths alone cannot tell one fit from three.
  struct FitCount : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      count += event->type() == QEvent::MetaCall ? 1 : 0;
      return false;
    }
  };
  std::vector<std::pair<TStringGrid*, std::unique_ptr<FitCount>>> fits;
  for (const char* name : {"TroughStrGrid", "LidStrGrid"}) {
    auto* grid = form->Widgets().As<TStringGrid>(name);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_GE(grid->ColCount(), 2);
    QObject* fitter = grid->findChild<QObject*>(QStringLiteral("accessoryGridFit"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(fitter, nullptr);
    fits.emplace_back(grid, std::make_unique<FitCount>());
    fitter->installEventFilter(fits.back().second.get());
  }
  const int width = form->width();
  for (int narrower : {240, 160, 80}) form->resize(width - narrower, form->height());
  for (const auto& [grid, fitted] : fits) EXPECT_EQ(fitted->count, 0) << "fitted before the pass ended";
  QApplication::processEvents();
  for (const auto& [grid, fitted] : fits) {
    SCOPED_TRACE(grid->objectName().toStdString());
    EXPECT_EQ(fitted->count, 1);
    EXPECT_EQ(grid->columnWidth(1), std::max(40, grid->viewport()->width() - grid->columnWidth(0)));
  }
}

// The Tests page in the default layout of a 1280 x 800 screen under a window manager with a tall
// title bar (the window's client area 46 px shorter than the screen): the time estimate below the
// panes stands clear of them.
TEST_F(ResultTablesFitTest, TheTestsPagesTimeEstimateStandsBelowItsPanesUnderATallTitleBar) {
  Start();
  form->resize(form->width(), 800 - 46);
  QApplication::processEvents();
  QWidget* status = form->Widgets().Widget("running_stat");
  QWidget* dock = form->Widgets().Widget("tests_dock");
  ASSERT_TRUE(status && dock);
  ASSERT_TRUE(status->isVisible());
  ASSERT_LE(form->height(), 800 - 46);
  QWidget* sheet = status->parentWidget();
  int panesBottom = 0;
  for (const char* pane : {"sample_tlwn", "test_tlwn"}) {
    QWidget* window = form->Widgets().Widget(pane);
    ASSERT_NE(window, nullptr);
    panesBottom = std::max(panesBottom, window->mapTo(sheet, QPoint(0, window->height())).y());
  }
  EXPECT_LE(panesBottom, status->geometry().top()) << "the panes reach y=" << panesBottom << ", the time estimate starts at "
                                                   << status->geometry().top();
  EXPECT_LE(status->geometry().bottom(), sheet->height());
}

// The Hopper Design results pane in the default layout of a 1280 x 800 screen, no data set
// loaded: its fields, boxes and captions keep their height (none squeezed over the next) and lie
// within the pane's sheet, where the pane shows them or once it scrolled to them.
TEST_F(ResultTablesFitTest, TheHopperResultsPaneKeepsItsFieldsWholeAt1280x800) {
  Start();
  auto* pane = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("M1Res_tlwn"));
  ASSERT_NE(pane, nullptr);
  ShowResultPagesOf(pane);
  QApplication::processEvents();
  ASSERT_TRUE(pane->isVisible());
  QWidget* sheet = form->Widgets().Widget("tbsht_M1ResDat");
  ASSERT_NE(sheet, nullptr);
  int checked = 0;
  for (QWidget* child : pane->Client()->findChildren<QWidget*>()) {
    if (!child->isVisible()) continue;
    if (!qobject_cast<QLineEdit*>(child) && !qobject_cast<QAbstractButton*>(child) && !qobject_cast<QLabel*>(child)) continue;
    if (child->objectName().isEmpty()) continue;
    SCOPED_TRACE(child->objectName().toStdString());
    ++checked;
    EXPECT_GE(child->height(), child->minimumSizeHint().height());
    for (QWidget* up = child->parentWidget(); up && up != pane; up = up->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(up)) {
        area->ensureWidgetVisible(child, 0, 0);
        QApplication::processEvents();
      }
    EXPECT_LE(child->mapTo(sheet, QPoint(0, child->height())).y(), sheet->height());
  }
  EXPECT_GT(checked, 5);
}

// The Tests page in the default layout of a 1280 x 800 screen: when the sample pane leaves the
// dock (it floats, or is closed), the test pane takes the page's width (no blank strip beside it);
// when the sample pane comes back, the test pane takes its own width again beside it.
TEST_F(ResultTablesFitTest, TheTestPaneLeftAloneTakesTheTestsPagesWidth) {
  Start();
  auto* sample = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("sample_tlwn"));
  auto* test = dynamic_cast<TDkToolWindow*>(form->Widgets().Widget("test_tlwn"));
  QWidget* sheet = form->Widgets().Widget("tbsht_Tests");
  ASSERT_TRUE(sample && test && sheet);
  QApplication::processEvents();
  const int ownWidth = test->ClientAreaWidth();
  const auto rightEdge = [&] { return test->mapTo(sheet, QPoint(test->width(), 0)).x(); };
  for (const bool floats : {false, true}) {
    SCOPED_TRACE(floats ? "floated" : "closed");
    if (floats) sample->MakeFloating(true);
    else sample->SetVisible(false);
    QApplication::processEvents();
    EXPECT_GE(rightEdge(), sheet->width() - 16) << "the test pane ends at x=" << rightEdge() << " of " << sheet->width();
    EXPECT_LE(rightEdge(), sheet->width());
    // The dock holds the whole pane (a pane wider than its dock is cut at the dock's edge).
    QWidget* dock = form->Widgets().Widget("tests_dock");
    EXPECT_GE(dock->mapTo(sheet, QPoint(dock->width(), 0)).x(), rightEdge());
    if (floats) sample->SetCurrentDock(dynamic_cast<TDkDock*>(form->Widgets().Widget("tests_dock")));
    sample->SetVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(test->ClientAreaWidth(), ownWidth);
    EXPECT_TRUE(sample->Docked());
  }
}

}  // namespace
