#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "pages/AnalysisPages.h"
#include "Settings.h"
#include "window/MainFormLifecycle.h"
#include "ComparisonList.h"
#include "FullDiskTriggers.h"
#include "reports/AnalysisReport.h"
#include "reports/AnalysisReportCommands.h"
#include "reports/AnalysisReportWiring.h"
#include "reports/AnalysisTemplateBar.h"
#include "reports/CompareReport.h"
#include "reports/ComparisonReportCommands.h"
#include "pages/AnalysisWidgetView.h"
#include "NumEdit.h"
#include "reports/ComparisonTemplateBar.h"
#include "pages/StatisticsPage.h"
#include "reports/StatisticsReportCommands.h"
#include "reports/StatisticsTemplateBar.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "SqlStatement.h"
#include "UnmarkedRuns.h"
#include "UnsavedRunMark.h"
#include "datasets/ListDataForm.h"
#include "datasets/MoveFilesForm.h"
#include "datasets/OpenDataForm.h"
#include "DateUtils.h"
#include "Metafile.h"
#include "output/RbPrinter.h"
#include "reports/AnalysisRepForm.h"
#include "AnalysisSetup.h"
#include "FlowFunctionFixture.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "AppTestSupport.h"
#include "Clock.h"
#include "SqlStatement.h"
#include "ComboBox.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "Schema.h"
#include "DkItems.h"
#include "DkToolbar.h"
#include "InstrumentSide.h"
#include "InstrumentSimulator.h"
#include "Registry.h"
#include "UsbPortNames.h"
#include "KeyPipeline.h"
#include "window/MainForm.h"
#include "../../report/XlsReadBack.h"
#include "MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "Screen.h"
#include "ScriptedDialogService.h"
#include "Units.h"
#include "UiTestEnvironment.h"
#include "VirtualFtdiDriver.h"
#include "xLed.h"

using namespace apptest;

namespace {

// The real main window of MainWindowFixture.
class MainFormTest : public MainWindowFixture {};

TEST_F(MainFormTest, ShowsTheTestsPageWithAStandardTemplateAndAnUnlitLight) {
  Start();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle().toStdString(), "Sarnix Vuzi Pro V1.3 Build 23: ");
  EXPECT_EQ(TKeyPipeline::Instance().MainForm(), form.get());
  MainFormWidgets& w = form->Widgets();
  EXPECT_EQ(w.As<QTabWidget>("pgctrl_main")->currentIndex(), 0);
  // The first standard method's step table stands in the step grid.
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_GT(module->Qry_TestStresses.RecordCount(), 0) << Log();
  EXPECT_EQ(w.As<QTableView>("LoadsGrid")->model()->rowCount(), module->Qry_TestStresses.RecordCount());

  auto* led = w.As<TxLedRound>("InstrLED");
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(led->width(), 18);
  EXPECT_EQ(led->height(), 18);
  EXPECT_EQ(led->BevelStyle(), xbsRaised);
  EXPECT_FALSE(led->Active());
  EXPECT_NE(Log().find("Shared Path: " + SharedFolder), std::string::npos);
  Shot("main-tests-page.png");
  w.As<QTabWidget>("pgctrl_main")->setCurrentIndex(4);
  Shot("main-setup-page.png");
}

TEST_F(MainFormTest, MenuBarHoldsTheInventoryMenusAndThePortList) {
  Start();
  TDkToolbar* bar = form->MenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->MenuBar());
  ASSERT_EQ(bar->Items()->Count(), 3);
  EXPECT_EQ(bar->Items()->ItemAt(0)->Caption(), "View");
  EXPECT_EQ(bar->Items()->ItemAt(1)->Caption(), "Communication");
  EXPECT_EQ(form->MenuItem("mni_View")->Count(), 29);
  // The port menu mirrors the port combo, the selected port checked.
  TDkCustomItem* ports = form->MenuItem("mni_ComPort");
  auto* combo = form->Widgets().As<TComboBox>("COMportCb");
  ASSERT_GT(combo->ItemCount(), 0);
  ASSERT_EQ(ports->Count(), combo->ItemCount());
  for (int i = 0; i < ports->Count(); ++i) {
    EXPECT_EQ(ports->ItemAt(i)->Caption(), combo->Items(i));
    EXPECT_EQ(ports->ItemAt(i)->Checked(), i == combo->ItemIndex()) << i;
  }
}

// The shown window carries the analysis: a stored data set is analysed onto its own plots and
// grids, and switching custom tests off runs the Tests page's method handler.
TEST_F(MainFormTest, TheWindowAnalysesAStoredDataSet) {
  Start();
  ASSERT_NE(form->Analysis(), nullptr);
  // The plot table holds the window's plots by Tag with the lines their options list.
  for (int tag = 1; tag <= 10; ++tag) {
    ASSERT_NE(Graphs[tag].Plot, nullptr) << tag;
    EXPECT_EQ(Graphs[tag].Plot->Tag, tag);
  }
  EXPECT_EQ(Graphs[3].Plot, form->Widgets().As<TxXYPlot>("ZuriCurve_Plot"));
  EXPECT_EQ(Graphs[3].Channels, (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 9}));
  EXPECT_EQ(Graphs[2].Channels, (std::vector<int>{0, 7, 14, 21, 28, 35, 42, 49, 56}));
  EXPECT_EQ(Graphs[8].Channels.back(), 21);
  EXPECT_TRUE(Graphs[4].Channels.empty());
  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  ASSERT_TRUE(form->Analysis()->OpenDataSet(id));
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  MainFormWidgets& w = form->Widgets();
  EXPECT_EQ(w.As<TxXYPlot>("ZuriCurve_Plot")->Channel(7)->Count(), 4);
  EXPECT_EQ(w.As<QTableView>("FL1DataGrid")->model()->rowCount(), 4);
  EXPECT_NE(Log().find("Analysis, Analyzing: "), std::string::npos) << Log();

  auto* custom = w.As<QCheckBox>("ckbx_ShowCust");
  custom->click();
  EXPECT_TRUE(w.Widget("cbx_TestMethod")->isEnabled());
  custom->click();
  EXPECT_FALSE(w.Widget("cbx_TestMethod")->isEnabled());
  EXPECT_EQ(w.As<TComboBox>("cbx_TestMethod")->ItemIndex(), 0);
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
}

