// The Analysis and Comparison pages on the built widgets with the analysis behind them, on a
// database of simulator-made data sets: what each test type offers and collapses, the captions
// and axis titles, the filled grids and plot channels, the comparison layout, the option
// handlers and the messages for bad inputs. The layout is checked as a model of control
// states read back from the widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "AnalysisEngine.h"
#include "Comparison.h"
#include "ComparisonList.h"
#include "FullDiskTriggers.h"
#include "ComparisonStore.h"
#include "CoreHelpers.h"
#include "CurveHelpers.h"
#include "DisplayFields.h"
#include "DatasetHelpers.h"
#include "FloatFormat.h"
#include "NumberHelpers.h"
#include "AnalysisFixtureDatabase.h"
#include "AnalysisPagesFixture.h"
#include "pages/AnalysisPages.h"
#include "pages/AnalysisWidgetView.h"
#include "AppTestSupport.h"
#include "ComboBox.h"
#include "pages/ComparisonSlotGrids.h"
#include "widgets/ControlInventory.h"
#include "Controls.h"
#include "widgets/MainFormWidgets.h"
#include "NumEdit.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "pages/ResultPages.h"
#include "pages/ResultPagesWidgetView.h"
#include "ScriptedDialogService.h"
#include "SqlStatement.h"
#include "StringGrid.h"
#include "UiTestEnvironment.h"
#include "settings/UnitSelection.h"
#include "Units.h"

using namespace apptest;

namespace {

// Whether two widgets stand in one row layout of their parent's layout.
bool InOneRow(QWidget* a, QWidget* b) {
  std::function<bool(QLayout*)> search = [&](QLayout* layout) {
    if (!layout) return false;
    if (qobject_cast<QHBoxLayout*>(layout) && layout->indexOf(a) >= 0 && layout->indexOf(b) >= 0) return true;
    for (int i = 0; i < layout->count(); ++i)
      if (search(layout->itemAt(i)->layout())) return true;
    return false;
  };
  return a->parentWidget() && search(a->parentWidget()->layout());
}

class AnalysisPagesTest : public AnalysisPagesFixture {
protected:
  void SetUp() override {
    form.resize(1280, 900);
    AnalysisPagesFixture::SetUp();
  }

