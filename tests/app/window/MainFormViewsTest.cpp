#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>
#include <memory>
#include <optional>

#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "Clock.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DateUtils.h"
#include "DkCustomItem.h"
#include "DkDock.h"
#include "DkPopupMenu.h"
#include "DkPopupWindow.h"
#include "DkToolWindow.h"
#include "FlowFunctionFixture.h"
#include "LineGrid.h"
#include "NumEdit.h"
#include "widgets/GridHeightToRows.h"
#include "StringGrid.h"
#include "window/MainForm.h"
#include "MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "datasets/OpenDataForm.h"
#include "ProgramState.h"
#include "ScriptedDialogService.h"
#include "pages/StatisticsPage.h"
#include "toolwindows/ToolWindowWiring.h"
#include "Units.h"
#include "VirtualFtdiDriver.h"

using namespace apptest;

namespace {

// The real main window, started, for the result panes, the Custom page and the
// Statistics page.
class MainFormViewsTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();
  }

  MainFormWidgets& W() { return form->Widgets(); }
  // Brings `sheet` to the front as the user does, every page it lies on first, and runs the
  // events that follows.
  void ShowSheet(const std::string& sheet) {
    std::vector<std::string> path;
    for (const ControlEntry* e = FindControlEntry(sheet); e; e = FindControlEntry(e->Parent))
      if (std::string_view(e->Class) == "TTabSheet") path.insert(path.begin(), e->Name);
    for (const std::string& each : path)
      W().As<QTabWidget>(FindControlEntry(each)->Parent)->setCurrentWidget(W().Widget(each));
    QCoreApplication::processEvents();
  }
  // The window's pages fit their area: neither way does it scroll.
  void ExpectNoScrolling(const std::string& after) {
    auto* pages = form->findChild<QScrollArea*>(QStringLiteral("pages_scroller"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->horizontalScrollBar()->maximum(), 0) << after;
    EXPECT_EQ(pages->verticalScrollBar()->maximum(), 0) << after;
  }
  TDkCustomItem* Item(const std::string& name) {
    if (TDkCustomItem* item = form->MenuItem(name)) return item;
    return form->ToolWindows().PopupItem(name);
  }
  // The View menu opens, then the item is clicked (its check mark toggles first).
  void ClickView(const std::string& item) {
    Item("mni_View")->Click();
    Item(item)->Click();
  }
  bool TabShown(const char* pageControl, int index) { return W().As<QTabWidget>(pageControl)->isTabVisible(index); }
  bool Hidden(const char* name) { return W().Widget(name)->isHidden(); }
};

TEST_F(MainFormViewsTest, TheViewMenuHidesWindowsTheirTabsAndTheirPage) {
  struct Step {
    const char* item;
    bool resDatTab, graphTab, zuriPageTab;
  };
  const Step steps[] = {
      {"view_item9", true, true, true},     // FL1Res hidden, FL1Data still shows
      {"view_item10", false, true, true},   // both hidden: the Results/Data tab goes
      {"view_item8", false, false, false},  // the graph as well: the Vuzi Function tab goes
  };
  for (const Step& s : steps) {
    ClickView(s.item);
    EXPECT_EQ(TabShown("pgctrl_ZuriOne", 1), s.resDatTab) << s.item;
    EXPECT_EQ(TabShown("pgctrl_ZuriOne", 0), s.graphTab) << s.item;
    EXPECT_EQ(TabShown("pgctrl_analysis", 2), s.zuriPageTab) << s.item;
  }
  EXPECT_TRUE(Hidden("FL1Graph_tlwn"));
  EXPECT_FALSE(W().As<QCheckBox>("ckbx_FLG1")->isChecked());
  // The other pages the blank report template shows stay.
  EXPECT_TRUE(TabShown("pgctrl_analysis", 0));
  EXPECT_TRUE(TabShown("pgctrl_analysis", 4));

  // Showing the graph again brings its page to the front.
  W().As<QTabWidget>("pgctrl_main")->setCurrentIndex(0);
  ClickView("view_item8");
  EXPECT_FALSE(Hidden("FL1Graph_tlwn"));
  EXPECT_TRUE(TabShown("pgctrl_analysis", 2));
  EXPECT_FALSE(TabShown("pgctrl_ZuriOne", 1));
  EXPECT_EQ(W().As<QTabWidget>("pgctrl_main")->currentIndex(), 1);
  EXPECT_EQ(W().As<QTabWidget>("pgctrl_analysis")->currentIndex(), 2);
  EXPECT_TRUE(W().As<QCheckBox>("ckbx_FLG1")->isChecked());
  Item("mni_View")->Click();
  EXPECT_TRUE(Item("view_item8")->Checked());
  EXPECT_FALSE(Item("view_item9")->Checked());
  Shot("views-analysis-zuri.png");
}

