/*
 * Creates an empty database and fills it by running one simulated test of each of four types
 * through the program's own stores, returning the sample id each run left in slot 0. It works on
 * program-wide state (the shared folder, the maintenance date, the setup choices, the slots), so
 * it resets that state before and after, and whatever a caller had set there is lost. The module
 * and its stores live in an inner block so that they are gone before the final reset.
 */
#include "AnalysisDataSets.h"

#include <filesystem>

#include "Accessories.h"
#include "AnalysisSetup.h"
#include "Clock.h"
#include "DataModule.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Schema.h"
#include "SimulatedRun.h"
#include "Units.h"
#include "UnsavedRunMark.h"

namespace e2e {

namespace {

// Values common to all types come first, then what single types need on top. Bulk density replaces
// the common stress count of 3 with 4.
TestSettings Settings(int testType) {
  TestSettings s;
  s.TestType = static_cast<std::uint8_t>(testType);
  s.ConditionCount = 3;
  s.StressCount = 3;
  s.MaxStress = LoadToStress(4000);
  s.TorsionSpeed = 1;
  s.AxialSpeed = 2;
  if (testType == ttTimeZuriFunction) {
    s.ConditionTime = 60;
    s.ConditionStress = 0.33f;
  }
  if (testType == ttWallFriction) {
    s.OptionsSet = toEvenSpacing;
    s.SpacingValue = 1;
    s.ConditionStress = 1;
  }
  if (testType == ttBulkDensity) s.StressCount = 4;
  return s;
}

}  // namespace

std::array<int, 4> WriteAnalysisDataSets(const std::string& folder, const FailureSink& onFailure, bool saveRawData) {
  static const char* products[4] = {"Limestone", "Flour", "Sugar", "Salt"};
  // Reporting does not stop the work: after a failure the remaining steps and types still run, and
  // without a sink failures go unheard.
  auto fail = [&](const std::string& what) {
    if (onFailure) onFailure(what);
  };
  std::array<int, 4> ids{};
  std::filesystem::create_directories(folder);
  ResetProgramState();
  UseBaseDisplayUnitChoices();
  // Declared before the scope that installs it, so the clock outlives its use as the default.
  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  SharedFolder = folder + "/";
  const std::string file = SharedFolder + kDatabaseFileName;
  // The suffixes are SQLite's write-ahead log and shared-memory files; left behind, they would
  // belong to the replaced database. Removing a file that does not exist is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  CreateDatabaseFile(file);
  // Due for no compaction while the data sets are written.
  MaintDate = clock.Now();
  {
    // The stores are built on the module, so it is declared first and destroyed last.
    TData_Module module;
    DbRunDataStore samples(module);
    DbStepTableStore steps(module);
    DbStressDataStore stress(module);
    for (int type = 0; type < 4; ++type) {
      const std::string which = "test type " + std::to_string(type);
      LidIndex = 1;
      TroughIndex = 1;
      SetupTestType = static_cast<std::uint8_t>(type);
      SimulatedRun rig({}, {&samples, &steps, &stress});
      AttachRawDataQuery(module, rig.run.Raw());
      if (!rig.Connect()) fail(which + ": the simulated instrument did not connect");
      RunRequest request;
      request.Product = products[type];
      request.Batch = "B-" + std::to_string(type + 1);
      request.Weight = 300;
      request.Settings = Settings(type);
      if (!rig.run.RunTest(request)) fail(which + ": Run Test was refused");
      if (!rig.RunToEnd()) fail(which + ": the test did not run to its end");
      if (rig.view.stepText != "TEST COMPLETE") fail(which + ": the test ended with \"" + rig.view.stepText + "\"");
      ids[type] = SlotSampleIDs[0];
      // Stored whole, as a Save leaves a data set: no run of it is left to offer at a start.
      module.RunMark().Clear();
      if (saveRawData) {
        TDataSet& info = module.Tbl_SampInfo;
        if (!info.Active()) info.Open();
        // Locate moves the table to the data set just stored, since the file's name is made from
        // that row's product, batch and sample number.
        if (!info.Locate("SampleID", {ids[type]}) || module.Qry_RawData.IsEmpty()) {
          fail(which + ": no raw readings to save");
          continue;
        }
        module.Qry_RawData.SaveToFile(DbRunDataStore::RawDataFile(info.FieldByName("ProductName").AsString(),
                                                                  info.FieldByName("BatchNumber").AsString(),
                                                                  info.FieldByName("SampleNumber").AsString()));
      }
    }
  }
  ResetProgramState();
  return ids;
}

}  // namespace e2e