  int Id(int testType) const { return AnalysisFixtureDatabase::Get().SampleIds[testType]; }
  TResultPagesWidgetView& view() { return pages->View(); }
  TxXYPlot& Plot(const char* name) { return *view().XYPlot(name); }
  int Points(const char* plot, int channel) { return Plot(plot).Channel(channel)->Count(); }
  bool ChannelVisible(const char* plot, int channel) { return Plot(plot).Channel(channel)->Visible(); }
  std::string XTitle(const char* plot) { return Plot(plot).XAxis(0)->Title(); }
  std::string YTitle(const char* plot) { return Plot(plot).YAxis(0)->Title(); }
  int Rows(const char* grid) { return view().Grid(grid)->model()->rowCount(); }
  std::set<std::string> Offered(int first, int last) {
    std::set<std::string> offered;
    for (int i = first; i <= last; ++i)
      if (pages->PaneOffers()->Offered(kPaneBoxes[i])) offered.insert(kPaneBoxes[i]);
    return offered;
  }
  void Click(const char* name) { widgets.As<QAbstractButton>(name)->click(); }
  void Type(const char* edit, const std::string& text) { widgets.As<TNumEdit>(edit)->SetText(text); }
  void Shot(const std::string& name, const char* mainPage, const char* sheet = nullptr, const char* inner = nullptr) {
    const char* folder = std::getenv("SARNIX_APP_SHOTS");
    if (!folder) return;
    form.show();
    auto select = [&](const char* tabs, const char* page) {
      auto* t = widgets.As<QTabWidget>(tabs);
      t->setCurrentWidget(widgets.Widget(page));
    };
    select("pgctrl_main", mainPage);
    if (sheet) select(FindControlEntry(sheet)->Parent, sheet);
    if (inner) select(FindControlEntry(inner)->Parent, inner);
    QApplication::processEvents();
    form.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
  }
};

// What the Analysis page offers, collapses and titles for each test type, and what the
// analysis of the data set fills.
TEST_F(AnalysisPagesTest, EachTestTypeIsLaidOutAndAnalysed) {
  const std::set<std::string> allPanes{"ckbx_SG1", "ckbx_SR1", "ckbx_SD1", "ckbx_FLG1", "ckbx_FLR1",
                                       "ckbx_FLD1", "ckbx_FRG1", "ckbx_FRR1", "ckbx_FRD1", "ckbx_DG1",
                                       "ckbx_DR1", "ckbx_DD1", "ckbx_HG1", "ckbx_HR1", "ckbx_HD1"};
  struct Case {
    int type;
    std::set<std::string> offered;
    std::vector<std::string> shown, collapsed;
    const char* steadyState;
    const char* stressColumn0;
    const char* frictX;
    const char* frictY;
    const char* densityX;
  };
  const Case cases[] = {
      {0, allPanes, {"pnl_Stress_ZuriRes", "pnl_FR1_ZuriData", "pnl_D1_ZuriData", "pnl_H1_ZuriRes", "rbtn_Mass"},
       {"pnl_Stress_WallRes", "pnl_FL1_time", "pnl_FR1_WallData", "pnl_D1_DensData", "hdr_S1_ZuriRes_Section8",
        "pnl_M1_TimeRes", "pnl_WallFrict", "lbl_S1_TimeTitle"},
       "Steady State", "(kPa)", "Major Principal Consolidating Stress (kPa)",
       "Effective Angle of Internal Friction (°)", "Major Principal Consolidating Stress (kPa)"},
      // The grids name their time rows: no panel only captions them "Time Consolidated".
      {1, allPanes, {"lbl_S1_TimeTitle", "hdr_S1_ZuriRes_Section8", "hdr_ZuriData_Section5"},
       {"pnl_Stress_WallRes", "pnl_M1_TimeData", "hdr_MassData_Section2", "pnl_FL1_time", "pnl_FR1_Time",
        "pnl_D1_Time", "pnl_C1_TimeRes", "pnl_M1_TimeRes", "pnl_C1_TimeData"},
       "Steady State", "(kPa)", "Major Principal Consolidating Stress (kPa)",
       "Effective Angle of Internal Friction (°)", "Major Principal Consolidating Stress (kPa)"},
      {2, {"ckbx_SG1", "ckbx_SR1", "ckbx_SD1", "ckbx_FRG1", "ckbx_FRD1", "ckbx_DG1", "ckbx_DD1", "ckbx_HR1"},
       // The hopper results keep the shape and its Calculate (the wall hopper angles), not the
       // bin size and the flow function's critical values.
       {"pnl_Stress_WallRes", "pnl_FR1_WallData", "pnl_D1_DensData", "pnl_H1_WallRes", "tlbr_WallStress",
        "pnl_WallFrict", "pnl_H1_ZuriRes", "btn_Calculate2"},
       {"pnl_Stress_ZuriRes", "pnl_FR1_ZuriData", "pnl_D1_ZuriData", "rbtn_Mass", "rbtn_Core", "nedt_BinDim1",
        "nedt_BinHt1", "M1ResGrid", "ckbx_HopFile"},
       "Maximum Wall", "(mm)", "Normal Stress (kPa)", "Effective Angle of Wall Friction (°)", "Normal Stress (kPa)"},
      {3, {"ckbx_DG1", "ckbx_DD1"}, {"pnl_D1_DensData"}, {"pnl_D1_ZuriData", "hdr_RawData_Section6"},
       "Steady State", "(kPa)", "Major Principal Consolidating Stress (kPa)",
       "Effective Angle of Internal Friction (°)", "Normal Stress (kPa)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("test type " + std::to_string(c.type));
    ASSERT_TRUE(pages->OpenDataSet(Id(c.type))) << dialogs.LastQuestion().text;
    EXPECT_EQ(Offered(2, 16), c.offered);
    EXPECT_EQ(Offered(0, 1), std::set<std::string>{}) << "no raw data: the raw panes stay withdrawn";
    for (const std::string& name : c.shown) EXPECT_TRUE(view().Shown(name)) << name;
    for (const std::string& name : c.collapsed) EXPECT_FALSE(view().Shown(name)) << name;
    // Nothing in a collapsed panel takes the keyboard (Tab would go where nothing shows); a
    // panel shown again gives it back to its controls.
    for (const std::string& name : c.collapsed) {
      if (!name.starts_with("pnl_")) continue;
      for (const QWidget* inside : widgets.Widget(name)->findChildren<QWidget*>())
        EXPECT_FALSE(inside->isEnabled() && (inside->focusPolicy() & Qt::TabFocus))
            << inside->objectName().toStdString() << " in " << name;
    }
    for (const std::string& name : c.shown) {
      if (name.starts_with("pnl_")) {
        EXPECT_TRUE(widgets.Widget(name)->isEnabled()) << name;
      }
    }
    EXPECT_EQ(view().Caption("lbl_SteadyState"), c.steadyState);
    EXPECT_EQ(view().ColumnTitle("S1DataGrid", 0), c.stressColumn0);
    EXPECT_EQ(XTitle("FrictAngle_Plot"), c.frictX);
    EXPECT_EQ(YTitle("FrictAngle_Plot"), c.frictY);
    EXPECT_EQ(XTitle("Density_Plot"), c.densityX);
    EXPECT_EQ(view().ColumnShown("S1ZuriResGrid", 8), c.type == 1);
    EXPECT_EQ(view().ColumnShown("FL1DataGrid", 4), c.type == 1);
    EXPECT_TRUE(dialogs.Messages().empty()) << (dialogs.Messages().empty() ? "" : dialogs.Messages().front());
  }
}

// The flow function data of a time consolidated test carry one caption, as every pane does;
// the colour keys of the two curves stand side by side in one row, each over its own columns
// (the instantaneous four, then the time consolidated two). A flow function has no such row.
TEST_F(AnalysisPagesTest, TimeConsolidatedFlowFunctionDataReadAsOnePane) {
  form.show();
  auto* instant = widgets.As<QLabel>("lbl_ZuriColor");
  auto* time = widgets.As<QLabel>("lbl_TimeColor");
  QTableView* grid = view().Grid("FL1DataGrid");
  for (int type : {1, 0, 1}) {
    SCOPED_TRACE("test type " + std::to_string(type));
    ASSERT_TRUE(pages->OpenDataSet(Id(type)));
    QApplication::processEvents();
    EXPECT_EQ(view().Caption("lbl_FL1_InstantData"), "Vuzi Function");
    EXPECT_TRUE(widgets.Widget("lbl_FL1_TimeData")->isHidden());
    EXPECT_EQ(!instant->isHidden(), type == 1);
    EXPECT_EQ(!time->isHidden(), type == 1);
    if (type == 0) {
      EXPECT_EQ(instant->parentWidget()->height(), 0) << "the row folds away";
      continue;
    }
    ASSERT_EQ(instant->parentWidget(), time->parentWidget());
    EXPECT_EQ(instant->y(), time->y());
    QHeaderView* columns = grid->horizontalHeader();
    // Both in the window's coordinates.
    auto columnsLeft = [&](int c) {
      return grid->viewport()->mapTo(grid->window(), QPoint(columns->sectionViewportPosition(c), 0)).x();
    };
    auto left = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
    EXPECT_EQ(left(instant), columnsLeft(0));
    EXPECT_EQ(instant->width(), columnsLeft(4) - columnsLeft(0));
    EXPECT_EQ(left(time), columnsLeft(4));
    EXPECT_EQ(time->width(), columns->sectionSize(4) + columns->sectionSize(5));
  }
}

// The result grids that hold a row per flow curve name each row by its curve when a time
// consolidated test gives them two; a flow function's one row needs no name.
TEST_F(AnalysisPagesTest, ResultRowsOfTwoFlowCurvesNameTheirCurve) {
  for (int type : {1, 0, 1}) {
    SCOPED_TRACE("test type " + std::to_string(type));
    ASSERT_TRUE(pages->OpenDataSet(Id(type)));
    for (const char* grid : {"FR1ResGrid", "D1ResGrid", "M1ResGrid", "C1ResGrid"}) {
      QTableView& view = *this->view().Grid(grid);
      ASSERT_EQ(view.model()->rowCount(), type == 1 ? 2 : 1) << grid;
      EXPECT_EQ(!view.verticalHeader()->isHidden(), type == 1) << grid;
      if (type == 1) {
        for (const auto& [row, name] : {std::pair{0, "Instantaneous"}, std::pair{1, "Time"}}) {
          EXPECT_EQ(view.model()->headerData(row, Qt::Vertical).toString().toStdString(), name) << grid;
        }
      }
    }
  }
}

TEST_F(AnalysisPagesTest, AnalysisFillsGridsLabelsAndPlotChannels) {
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  const int loci = Rows("FL1DataGrid");
  EXPECT_EQ(loci, 3);
  EXPECT_EQ(Points("ZuriCurve_Plot", 7), loci) << "one flow function point per locus";
  EXPECT_EQ(Points("ZuriCurve_Plot", 8), 2) << "the fitted line";
  EXPECT_GT(Points("StressData_Plot", 1), 0) << "yield locus 1";
  EXPECT_TRUE(ChannelVisible("StressData_Plot", 1));
  EXPECT_FALSE(ChannelVisible("StressData_Plot", 7 * 5 + 1)) << "locus 6 was not measured";
  EXPECT_GT(Rows("S1DataGrid"), 9);
  EXPECT_EQ(Rows("FL1ResGrid"), 1);
  EXPECT_FALSE(view().Caption("lbl_SSAngle").empty());
  EXPECT_FALSE(view().Caption("lbl_FillDens").empty());
  EXPECT_TRUE(view().Checked("ckbx_L1"));
  EXPECT_FALSE(widgets.Widget("ckbx_L6")->isEnabled());

  ASSERT_TRUE(pages->OpenDataSet(Id(1)));
  EXPECT_EQ(Points("ZuriCurve_Plot", 9), Rows("FL1DataGrid")) << "the time flow function";
  EXPECT_EQ(Rows("FL1ResGrid"), 2);

  ASSERT_TRUE(pages->OpenDataSet(Id(3)));
  EXPECT_EQ(Rows("D1DensDataGrid"), 5) << "the fill point and four steps";
  EXPECT_EQ(Points("Density_Plot", 0), 5);
  EXPECT_FALSE(view().Caption("lbl_CompRatio").empty());
  EXPECT_TRUE(dialogs.Messages().empty());
}

// The legends list a "Time ..." line only for a data set with time data; a flow function opened
// after a time-consolidated one takes the entries away again.
TEST_F(AnalysisPagesTest, LegendsListTimeLinesOnlyForDataSetsWithTimeData) {
  const std::pair<const char*, int> timeLines[] = {
      {"ZuriCurve_Plot", 9}, {"Density_Plot", 1}, {"HopAngle_Plot", 1}, {"Rathole_Plot", 2}};
  for (const int type : {0, 1, 0, 3}) {
    SCOPED_TRACE("test type " + std::to_string(type));
    ASSERT_TRUE(pages->OpenDataSet(Id(type)));
    for (const auto& [plot, channel] : timeLines) {
      ASSERT_NE(Plot(plot).Channel(channel)->TitleText().find("Time"), std::string::npos) << plot;
      EXPECT_EQ(Plot(plot).Channel(channel)->VisibleInLegend(), type == 1) << plot;
    }
  }
}

// A wall friction data set after a flow function one: the distance unit heads the stress data,
// "Maximum Wall" replaces "Steady State", the flow function panes and the mass/core buttons go,
// and every wall locus is drawn.
TEST_F(AnalysisPagesTest, WallFrictionAfterFlowFunction) {
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  ASSERT_TRUE(view().Shown("rbtn_Mass"));
  ASSERT_TRUE(pages->OpenDataSet(Id(2)));
  EXPECT_EQ(view().ColumnTitle("S1DataGrid", 0), "(mm)");
  EXPECT_EQ(view().Caption("hdr_StressData_Section0"), "Displacement");
  EXPECT_EQ(view().Caption("lbl_SteadyState"), "Maximum Wall");
  for (const char* box : {"ckbx_FLG1", "ckbx_FLR1", "ckbx_FLD1"}) EXPECT_FALSE(pages->PaneOffers()->Offered(box)) << box;
  EXPECT_FALSE(view().Shown("rbtn_Mass"));
  EXPECT_FALSE(view().Shown("rbtn_Core"));
  // The analysis then leaves ticked the wall loci the data set has (three and the maximum).
  for (int tag : {1, 2, 3, 9}) EXPECT_TRUE(view().Checked(tag == 9 ? "ckbx_MW" : "ckbx_F" + std::to_string(tag))) << tag;
  EXPECT_GT(Points("FrictAngle_Plot", 0), 0);
  // The layout itself ticks all nine wall locus boxes and shows their channels.
  pages->Pages().ConfigureResultPages(2);
  for (int tag = 1; tag <= 9; ++tag) {
    const std::string box = tag == 9 ? "ckbx_MW" : "ckbx_F" + std::to_string(tag);
    EXPECT_TRUE(view().Checked(box)) << box;
    EXPECT_TRUE(ChannelVisible("FrictAngle_Plot", tag - 1)) << tag;
  }
  EXPECT_GT(Rows("FR1WallDataGrid"), 0);
  // And back: a flow function ticks only the first wall locus box again.
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  EXPECT_TRUE(view().Checked("ckbx_F1"));
  EXPECT_FALSE(view().Checked("ckbx_F2"));
  EXPECT_FALSE(ChannelVisible("FrictAngle_Plot", 8));
  EXPECT_EQ(view().Caption("lbl_SteadyState"), "Steady State");
}

TEST_F(AnalysisPagesTest, RawDataPanesFollowTheRawData) {
  ASSERT_TRUE(pages->OpenDataSet(Id(0), true));
  EXPECT_EQ(Offered(0, 1), (std::set<std::string>{"ckbx_RD1", "ckbx_RG1"}));
  EXPECT_TRUE(view().Shown("hdr_RawData_Section1"));
  EXPECT_EQ(view().Caption("hdr_RawData_Section1"), "Consolidation");
  // The consolidation's unit in parentheses, as the other columns' and the wall friction's.
  EXPECT_EQ(view().ColumnTitle("RawDataGrid", 1), "(kPa)");
  ASSERT_TRUE(pages->OpenDataSet(Id(2), true));
  EXPECT_EQ(view().Caption("hdr_RawData_Section1"), "Displacement");
  EXPECT_EQ(view().ColumnTitle("RawDataGrid", 1), "(mm)");
  // A bulk density test has no consolidation, torque or torsional distance columns.
  ASSERT_TRUE(pages->OpenDataSet(Id(3), true));
  for (int column : {1, 6, 7}) {
    EXPECT_FALSE(view().ColumnShown("RawDataGrid", column)) << column;
    EXPECT_FALSE(view().Shown("hdr_RawData_Section" + std::to_string(column))) << column;
  }
  EXPECT_TRUE(view().ColumnShown("RawDataGrid", 3));
}

TEST_F(AnalysisPagesTest, ComparisonLayoutFollowsTheComparedTestTypes) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  EXPECT_TRUE(view().Shown("pnl_DC_ZuriRes"));
  EXPECT_FALSE(view().Shown("pnl_DC_DensRes"));
  EXPECT_EQ(XTitle("FrictComp_Plot"), "Major Principal Consolidating Stress (kPa)");
  EXPECT_EQ(Offered(17, 26).size(), 10u);
  EXPECT_EQ(widgets.As<QListWidget>("lvw_plotlist")->count(), 8) << "one row per slot";
  EXPECT_GT(Rows("FLCDataGrid1"), 0);

  // A flow function and a wall friction data set: highest 2 with a flow function among them.
  ASSERT_TRUE(pages->CompareDataSet(2, Id(2)));
  EXPECT_FALSE(view().Shown("pnl_DC_ZuriRes"));
  // With a flow function among them the density results stay collapsed.
  EXPECT_FALSE(view().Shown("pnl_DC_DensRes"));
  EXPECT_EQ(XTitle("FrictComp_Plot"), "Normal Stress (kPa)");
  EXPECT_EQ(XTitle("DensComp_Plot"), "Normal Stress (kPa)");
  // ... and their sheet, which would be empty, is not offered.
  EXPECT_EQ(Offered(17, 26), (std::set<std::string>{"ckbx_FRGC", "ckbx_FRDC", "ckbx_DGC", "ckbx_DDC"}));
  // A bulk density data set beside them as well: the same.
  ASSERT_TRUE(pages->CompareDataSet(3, Id(3)));
  EXPECT_FALSE(view().Shown("pnl_DC_DensRes"));
  EXPECT_EQ(Offered(17, 26), (std::set<std::string>{"ckbx_DGC", "ckbx_DDC"}));
  // Without the flow function the density results come back.
  pages->ClearComparisonSlot(1);
  EXPECT_TRUE(view().Shown("pnl_DC_DensRes"));
  EXPECT_EQ(Offered(17, 26), (std::set<std::string>{"ckbx_DGC", "ckbx_DRC", "ckbx_DDC"}));
}

// The comparison plots' legends name the compared data sets only, not the empty slots.
TEST_F(AnalysisPagesTest, ComparisonLegendsListOnlyTheFilledSlots) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(3, Id(1)));
  for (int slot = 1; slot <= 8; ++slot) {
    SCOPED_TRACE(slot);
    const bool filled = slot == 1 || slot == 3;
    EXPECT_EQ(Plot("ZuriComp_Plot").Channel(2 * slot + 5)->VisibleInLegend(), filled);
    EXPECT_FALSE(Plot("ZuriComp_Plot").Channel(2 * slot + 6)->VisibleInLegend());
    EXPECT_EQ(Plot("FrictComp_Plot").Channel(slot - 1)->VisibleInLegend(), filled);
    EXPECT_EQ(Plot("DensComp_Plot").Channel(slot - 1)->VisibleInLegend(), filled);
  }
}

// The comparison results grid holds a row per compared flow function, in slot order, with its
// own results; a slot filled again replaces its row instead of adding one.
TEST_F(AnalysisPagesTest, ComparisonResultsShowARowPerFilledSlot) {
  ASSERT_TRUE(pages->CompareDataSet(3, Id(1)));
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  QAbstractItemModel& results = *view().Grid("FLCResGrid")->model();
  ASSERT_EQ(results.rowCount(), 2);
  EXPECT_EQ(results.data(results.index(0, 0)).toString(), "#1");
  EXPECT_EQ(results.data(results.index(1, 0)).toString(), "#3");
  // The results as the data set's own analysis has them (with the same inputs).
  ASSERT_TRUE(pages->OpenDataSet(Id(0), false));
  QAbstractItemModel& own = *view().Grid("FL1ResGrid")->model();
  // Slope, intercept, arching and rat-hole stress; the flow index sits one column further on.
  for (int column : {1, 2}) EXPECT_EQ(results.data(results.index(0, column)), own.data(own.index(0, column))) << column;
  for (int column : {4, 5, 6})
    EXPECT_EQ(results.data(results.index(0, column)), own.data(own.index(0, column - 1))) << column;
  EXPECT_FALSE(results.data(results.index(1, 1)).toString().isEmpty());
}

