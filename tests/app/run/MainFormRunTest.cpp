// The live test on the main window: Run Test through homing to "TEST COMPLETE" against the
// simulated instrument on virtual time, with the test lock, the live plots, the raw-data grid,
// the separate-sample pause, Stop and an emergency stop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "Bitmap.h"
#include "ComboBox.h"
#include "CoreHelpers.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DatasetHelpers.h"
#include "FlowFunctionFixture.h"
#include "TestSettings.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "SimulatedInstrumentWindowFixture.h"
#include "window/MainWindowFixture.h"
#include "MaskEdit.h"
#include "PlotComponent.h"
#include "PlotToolBar.h"
#include "PlotXYChannel.h"
#include "ProgressBox.h"
#include "ProgramState.h"
#include "run/RunCommands.h"
#include "run/RunPageView.h"
#include "RunStore.h"
#include "Screen.h"
#include "ScriptedDialogService.h"
#include "SimulatedInstrumentBus.h"
#include "StatusWord.h"
#include "Units.h"

using namespace apptest;

namespace {

const QString kQuickFlowFunction = QStringLiteral("Quick Vuzi Function Test (2 point)");

// The main window on the simulated instrument of SimulatedInstrumentWindowFixture.
class MainFormRunTest : public SimulatedInstrumentWindowFixture {
protected:
  template <class T>
  T* W(const char* name) const {
    T* widget = form->Widgets().As<T>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Identify(const std::string& product, const std::string& batch, const std::string& weight) {
    W<TComboBox>("cbx_ProdName")->setEditText(QString::fromStdString(product));
    W<TComboBox>("cbx_BatchNo")->setEditText(QString::fromStdString(batch));
    dynamic_cast<TCustomMaskEdit*>(form->Widgets().Widget("nedt_Weight"))->SetText(weight);
  }
  // The standard method with this caption (it sets the test type as well).
  void ChooseStandard(const QString& caption) {
    for (QAbstractButton* button : form->Widgets().Widget("StandardGrp")->findChildren<QAbstractButton*>())
      if (button->text() == caption) {
        button->click();
        return;
      }
    ADD_FAILURE() << "no standard method " << caption.toStdString();
  }
  bool Idle() { return form->Instrument()->Run().Idle(); }
  bool RunToEnd(std::int64_t maxMs = 3 * 3600 * 1000) {
    bus.Advance(maxMs, [this] { return Idle(); });
    return Idle();
  }
  std::string RunStatus() const { return W<QStatusBar>("running_stat")->currentMessage().toStdString(); }
  bool Enabled(const char* name) const {
    if (QWidget* w = form->Widgets().Widget(name)) return w->isEnabled();
    return form->Widgets().Action(name)->isEnabled();
  }
  int Points(const char* plot, int channel) const { return W<TxXYPlot>(plot)->Channel(channel)->Count(); }
  int RawGridRows() const { return W<QTableView>("RawDataGrid")->model()->rowCount(); }

};

TEST_F(MainFormRunTest, AQuickFlowFunctionRunsLiveToTestCompleteUnderTheLock) {
  ChooseStandard(kQuickFlowFunction);
  Identify("Limestone", "L-1", "300");
  W<QPushButton>("btn_RunTest")->click();
  ASSERT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_EQ(SlotTestTypes[0], ttZuriFunction);
  EXPECT_TRUE(RawDataPresent);
  EXPECT_FALSE(DataSaved);
  // The lock: Run and the set-up are locked, Stop and the busy animation are on.
  EXPECT_FALSE(Enabled("btn_RunTest"));
  EXPECT_FALSE(Enabled("SampIDGrp"));
  EXPECT_FALSE(Enabled("TestTypeGrp"));
  EXPECT_TRUE(Enabled("btn_StopTest"));
  EXPECT_TRUE(Enabled("Stop_bitem"));
  EXPECT_TRUE(form->RunCommands()->Controls().AnimationActive());
  EXPECT_NE(RunStatus().find("Limestone / L-1 / 1"), std::string::npos) << RunStatus();
  // The run's data set is the current one.
  EXPECT_EQ(form->DataSets()->View().StatusPanel(1), "Limestone / L-1 / 1");
  EXPECT_EQ(form->DataSets()->View().StatusPanel(3), "Vuzi Function");

  // Past homing and into the steps, readings reach the live plot and the grid.
  bus.Advance(120000, [this] { return TestRunning && Points("RawData_Plot", 0) > 200; });
  EXPECT_TRUE(TestRunning);
  EXPECT_GT(Points("RawData_Plot", 0), 200);
  EXPECT_GT(RawGridRows(), 200);
  // The grid numbers its readings and shows them in the display units under the unit captions.
  QAbstractItemModel* grid = W<QTableView>("RawDataGrid")->model();
  EXPECT_EQ(grid->columnCount(), 10);
  EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), "#");
  EXPECT_NE(grid->headerData(3, Qt::Horizontal).toString().toStdString().find(UnitTypes[utTime].Caption), std::string::npos);
  EXPECT_EQ(grid->data(grid->index(0, 0)).toInt(), 1);
  for (int column : {2, 3, 4, 5, 6}) EXPECT_FALSE(grid->data(grid->index(200, column)).toString().isEmpty()) << column;
  Shot("run-live-flow-function.png");
  Shot("run-live-raw-plot.png", W<TxXYPlot>("RawData_Plot"));