// A wall friction data set withdraws the hopper graph; the next flow function offers it again,
// with its tab, in mass flow and in core flow, without a Display box touched.
TEST_F(MainFormViewsTest, TheHopperGraphComesBackAfterAWallFrictionDataSet) {
  TDbConnection& db = module->SX_Connect;
  const int flow = AddFlowFunctionDataSet(db);
  db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
             "TestType, StressCount) VALUES ('Steel', 'W1', 'S1', 800, 0.5, 2, 3)");
  const int wall = static_cast<int>(db.LastInsertRowId());
  int step = 0;
  auto row = [&](int locus, double normal, double shear, double density) {
    db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
               "NormalStress, ShearStress, Density) VALUES (:a, :b, 1, 0, :c, 0, :d, :e, :f)",
               {wall, ++step, locus, normal, shear, density});
  };
  for (double n : {2.0, 4.0, 6.0}) row(0, n, 0, 800 + 10 * n);
  for (double n : {6.0, 4.0, 2.0}) row(1, n, 0.4 * n + 0.2, 0);
  // Whether the tab of a sheet is shown in the page control that holds it.
  auto tabShown = [this](const char* sheet) {
    QWidget* page = W().Widget(sheet);
    for (QWidget* p = page ? page->parentWidget() : nullptr; p; p = p->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs->indexOf(page) >= 0 && tabs->isTabVisible(tabs->indexOf(page));
    return false;
  };
  // Opened as the Open command does, with the Hopper Design sheet in front.
  struct Pick : IDataSetChooser {
    int id = 0;
    int ChooseDataSet(const std::string&) override { return id; }
  } pick;
  TDataSetCommands& dataSets = form->DataSets()->Commands();
  IDataSetChooser* chooser = dataSets.Chooser;
  dataSets.Chooser = &pick;
  auto open = [&](int id) {
    pick.id = id;
    dataSets.Open();
    return SlotSampleIDs[0] == id;
  };
  W().As<QTabWidget>("pgctrl_main")->setCurrentIndex(1);
  W().As<QTabWidget>("pgctrl_analysis")->setCurrentIndex(5);
  // A wall friction data set first of all, then a flow function.
  ASSERT_TRUE(open(wall));
  ASSERT_TRUE(open(flow));
  EXPECT_TRUE(tabShown("tbsht_M1Graph"));
  EXPECT_FALSE(Hidden("M1Graph_tlwn"));
  for (const char* mode : {"rbtn_Mass", "rbtn_Core"}) {
    ASSERT_TRUE(open(flow)) << mode;
    W().As<QAbstractButton>(mode)->click();
    const char* graph = std::string(mode) == "rbtn_Core" ? "tbsht_C1Graph" : "tbsht_M1Graph";
    ASSERT_TRUE(tabShown(graph)) << mode;
    // The graph in front when the wall friction data set comes.
    QWidget* page = W().Widget(graph);
    qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())->setCurrentWidget(page);
    ASSERT_TRUE(open(wall)) << mode;
    EXPECT_FALSE(tabShown("tbsht_M1Graph")) << mode;
    ASSERT_TRUE(open(flow)) << mode;
    // The wall friction data set left mass flow checked: its graph, results and sheet show.
    EXPECT_TRUE(W().As<QAbstractButton>("rbtn_Mass")->isChecked()) << mode;
    EXPECT_TRUE(W().As<QCheckBox>("ckbx_HG1")->isChecked()) << mode;
    EXPECT_FALSE(Hidden("M1Graph_tlwn")) << mode;
    for (const char* sheet : {"tbsht_M1Graph", "tbsht_M1ResDat", "tbsht_HopperOne"})
      EXPECT_TRUE(tabShown(sheet)) << mode << " " << sheet;
  }
  dataSets.Chooser = chooser;
}

