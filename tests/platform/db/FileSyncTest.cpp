// The durable-replacement helpers open a temporary file again by its name: what another account
// put at that name is never waited on.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "DbTestSupport.h"
#include "Exceptions.h"
#include "FileSync.h"
#include "OtherAccount.h"

namespace {

// A FIFO nobody writes at the name: SyncFile refuses it naming it and HoldTempFile answers -1,
// each at once (the call runs in a child that is ended if it is still waiting after a second).
TEST(FileSync, AFifoAtTheNameIsRefusedAtOnce) {
  TempFolder dir;
  const std::string fifo = dir.File("Limestone_L-7_2.RAW.tmp-0a1b2c3d");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const std::pair<const char*, std::function<std::string()>> calls[] = {
      {"SyncFile",
       [&]() -> std::string {
         try {
           dbfile::SyncFile(fifo);
           return "flushed";
         } catch (const EDatabaseError& e) {
           return e.Message();
         }
       }},
      {"HoldTempFile", [&] { return dbfile::HoldTempFile(fifo) < 0 ? std::string("not held") : std::string("held"); }},
  };
  const std::pair<const char*, std::string> expected[] = {
      {"SyncFile", "Cannot open \"" + fifo + "\": it is a FIFO, not a regular file; it was not opened."},
      {"HoldTempFile", "not held"},
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    int channel[2];
    ASSERT_EQ(0, ::pipe(channel));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string said = calls[i].second();
      ::_exit(::write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    pollfd done{channel[0], POLLIN, 0};
    const bool answered = ::poll(&done, 1, 1000) == 1;
    std::string said;
    char buffer[512];
    ssize_t n = 0;
    while (answered && (n = ::read(channel[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<std::size_t>(n));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    EXPECT_TRUE(answered) << calls[i].first << " still waits on the FIFO after a second";
    EXPECT_EQ(said, expected[i].second) << calls[i].first;
  }
}

// A replacement in one folder happens in that folder: through the shared folder, a folder on
// the way that another account linked to a folder of ours is not entered (nothing of ours is
// renamed over another file of ours), nor is it from another folder; the user's own link in a
// folder of the user's and a plain folder work.
TEST(FileSync, ReplaceFileRenamesInTheFolderItWasGivenOnly) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  TempFolder dir;
  ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
  const std::string common = dir.File("common") + "/", own = dir.File("own") + "/";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  ASSERT_EQ(0, ::mkdir(own.c_str(), 0755));
  const auto write = [](const std::string& file, const char* text) { std::ofstream(file) << text; };
  const auto read = [](const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  write(own + "TEMPSarnix.MDB", "new");
  write(own + "Sarnix.MDB", "mine");
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(own.c_str(), (common + "VTQ").c_str()) == 0 ? 0 : 1; }));
  EXPECT_THROW(dbfile::ReplaceFile(common + "VTQ/TEMPSarnix.MDB", common + "VTQ/Sarnix.MDB"), EDatabaseError);
  EXPECT_EQ(read(own + "Sarnix.MDB"), "mine");
  EXPECT_EQ(read(own + "TEMPSarnix.MDB"), "new");
  EXPECT_THROW(dbfile::ReplaceFile(common + "VTQ/TEMPSarnix.MDB", dir.File("Moved.MDB")), EDatabaseError);
  EXPECT_EQ(read(own + "TEMPSarnix.MDB"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Moved.MDB")));

  ASSERT_EQ(0, ::symlink(own.c_str(), dir.File("Mine").c_str()));
  dbfile::ReplaceFile(dir.File("Mine") + "/TEMPSarnix.MDB", dir.File("Mine") + "/Sarnix.MDB");
  EXPECT_EQ(read(own + "Sarnix.MDB"), "new");
  EXPECT_FALSE(std::filesystem::exists(own + "TEMPSarnix.MDB"));
  try {
    dbfile::ReplaceFile(own + "missing", own + "Sarnix.MDB");
    ADD_FAILURE() << "replaced by a missing file";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot rename to '" + own + "Sarnix.MDB': " + std::strerror(ENOENT));
  }
}

// A folder this account may write and pass but not read (rwx-wx-wx): the flush after the rename
// cannot be done there, so the replacement is refused before the old file goes, naming the folder.
TEST(FileSync, ReplaceFileIntoAFolderItCannotFlushKeepsTheOldFile) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  TempFolder dir;
  const std::string folder = dir.File("drop") + "/";
  ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0733));
  ASSERT_EQ(0, ::chmod(folder.c_str(), 0733));
  std::ofstream(folder + "Sarnix.MDB") << "old";
  std::ofstream(folder + "TEMPSarnix.MDB") << "new";
  // 0: told done; 1: refused without naming the folder; 2: refused naming it.
  EXPECT_EQ(2, otheraccount::Run(other, [&] {
              try {
                dbfile::ReplaceFile(folder + "TEMPSarnix.MDB", folder + "Sarnix.MDB");
                return 0;
              } catch (const EDatabaseError& e) {
                return e.Message().find(folder) == std::string::npos ? 1 : 2;
              }
            }));
  std::ifstream in(folder + "Sarnix.MDB");
  EXPECT_EQ("old", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  EXPECT_TRUE(std::filesystem::exists(folder + "TEMPSarnix.MDB"));
}

}  // namespace
