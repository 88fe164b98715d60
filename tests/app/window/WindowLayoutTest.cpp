// How the main window's pages look to the operator: panes fill their sheets, result grids
// show their column titles whole, labels stand clear of the grids, the report preview opens
// at a useful size. The pages are checked on the real window driven through the analysis
// scenario.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QLayout>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QToolBar>

#include <array>
#include <cstdio>
#include <cmath>
#include <algorithm>
#include <memory>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "AnalysisDataSets.h"
#include "FlowFunctionFixture.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "datasets/OpenDataDlg.h"
#include "datasets/OpenDataForm.h"
#include "pages/AnalysisPages.h"
#include "reports/AnalysisRepForm.h"
#include "AppTestSupport.h"
#include "widgets/ControlInventory.h"
#include "DataModule.h"
#include "DateUtils.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "Monitors.h"
#include "widgets/HeaderGridLink.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "layout/RbBandReport.h"
#include "Schema.h"
#include "PlotComponent.h"
#include "Scenarios.h"
#include "ScrollIntoView.h"
#include "Session.h"
#include "WindowDriver.h"

namespace {

e2e::SessionOptions LayoutOptions() {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  return options;
}

// The tool windows shown on a sheet's dock.
std::vector<TDkToolWindow*> PanesOn(const MainFormWidgets& widgets, const std::string& sheet) {
  std::vector<TDkToolWindow*> panes;
  for (const ControlEntry* child : ChildrenOf(sheet)) {
    if (std::string_view(child->Class) != "TDkDock") continue;
    for (const ControlEntry* pane : ChildrenOf(child->Name))
      if (auto* window = widgets.As<TDkToolWindow>(pane->Name); window && window->isVisible()) panes.push_back(window);
  }
  return panes;
}

// The widgets of `T` inside `root` that are shown.
template <class T>
std::vector<T*> ShownInLayout(QWidget* root) {
  std::vector<T*> shown;
  for (T* widget : root->findChildren<T*>())
    if (widget->isVisible()) shown.push_back(widget);
  return shown;
}

// A widget's rectangle in `root`'s coordinates.
QRect RectIn(QWidget* root, QWidget* widget) { return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()); }

class WindowLayoutTest : public ::testing::Test {
protected:
  // Runs the analysis scenario and calls `look` on every sheet it brings to the front.
  void WalkAnalysis(const std::function<void(const std::string&, const std::string&, e2e::WindowDriver&)>& look) {
    e2e::Session session(LayoutOptions());
    const e2e::Scenario& scenario = *e2e::ScenarioRegistry::Instance().Find("analysis");
    EXPECT_EQ(e2e::RunScenario(session, scenario, {}, look), 0);
  }
};

// The Tests page shows every test method, test type and option with its whole caption.
TEST_F(WindowLayoutTest, TheTestsPageShowsWholeCaptions) {
  e2e::Session session(LayoutOptions());
  int checked = 0;
  const int code = e2e::RunScenario(
      session, *e2e::ScenarioRegistry::Instance().Find("first-start"), [&](const std::string& step, e2e::WindowDriver& w) {
        if (step != "standard-template") return;
        QWidget* pane = w.Window().Widgets().Widget("test_tlwn");
        ASSERT_NE(pane, nullptr);
        for (QAbstractButton* button : ShownInLayout<QAbstractButton>(pane)) {
          if (!qobject_cast<QRadioButton*>(button) && !qobject_cast<QCheckBox*>(button)) continue;
          EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
          ++checked;
        }
        for (QLabel* label : ShownInLayout<QLabel>(pane))
          if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
          }
        // The longest standard method stands whole in the test-method column.
        auto* longest = w.Window().Widgets().Widget("StandardGrp")->findChild<QRadioButton*>("StandardGrp_Item3");
        ASSERT_NE(longest, nullptr);
        EXPECT_EQ(longest->text().toStdString(), "Standard Time Consolidated Vuzi Function Test");
        EXPECT_GE(longest->width(), longest->sizeHint().width());
        // The step grid's titles are as wide as the columns below them, in order, so the
        // steps' numbers stand under their titles.
        auto* grid = w.Window().Widgets().As<QTableView>("LoadsGrid");
        std::vector<int> columns, titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
          if (!grid->isColumnHidden(c)) columns.push_back(grid->columnWidth(c));
        for (int i = 0; i < 4; ++i)
          if (QWidget* title = w.Window().Widgets().Widget("hdr_LoadsGrid_Section" + std::to_string(i)); title->isVisible())
            titles.push_back(title->width());
        EXPECT_EQ(titles, columns);
        EXPECT_EQ(titles.size(), 4u);
      });
  EXPECT_EQ(code, 0);
  EXPECT_GE(checked, 15);
}

// Result grids show their column titles whole: a title over a grid wraps into at most two
// lines within its column, and a grid naming its own columns is as wide as each title. The
// titles stand exactly over their columns, so the numbers line up under them.
TEST_F(WindowLayoutTest, ResultGridTitlesReadWhole) {
  int titles = 0;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    QWidget* page = w.Window().Widgets().Widget(sheet);
    for (QTableView* grid : ShownInLayout<QTableView>(page)) {
      const std::string where = step + "/" + grid->objectName().toStdString();
      QHeaderView* header = grid->horizontalHeader();
      for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || !header->isVisible()) continue;
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << where << " column " << c;
      }
    }
    for (QLabel* section : ShownInLayout<QLabel>(page)) {
      if (!section->wordWrap() || section->width() == 0 || section->text().isEmpty()) continue;
      const std::string where = step + "/" + section->objectName().toStdString();
      const int line = section->fontMetrics().lineSpacing();
      EXPECT_LE(section->heightForWidth(section->width()), 2 * line + 2 * section->frameWidth() + 2) << where;
      EXPECT_LE(section->heightForWidth(section->width()), section->height()) << where;
      EXPECT_GE(section->width(), HeaderGridLink::TitleWidth(*section)) << where;
      ++titles;
    }
  });
  EXPECT_GE(titles, 30);
}