TEST_F(MainFormViewsTest, PaneBoxesShowAndHideTheirWindowsAndKeepTheirMarkWhenWithdrawn) {
  // The blank report template leaves the stress results out.
  auto* box = W().As<QCheckBox>("ckbx_SR1");
  ASSERT_FALSE(box->isChecked());
  EXPECT_TRUE(Hidden("S1Res_tlwn"));
  box->click();
  EXPECT_FALSE(Hidden("S1Res_tlwn"));
  EXPECT_TRUE(TabShown("pgctrl_StressOne", 1));
  box->click();
  EXPECT_TRUE(Hidden("S1Res_tlwn"));
  EXPECT_FALSE(TabShown("pgctrl_StressOne", 1));

  ToolWindowRules& rules = form->ToolWindows().Rules();
  rules.EnablePaneBoxes(false, {"ckbx_RG1", "ckbx_RD1"});
  EXPECT_TRUE(Hidden("R1Graph_tlwn"));
  EXPECT_TRUE(Hidden("pnl_RawOne"));
  EXPECT_FALSE(TabShown("pgctrl_analysis", 0));
  EXPECT_FALSE(Item("mni_RawGraph")->Visible());
  EXPECT_TRUE(W().As<QCheckBox>("ckbx_RG1")->isChecked());
  rules.EnablePaneBoxes(true, {"ckbx_RG1", "ckbx_RD1"});
  EXPECT_FALSE(Hidden("R1Graph_tlwn"));
  EXPECT_FALSE(Hidden("pnl_RawOne"));
  EXPECT_TRUE(TabShown("pgctrl_analysis", 0));
  EXPECT_TRUE(TabShown("pgctrl_RawOne", 0));

  // The comparison's hopper row has its one box in the Results column.
  rules.EnablePaneBoxes(false, {"ckbx_HRC"});
  EXPECT_TRUE(Hidden("pnl_HopperComp"));
  EXPECT_FALSE(TabShown("pgctrl_comparison", 3));
  rules.EnablePaneBoxes(true, {"ckbx_HRC"});
  EXPECT_FALSE(Hidden("pnl_HopperComp"));
  EXPECT_TRUE(TabShown("pgctrl_comparison", 3));
  W().As<QTabWidget>("pgctrl_main")->setCurrentIndex(2);
  Shot("views-comparison-page.png");
}