  ASSERT_TRUE(RunToEnd());
  EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  // Unlocked again; the stress rows stand on the stress plot and the data set was analysed.
  EXPECT_TRUE(Enabled("btn_RunTest"));
  EXPECT_TRUE(Enabled("SampIDGrp"));
  EXPECT_FALSE(Enabled("btn_StopTest"));
  EXPECT_FALSE(Enabled("Stop_bitem"));
  EXPECT_FALSE(form->RunCommands()->Controls().AnimationActive());
  EXPECT_GT(Points("StressData_Plot", 0), 0);
  EXPECT_GT(Points("ZuriCurve_Plot", 0), 0);
  EXPECT_GE(RawGridRows(), Points("RawData_Plot", 0));
  EXPECT_EQ(form->DataSets()->View().StatusPanel(1), "Limestone / L-1 / 1");
  Shot("run-test-complete.png");
  Shot("run-complete-raw-plot.png", W<TxXYPlot>("RawData_Plot"));
  Shot("run-complete-stress-plot.png", W<TxXYPlot>("StressData_Plot"));
  // The second Y axis (torque), which the blank report template shows, redraws the plot from
  // all readings in memory when it is switched off and on again.
  ASSERT_TRUE(W<QCheckBox>("yaxis2_ckbx")->isChecked());
  W<QCheckBox>("yaxis2_ckbx")->click();
  W<QCheckBox>("yaxis2_ckbx")->click();
  EXPECT_EQ(Points("RawData_Plot", 0), RawGridRows());
  EXPECT_EQ(Points("RawData_Plot", 1), RawGridRows());
  // Every axis names the unit of its values, the torque reading too.
  EXPECT_EQ(W<TxXYPlot>("RawData_Plot")->YAxis(1)->Title(), "Torque (mN·m)");
  EXPECT_EQ(W<TxXYPlot>("RawData_Plot")->XAxis(0)->Title(), "Time (s)");
  Shot("run-complete-raw-plot-torque.png", W<TxXYPlot>("RawData_Plot"));

  // A second run (the weight entered afresh) first asks whether to save the finished data set;
  // "No" lets that data set go, and the run starts on emptied live plots with the sample number
  // that is free again.
  Identify("Limestone", "L-1", "300");
  dialogs.AnswerMessage(mrNo);
  W<QPushButton>("btn_RunTest")->click();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages().front().find("The current data is unsaved."), std::string::npos);
  EXPECT_NE(RunStatus().find("Limestone / L-1 / 1"), std::string::npos) << RunStatus();
  EXPECT_EQ(Points("RawData_Plot", 0), 0);
  EXPECT_EQ(Points("StressData_Plot", 0), 0);
  W<QPushButton>("btn_StopTest")->click();
  bus.Advance(60000, [this] { return Idle(); });
}

