// The Statistics page's own inputs on the real window: the statistics run, the statistical
// report, the templates and the unit conversion all use the numbers and choices the page
// shows, and a field without a valid number stops the run with a message naming it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "CalculateButtons.h"
#include "ComparisonCsv.h"
#include "ComparisonStore.h"
#include "DataModule.h"
#include "FlowFunctionFixture.h"
#include "NumEdit.h"
#include "ProgramState.h"
#include "RecordingAnalysisView.h"
#include "ReportTemplates.h"
#include "ResultIds.h"
#include "widgets/ControlLists.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "Statistics.h"
#include "StatisticsList.h"
#include "Units.h"
#include "controls/RbLabel.h"
#include "pages/AnalysisPages.h"
#include "pages/AnalysisWidgetView.h"
#include "StatisticsDataSetList.h"
#include "pages/StatisticsPage.h"
#include "reports/AnalysisReportWiring.h"
#include "reports/StatisticsReportCommands.h"
#include "reports/StatisticsTemplateBar.h"
#include "reports/StatsReport.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"
#include "window/MainWindowFixture.h"

using namespace apptest;

namespace {

const char* const kStatisticsEdits[] = {"nedt_ArchFF3", "nedt_BinDim3", "nedt_BinHt3", "nedt_ZuriIndex3", "nedt_WAngle"};

class StatisticsPageInputsTest : public MainWindowFixture {
protected:
  void TearDown() override {
    ReleaseStatsReportForm();
    MainWindowFixture::TearDown();
  }
  MainFormWidgets& W() { return form->Widgets(); }
  TNumEdit* Edit(const char* name) { return W().As<TNumEdit>(name); }
  // The number the operator reads in an edit (its text without the mask's blanks).
  double Shown(const char* name) {
    std::string text = Edit(name)->Text();
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text.empty() ? -1.0 : std::stod(text);
  }
  void Type(const char* edit, const std::string& text) { Edit(edit)->SetText(text); }
  // The edit's number as it reads once the focus has left it (with the mask's decimals).
  std::string Tidy(const char* edit) { return Edit(edit)->FormatValue(Edit(edit)->Value().value_or(-1)); }
  StatisticsPageInputs Read() { return TAnalysisPageWidgetReader(W()).StatisticsPage(); }

  // A wall friction test: three density steps and two wall loci.
  int AddWallFriction() {
    TDbConnection& db = module->SX_Connect;
    db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
               "TestType, StressCount) VALUES ('Steel', 'W1', '1', 800, 0.5, 2, 3)");
    const int id = static_cast<int>(db.LastInsertRowId());
    int step = 0;
    auto row = [&](int locus, double normal, double shear, double density) {
      db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
                 "NormalStress, ShearStress, Density) VALUES (:a, :b, 1, 0, :c, 0, :d, :e, :f)",
                 {id, ++step, locus, normal, shear, density});
    };
    for (double n : {2.0, 4.0, 6.0}) row(0, n, 0, 800 + 10 * n);
    for (double n : {2.0, 4.0, 6.0, 8.0, 10.0}) row(1, n, 0.4 * n + 0.2, 0);
    for (double n : {3.0, 6.0, 9.0}) row(2, n, 0.45 * n, 0);
    return id;
  }
  // The page's list made of `ids` (through "Add"), with the result box of `resultId` ticked.
  void List(const std::vector<int>& ids, int resultId) {
    module->SX_Connect.Execute("DELETE FROM [Report Data Sets] WHERE ReportTemplateName = :N", {StatTemplateName});
    StatisticsDataSetList* list = form->Statistics().List();
    ASSERT_NE(list, nullptr);
    list->ShowStoredList();
    list->add_bitemClick(ids);
    auto* box = W().As<QAbstractButton>(MainFormControlList("FResultBoxes").Members[static_cast<std::size_t>(resultId - 1)]);
    ASSERT_TRUE(box && box->isEnabled()) << resultId;
    if (!box->isChecked()) box->click();
  }
  // "View Report" (the report built without its preview): the value of `resultId` for the
  // data set `sampleId`, -2 when the run wrote none.
  double ViewReport(int sampleId, int resultId) {
    form->Reports()->StatisticsCommands().Preview = false;
    W().As<QAbstractButton>("btn_StatRep")->click();
    return StoredValue(sampleId, resultId);
  }
  double StoredValue(int sampleId, int resultId) {
    for (const ResultSetRow& r : ComparisonStore(module->SX_Connect).ResultSets())
      if (r.SampleID == sampleId && r.ResultID == resultId) return r.Value;
    return -2;
  }
  // The engine's statistics with `inputs`, over the same list and results, apart from the window.
  double EngineValue(const StatisticsPageInputs& inputs, int sampleId, int resultId) {
    StoreStatisticsPageInputs(inputs.Shared, static_cast<float>(inputs.WallAngleStress));
    auto chosen = NoResultsChosen();
    chosen[static_cast<std::size_t>(resultId - 1)] = true;
    ComparisonStore store(module->SX_Connect);
    AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
    const ProgramDisplayUnits units;
    RecordingAnalysisView view;
    TResultIDArray ids;
    StatisticsRun(store, units, messages, view).AnalyzeStatistics(chosen, ids);
    return StoredValue(sampleId, resultId);
  }
  std::vector<std::string> Memo() {
    TStats_Report* report = StatsReportForm();
    return report ? static_cast<TRbMemo*>(report->Control("SettingsMemo"))->Lines : std::vector<std::string>{};
  }
  bool InMemo(const std::string& line) {
    const std::vector<std::string> memo = Memo();
    return std::find(memo.begin(), memo.end(), line) != memo.end();
  }
};