// A data set held by a note of a run on another computer (one that was replaced, say): the
// administrator's Delete releases it, naming the computer, and the window offers it as a test
// that ended, saying so; deleted there, it leaves the database, its note and the window.
TEST_F(MainFormTest, ADataSetReleasedFromAnotherComputerIsOfferedAsATestThatEnded) {
  Start();
  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  OpenDataSet(id);
  ASSERT_EQ(SlotSampleIDs[0], id);
  TSqlStatement names(module->SX_Connect.Handle(),
                      "SELECT ProductName, BatchNumber, SampleNumber FROM \"Sample Information\" WHERE SampleID = ?");
  names.BindInt(1, id);
  ASSERT_TRUE(names.Step());
  UnsavedRun run{id, names.Column(0).AsString(), names.Column(1).AsString(), names.Column(2).AsString()};
  run.Steps = 12;
  unmarkedruns::Note(module->SX_Connect, run, "it cannot be created: Permission denied");
  module->SX_Connect.ExecuteRaw("UPDATE \"Unmarked Runs\" SET Machine = '0123456789abcdef0123456789abcdef', "
                                "Host = 'lab-pc-2'");
  dialogs.Clear();
  dialogs.AnswerQuestion(TScriptedDialogService::QuestionAnswer::Press("Release It from lab-pc-2"));
  dialogs.AnswerQuestion(TScriptedDialogService::QuestionAnswer::Press("Delete"));
  form->DataSets()->Commands().Delete();
  ASSERT_EQ(dialogs.Questions().size(), 2u);
  EXPECT_EQ(dialogs.Questions()[1].text.rfind("The test of " + run.Identity() + ", started on lab-pc-2, was released "
                                              "by the administrator as a test that ended (",
                                              0),
            0u)
      << dialogs.Questions()[1].text;
  TSqlStatement left(module->SX_Connect.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
  left.BindInt(1, id);
  ASSERT_TRUE(left.Step());
  EXPECT_EQ(left.Column(0).AsInteger(), 0);
  EXPECT_FALSE(unmarkedruns::Find(module->SX_Connect, id).has_value());
  EXPECT_EQ(SlotSampleIDs[0], 0);
  EXPECT_NE(Log().find("The incomplete data set " + run.Identity() + " was deleted."), std::string::npos) << Log();
}

// A data set opened on the window and then archived through the data management wizard is no
// longer shown: the window does not go on working on a data set the database no longer holds.
TEST_F(MainFormTest, ADataSetArchivedThroughTheWizardLeavesTheWindow) {
  Start();
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(options.programFolder) / kBlankDatabaseFileName));
  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  OpenDataSet(id);
  ASSERT_EQ(SlotSampleIDs[0], id);
  QAction* exportItem = form->Widgets().Action("export_bitem");
  ASSERT_TRUE(exportItem->isEnabled());

  std::unique_ptr<Tmove_files_frm> wizard = form->CreateDataManagementWizard();
  ASSERT_NE(wizard, nullptr);
  wizard->ListRunner = [id](Tlist_data_frm& list) {
    list.Selection().Add({id});
    list.ok_bitemClick();
    return true;
  };
  wizard->rbtn_archive->setChecked(true);
  dialogs.Clear();
  dialogs.AnswerFiles({dir / "archive.MDB"});
  dialogs.AnswerMessage(mrYes);
  wizard->btn_NextClick();
  EXPECT_TRUE(std::filesystem::exists(dir / "archive.MDB"));
  EXPECT_EQ(SlotSampleIDs[0], 0);
  EXPECT_FALSE(exportItem->isEnabled());
  EXPECT_TRUE(DataSaved);
  EXPECT_NE(Log().find("SampleID " + std::to_string(id) + ") is no longer in the database"), std::string::npos)
      << Log();
}

// Data sets compared and listed for the statistics, then archived through the wizard: each
// leaves its comparison slot (rows, grids, curves, list row) and the statistics list, with a log
// line; the others stay as they were. "Clear" empties the highlighted slot the same way.
TEST_F(MainFormTest, ArchivedDataSetsLeaveTheComparisonAndTheStatisticsList) {
  Start();
  TDbConnection& db = module->SX_Connect;
  const int kept = AddFlowFunctionDataSet(db);
  const int archived = AddFlowFunctionDataSet(db);
  db.Execute("UPDATE [Sample Information] SET SampleNumber = 'S2' WHERE SampleID = :a", {archived});
  TAnalysisPages& pages = *form->Analysis();
  ASSERT_TRUE(pages.CompareDataSet(1, kept));
  ASSERT_TRUE(pages.CompareDataSet(3, archived));
  form->Statistics().SetChooser([&](const std::string&) { return std::vector<int>{kept, archived}; });
  MainFormWidgets& w = form->Widgets();
  w.Action("add_bitem")->trigger();
  TStatisticsPageView& statistics = form->Statistics().View();
  ASSERT_EQ(statistics.RowCount(), 4);  // header, two data sets, the blank line
  auto* list = w.As<QListWidget>("lvw_plotlist");
  auto rows = [&w](const char* grid) { return w.As<QTableView>(grid)->model()->rowCount(); };
  auto* zuri = w.As<TxXYPlot>("ZuriComp_Plot");
  const auto slotRows = [&db](int slot) {
    return QueryNumber(db, "SELECT COUNT(*) FROM [Consolidation Loci] WHERE DataNo = " + std::to_string(slot));
  };
  ASSERT_EQ(rows("FLCResGrid"), 2);
  ASSERT_EQ(rows("FLCDataGrid3"), 4);
  ASSERT_EQ(zuri->Channel(ComparisonZuriPointsChannel(3))->Count(), 4);
  ASSERT_GT(slotRows(3), 0);

  std::unique_ptr<Tmove_files_frm> wizard = form->CreateDataManagementWizard();
  wizard->ListRunner = [archived](Tlist_data_frm& l) {
    l.Selection().Add({archived});
    l.ok_bitemClick();
    return true;
  };
  wizard->rbtn_archive->setChecked(true);
  dialogs.AnswerFiles({dir / "archive.MDB"});
  dialogs.AnswerMessage(mrYes);
  wizard->btn_NextClick();

  // Slot 3 is empty; slot 1 keeps its data set, its row and its curve.
  EXPECT_EQ(SlotSampleIDs[3], 0);
  EXPECT_EQ(SlotSampleIDs[1], kept);
  EXPECT_EQ(list->item(2)->text().toStdString(), "#3");
  EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(rows("FLCResGrid"), 1);
  EXPECT_EQ(rows("FLCDataGrid3"), 0);
  EXPECT_EQ(rows("FLCDataGrid1"), 4);
  EXPECT_EQ(zuri->Channel(ComparisonZuriPointsChannel(3))->Count(), 0);
  EXPECT_EQ(zuri->Channel(ComparisonZuriPointsChannel(1))->Count(), 4);
  EXPECT_EQ(slotRows(3), 0);
  // The statistics list shows, and the statistics run over, the data set that stays.
  EXPECT_EQ(statistics.RowCount(), 3);
  EXPECT_EQ(statistics.Cell(3, 1), "S1");
  EXPECT_EQ(SlotSampleIDs.size(), 10u);
  EXPECT_EQ(SlotSampleIDs.back(), kept);
  const std::string id = std::to_string(archived);
  EXPECT_NE(Log().find("Comparison data set #3 (SampleID " + id + ") is no longer in the database"),
            std::string::npos) << Log();
  EXPECT_NE(Log().find("Statistics data set (SampleID " + id + ") is no longer in the database"),
            std::string::npos) << Log();

  // "Clear" with no row highlighted does nothing; with slot 1's row it empties that slot.
  QAction* clear = w.Action("clearcomp_bitem");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->toolTip().toStdString(), "Clear the highlighted Data Set");
  list->setCurrentRow(-1);
  clear->trigger();
  EXPECT_EQ(SlotSampleIDs[1], kept);
  list->setCurrentRow(0);
  clear->trigger();
  EXPECT_EQ(SlotSampleIDs[1], 0);
  EXPECT_EQ(list->item(0)->text().toStdString(), "#1");
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(rows("FLCResGrid"), 0);
  EXPECT_EQ(rows("FLCDataGrid1"), 0);
  EXPECT_EQ(zuri->Channel(ComparisonZuriPointsChannel(1))->Count(), 0);
  EXPECT_EQ(slotRows(1), 0);
  // The data set itself stays stored and listed for the statistics.
  EXPECT_EQ(QueryNumber(db, "SELECT COUNT(*) FROM [Sample Information] WHERE SampleID = " + std::to_string(kept)), 1);
  EXPECT_EQ(statistics.RowCount(), 3);
}