// Every compared flow function fills the friction angle, density and hopper results too; the
// flow function results and each slot's third column follow the graph's quantity (the critical
// stresses and unconfined strength, or the arching dimension, rat-hole diameter and arching
// diameter), a time consolidated slot showing its time curve's values.
TEST_F(AnalysisPagesTest, ComparisonGridsFollowTheGraphsQuantity) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(2, Id(1)));
  auto cell = [&](const char* grid, int row, int column) {
    QAbstractItemModel& m = *view().Grid(grid)->model();
    return m.data(m.index(row, column)).toString().toStdString();
  };
  for (const char* grid : {"FLCResGrid", "FRCResGrid", "DCResGrid", "HCResGrid"}) {
    ASSERT_EQ(Rows(grid), 2) << grid;
    for (int c = 1; c < view().Grid(grid)->model()->columnCount(); ++c)
      EXPECT_FALSE(cell(grid, 1, c).empty()) << grid << " column " << c;
  }
  auto stored = [&](const std::string& sql, int sampleId, int dataNo) {
    TSqlStatement st(module->SX_Connect.Handle(), sql);
    st.BindInt(1, sampleId);
    st.BindInt(2, dataNo);
    EXPECT_TRUE(st.Step()) << sql;
    return st.Column(0).AsFloat();
  };
  const std::string firstLocus = " FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo = 1";
  const std::string curve = " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 AND CurveType = 0";
  struct Case {
    int choice;
    const char* archingTitle;
    const char* unit;
    const char* timeColumn;  // the time consolidated slot's third column
    const char* arching;     // the flow function results' column 4
    double tolerance;
  } cases[] = {{0, "Arching Stress", "(kPa)", "SigmaCT", "ArchStress", 0.0006},
               {1, "Arching Dimension", "(mm)", "ArchingDimT", "ArchingDim", 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archingTitle);
    widgets.As<TComboBox>("cbx_CZuri_Y")->SetItemIndex(c.choice);
    widgets.As<TComboBox>("cbx_CZuri_Y")->OnChange();
    EXPECT_EQ(view().Caption("hdr_FLC_Res_Section4"), c.archingTitle);
    EXPECT_EQ(widgets.Widget("ckbx_StandInd2")->isHidden(), c.choice != 0) << "standard index lines offered";
    EXPECT_EQ(view().ColumnTitle("FLCResGrid", 4), c.unit);
    EXPECT_EQ(view().Caption("hdr_FLC_Data2_Section2"), c.unit);
    EXPECT_NEAR(std::stod(cell("FLCDataGrid2", 0, 2)), stored("SELECT " + std::string(c.timeColumn) + firstLocus, Id(1), 2),
                c.tolerance);
    EXPECT_NEAR(std::stod(cell("FLCResGrid", 0, 4)), stored(std::string("SELECT ") + c.arching + curve, Id(0), 1),
                c.tolerance);
  }
  // The friction angle results hold the critical angles of each slot.
  EXPECT_NEAR(std::stod(cell("FRCResGrid", 0, 2)), stored("SELECT ArchDeltaJ" + curve, Id(0), 1), 0.06);
  // The angles and densities at the critical points are titled by the point, not as dimensions.
  for (const char* header : {"hdr_FRC_Res", "hdr_DC_Res"}) {
    EXPECT_EQ(view().Caption(std::string(header) + "_Section2"), "Arching") << header;
    EXPECT_EQ(view().Caption(std::string(header) + "_Section3"), "Rat-hole") << header;
  }
}

// Each filled comparison slot shows, one under the other and none over another, the data set's
// name as the list names it, the column titles, the unit row and every row of its grid (room for
// three at least); an empty slot shows nothing. The titles follow the slot's test type.
TEST_F(AnalysisPagesTest, ComparisonSlotGridsShowNameTitlesUnitsAndRows) {
  form.show();
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(2, Id(1)));
  auto* list = widgets.As<QListWidget>("lvw_plotlist");
  struct Case {
    const char* sheet;
    const char* header;
    const char* grid;
    std::vector<int> filled;
  } cases[] = {{"tbsht_FLCData", "hdr_FLC_Data", "FLCDataGrid", {1, 2}},
               {"tbsht_FRCData", "hdr_FRC_Data", "FRCDataGrid", {1, 2, 3}},
               {"tbsht_DCData", "hdr_DC_Data", "DCDataGrid", {1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    // A wall friction data set joins after the flow function pane (which it withdraws).
    if (c.filled.back() == 3 && list->item(2)->checkState() != Qt::Checked) {
      ASSERT_TRUE(pages->CompareDataSet(3, Id(2)));
    }
    auto select = [&](const char* sheet) {
      widgets.As<QTabWidget>(FindControlEntry(sheet)->Parent)->setCurrentWidget(widgets.Widget(sheet));
    };
    select("tbsht_Comparison");
    select(FindControlEntry(FindControlEntry(c.sheet)->Parent)->Parent);
    select(c.sheet);
    QApplication::processEvents();
    const ComparisonSlotGrids& stack = *view().SlotGrids(c.grid);
    for (int slot : c.filled) {
      SCOPED_TRACE(slot);
      const std::string n = std::to_string(slot);
      QLabel* name = stack.NameLabel(slot);
      QWidget* titles = stack.TitleRow(slot);
      QWidget* units = widgets.Widget(c.header + n);
      QTableView* grid = view().Grid(c.grid + n);
      ASSERT_TRUE(name->isVisible());
      EXPECT_EQ(name->text(), list->item(slot - 1)->text());
      ASSERT_EQ(titles->parentWidget(), grid->parentWidget());
      ASSERT_EQ(units->parentWidget(), grid->parentWidget());
      EXPECT_LE(name->geometry().bottom(), titles->geometry().top());
      EXPECT_GT(titles->height(), 0);
      EXPECT_LE(titles->geometry().bottom(), units->geometry().top());
      EXPECT_GT(units->height(), 0);
      EXPECT_LE(units->geometry().bottom(), grid->geometry().top());
      const int rows = grid->model()->rowCount();
      int shown = 0;
      for (int r = 0; r < rows; ++r)
        if (grid->rowViewportPosition(r) >= 0 &&
            grid->rowViewportPosition(r) + grid->rowHeight(r) <= grid->viewport()->height())
          ++shown;
      EXPECT_EQ(shown, rows);
      EXPECT_GE(grid->viewport()->height(), 3 * grid->verticalHeader()->defaultSectionSize());
      EXPECT_EQ(stack.Title(slot, 1), "Major Principal Stress");
    }
    EXPECT_FALSE(stack.NameLabel(4)->isVisible()) << "an empty slot";
  }
  EXPECT_EQ(view().SlotTitle("FLCDataGrid1", 2), "Unconfined Strength");
  EXPECT_EQ(view().SlotTitle("FLCDataGrid2", 2), "Time Unconfined Strength");
  EXPECT_EQ(view().SlotTitle("FRCDataGrid1", 0), "Consolidation Stress");
  EXPECT_EQ(view().SlotTitle("FRCDataGrid3", 0), "Normal Stress");
  // The wall friction slot's angles are its wall friction angles; angles carry no unit.
  EXPECT_EQ(view().SlotTitle("FRCDataGrid3", 2), "Wall Angle");
  EXPECT_EQ(view().SlotTitle("FRCDataGrid1", 2), "Effective Angle");
  for (const char* section : {"hdr_FRC_Data1_Section2", "hdr_FRC_Data3_Section2"}) EXPECT_EQ(view().Caption(section), "");
  widgets.As<TComboBox>("cbx_CZuri_Y")->SetItemIndex(1);
  widgets.As<TComboBox>("cbx_CZuri_Y")->OnChange();
  EXPECT_EQ(view().SlotTitle("FLCDataGrid1", 2), "Arching Dimension");
  EXPECT_EQ(view().SlotTitle("FLCDataGrid2", 2), "Time Arching Dimension");
}

// A comparison slot's grid is completed (its model, the unit row and the title row over it, its
// height) when first looked up or when its slot first shows, whatever its unit row went through
// before: a unit section collapsed before then still stands over its column, with no width
// while collapsed and the column's width once shown again.
TEST_F(AnalysisPagesTest, ASlotGridIsWholeWhenItsSlotFirstShows) {
  form.show();
  view().ShowControl("hdr_DC_Data5_Section1", false);
  view().ShowComparisonSlot(5, "Flour");
  for (const char* sheet : {"tbsht_Comparison", FindControlEntry(FindControlEntry("tbsht_DCData")->Parent)->Parent,
                            "tbsht_DCData"})
    widgets.As<QTabWidget>(FindControlEntry(sheet)->Parent)->setCurrentWidget(widgets.Widget(sheet));
  QApplication::processEvents();
  QTableView* grid = view().Grid("DCDataGrid5");
  ASSERT_TRUE(grid->isVisible());
  ASSERT_NE(grid->model(), nullptr);
  EXPECT_EQ(grid->model()->columnCount(), 3);
  EXPECT_GE(grid->viewport()->height(), 3 * grid->verticalHeader()->defaultSectionSize());
  auto* section = widgets.As<QLabel>("hdr_DC_Data5_Section1");
  EXPECT_EQ(section->width(), 0);
  view().ShowControl("hdr_DC_Data5_Section1", true);
  QApplication::processEvents();
  EXPECT_GT(section->width(), 0);
  EXPECT_EQ(section->width(), grid->columnWidth(1));
  // A grid looked up before its slot shows is whole too.
  QTableView* hidden = widgets.As<QTableView>("FLCDataGrid6");
  ASSERT_NE(hidden->model(), nullptr);
  EXPECT_EQ(hidden->model()->columnCount(), 3);
}

// The core flow results of a time-consolidated data set (both flow curves) and its rat-hole
// profile (a unit row and ten depths) show every row without scrolling.
TEST_F(AnalysisPagesTest, CoreFlowGridsShowAllTheirRows) {
  form.show();
  ASSERT_TRUE(pages->OpenDataSet(Id(1)));
  Click("rbtn_Core");
  for (const char* sheet : {"tbsht_Analysis", "tbsht_HopperOne", "tbsht_C1ResDat"})
    widgets.As<QTabWidget>(FindControlEntry(sheet)->Parent)->setCurrentWidget(widgets.Widget(sheet));
  QApplication::processEvents();
  for (const auto& [name, rows] : {std::pair{"C1ResGrid", 2}, std::pair{"C1DataGrid", 11}}) {
    SCOPED_TRACE(name);
    auto* grid = widgets.As<QTableView>(name);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->model()->rowCount(), rows);
    const int last = rows - 1;
    EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), grid->viewport()->height());
  }
}

// A change of the comparison graph's options redraws the graph and refills its grids once: the
// results grid is emptied and filled once per change.
TEST_F(AnalysisPagesTest, AComparisonOptionChangeRunsOnce) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(2, Id(1)));
  QAbstractItemModel& results = *view().Grid("FLCResGrid")->model();
  int emptied = 0;
  QObject counting;  // the count ends with the test
  QObject::connect(&results, &QAbstractItemModel::rowsRemoved, &counting, [&] { ++emptied; });
  auto* yAxis = widgets.As<TComboBox>("cbx_CZuri_Y");
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"ckbx_StandInd2", [&] { Click("ckbx_StandInd2"); }},
      {"ckbx_StandInd2 again", [&] { Click("ckbx_StandInd2"); }},
      {"cbx_CZuri_Y", [&] {
         yAxis->SetItemIndex(1);
         yAxis->OnChange();
       }}};
  for (const auto& [what, change] : changes) {
    emptied = 0;
    change();
    EXPECT_EQ(emptied, 1) << what;
    EXPECT_EQ(results.rowCount(), 2) << what;
  }
}

// The list's tick boxes show and hide a slot's curves; a row without a data set stays unticked.
TEST_F(AnalysisPagesTest, ComparisonListTickBoxes) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(3, Id(1)));
  auto* list = widgets.As<QListWidget>("lvw_plotlist");
  ASSERT_EQ(list->count(), 8);
  EXPECT_TRUE(ChannelVisible("ZuriComp_Plot", 7));
  list->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(ChannelVisible("ZuriComp_Plot", 7));
  EXPECT_TRUE(ChannelVisible("ZuriComp_Plot", 11)) << "slot 3 stays";
  list->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(ChannelVisible("ZuriComp_Plot", 7));
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked) << "slot 2 holds no data set";
  // The choice of the graph draws the slots again.
  widgets.As<TComboBox>("cbx_CZuri_Y")->SetItemIndex(1);
  widgets.As<TComboBox>("cbx_CZuri_Y")->OnChange();
  EXPECT_GT(Points("ZuriComp_Plot", 7), 0);
  EXPECT_NE(YTitle("ZuriComp_Plot").find("Arching"), std::string::npos) << YTitle("ZuriComp_Plot");
}