// A run started from the Tests page offers the raw-data panes one box after the other while
// the Analysis page is behind it (after an Open that withdrew them). When the operator brings
// the Analysis page to the front, its tab bar has a place for the Raw Data tab, and that tab
// a place for its Graph and Data tabs: a tab the controls call shown can be seen and clicked.
TEST_F(MainFormViewsTest, PanesOfferedWhileTheirPageIsBehindGetTabsTheOperatorSees) {
  auto* pages = W().As<QTabWidget>("pgctrl_main");
  auto* analysis = W().As<QTabWidget>("pgctrl_analysis");
  auto* raw = W().As<QTabWidget>("pgctrl_RawOne");
  ASSERT_TRUE(pages && analysis && raw);
  ASSERT_TRUE(form->isVisible());
  // Where the operator would click: the tab bar answers the tab's own index there.
  const auto clickable = [](QTabWidget& tabs, int index) {
    QCoreApplication::processEvents();
    const QRect place = tabs.tabBar()->tabRect(index);
    return tabs.tabBar()->isVisible() && !place.isEmpty() && tabs.tabBar()->tabAt(place.center()) == index;
  };
  pages->setCurrentWidget(W().Widget("tbsht_Analysis"));
  ASSERT_TRUE(clickable(*analysis, 0));
  // The Open of a data set without readings, on the Analysis page.
  form->ToolWindows().Rules().EnablePaneBoxes(false, {"ckbx_RG1", "ckbx_RD1"});
  EXPECT_FALSE(TabShown("pgctrl_analysis", 0));
  // Run Test on the Tests page: the result pages offer the panes, one box at a time.
  pages->setCurrentWidget(W().Widget("tbsht_Tests"));
  QCoreApplication::processEvents();
  form->ToolWindows().PaneRules().EnablePaneBoxes(true, "ckbx_RG1");
  form->ToolWindows().PaneRules().EnablePaneBoxes(true, "ckbx_RD1");
  pages->setCurrentWidget(W().Widget("tbsht_Analysis"));
  EXPECT_TRUE(TabShown("pgctrl_analysis", 0));
  EXPECT_TRUE(clickable(*analysis, 0)) << "the Raw Data tab has no place on the Analysis page's tab bar";
  analysis->setCurrentIndex(0);
  EXPECT_TRUE(clickable(*raw, 0)) << "the Graph tab has no place on the Raw Data sheet";
  EXPECT_TRUE(clickable(*raw, 1)) << "the Data tab has no place on the Raw Data sheet";
  for (int index = 1; index < analysis->count(); ++index) {
    if (analysis->isTabVisible(index)) {
      EXPECT_TRUE(clickable(*analysis, index)) << index;
    }
  }
  Shot("views-raw-data-offered-behind.png");
}

TEST_F(MainFormViewsTest, ThePopupDocksOnTheCustomPageWhichTheViewMenuThenOpens) {
  auto* window = W().As<TDkToolWindow>("R1Graph_tlwn");
  form->ToolWindows().CustomPopup()->Items()->FirePopup(nullptr, false);
  Item("custompu_item3")->Click();
  ASSERT_NE(window->CurrentDock(), nullptr);
  EXPECT_EQ(window->CurrentDock()->Name(), "custom_top_dock");
  // Both raw-data windows left their tabs? Only the graph did; its tab stays while it is visible.
  ClickView("mni_RawGraph");  // hide
  W().As<QTabWidget>("pgctrl_main")->setCurrentIndex(0);
  W().As<QTabWidget>("pgctrl_analysis")->setCurrentIndex(4);
  ClickView("mni_RawGraph");  // show: the Custom page, the Analysis page left alone
  EXPECT_EQ(W().As<QTabWidget>("pgctrl_main")->currentIndex(), 5);
  EXPECT_EQ(W().As<QTabWidget>("pgctrl_analysis")->currentIndex(), 4);
  form->ToolWindows().CustomPopup()->Items()->FirePopup(nullptr, false);
  EXPECT_TRUE(Item("custompu_item3")->Checked());
  // The operator moved a window to the left dock: the popup leaves it there.
  auto* left = W().As<TDkDock>("custom_left_dock");
  W().As<TDkToolWindow>("S1Data_tlwn")->SetCurrentDock(left);
  form->ToolWindows().CustomPopup()->Items()->FirePopup(nullptr, false);
  EXPECT_FALSE(Item("custompu_item7")->Checked());
  Item("custompu_item7")->SetChecked(false);
  form->ToolWindows().Rules().custompu_item17Click(7);
  EXPECT_EQ(W().As<TDkToolWindow>("S1Data_tlwn")->CurrentDock(), left);
  Shot("views-custom-page.png");

  Item("custompu_item3")->Click();  // unchecked: back on its own dock
  EXPECT_EQ(window->CurrentDock()->Name(), "R1Graph_dock");
  EXPECT_FALSE(window->isHidden());
}