// The rat-hole profile: its title row stands on the grid, and the grid takes the room its pane
// has, showing every depth or as many as the pane holds (the rest scrolls).
TEST_F(WindowLayoutTest, TheRatholeProfileFillsItsPaneUnderItsTitles) {
  bool looked = false;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    if (sheet != "tbsht_C1ResDat") return;
    const MainFormWidgets& widgets = w.Window().Widgets();
    auto* grid = widgets.As<QTableView>("C1DataGrid");
    QWidget* header = widgets.Widget("hdr_CoreData");
    auto* pane = widgets.As<TDkToolWindow>("C1Data_tlwn");
    ASSERT_TRUE(grid && header && pane) << step;
    ASSERT_TRUE(grid->isVisible() && header->isVisible()) << step;
    looked = true;
    const QRect gridRect = RectIn(pane, grid), headerRect = RectIn(pane, header);
    EXPECT_LE(gridRect.top() - headerRect.bottom(), 8) << step << ": the titles float above the grid";
    EXPECT_GE(gridRect.top(), headerRect.bottom()) << step;
    // Nothing below the grid but the pane's edge.
    EXPECT_GE(gridRect.bottom(), pane->height() - 20) << step;
    const int rowHeight = grid->rowHeight(1);
    const int rows = grid->model()->rowCount();
    const int shown = grid->viewport()->height() / std::max(1, rowHeight);
    EXPECT_GE(shown, std::min(rows, 7)) << step;
  });
  EXPECT_TRUE(looked);
}

// No label of a results pane lies over a grid, also when two panes share a sheet at their
// designed sizes (the density results above the density data).
TEST_F(WindowLayoutTest, LabelsStandClearOfTheGrids) {
  std::set<std::string> seen;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    const MainFormWidgets& widgets = w.Window().Widgets();
    for (TDkToolWindow* pane : PanesOn(widgets, sheet)) {
      const std::vector<QTableView*> grids = ShownInLayout<QTableView>(pane);
      for (QLabel* label : ShownInLayout<QLabel>(pane)) {
        // (A label in a collapsed panel is not seen at all.)
        if (label->text().isEmpty() || label->wordWrap() || label->visibleRegion().isEmpty()) continue;
        seen.insert(label->objectName().toStdString());
        for (QTableView* grid : grids)
          EXPECT_FALSE(RectIn(pane, label).intersects(RectIn(pane, grid)) && !grid->visibleRegion().isEmpty())
              << step << "/" << sheet << ": " << label->objectName().toStdString() << " over "
              << grid->objectName().toStdString();
      }
    }
  });
  for (const char* label : {"lbl_SteadyState", "lbl_SSGradientTitle", "lbl_CompIndxTitle", "lbl_CompRatioTitle"})
    EXPECT_TRUE(seen.count(label)) << label;
}

// A pane alone on its sheet reaches the sheet's right and bottom edges (no strip of the sheet
// left bare beside or below it).
TEST_F(WindowLayoutTest, APaneAloneOnItsSheetFillsTheSheet) {
  int fitted = 0;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    const MainFormWidgets& widgets = w.Window().Widgets();
    const std::vector<TDkToolWindow*> panes = PanesOn(widgets, sheet);
    if (panes.size() != 1) return;
    QWidget* page = widgets.Widget(sheet);
    const QRect pane(panes[0]->mapTo(page, QPoint(0, 0)), panes[0]->size());
    // (A pane whose controls need more room than the sheet has may reach beyond it.)
    EXPECT_GE(pane.right(), page->width() - 1) << step << "/" << sheet;
    EXPECT_GE(pane.bottom(), page->height() - 1) << step << "/" << sheet;
    ++fitted;
  });
  EXPECT_GE(fitted, 5);
}

// The density results list each flow curve's critical densities: the major principal stress
// (a stress title), the arching and the rat-hole density (density titles), with the titles
// over the columns they belong to.
TEST_F(WindowLayoutTest, DensityResultsTitleEachColumnWithItsOwnUnit) {
  std::map<std::string, int> rows;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    if (sheet != "tbsht_D1ResDat") return;
    const MainFormWidgets& widgets = w.Window().Widgets();
    auto title = [&](const char* grid, int column) {
      return widgets.As<QTableView>(grid)->model()->headerData(column, Qt::Horizontal, Qt::EditRole).toString();
    };
    // The stress and density titles as the stress results show them.
    const QString stress = title("S1ZuriResGrid", 1), density = title("S1ZuriResGrid", 7);
    ASSERT_FALSE(stress.isEmpty());
    ASSERT_NE(stress, density);
    EXPECT_EQ(title("D1ResGrid", 0), stress) << step;
    EXPECT_EQ(title("D1ResGrid", 1), density) << step;
    EXPECT_EQ(title("D1ResGrid", 2), density) << step;
    const std::vector<std::string> captions{widgets.As<QLabel>("hdr_D1_Res_Section0")->text().toStdString(),
                                            widgets.As<QLabel>("hdr_D1_Res_Section1")->text().toStdString(),
                                            widgets.As<QLabel>("hdr_D1_Res_Section2")->text().toStdString()};
    EXPECT_EQ(captions, (std::vector<std::string>{"Major Principal Stress", "Arching", "Rat-hole"}));
    QAbstractItemModel* model = widgets.As<QTableView>("D1ResGrid")->model();
    rows[step] = model->rowCount();
    for (int r = 0; r < model->rowCount(); ++r)
      for (int c = 0; c < 3; ++c) {
        const QString cell = model->index(r, c).data().toString();
        bool number = false;
        const double value = cell.toDouble(&number);
        EXPECT_TRUE(cell == "------" || (number && value > 0)) << step << " row " << r << " column " << c << ": "
                                                                << cell.toStdString();
      }
  });
  // One row per flow curve: the time consolidated test has its time curve too.
  EXPECT_EQ(rows["flow-function"], 1);
  EXPECT_EQ(rows["time-flow-function"], 2);
}