// A slot filled again after a Clear is drawn as at its first fill: its curves shown, the axes
// scaled to them (the Clear hid them, the fill ticks its row without a change event).
TEST_F(AnalysisPagesTest, ASlotFilledAgainAfterAClearIsDrawn) {
  struct Curve {
    const char* plot;
    int channel;
  };
  const Curve curves[] = {{"ZuriComp_Plot", ComparisonZuriPointsChannel(2)}, {"FrictComp_Plot", 1}, {"DensComp_Plot", 1}};
  struct Drawn {
    bool visible;
    double xMax, yMax;
  };
  const auto drawn = [&](const Curve& c) {
    TxXYPlot& plot = Plot(c.plot);
    return Drawn{plot.Channel(c.channel)->Visible(), plot.XAxis(0)->Max(), plot.YAxis(0)->Max()};
  };
  ASSERT_TRUE(pages->CompareDataSet(2, Id(0)));
  std::vector<Drawn> first;
  for (const Curve& c : curves) {
    first.push_back(drawn(c));
    ASSERT_TRUE(first.back().visible) << c.plot;
    ASSERT_GT(Points(c.plot, c.channel), 0) << c.plot;
  }
  auto* list = widgets.As<QListWidget>("lvw_plotlist");
  list->setCurrentRow(1);
  widgets.Action("clearcomp_bitem")->trigger();
  ASSERT_EQ(Points("ZuriComp_Plot", ComparisonZuriPointsChannel(2)), 0);
  ASSERT_TRUE(pages->CompareDataSet(2, Id(0)));
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  for (std::size_t i = 0; i < std::size(curves); ++i) {
    SCOPED_TRACE(curves[i].plot);
    const Drawn again = drawn(curves[i]);
    EXPECT_TRUE(again.visible);
    EXPECT_GT(Points(curves[i].plot, curves[i].channel), 0);
    EXPECT_EQ(again.xMax, first[i].xMax);
    EXPECT_EQ(again.yMax, first[i].yMax);
  }
}

// Each slot's density grid holds the points of the density curve the comparison draws for
// it: the fill point, then the loci of a flow function (over their major principal stress) or
// the density steps of a wall friction or bulk density data set (over their normal stress). A
// wall friction slot's wall points are no density points.
TEST_F(AnalysisPagesTest, ComparisonDensityGridsHoldEachSlotsDensityCurve) {
  const std::pair<int, int> compared[] = {{1, 0}, {2, 2}, {3, 3}};  // slot, test type
  for (const auto& [slot, type] : compared) ASSERT_TRUE(pages->CompareDataSet(slot, Id(type)));
  ComparisonStore store(module->SX_Connect);
  auto text = [](double value, int entry) {
    return FloatToStrF(value, ffFixed, 15, UnitTypes[entry].DisplayPlaces);
  };
  for (const auto& [slot, type] : compared) {
    SCOPED_TRACE("test type " + std::to_string(type));
    const auto info = store.FindSampleInfo(Id(type));
    ASSERT_TRUE(info);
    StressPoints curve;
    curve.push_back({info->FillDensity, info->FillStress});
    if (type == 0)
      for (const LocusCurveRow& r : store.LociRows(Id(type), slot)) curve.push_back({r.Density, r.Sigma1});
    else
      for (const DensityStepRow& r : DensityStepsByNumber(store.DensityStepRows(Id(type)), info->StressCount))
        curve.push_back({r.Density, r.NormalStress});
    const std::string grid = "DCDataGrid" + std::to_string(slot);
    QAbstractItemModel& m = *view().Grid(grid)->model();
    ASSERT_EQ(m.rowCount(), static_cast<int>(curve.size()));
    EXPECT_EQ(Points("DensComp_Plot", slot - 1), m.rowCount()) << "the grid lists the points drawn";
    const int stressColumn = type == 0 ? 1 : 0;
    EXPECT_TRUE(view().ColumnShown(grid, stressColumn));
    for (int r = 0; r < m.rowCount(); ++r) {
      const StressPoint& p = curve[static_cast<std::size_t>(r)];
      EXPECT_EQ(m.data(m.index(r, stressColumn)).toString().toStdString(), text(p.X, utNormalStress)) << "row " << r;
      EXPECT_EQ(m.data(m.index(r, 2)).toString().toStdString(), text(p.Y, utDensity)) << "row " << r;
      EXPECT_GT(p.Y, 0) << "row " << r;
    }
    // A flow function's fill point was not consolidated.
    if (type == 0) {
      EXPECT_EQ(m.data(m.index(0, 0)).toString(), "");
    }
    // The wall friction slot's friction angles are those of its maximum wall locus points
    // alone, none of a density step.
    if (type == 2) {
      AnalysisMessages messages;
      CompareWallFriction(store, slot, messages);
      const int wallPoints = static_cast<int>(SlotZuriFunction.at(static_cast<std::size_t>(slot)).size());
      ASSERT_GE(wallPoints, 2);
      QAbstractItemModel& angles = *view().Grid("FRCDataGrid" + std::to_string(slot))->model();
      EXPECT_EQ(angles.rowCount(), wallPoints);
      for (int r = 0; r < angles.rowCount(); ++r)
        EXPECT_GT(angles.data(angles.index(r, 2)).toString().toDouble(), 0) << "row " << r;
    }
  }
}

// The compressibility of every compared wall friction and bulk density data set (shown when no
// flow function is compared beside them): each slot's fill density against its density at the group's
// maximum stress (the lowest of their highest density-step stresses), whichever slot was
// filled first.
TEST_F(AnalysisPagesTest, ComparisonCompressibilityOfTheDensitySlots) {
  // One after the other on the page: each fills compared 2 and 3 again with the other order.
  const std::vector<std::vector<std::pair<int, int>>> comparisons = {
      {{2, 3}, {3, 2}}, {{1, 0}, {2, 2}, {3, 3}}, {{1, 0}, {2, 3}, {3, 2}}};
  for (const auto& compared : comparisons) {
    SCOPED_TRACE("compared filled in turn with test types " + std::to_string(compared[0].second) + std::to_string(compared[1].second));
    bool flowFunction = false;
    for (const auto& [slot, type] : compared) {
      ASSERT_TRUE(pages->CompareDataSet(slot, Id(type)));
      flowFunction = flowFunction || type < 2;
    }
    EXPECT_EQ(view().Shown("pnl_DC_DensRes"), !flowFunction);
    ComparisonStore store(module->SX_Connect);
    std::map<int, StressPoints> curves;
    double groupStress = 1e9;
    for (const auto& [slot, type] : compared) {
      if (type < 2) continue;
      const auto info = store.FindSampleInfo(Id(type));
      ASSERT_TRUE(info);
      StressPoints curve;
      curve.push_back({info->FillDensity, info->FillStress});
      double highest = 0;
      for (const DensityStepRow& r : DensityStepsByNumber(store.DensityStepRows(Id(type)), info->StressCount)) {
        curve.push_back({r.Density, r.NormalStress});
        highest = std::max(highest, static_cast<double>(static_cast<float>(r.NormalStress)));
      }
      groupStress = std::min(groupStress, highest);
      curves[slot] = curve;
    }
    QAbstractItemModel& m = *view().Grid("DCDensResGrid")->model();
    ASSERT_EQ(m.rowCount(), static_cast<int>(curves.size()));
    int row = 0;
    for (const auto& [slot, curve] : curves) {
      SCOPED_TRACE("slot " + std::to_string(slot));
      const double fill = curve.front().Y;
      const double atGroupStress = static_cast<float>(InterpolateCurve(curve, groupStress));
      const std::string expected[] = {"#" + std::to_string(slot),
                                      FormatFloat("0.00", RoundToDecimals(2, CompressibilityIndex(fill, atGroupStress))),
                                      FormatFloat("0.00", RoundToDecimals(2, CompressibilityRatio(fill, atGroupStress)))};
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m.data(m.index(row, c)).toString().toStdString(), expected[c]) << c;
      ++row;
    }
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString().toStdString(), "Index");
    // The stress the densities are taken at is named beside them, as stored.
    EXPECT_EQ(view().Caption("lbl_GrpMaxStress"),
              "Based on densities at " + FloatToStrF(groupStress, ffFixed, 7, UnitTypes[utShearStress].DisplayPlaces) + " kPa");
  }
}

TEST_F(AnalysisPagesTest, OnlyBulkDensitySlotsShowTheDensityResults) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(3)));
  EXPECT_TRUE(view().Shown("pnl_DC_DensRes"));
  EXPECT_FALSE(view().Shown("pnl_DC_ZuriRes"));
  EXPECT_EQ(Offered(17, 26), (std::set<std::string>{"ckbx_DGC", "ckbx_DRC", "ckbx_DDC"}));
  EXPECT_GT(Points("DensComp_Plot", 0), 0);
}

// The pairs of the Analysis and Comparison pages, clicked as the operator does: the partner
// in the other container follows.
TEST_F(AnalysisPagesTest, PairedButtonsUncheckTheirPartner) {
  for (int tag = 1; tag <= 10; ++tag) {
    const std::string button = RadioOfTag(tag), partner = RadioPartner(tag);
    SCOPED_TRACE(button);
    view().SetChecked(partner, true);
    view().SetChecked(button, false);
    Click(button.c_str());
    EXPECT_TRUE(view().Checked(button));
    EXPECT_FALSE(view().Checked(partner));
  }
  EXPECT_STREQ(RadioPartner(12), "rbtn_btnpts3");
  EXPECT_STREQ(RadioPartner(11), "rbtn_overpts3");
  EXPECT_STREQ(RadioPartner(14), "rbtn_Conical3");
  EXPECT_EQ(RadioPartner(15), nullptr);
  EXPECT_EQ(RadioOfTag(0), nullptr);
}

TEST_F(AnalysisPagesTest, HopperColumnsOfTheComparisonResults) {
  struct Step {
    const char* box;
    bool checked;
    std::vector<int> flcShown;  // FLCResGrid columns 3, 4, 5
    bool hcArch, hcRathole;
  };
  const Step steps[] = {{"ckbx_Arch2", true, {1, 1, 0}, true, false},
                        {"ckbx_Rathole2", true, {1, 1, 1}, true, true},
                        {"ckbx_Arch2", false, {1, 0, 1}, false, true},
                        {"ckbx_Rathole2", false, {0, 0, 0}, false, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.box) + (s.checked ? " on" : " off"));
    Click(s.box);
    ASSERT_EQ(view().Checked(s.box), s.checked);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(view().ColumnShown("FLCResGrid", 3 + i), s.flcShown[i] == 1) << 3 + i;
      EXPECT_EQ(view().Shown("hdr_FLC_Res_Section" + std::to_string(3 + i)), s.flcShown[i] == 1) << 3 + i;
    }
    EXPECT_EQ(view().ColumnShown("HCResGrid", 1), s.hcArch);
    EXPECT_EQ(view().ColumnShown("HCResGrid", 2), s.hcRathole);
    EXPECT_EQ(view().ColumnShown("DCResGrid", 1), s.flcShown[0] == 1);
  }
}

// Mass flow is chosen at the start; core flow swaps the hopper design sheets.
TEST_F(AnalysisPagesTest, MassAndCoreFlowSheets) {
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  EXPECT_TRUE(view().Shown("tbsht_M1ResDat"));
  EXPECT_FALSE(view().Shown("tbsht_C1Graph"));
  EXPECT_FALSE(view().Shown("tbsht_C1ResDat"));
  Click("rbtn_Core");
  EXPECT_FALSE(view().Shown("tbsht_M1Graph"));
  EXPECT_FALSE(view().Shown("tbsht_M1ResDat"));
  EXPECT_TRUE(view().Shown("tbsht_C1Graph"));
  EXPECT_TRUE(view().Shown("tbsht_C1ResDat"));
  EXPECT_GT(Points("Rathole_Plot", 1), 0) << "the flow function's rat-hole profile";
  auto* profile = widgets.As<TStringGrid>("C1DataGrid");
  EXPECT_EQ(profile->RowCount(), 11);
  EXPECT_FALSE(profile->Cells(0, 10).empty()) << "the height of the tenth row";
  EXPECT_FALSE(profile->Cells(1, 1).empty()) << "a rat-hole diameter";
  // The first column holds the depths (the first row the full bin height), the second the
  // diameters: the titles over them say so.
  EXPECT_EQ(view().Caption("hdr_CoreData_Section0"), "Sarnix Depth");
  EXPECT_EQ(view().Caption("hdr_CoreData_Section1"), "Diameter");
  EXPECT_GT(std::stod(profile->Cells(0, 1)), std::stod(profile->Cells(0, 10)));
  Click("rbtn_Mass");
  EXPECT_TRUE(view().Shown("tbsht_M1Graph"));
  EXPECT_FALSE(view().Shown("tbsht_C1Graph"));
}