// The open-data dialog's choice, fixed: the data set the run saved.
struct FixedChoice : IDataSetChooser {
  int sampleID = 0;
  int ChooseDataSet(const std::string&) override { return sampleID; }
};

TEST_F(MainFormRunTest, AFinishedRunSavedWithRawDataOpensAgainWithItsRawDataPlot) {
  ChooseStandard(kQuickFlowFunction);
  Identify("Limestone", "L/1", "300");
  W<QPushButton>("btn_RunTest")->click();
  ASSERT_TRUE(RunToEnd());
  ASSERT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  const int readings = RawGridRows();
  ASSERT_GT(readings, 200);
  ASSERT_GT(Points("RawData_Plot", 0), 0);
  const int sampleID = SlotSampleIDs[0];
  ASSERT_GT(sampleID, 0);

  // Raw data is there: the box is offered, unticked, with its label on the analysis toolbar.
  auto* saveRaw = W<QCheckBox>("ckbx_SaveRawData");
  EXPECT_TRUE(Enabled("ckbx_SaveRawData"));
  EXPECT_TRUE(Enabled("lbl_SaveRawData"));
  EXPECT_FALSE(saveRaw->isChecked());
  EXPECT_EQ(saveRaw->parentWidget(), form->Widgets().Widget("analysis_tlbr"));
  saveRaw->setChecked(true);
  form->Widgets().Action("savedata_bitem")->trigger();
  EXPECT_TRUE(DataSaved);
  EXPECT_FALSE(Enabled("savedata_bitem"));
  EXPECT_FALSE(Enabled("ckbx_SaveRawData"));
  EXPECT_FALSE(saveRaw->isChecked());
  const std::string file = DbRunDataStore::RawDataFile("Limestone", "L/1", "1");
  EXPECT_NE(file.find("Limestone_L1_1.RAW"), std::string::npos) << file;
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_NE(Log().find("Raw Data File: " + file), std::string::npos);

  form->Widgets().Action("cleardata_bitem")->trigger();
  EXPECT_EQ(Points("RawData_Plot", 0), 0);
  EXPECT_FALSE(RawDataPresent);
  EXPECT_EQ(SlotSampleIDs[0], 0);

  // Opened again, answering Yes to "display the Raw Data": every reading the run collected is
  // back on the raw-data plot, from the file alone.
  TDataSetCommands& commands = form->DataSets()->Commands();
  IDataSetChooser* dialog = commands.Chooser;
  FixedChoice choice;
  choice.sampleID = sampleID;
  commands.Chooser = &choice;
  const std::size_t asked = dialogs.Messages().size();
  dialogs.AnswerMessage(mrYes);
  form->Widgets().Action("opendata_bitem")->trigger();
  QCoreApplication::processEvents();  // the Open runs from the event loop
  commands.Chooser = dialog;
  ASSERT_EQ(dialogs.Messages().size(), asked + 1);
  EXPECT_EQ(dialogs.Messages().back(), "Do you want to display the Raw Data?");
  EXPECT_EQ(SlotSampleIDs[0], sampleID);
  EXPECT_EQ(SlotTestTypes[0], ttZuriFunction);
  EXPECT_TRUE(RawDataPresent);
  EXPECT_EQ(Points("RawData_Plot", 0), readings);
  EXPECT_EQ(RawGridRows(), readings);
  EXPECT_FALSE(Enabled("ckbx_SaveRawData"));
  Shot("reopened-raw-plot.png", W<TxXYPlot>("RawData_Plot"));

  // Opened again with its Raw Data sheet in front: the sheet stays in front (the Open's clearing
  // withdraws it only for a moment), with every reading on its plot.
  QWidget* rawSheet = form->Widgets().Widget("tbsht_RawOne");
  QTabWidget* sheets = nullptr;
  for (QWidget* w = rawSheet; w && !sheets; w = w->parentWidget()) sheets = qobject_cast<QTabWidget*>(w);
  ASSERT_TRUE(sheets);
  ASSERT_TRUE(sheets->isTabVisible(sheets->indexOf(rawSheet)));
  sheets->setCurrentWidget(rawSheet);
  commands.Chooser = &choice;
  dialogs.AnswerMessage(mrYes);
  form->Widgets().Action("opendata_bitem")->trigger();
  QCoreApplication::processEvents();  // the Open runs from the event loop
  commands.Chooser = dialog;
  EXPECT_EQ(dialogs.Messages().back(), "Do you want to display the Raw Data?");
  EXPECT_EQ(sheets->currentWidget(), rawSheet);
  EXPECT_EQ(Points("RawData_Plot", 0), readings);
  // Cleared, the sheet goes; a later Open answered Yes offers it again in front, where the
  // Clear found it (as the first Open after a start shows it).
  form->Widgets().Action("cleardata_bitem")->trigger();
  EXPECT_FALSE(sheets->isTabVisible(sheets->indexOf(rawSheet)));
  QWidget* inFront = sheets->currentWidget();
  ASSERT_NE(inFront, rawSheet);
  commands.Chooser = &choice;
  dialogs.AnswerMessage(mrYes);
  form->Widgets().Action("opendata_bitem")->trigger();
  QCoreApplication::processEvents();  // the Open runs from the event loop
  commands.Chooser = dialog;
  EXPECT_TRUE(sheets->isTabVisible(sheets->indexOf(rawSheet)));
  EXPECT_EQ(sheets->currentWidget(), rawSheet);

  // An axis chooser redraws the readings against the chosen column; the plot is scaled to them
  // only when its graph options ask for it, else the axis keeps the range it was given.
  auto* plot = W<TxXYPlot>("RawData_Plot");
  auto* xChooser = W<TComboBox>("XaxisCb");
  ASSERT_GE(xChooser->count(), 2);
  const int timeItem = xChooser->ItemIndex();
  const int otherItem = timeItem == 0 ? 1 : 0;
  const auto choose = [&](int item) {
    xChooser->SetItemIndex(item);
    emit xChooser->activated(item);
  };
  ASSERT_EQ(Graphs[1].Plot, plot);
  Graphs[1].AutoScale = false;
  // A range wide enough for every reading, so that tracking the data leaves it alone.
  plot->XAxis(0)->SetMin(-12345);
  plot->XAxis(0)->SetSpan(1e6);
  choose(otherItem);
  EXPECT_EQ(Points("RawData_Plot", 0), readings);
  EXPECT_EQ(plot->XAxis(0)->Min(), -12345);
  EXPECT_EQ(plot->XAxis(0)->Span(), 1e6);
  Graphs[1].AutoScale = true;
  choose(timeItem);
  EXPECT_EQ(Points("RawData_Plot", 0), readings);
  EXPECT_GE(plot->XAxis(0)->Min(), 0);
  EXPECT_LT(plot->XAxis(0)->Span(), 1e5);
  EXPECT_NE(plot->XAxis(0)->Title().find(xChooser->currentText().toStdString()), std::string::npos);
}