// The wall yield loci results give the adhesion (a stress) under the stress title and the
// displacement under the distance title.
TEST_F(WindowLayoutTest, WallResultsTitleEachColumnWithItsOwnUnit) {
  bool seen = false;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    if (step != "wall-friction" || sheet != "tbsht_S1Res") return;
    const MainFormWidgets& widgets = w.Window().Widgets();
    auto* grid = widgets.As<QTableView>("S1WallResGrid");
    std::vector<std::string> captions, titles;
    for (int c = 0; c < 4; ++c) {
      captions.push_back(widgets.As<QLabel>("hdr_S1_WallRes_Section" + std::to_string(c))->text().toStdString());
      titles.push_back(grid->model()->headerData(c, Qt::Horizontal, Qt::EditRole).toString().toStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Displacement", "Gradient", "Wall Angle", "Adhesion"}));
    const QString stress =
        widgets.As<QTableView>("S1ZuriResGrid")->model()->headerData(1, Qt::Horizontal, Qt::EditRole).toString();
    EXPECT_EQ(titles[3], stress.toStdString());
    EXPECT_EQ(titles[1], "");
    EXPECT_EQ(titles[2], "(\u00B0)");  // the wall angle in degrees
    EXPECT_FALSE(titles[0].empty());
    // The wall angle column holds angles (tens of degrees), the gradient their tangent.
    ASSERT_GT(grid->model()->rowCount(), 0);
    const double gradient = grid->model()->index(0, 1).data().toString().toDouble();
    const double angle = grid->model()->index(0, 2).data().toString().toDouble();
    EXPECT_NEAR(std::atan(gradient) * 180 / M_PI, angle, 0.5);
    seen = true;
  });
  EXPECT_TRUE(seen);
}

// The report preview opens big enough to read a letter page, never larger than the screen's
// room (without a window manager the maximised state the report asks for does nothing).
TEST(AnalysisPreviewSize, ALetterPageCutToTheScreen) {
  struct Case {
    QSize available, expected;
  };
  for (const Case& c : {Case{{1920, 1160}, {864, 1152}}, Case{{1280, 900}, {864, 900}}, Case{{800, 600}, {800, 600}},
                        Case{{0, 0}, {1, 1}}}) {
    EXPECT_EQ(AnalysisPreviewSize(c.available), c.expected) << c.available.width() << "x" << c.available.height();
  }
  apptest::TempDir dir;
  ResetProgramState();
  SharedFolder = dir.Path() + "/";
  CreateDatabaseFile(SharedFolder + kDatabaseFileName);
  MaintDate = Now();
  TData_Module module;
  TAnalysis_Rep form(nullptr, module);
  const QSize expected = AnalysisPreviewSize(QGuiApplication::primaryScreen()->availableGeometry().size());
  EXPECT_EQ(form.DataRep->PreviewWidth(), expected.width());
  EXPECT_EQ(form.DataRep->PreviewHeight(), expected.height());
  EXPECT_GT(form.DataRep->PreviewWidth(), 500);
  EXPECT_EQ(form.DataRep->PreviewInitialState, 2);
  ResetProgramState();
}

}  // namespace

namespace {

// Every graph sheet shows its plot's command bar (Properties, Save To File, Default Plot
// Settings, Color Printing) whole within the sheet, also with the window's first width on a
// 900-pixel screen below a title bar: the plot gives way, not the bar.
TEST_F(WindowLayoutTest, EveryPlotsCommandBarStaysInSight) {
  std::set<std::string> seen;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    if (w.Window().size() != QSize(1280, 860)) {
      w.Window().resize(1280, 860);
      QApplication::processEvents();
    }
    QWidget* page = w.Window().Widgets().Widget(sheet);
    for (int tag = 1; tag <= 10; ++tag) {
      QWidget* bar = w.Window().Widgets().Widget("plt" + std::to_string(tag) + "_tlbr");
      if (!bar || !bar->isVisible() || !page->isAncestorOf(bar)) continue;
      seen.insert(bar->objectName().toStdString());
      EXPECT_TRUE(QRect(QPoint(0, 0), page->size()).contains(RectIn(page, bar)))
          << step << "/" << sheet << ": " << bar->objectName().toStdString();
      EXPECT_EQ(bar->visibleRegion().boundingRect().size(), bar->size()) << step << "/" << sheet;
    }
  });
  EXPECT_GE(seen.size(), 6u);
}