// The rat-hole profile's unit cells show whole: a flow function has no time column (its width
// goes to 1), a time consolidated data set has it back at full width.
TEST_F(AnalysisPagesTest, TheRatholeProfileShowsItsUnitCellsWhole) {
  auto* profile = widgets.As<TStringGrid>("C1DataGrid");
  const QFontMetrics metrics(profile->font());
  // The unit row as the window's unit choice writes it.
  for (int column = 0; column < profile->ColCount(); ++column) profile->SetCells(column, 0, "(mm)");
  for (int type : {0, 1, 0}) {
    ASSERT_TRUE(pages->OpenDataSet(Id(type)));
    Click("rbtn_Core");
    EXPECT_EQ(profile->columnWidth(2) <= 1, type == 0) << type << ": " << profile->columnWidth(2);
    for (int column = 0; column < profile->ColCount(); ++column) {
      if (profile->columnWidth(column) <= 1) continue;
      const QString unit = QString::fromStdString(profile->Cells(column, 0));
      EXPECT_GE(profile->columnWidth(column), metrics.horizontalAdvance(unit) + 4) << type << " column " << column;
    }
    Click("rbtn_Mass");
  }
}

// The critical stress, angle and density results show the arching column for mass flow and
// the rat-hole column for core flow, each under its header section; the friction angle results
// hold the critical angles of each flow curve.
TEST_F(AnalysisPagesTest, MassAndCoreFlowShowTheirOwnCriticalColumns) {
  ASSERT_TRUE(pages->OpenDataSet(Id(1)));
  struct Grid {
    const char* grid;
    const char* header;
    int arching, rathole;
  } grids[] = {{"FL1ResGrid", "hdr_ZuriRes", 3, 4}, {"FR1ResGrid", "hdr_FR1_Res", 1, 2}, {"D1ResGrid", "hdr_D1_Res", 1, 2}};
  for (const bool mass : {false, true}) {
    Click(mass ? "rbtn_Mass" : "rbtn_Core");
    for (const Grid& g : grids) {
      SCOPED_TRACE(std::string(g.grid) + (mass ? " mass" : " core"));
      EXPECT_EQ(view().ColumnShown(g.grid, g.arching), mass);
      EXPECT_EQ(view().ColumnShown(g.grid, g.rathole), !mass);
      EXPECT_EQ(view().Shown(g.header + std::string("_Section") + std::to_string(g.arching)), mass);
      EXPECT_EQ(view().Shown(g.header + std::string("_Section") + std::to_string(g.rathole)), !mass);
    }
  }
  EXPECT_EQ(Rows("FR1ResGrid"), 2) << "the flow function and the time flow function";
  EXPECT_EQ(view().Caption("hdr_FR1_Res_Section1"), "Arching");
  EXPECT_EQ(view().Caption("hdr_FR1_Res_Section2"), "Rat-hole");
}

// Each result stands in a pane its test type shows: the compressibility of wall friction and
// bulk density data sets beside their densities; the maximum wall line of a wall friction data
// set beside its wall loci, whose last row names it; the steady state of a flow function.
TEST_F(AnalysisPagesTest, EachResultStandsInAPaneItsTestTypeShows) {
  auto within = [&](const char* panel, const char* control) {
    return widgets.Widget(panel)->isAncestorOf(widgets.Widget(control));
  };
  for (const char* label : {"lbl_CompIndx", "lbl_CompRatio"}) EXPECT_TRUE(within("pnl_D1_DensData", label)) << label;
  for (const char* label : {"lbl_SteadyState", "lbl_SSGradient", "lbl_SSAngle", "lbl_SSCohesion"})
    EXPECT_TRUE(within("pnl_SteadyState", label)) << label;
  // Each value stands beside its title.
  for (const char* value : {"lbl_SSGradient", "lbl_SSAngle", "lbl_SSCohesion", "lbl_FillStress", "lbl_FillDens",
                            "lbl_CompIndx", "lbl_CompRatio"})
    EXPECT_TRUE(InOneRow(widgets.Widget(std::string(value) + "Title"), widgets.Widget(value))) << value;
  for (const int type : {0, 2, 3}) {
    SCOPED_TRACE("test type " + std::to_string(type));
    ASSERT_TRUE(pages->OpenDataSet(Id(type)));
    EXPECT_EQ(view().Shown("pnl_D1_DensData"), type >= 2);
    if (type == 3) {
      EXPECT_TRUE(pages->PaneOffers()->Offered("ckbx_DD1"));
      EXPECT_FALSE(view().Caption("lbl_CompIndx").empty());
      continue;
    }
    EXPECT_TRUE(view().Shown("pnl_SteadyState"));
    EXPECT_FALSE(view().Caption("lbl_SSGradient").empty());
    EXPECT_EQ(view().Caption("lbl_SteadyState"), type == 2 ? "Maximum Wall" : "Steady State");
  }
  ASSERT_TRUE(pages->OpenDataSet(Id(2)));
  QAbstractItemModel& wall = *view().Grid("S1WallResGrid")->model();
  ASSERT_GT(wall.rowCount(), 1);
  EXPECT_EQ(wall.data(wall.index(wall.rowCount() - 1, 0)).toString().toStdString(), "Maximum Wall");
}

// A long analysis warning wraps inside the page: the window keeps its width, also after the
// warning is cleared.
TEST_F(AnalysisPagesTest, ALongWarningWrapsWithoutWideningTheWindow) {
  form.show();
  widgets.As<QTabWidget>("pgctrl_main")->setCurrentWidget(widgets.Widget("tbsht_Analysis"));
  QApplication::processEvents();
  const int width = form.width();
  TAnalysisWidgetView warnings(widgets, [](const std::string&) {});
  std::string text;
  for (int i = 0; i < 12; ++i) text += "Less than two stress data points were collected for locus " + std::to_string(i) + ". ";
  warnings.ShowWarning(text);
  QApplication::processEvents();
  EXPECT_EQ(form.width(), width);
  auto* label = widgets.As<QLabel>("lbl_SampWarning");
  EXPECT_LE(label->width(), width);
  EXPECT_GE(label->height(), label->heightForWidth(label->width()))
      << "every line of it readable " << label->width() << " " << label->parentWidget()->width() << " "
      << label->parentWidget()->objectName().toStdString() << " " << log.size();
  warnings.HideWarning();
  QApplication::processEvents();
  EXPECT_EQ(form.width(), width);
}

// A hopper design with a wall friction file writes the half angles of the loci and its own
// LocusNo 0 row: the failure loci results still list only the loci; once the file is gone (a
// data set opened anew) neither the angles of an earlier design nor the file's name stay.
TEST_F(AnalysisPagesTest, HopperResultsFollowTheWallFrictionFileInForce) {
  HopperFileID = Id(2);
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  TSqlStatement designRow(module->SX_Connect.Handle(),
                          "SELECT COUNT(*) FROM [Consolidation Loci] WHERE SampleID = ?1 AND LocusNo = 0 AND DataNo = 0");
  designRow.BindInt(1, Id(0));
  ASSERT_TRUE(designRow.Step());
  ASSERT_EQ(designRow.Column(0).AsInteger(), 1) << "the design's own row";
  const int loci = Rows("FL1DataGrid");
  ASSERT_GT(loci, 0);
  EXPECT_EQ(Rows("S1ZuriResGrid"), loci);
  QAbstractItemModel& results = *view().Grid("S1ZuriResGrid")->model();
  QAbstractItemModel& data = *view().Grid("FL1DataGrid")->model();
  EXPECT_EQ(results.data(results.index(0, 0)).toString(), data.data(data.index(0, 0)).toString()) << "locus 1 first";

  // The angles an earlier design with another wall friction file left in the loci.
  TSqlStatement(module->SX_Connect.Handle(), "UPDATE [Consolidation Loci] SET HopperAngle = 12.5").Step();
  view().SetCaption("lbl_HopperFile", "Steel /B1 /S1");
  pages->ClearAnalysisView();
  EXPECT_EQ(view().Caption("lbl_HopperFile"), "");
  HopperFileID = 0;
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  QAbstractItemModel& hopper = *view().Grid("M1DataGrid")->model();
  ASSERT_EQ(hopper.rowCount(), loci);
  // No half angle was designed: dashes, as every value not calculated shows, not 0 degrees.
  for (int row = 0; row < loci; ++row)
    EXPECT_EQ(hopper.data(hopper.index(row, 1)).toString().toStdString(), kNoValueText) << row;
  QAbstractItemModel& critical = *view().Grid("M1ResGrid")->model();
  ASSERT_GT(critical.rowCount(), 0);
  EXPECT_EQ(critical.data(critical.index(0, 1)).toString().toStdString(), kNoValueText);
}

TEST_F(AnalysisPagesTest, SecondYAxisOfTheRawDataPlot) {
  EXPECT_FALSE(view().YAxisVisible("RawData_Plot", 1));
  Click("yaxis2_ckbx");
  EXPECT_TRUE(view().YAxisVisible("RawData_Plot", 1));
  EXPECT_TRUE(ChannelVisible("RawData_Plot", 1));
  Click("yaxis2_ckbx");
  EXPECT_FALSE(view().YAxisVisible("RawData_Plot", 1));
  EXPECT_FALSE(ChannelVisible("RawData_Plot", 1));
}

// The advanced options: the arching flow factor with a wall friction data set shows its panel
// but not the friction and density limits; pass/fail and flow index follow their boxes.
TEST_F(AnalysisPagesTest, AdvancedOptions) {
  ASSERT_TRUE(pages->OpenDataSet(Id(2)));
  Click("ckbx_ShowArchFF");
  EXPECT_TRUE(view().Visible("pnl_ArchFF1"));
  EXPECT_TRUE(view().Visible("pnl_ArchFF2"));
  for (const char* plot : {"FrictAngle_Plot", "Density_Plot"}) {
    EXPECT_FALSE(view().LimitVisible(plot, 0)) << plot;
    EXPECT_FALSE(view().LimitVisible(plot, 1)) << plot;
  }
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  EXPECT_TRUE(view().LimitVisible("FrictAngle_Plot", 0));
  EXPECT_TRUE(ChannelVisible("ZuriCurve_Plot", 0)) << "the arching flow factor line";
  ASSERT_TRUE(pages->OpenDataSet(Id(3)));
  EXPECT_FALSE(view().Visible("pnl_ArchFF1"));

  Click("ckbx_ShowPF");
  EXPECT_TRUE(view().Visible("pnl_PassFail1"));
  EXPECT_TRUE(ChannelVisible("ZuriCurve_Plot", 1));
  EXPECT_TRUE(ChannelVisible("ZuriCurve_Plot", 2));
  // On the arching diameter graph the pass/fail limits do not apply.
  view().SetItemIndex("cbx_Zuri_Y", 1);
  pages->Pages().ckbx_ShowPFClick();
  EXPECT_FALSE(view().Visible("pnl_PassFail1"));
  EXPECT_TRUE(view().Visible("pnl_PassFail2"));
  // Nor do the standard index lines: their box goes while the arching diameter is shown.
  widgets.As<TComboBox>("cbx_Zuri_Y")->OnChange();
  EXPECT_TRUE(widgets.Widget("ckbx_StandInd1")->isHidden());
  view().SetItemIndex("cbx_Zuri_Y", 0);
  widgets.As<TComboBox>("cbx_Zuri_Y")->OnChange();
  EXPECT_FALSE(widgets.Widget("ckbx_StandInd1")->isHidden());
  view().SetItemIndex("cbx_Zuri_Y", 1);
  widgets.As<TComboBox>("cbx_Zuri_Y")->OnChange();

  Click("ckbx_ShowFInd");
  EXPECT_TRUE(view().ColumnShown("FL1ResGrid", 5));
  EXPECT_TRUE(view().ColumnShown("FLCResGrid", 6));
  Click("ckbx_ShowFInd");
  EXPECT_FALSE(view().ColumnShown("FL1ResGrid", 5));
  EXPECT_FALSE(view().Visible("pnl_ZuriIndex1"));

  int methodChanges = 0;
  pages->OnTestMethodChange = [&] { ++methodChanges; };
  Click("ckbx_ShowCust");
  EXPECT_TRUE(widgets.Widget("cbx_TestMethod")->isEnabled());
  EXPECT_EQ(methodChanges, 0);
  Click("ckbx_ShowCust");
  EXPECT_FALSE(widgets.Widget("cbx_TestMethod")->isEnabled());
  EXPECT_EQ(methodChanges, 1);

  DensityFileID = 17;
  view().SetCaption("lbl_DensFile", "Salt B-4");
  Click("ckbx_ShowDensFile");
  EXPECT_EQ(DensityFileID, 0);
  EXPECT_EQ(view().Caption("lbl_DensFile"), "");
}