// The Statistics page waits for its first show: the start builds none of it, and the show gives
// it what the start gives the pages it builds (the inputs' values, masks and unit titles as on
// the Analysis page, the list's titles, the template bar and the items).
TEST_F(MainFormViewsTest, TheStatisticsPageIsBuiltAtItsFirstShowAsTheStartLeftIt) {
  for (const char* name : {"FileListGrid", "nedt_WAngle", "cbx_StatRep", "pnl_StatResults"})
    EXPECT_EQ(form->findChild<QWidget*>(name), nullptr) << name;
  W().As<QTabWidget>("pgctrl_main")->setCurrentIndex(3);
  QCoreApplication::processEvents();
  auto* grid = form->findChild<TLineGrid*>("FileListGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isVisible());
  EXPECT_EQ(grid->Cells(1, 0), "Product Name");
  EXPECT_EQ(grid->Cells(0, 1), "1");
  const auto edit = [this](const char* name) { return W().As<TNumEdit>(name); };
  const std::pair<const char*, const char*> sameAsAnalysis[] = {
      {"nedt_ZuriIndex3", "nedt_ZuriIndex1"}, {"nedt_BinDim3", "nedt_BinDim1"},
      {"nedt_BinHt3", "nedt_BinHt1"},         {"nedt_ArchFF3", "nedt_ArchFF1"}};
  for (const auto& [statistics, analysis] : sameAsAnalysis) {
    ASSERT_NE(edit(statistics), nullptr) << statistics;
    EXPECT_EQ(edit(statistics)->Text(), edit(analysis)->Text()) << statistics;
    EXPECT_EQ(edit(statistics)->Mask(), edit(analysis)->Mask()) << statistics;
  }
  EXPECT_EQ(edit("nedt_WAngle")->Mask(), edit("nedt_ZuriIndex1")->Mask());
  const auto text = [this](const char* name) { return W().As<QLabel>(name)->text().toStdString(); };
  EXPECT_FALSE(text("lbl_StressUnit1").empty());
  EXPECT_EQ(text("lbl_StressUnit7"), text("lbl_StressUnit1"));
  EXPECT_EQ(text("lbl_StressUnit8"), text("lbl_StressUnit1"));
  EXPECT_FALSE(text("lbl_DistUnit1").empty());
  EXPECT_EQ(text("lbl_DistUnit14"), text("lbl_DistUnit1"));
  EXPECT_TRUE(W().As<QAbstractButton>("btn_StatRep")->font().bold());
  EXPECT_TRUE(W().Action("add_bitem")->isEnabled());  // through the open-data dialog
  EXPECT_FALSE(W().Action("SaveStatRep_bitem")->toolTip().isEmpty());
  auto* templates = W().As<QComboBox>("cbx_StatRep");
  EXPECT_TRUE(templates->isEditable());
  EXPECT_GT(templates->count(), 0);
  EXPECT_EQ(templates->currentIndex(), 0);  // the blank template, as the settings name none
  EXPECT_TRUE(Hidden("pnl_WallStats"));
}

// The result and data panes of the Comparison page have their controls built at their first
// show: the start builds the panes (placed on their docks) but none of their grids, and the show
// gives the grids what the start gives those it builds (columns, unit and angle titles, the unit
// rows over them, the comparison slots stacked and hidden until filled), with no page scrolling
// for controls not laid out.
TEST_F(MainFormViewsTest, TheComparisonResultAndDataPanesAreBuiltAtTheirFirstShowAsTheStartLeftThem) {
  for (const char* name : {"FRCResGrid", "DCResGrid", "DCDensResGrid", "HCResGrid", "FLCDataGrid1", "FRCDataGrid8",
                           "DCDataGrid4", "hdr_FRC_Res"})
    EXPECT_EQ(form->findChild<QWidget*>(name), nullptr) << name << " built at the start";
  for (const char* pane : {"FRCRes_tlwn", "FLCData_tlwn", "HCRes_tlwn"}) {
    auto* window = form->findChild<TDkToolWindow*>(pane);
    ASSERT_NE(window, nullptr) << pane;
    EXPECT_NE(window->CurrentDock(), nullptr) << pane;
  }
  const auto showSheet = [this](const std::string& sheet) { ShowSheet(sheet); };
  const auto noScrolling = [this](const char* after) { ExpectNoScrolling(after); };
  const auto title = [](QTableView* grid, int column) {
    return grid->model()->headerData(column, Qt::Horizontal, Qt::EditRole).toString().toStdString();
  };

  // Every pane offered, as data sets of every kind on the page offer them.
  for (int tag = 3; tag <= 29; ++tag)
    if (QWidget* box = W().Widget(PaneBoxName(tag))) box->setEnabled(true);
  W().Action("DockDefBtn")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->findChild<QWidget*>("FRCResGrid"), nullptr) << "built by the panes' placing";
  showSheet("tbsht_FRCRes");
  auto* results = form->findChild<QTableView*>("FRCResGrid");
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(results->isVisible());
  ASSERT_NE(results->model(), nullptr) << "not completed when shown";
  EXPECT_EQ(results->model()->columnCount(), 4);
  EXPECT_EQ(title(results, 2), "(\u00B0)");
  EXPECT_EQ(title(results, 3), "(\u00B0)");
  // The unit row stands over the columns.
  int x = results->frameWidth() - results->horizontalHeader()->offset();
  for (int c = 0; c < 4; ++c) {
    auto* section = W().As<QLabel>("hdr_FRC_Res_Section" + std::to_string(c));
    ASSERT_NE(section, nullptr) << c;
    const int width = results->isColumnHidden(c) ? 0 : results->columnWidth(c);
    EXPECT_EQ(section->geometry().x(), x) << "section " << c;
    EXPECT_EQ(section->width(), width) << "section " << c;
    x += width;
  }
  noScrolling("the friction angle results shown");

  // The hopper results, looked up before they show, carry the distance unit's titles.
  auto* hopper = qobject_cast<QTableView*>(W().Widget("HCResGrid"));
  ASSERT_NE(hopper, nullptr);
  ASSERT_NE(hopper->model(), nullptr);
  EXPECT_EQ(title(hopper, 1), title(hopper, 2));
  EXPECT_EQ(title(hopper, 1), "(" + W().As<QLabel>("lbl_DistUnit1")->text().toStdString() + ")");

  // The data panes stack their eight slots, each hidden until a data set fills it.
  showSheet("tbsht_FLCData");
  ASSERT_NE(form->findChild<QScrollArea*>("FLCData_tlwn_Slots"), nullptr);
  for (int slot = 1; slot <= 8; ++slot) {
    auto* grid = form->findChild<QTableView*>("FLCDataGrid" + QString::number(slot));
    ASSERT_NE(grid, nullptr) << slot;
    EXPECT_FALSE(grid->isVisible()) << slot;
    EXPECT_EQ(grid->model(), nullptr) << slot << " completed while its slot is empty";
  }
  noScrolling("the flow function comparison data shown");
}