// Two bulk density data sets compared, the one that sets the group's stress archived: the group
// stress follows the one left, which is compared at it again (its compressibility row only).
TEST_F(MainFormTest, ArchivingTheDensitySlotOfTheGroupStressMovesTheGroupStress) {
  Start();
  TDbConnection& db = module->SX_Connect;
  const auto addDensity = [&db](const char* sample, double top) {
    db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
               "TestType, StressCount) VALUES ('Cement', 'C-5', :s, 650, 0.5, 3, 3)",
               {std::string(sample)});
    const int id = static_cast<int>(db.LastInsertRowId());
    int step = 0;
    for (const double share : {0.25, 0.5, 1.0})
      db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, LocusNo, NormalStress, Density) "
                 "VALUES (:a, :b, 0, 0, :n, :d)",
                 {id, ++step, share * top, 700 + 100 * share});
    return id;
  };
  const int low = addDensity("1", 4), high = addDensity("2", 8);
  TAnalysisPages& pages = *form->Analysis();
  ASSERT_TRUE(pages.CompareDataSet(1, high));
  ASSERT_TRUE(pages.CompareDataSet(2, low));
  EXPECT_DOUBLE_EQ(GroupMaxStress, 4);
  QAbstractItemModel& compressibility = *form->Widgets().As<QTableView>("DCDensResGrid")->model();
  ASSERT_EQ(compressibility.rowCount(), 2);
  const std::string before = compressibility.data(compressibility.index(0, 2)).toString().toStdString();

  std::unique_ptr<Tmove_files_frm> wizard = form->CreateDataManagementWizard();
  wizard->ListRunner = [low](Tlist_data_frm& l) {
    l.Selection().Add({low});
    l.ok_bitemClick();
    return true;
  };
  wizard->rbtn_archive->setChecked(true);
  dialogs.AnswerFiles({dir / "archive.MDB"});
  dialogs.AnswerMessage(mrYes);
  wizard->btn_NextClick();

  EXPECT_EQ(SlotSampleIDs[2], 0);
  EXPECT_EQ(SlotSampleIDs[1], high);
  EXPECT_DOUBLE_EQ(GroupMaxStress, 8);
  ASSERT_EQ(compressibility.rowCount(), 1);
  EXPECT_EQ(compressibility.data(compressibility.index(0, 0)).toString().toStdString(), "#1");
  // Compared at 8 kPa now, its top step, not at 4 kPa: another compressibility ratio.
  EXPECT_NE(compressibility.data(compressibility.index(0, 2)).toString().toStdString(), before);
  EXPECT_NE(Log().find("Comparison data set #2 (SampleID " + std::to_string(low) + ")"), std::string::npos) << Log();
}

// The Analysis page's report commands through their controls: which are offered without and
// with a data set, View Report without data, then the report and both export kinds.
TEST_F(MainFormTest, TheAnalysisPageReportsAndExportsTheOpenedDataSet) {
  Start();
  MainFormWidgets& w = form->Widgets();
  auto* view = w.As<QPushButton>("btn_Report");
  QAction* exportItem = w.Action("export_bitem");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(exportItem, nullptr);
  struct Offered {
    const char* name;
    bool withoutData, withData;
  };
  // View Report answers without data itself; so does the statistics report (an empty list).
  const Offered table[] = {{"btn_Report", true, true}, {"export_bitem", false, true}, {"btn_StatRep", true, true}};
  const auto enabled = [&w](const char* name) {
    if (QAction* a = w.Action(name)) return a->isEnabled();
    return w.Widget(name)->isEnabled();
  };
  for (const Offered& o : table) EXPECT_EQ(enabled(o.name), o.withoutData) << o.name;

  dialogs.AnswerMessage(mrOk);
  view->click();
  EXPECT_EQ(dialogs.LastQuestion().text, kNoCurrentData);
  EXPECT_NE(Log().find(kNoCurrentData), std::string::npos) << Log();

  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  OpenDataSet(id);
  for (const Offered& o : table) EXPECT_EQ(enabled(o.name), o.withData) << o.name;

  dialogs.Clear();
  form->Reports()->Commands().Preview = false;
  view->click();
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  ASSERT_NE(AnalysisReportForm(), nullptr);

  // The export makes its folder the current one: it is given back before the folder goes.
  const std::filesystem::path working = std::filesystem::current_path();
  const std::filesystem::path out = dir / "exports";
  std::filesystem::create_directories(out);
  dialogs.AnswerFiles({(out / "flow.XLS").string()}, 1);
  exportItem->trigger();
  dialogs.AnswerFiles({(out / "flow.XLS").string()}, 2);
  exportItem->trigger();
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_TRUE(std::filesystem::exists(out / "flow.XLS"));
  EXPECT_TRUE(std::filesystem::exists(out / "flow.ADTG"));
  EXPECT_EQ(Screen->Cursor(), crDefault);
  std::filesystem::current_path(working);
  ReleaseAnalysisReportForm();
}

// With the data disk full the analysis cannot store its results: a report read from the
// database would show them blank, so View Report and Export refuse, naming why, and write
// no file; each says it in one box.
TEST_F(MainFormTest, AReportOfResultsThatWereNotStoredIsRefused) {
  Start();
  MainFormWidgets& w = form->Widgets();
  auto* view = w.As<QPushButton>("btn_Report");
  QAction* exportItem = w.Action("export_bitem");
  ASSERT_TRUE(view && exportItem);
  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  // The data disk is full: no analysis result reaches the database.
  FullDiskTriggers full(module->SX_Connect,
                        {"Consolidation Loci", "Vuzi Curves", "Densities", "Displacements", "Wall Angles"}, "",
                        {"INSERT", "UPDATE", "DELETE"});
  OpenDataSet(id);
  dialogs.Clear();
  form->Reports()->Commands().Preview = false;
  const std::filesystem::path working = std::filesystem::current_path();
  const std::filesystem::path out = dir / "exports";
  std::filesystem::create_directories(out);
  dialogs.AnswerFiles({(out / "flow.XLS").string()}, 1);
  exportItem->trigger();
  EXPECT_FALSE(std::filesystem::exists(out / "flow.XLS"));
  view->click();
  const std::vector<std::string> shown = dialogs.Messages();
  EXPECT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& m) {
                            return m.find("The report was not made") != std::string::npos &&
                                   m.find("database or disk is full") != std::string::npos;
                          }),
            2)
      << ::testing::PrintToString(shown);
  std::filesystem::current_path(working);
  ReleaseAnalysisReportForm();
}

// A statistics run that fails part way stores nothing and leaves the rows of the run before:
// View Report refuses, naming why, rather than print those rows; the run's error is said in the
// same box.
TEST_F(MainFormTest, AStatisticsReportOfARunThatWasNotStoredIsRefused) {
  Start();
  TDbConnection& db = module->SX_Connect;
  const int first = AddFlowFunctionDataSet(db);
  const int second = AddFlowFunctionDataSet(db);
  form->Statistics().SetChooser([&](const std::string&) { return std::vector<int>{first, second}; });
  MainFormWidgets& w = form->Widgets();
  w.Action("add_bitem")->trigger();
  auto* view = w.As<QPushButton>("btn_StatRep");
  ASSERT_TRUE(view);
  form->Reports()->StatisticsCommands().Preview = false;
  // The disk fills while the second data set's rows are written (statistics slot 10).
  FullDiskTriggers full(db, {"Consolidation Loci"}, "NEW.DataNo = 10", {"INSERT"});
  dialogs.Clear();
  view->click();
  const std::vector<std::string> shown = dialogs.Messages();
  ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown[0].rfind("The report was not made", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("Error Analyzing Data Set: Fixture / B1 / S1."), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("database or disk is full"), std::string::npos) << shown[0];
  EXPECT_EQ(QueryNumber(db, "SELECT COUNT(*) FROM [Consolidation Loci] WHERE DataNo >= 9"), 0);
  EXPECT_FALSE(db.InTransaction());
}

// The disk fills while data set #2's comparison rows are written: the report would print them
// blank or as the comparison before left them, so Export and View Report each refuse, naming the
// data set, with the slot's error in the same box; no file is written and no report made. With
// room on the disk again the report is made.
TEST_F(MainFormTest, AComparisonReportOfResultsThatWereNotStoredIsRefused) {
  Start();
  TDbConnection& db = module->SX_Connect;
  const int first = AddFlowFunctionDataSet(db);
  const int second = AddFlowFunctionDataSet(db);
  TAnalysisPages& pages = *form->Analysis();
  ASSERT_TRUE(pages.CompareDataSet(1, first));
  ASSERT_TRUE(pages.CompareDataSet(2, second));
  MainFormWidgets& w = form->Widgets();
  auto* view = w.As<QPushButton>("btn_CompRep");
  QAction* exportItem = w.Action("comp_exp_bitem");
  ASSERT_TRUE(view && exportItem);
  form->Reports()->ComparisonCommands().Preview = false;
  ReleaseCompareReportForm();
  FullDiskTriggers full(db, {"Consolidation Loci", "Vuzi Curves"}, "NEW.DataNo = 2");
  dialogs.Clear();
  const std::filesystem::path working = std::filesystem::current_path();
  const std::filesystem::path out = dir / "exports";
  std::filesystem::create_directories(out);
  dialogs.AnswerFiles({(out / "compare.XLS").string()}, 1);
  exportItem->trigger();
  EXPECT_FALSE(std::filesystem::exists(out / "compare.XLS"));
  view->click();
  EXPECT_EQ(CompareReportForm(), nullptr);
  const std::vector<std::string> shown = dialogs.Messages();
  ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
  for (const std::string& box : shown) {
    EXPECT_EQ(box.rfind("The report was not made: the comparison results of data set #2 could not be stored in the "
                        "database, so the report would show them blank or from an earlier comparison. Nothing was "
                        "printed or exported.\n",
                        0),
              0u)
        << box;
    EXPECT_NE(box.find("Error Analyzing Data Set #2:"), std::string::npos) << box;
    EXPECT_NE(box.find("database or disk is full"), std::string::npos) << box;
  }

  full.Room();
  dialogs.Clear();
  view->click();
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_NE(CompareReportForm(), nullptr);
  std::filesystem::current_path(working);
  ReleaseCompareReportForm();
}