TEST_F(MainFormRunTest, AQuickWallFrictionRunsLiveToTestComplete) {
  ChooseStandard("Quick Wall Friction Test");
  Identify("Sugar", "W-1", "250");
  W<QPushButton>("btn_RunTest")->click();
  ASSERT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_EQ(SlotTestTypes[0], ttWallFriction) << Log();
  EXPECT_FALSE(Enabled("btn_RunTest"));
  ASSERT_TRUE(RunToEnd());
  EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  EXPECT_TRUE(Enabled("btn_RunTest"));
  EXPECT_GT(Points("RawData_Plot", 0), 0);
  EXPECT_GT(Points("StressData_Plot", 0), 0);
}

TEST_F(MainFormRunTest, ARunWithoutProductOrWeightDoesNotStart) {
  ChooseStandard(kQuickFlowFunction);
  Identify("", "B", "300");
  dialogs.AnswerMessage(mrOk);
  W<QPushButton>("btn_RunTest")->click();
  Identify("Flour", "B", "0");
  dialogs.AnswerMessage(mrOk);
  W<QPushButton>("btn_RunTest")->click();
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{
                "The Product Name and Batch Number must be specified before the sample can be tested.",
                "The sample weight must be entered before the sample can be tested."}));
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Enabled("btn_RunTest"));
  EXPECT_FALSE(RawDataPresent);
}