// The Analysis page's result and data panes (but the flow function results, whose line choice the
// plot files read at the start) have their controls built at their first show, as the start
// leaves those it builds: the grids kept to their rows' height as those of a pane built at the
// start, the profile's rows, the column groups captioned, no page scrolling.
TEST_F(MainFormViewsTest, TheAnalysisResultAndDataPanesAreBuiltAtTheirFirstShowAsTheStartLeftThem) {
  for (const char* name : {"S1DataGrid", "FL1DataGrid", "FR1ResGrid", "D1ResGrid", "M1ResGrid", "M1DataGrid",
                           "C1ResGrid", "C1DataGrid", "hdr_ZuriData", "lbl_DensFile", "btn_HopperFile"})
    EXPECT_EQ(form->findChild<QObject*>(name), nullptr) << name << " built at the start";
  ASSERT_NE(form->findChild<QTableView*>("FL1ResGrid"), nullptr);  // its pane is built at the start
  for (int tag = 3; tag <= 29; ++tag)
    if (QWidget* box = W().Widget(PaneBoxName(tag))) box->setEnabled(true);
  W().Action("DockDefBtn")->trigger();
  QCoreApplication::processEvents();
  const auto showSheet = [this](const std::string& sheet) {
    ShowSheet(sheet);
    ExpectNoScrolling(sheet);
  };
  showSheet("tbsht_M1ResDat");
  auto* hopperResults = form->findChild<QTableView*>("M1ResGrid");
  ASSERT_NE(hopperResults, nullptr);
  ASSERT_TRUE(hopperResults->isVisible());
  ASSERT_NE(hopperResults->model(), nullptr);
  EXPECT_EQ(hopperResults->model()->columnCount(), 3);
  // Kept to its title row's and two rows' height, as measured shown.
  EXPECT_EQ(hopperResults->minimumHeight(), GridHeightForRows(*hopperResults, 2));
  auto* caption = form->findChild<QLabel*>("lbl_DensFile");
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->text().isEmpty());
  EXPECT_EQ(form->findChild<QTableView*>("M1DataGrid")->model()->columnCount(), 3);

  showSheet("tbsht_FL1ResDat");
  auto* flowData = form->findChild<QTableView*>("FL1DataGrid");
  ASSERT_NE(flowData, nullptr);
  ASSERT_NE(flowData->model(), nullptr);
  EXPECT_EQ(flowData->model()->columnCount(), 6);
  auto* groups = form->findChild<QWidget*>("FL1Data_CurveCaptions");
  ASSERT_NE(groups, nullptr);
  EXPECT_TRUE(groups->isVisible());
  EXPECT_EQ(W().Widget("lbl_ZuriColor")->parentWidget(), groups);

  showSheet("tbsht_C1ResDat");
  auto* profile = form->findChild<TStringGrid*>("C1DataGrid");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->ColCount(), 3);
  EXPECT_EQ(profile->minimumHeight(), GridHeightForRows(*profile, 11));  // its unit row and ten depths
}