// View Report and Export with an input the analysis cannot use: no report is made, and each says
// so in one box naming the input (not the input's box and then the refusal's).
TEST_F(MainFormTest, AReportWhoseAnalysisCannotRunSaysSoInOneBox) {
  Start();
  MainFormWidgets& w = form->Widgets();
  OpenDataSet(AddFlowFunctionDataSet(module->SX_Connect));
  w.As<TNumEdit>("nedt_BinDim1")->SetValue(0);
  form->Reports()->Commands().Preview = false;
  ReleaseAnalysisReportForm();
  const std::filesystem::path working = std::filesystem::current_path();
  const std::filesystem::path out = dir / "exports";
  std::filesystem::create_directories(out);
  dialogs.Clear();
  w.As<QPushButton>("btn_Report")->click();
  dialogs.AnswerFiles({(out / "flow.XLS").string()}, 1);
  w.Action("export_bitem")->trigger();
  const std::vector<std::string> shown = dialogs.Messages();
  ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
  for (const std::string& box : shown)
    EXPECT_EQ(box.rfind("The report was not made: the data set could not be analysed with the inputs on the page. "
                        "Nothing was printed or exported.\n\"Bin Diameter\" must be greater than 0.",
                        0),
              0u)
        << box;
  EXPECT_EQ(AnalysisReportForm(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(out / "flow.XLS"));
  std::filesystem::current_path(working);
}

// The Analysis page's template bar: the blank template listed first and applied by New, a template
// saved from the page and applied back, item 0 neither saved over nor deleted.
TEST_F(MainFormTest, AnAnalysisTemplateIsSavedAndAppliedThroughThePage) {
  Start();
  MainFormWidgets& w = form->Widgets();
  TAnalysisTemplateBar& bar = form->Reports()->Templates();
  auto* combo = w.As<QComboBox>("cbx_AnalysisRep");
  auto* factor = w.As<QLineEdit>("nedt_ArchFF1");
  auto* locus = w.As<QCheckBox>("ckbx_L3");
  auto* core = w.As<QAbstractButton>("rbtn_Core");
  ASSERT_TRUE(combo && factor && locus && core);
  ASSERT_GE(combo->count(), 1);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(combo->itemText(0).toStdString(), "(blank report template)");
  bar.New();
  EXPECT_EQ(bar.TemplateName, "(blank report template)");
  const std::string blankFactor = factor->text().toStdString();
  const bool blankLocus = locus->isChecked();

  // Item 0 is not saved over, and not deleted.
  EXPECT_EQ(bar.Save(), TemplateSaveResult::Ignored);
  EXPECT_FALSE(bar.Delete());
  EXPECT_TRUE(dialogs.Questions().empty());

  combo->setEditText("Mine");
  factor->setText("1.4");
  locus->setChecked(!blankLocus);  // a locus box counts also while its pane is not offered
  core->click();
  auto* xAxis = w.As<QComboBox>("XaxisCb");
  auto* rawPlot = w.As<TxXYPlot>("RawData_Plot");
  ASSERT_TRUE(xAxis && rawPlot);
  xAxis->setCurrentIndex(2);
  EXPECT_EQ(bar.Save(), TemplateSaveResult::Added);
  EXPECT_EQ(combo->currentText().toStdString(), "Mine");
  EXPECT_EQ(factor->text().toStdString(), "1.40");

  bar.New();
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(factor->text().toStdString(), blankFactor);
  EXPECT_EQ(locus->isChecked(), blankLocus);
  EXPECT_FALSE(core->isChecked());

  combo->setCurrentIndex(combo->findText("Mine"));
  ASSERT_TRUE(bar.Apply());
  EXPECT_EQ(factor->text().toStdString(), "1.40");
  EXPECT_EQ(locus->isChecked(), !blankLocus);
  EXPECT_TRUE(core->isChecked());
  // The raw-data axis chosen in the template is the one the plot then draws.
  EXPECT_EQ(xAxis->currentIndex(), 2);
  EXPECT_NE(rawPlot->XAxis(0)->Title().find(xAxis->currentText().toStdString()), std::string::npos)
      << rawPlot->XAxis(0)->Title();

  // Saving again asks before overwriting; Cancel keeps the stored one.
  factor->setText("2");
  dialogs.AnswerMessage(mrCancel);
  EXPECT_EQ(bar.Save(), TemplateSaveResult::Cancelled);
  ASSERT_TRUE(bar.Apply());
  EXPECT_EQ(factor->text().toStdString(), "1.40");

  // A field that holds no number is named and nothing is stored.
  factor->setText("x");
  dialogs.AnswerMessage(mrOk);
  EXPECT_EQ(bar.Save(), TemplateSaveResult::Invalid);
  EXPECT_NE(dialogs.LastQuestion().text.find("Arching"), std::string::npos) << dialogs.LastQuestion().text;

  dialogs.AnswerMessage(mrOk);
  EXPECT_TRUE(bar.Delete());
  EXPECT_EQ(combo->findText("Mine"), -1);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(factor->text().toStdString(), blankFactor);
}

// A template applied while data sets are on the pages analyses them again with its inputs:
// what the Analysis and Comparison grids show is what opening or comparing the data set afresh
// with the inputs shown gives, for the blank template and for an own one alike.
TEST_F(MainFormTest, ATemplateAppliedWithDataSetsOnThePagesAnalysesThemAgain) {
  Start();
  MainFormWidgets& w = form->Widgets();
  TAnalysisPages& pages = *form->Analysis();
  const int id = AddFlowFunctionDataSet(module->SX_Connect);
  ASSERT_TRUE(pages.OpenDataSet(id));
  ASSERT_TRUE(pages.CompareDataSet(1, id));
  for (const char* box : {"ckbx_Arch2", "ckbx_Rathole2"})
    if (!w.As<QAbstractButton>(box)->isChecked()) w.As<QAbstractButton>(box)->click();
  using Texts = std::map<std::string, std::vector<std::string>>;
  auto shown = [&](std::initializer_list<const char*> grids) {
    Texts texts;
    for (const char* name : grids) {
      const QAbstractItemModel& m = *w.As<QTableView>(name)->model();
      for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c) texts[name].push_back(m.data(m.index(r, c)).toString().toStdString());
    }
    return texts;
  };
  const auto analysisGrids = {"FL1ResGrid", "FL1DataGrid", "M1ResGrid", "M1DataGrid", "C1ResGrid"};
  const auto comparisonGrids = {"FLCResGrid", "HCResGrid"};
  const bool metres = w.As<QLabel>("lbl_DistUnit7")->text() == "m";
  struct Kind {
    TReportTemplateBar& bar;
    const char* combo;
    const char* n;  // the page's edit suffix
    const char* plane;
    const char* betweenPoints;
    std::initializer_list<const char*> grids;
    std::function<void()> afresh;
  } kinds[] = {{form->Reports()->Templates(), "cbx_AnalysisRep", "1", "rbtn_Plane1", "rbtn_btnpts1", analysisGrids,
                [&] { ASSERT_TRUE(pages.OpenDataSet(id)); }},
               {form->Reports()->ComparisonTemplates(), "cbx_CompRep", "2", "rbtn_Plane2", "rbtn_btnpts2",
                comparisonGrids, [&] { ASSERT_TRUE(pages.CompareDataSet(1, id)); }}};
  for (Kind& k : kinds) {
    SCOPED_TRACE(k.combo);
    auto* combo = w.As<QComboBox>(k.combo);
    k.bar.New();
    combo->setEditText("T2");
    const std::string n = k.n;
    w.As<TNumEdit>("nedt_ZuriIndex" + n)->SetText("5");
    w.As<TNumEdit>("nedt_ArchFF" + n)->SetText("2");
    w.As<TNumEdit>("nedt_BinDim" + n)->SetText(metres ? "3" : "3000");
    w.As<TNumEdit>("nedt_BinHt" + n)->SetText(metres ? "10" : "10000");
    for (const char* button : {k.plane, k.betweenPoints})
      if (!w.As<QAbstractButton>(button)->isChecked()) w.As<QAbstractButton>(button)->click();
    ASSERT_EQ(k.bar.Save(), TemplateSaveResult::Added);
    std::vector<Texts> applied;
    for (const bool own : {false, true}) {
      SCOPED_TRACE(own ? "T2" : "blank");
      if (own) {
        combo->setCurrentIndex(combo->findText("T2"));
        ASSERT_TRUE(k.bar.Apply());
      } else {
        k.bar.New();
      }
      applied.push_back(shown(k.grids));
      k.afresh();
      EXPECT_EQ(applied.back(), shown(k.grids));
    }
    EXPECT_NE(applied[0], applied[1]) << "the two templates give other results";
  }
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
}

