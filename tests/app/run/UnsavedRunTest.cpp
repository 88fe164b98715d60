// A program killed during a run: what it left on disk (the database with the run's "Sample
// Information" row but not its stress data) is found at the next start, the half data set is
// removed with a message, and the data set saved before is untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ComboBox.h"
#include "DataModule.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "MaskEdit.h"
#include "ProgramState.h"
#include "RunControl.h"
#include "Schema.h"
#include "Session.h"
#include "SqlStatement.h"
#include "UiTestEnvironment.h"
#include "WindowDriver.h"

namespace fs = std::filesystem;

namespace {

// Rows of `table` of the data sets of sample `sample` (by the sample's "Sample Information" rows).
int RowsOfSample(TData_Module& m, const std::string& table, const std::string& sample) {
  const std::string sql = table == "Sample Information"
                              ? "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleNumber = ?"
                              : "SELECT COUNT(*) FROM \"" + table +
                                    "\" WHERE SampleID IN (SELECT SampleID FROM \"Sample Information\" WHERE SampleNumber = ?)";
  TSqlStatement count(m.SX_Connect.Handle(), sql);
  count.Bind(1, Variant(sample));
  return count.Step() ? static_cast<int>(count.Column(0).AsInteger()) : -1;
}

struct UnsavedRunTest : ::testing::Test {
  UnsavedRunTest() {
    e2e::SessionOptions options;
    options.instrument = e2e::InstrumentKind::Simulated;
    options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
    session = std::make_unique<e2e::Session>(options);
  }

  RunControl& Run() { return session->Window()->Instrument()->Run(); }

  void Connect(e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Choose("COMportCb", std::to_string(e2e::kSimulatedComNumber));
    w.Click("btn_Connect");
    ASSERT_TRUE(w.WaitFor([&w] { return w.LedLit(); }, 5000));
  }

  void StartQuickRun(e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Tests");
    w.ClickItem("StandardGrp", "Quick Vuzi Function Test (2 point)");
    MainFormWidgets& widgets = session->Window()->Widgets();
    widgets.As<TComboBox>("cbx_ProdName")->setEditText("Limestone");
    widgets.As<TComboBox>("cbx_BatchNo")->setEditText("L-7");
    dynamic_cast<TCustomMaskEdit*>(widgets.Widget("nedt_Weight"))->SetText("300");
    w.Click("btn_RunTest");
    ASSERT_FALSE(Run().Idle());
  }

  std::unique_ptr<e2e::Session> session;
};

TEST_F(UnsavedRunTest, AKilledRunLeavesNoHalfDataSetAndTheSavedOneUntouched) {
  const fs::path database = fs::path(session->Roots().SharedFolder()) / kDatabaseFileName;
  const fs::path atTheKill = fs::path(session->Roots().Root()) / "at-the-kill";
  int savedStressRows = 0;
  session->Dialogs().ExpectMessage("Data Saved");
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return Run().Idle(); }, 60 * 60 * 1000)) << w.Log();
    w.Click("savedata_bitem");
    TData_Module& m = *session->DataModule();
    savedStressRows = RowsOfSample(m, "Stress Data", "1");
    ASSERT_GT(savedStressRows, 0);
    // The second run has written its first stress rows when the program is killed: what is on
    // disk at that moment is kept aside, as the kill would leave it.
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return Run().Sequencer().State().CurrentStepNumber >= 2; }, 60 * 60 * 1000)) << w.Log();
    EXPECT_EQ(RowsOfSample(m, "Sample Information", "2"), 1);
    fs::create_directories(atTheKill);
    for (const fs::path& file : fs::directory_iterator(database.parent_path()))
      if (file.filename().string().rfind(kDatabaseFileName, 0) == 0 && file.extension() != ".MDB-shm")
        fs::copy_file(file, atTheKill / file.filename());
    session->Dialogs().ExpectMessage("The current data is unsaved", mrNo);
  });
  // The files as the kill left them.
  for (const fs::path& file : fs::directory_iterator(database.parent_path()))
    if (file.filename().string().rfind(kDatabaseFileName, 0) == 0) fs::remove(file);
  for (const fs::path& file : fs::directory_iterator(atTheKill)) fs::copy_file(file, database.parent_path() / file.filename());
  ASSERT_TRUE(fs::exists(database.string() + ".unsaved-run"));

  session->Dialogs().ExpectMessage("Limestone / L-7 / 2 was not saved when the program last ended");
  session->Run([&](e2e::WindowDriver& w) {
    TData_Module& m = *session->DataModule();
    for (const char* table : {"Sample Information", "Stress Data"}) EXPECT_EQ(RowsOfSample(m, table, "2"), 0) << table;
    EXPECT_EQ(RowsOfSample(m, "Sample Information", "1"), 1);
    EXPECT_EQ(RowsOfSample(m, "Stress Data", "1"), savedStressRows);
    EXPECT_TRUE(w.Logged("Limestone / L-7 / 2 was not saved")) << w.Log();
  });
  EXPECT_FALSE(fs::exists(database.string() + ".unsaved-run"));
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());

  // A start after a clean close finds nothing to remove.
  session->Run([&](e2e::WindowDriver&) { EXPECT_EQ(RowsOfSample(*session->DataModule(), "Sample Information", "1"), 1); });
}

}  // namespace
