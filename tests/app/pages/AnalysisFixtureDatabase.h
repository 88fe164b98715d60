#pragma once
// The test database with one data set of each test type that the analysis scenario uses too
// (e2e::WriteAnalysisDataSets). It is made once per test program; each test works on its own
// copy.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "AnalysisDataSets.h"
#include "AnalysisSetup.h"
#include "Clock.h"
#include "DataModule.h"
#include "ProgramState.h"
#include "Schema.h"
#include "Units.h"
#include "PrivateTempFolder.h"

namespace apptest {

struct AnalysisFixtureDatabase {
  std::string File;                 // the database file
  std::array<int, 4> SampleIds{};   // by test type 0..3

  static const AnalysisFixtureDatabase& Get() {
    static const AnalysisFixtureDatabase db = Make();
    return db;
  }

private:
  static AnalysisFixtureDatabase Make() {
    AnalysisFixtureDatabase db;
    const std::filesystem::path folder =
        testsupport::MakePrivateTempFolder("sarnix_app_fixture");
    db.SampleIds = e2e::WriteAnalysisDataSets(folder.string(), [](const std::string& what) { ADD_FAILURE() << what; });
    db.File = (folder / kDatabaseFileName).string();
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