// A template that withdraws the panes of the sheet in front, then one that offers them again (as
// going through the template list with the arrow keys applies each in turn): the sheet comes
// back to the front, and the settings the program writes name it again.
TEST_F(MainFormTest, ASheetATemplateTookAwayComesBackToTheFront) {
  Start();
  MainFormWidgets& w = form->Widgets();
  ASSERT_TRUE(form->Analysis()->OpenDataSet(AddFlowFunctionDataSet(module->SX_Connect)));
  TAnalysisTemplateBar& bar = form->Reports()->Templates();
  auto* combo = w.As<QComboBox>("cbx_AnalysisRep");
  auto* sheets = w.As<QTabWidget>("pgctrl_analysis");
  QWidget* hopper = w.Widget("tbsht_HopperOne");
  ASSERT_TRUE(combo && sheets && hopper);
  const auto offered = [&] { return sheets->isTabVisible(sheets->indexOf(hopper)); };
  const char* hopperPanes[] = {"ckbx_HG1", "ckbx_HR1", "ckbx_HD1"};
  bar.New();
  ASSERT_TRUE(offered());
  combo->setEditText("Without Hopper Design");
  for (const char* box : hopperPanes)
    if (w.As<QAbstractButton>(box)->isChecked()) w.As<QAbstractButton>(box)->click();
  ASSERT_FALSE(offered());
  ASSERT_EQ(bar.Save(), TemplateSaveResult::Added);
  bar.New();
  ASSERT_TRUE(offered());
  sheets->setCurrentWidget(hopper);
  INIinfoRec before;
  form->Lifecycle().OnCollectSettings(before);

  combo->setCurrentIndex(combo->findText("Without Hopper Design"));
  ASSERT_TRUE(bar.Apply());
  EXPECT_FALSE(offered());
  EXPECT_NE(sheets->currentWidget(), hopper);
  bar.New();
  EXPECT_TRUE(offered());
  EXPECT_EQ(sheets->currentWidget(), hopper) << sheets->tabText(sheets->currentIndex()).toStdString();
  INIinfoRec after;
  form->Lifecycle().OnCollectSettings(after);
  EXPECT_EQ(after.MainPage, before.MainPage);
  EXPECT_EQ(after.SubPage, before.SubPage);
}

// At a fresh start the blank template puts the analysis numbers into the edits of both pages:
// the analysis reads exactly the numbers shown (bin 2 m x 8 m, flow index stress 10 kPa), and a
// template saved from the page stores them, not the texts with the mask's blanks.
TEST_F(MainFormTest, AtAFreshStartTheAnalysisReadsTheNumbersTheEditsShow) {
  Start();
  MainFormWidgets& w = form->Widgets();
  auto shown = [&](const std::string& name) {
    auto* edit = w.As<QLineEdit>(name);
    EXPECT_TRUE(edit) << name;
    std::string text = edit ? edit->text().toStdString() : std::string();
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text.empty() ? -1.0 : std::stod(text);
  };
  for (const char* page : {"1", "2"})
    for (const char* edit : {"nedt_ArchFF", "nedt_BinDim", "nedt_BinHt", "nedt_ZuriIndex", "nedt_PFMaxSlope",
                             "nedt_PFMinSlope", "nedt_PFMaxInt", "nedt_PFMinInt"}) {
      const std::string name = std::string(edit) + page;
      auto* number = w.As<TNumEdit>(name);
      ASSERT_TRUE(number) << name;
      EXPECT_EQ(number->Value(), shown(name)) << name;
    }
  const TAnalysisPageWidgetReader reader(w);
  for (const AnalysisPageInputs& in : {reader.AnalysisPage(), reader.ComparisonPage()}) {
    EXPECT_DOUBLE_EQ(in.BinDiameter, 2000);
    EXPECT_DOUBLE_EQ(in.BinHeight, 8000);
    EXPECT_DOUBLE_EQ(in.ZuriIndexStress, 10);
  }
  EXPECT_DOUBLE_EQ(reader.AnalysisPage().PFMaxIntercept, 1);

  // Saved and applied again, the template keeps the numbers in force.
  TAnalysisTemplateBar& bar = form->Reports()->Templates();
  w.As<QComboBox>("cbx_AnalysisRep")->setEditText("Numbers");
  w.As<TNumEdit>("nedt_BinDim1")->SetValue(35);
  w.As<TNumEdit>("nedt_ZuriIndex1")->SetValue(4.5);
  const AnalysisPageInputs saved = reader.AnalysisPage();
  ASSERT_EQ(bar.Save(), TemplateSaveResult::Added);
  bar.New();
  EXPECT_DOUBLE_EQ(reader.AnalysisPage().BinDiameter, 2000);
  auto* combo = w.As<QComboBox>("cbx_AnalysisRep");
  combo->setCurrentIndex(combo->findText("Numbers"));
  ASSERT_TRUE(bar.Apply());
  EXPECT_DOUBLE_EQ(reader.AnalysisPage().BinDiameter, saved.BinDiameter);
  EXPECT_DOUBLE_EQ(reader.AnalysisPage().ZuriIndexStress, saved.ZuriIndexStress);
  EXPECT_EQ(shown("nedt_BinDim1"), 35);
  EXPECT_EQ(shown("nedt_ZuriIndex1"), 4.5);
}

// The template bars of the three kinds, reached through their common face.
struct TemplateKind {
  const char* combo;
  const char* newItem;
  const char* deleteItem;
  const char* kindName;
  TReportTemplateBar& (*bar)(TMainForm&);
};
TReportTemplateBar& AnalysisBar(TMainForm& f) { return f.Reports()->Templates(); }
TReportTemplateBar& ComparisonBar(TMainForm& f) { return f.Reports()->ComparisonTemplates(); }
TReportTemplateBar& StatisticsBar(TMainForm& f) { return f.Reports()->StatisticsTemplates(); }
const TemplateKind kTemplateKinds[] = {
    {"cbx_AnalysisRep", "NewRep_bitem", "DelRep_bitem", "Analysis report", &AnalysisBar},
    {"cbx_CompRep", "NewCompRep_bitem", "DelCompRep_bitem", "Comparison report", &ComparisonBar},
    {"cbx_StatRep", "NewStatRep_bitem", "DelStatRep_bitem", "Statistical report", &StatisticsBar}};