// At a fresh start the page shows the blank template's inputs, its edits hold what they show,
// and the statistics and their report are worked out with exactly those.
TEST_F(StatisticsPageInputsTest, AtAFreshStartTheStatisticsUseTheNumbersThePageShows) {
  Start();
  for (const char* edit : kStatisticsEdits) {
    ASSERT_TRUE(Edit(edit)) << edit;
    EXPECT_EQ(Edit(edit)->Value(), Shown(edit)) << edit;
  }
  const StatisticsPageInputs in = Read();
  EXPECT_DOUBLE_EQ(in.Shared.ArchZuriFactor, 1.4);
  EXPECT_DOUBLE_EQ(in.Shared.BinDiameter, 2000);
  EXPECT_DOUBLE_EQ(in.Shared.BinHeight, 8000);
  EXPECT_DOUBLE_EQ(in.Shared.ZuriIndexStress, 10);
  EXPECT_DOUBLE_EQ(in.WallAngleStress, 10);
  // The blank template: lines between points, a conical hopper; each pair shows one choice.
  EXPECT_TRUE(in.Shared.BetweenPointsFlow);
  EXPECT_TRUE(in.Shared.Conical);
  EXPECT_FALSE(W().As<QAbstractButton>("rbtn_overpts3")->isChecked());
  EXPECT_FALSE(W().As<QAbstractButton>("rbtn_Plane3")->isChecked());
  // The unit beside each dimension and stress.
  EXPECT_EQ(W().As<QLabel>("lbl_DistUnit14")->text().toStdString(), UnitTypes[utDimension].Caption);
  EXPECT_NE(W().As<QLabel>("lbl_StressUnit8")->text().toStdString().find(UnitTypes[utSetupStress].Caption),
            std::string::npos);

  const int flow = AddFlowFunctionDataSet(module->SX_Connect);
  List({flow}, 3);
  for (int id : {4, 8}) List({flow}, id);
  dialogs.Clear();
  EXPECT_GE(ViewReport(flow, 8), 0);
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_DOUBLE_EQ(ArchZuriFactors[2], 1.4);
  EXPECT_DOUBLE_EQ(BinDiameters[2], 2000);
  EXPECT_DOUBLE_EQ(BinHeights[2], 8000);
  EXPECT_DOUBLE_EQ(ZuriIndexStresses[2], 10);
  EXPECT_TRUE(BetweenPointsFlags[3]);
  EXPECT_TRUE(ConicalFlags[2]);
  // The report's settings print the page's texts.
  const std::string stress = " " + UnitTypes[utSetupStress].Caption, distance = " " + UnitTypes[utDimension].Caption;
  for (const std::string& line :
       {std::string("Vuzi Function: Straight line between points"), std::string("Hopper Shape: Conical"),
        "Vuzi Index Stress: " + Edit("nedt_ZuriIndex3")->Entry() + stress,
        "Arching Vuzi Factor: " + Edit("nedt_ArchFF3")->Entry(), "Bin Diameter: " + Edit("nedt_BinDim3")->Entry() + distance,
        "Bin Height: " + Edit("nedt_BinHt3")->Entry() + distance})
    EXPECT_TRUE(InMemo(line)) << line;
}

