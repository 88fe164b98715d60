#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "AnalysisPages.h"
#include "AnalysisReport.h"
#include "AnalysisReportCommands.h"
#include "AnalysisReportWiring.h"
#include "AnalysisTemplateBar.h"
#include "DataSetCommands.h"
#include "DataSetWiring.h"
#include "AnalysisSetup.h"
#include "FlowFunctionFixture.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "AppTestSupport.h"
#include "Clock.h"
#include "ComboBox.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DkItems.h"
#include "DkToolbar.h"
#include "InstrumentSide.h"
#include "InstrumentSimulator.h"
#include "Registry.h"
#include "UsbPortNames.h"
#include "KeyPipeline.h"
#include "MainForm.h"
#include "MainWindowFixture.h"
#include "MainFormWidgets.h"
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
  // View Report answers without data itself; the statistics report comes later.
  const Offered table[] = {{"btn_Report", true, true}, {"export_bitem", false, true}, {"btn_StatRep", false, false}};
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
  struct Pick : IDataSetChooser {
    int id;
    explicit Pick(int i) : id(i) {}
    int ChooseDataSet(const std::string&) override { return id; }
  } pick{id};
  TDataSetCommands& dataSets = form->DataSets()->Commands();
  IDataSetChooser* chooser = dataSets.Chooser;
  dataSets.Chooser = &pick;
  dataSets.Open();
  dataSets.Chooser = chooser;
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

}  // namespace