TEST_F(MainFormRunTest, StopInTheMiddleEndsTheRunAndUnlocks) {
  ChooseStandard(kQuickFlowFunction);
  EXPECT_EQ(RunStatus(), "Estimated Total Time:   00:10:50");
  Identify("Limestone", "S-1", "300");
  W<QPushButton>("btn_RunTest")->click();
  bus.Advance(120000, [this] { return TestRunning && Points("RawData_Plot", 0) > 100; });
  ASSERT_TRUE(TestRunning);
  const int points = Points("RawData_Plot", 0);
  // The toolbar's Stop does what the button does.
  form->Widgets().Action("Stop_bitem")->trigger();
  EXPECT_FALSE(TestRunning);
  EXPECT_NE(RunStatus().find("TEST STOPPED BY USER"), std::string::npos) << RunStatus();
  // The time's caption goes back to the estimated total, with the total after it, as before the run.
  EXPECT_EQ(RunStatus(), "TEST STOPPED BY USER   Estimated Total Time:   00:10:50");
  bus.Advance(60000, [this] { return Idle(); });
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Enabled("btn_RunTest"));
  EXPECT_FALSE(Enabled("btn_StopTest"));
  // What was collected stays on the plot.
  EXPECT_GE(Points("RawData_Plot", 0), points);
}

TEST_F(MainFormRunTest, AnEmergencyStopInTheMiddleEndsTheRunWithItsAlarm) {
  ChooseStandard(kQuickFlowFunction);
  Identify("Limestone", "E-1", "300");
  W<QPushButton>("btn_RunTest")->click();
  bus.Advance(120000, [this] { return TestRunning && Points("RawData_Plot", 0) > 100; });
  ASSERT_TRUE(TestRunning);
  dialogs.AnswerMessage(mrOk);
  bus.sim.InjectStatusBits(SimStatus::EmergencyStop, 30);
  bus.Advance(5000, [this] { return !TestRunning; });
  EXPECT_FALSE(TestRunning);
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages().front().find(kTestCancelledText), std::string::npos) << dialogs.Messages().front();
  EXPECT_EQ(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  bus.Advance(60000, [this] { return Idle(); });
  EXPECT_TRUE(Enabled("btn_RunTest"));
  EXPECT_FALSE(Enabled("btn_StopTest"));
}

TEST_F(MainFormRunTest, ASeparateSampleRunPausesForTheFreshSamplesWeight) {
  // A custom template: a flow function with two consolidation levels, each on a fresh sample.
  ASSERT_TRUE(AppendRecordValues(module->Qry_CustomTests,
                                 {Variant("Fresh samples"), Variant(int{ttZuriFunction}), Variant(3.5), Variant(2),
                                  Variant(2), Variant(7200.0), Variant(0.5), Variant(int{toSeparateSamples}),
                                  Variant(0), Variant("RZN-500"), Variant("RZN-400")}));
  module->Qry_CustomTests.UpdateBatch();
  auto* name = W<TComboBox>("cbx_TestName");
  name->AddItem("Fresh samples");
  name->SetItemIndex(name->findText("Fresh samples"));
  auto* method = W<TComboBox>("cbx_TestMethod");
  method->SetItemIndex(1);
  method->OnChange();
  ASSERT_TRUE(W<QAbstractButton>("ckbx_SeparateSamp")->isChecked());
  Identify("Flour", "F-1", "280");
  W<QPushButton>("btn_RunTest")->click();
  ASSERT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  // The first level ends with the question for a fresh sample, then the weight button shown,
  // the sample identity open and the Tests page in front.
  dialogs.AnswerMessage(mrOk);
  W<QTabWidget>("pgctrl_main")->setCurrentIndex(4);
  EXPECT_TRUE(form->Widgets().Widget("btn_Weight")->isHidden());
  bus.Advance(3 * 3600 * 1000, [this] { return Idle() || form->Instrument()->Run().Sequencer().ResumeAfterWeight(); });
  ASSERT_TRUE(form->Instrument()->Run().Sequencer().ResumeAfterWeight()) << Log();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{
                                    "Please load a fresh sample for the next Consolidation Level and enter its weight."});
  dialogs.Clear();
  EXPECT_FALSE(form->Widgets().Widget("btn_Weight")->isHidden());
  EXPECT_TRUE(Enabled("SampIDGrp"));
  EXPECT_EQ(W<QTabWidget>("pgctrl_main")->currentIndex(), 0);
  EXPECT_FALSE(Idle());
  // A weight of 0 is refused; the fresh sample's weight resumes the run.
  Identify("Flour", "F-1", "0");
  dialogs.AnswerMessage(mrOk);
  W<QPushButton>("btn_Weight")->click();
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"The sample weight must be entered before the sample can be tested."});
  EXPECT_FALSE(form->Widgets().Widget("btn_Weight")->isHidden());
  Identify("Flour", "F-1", "275");
  W<QPushButton>("btn_Weight")->click();
  EXPECT_TRUE(form->Widgets().Widget("btn_Weight")->isHidden());
  EXPECT_FLOAT_EQ(SampleWeight, 275);
  ASSERT_TRUE(RunToEnd());
  EXPECT_NE(RunStatus().find("TEST COMPLETE"), std::string::npos) << RunStatus();
  EXPECT_TRUE(Enabled("btn_RunTest"));
}

