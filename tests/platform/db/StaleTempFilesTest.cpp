// The start-up sweep of temporary files that an ended program left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "DbTestSupport.h"
#include "FileSync.h"
#include "OtherAccount.h"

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

// Another operator swaps the name of an old temporary file in the shared folder, over and over,
// for a FIFO and back. The start-up sweep (and the offer of an unsaved run, which asks for one
// target's files) never waits on the FIFO: every sweep ends. The sweeps run in a child that is
// ended if it has not finished them a few seconds after they were due to end.
TEST(StaleTempFiles, AFifoSwappedInDuringTheSweepIsNeverWaitedOn) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  TempFolder dir;
  ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
  const std::string common = dir.File("common") + "/";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  const std::string name = common + "Flour_B1_1.RAW.tmp-0a1b2c3d";
  const std::string fifo = common + "fifo", file = common + "file";
  const pid_t swapper = otheraccount::Start(other, [&] {
    const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};  // 2001: both look left behind
    for (;;) {
      ::mkfifo(fifo.c_str(), 0666);
      ::utimensat(AT_FDCWD, fifo.c_str(), old, 0);
      ::rename(fifo.c_str(), name.c_str());
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd >= 0) {
        ::futimens(fd, old);
        ::close(fd);
      }
      ::rename(file.c_str(), name.c_str());
    }
    return 0;
  });
  ASSERT_GT(swapper, 0);

  // A few programs starting at once, as on a busy machine: each sweeps over and over.
  constexpr int kSweepers = 3;
  const int finished = otheraccount::ChildrenThatFinish(kSweepers, std::chrono::seconds(2), [&common] {
    dbfile::StaleTempFiles(common, ".tmp-", common + "Flour_B1_1.RAW");
    dbfile::RemoveStaleTempFiles(common, ".tmp-");
  });
  otheraccount::Stop(swapper);
  EXPECT_EQ(finished, kSweepers) << "a sweep still waits on the FIFO";
}

}  // namespace