// In a window shorter than its pages are laid out for (a 1024 x 768 or 1280 x 800 screen under a
// window manager's tall title bar, a window made 700 pixels high) a graph sheet's plot never lies
// over the commands of its pane (the Raw Data graph's plot covered the top of Properties, Save To
// File, Default Plot Settings and Color Printing): each command shows whole once scrolled to, and
// the top of Save To File is painted as the button, not as the plot.
TEST(WindowLayoutGraphs, APlotNeverLiesOverItsCommandsInAShortWindow) {
  e2e::Session session(LayoutOptions());
  e2e::Scenario s{"graph-commands", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  };
  const char* const graphSheets[] = {"tbsht_R1Graph", "tbsht_S1Graph", "tbsht_FL1Graph", "tbsht_FR1Graph",
                                     "tbsht_D1Graph", "tbsht_M1Graph", "tbsht_C1Graph"};
  int checked = 0;
  for (const QSize size : {QSize(1100, 700), QSize(1024, 700), QSize(1280, 707), QSize(1024, 650), QSize(1280, 800)})
    for (const int testType : {0, 2}) {
      const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " type " + std::to_string(testType);
      s.steps.push_back({name, [ids, size, testType, name, &graphSheets, &checked](e2e::Session& session, e2e::WindowDriver& w) {
        SCOPED_TRACE(name);
        w.ShowPage("tbsht_Analysis");
        ASSERT_TRUE(session.Window()->Analysis()->OpenDataSet(ids->at(testType), true));
        w.Window().showNormal();
        w.Window().resize(size);
        QApplication::processEvents();
        QWidget& window = w.Window();
        for (const char* sheet : graphSheets) {
          if (!w.SheetOffered(sheet)) continue;
          w.ShowSheet(sheet);
          QApplication::processEvents();
          for (QWidget* plot : w.Window().Widgets().Widget(sheet)->findChildren<QWidget*>()) {
            if (!dynamic_cast<TxXYPlot*>(plot) || !plot->isVisible()) continue;
            TDkToolWindow* pane = nullptr;
            for (QWidget* up = plot->parentWidget(); up && !pane; up = up->parentWidget()) pane = dynamic_cast<TDkToolWindow*>(up);
            ASSERT_NE(pane, nullptr) << sheet;
            std::vector<QWidget*> commands;
            for (QWidget* control : pane->Client()->findChildren<QWidget*>())
              if (control->isVisible() && !plot->isAncestorOf(control) &&
                  (qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)))
                commands.push_back(control);
            ASSERT_GE(commands.size(), 4u) << sheet;
            for (QWidget* command : commands) {
              const std::string what = std::string(sheet) + ": " + (command->objectName().isEmpty()
                                                                        ? command->accessibleName().toStdString() + " " + command->property("text").toString().toStdString()
                                                                        : command->objectName().toStdString());
              e2e::SettleIntoView(*command, command->rect());
              EXPECT_FALSE(RectIn(&window, plot).intersects(RectIn(&window, command)))
                  << what << " at " << e2e::RectText(RectIn(&window, command)) << " under the plot at "
                  << e2e::RectText(RectIn(&window, plot));
              EXPECT_EQ(e2e::ShownPart(*command), command->rect()) << what;
            }
            ++checked;
          }
        }
        // The top rows of the raw-data graph's Save To File show the button itself.
        w.ShowSheet("tbsht_R1Graph");
        QApplication::processEvents();
        auto* bar = w.Window().Widgets().As<QToolBar>("plt1_tlbr");
        ASSERT_NE(bar, nullptr);
        QWidget* save = bar->widgetForAction(w.Window().Widgets().Action("btn_SaveGraph1"));
        ASSERT_NE(save, nullptr);
        e2e::SettleIntoView(*save, save->rect());
        // Its top rows show the pane's own face around the caption, as a tool button's do.
        const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QWidget* client = bar->parentWidget();
        const QPoint face = client->mapTo(&window, QPoint(1, 1));
        const QPoint top = save->mapTo(&window, QPoint(0, 0));
        int differing = 0;
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < save->width(); ++x)
            if (shown.pixel(top.x() + x, top.y() + y) != shown.pixel(face)) ++differing;
        EXPECT_EQ(differing, 0) << "the top of Save To File at " << e2e::RectText(RectIn(&window, save)) << " is painted over";
      }});
    }
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
  EXPECT_GE(checked, 10);
}

// The mass flow hopper data show every locus's row whole, with the results pane on the same
// sheet, in a window 900 pixels high: no row is cut at the grid's edge.
TEST_F(WindowLayoutTest, TheMassFlowDataShowEveryRowWhole) {
  int looked = 0;
  WalkAnalysis([&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
    if (sheet != "tbsht_M1ResDat") return;
    if (w.Window().size() != QSize(1280, 900)) {
      w.Window().resize(1280, 900);
      QApplication::processEvents();
    }
    auto* grid = w.Window().Widgets().As<QTableView>("M1DataGrid");
    ASSERT_NE(grid, nullptr);
    if (!grid->isVisible()) return;
    const int rows = grid->model()->rowCount();
    ASSERT_GE(rows, 3) << step;
    for (int row = 0; row < rows; ++row)
      EXPECT_LE(grid->rowViewportPosition(row) + grid->rowHeight(row), grid->viewport()->height())
          << step << ": row " << row + 1 << " of " << rows << " is cut";
    ++looked;
  });
  EXPECT_GE(looked, 2);
}

// A wall friction data set, then a flow function: the mass flow hopper results and data panes
// both stand on their sheet again, each wide and tall enough for its controls (the wall
// friction file's Choose button can be clicked).
TEST(WindowLayoutHopper, AFlowFunctionAfterAWallFrictionDataSetShowsBothHopperPanes) {
  e2e::Session session(LayoutOptions());
  e2e::Scenario s{"hopper-panes", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  s.steps.push_back({"wall-then-flow", [ids](e2e::Session& session, e2e::WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       TAnalysisPages* pages = session.Window()->Analysis();
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(2), false));
                       w.ShowSheet("tbsht_M1ResDat");
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(0), false));
                       w.ShowSheet("tbsht_M1ResDat");
                       QApplication::processEvents();
                       const MainFormWidgets& widgets = w.Window().Widgets();
                       for (const char* pane : {"M1Res_tlwn", "M1Data_tlwn"}) {
                         auto* window = widgets.As<TDkToolWindow>(pane);
                         ASSERT_TRUE(window) << pane;
                         EXPECT_TRUE(window->isVisible()) << pane;
                         EXPECT_FALSE(window->visibleRegion().isEmpty()) << pane << " lies off its sheet";
                         EXPECT_GE(window->height(), window->minimumSizeHint().height()) << pane;
                       }
                       QWidget* choose = widgets.Widget("btn_HopperFile");
                       EXPECT_TRUE(choose->isVisible());
                       EXPECT_GE(choose->visibleRegion().boundingRect().height(), choose->sizeHint().height() - 2)
                           << "Choose is cut off";
                     }});
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
}