// An emptied or mistyped edit names its field, and nothing is analysed with it.
TEST_F(AnalysisPagesTest, BadNumbersNameTheirFieldAndAnalyseNothing) {
  Type("nedt_BinDim1", "");
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(pages->OpenDataSet(Id(0)));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find("\"Bin Diameter\""), std::string::npos) << dialogs.Messages()[0];
  EXPECT_EQ(SlotSampleIDs[0], 0);
  EXPECT_EQ(Points("ZuriCurve_Plot", 7), 0);

  Type("nedt_BinDim1", "2000");
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  const double stored = BinDiameters[0];
  struct Case {
    const char* edit;
    const char* text;
    const char* field;
  };
  for (const Case& c : {Case{"nedt_BinDim1", "", "Bin Diameter"}, Case{"nedt_BinHt1", "0", "Bin Height"},
                        Case{"nedt_ArchFF1", "0", "Arching Vuzi Factor"},
                        Case{"nedt_ZuriIndex1", "", "Vuzi Index Stress"}}) {
    SCOPED_TRACE(c.edit);
    const std::string before = widgets.As<TNumEdit>(c.edit)->Text();
    Type(c.edit, c.text);
    dialogs.Clear();
    dialogs.AnswerMessage(mrOk);
    Click("btn_Calculate1");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("Error Calculating:"), std::string::npos) << dialogs.Messages()[0];
    EXPECT_NE(dialogs.Messages()[0].find(c.field), std::string::npos) << dialogs.Messages()[0];
    EXPECT_DOUBLE_EQ(BinDiameters[0], stored);
    Type(c.edit, before);
  }
}

// Each header row stands over its grid: section i spans column i (none over a hidden column
// or while collapsed), and a resized column carries its title and the titles right of it along.
TEST_F(AnalysisPagesTest, HeaderSectionsStandOverTheirGridColumns) {
  struct Pair {
    const char* header;
    const char* grid;
  };
  const Pair pairs[] = {{"hdr_S1_ZuriRes", "S1ZuriResGrid"}, {"hdr_ZuriRes", "FL1ResGrid"},
                        {"hdr_ZuriData", "FL1DataGrid"},     {"hdr_D1_Res", "D1ResGrid"},
                        {"hdr_MassData", "M1DataGrid"},      {"hdr_FLC_Res", "FLCResGrid"},
                        {"hdr_FLC_Data1", "FLCDataGrid1"}};
  auto expectAligned = [&](const Pair& p) {
    SCOPED_TRACE(p.header);
    QTableView* grid = view().Grid(p.grid);
    const int columns = grid->model()->columnCount();
    int x = grid->frameWidth() - grid->horizontalHeader()->offset();
    int checked = 0;
    for (int c = 0; c < columns; ++c) {
      auto* section = widgets.As<QLabel>(std::string(p.header) + "_Section" + std::to_string(c));
      if (!section) break;
      const int width = grid->isColumnHidden(c) || !view().Shown(section->objectName().toStdString())
                            ? 0
                            : grid->columnWidth(c);
      EXPECT_EQ(section->geometry().x(), x) << "section " << c;
      EXPECT_EQ(section->width(), width) << "section " << c;
      x += width;
      ++checked;
    }
    EXPECT_GE(checked, 2);
  };
  for (int type : {0, 1}) {
    ASSERT_TRUE(pages->OpenDataSet(Id(type)));
    for (const Pair& p : pairs) expectAligned(p);
  }
  EXPECT_GT(widgets.Widget("hdr_ZuriData_Section4")->width(), 0) << "time column of a time test";
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  EXPECT_EQ(widgets.Widget("hdr_ZuriData_Section4")->width(), 0) << "hidden time column";

  view().Grid("S1ZuriResGrid")->setColumnWidth(0, 170);
  EXPECT_EQ(widgets.Widget("hdr_S1_ZuriRes_Section0")->width(), 170);
  expectAligned(pairs[0]);
}

// Grids without a header row above them name their columns in their own title row, over the
// unit title the unit choice sets; the title itself reads back as set.
TEST_F(AnalysisPagesTest, UnheadedGridsNameTheirColumns) {
  ASSERT_TRUE(pages->OpenDataSet(Id(2)));
  struct Case {
    const char* grid;
    int column;
    const char* name;
  };
  const Case cases[] = {{"H1WallResGrid", 0, "Displacement"}, {"H1WallResGrid", 1, "Hopper Angle"},
                        {"D1ZuriDataGrid", 2, "Bulk Density"}, {"D1DensDataGrid", 0, "Normal Stress"},
                        {"FR1WallDataGrid", 3, "Wall Angle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.column));
    QAbstractItemModel* model = view().Grid(c.grid)->model();
    const std::string shown = model->headerData(c.column, Qt::Horizontal).toString().toStdString();
    const std::string title = view().ColumnTitle(c.grid, c.column);
    EXPECT_EQ(shown, title.empty() ? std::string(c.name) : std::string(c.name) + "\n" + title);
  }
  view().SetColumnTitle("D1DensDataGrid", 1, "(kg/m³)");
  EXPECT_EQ(view().ColumnTitle("D1DensDataGrid", 1), "(kg/m³)");
  EXPECT_EQ(view().Grid("D1DensDataGrid")->model()->headerData(1, Qt::Horizontal).toString().toStdString(),
            "Bulk Density\n(kg/m³)");
  // A grid with a header row keeps its titles alone.
  EXPECT_EQ(view().Grid("S1DataGrid")->model()->headerData(0, Qt::Horizontal).toString().toStdString(),
            view().ColumnTitle("S1DataGrid", 0));
}

// Offscreen pictures of every Analysis sheet for each test type and of the Comparison page
// (written when SARNIX_APP_SHOTS names a folder), to be looked at.
TEST_F(AnalysisPagesTest, PicturesOfTheResultPages) {
  const char* names[4] = {"flow", "time", "wall", "density"};
  const char* sheets[6][3] = {{"tbsht_RawOne", "tbsht_R1Graph", nullptr},
                              {"tbsht_StressOne", "tbsht_S1Graph", "tbsht_S1Res"},
                              {"tbsht_ZuriOne", "tbsht_FL1Graph", "tbsht_FL1ResDat"},
                              {"tbsht_FrictionOne", "tbsht_FR1Graph", "tbsht_FR1ResDat"},
                              {"tbsht_DensityOne", "tbsht_D1Graph", "tbsht_D1ResDat"},
                              {"tbsht_HopperOne", "tbsht_M1Graph", "tbsht_M1ResDat"}};
  for (int type = 0; type < 4; ++type) {
    ASSERT_TRUE(pages->OpenDataSet(Id(type), true));
    for (const auto& sheet : sheets)
      for (int k = 1; k <= 2; ++k)
        if (sheet[k]) Shot(std::string(names[type]) + "-" + sheet[k], "tbsht_Analysis", sheet[0], sheet[k]);
  }
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(2, Id(1)));
  Shot("comparison-flow-graph", "tbsht_Comparison", "tbsht_ZuriComp", "tbsht_FLCGraph");
  Shot("comparison-flow-data", "tbsht_Comparison", "tbsht_ZuriComp", "tbsht_FLCData");
  EXPECT_TRUE(dialogs.Messages().empty());
}


// With non-base units chosen (Pa, m, g/cm³) the grids show each stored value converted to the
// unit its column title names, with that unit's decimals; the slope carries no unit title.
TEST_F(AnalysisPagesTest, GridsShowStoredValuesInTheUnitsOfTheirTitles) {
  StressUnitType = StressPa;
  DistanceUnitType = DistM;
  DensityUnitType = DensGcm3;
  BuildUnitTypes();
  ASSERT_TRUE(pages->OpenDataSet(Id(1)));
  UnitSelection(widgets, {}).RetitleAll();
  if (const char* folder = std::getenv("SARNIX_APP_SHOTS"))
    for (const char* grid : {"FL1ResGrid", "FL1DataGrid", "S1ZuriResGrid", "D1ResGrid", "M1ResGrid", "C1ResGrid"}) {
      QTableView* table = view().Grid(grid);
      table->resize(900, 160);
      table->grab().save(QString::fromStdString(std::string(folder) + "/units-" + grid + ".png"));
    }

  struct Case {
    const char* grid;
    int column;
    const char* stored;  // the stored value shown in the grid's first row
    double factor;       // display units per base unit
    int decimals;
    const char* title;
  };
  const char* const firstLocus = " FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = 0 AND LocusNo = 1";
  const char* const flowCurve = " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = 0 AND CurveType = 0";
  const Case cases[] = {
      {"FL1DataGrid", 0, "SigmaE", 1000, 0, "(Pa)"},         {"FL1DataGrid", 3, "ArchingDim", 0.001, 3, "(m)"},
      {"FL1DataGrid", 5, "ArchingDimT", 0.001, 3, "(m)"},    {"S1ZuriResGrid", 6, "Cohesion", 1000, 0, "(Pa)"},
      {"S1ZuriResGrid", 7, "Density", 0.001, 4, "(g/cm³)"},  {"D1ZuriDataGrid", 2, "Density", 0.001, 4, "(g/cm³)"},
      {"M1DataGrid", 0, "ArchingDim", 0.001, 3, "(m)"},      {"FL1ResGrid", 2, "Intercept", 1000, 0, "(Pa)"},
      {"FL1ResGrid", 4, "RatholeStress", 1000, 0, "(Pa)"},   {"C1ResGrid", 0, "RatholeDim", 0.001, 3, "(m)"},
      {"FR1ResGrid", 0, "ArchNormal", 1000, 0, "(Pa)"},      {"FR1ResGrid", 1, "ArchDeltaJ", 1, 1, "(\u00B0)"},
      {"FR1ResGrid", 2, "RatholeDeltaJ", 1, 1, "(\u00B0)"},  {"M1ResGrid", 2, "ArchStress", 1000, 0, "(Pa)"},
      {"C1ResGrid", 1, "RatholeStress", 1000, 0, "(Pa)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " column " + std::to_string(c.column));
    const std::string grid = c.grid;
    const bool curve = grid == "FL1ResGrid" || grid == "C1ResGrid" || grid == "FR1ResGrid" || grid == "M1ResGrid";
    TSqlStatement st(module->SX_Connect.Handle(), std::string("SELECT ") + c.stored + (curve ? flowCurve : firstLocus));
    st.BindInt(1, Id(1));
    ASSERT_TRUE(st.Step());
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.*f", c.decimals, st.Column(0).AsFloat() * c.factor);
    QAbstractItemModel& model = *view().Grid(c.grid)->model();
    ASSERT_GT(model.rowCount(), 0);
    EXPECT_EQ(model.data(model.index(0, c.column)).toString().toStdString(), expected);
    EXPECT_EQ(view().ColumnTitle(c.grid, c.column), c.title);
  }
  EXPECT_NE(view().ColumnTitle("FL1ResGrid", 1), "(Pa)") << "the slope has no unit";
  // The inputs and the fill values carry their units beside them.
  struct Unit {
    const char* label;
    const char* beside;
    const char* text;
  } units[] = {{"lbl_DistUnit7", "nedt_BinDim1", "m"},      {"lbl_DistUnit9", "nedt_BinHt1", "m"},
               {"lbl_StressUnit9", "nedt_ZuriIndex1", "Pa"}, {"lbl_StressUnit11", "lbl_FillStress", " Pa"},
               {"lbl_DensUnit", "lbl_FillDens", " g/cm³"}};
  for (const Unit& u : units) {
    EXPECT_EQ(view().Caption(u.label), u.text) << u.label;
    QWidget* label = widgets.Widget(u.label);
    QWidget* beside = widgets.Widget(u.beside);
    ASSERT_TRUE(label && beside) << u.label;
    EXPECT_TRUE(InOneRow(label, beside)) << u.label;
  }
}

}  // namespace
namespace {

// The flow-function lines are drawn to the end of the X axis after the plot was scaled; a
// hidden line (the steep one of the pair reaches twice the axis end) must not stretch the Y
// axis: it ends where the visible channels need it.
TEST_F(AnalysisPagesTest, HiddenFlowFunctionLinesLeaveTheScaleAlone) {
  for (int type : {0, 1}) {
    SCOPED_TRACE("test type " + std::to_string(type));
    ASSERT_TRUE(pages->OpenDataSet(Id(type)));
    TxXYPlot& plot = Plot("ZuriCurve_Plot");
    double visibleMax = 0, hiddenMax = 0;
    for (int i = 0; i < plot.ChannelCount(); ++i) {
      TxXYPlotChannel& c = *plot.Channel(i);
      if (c.Count() == 0) continue;
      (c.Visible() ? visibleMax : hiddenMax) = std::max(c.Visible() ? visibleMax : hiddenMax, c.YMax());
    }
    ASSERT_GT(visibleMax, 0);
    ASSERT_GT(hiddenMax, visibleMax * 1.1) << "a hidden line reaches beyond the data";
    const TxPlotAxis& y = *plot.YAxis(0);
    EXPECT_EQ(y.Min(), 0);
    EXPECT_GE(y.Max(), visibleMax);
    EXPECT_LT(y.Max(), hiddenMax);
    EXPECT_TRUE(y.TrackingEnabled()) << "the axis keeps its own tracking setting";
  }
}

}  // namespace

