// The start-up sweep of temporary files that an ended program left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "DbTestSupport.h"
#include "FileSync.h"

namespace {

namespace fs = std::filesystem;

TEST(StaleTempFiles, OnlyFilesOfTheTemporaryPatternWrittenBeforeTheStartGo) {
  TempFolder dir;
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    const char* name;
    bool old;
    bool removed;
  } cases[] = {
      {"Flour_B1_1.RAW.tmp-0a1b2c3d", true, true},
      {"Flour_B1_1.RAW.tmp-0a1b2c3d-journal", true, true},
      {"Sarnix.MDB.tmp-DEADBEEF-wal", true, true},
      {"Flour_B1_2.RAW.tmp-1234abcd", false, false},  // being written by a program running now
      {"Flour_B1_1.RAW", true, false},
      {"Notes.tmp-draft", true, false},
      {"Flour_B1_1.RAW.tmp-0a1b2c3dx", true, false},
      {"Flour_B1_1.RAW.tmp-0a1b2c3", true, false},
      {".tmp-0a1b2c3d", true, false},
  };
  for (const Case& c : cases) {
    std::ofstream(dir.File(c.name)) << "x";
    fs::last_write_time(dir.File(c.name), c.old ? now - std::chrono::hours(1) : now + std::chrono::minutes(1));
  }
  fs::create_directory(dir.File("Old.RAW.tmp-00000000"));  // a folder is never removed
  // An old file that a running program holds is still being written.
  const std::string held = dir.File("Flour_B1_3.RAW.tmp-0a1b2c3d");
  std::ofstream(held) << "x";
  fs::last_write_time(held, now - std::chrono::hours(1));
  const int hold = dbfile::HoldTempFile(held);
  ASSERT_GE(hold, 0);

  const auto removed = dbfile::RemoveStaleTempFiles(dir.Path().string() + "/", ".tmp-");
  for (const Case& c : cases) {
    EXPECT_EQ(!fs::exists(dir.File(c.name)), c.removed) << c.name;
    EXPECT_EQ(std::count(removed.begin(), removed.end(), dir.Path().string() + "/" + c.name), c.removed ? 1 : 0)
        << c.name;
  }
  EXPECT_TRUE(fs::is_directory(dir.File("Old.RAW.tmp-00000000")));
  EXPECT_TRUE(fs::exists(held));
  dbfile::ReleaseTempFile(hold);
  EXPECT_EQ(dbfile::RemoveStaleTempFiles(dir.Path().string() + "/", ".tmp-"), std::vector<std::string>{held});
  EXPECT_TRUE(dbfile::RemoveStaleTempFiles(dir.File("missing"), ".tmp-").empty());
}

}  // namespace