// Clearing the data set withdraws the raw-data panes (boxes disabled and hidden, windows
// hidden); a run, or an Open that displays the raw data, offers them again, each window shown
// as its box was last ticked.
TEST_F(MainFormRunTest, ClearWithdrawsTheRawDataPanesAndARunOrAnOpenOffersThemAgain) {
  auto* graphBox = W<QCheckBox>("ckbx_RG1");
  auto* dataBox = W<QCheckBox>("ckbx_RD1");
  QWidget* graph = form->Widgets().Widget("R1Graph_tlwn");
  QWidget* data = form->Widgets().Widget("R1Data_tlwn");
  ASSERT_TRUE(graph && data);
  const auto offered = [&](const char* when, bool graphShown, bool dataShown) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(graphBox->isEnabled());
    EXPECT_FALSE(graphBox->isHidden());
    EXPECT_TRUE(dataBox->isEnabled());
    EXPECT_FALSE(dataBox->isHidden());
    EXPECT_EQ(graphBox->isChecked(), graphShown);
    EXPECT_EQ(dataBox->isChecked(), dataShown);
    EXPECT_EQ(!graph->isHidden(), graphShown);
    EXPECT_EQ(!data->isHidden(), dataShown);
  };
  const auto withdrawn = [&](const char* when, bool graphTicked, bool dataTicked) {
    SCOPED_TRACE(when);
    for (QCheckBox* box : {graphBox, dataBox}) {
      EXPECT_FALSE(box->isEnabled());
      EXPECT_TRUE(box->isHidden());
    }
    EXPECT_TRUE(graph->isHidden());
    EXPECT_TRUE(data->isHidden());
    // The boxes keep their marks while withdrawn.
    EXPECT_EQ(graphBox->isChecked(), graphTicked);
    EXPECT_EQ(dataBox->isChecked(), dataTicked);
  };
  const auto run = [&](const std::string& batch) {
    Identify("Limestone", batch, "300");
    const std::size_t asked = dialogs.Messages().size();
    W<QPushButton>("btn_RunTest")->click();
    ASSERT_EQ(dialogs.Messages().size(), asked) << dialogs.Messages().back();
    ASSERT_FALSE(Idle());
  };
  const auto stop = [&] {
    bus.Advance(120000, [this] { return TestRunning && Points("RawData_Plot", 0) > 50; });
    W<QPushButton>("btn_StopTest")->click();
    bus.Advance(60000, [this] { return Idle(); });
    ASSERT_TRUE(Idle());
  };

  ChooseStandard(kQuickFlowFunction);
  run("P-1");
  offered("run started", true, true);
  // The operator hides the data pane during the run.
  dataBox->click();
  offered("data pane unticked", true, false);
  stop();
  const int sampleID = SlotSampleIDs[0];
  W<QCheckBox>("ckbx_SaveRawData")->setChecked(true);
  form->Widgets().Action("savedata_bitem")->trigger();
  ASSERT_TRUE(DataSaved);
  ASSERT_TRUE(std::filesystem::exists(DbRunDataStore::RawDataFile("Limestone", "P-1", "1")));

  form->Widgets().Action("cleardata_bitem")->trigger();
  withdrawn("cleared", true, false);

  TDataSetCommands& commands = form->DataSets()->Commands();
  IDataSetChooser* dialog = commands.Chooser;
  FixedChoice choice;
  choice.sampleID = sampleID;
  commands.Chooser = &choice;
  // Opened without its raw data: the panes stay withdrawn.
  dialogs.AnswerMessage(mrNo);
  form->Widgets().Action("opendata_bitem")->trigger();
  QCoreApplication::processEvents();  // the Open runs from the event loop
  ASSERT_EQ(SlotSampleIDs[0], sampleID);
  EXPECT_FALSE(RawDataPresent);
  withdrawn("opened without raw data", true, false);
  // Opened with its raw data: offered with the marks they had.
  dialogs.AnswerMessage(mrYes);
  form->Widgets().Action("opendata_bitem")->trigger();
  QCoreApplication::processEvents();  // the Open runs from the event loop
  commands.Chooser = dialog;
  ASSERT_TRUE(RawDataPresent);
  offered("opened with raw data", true, false);

  form->Widgets().Action("cleardata_bitem")->trigger();
  withdrawn("cleared again", true, false);
  run("P-2");
  offered("second run started", true, false);
  stop();
}