// The inputs stand with the results they serve: they go with their group when the listed
// test types offer none of its results; the flow factor shows with its advanced option.
// Pictured for a wall friction and a flow function list.
TEST_F(StatisticsPageInputsTest, TheInputsStandWithTheResultsTheyServe) {
  Start();
  W().As<QTabWidget>("pgctrl_main")->setCurrentIndex(3);
  QWidget* page = W().Widget("tbsht_Statistics");
  const auto shown = [&](const char* name) { return W().Widget(name)->isVisibleTo(page); };
  EXPECT_FALSE(shown("pnl_ArchFF3"));
  W().As<QAbstractButton>("ckbx_ShowArchFF")->click();
  List({AddWallFriction()}, 15);
  EXPECT_TRUE(shown("nedt_WAngle"));
  EXPECT_TRUE(shown("lbl_StressUnit8"));
  EXPECT_FALSE(shown("nedt_ZuriIndex3"));
  EXPECT_FALSE(shown("nedt_BinDim3"));
  QApplication::processEvents();
  Shot("statistics-inputs-wall.png");
  List({AddFlowFunctionDataSet(module->SX_Connect)}, 4);
  for (const char* name : {"nedt_ZuriIndex3", "rbtn_overpts3", "pnl_ArchFF3", "rbtn_Plane3", "nedt_BinHt3"})
    EXPECT_TRUE(shown(name)) << name;
  EXPECT_FALSE(shown("nedt_WAngle"));
  QApplication::processEvents();
  Shot("statistics-inputs-flow.png");
}