namespace {

// The texts a set of grids shows, grid by grid, row by row.
using GridTexts = std::map<std::string, std::vector<std::vector<std::string>>>;

GridTexts ShownTexts(TResultPagesWidgetView& view, const MainFormWidgets& widgets, const std::vector<std::string>& names) {
  GridTexts texts;
  for (const std::string& name : names) {
    auto& rows = texts[name];
    if (QTableView* grid = view.Grid(name)) {
      const QAbstractItemModel& m = *grid->model();
      for (int r = 0; r < m.rowCount(); ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < m.columnCount(); ++c) row.push_back(m.data(m.index(r, c)).toString().toStdString());
      }
    } else if (auto* strings = widgets.As<TStringGrid>(name)) {
      for (int r = 1; r < strings->RowCount(); ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < strings->ColCount(); ++c) row.push_back(strings->Cells(c, r));
      }
    }
  }
  return texts;
}

void ExpectSameTexts(const GridTexts& shown, const GridTexts& fresh) {
  for (const auto& [grid, rows] : fresh) {
    const auto& had = shown.at(grid);
    ASSERT_EQ(had.size(), rows.size()) << grid;
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        EXPECT_EQ(had[r][c], rows[r][c]) << grid << " row " << r + 1 << " column " << c;
  }
}

const std::vector<std::string> kAnalysisResultGrids{"FL1ResGrid", "FL1DataGrid", "M1ResGrid", "M1DataGrid",
                                                    "C1ResGrid",  "C1DataGrid",  "FR1ResGrid", "D1ResGrid"};
const std::vector<std::string> kComparisonResultGrids{"FLCResGrid", "HCResGrid", "FRCResGrid", "DCResGrid",
                                                      "FLCDataGrid1", "FLCDataGrid2"};

}  // namespace

// The Hopper Design sheet's Calculate uses the bin size and hopper shape beside it, and every
// result that depends on them follows: after it the page shows what opening the data set
// afresh with the same inputs shows (the core flow values from the new bin, each locus's
// outlet and arching dimension of the chosen shape).
TEST_F(AnalysisPagesTest, HopperCalculateRefreshesEveryResultOfItsInputs) {
  ASSERT_TRUE(pages->OpenDataSet(Id(1)));
  const GridTexts before = ShownTexts(view(), widgets, kAnalysisResultGrids);
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> changedGrids;  // grids whose texts must differ from the start
  } steps[] = {{"bin 3000 x 10000",
                [&] {
                  Type("nedt_BinDim1", "3000");
                  Type("nedt_BinHt1", "10000");
                },
                {"C1ResGrid", "C1DataGrid"}},
               {"plane", [&] { Click("rbtn_Plane1"); }, {"M1ResGrid", "M1DataGrid", "FL1DataGrid"}},
               {"conical again", [&] { Click("rbtn_Conical1"); }, {}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    Click("btn_Calculate2");
    // The numbers typed are shown in their format once used, as an analysis shows them.
    EXPECT_EQ(widgets.As<TNumEdit>("nedt_BinDim1")->text().toStdString(), "3000.0");
    const GridTexts shown = ShownTexts(view(), widgets, kAnalysisResultGrids);
    for (const std::string& grid : s.changedGrids) EXPECT_NE(shown.at(grid), before.at(grid)) << grid;
    ASSERT_TRUE(pages->OpenDataSet(Id(1)));
    ExpectSameTexts(shown, ShownTexts(view(), widgets, kAnalysisResultGrids));
  }
}

// The Comparison page's Calculate buttons: the grids show the new results at once, the same
// as the slots filled afresh with those inputs.
TEST_F(AnalysisPagesTest, ComparisonCalculatesRefreshTheGrids) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(2, Id(1)));
  for (const char* box : {"ckbx_Arch2", "ckbx_Rathole2"}) Click(box);
  const GridTexts before = ShownTexts(view(), widgets, kComparisonResultGrids);
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* button;
    std::vector<std::string> changedGrids;
  } steps[] = {{"flow index stress 5, between points",
                [&] {
                  Type("nedt_ZuriIndex2", "5");
                  Click("rbtn_btnpts2");
                },
                "btn_Calculate4",
                {"FLCResGrid"}},
               {"bin 3000", [&] { Type("nedt_BinDim2", "3000"); }, "btn_Calculate5", {"HCResGrid"}},
               {"plane", [&] { Click("rbtn_Plane2"); }, "btn_Calculate5", {"FLCResGrid"}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    Click(s.button);
    const GridTexts shown = ShownTexts(view(), widgets, kComparisonResultGrids);
    for (const std::string& grid : s.changedGrids) EXPECT_NE(shown.at(grid), before.at(grid)) << grid;
    ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
    ASSERT_TRUE(pages->CompareDataSet(2, Id(1)));
    ExpectSameTexts(shown, ShownTexts(view(), widgets, kComparisonResultGrids));
  }
}

// The disk fills while the comparison rows of slots 2 (a flow function) and 3 (bulk density)
// are written after a new flow factor: the tables keep those slots' rows of the comparison
// before, so the page shows none of them (the slots' grids, their result and compressibility
// rows, slot 2's flow function curve), also after the graph's quantity changes, while slot 1
// shows its new results. With room again the next Calculate shows the slots' new results.
TEST_F(AnalysisPagesTest, ASlotWhoseResultsWereNotStoredShowsNoEarlierRows) {
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(2, Id(1)));
  ASSERT_TRUE(pages->CompareDataSet(3, Id(3)));
  TDbConnection& db = module->SX_Connect;
  auto stored = [&](const char* column, int slot) {
    TSqlStatement st(db.Handle(), std::string("SELECT ") + column +
                                      " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 AND CurveType = 0");
    st.BindInt(1, SlotSampleIDs.at(static_cast<std::size_t>(slot)));
    st.BindInt(2, slot);
    EXPECT_TRUE(st.Step()) << column << " of slot " << slot;
    return st.Column(0).AsFloat();
  };
  auto cell = [&](const char* grid, int row, int column) {
    QAbstractItemModel& m = *view().Grid(grid)->model();
    return m.data(m.index(row, column)).toString().toStdString();
  };
  auto rowNames = [&](const char* grid) {
    std::vector<std::string> names;
    for (int r = 0; r < Rows(grid); ++r) names.push_back(cell(grid, r, 0));
    return names;
  };
  const double factor = std::stod(widgets.As<TNumEdit>("nedt_ArchFF2")->text().toStdString());
  const double slot1Before = stored("ArchStress", 1), slot2Before = stored("ArchStress", 2);
  ASSERT_EQ(Rows("DCDensResGrid"), 1);
  const std::string compressibility = cell("DCDensResGrid", 0, 1);

  FullDiskTriggers full(db, {"Consolidation Loci", "Vuzi Curves"}, "NEW.DataNo IN (2, 3)");
  Type("nedt_ArchFF2", FormatFloat("0.0", factor + 0.2));
  Click("btn_Calculate4");
  ASSERT_EQ(pages->Messages().UnstoredSlots, (std::vector<int>{2, 3}));
  ASSERT_EQ(stored("ArchStress", 2), slot2Before) << "the table keeps the comparison before";
  ASSERT_NE(stored("ArchStress", 1), slot1Before);
  auto expectLeftOut = [&](const std::string& when) {
    SCOPED_TRACE(when);
    for (const char* grid : {"FLCDataGrid2", "FRCDataGrid2", "DCDataGrid2", "DCDataGrid3"}) EXPECT_EQ(Rows(grid), 0) << grid;
    EXPECT_GT(Rows("FLCDataGrid1"), 0);
    for (const char* grid : {"FLCResGrid", "FRCResGrid", "DCResGrid", "HCResGrid"})
      EXPECT_EQ(rowNames(grid), std::vector<std::string>{"#1"}) << grid;
    EXPECT_EQ(Rows("DCDensResGrid"), 0);
    EXPECT_EQ(Points("ZuriComp_Plot", ComparisonZuriPointsChannel(2)), 0);
    EXPECT_EQ(Points("ZuriComp_Plot", ComparisonZuriLineChannel(2)), 0);
    EXPECT_GT(Points("ZuriComp_Plot", ComparisonZuriPointsChannel(1)), 0);
  };
  expectLeftOut("after the Calculate");
  if (const char* folder = std::getenv("SARNIX_APP_SHOTS"))
    for (const char* name : {"FLCResGrid", "FLCDataGrid1", "FLCDataGrid2", "ZuriComp_Plot"}) {
      QWidget* w = widgets.Widget(name);
      w->resize(700, 260);
      w->grab().save(QString::fromStdString(std::string(folder) + "/not-stored-" + name + ".png"));
    }
  EXPECT_NEAR(std::stod(cell("FLCResGrid", 0, 4)), stored("ArchStress", 1), 0.0006) << "slot 1's new result";
  auto* quantity = widgets.As<TComboBox>("cbx_CZuri_Y");
  for (int choice : {1, 0}) {
    quantity->SetItemIndex(choice);
    quantity->OnChange();
    expectLeftOut("graph quantity " + std::to_string(choice));
  }

  full.Room();
  Type("nedt_ArchFF2", FormatFloat("0.0", factor + 0.4));
  Click("btn_Calculate4");
  EXPECT_TRUE(pages->Messages().UnstoredSlots.empty());
  ASSERT_NE(stored("ArchStress", 2), slot2Before);
  EXPECT_EQ(rowNames("FLCResGrid"), (std::vector<std::string>{"#1", "#2"}));
  EXPECT_NEAR(std::stod(cell("FLCResGrid", 1, 4)), stored("ArchStress", 2), 0.0006) << "slot 2's new result";
  for (const char* grid : {"FLCDataGrid2", "FRCDataGrid2", "DCDataGrid2", "DCDataGrid3"}) EXPECT_GT(Rows(grid), 0) << grid;
  EXPECT_GT(Points("ZuriComp_Plot", ComparisonZuriPointsChannel(2)), 0);
  EXPECT_EQ(rowNames("DCDensResGrid"), std::vector<std::string>{"#3"});
  EXPECT_EQ(cell("DCDensResGrid", 0, 1), compressibility) << "the group's stress is the same";
}