// A wall friction data set's hopper results: the hopper shape and its Calculate stand on the
// sheet whole (the flow function's bin size and results are not offered), and a flow function
// file chosen there is analysed with at once: each wall locus shows and stores the hopper angle
// worked out with that flow function, none left at 0.
TEST(WindowLayoutHopper, AWallFrictionDataSetsHopperSheetCalculatesWithTheChosenFlowFunction) {
  e2e::Session session(LayoutOptions());
  e2e::Scenario s{"wall-hopper", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  s.steps.push_back({"wall-hopper", [ids](e2e::Session& session, e2e::WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       TAnalysisPages* pages = session.Window()->Analysis();
                       // The arching flow factor of the operator's silo, typed beside the flow
                       // function (a low one leaves the critical point where no wall angle is found).
                       // The operator asked to adjust it (Setup): the wall set's hopper results show
                       // it beside the shape and the Calculate that read it.
                       auto* adjust = w.Window().Widgets().As<QAbstractButton>("ckbx_ShowArchFF");
                       ASSERT_TRUE(adjust);
                       if (!adjust->isChecked()) adjust->click();
                       w.Type("nedt_ArchFF1", "6");
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(2), false));
                       w.ShowSheet("tbsht_M1ResDat");
                       QApplication::processEvents();
                       const MainFormWidgets& widgets = w.Window().Widgets();
                       EXPECT_EQ(w.Text("nedt_ArchFF1"), "6");
                       for (const char* name : {"rbtn_Conical1", "rbtn_Plane1", "btn_Calculate2", "btn_HopperFile", "nedt_ArchFF1"}) {
                         QWidget* control = widgets.Widget(name);
                         ASSERT_TRUE(control) << name;
                         EXPECT_TRUE(control->isVisible()) << name;
                         EXPECT_GE(control->visibleRegion().boundingRect().height(), control->sizeHint().height() - 2)
                             << name << " is cut off";
                       }
                       for (const char* name : {"nedt_BinDim1", "nedt_BinHt1", "M1ResGrid"})
                         EXPECT_FALSE(widgets.Widget(name)->isVisible()) << name;
                       // Choose, with the time consolidated ones ticked: the time consolidated flow function.
                       session.Window()->OpenData()->Runner = [](Topen_data_frm& form) {
                         form.ckbx_Time->setChecked(true);
                         form.cbx_ProdNames->setCurrentIndex(form.cbx_ProdNames->findText("Flour"));
                         form.btn_Open->click();
                         return form.ModalResult() == mrOk;
                       };
                       w.Click("btn_HopperFile");
                       ASSERT_EQ(HopperFileID, ids->at(1));
                       auto* grid = widgets.As<QTableView>("H1WallResGrid");
                       ASSERT_TRUE(grid && grid->model());
                       // Worked out by hand from the stored stress data (flow factor 6, conical).
                       // Flour's time consolidated loci (sigma_1, sigma_ct, delta): (0.7009, 0.2354,
                       // 37.72), (2.6446, 0.8690, 40.16), (10.1257, 2.8991, 40.72). All lie above
                       // sigma_1 / 6, so the critical point comes from the fit sigma_ct = 0.998387
                       // ln sigma_1 + 0.358675 iterated past the last point: sigma_1c = 20.1417, and
                       // delta there on the fit 1.121968 ln sigma_1 + 38.435549 is 41.8046. Sugar's
                       // wall loci (m, c): (0.630350, 0.727743), (0.661479, 0.717916), (0.669650,
                       // 0.713190) meet the Mohr circle at sigma_1c in phi'_w = 34.7247, 36.0124,
                       // 36.3381; theta = 90 - 75.5175 / 2 - (phi'_w + asin(sin phi'_w / sin delta)) / 2.
                       struct HopperAngle {
                         double theta;
                         const char* shown;
                       };
                       static constexpr HopperAngle kAngles[] = {{5.5241, "5.5"}, {3.2903, "3.3"}, {2.7032, "2.7"}};
                       TDbConnection& db = session.DataModule()->SX_Connect;
                       std::size_t loci = 0;
                       for (int row = 0; row < grid->model()->rowCount(); ++row) {
                         const std::string shown = grid->model()->data(grid->model()->index(row, 1)).toString().toStdString();
                         if (grid->model()->data(grid->model()->index(row, 0)).toString() == "Maximum Wall") continue;
                         ASSERT_LT(loci, std::size(kAngles)) << "locus " << row + 1 << " shows " << shown;
                         const double stored = QueryNumber(
                             db, "SELECT HopperAngle FROM Displacements WHERE SampleID = " + std::to_string(ids->at(2)) +
                                     " ORDER BY LocusNo LIMIT 1 OFFSET " + std::to_string(row));
                         EXPECT_NEAR(stored, kAngles[loci].theta, 1e-4) << "locus " << row + 1;
                         EXPECT_EQ(shown, kAngles[loci].shown) << "locus " << row + 1;
                         ++loci;
                       }
                       EXPECT_EQ(loci, std::size(kAngles));
                       // A factor of 1.4 typed where it is shown, then Calculate: every time
                       // consolidated locus lies below sigma_1 / 1.4 (0.2354 < 0.5006, 0.8690 < 1.8890,
                       // 2.8991 < 7.2326) and the fit stays below it towards zero, so the powder forms
                       // no arch there: no critical stress, and no hopper angle (0.0) at any locus.
                       w.Type("nedt_ArchFF1", "1.4");
                       w.Click("btn_Calculate2");
                       for (int row = 0; row < grid->model()->rowCount(); ++row) {
                         if (grid->model()->data(grid->model()->index(row, 0)).toString() == "Maximum Wall") continue;
                         EXPECT_EQ(grid->model()->data(grid->model()->index(row, 1)).toString().toStdString(), "0.0")
                             << "locus " << row + 1 << " at flow factor 1.4";
                       }
                       // The flow function again: its bin size and results come back.
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(0), false));
                       QApplication::processEvents();
                       for (const char* name : {"nedt_BinDim1", "nedt_BinHt1", "M1ResGrid", "btn_Calculate2"})
                         EXPECT_TRUE(widgets.Widget(name)->isVisible()) << name;
                     }});
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
}