// Answers a save made straight through the store without asking.
struct NoQuestions : TemplateSaveDialogs {
  void ShowError(const std::string& text) override { ADD_FAILURE() << text; }
  bool ConfirmOverwrite(const std::string&) override { return true; }
};

// Item 0 of every kind is neither saved over nor deleted; a saved template is deleted after the
// kind's own question, and the blank template is applied again. The items "New Report" and
// "Delete Report" reach their bar by their Tag.
TEST_F(MainFormTest, EachTemplateBarKeepsItsBlankTemplateAndDeletesAfterItsQuestion) {
  Start();
  for (const TemplateKind& kind : kTemplateKinds) {
    SCOPED_TRACE(kind.combo);
    TReportTemplateBar& bar = kind.bar(*form);
    auto* combo = form->Widgets().As<QComboBox>(kind.combo);
    QAction* newItem = form->Widgets().Action(kind.newItem);
    QAction* deleteItem = form->Widgets().Action(kind.deleteItem);
    ASSERT_TRUE(combo && newItem && deleteItem);
    ASSERT_EQ(combo->itemText(0).toStdString(), "(blank report template)");
    newItem->trigger();
    EXPECT_EQ(bar.Save(), TemplateSaveResult::Ignored);
    deleteItem->trigger();
    EXPECT_TRUE(dialogs.Questions().empty());
    ASSERT_EQ(combo->itemText(0).toStdString(), "(blank report template)");

    combo->setEditText("Gone");
    ASSERT_EQ(bar.Save(), TemplateSaveResult::Added);
    EXPECT_EQ(bar.TemplateName, "Gone");
    // Another Tag leaves the bar alone.
    form->Reports()->NewRep_bitemClick(4);
    EXPECT_FALSE(form->Reports()->DelRep_bitemClick(0));
    EXPECT_EQ(combo->currentText().toStdString(), "Gone");
    dialogs.AnswerMessage(mrCancel);
    deleteItem->trigger();
    EXPECT_NE(combo->findText("Gone"), -1);
    dialogs.AnswerMessage(mrOk);
    deleteItem->trigger();
    EXPECT_EQ(dialogs.LastQuestion().text,
              "Are you sure you want to delete the existing " + std::string(kind.kindName) + " template?");
    EXPECT_EQ(combo->findText("Gone"), -1);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(bar.TemplateName, "(blank report template)");
    dialogs.Clear();
  }
}

// A template applied to the Comparison or Statistics page and saved again under another name
// stores the masks it was stored with (the statistics list decides which result boxes are
// offered, so each case lists data sets that offer its results).
struct MaskCase {
  const char* name;
  int reportType;
  std::int32_t options1, options2;
  int listedTestType;  // statistics: the test type of the listed data set
};
const MaskCase kMaskCases[] = {
    {"ComparisonFlowAndHopper", kComparisonReportType, 1 | 1 << 2 | 1 << 3 | 1 << 4 | 1 << 11 | 1 << 12, 0b101, 0},
    {"ComparisonDensityConical", kComparisonReportType, 1 << 1 | 1 << 8 | 1 << 9 | 1 << 10, 0b010, 0},
    {"StatisticsFlowResults", kStatisticsReportType, 1 | 1 << 2 | 1 << 3 | 1 << 4 | 1 << 5 | 1 << 9 | 1 << 17, 0, 0},
    {"StatisticsWallResults", kStatisticsReportType, 1 << 1 | 1 << 13 | 1 << 14 | 1 << 15 | 1 << 16 | 1 << 19 | 1 << 20, 0, 2},
};

TEST_F(MainFormTest, AnAppliedTemplateSavedAgainKeepsItsMasks) {
  Start();
  TDbConnection& db = module->SX_Connect;
  db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType) "
             "VALUES ('Flour', 'B-1', '1', 0), ('Steel', 'W-1', '1', 2)");
  ReportTemplateStore store(db);
  NoQuestions quiet;
  for (const MaskCase& c : kMaskCases) {
    SCOPED_TRACE(c.name);
    const std::string copy = std::string(c.name) + " copy";
    TReportTemplateBar& bar = c.reportType == kComparisonReportType ? ComparisonBar(*form) : StatisticsBar(*form);
    std::int32_t stored1 = 0, stored2 = 0;
    if (c.reportType == kComparisonReportType) {
      ComparisonTemplate t;
      ApplyComparisonReportOptions(c.options1, c.options2, t);
      ASSERT_EQ(store.SaveComparisonTemplate(c.name, t, quiet), TemplateSaveResult::Added);
    } else {
      StatisticsTemplate t;
      ApplyStatisticsReportOptions(c.options1, t);
      t.ArchZuriFactor = 1.4;
      ASSERT_EQ(store.SaveStatisticsTemplate(c.name, t, {c.listedTestType == 0 ? 1 : 2}, quiet), TemplateSaveResult::Added);
    }
    // Chosen as at the first show, then saved under a new name.
    bar.TemplateName = c.name;
    bar.Fill();
    ASSERT_EQ(bar.TemplateName, c.name);
    auto* combo = form->Widgets().As<QComboBox>(c.reportType == kComparisonReportType ? "cbx_CompRep" : "cbx_StatRep");
    combo->setEditText(QString::fromStdString(copy));
    ASSERT_EQ(bar.Save(), TemplateSaveResult::Added);
    if (c.reportType == kComparisonReportType) {
      const std::optional<ComparisonTemplate> t = store.LoadComparisonTemplate(copy);
      ASSERT_TRUE(t);
      stored1 = ComparisonReportOptions1(*t);
      stored2 = ComparisonReportOptions2(*t);
    } else {
      std::vector<int> ids;
      const std::optional<StatisticsTemplate> t = store.LoadStatisticsTemplate(copy, ids);
      ASSERT_TRUE(t);
      stored1 = StatisticsReportOptions(*t);
      EXPECT_EQ(ids, std::vector<int>{c.listedTestType == 0 ? 1 : 2});
      EXPECT_DOUBLE_EQ(t->ArchZuriFactor, 1.4);
    }
    EXPECT_EQ(stored1, c.options1);
    EXPECT_EQ(stored2, c.options2);
  }
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
}

// A comparison template: saved new, overwritten after the question, kept on Cancel, refused with
// a field that holds no number; the analysis template of the same name stays as it was.
TEST_F(MainFormTest, AComparisonTemplateIsSavedOverwrittenOrKeptAndLeavesTheAnalysisOneAlone) {
  Start();
  MainFormWidgets& w = form->Widgets();
  ReportTemplateStore store(module->SX_Connect);
  auto* analysisCombo = w.As<QComboBox>("cbx_AnalysisRep");
  auto* combo = w.As<QComboBox>("cbx_CompRep");
  auto* factor = w.As<QLineEdit>("nedt_ArchFF2");
  auto* arch = w.As<QAbstractButton>("ckbx_Arch2");
  ASSERT_TRUE(analysisCombo && combo && factor && arch);
  analysisCombo->setEditText("Shared");
  ASSERT_EQ(form->Reports()->Templates().Save(), TemplateSaveResult::Added);
  const std::optional<AnalysisTemplate> analysis = store.LoadAnalysisTemplate("Shared");
  ASSERT_TRUE(analysis);

  TReportTemplateBar& bar = ComparisonBar(*form);
  combo->setEditText("Shared");
  factor->setText("1.6");
  arch->click();
  const bool archChecked = arch->isChecked();
  ASSERT_EQ(bar.Save(), TemplateSaveResult::Added);
  EXPECT_EQ(combo->currentText().toStdString(), "Shared");
  EXPECT_EQ(factor->text().toStdString(), "1.60");
  EXPECT_EQ(arch->isChecked(), archChecked);
  EXPECT_TRUE(dialogs.Questions().empty());

  struct Step {
    const char* typed;
    int answer;
    TemplateSaveResult result;
    double stored;
  };
  const Step steps[] = {{"2", mrOk, TemplateSaveResult::Overwritten, 2.0},
                        {"3", mrCancel, TemplateSaveResult::Cancelled, 2.0},
                        {"x", mrOk, TemplateSaveResult::Invalid, 2.0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    factor->setText(s.typed);
    dialogs.AnswerMessage(s.answer);
    EXPECT_EQ(bar.Save(), s.result);
    const std::string question = dialogs.LastQuestion().text;
    if (s.result == TemplateSaveResult::Invalid)
      EXPECT_NE(question.find("Arching"), std::string::npos) << question;
    else
      EXPECT_EQ(question, "Are you sure you want to overwite the existing Comparison report template?");
    const std::optional<ComparisonTemplate> stored = store.LoadComparisonTemplate("Shared");
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->ArchZuriFactor, s.stored);
    EXPECT_EQ(stored->Arch, archChecked);
  }

  const std::optional<AnalysisTemplate> after = store.LoadAnalysisTemplate("Shared");
  ASSERT_TRUE(after);
  EXPECT_EQ(AnalysisReportOptions1(*after), AnalysisReportOptions1(*analysis));
  EXPECT_EQ(AnalysisReportOptions2(*after), AnalysisReportOptions2(*analysis));
  EXPECT_DOUBLE_EQ(after->ArchZuriFactor, analysis->ArchZuriFactor);
}