// A value typed or a choice clicked on the page changes the result the report prints, to
// the engine's result for the inputs as the page shows them; the wall angle stress agrees
// with sarnix-analyze --stats given the same stress.
TEST_F(StatisticsPageInputsTest, WhatIsTypedOnThePageIsWhatTheStatisticsUse) {
  Start();
  ASSERT_EQ(UnitTypes[utDimension].Caption, "m");
  ASSERT_EQ(UnitTypes[utSetupStress].Caption, "kPa");
  const int flow = AddFlowFunctionDataSet(module->SX_Connect);
  // A bend in the flow function: a line between its points is not the line over all of them.
  module->SX_Connect.Execute("UPDATE [Stress Data] SET ShearStress = ShearStress * 1.3 WHERE SampleID = :I AND LocusNo = 2",
                             {flow});
  const int wall = AddWallFriction();
  struct Case {
    const char* control;  // an edit, or a radio button clicked
    const char* typed;
    bool wallList;
    int resultId;
    // The settings line of the report that shows the input: for an edit the label before its
    // number and the unit after it.
    const char* memo;
    const char* unit;
  };
  const Case cases[] = {
      {"nedt_WAngle", "4", true, 15, "Wall Angle Stress: ", " kPa"},
      {"nedt_BinDim3", "0.4", false, 8, "Bin Diameter: ", " m"},
      {"nedt_ZuriIndex3", "3", false, 3, "Vuzi Index Stress: ", " kPa"},
      {"nedt_ArchFF3", "2.5", false, 4, "Arching Vuzi Factor: ", ""},
      {"rbtn_Plane3", "", false, 4, "Hopper Shape: Planar", ""},
      {"rbtn_overpts3", "", false, 4, "Vuzi Function: Straight line over all points", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const int id = c.wallList ? wall : flow;
    List({id}, c.resultId);
    const double before = ViewReport(id, c.resultId);
    if (*c.typed) Type(c.control, c.typed);
    else W().As<QAbstractButton>(c.control)->click();
    dialogs.Clear();
    const double after = ViewReport(id, c.resultId);
    EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
    EXPECT_NE(after, before);
    const std::string line = *c.typed ? c.memo + Tidy(c.control) + c.unit : std::string(c.memo);
    EXPECT_TRUE(InMemo(line)) << line;
    const StatisticsPageInputs shown = Read();
    EXPECT_DOUBLE_EQ(EngineValue(shown, id, c.resultId), after);
  }
  const StatisticsPageInputs shown = Read();
  EXPECT_DOUBLE_EQ(shown.WallAngleStress, 4);
  EXPECT_DOUBLE_EQ(shown.Shared.BinDiameter, 400);  // mm
  EXPECT_FALSE(shown.Shared.Conical);
  EXPECT_FALSE(shown.Shared.BetweenPointsFlow);

  // The tool with the stress the page shows prints the friction angle the report printed.
  List({wall}, 15);
  const double onPage = ViewReport(wall, 15);
  std::ostringstream out, err;
  const std::string shared = SharedFolder;
  ASSERT_EQ(RunSarnixAnalyzeModes({shared + kDatabaseFileName, "--stats", std::to_string(wall), "--results", "15",
                                   "--wall-angle-stress", Edit("nedt_WAngle")->Entry()},
                                  out, err),
            0)
      << err.str();
  SharedFolder = shared;
  std::istringstream rows(out.str());
  double byTool = -3;
  for (std::string line; std::getline(rows, line);)
    if (line.rfind("Result Sets,", 0) == 0) {
      std::vector<std::string> cells;
      std::istringstream in(line);
      for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
      if (cells.size() > 6 && cells[4] == "15") byTool = std::stod(cells[6]);
    }
  EXPECT_NEAR(byTool, onPage, 1e-3) << out.str();
}

// A template applied fills the page's edits and choices; a template saved stores what they
// show.
TEST_F(StatisticsPageInputsTest, TemplatesFillTheEditsAndStoreWhatTheyShow) {
  Start();
  ASSERT_EQ(UnitTypes[utDimension].Caption, "m");
  StatisticsTemplate silo;
  silo.ArchZuriFactor = 1.6;
  silo.BinDiameter = 3000;
  silo.BinHeight = 9000;
  silo.ZuriIndexStress = 6;
  silo.WallAngleStress = 7;
  silo.BetweenPoints = false;
  silo.Conical = false;
  struct Quiet : TemplateSaveDialogs {
    void ShowError(const std::string&) override {}
    bool ConfirmOverwrite(const std::string&) override { return true; }
  } quiet;
  ReportTemplateStore store(module->SX_Connect);
  ASSERT_EQ(store.SaveStatisticsTemplate("Silo", silo, {}, quiet), TemplateSaveResult::Added);
  TStatisticsTemplateBar& bar = form->Reports()->StatisticsTemplates();
  bar.TemplateName = "Silo";
  bar.Fill();
  const std::pair<const char*, double> shown[] = {
      {"nedt_ArchFF3", 1.6}, {"nedt_BinDim3", 3}, {"nedt_BinHt3", 9}, {"nedt_ZuriIndex3", 6}, {"nedt_WAngle", 7}};
  for (const auto& [edit, value] : shown) {
    EXPECT_DOUBLE_EQ(Shown(edit), value) << edit;
    EXPECT_EQ(Edit(edit)->Value(), Shown(edit)) << edit;
  }
  EXPECT_TRUE(W().As<QAbstractButton>("rbtn_overpts3")->isChecked());
  EXPECT_TRUE(W().As<QAbstractButton>("rbtn_Plane3")->isChecked());
  EXPECT_FALSE(W().As<QAbstractButton>("rbtn_Conical3")->isChecked());
  const StatisticsPageInputs in = Read();
  EXPECT_DOUBLE_EQ(in.WallAngleStress, 7);
  EXPECT_DOUBLE_EQ(in.Shared.BinHeight, 9000);
  EXPECT_FALSE(in.Shared.Conical);

  Type("nedt_WAngle", "12");
  Type("nedt_BinDim3", "2.5");
  Type("nedt_ArchFF3", "1.25");
  W().As<QAbstractButton>("rbtn_btnpts3")->click();
  dialogs.AnswerMessage(mrOk);  // overwrite "Silo"
  ASSERT_EQ(bar.Save(), TemplateSaveResult::Overwritten);
  std::vector<int> ids;
  const std::optional<StatisticsTemplate> saved = store.LoadStatisticsTemplate("Silo", ids);
  ASSERT_TRUE(saved);
  EXPECT_DOUBLE_EQ(saved->WallAngleStress, 12);
  EXPECT_DOUBLE_EQ(saved->BinDiameter, 2500);
  EXPECT_DOUBLE_EQ(saved->BinHeight, 9000);
  EXPECT_DOUBLE_EQ(saved->ArchZuriFactor, 1.25);
  EXPECT_TRUE(saved->BetweenPoints);
  EXPECT_FALSE(saved->Conical);
}

// A field without a valid number stops View Report, Export and Save with a message naming
// it: no report, no file, no template.
TEST_F(StatisticsPageInputsTest, ABadNumberIsRefusedNamingItsField) {
  Start();
  const int flow = AddFlowFunctionDataSet(module->SX_Connect);
  List({flow}, 8);
  const std::filesystem::path out = dir / "exports";
  std::filesystem::create_directories(out);
  struct Case {
    const char* edit;
    const char* typed;
    const char* field;
  };
  for (const Case& c : {Case{"nedt_BinDim3", "", "Bin Diameter"}, Case{"nedt_BinHt3", "0", "Bin Height"},
                        Case{"nedt_ArchFF3", "0", "Arching Vuzi Factor"}, Case{"nedt_ZuriIndex3", "", "Vuzi Index Stress"},
                        Case{"nedt_WAngle", "", "Wall Angle Stress"}}) {
    SCOPED_TRACE(c.edit);
    const std::string before = Edit(c.edit)->Text();
    Type(c.edit, c.typed);
    ReleaseStatsReportForm();
    dialogs.Clear();
    dialogs.AnswerMessage(mrOk);
    form->Reports()->StatisticsCommands().Preview = false;
    W().As<QAbstractButton>("btn_StatRep")->click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find(c.field), std::string::npos) << dialogs.Messages()[0];
    EXPECT_EQ(StatsReportForm(), nullptr);

    const std::filesystem::path file = out / (std::string(c.edit) + ".XLS");
    dialogs.Clear();
    dialogs.AnswerFiles({file.string()}, 1);
    dialogs.AnswerMessage(mrOk);
    W().Action("stat_exp_bitem")->trigger();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find(c.field), std::string::npos) << dialogs.Messages()[0];
    EXPECT_FALSE(std::filesystem::exists(file));

    // Saving asks for numbers only: a zero is a number a template may keep.
    if (*c.typed == '\0') {
      W().As<QComboBox>("cbx_StatRep")->setEditText("Refused");
      dialogs.Clear();
      dialogs.AnswerMessage(mrOk);
      EXPECT_EQ(form->Reports()->StatisticsTemplates().Save(), TemplateSaveResult::Invalid);
      ASSERT_EQ(dialogs.Messages().size(), 1u);
      EXPECT_NE(dialogs.Messages()[0].find(c.field), std::string::npos) << dialogs.Messages()[0];
    }
    Type(c.edit, before);
  }
}

