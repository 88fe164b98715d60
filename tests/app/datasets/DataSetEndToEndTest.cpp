// The data-set commands in the running program: an exchange file imported through the
// analysis toolbar, its details window, the log saved and the view cleared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "AppTestSupport.h"
#include "DataModule.h"
#include "datasets/DataSetWiring.h"
#include "DatasetHelpers.h"
#include "datasets/DetailsForm.h"
#include "datasets/ExchangeFiles.h"
#include "window/MainForm.h"
#include "ProgramState.h"
#include "Session.h"
#include "StringGrid.h"
#include "UiTestEnvironment.h"
#include "WindowDriver.h"

namespace fs = std::filesystem;

namespace {

// A data set written to an exchange file and removed from the database again.
std::string ExchangeFileOfRemovedDataSet(TData_Module& module, const std::string& file) {
  TDataSet& t = module.Tbl_SampInfo;
  if (!t.Active()) t.Open();
  EXPECT_TRUE(AppendRecordValues(t, {Variant(), "Flour", "B1", "1", 812.5, 1.25, "dry", 46000.0, 0.5, 2, 9.5, 3, 4,
                                     0.8, 0.5, 3, 0, "", "T-6", 1.5, 18.0, 50, 3}));
  const auto id = t.FieldByName("SampleID").AsInteger();
  for (int step = 1; step <= 3; ++step)
    module.SX_Connect.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, NormalStress, ShearStress) "
                              "VALUES (:ID, :Step, 1, :N, :S)",
                              {id, step, 1.0 + step, 0.5 + step});
  WriteExchangeFile(module, static_cast<int>(id), file);
  module.SX_Connect.ExecuteRaw("DELETE FROM \"Sample Information\"");
  t.Requery();
  return file;
}

TEST(DataSetEndToEnd, ImportShowsTheDataSetItsDetailsAndClearEmptiesTheView) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::string logFile = session.Roots().Personal() + "/run1.LOG";
  bool detailsShown = false;
  const int code = session.Run([&](e2e::WindowDriver& w) {
    TMainForm& window = *session.Window();
    TDataSetWidgetView& view = window.DataSets()->View();
    EXPECT_FALSE(w.Enabled("details_bitem"));
    EXPECT_FALSE(w.Enabled("savedata_bitem"));
    EXPECT_EQ(view.StatusPanel(0), "Current Data:");
    EXPECT_EQ(view.StatusPanel(2), "Test Type:");

    const std::string file =
        ExchangeFileOfRemovedDataSet(*session.DataModule(), session.Roots().Root() + "/Flour_B1_1.ADTG");
    session.Dialogs().ExpectFileDialog("Import Data", {file});
    w.Click("import_bitem");
    EXPECT_EQ(view.StatusPanel(1), "Flour/B1/1");
    EXPECT_EQ(view.StatusPanel(3), "Wall Friction");
    EXPECT_TRUE(w.Enabled("details_bitem"));
    EXPECT_TRUE(w.Enabled("deldata_bitem"));
    EXPECT_FALSE(w.Enabled("savedata_bitem"));

    session.ExpectModal("Current Data Set Details", [&](QWidget& shown) {
      detailsShown = true;
      auto* details = dynamic_cast<Tfrm_Details*>(&shown);
      ASSERT_NE(details, nullptr);
      EXPECT_EQ(details->SampInfoGrid->Cells(1, 0), "Flour");
      EXPECT_EQ(details->TestInfoGrid->Cells(0, 4), "Displacement Levels");
      EXPECT_EQ(details->OptsMemo->toPlainText().toStdString(), "Options:\nEven Spacing\n");
      if (const char* folder = std::getenv("SARNIX_APP_SHOTS"))
        shown.grab().save(QString::fromStdString(std::string(folder) + "/imported-details.png"));
      details->SetModalResult(mrOk);
    });
    w.Click("details_bitem");

    session.Dialogs().ExpectFileDialog("Save Log File", {session.Roots().Personal() + "/run1.txt"});
    w.Click("savelog_bitem");

    w.Click("cleardata_bitem");
    EXPECT_EQ(view.StatusPanel(1), "");
    EXPECT_FALSE(w.Enabled("details_bitem"));
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(detailsShown);
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
  EXPECT_NE(apptest::ReadText(logFile).find("Shared Path: "), std::string::npos);
  EXPECT_EQ(fs::status(logFile).permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace

namespace {

TEST(DataSetEndToEnd, ClosingAsksTheSaveQuestionAndCancelKeepsTheProgramRunning) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  int id = 0;
  const int code = session.Run([&](e2e::WindowDriver& w) {
    // An unsaved data set, as a test run leaves it.
    TData_Module& module = *session.DataModule();
    TDataSet& t = module.Tbl_SampInfo;
    if (!t.Active()) t.Open();
    ASSERT_TRUE(AppendRecordValues(t, {Variant(), "Flour", "B1", "1"}));
    id = static_cast<int>(t.FieldByName("SampleID").AsInteger());
    SlotSampleIDs[0] = id;
    DataSaved = false;

    session.Dialogs().ExpectMessage("The current data is unsaved.", mrCancel);
    w.Window().close();
    QApplication::processEvents();
    EXPECT_TRUE(w.Window().isVisible());
    EXPECT_FALSE(session.Window()->Closed());

    session.Dialogs().ExpectMessage("The current data is unsaved.", mrNo);
    w.Window().close();
    QApplication::processEvents();
    EXPECT_TRUE(session.Window()->Closed());
    t.Requery();
    EXPECT_FALSE(t.Locate("SampleID", {id}));
  });
  EXPECT_EQ(code, 0);
  EXPECT_NE(id, 0);
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

}  // namespace