// A flow function, then a bulk density data set with its Results/Data sheet in front: the
// density data, alone on the sheet once the results pane is withdrawn, starts at the top and
// fills the sheet (no empty block where the results stood); the flow function again gives the
// results pane its room back above the data.
TEST(WindowLayoutDensity, TheDensityDataFillsItsSheetAfterAFlowFunction) {
  e2e::Session session(LayoutOptions());
  e2e::Scenario s{"density-pane", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  s.steps.push_back({"flow-then-density", [ids](e2e::Session& session, e2e::WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       TAnalysisPages* pages = session.Window()->Analysis();
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(0), false));
                       w.ShowSheet("tbsht_D1ResDat");
                       QApplication::processEvents();
                       const MainFormWidgets& widgets = w.Window().Widgets();
                       auto* results = widgets.As<TDkToolWindow>("D1Res_tlwn");
                       auto* data = widgets.As<TDkToolWindow>("D1Data_tlwn");
                       QWidget* sheet = widgets.Widget("tbsht_D1ResDat");
                       ASSERT_TRUE(results && data && sheet);
                       ASSERT_TRUE(results->isVisible());
                       ASSERT_GT(data->mapTo(sheet, QPoint(0, 0)).y(), results->mapTo(sheet, QPoint(0, 0)).y());
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(3), false));
                       QApplication::processEvents();
                       EXPECT_FALSE(results->isVisible());
                       EXPECT_TRUE(data->isVisible());
                       const QRect place(data->mapTo(sheet, QPoint(0, 0)), data->size());
                       EXPECT_LE(place.top(), 10) << "an empty block stands above the density data";
                       EXPECT_GE(place.bottom(), sheet->height() - 10) << "the density data stop short of the sheet";
                       EXPECT_GE(place.right(), sheet->width() - 10) << "the density data stop short of the sheet";
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(0), false));
                       QApplication::processEvents();
                       EXPECT_TRUE(results->isVisible());
                       EXPECT_FALSE(results->visibleRegion().isEmpty());
                       EXPECT_FALSE(data->visibleRegion().isEmpty());
                       EXPECT_GT(data->mapTo(sheet, QPoint(0, 0)).y(), results->mapTo(sheet, QPoint(0, 0)).y());
                     }});
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
}

