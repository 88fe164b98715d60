/*
 * Gives each test its own folder, database file and data module, and removes them afterwards.
 * SetUp points the program's folder globals at the new folder and creates the database file before
 * it constructs the module; TearDown releases the module before it deletes the files. The clock,
 * dialog and format overrides are members, so they are in force before SetUp runs and until
 * TearDown has finished. The helpers add and count records through the module's own tables and
 * queries.
 */
#pragma once
// A test database on a temporary shared folder with the data module over it, scripted dialogs,
// base display units, and data sets made directly in "Sample Information" and "Stress Data".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisSetup.h"
#include "Clock.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "FormatSettings.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "Units.h"
#include "PrivateTempFolder.h"

namespace apptest {

// The progress box and cursor as a command leaves them.
class RecordingProgress : public IProgressView {
public:
  void ShowProgress(const std::string& text, int seconds, bool) override {
    shown.push_back(text);
    lastSeconds = seconds;
    visible = true;
  }
  void HideProgress() override { visible = false; }
  // Counts nesting instead of storing a flag: on, on, off leaves 1, so balanced calls end at 0.
  void SetBusyCursor(bool on) override { busy += on ? 1 : -1; }
  std::vector<std::string> shown;
  int lastSeconds = 0;
  bool visible = false;
  int busy = 0;
};

struct DataSetSpec {
  std::string product = "Flour", batch = "B1", sample = "1";
  int testType = 0;
  int optionsSet = 3, optionsSet2 = 0;
  std::string notes = "dry";
  std::string lid = "";
  int steps = 3;
};

class DataSetFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    // The file commands make the folder they use the current one; it is given back after.
    workingFolder = std::filesystem::current_path();
    UseBaseDisplayUnitChoices();
    LidIndex = 1;
    TroughIndex = 1;
    root = testsupport::MakePrivateTempFolder("sarnix_datasets");
    std::filesystem::create_directories(root / "docs");
    // The trailing slash is needed because the database file name is appended directly below.
    SharedFolder = root.string() + "/";
    DocumentsFolder = (root / "docs").string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = clock.Now();
    module = std::make_unique<TData_Module>();
  }
  void TearDown() override {
    module.reset();
    // The error_code overloads keep a failed cleanup step from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::current_path(workingFolder, ec);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root, ec);
    ResetProgramState();
  }

  // A stored data set with `spec.steps` stress rows; its SampleID.
  int AddDataSet(const DataSetSpec& s) {
    TDataSet& t = module->Tbl_SampInfo;
    if (!t.Active()) t.Open();
    // The first value is left empty, and SampleID is read back from the table once the row is
    // appended.
    EXPECT_TRUE(AppendRecordValues(
        t, {Variant(), s.product, s.batch, s.sample, 812.5, 1.25, s.notes, 46000.0, 0.5, s.testType, 9.5, 3, 4,
            120.0, 0.5, s.optionsSet, s.optionsSet2, s.lid, "T-6", 1.5, 18.0, 50, 3}));
    const int id = static_cast<int>(t.FieldByName("SampleID").AsInteger());
    // Steps count from 1, so step 3 stores NormalStress 4.0 and ShearStress 3.5; with steps = 0 no
    // stress rows are added.
    for (int step = 1; step <= s.steps; ++step)
      module->SX_Connect.Execute(
          "INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
          "NormalStress, ShearStress, Density, Temperature, Humidity) VALUES (:ID, :Step, 1, 2.5, 1, 3, :N, :S, 900, 21, 40)",
          {id, step, 1.0 + step, 0.5 + step});
    return id;
  }
  int StressRows(int sampleID) {
    TDbQuery& q = module->Qry_ReportData;
    EXPECT_TRUE(RequeryWithParams(q, {sampleID}));
    return q.RecordCount();
  }
  bool SampleStored(int sampleID) {
    module->Tbl_SampInfo.Requery();
    return module->Tbl_SampInfo.Locate("SampleID", {sampleID});
  }
  int SampleCount() {
    module->Tbl_SampInfo.Requery();
    return module->Tbl_SampInfo.RecordCount();
  }

  // Members are destroyed in reverse order, so each scoped override ends before the clock or
  // dialog service it was given.
  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  ScopedFormatSettings pinned;
  std::filesystem::path root, workingFolder;
  std::unique_ptr<TData_Module> module;
};

}  // namespace apptest