// Applying a statistics template shows its data-set list; New shows the blank template's (none).
TEST_F(MainFormTest, AStatisticsTemplateBringsItsDataSetListToThePage) {
  Start();
  TDbConnection& db = module->SX_Connect;
  db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, TestType) "
             "VALUES ('Flour', 'B-1', '1', 0), ('Sugar', 'B-2', '7', 1)");
  NoQuestions quiet;
  ASSERT_EQ(ReportTemplateStore(db).SaveStatisticsTemplate("Weekly", StatisticsTemplate{}, {1, 2}, quiet),
            TemplateSaveResult::Added);
  TStatisticsPageView& grid = form->Statistics().View();
  TReportTemplateBar& bar = StatisticsBar(*form);
  bar.TemplateName = "Weekly";
  bar.Fill();
  EXPECT_EQ(StatTemplateName, "Weekly");
  ASSERT_GE(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(1, 1), "Flour");
  EXPECT_EQ(grid.Cell(3, 2), "7");
  EXPECT_EQ(grid.Cell(4, 2), "Time Consolidated Vuzi Function");
  // The result groups follow the list: flow functions offer no wall or compressibility results.
  EXPECT_FALSE(form->Widgets().Widget("ckbx_Max_Slope")->isEnabled());
  EXPECT_FALSE(form->Widgets().Widget("ckbx_CompIndex")->isEnabled());
  if (std::getenv("SARNIX_APP_SHOTS")) {
    form->Widgets().As<QTabWidget>("pgctrl_main")->setCurrentIndex(3);
    Shot("statistics-template-applied.png");
  }
  bar.New();
  EXPECT_EQ(StatTemplateName, "(blank report template)");
  EXPECT_EQ(grid.Cell(1, 1), "");
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_TRUE(form->Widgets().Widget("ckbx_CompIndex")->isEnabled());
}

// The first show applies the template of each kind chosen in the run before.
TEST_F(MainFormTest, TheFirstShowAppliesTheTemplatesChosenLastTime) {
  Start();
  MainFormWidgets& w = form->Widgets();
  struct Saved {
    const char* combo;
    const char* box;  // a box the blank template leaves clear
  };
  const Saved saved[] = {{"cbx_AnalysisRep", "ckbx_SG1"}, {"cbx_CompRep", "ckbx_Arch2"}, {"cbx_StatRep", "ckbx_Fill_Dens"}};
  for (std::size_t i = 0; i < std::size(saved); ++i) {
    auto* box = w.As<QAbstractButton>(saved[i].box);
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->isChecked()) << saved[i].box;
    box->click();
    w.As<QComboBox>(saved[i].combo)->setEditText("Mine");
    ASSERT_EQ(kTemplateKinds[i].bar(*form).Save(), TemplateSaveResult::Added) << saved[i].combo;
    // Back to the blank template, then the saved one chosen again.
    kTemplateKinds[i].bar(*form).New();
    ASSERT_FALSE(box->isChecked()) << saved[i].box;
    auto* combo = w.As<QComboBox>(saved[i].combo);
    combo->setCurrentIndex(combo->findText("Mine"));
    ASSERT_TRUE(kTemplateKinds[i].bar(*form).Apply());
  }
  form->close();
  form.reset();
  module.reset();

  Start();
  for (const Saved& s : saved) {
    EXPECT_EQ(form->Widgets().As<QComboBox>(s.combo)->currentText().toStdString(), "Mine") << s.combo;
    EXPECT_TRUE(form->Widgets().As<QAbstractButton>(s.box)->isChecked()) << s.box;
  }
  EXPECT_EQ(StatTemplateName, "Mine");
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
}

// Another program holds the database as the program starts, longer than a statement waits: the
// start shows no box ("The step table could not be written"); the status and the log say that the
// step table waits, and it is written once the database is free.
TEST_F(MainFormTest, AStartWhileAnotherProgramHoldsTheDatabaseWritesTheStepTableOnceItIsFree) {
  Start();
  const std::string file = module->SX_Connect.FileName();
  const auto stepRows = [&file] {
    TDbConnection c(file);
    c.Open();
    TSqlStatement s(c.Handle(), "SELECT COUNT(*) FROM \"Test Stresses\"");
    s.Step();
    return s.Column(0).AsInteger();
  };
  const long long steps = stepRows();
  ASSERT_GT(steps, 0);
  const auto status = [this] { return form->Widgets().As<QStatusBar>("running_stat")->currentMessage().toStdString(); };
  form->close();
  form.reset();
  module.reset();
  TDbConnection other(file);
  other.Open();
  other.ExecuteRaw("DELETE FROM \"Test Stresses\"");
  other.ExecuteRaw("BEGIN EXCLUSIVE");
  dialogs.Clear();
  Start();
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_NE(status().find("The step table waits for the database: another program holds it."), std::string::npos)
      << status();
  EXPECT_NE(Log().find("It is written once the database is free"), std::string::npos) << Log();
  clock.Advance(3000);
  EXPECT_EQ(stepRows(), 0);
  other.RollbackTrans();
  clock.Advance(1100);
  EXPECT_EQ(stepRows(), steps);
  EXPECT_EQ(status().find("waits for the database"), std::string::npos) << status();
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
}

TEST_F(MainFormTest, EscapeLeavesTheWindowOpen) {
  Start();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &escape);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Closed());
}

TEST_F(MainFormTest, ClosingEmptiesTheTablesOnceAndShutsDown) {
  Start();
  ASSERT_GT(module->Qry_TestStresses.RecordCount(), 0);
  module->SX_Connect.Execute("INSERT INTO \"Statistics\" (ResultID, Minimum) VALUES (3, 1.5)");
  if (!module->Tbl_Statistics.Active()) module->Tbl_Statistics.Open();
  module->Tbl_Statistics.Requery();
  ASSERT_FALSE(module->Tbl_Statistics.IsEmpty());
  form->close();
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(ShuttingDown);
  EXPECT_FALSE(form->isVisible());
  module->Tbl_Statistics.Requery();
  EXPECT_TRUE(module->Tbl_Statistics.IsEmpty());
  RequeryWithParams(module->Qry_TestStresses);
  EXPECT_EQ(module->Qry_TestStresses.RecordCount(), 0);
}

TEST_F(MainFormTest, AMissingFolderEndsTheCreationWithoutTakingTheKeys) {
  options.folders.Personal = [] { return std::string(kPathNotAvailable); };
  EXPECT_THROW(TMainForm{options}, EStartupError);
  EXPECT_EQ(TKeyPipeline::Instance().MainForm(), nullptr);
}

