#pragma once
// A test database with one data set of each test type, written by complete simulated tests
// (connect, Run Test, every step, "TEST COMPLETE") through the program's run stores. It is made
// once per test program; each test works on its own copy.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "Accessories.h"
#include "Clock.h"
#include "DataModule.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Schema.h"
#include "SimulatedRun.h"
#include "AnalysisSetup.h"
#include "Units.h"

namespace apptest {

struct AnalysisFixtureDatabase {
  std::string File;                 // the database file
  std::array<int, 4> SampleIds{};   // by test type 0..3

  static const AnalysisFixtureDatabase& Get() {
    static const AnalysisFixtureDatabase db = Make();
    return db;
  }

private:
  static TestSettings Settings(int testType) {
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

  static AnalysisFixtureDatabase Make() {
    static const char* products[4] = {"Limestone", "Flour", "Sugar", "Salt"};
    AnalysisFixtureDatabase db;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sarnix_app_fixture_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    VirtualClock clock{45000.5};
    ScopedDefaultClock useClock{clock};
    SharedFolder = folder.string() + "/";
    db.File = SharedFolder + kDatabaseFileName;
    CreateDatabaseFile(db.File);
    MaintDate = clock.Now();
    {
      TData_Module module;
      DbRunDataStore samples(module);
      DbStepTableStore steps(module);
      DbStressDataStore stress(module);
      for (int type = 0; type < 4; ++type) {
        LidIndex = 1;
        TroughIndex = 1;
        SetupTestType = static_cast<std::uint8_t>(type);
        SimulatedRun rig({}, {&samples, &steps, &stress});
        AttachRawDataQuery(module, rig.run.Raw());
        EXPECT_TRUE(rig.Connect());
        RunRequest request;
        request.Product = products[type];
        request.Batch = "B-" + std::to_string(type + 1);
        request.Weight = 300;
        request.Settings = Settings(type);
        EXPECT_TRUE(rig.run.RunTest(request));
        EXPECT_TRUE(rig.RunToEnd()) << "test type " << type;
        EXPECT_EQ(rig.view.stepText, "TEST COMPLETE") << "test type " << type;
        db.SampleIds[type] = SlotSampleIDs[0];
      }
    }
    ResetProgramState();
    return db;
  }
};

// A copy of the fixture database in a folder of its own, as the shared folder.
inline std::string CopyFixtureDatabase(const std::string& folder) {
  const AnalysisFixtureDatabase& db = AnalysisFixtureDatabase::Get();
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/" + kDatabaseFileName;
  std::filesystem::copy_file(db.File, file, std::filesystem::copy_options::overwrite_existing);
  for (const char* suffix : {"-wal", "-shm"})
    if (std::filesystem::exists(db.File + suffix))
      std::filesystem::copy_file(db.File + suffix, file + suffix, std::filesystem::copy_options::overwrite_existing);
  return file;
}

}  // namespace apptest