// A run shows its live raw-data plot where the controls say it is, whatever data set was open
// before it: one opened without displaying its raw data, and one stored without readings.
TEST_F(MainFormRunTest, ARunAfterAnOpenWithoutRawDataShowsItsLivePlot) {
  auto* graphBox = W<QCheckBox>("ckbx_RG1");
  QWidget* graph = form->Widgets().Widget("R1Graph_tlwn");
  ASSERT_TRUE(graph);
  const auto sheetShown = [&](const char* name) {
    QWidget* sheet = form->Widgets().Widget(name);
    QTabWidget* tabs = nullptr;
    for (QWidget* w = sheet; w && !tabs; w = w->parentWidget()) tabs = qobject_cast<QTabWidget*>(w);
    return tabs && tabs->indexOf(sheet) >= 0 && tabs->isTabVisible(tabs->indexOf(sheet));
  };
  const auto run = [&](const std::string& batch) {
    Identify("Limestone", batch, "300");
    const std::size_t asked = dialogs.Messages().size();
    W<QPushButton>("btn_RunTest")->click();
    ASSERT_EQ(dialogs.Messages().size(), asked) << dialogs.Messages().back();
    ASSERT_FALSE(Idle());
  };
  const auto stop = [&] {
    bus.Advance(120000, [this] { return TestRunning && Points("RawData_Plot", 0) > 50; });
    W<QPushButton>("btn_StopTest")->click();
    bus.Advance(60000, [this] { return Idle(); });
    ASSERT_TRUE(Idle());
  };
  const auto save = [&](bool raw) {
    W<QCheckBox>("ckbx_SaveRawData")->setChecked(raw);
    form->Widgets().Action("savedata_bitem")->trigger();
    EXPECT_TRUE(DataSaved);
    return SlotSampleIDs[0];
  };
  // Whether the live plot's Pause button is drawn usable: its picture keeps its blue.
  const auto pauseDrawnUsable = [&] {
    auto* plot = W<TxXYPlot>("RawData_Plot");
    TBitmap bitmap(plot->width(), plot->height());
    plot->PaintToCanvas(bitmap.Canvas());
    const QImage image = bitmap.Image();
    const TxPlotToolBarButton* pause = plot->ToolBar(0)->Button(xptbbtPause);
    for (int y = pause->Top; y < pause->Bottom; ++y)
      for (int x = pause->Left; x < pause->Right; ++x)
        if (image.pixelColor(x, y) == QColor(0, 0, 255)) return true;
    return false;
  };
  // The live plot on its sheet, its pane shown and ticked, receiving the run's readings; on
  // the Analysis page with its sheets in front, the operator sees it.
  const auto livePlotShown = [&](const char* when) {
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    W<QTabWidget>("pgctrl_main")->setCurrentWidget(form->Widgets().Widget("tbsht_Analysis"));
    W<QTabWidget>("pgctrl_analysis")->setCurrentWidget(form->Widgets().Widget("tbsht_RawOne"));
    EXPECT_TRUE(W<TxXYPlot>("RawData_Plot")->isVisible());
    EXPECT_TRUE(graphBox->isEnabled());
    EXPECT_TRUE(graphBox->isChecked());
    EXPECT_FALSE(graph->isHidden());
    EXPECT_TRUE(sheetShown("tbsht_RawOne"));
    EXPECT_TRUE(sheetShown("tbsht_R1Graph"));
    EXPECT_EQ(Points("RawData_Plot", 0), 0);
    bus.Advance(120000, [this] { return TestRunning && Points("RawData_Plot", 0) > 50; });
    EXPECT_GT(Points("RawData_Plot", 0), 50);
    EXPECT_TRUE(sheetShown("tbsht_RawOne"));
    EXPECT_TRUE(sheetShown("tbsht_R1Graph"));
    // Locked while the run feeds it, the plot's buttons show disabled, Pause among them (which
    // the tracking enables).
    EXPECT_FALSE(W<TxXYPlot>("RawData_Plot")->isEnabled());
    EXPECT_TRUE(W<TxXYPlot>("RawData_Plot")->ToolBar(0)->Button(xptbbtPause)->Enabled());
    EXPECT_FALSE(pauseDrawnUsable());
  };

  // A data set stored before this start, its raw-data file beside it.
  const int stored = AddFlowFunctionDataSet(module->SX_Connect);
  const std::string rawFile = DbRunDataStore::RawDataFile("Fixture", "B1", "S1");
  std::filesystem::create_directories(std::filesystem::path(rawFile).parent_path());
  std::ofstream(rawFile) << "readings";
  TDataSetCommands& commands = form->DataSets()->Commands();
  IDataSetChooser* dialog = commands.Chooser;
  FixedChoice choice;
  choice.sampleID = stored;
  commands.Chooser = &choice;
  ChooseStandard(kQuickFlowFunction);

  // Opened first thing on the Analysis page, answering No to displaying its raw data, then a
  // run from the Tests page.
  W<QTabWidget>("pgctrl_main")->setCurrentWidget(form->Widgets().Widget("tbsht_Analysis"));
  dialogs.AnswerMessage(mrNo);
  form->Widgets().Action("opendata_bitem")->trigger();
  QCoreApplication::processEvents();  // the Open runs from the event loop
  ASSERT_EQ(SlotSampleIDs[0], stored);
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_EQ(dialogs.Messages().back(), "Do you want to display the Raw Data?");
  EXPECT_FALSE(RawDataPresent);
  QCoreApplication::processEvents();
  W<QTabWidget>("pgctrl_main")->setCurrentWidget(form->Widgets().Widget("tbsht_Tests"));
  QCoreApplication::processEvents();
  run("N-1");
  livePlotShown("after an Open answered No");
  stop();
  // The run over, the plot and its buttons are usable again.
  EXPECT_TRUE(W<TxXYPlot>("RawData_Plot")->isEnabled());
  W<TxXYPlot>("RawData_Plot")->EnableAllTracking();
  EXPECT_TRUE(pauseDrawnUsable());
  save(false);

  // Opened when it has no readings (no question), then a run.
  std::filesystem::remove(rawFile);
  const std::size_t asked = dialogs.Messages().size();
  form->Widgets().Action("opendata_bitem")->trigger();
  QCoreApplication::processEvents();  // the Open runs from the event loop
  ASSERT_EQ(SlotSampleIDs[0], stored);
  EXPECT_EQ(dialogs.Messages().size(), asked);
  EXPECT_FALSE(RawDataPresent);
  QCoreApplication::processEvents();
  W<QTabWidget>("pgctrl_main")->setCurrentWidget(form->Widgets().Widget("tbsht_Tests"));
  QCoreApplication::processEvents();
  run("N-2");
  livePlotShown("after an Open of a data set without readings");
  stop();
  commands.Chooser = dialog;
}

}  // namespace