// The hopper design's separate density data set chosen on the page (the box ticked before or
// after Open): View Report and Export analyse with it and print what the page shows, and the
// page keeps the file and its numbers. The density data set's densities lie on rho = 400 +
// 25 sigma (kg/m3, kPa); the flow function's arching point has sigma1 2.037 kPa and sigmaC 1.455
// kPa, so the arching density is 400 + 25 x 2.037 = 450.9 kg/m3 and the conical arching
// dimension 2 x 1455 / (450.9 x 9.80665) = 0.658 m (with the flow function's own densities,
// 650 + 75 x 1.537 / 2.242 = 701.4 kg/m3 and 0.423 m).
TEST_F(MainFormTest, ViewReportAndExportKeepTheChosenDensityDataSet) {
  Start();
  MainFormWidgets& w = form->Widgets();
  TDbConnection& db = module->SX_Connect;
  const int flow = AddFlowFunctionDataSet(db);
  db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
             "TestType, StressCount, TestDate) VALUES ('Chalk', 'K-2', '4', 412.5, 0.5, 3, 4, :D)",
             {::Date()});
  const int density = static_cast<int>(db.LastInsertRowId());
  int step = 0;
  for (const double n : {2.0, 4.0, 6.0, 8.0})
    db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, LocusNo, NormalStress, Density) "
               "VALUES (:a, :b, 0, 0, :n, :d)",
               {density, ++step, n, 400 + 25 * n});
  const auto cell = [&w](const char* grid, int row, int column) {
    const QAbstractItemModel& m = *w.As<QTableView>(grid)->model();
    return m.data(m.index(row, column)).toString().toStdString();
  };
  // The arching dimension and stress, the arching and rat-hole densities, the rat-hole diameter.
  const auto shown = [&] {
    return std::vector<std::string>{cell("M1ResGrid", 0, 0), cell("M1ResGrid", 0, 2), cell("D1ResGrid", 0, 1),
                                    cell("D1ResGrid", 0, 2), cell("C1ResGrid", 0, 0),
                                    w.As<QLabel>("lbl_DensFile")->text().toStdString()};
  };
  const std::vector<std::string> withFile{"0.658", "1.455", "450.9", "608.4", "1.206", "Chalk /K-2 /4"};
  form->OpenData()->Runner = [](Topen_data_frm& dialog) {
    dialog.cbx_ProdNames->setCurrentIndex(dialog.cbx_ProdNames->findText("Chalk"));
    dialog.btn_Open->click();
    return dialog.ModalResult() == mrOk;
  };
  form->Reports()->Commands().Preview = false;
  const std::filesystem::path working = std::filesystem::current_path();
  const std::filesystem::path out = dir / "exports";
  std::filesystem::create_directories(out);
  auto* box = w.As<QCheckBox>("ckbx_ShowDensFile");
  for (const bool tickFirst : {true, false}) {
    SCOPED_TRACE(tickFirst ? "ticked before Open" : "ticked after Open");
    if (box->isChecked()) box->click();
    if (tickFirst) box->click();
    OpenDataSet(flow);
    EXPECT_EQ(shown(), (std::vector<std::string>{"0.423", "1.455", "701.4", "819.1", "1.002", ""}));
    if (!tickFirst) box->click();
    w.Action("btn_DensFile")->trigger();
    ASSERT_EQ(DensityFileID, density);
    EXPECT_EQ(shown(), withFile);

    dialogs.Clear();
    w.As<QPushButton>("btn_Report")->click();
    EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
    ASSERT_NE(AnalysisReportForm(), nullptr);
    TRbPrinter* printer = AnalysisReportForm()->DataRep->ReportPrinter();
    ASSERT_EQ(printer->PageTotal(), 1);
    const std::vector<std::string> texts = printer->PageImage(1)->Texts();
    const auto after = [&texts](const std::string& text) {
      const auto at = std::find(texts.begin(), texts.end(), text);
      return at == texts.end() || at + 1 == texts.end() ? std::string("(none)") : *(at + 1);
    };
    EXPECT_EQ(after("Bulk Density File:"), "Chalk/K-2/4") << ::testing::PrintToString(texts);
    // The critical arching values' row: stress, density, dimension, hopper angle.
    const auto row = std::find(texts.begin(), texts.end(), "1.455");
    ASSERT_TRUE(texts.end() - row >= 4) << ::testing::PrintToString(texts);
    EXPECT_EQ(std::vector<std::string>(row, row + 4), (std::vector<std::string>{"1.455", "450.9", "0.658", "------"}));
    ReleaseAnalysisReportForm();
    EXPECT_EQ(shown(), withFile);
    EXPECT_EQ(DensityFileID, density);

    const std::string sheet = (out / (tickFirst ? "first.XLS" : "after.XLS")).string();
    dialogs.AnswerFiles({sheet}, 1);
    w.Action("export_bitem")->trigger();
    EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
    EXPECT_EQ(shown(), withFile);
    if (!xlstest::RequireXlrd()) continue;
    const auto cells = xlstest::XlrdCells(sheet);
    ASSERT_TRUE(cells.has_value());
    const auto has = [&cells](const std::string& kindValue) {
      return std::any_of(cells->begin(), cells->end(), [&](const std::string& c) {
        return c.size() > kindValue.size() && c.compare(c.size() - kindValue.size(), kindValue.size(), kindValue) == 0;
      });
    };
    for (const char* present : {" l Chalk/K-2/4", " n 450.9", " n 0.658"}) EXPECT_TRUE(has(present)) << present;
    for (const char* absent : {" n 701.4", " n 0.423"}) EXPECT_FALSE(has(absent)) << absent;
  }
  std::filesystem::current_path(working);
}

// Clearing the density slot whose top step sets the group's stress: the other slot is compared
// at its own top step, and the caption says so with its values. Slot 1 has densities 725, 750
// and 800 kg/m3 at 2, 4 and 8 kPa, slot 2 the same at 1, 2 and 4 kPa, both filled at 650 kg/m3:
// at 4 kPa slot 1's index is (1 - 650/750) x 100 = 13.33 and its ratio 750/650 = 1.15; at 8 kPa
// (1 - 650/800) x 100 = 18.75 and 800/650 = 1.23. With no density slot left no stress is named.
TEST_F(MainFormTest, ClearingASlotRecaptionsTheGroupStressWithItsValues) {
  Start();
  TDbConnection& db = module->SX_Connect;
  const auto addDensity = [&db](const char* sample, double top) {
    db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
               "TestType, StressCount) VALUES ('Cement', 'C-5', :s, 650, 0.5, 3, 3)",
               {std::string(sample)});
    const int id = static_cast<int>(db.LastInsertRowId());
    int step = 0;
    for (const double share : {0.25, 0.5, 1.0})
      db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, LocusNo, NormalStress, Density) "
                 "VALUES (:a, :b, 0, 0, :n, :d)",
                 {id, ++step, share * top, 700 + 100 * share});
    return id;
  };
  const int high = addDensity("1", 8), low = addDensity("2", 4);
  TAnalysisPages& pages = *form->Analysis();
  ASSERT_TRUE(pages.CompareDataSet(1, high));
  ASSERT_TRUE(pages.CompareDataSet(2, low));
  MainFormWidgets& w = form->Widgets();
  QAbstractItemModel& compressibility = *w.As<QTableView>("DCDensResGrid")->model();
  const auto shown = [&] {
    std::vector<std::string> texts{w.As<QLabel>("lbl_GrpMaxStress")->text().toStdString()};
    for (int column = 0; column < compressibility.columnCount(); ++column)
      texts.push_back(compressibility.data(compressibility.index(0, column)).toString().toStdString());
    return texts;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"Based on densities at 4.000 kPa", "#1", "13.33", "1.15"}));
  auto* list = w.As<QListWidget>("lvw_plotlist");
  list->setCurrentRow(1);
  w.Action("clearcomp_bitem")->trigger();
  EXPECT_EQ(SlotSampleIDs[2], 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Based on densities at 8.000 kPa", "#1", "18.75", "1.23"}));
  // The last density slot cleared: no stress is named.
  list->setCurrentRow(0);
  w.Action("clearcomp_bitem")->trigger();
  EXPECT_EQ(w.As<QLabel>("lbl_GrpMaxStress")->text().toStdString(), "");
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
}

}  // namespace