// The density and friction-angle Results/Data sheets in a 1024 x 768 screen's window after an
// Open: the sheet is too short for the data pane below the results, so the two stand side by
// side and share its width; the data tables show all their columns whole, none scrolls sideways
// (given half the width, the density data table cut its bulk density column while the results
// table left most of its pane unused; the friction-angle results pane, widened to its titles
// laid side by side before they stood over its table, cut its data table's last column). A flow
// function's results tables are whole too; a time flow function's, with its curves' names beside
// its rows, scroll to their columns.
TEST(WindowLayoutResults, TheDensityAndFrictionDataTablesShowEveryColumnAt1024x768) {
  TFixedMonitors screen({{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true}});
  // The monitors before are put back once the session has ended (it puts back the ones it found,
  // these, when it ends).
  struct PutBackMonitors {
    const TMonitors* previous;
    ~PutBackMonitors() { SetMonitors(previous); }
  } putBack{SetMonitors(&screen)};
  e2e::Session session(LayoutOptions());
  e2e::Scenario s{"small-screen-result-data-tables", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  struct Case {
    const char* what;
    int testType;
    const char* sheet;
    const char* resultsPane;  // null where the data pane stands alone
    const char* dataPane;
    std::vector<const char*> boxes;     // the boxes that show the results and the data
    std::vector<const char*> whole;     // tables that show every column
    std::vector<const char*> scrolled;  // tables that may scroll to theirs
  };
  const Case cases[] = {
      {"density, flow function", 0, "tbsht_D1ResDat", "D1Res_tlwn", "D1Data_tlwn", {"ckbx_DR1", "ckbx_DD1"},
       {"D1ResGrid", "D1ZuriDataGrid", "D1DensDataGrid"}, {}},
      {"density, time flow function", 1, "tbsht_D1ResDat", "D1Res_tlwn", "D1Data_tlwn", {"ckbx_DR1", "ckbx_DD1"},
       {"D1ZuriDataGrid", "D1DensDataGrid"}, {"D1ResGrid"}},
      {"friction angle, flow function", 0, "tbsht_FR1ResDat", "FR1Res_tlwn", "FR1Data_tlwn",
       {"ckbx_FRR1", "ckbx_FRD1"}, {"FR1ResGrid", "FR1ZuriDataGrid"}, {}},
      {"friction angle, time flow function", 1, "tbsht_FR1ResDat", "FR1Res_tlwn", "FR1Data_tlwn",
       {"ckbx_FRR1", "ckbx_FRD1"}, {"FR1ZuriDataGrid"}, {"FR1ResGrid"}},
      // No results beside a wall friction's data: its data pane takes the sheet's width alone.
      {"friction angle, wall friction", 2, "tbsht_FR1ResDat", nullptr, "FR1Data_tlwn", {"ckbx_FRD1"},
       {"FR1WallDataGrid", "FR1MaxWallDataGrid"}, {}},
  };
  int checked = 0;
  for (const Case& c : cases)
    s.steps.push_back({c.what, [ids, c, &checked](e2e::Session& session, e2e::WindowDriver& w) {
                         SCOPED_TRACE(c.what);
                         QWidget& window = w.Window();
                         window.showNormal();
                         window.resize(1024, 768 - 30);  // what a window manager's title bar leaves
                         w.ShowPage("tbsht_Analysis");
                         struct Pick : IDataSetChooser {
                           int id = 0;
                           int ChooseDataSet(const std::string&) override { return id; }
                         } pick;
                         pick.id = ids->at(static_cast<std::size_t>(c.testType));
                         TDataSetCommands& commands = session.Window()->DataSets()->Commands();
                         IDataSetChooser* chooser = commands.Chooser;
                         commands.Chooser = &pick;
                         commands.Open();
                         commands.Chooser = chooser;
                         for (const char* box : c.boxes)
                           if (!w.Checked(box)) w.Click(box);
                         ASSERT_TRUE(w.SheetOffered(c.sheet));
                         w.ShowSheet(c.sheet);
                         QApplication::processEvents();
                         ASSERT_EQ(window.width(), 1024);
                         QWidget* data = w.Find(c.dataPane);
                         ASSERT_TRUE(data && data->isVisible());
                         if (c.resultsPane) {
                           QWidget* results = w.Find(c.resultsPane);
                           ASSERT_TRUE(results && results->isVisible());
                           ASSERT_GE(data->x(), results->x() + results->width()) << "the data pane stands beside the results";
                         }
                         for (const char* name : c.whole) {
                           SCOPED_TRACE(name);
                           auto* grid = qobject_cast<QTableView*>(w.Find(name));
                           ASSERT_TRUE(grid && grid->isVisible() && grid->model());
                           ASSERT_GE(grid->model()->columnCount(), 2);
                           EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
                           for (int column = 0; column < grid->model()->columnCount(); ++column) {
                             if (grid->isColumnHidden(column)) continue;
                             const int left = grid->columnViewportPosition(column);
                             const int right = left + grid->columnWidth(column);
                             EXPECT_TRUE(left >= 0 && right <= grid->viewport()->width())
                                 << "column " << column << " ("
                                 << grid->model()->headerData(column, Qt::Horizontal).toString().toStdString()
                                 << ") at x=" << left << ".." << right << " of a table " << grid->viewport()->width()
                                 << " wide";
                           }
                         }
                         for (const char* name : c.scrolled) {
                           SCOPED_TRACE(name);
                           auto* grid = qobject_cast<QTableView*>(w.Find(name));
                           ASSERT_TRUE(grid && grid->isVisible());
                           if (grid->horizontalHeader()->length() > grid->viewport()->width())
                             EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
                         }
                         ++checked;
                       }});
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
  EXPECT_EQ(checked, static_cast<int>(std::size(cases)));
}

// A time consolidated data set's results, in the main window: every grid of the two flow
// curves shows both rows without scrolling.
TEST(WindowLayoutResults, ResultGridsOfTwoFlowCurvesShowBothRows) {
  e2e::Session session(LayoutOptions());
  e2e::Scenario s{"two-curves", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  s.steps.push_back({"time-consolidated", [ids](e2e::Session& session, e2e::WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       TAnalysisPages* pages = session.Window()->Analysis();
                       ASSERT_TRUE(pages->OpenDataSet(ids->at(1), false));
                       for (const char* box : {"ckbx_FRR1", "ckbx_DR1", "ckbx_HR1", "ckbx_FLR1"})
                         if (!w.Checked(box)) w.Click(box);
                       const std::pair<const char*, const char*> grids[] = {{"FL1ResGrid", "tbsht_FL1ResDat"},
                                                                            {"FR1ResGrid", "tbsht_FR1ResDat"},
                                                                            {"D1ResGrid", "tbsht_D1ResDat"},
                                                                            {"M1ResGrid", "tbsht_M1ResDat"}};
                       for (const auto& [name, sheet] : grids) {
                         w.ShowSheet(sheet);
                         QApplication::processEvents();
                         auto* grid = w.Window().Widgets().As<QTableView>(name);
                         ASSERT_TRUE(grid && grid->isVisible()) << name;
                         ASSERT_EQ(grid->model()->rowCount(), 2) << name;
                         EXPECT_LE(grid->rowViewportPosition(1) + grid->rowHeight(1), grid->viewport()->height())
                             << name << ": the time curve's row is cut off";
                       }
                     }});
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
}

// The main window as a window manager whose title bar takes 46 px leaves it on a 1280 x 800
// screen, before any data set is open (every field of the hopper design shows) and with a flow
// function, a time consolidated one and its core flow design open: every control of the result
// panes is whole and none lies over another; a pane shorter than its controls scrolls to them.
// (The hopper's results pane held more than its sheet: its tables lay over the "Time
// Consolidated" caption and the next table, the friction file's Choose button was cut at the
// sheet's edge; the rat-hole profile ran past the sheet.)
TEST(WindowLayoutResults, ResultPanesShowEveryControlWholeAt1280x800) {
  e2e::Session session(LayoutOptions());
  e2e::Scenario s{"result-panes", "", e2e::InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](e2e::Session& session) {
    *ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  const std::vector<const char*> everyResultSheet{"tbsht_S1Res",    "tbsht_FL1ResDat", "tbsht_FR1ResDat",
                                                  "tbsht_D1ResDat", "tbsht_M1ResDat",  "tbsht_C1ResDat"};
  struct Case {
    const char* name;
    int testType;  // -1: no data set open
    bool coreFlow;
    std::vector<const char*> sheets;
  };
  int checked = 0;
  for (const Case& c : {Case{"no data set", -1, false, {"tbsht_M1ResDat"}}, Case{"flow function", 0, false, everyResultSheet},
                        Case{"time consolidated", 1, false, everyResultSheet},
                        Case{"core flow", 1, true, everyResultSheet}})
    s.steps.push_back({c.name, [ids, c, &checked](e2e::Session& session, e2e::WindowDriver& w) {
                         SCOPED_TRACE(c.name);
                         w.ShowPage("tbsht_Analysis");
                         if (c.testType >= 0) {
                           ASSERT_TRUE(session.Window()->Analysis()->OpenDataSet(ids->at(c.testType), false));
                         }
                         if (c.coreFlow) w.Click("rbtn_Core");
                         w.Window().showNormal();
                         w.Window().resize(1280, 800 - 46);
                         QApplication::processEvents();
                         for (const char* sheet : c.sheets) {
                           if (!w.SheetOffered(sheet)) continue;
                           w.ShowSheet(sheet);
                           QApplication::processEvents();
                           e2e::CheckPaneControlsWhole(w, sheet);
                           ++checked;
                         }
                       }});
  EXPECT_EQ(e2e::RunScenario(session, s), 0);
  EXPECT_GE(checked, 10);
}

}  // namespace

// The step grid's titles stand over the grid's shown columns, one each, in order, for every
// test type: a test type that hides a column leaves no empty title box, and a title is as wide
// as its column and starts where the column's cells start.
TEST_F(WindowLayoutTest, StepGridTitlesStandOverTheirColumns) {
  e2e::Session session(LayoutOptions());
  int checked = 0;
  const int code = e2e::RunScenario(
      session, *e2e::ScenarioRegistry::Instance().Find("page-layouts"), [&](const std::string& step, e2e::WindowDriver& w) {
        if (!step.ends_with("-template")) return;
        QApplication::processEvents();
        auto* grid = w.Window().Widgets().As<QTableView>("LoadsGrid");
        ASSERT_NE(grid, nullptr);
        std::vector<std::pair<int, int>> columns, titles;  // left edge and width in the window
        for (int c = 0; c < grid->model()->columnCount(); ++c)
          if (!grid->isColumnHidden(c))
            columns.emplace_back(grid->viewport()->mapTo(&w.Window(), QPoint(grid->columnViewportPosition(c), 0)).x(),
                                 grid->columnWidth(c));
        for (int i = 0; i < 4; ++i) {
          auto* title = w.Window().Widgets().As<QLabel>("hdr_LoadsGrid_Section" + std::to_string(i));
          if (!title->isVisible() || title->width() == 0) continue;
          EXPECT_FALSE(title->text().isEmpty()) << step << ": an empty title box over column " << i;
          titles.emplace_back(title->mapTo(&w.Window(), QPoint(0, 0)).x(), title->width());
        }
        EXPECT_EQ(titles, columns) << step;
        EXPECT_GE(columns.size(), 3u) << step;
        // The test method's controls for this test type read whole as well.
        QWidget* pane = w.Window().Widgets().Widget("test_tlwn");
        for (QAbstractButton* button : ShownInLayout<QAbstractButton>(pane))
          if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << step << ": " << button->text().toStdString();
          }
        for (QLabel* label : ShownInLayout<QLabel>(pane))
          if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << step << ": " << label->text().toStdString();
          }
        for (QLineEdit* edit : ShownInLayout<QLineEdit>(pane))
          if (!edit->text().isEmpty() && !qobject_cast<QComboBox*>(edit->parentWidget())) {
            EXPECT_GE(edit->contentsRect().width() - 2 * 2, edit->fontMetrics().horizontalAdvance(edit->text()))
                << step << ": " << edit->objectName().toStdString() << " \"" << edit->text().toStdString() << "\"";
          }
        // The shown columns follow one another: a hidden column leaves no gap.
        for (std::size_t k = 1; k < columns.size(); ++k)
          EXPECT_EQ(columns[k].first, columns[k - 1].first + columns[k - 1].second) << step << " column " << k;
        ++checked;
      });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(checked, 2);
}