// In other units the page shows the inputs in them, with their unit beside; what is typed is
// converted to the base units before the statistics use it.
TEST_F(StatisticsPageInputsTest, TheInputsAreShownAndReadInTheUnitsInEffect) {
  WriteText(dir / "config/VTQ/Sarnix Vuzi Pro/Sarnix.INI", "[UNITS]\nStress=3\nDistance=4\n");
  Start();
  ASSERT_EQ(UnitTypes[utDimension].Caption, "in");
  ASSERT_EQ(UnitTypes[utSetupStress].Caption, "lb/ft²");
  EXPECT_EQ(W().As<QLabel>("lbl_DistUnit14")->text().toStdString(), "in");
  EXPECT_EQ(W().As<QLabel>("lbl_DistUnit15")->text().toStdString(), "in");
  for (const char* unit : {"lbl_StressUnit7", "lbl_StressUnit8"})
    EXPECT_NE(W().As<QLabel>(unit)->text().toStdString().find("lb/ft²"), std::string::npos) << unit;
  // The blank template's 2000 mm and 10 kPa, in inches and pounds per square foot.
  EXPECT_NEAR(Shown("nedt_BinDim3"), 2000 / 25.4, 0.01);
  EXPECT_NEAR(Shown("nedt_WAngle"), 10 * 20.885, 0.01);
  EXPECT_NEAR(Read().Shared.BinDiameter, 2000, 0.5);

  Type("nedt_BinDim3", "100");
  Type("nedt_WAngle", "100");
  const int flow = AddFlowFunctionDataSet(module->SX_Connect);
  List({flow}, 8);
  dialogs.Clear();
  ViewReport(flow, 8);
  EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
  EXPECT_NEAR(BinDiameters[2], 2540, 0.01);
  EXPECT_NEAR(StatWallAngleStress, 100 / 20.885, 0.01);
  EXPECT_TRUE(InMemo("Bin Diameter: " + Tidy("nedt_BinDim3") + " in")) << Tidy("nedt_BinDim3");
}

}  // namespace