// Every angle column names its unit, "(°)", in the unit row, as the other columns name theirs.
TEST_F(AnalysisPagesTest, AngleColumnsNameTheirUnit) {
  ASSERT_TRUE(pages->OpenDataSet(Id(1)));
  const std::pair<const char*, int> angles[] = {{"S1ZuriResGrid", 3}, {"S1ZuriResGrid", 4}, {"FR1ResGrid", 1},
                                                {"FR1ResGrid", 2},    {"FR1ZuriDataGrid", 2}, {"M1ResGrid", 1},
                                                {"M1DataGrid", 1},    {"FRCResGrid", 2},      {"FRCResGrid", 3},
                                                {"FR1WallDataGrid", 3}, {"H1WallResGrid", 1}};
  for (const auto& [grid, column] : angles) EXPECT_EQ(view().ColumnTitle(grid, column), "(\u00B0)") << grid << " " << column;
}

namespace {

// The grids of the pages not shown at the start take their model, the header row over them and
// what was set on them meanwhile (unit titles, hidden columns, collapsed sections) when first
// shown or first looked up, not before: each is then as a grid completed at once would be.
TEST_F(AnalysisPagesTest, AGridNotYetShownIsWholeWhenFirstShownOrLookedUp) {
  auto* mainPages = widgets.As<QTabWidget>("pgctrl_main");
  mainPages->setCurrentWidget(widgets.Widget("tbsht_Tests"));
  form.show();
  QApplication::processEvents();
  const char* const waiting[] = {"FLCResGrid", "HCResGrid", "DCDensResGrid", "S1WallResGrid"};
  auto modelOf = [&](const char* grid) { return qobject_cast<QTableView*>(widgets.Peek(grid))->model(); };
  for (const char* grid : waiting) EXPECT_EQ(modelOf(grid), nullptr) << grid << " has its model before it shows";

  // While they wait: another stress and distance unit, a column hidden, a section collapsed.
  StressUnitType = StressPa;
  DistanceUnitType = DistM;
  BuildUnitTypes();
  UnitSelection(widgets, {}).RetitleAll();
  view().ShowColumn("FLCResGrid", 6, false);
  view().ShowControl("hdr_FLC_Res_Section6", false);
  EXPECT_EQ(view().ColumnTitle("FLCResGrid", 2), "(Pa)");
  EXPECT_FALSE(view().ColumnShown("FLCResGrid", 6));
  EXPECT_TRUE(view().ColumnShown("FLCResGrid", 1));
  std::vector<bool> shownWhileWaiting;
  for (int c = 0; c < 7; ++c) shownWhileWaiting.push_back(view().ColumnShown("FLCResGrid", c));
  for (const char* grid : waiting) EXPECT_EQ(modelOf(grid), nullptr) << grid << " completed by a title or a column";

  // Shown: the comparison results' sheet selected from the main page down.
  std::vector<std::string> sheets;
  for (const ControlEntry* e = FindControlEntry("FLCResGrid"); e; e = FindControlEntry(e->Parent))
    if (std::string_view(e->Class) == "TTabSheet") sheets.insert(sheets.begin(), e->Name);
  ASSERT_EQ(sheets.front(), "tbsht_Comparison");
  for (const std::string& sheet : sheets)
    widgets.As<QTabWidget>(FindControlEntry(sheet)->Parent)->setCurrentWidget(widgets.Widget(sheet));
  QApplication::processEvents();
  auto* results = qobject_cast<QTableView*>(widgets.Peek("FLCResGrid"));
  ASSERT_TRUE(results->isVisible());
  ASSERT_NE(results->model(), nullptr) << "not completed when shown";
  EXPECT_EQ(results->model()->columnCount(), 7);
  for (int c = 2; c <= 5; ++c)
    EXPECT_EQ(results->model()->headerData(c, Qt::Horizontal, Qt::EditRole).toString().toStdString(), "(Pa)") << c;
  for (int c = 0; c < 7; ++c) EXPECT_EQ(results->isColumnHidden(c), !shownWhileWaiting[c]) << c;
  EXPECT_TRUE(results->isColumnHidden(6));
  EXPECT_FALSE(results->isColumnHidden(1));
  // The header row stands over the columns: no room for a hidden column's section.
  int x = results->frameWidth() - results->horizontalHeader()->offset();
  for (int c = 0; c < 7; ++c) {
    auto* section = widgets.As<QLabel>("hdr_FLC_Res_Section" + std::to_string(c));
    const int width = results->isColumnHidden(c) ? 0 : results->columnWidth(c);
    EXPECT_EQ(section->geometry().x(), x) << "section " << c;
    EXPECT_EQ(section->width(), width) << "section " << c;
    x += width;
  }

  // Looked up before it shows: complete with the titles set while it waited.
  auto* hopper = view().Grid("HCResGrid");
  ASSERT_NE(hopper->model(), nullptr);
  EXPECT_EQ(hopper->model()->headerData(1, Qt::Horizontal, Qt::EditRole).toString().toStdString(), "(m)");
  EXPECT_EQ(hopper->model()->headerData(2, Qt::Horizontal, Qt::EditRole).toString().toStdString(), "(m)");
  // A grid naming its columns itself is as wide as its titles once shown.
  for (const std::string& sheet : {std::string("tbsht_DensityComp"), std::string("tbsht_DCRes")})
    widgets.As<QTabWidget>(FindControlEntry(sheet)->Parent)->setCurrentWidget(widgets.Widget(sheet));
  QApplication::processEvents();
  auto* densities = qobject_cast<QTableView*>(widgets.Peek("DCDensResGrid"));
  ASSERT_NE(densities->model(), nullptr);
  EXPECT_EQ(densities->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Data Set");
  for (int c = 0; c < 3; ++c)
    EXPECT_GE(densities->columnWidth(c), densities->horizontalHeader()->sectionSizeHint(c)) << c;
}

}  // namespace

namespace {

// The column titles a screen reader hears in a table: its column header cells' names.
std::vector<std::string> HeardColumnTitles(QTableView& grid) {
  std::vector<std::string> titles;
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
  for (int i = 0; table && i < table->childCount(); ++i)
    if (QAccessibleInterface* cell = table->child(i); cell && cell->role() == QAccessible::ColumnHeader)
      titles.push_back(cell->text(QAccessible::Name).toStdString());
  return titles;
}

// The point choices, each alone in its container with its partner kept by the page, are heard
// as radio buttons that tell which one is chosen, not as check boxes.
TEST_F(AnalysisPagesTest, ThePointChoicesAreHeardAsRadioButtons) {
  for (const char* name : {"rbtn_btnpts0", "rbtn_overpts0", "rbtn_btnpts1", "rbtn_overpts1", "rbtn_btnpts2",
                           "rbtn_overpts2", "rbtn_btnpts3", "rbtn_overpts3"}) {
    auto* button = widgets.As<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(heard->role(), QAccessible::RadioButton) << name;
    EXPECT_EQ(heard->state().checked, button->isChecked()) << name;
  }
}

// A screen reader hears each column of a result or data table by its caption with its unit
// ("Intercept (kPa)"), whichever rows show them over the table, and the units follow a change of
// units; each comparison data table is named by the data set it holds.
TEST_F(AnalysisPagesTest, EachTableColumnIsHeardByItsCaptionWithItsUnit) {
  form.show();
  UnitSelection(widgets, {}).RetitleAll();
  ASSERT_TRUE(pages->OpenDataSet(Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(1, Id(0)));
  ASSERT_TRUE(pages->CompareDataSet(2, Id(2)));
  using Titles = std::vector<std::string>;
  struct Case {
    const char* grid;
    Titles kPa, pa;  // heard in kPa and mm, then in Pa and m
  };
  const Case cases[] = {
      {"FL1ResGrid",
       {"Curve", "Slope", "Intercept (kPa)", "Arching Stress (kPa)", "Rat-hole Stress (kPa)", "Vuzi Index"},
       {"Curve", "Slope", "Intercept (Pa)", "Arching Stress (Pa)", "Rat-hole Stress (Pa)", "Vuzi Index"}},
      // Named in its own title row, over the unit.
      {"FR1WallDataGrid",
       {"Displacement (mm)", "Normal Stress (kPa)", "Sarnix Depth (mm)", "Wall Angle (\u00B0)"},
       {"Displacement (m)", "Normal Stress (Pa)", "Sarnix Depth (m)", "Wall Angle (\u00B0)"}},
      {"M1ResGrid",
       {"Arching Dimension (mm)", "Hopper Angle (\u00B0)", "Arching Stress (kPa)"},
       {"Arching Dimension (m)", "Hopper Angle (\u00B0)", "Arching Stress (Pa)"}},
      // The rat-hole profile: its units in its first row of cells.
      {"C1DataGrid", {"Sarnix Depth (mm)", "Diameter (mm)", "Time Diameter (mm)"},
       {"Sarnix Depth (m)", "Diameter (m)", "Time Diameter (m)"}},
      {"FLCResGrid",
       {"Data Set", "Slope", "Intercept (kPa)", "Critical Values (kPa)", "Arching Stress (kPa)",
        "Rat-hole Stress (kPa)", "Vuzi Index"},
       {"Data Set", "Slope", "Intercept (Pa)", "Critical Values (Pa)", "Arching Stress (Pa)", "Rat-hole Stress (Pa)",
        "Vuzi Index"}},
      // A comparison slot: the captions over the unit row over the table.
      {"FLCDataGrid1", {"Consolidation Stress (kPa)", "Major Principal Stress (kPa)", "Unconfined Strength (kPa)"},
       {"Consolidation Stress (Pa)", "Major Principal Stress (Pa)", "Unconfined Strength (Pa)"}},
      {"FRCDataGrid2", {"Normal Stress (kPa)", "Major Principal Stress (kPa)", "Wall Angle"},
       {"Normal Stress (Pa)", "Major Principal Stress (Pa)", "Wall Angle"}},
  };
  const auto heard = [this](const char* grid) {
    QTableView* table = widgets.As<QTableView>(grid);
    return table ? HeardColumnTitles(*table) : Titles{"(no table)"};
  };
  for (const Case& c : cases) EXPECT_EQ(heard(c.grid), c.kPa) << c.grid;
  // Every table of the pages: each column heard, and no two alike.
  int tables = 0;
  for (const ControlEntry& e : AnalysisPageControls()) {
    if (std::string_view(e.Class) != "TDBGrid" && std::string_view(e.Class) != "TStringGrid") continue;
    auto* table = widgets.As<QTableView>(e.Name);
    if (!table || !table->model()) continue;
    ++tables;
    const Titles titles = HeardColumnTitles(*table);
    EXPECT_EQ(static_cast<int>(titles.size()), table->model()->columnCount()) << e.Name;
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size()) << e.Name;
    for (const std::string& title : titles) EXPECT_FALSE(title.empty()) << e.Name;
  }
  EXPECT_GE(tables, 25);
  // The comparison data tables by the data sets they hold.
  const QString first = widgets.As<QTableView>("FLCDataGrid1")->accessibleName();
  const QString second = widgets.As<QTableView>("FLCDataGrid2")->accessibleName();
  EXPECT_TRUE(first.startsWith(QLatin1String("#1 "))) << first.toStdString();
  EXPECT_TRUE(second.startsWith(QLatin1String("#2 "))) << second.toStdString();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(widgets.Widget("FLCDataGrid1"))->text(QAccessible::Name), first);

  StressUnitType = StressPa;
  DistanceUnitType = DistM;
  BuildUnitTypes();
  UnitSelection(widgets, {}).RetitleAll();
  for (const Case& c : cases) EXPECT_EQ(heard(c.grid), c.pa) << c.grid << " after the change of units";
}

}  // namespace