// Crowded pages keep their controls in sight at the default window size: the sample toolbar
// shows all its commands, "Delete Sample" and "Data Management" beside "New Sample" and "Save
// Sample", and three graphs ticked on the
// Custom page all lie within the page.
TEST_F(WindowLayoutTest, CrowdedPagesKeepTheirControlsInSight) {
  e2e::Session session(LayoutOptions());
  const int code = e2e::RunScenario(
      session, *e2e::ScenarioRegistry::Instance().Find("page-layouts"), [&](const std::string& step, e2e::WindowDriver& w) {
        QApplication::processEvents();
        const MainFormWidgets& widgets = w.Window().Widgets();
        if (step == "wall-friction-template") {
          auto* bar = widgets.As<QToolBar>("sample_tlbr");
          ASSERT_NE(bar, nullptr);
          for (const char* item : {"newsamp_bitem", "savesamp_bitem", "delsamp_bitem", "btn_Manage"}) {
            QWidget* button = bar->widgetForAction(widgets.Action(item));
            ASSERT_NE(button, nullptr) << item;
            EXPECT_TRUE(button->isVisible()) << item << " is behind the toolbar's extension";
            EXPECT_TRUE(bar->rect().contains(RectIn(bar, button))) << item;
          }
        }
        if (step == "custom-page-three-graphs") {
          QWidget* page = widgets.Widget("tbsht_Custom");
          int graphs = 0;
          for (const char* name : {"R1Graph_tlwn", "S1Graph_tlwn", "FL1Graph_tlwn"}) {
            auto* window = widgets.As<TDkToolWindow>(name);
            ASSERT_NE(window, nullptr) << name;
            ASSERT_TRUE(window->isVisible()) << name;
            EXPECT_TRUE(page->rect().contains(RectIn(page, window)))
                << name << " at " << RectIn(page, window).x() << "," << RectIn(page, window).y() << " size "
                << window->width() << "x" << window->height() << " on a page of " << page->width() << "x"
                << page->height();
            ++graphs;
          }
          EXPECT_EQ(graphs, 3);
        }
      });
  EXPECT_EQ(code, 0);
}

// The two-line width of a title is kept per font and text: a title read again in another font,
// or another title in the same font, is measured afresh, and the same one gives the same width.
TEST(HeaderTitleWidth, FollowsTheFontAndTheText) {
  QLabel label("Major principal stress");
  const int first = HeaderGridLink::TitleWidth(label);
  const QFont font = label.font();
  QFont larger = font;
  larger.setPointSizeF(larger.pointSizeF() * 2);
  label.setFont(larger);
  EXPECT_GT(HeaderGridLink::TitleWidth(label), first);
  label.setFont(font);
  label.setText("Major principal stress at steady state flow");
  EXPECT_GT(HeaderGridLink::TitleWidth(label), first);
  label.setText("Major principal stress");
  EXPECT_EQ(HeaderGridLink::TitleWidth(label), first);
}

// A title's height is kept per font, text, width and the label's settings: after a change of
// any of them the height is the label's own for its new state, never the one kept before.
TEST(HeaderTitleHeight, FollowsEverythingTheTitlesLayoutDependsOn) {
  const struct {
    const char* what;
    std::function<void(QLabel&, int&)> change;
  } cases[] = {
      {"a narrower column", [](QLabel&, int& width) { width /= 2; }},
      {"a larger font",
       [](QLabel& label, int&) {
         QFont larger = label.font();
         larger.setPointSizeF(larger.pointSizeF() * 2);
         label.setFont(larger);
       }},
      {"a longer title", [](QLabel& label, int&) { label.setText(label.text() + " at steady state flow"); }},
      {"contents margins", [](QLabel& label, int&) { label.setContentsMargins(0, 20, 0, 20); }},
      {"a frame", [](QLabel& label, int&) {
         label.setFrameStyle(QFrame::Box);
         label.setLineWidth(6);
       }},
      {"a margin", [](QLabel& label, int&) { label.setMargin(15); }},
      {"no word wrap", [](QLabel& label, int&) { label.setWordWrap(false); }},
  };
  for (const auto& c : cases) {
    QLabel label("Major principal stress at steady state flow");
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignCenter);
    int width = 90;
    const int before = HeaderGridLink::TitleHeight(label, width);
    EXPECT_EQ(before, label.heightForWidth(width)) << c.what;
    c.change(label, width);
    const int after = label.heightForWidth(width);
    ASSERT_NE(after, before) << c.what << " leaves the height as it was: the case tells nothing";
    EXPECT_EQ(HeaderGridLink::TitleHeight(label, width), after) << c.what;
  }
}