TEST_F(MainFormViewsTest, StatisticsPageListsTheChosenDataSetsAndOffersTheirResults) {
  auto* grid = W().As<TLineGrid>("FileListGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Cells(1, 0), "Product Name");
  EXPECT_EQ(grid->Cells(0, 1), "1");
  EXPECT_TRUE(Hidden("pnl_WallStats"));
  EXPECT_TRUE(W().Widget("btn_StatRep")->isEnabled());
  EXPECT_TRUE(W().Action("add_bitem")->isEnabled());  // through the open-data dialog

  for (const char* row : {"'Lactose', 'L-17', '3', 2", "'Lactose', 'L-18', '1', 2", "'Starch', 'S-2', '7', 0"})
    module->SX_Connect.Execute(
        std::string("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType) VALUES (") + row + ")");
  std::vector<std::string> titles;
  form->Statistics().SetChooser([&](const std::string& title) {
    titles.push_back(title);
    return std::vector<int>{1, 2};
  });
  ASSERT_TRUE(W().Action("add_bitem")->isEnabled());
  W().Action("add_bitem")->trigger();
  EXPECT_EQ(titles, std::vector<std::string>{"Add Data Files to List"});
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->Cells(2, 2), "L-18");
  EXPECT_EQ(grid->Cells(4, 1), "Wall Friction");
  // A screen reader hears the list's columns by the titles of its first row, not by numbers.
  std::vector<std::string> heard;
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
  for (int i = 0; i < table->childCount(); ++i)
    if (QAccessibleInterface* cell = table->child(i); cell && cell->role() == QAccessible::ColumnHeader)
      heard.push_back(cell->text(QAccessible::Name).toStdString());
  EXPECT_EQ(heard, (std::vector<std::string>{"#", "Product Name", "Batch Number", "Sample #", "Test Type"}));
  // Wall friction only: the wall group is offered, the flow function groups are not.
  EXPECT_FALSE(Hidden("pnl_WallStats"));
  EXPECT_TRUE(W().Widget("WallGrp")->isEnabled());
  EXPECT_TRUE(Hidden("pnl_ZuriStat"));
  EXPECT_FALSE(W().Widget("ckbx_FF_Slope")->isEnabled());
  EXPECT_TRUE(W().Widget("ckbx_Fill_Dens")->isEnabled());
  W().As<QTabWidget>("pgctrl_main")->setCurrentIndex(3);
  Shot("views-statistics-page.png");

  grid->SetRow(1);
  W().Action("del_bitem")->trigger();
  EXPECT_EQ(grid->Cells(1, 1), "Lactose");
  EXPECT_EQ(grid->Cells(2, 1), "L-18");
  EXPECT_EQ(SlotSampleIDs.size(), 10u);
}

// Each column of the list is as wide as its title and the longest text it holds (a sample number
// of ten characters, the longest test type name): none is cut.
TEST_F(MainFormViewsTest, TheStatisticsListShowsItsTitlesAndTestTypesWhole) {
  auto* grid = W().As<TLineGrid>("FileListGrid");
  ASSERT_NE(grid, nullptr);
  for (const char* row : {"'Lactose', 'L-17', 'S-12345678', 1", "'Starch', 'S-2', '7', 3"})
    module->SX_Connect.Execute(
        std::string("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType) VALUES (") + row + ")");
  form->Statistics().SetChooser([](const std::string&) { return std::vector<int>{1, 2}; });
  W().Action("add_bitem")->trigger();
  ASSERT_EQ(grid->Cells(4, 1), "Time Consolidated Vuzi Function");
  const QFontMetrics metrics(grid->font());
  for (int row = 0; row < grid->RowCount(); ++row)
    for (int column = 0; column < grid->ColCount(); ++column) {
      const QString text = QString::fromStdString(grid->Cells(column, row));
      EXPECT_GT(grid->ColWidths(column), metrics.horizontalAdvance(text) + 4) << "\"" << text.toStdString() << "\" is cut";
    }
  // ... and the list shows every column whole, without scrolling.
  EXPECT_GE(grid->sizeHint().width(), grid->columnViewportPosition(4) + grid->ColWidths(4));
  if (grid->isVisible()) {
    EXPECT_LE(grid->columnViewportPosition(4) + grid->ColWidths(4), grid->viewport()->width());
  }
}

TEST_F(MainFormViewsTest, StatisticsAddChoosesThroughTheOpenDataDialog) {
  for (const char* row : {"'Lactose', 'L-17', '3', 2", "'Lactose', 'L-17', '1', 0", "'Starch', 'S-2', '7', 0"})
    module->SX_Connect.Execute(
        std::string("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType, TestDate) "
                    "VALUES (") + row + ", :D)",
        {Date()});
  ASSERT_NE(form->OpenData(), nullptr);
  std::string caption;
  form->OpenData()->Runner = [&](Topen_data_frm& dialog) {
    caption = dialog.Caption();
    dialog.lbx_SampNos->clearSelection();  // nothing selected: every listed sample
    dialog.btn_Open->click();
    return dialog.ModalResult() == mrOk;
  };
  W().Action("add_bitem")->trigger();
  EXPECT_EQ(caption, "Add Data Files to List");
  auto* grid = W().As<TLineGrid>("FileListGrid");
  EXPECT_EQ(grid->Cells(1, 1) + " " + grid->Cells(3, 1), "Lactose 1");
  EXPECT_EQ(grid->Cells(1, 2) + " " + grid->Cells(3, 2), "Lactose 3");
  EXPECT_EQ(grid->Cells(4, 2), "Wall Friction");
  // A later single choice, as Open makes it, takes one data set only.
  EXPECT_EQ(form->ChooseDataSets(DataSetChoice{}).size(), 1u);
}

TEST_F(MainFormViewsTest, TheViewMenuAsShown) {
  ClickView("view_item10");
  TDkCustomItem* view = Item("mni_View");
  TDkPopupWindow* popup = view->CreatePopupWindow(nullptr, nullptr, false, false, false, TPoint{4, 24}, 0);
  ASSERT_NE(popup, nullptr);
  QImage picture = form->grab().toImage();
  {
    QPainter painter(&picture);
    painter.drawImage(QPoint(4, 24), popup->grab().toImage());
  }
  Shot("views-view-menu.png", picture);
  delete popup;
  EXPECT_FALSE(Item("view_item10")->Checked());
  EXPECT_TRUE(Item("view_item9")->Checked());
}

}  // namespace
