// Root's set-up of the operators' database in the machine's common folder, with an operator
// working against it: root never opens that database with SQLite (a journal an operator put
// beside it is not played back, a FIFO there hangs nothing), never creates a file where an
// operator's link points, and the links root or the user made on the way keep working.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "DataModuleSetup.h"
#include "HardLinkProtectionOff.h"
#include "OtherAccount.h"
#include "Schema.h"
#include "SystemFolderSetup.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A rollback journal SQLite takes for a crash's hot journal, whose end names `super` as the
// transaction's super-journal: SQLite deletes that file after the (empty) playback.
std::string HotJournalNaming(const std::string& super) {
  std::string bytes(512, 'X');
  bytes += super;
  std::uint32_t sum = 0;
  for (const char c : super) sum += static_cast<std::uint32_t>(static_cast<int>(c));
  for (const std::uint32_t value : {static_cast<std::uint32_t>(super.size()), sum})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
  bytes += std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  return bytes;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& start, const std::string& part) {
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos) return true;
  return false;
}

// Starts a watcher of `folder` as another account that calls `onNew` with the path of each
// temporary file of a new database (".Sarnix.MDB.new-" and 8 characters) the moment it appears.
// Returns once the watch is set (the watcher's process id; -1 when it could not start). The
// watcher runs in a child of this process: `onNew` allocates nothing.
pid_t WatchNewDatabaseFiles(const otheraccount::Account& account, const std::string& folder,
                            const std::function<void(const char* temp)>& onNew) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t watcher = otheraccount::Start(account, [&] {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return 1;
    if (::write(ready[1], "R", 1) != 1) return 1;
    constexpr char kNew[] = ".Sarnix.MDB.new-";
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t n = ::read(watch, events, sizeof events);
      if (n <= 0) return 1;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->len == 0 || std::strncmp(event->name, kNew, sizeof kNew - 1) != 0 ||
            std::strlen(event->name) != sizeof kNew - 1 + 8)
          continue;
        char temp[4096];
        std::snprintf(temp, sizeof temp, "%s%s", folder.c_str(), event->name);
        onNew(temp);
      }
    }
  });
  ::close(ready[1]);
  char said = 0;
  const bool watching = watcher > 0 && ::read(ready[0], &said, 1) == 1;
  ::close(ready[0]);
  if (watcher > 0 && !watching) otheraccount::Stop(watcher);
  return watching ? watcher : -1;
}

class RootSetupDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
    char pattern[] = "/tmp/sarnix_rootsetup_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    root_ = pattern;
    ASSERT_EQ(0, ::chmod(root_.c_str(), 0755));
    common_ = root_ + "/var-lib-sarnix";
    ASSERT_TRUE(otheraccount::MakeSharedFolder(common_));
    // Root's own files, which no operator may read or change.
    ASSERT_EQ(0, ::mkdir((root_ + "/etc").c_str(), 0700));
    shadow_ = root_ + "/etc/shadow";
    std::ofstream(shadow_) << "root:*:20000:0:99999:7:::";
    ASSERT_EQ(0, ::chmod(shadow_.c_str(), 0600));
    folders_ = {"", common_ + "/data/", root_ + "/program/"};
    database_ = folders_.SharedFolder + "Sarnix.MDB";
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  otheraccount::Account other_;
  std::string why_, root_, common_, shadow_, database_;
  TSetupFolders folders_;
};

TEST_F(RootSetupDatabaseTest, AJournalAnOperatorPlantedIsNeitherPlayedBackNorWaitedOn) {
  ASSERT_TRUE(HasLine(SetupInstallation(folders_), "created: ", database_));
  const std::string journal = database_ + "-journal";
  const std::string shadow = shadow_;
  ASSERT_EQ(0, otheraccount::Run(other_, [&] {
              const std::string bytes = HotJournalNaming(shadow);
              const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0664);
              return fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                             ::close(fd) == 0
                         ? 0
                         : 1;
            }));
  // Named, for the administrator to look at: the next operator's program would play it back.
  EXPECT_TRUE(HasLine(SetupInstallation(folders_), "not usable: ",
                      "\"" + journal + "\" is the journal of a write that did not finish"));
  EXPECT_EQ("root:*:20000:0:99999:7:::", Bytes(shadow_)) << "the file the journal named";

  // A FIFO at the journal's name: the set-up at install time does not wait for whoever opens it.
  ASSERT_TRUE(fs::remove(journal));
  ASSERT_EQ(0, otheraccount::Run(other_, [&] { return ::mkfifo(journal.c_str(), 0664) == 0 ? 0 : 1; }));
  auto setup = std::async(std::launch::async, [&] { return SetupInstallation(folders_); });
  if (setup.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    ADD_FAILURE() << "the set-up waits on the FIFO";
    const int writer = ::open(journal.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_EQ(1, ::write(writer, "", 1));
    ::close(writer);
    setup.wait();
    return;
  }
  EXPECT_TRUE(HasLine(setup.get(), "not usable: ", "\"" + journal + "\": it is a FIFO"));

  // A folder at the WAL's name, which every operator's start would stop at.
  ASSERT_TRUE(fs::remove(journal));
  const std::string wal = database_ + "-wal";
  ASSERT_EQ(0, otheraccount::Run(other_, [&] { return ::mkdir(wal.c_str(), 0775) == 0 ? 0 : 1; }));
  EXPECT_TRUE(HasLine(SetupInstallation(folders_), "not usable: ", "\"" + wal + "\": it is a folder"));
  ASSERT_TRUE(fs::remove(wal));
  EXPECT_TRUE(HasLine(SetupInstallation(folders_), "found: ", database_));
}

// Root makes a new database while an operator watches the folder and, the moment a new name
// appears, gives a file of root's that no operator may read a second name at each of the side
// file names SQLite would use beside it (with the kernel's hard-link protection off, as it may
// be). Root's set-up makes the database without ever opening one of them: root's file keeps
// every byte.
TEST_F(RootSetupDatabaseTest, ANewDatabaseGetsNoSideFileAnOperatorCouldPlantAFileAt) {
  const THardLinkProtectionOff off;
  if (!off.Off()) GTEST_SKIP() << "fs.protected_hardlinks cannot be turned off here";
  ASSERT_TRUE(HasLine(SetupInstallation(folders_), "created: ", database_));
  const std::string folder = folders_.SharedFolder, shadow = shadow_;
  ASSERT_EQ(0, ::chmod((root_ + "/etc").c_str(), 0711));  // passable, its files still root's alone
  const pid_t watcher = WatchNewDatabaseFiles(other_, folder, [&](const char* temp) {
    for (const char* side : {"-shm", "-wal", "-journal"}) {
      char planted[4096];
      std::snprintf(planted, sizeof planted, "%s%s", temp, side);
      ::link(shadow.c_str(), planted);
    }
  });
  ASSERT_GT(watcher, 0);
  int created = 0;
  for (int round = 0; round < 30; ++round) {
    ASSERT_TRUE(fs::remove(database_));
    try {
      created += HasLine(SetupInstallation(folders_), "created: ", database_);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  otheraccount::Stop(watcher);
  EXPECT_EQ(30, created);
  EXPECT_EQ("root:*:20000:0:99999:7:::", Bytes(shadow_)) << "root's file was written through a second name";
}

// Root makes a new database while an operator, who may delete the database as every operator
// may, watches the folder and goes for the temporary file the moment it appears: writing the
// operator's bytes into it, or moving it away and putting a file of the operator's at its name.
// Over many rounds root says "created" only for a database that is root's file and holds what
// root wrote; a round the operator spoiled is refused, and root puts nothing at the database's
// name then.
TEST_F(RootSetupDatabaseTest, TheTemporaryFileOfANewDatabaseIsRootsUntilItIsComplete) {
  const std::string folder = folders_.SharedFolder;
  ASSERT_TRUE(HasLine(SetupInstallation(folders_), "created: ", database_));
  const std::string made = Bytes(database_);
  ASSERT_EQ(0u, made.rfind("SQLite format 3", 0));
  enum class Attack { WriteInto, Replace };
  for (const Attack attack : {Attack::WriteInto, Attack::Replace}) {
    SCOPED_TRACE(attack == Attack::WriteInto ? "the operator writes into the temporary file"
                                             : "the operator puts a file of its own at the temporary name");
    const pid_t watcher = WatchNewDatabaseFiles(other_, folder, [&](const char* temp) {
      constexpr char kBytes[] = "the operator's bytes, not a database";
      char away[4096];
      std::snprintf(away, sizeof away, "%s.away", temp);
      if (attack == Attack::Replace && ::rename(temp, away) != 0) return;
      // Written over and over while root writes, so that the last write is the operator's.
      const int fd = ::open(temp, attack == Attack::Replace ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0664);
      if (fd < 0) return;
      for (int i = 0; i < 200; ++i) (void)!::pwrite(fd, kBytes, sizeof kBytes, 0);
      ::close(fd);
    });
    ASSERT_GT(watcher, 0);
    int created = 0, refused = 0;
    for (int round = 0; round < 24; ++round) {
      std::error_code ec;
      fs::remove(database_, ec);
      std::vector<std::string> lines;
      try {
        lines = SetupInstallation(folders_);
      } catch (const std::exception& e) {
        ++refused;
        const std::string said = e.what();
        EXPECT_EQ(0u, said.rfind("Cannot create the database \"" + database_ + "\": ", 0)) << said;
        // Root puts no file of its own in place. A file the operator swapped in just before the
        // rename may have gone in instead: it stays the operator's (who could have put it at
        // the name anyway), and root says that it is not the new database.
        struct stat st {};
        if (::lstat(database_.c_str(), &st) == 0) {
          EXPECT_NE(0u, st.st_uid) << "round " << round << ": root put a file in place";
          EXPECT_NE(std::string::npos, said.find("is not the new database")) << said;
        }
        continue;
      }
      ASSERT_TRUE(HasLine(lines, "created: ", database_)) << testing::PrintToString(lines);
      ++created;
      struct stat st {};
      ASSERT_EQ(0, ::lstat(database_.c_str(), &st));
      EXPECT_EQ(0u, st.st_uid) << "round " << round;
      EXPECT_EQ(otheraccount::kSharedGroup, st.st_gid) << "round " << round;
      EXPECT_EQ(0660u, st.st_mode & 0660) << "round " << round;
      EXPECT_TRUE(Bytes(database_) == made) << "round " << round << ": \"created\" for other bytes";
    }
    otheraccount::Stop(watcher);
    std::cout << created << " rounds created, " << refused << " refused\n";
    if (attack == Attack::WriteInto) {
      EXPECT_EQ(24, created) << "the operator could not write, so nothing was spoiled";
    }
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".new-") != std::string::npos) fs::remove(e.path());
  }
}

// The database moved away and its name toggled as a link to where root would make a file:
// whatever the timing, root's set-up makes nothing there.
TEST_F(RootSetupDatabaseTest, ALinkToggledAtTheDatabasesNameGetsNothingCreated) {
  ASSERT_TRUE(HasLine(SetupInstallation(folders_), "created: ", database_));
  ASSERT_TRUE(fs::remove(database_));
  const std::string target = root_ + "/etc/nologin";
  const std::string database = database_, spare = folders_.SharedFolder + "spare";
  const pid_t racer = otheraccount::Start(other_, [&] {
    for (;;) {
      ::symlink(target.c_str(), spare.c_str());
      ::rename(spare.c_str(), database.c_str());
      ::unlink(database.c_str());
    }
    return 0;
  });
  ASSERT_GT(racer, 0);
  int rounds = 0, created = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  for (; rounds < 3000 && std::chrono::steady_clock::now() < end && !fs::exists(target); ++rounds) {
    try {
      created += HasLine(SetupInstallation(folders_), "created: ", database_);
    } catch (const std::exception&) {
      // Refused: the link stood at the name when the new file was to be put there.
    }
    struct stat st {};
    if (::lstat(database_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(database_.c_str());
  }
  otheraccount::Stop(racer);
  EXPECT_FALSE(fs::exists(target)) << "made after " << rounds << " rounds";
  std::cout << rounds << " rounds, the database made in " << created << "\n";
  EXPECT_GT(created, 0) << "the database was made in none of " << rounds << " rounds";
  for (const auto& e : fs::directory_iterator(folders_.SharedFolder))
    EXPECT_EQ(std::string::npos, e.path().filename().string().find(".new-")) << e.path();
}

// An operator's links at the database's name and on the way to it are refused and named; what
// they lead to is left as it was.
TEST_F(RootSetupDatabaseTest, AnOperatorsLinksAreNamedAndNotFollowed) {
  const std::string shadow = shadow_, database = database_, folder = folders_.SharedFolder;
  ASSERT_TRUE(otheraccount::MakeSharedFolder(folder));
  ASSERT_EQ(0, otheraccount::Run(other_, [&] { return ::symlink(shadow.c_str(), database.c_str()) == 0 ? 0 : 1; }));
  const std::vector<std::string> lines = SetupInstallation(folders_);
  EXPECT_TRUE(HasLine(lines, "not usable: ", "another account")) << testing::PrintToString(lines);
  EXPECT_EQ("root:*:20000:0:99999:7:::", Bytes(shadow_));

  // The shared data folder itself a link to a folder of root's.
  ASSERT_GT(fs::remove_all(folder), 0u);
  const std::string privateFolder = root_ + "/etc";
  ASSERT_EQ(0, otheraccount::Run(other_, [&] {
              return ::symlink(privateFolder.c_str(), folder.substr(0, folder.size() - 1).c_str()) == 0 ? 0 : 1;
            }));
  try {
    SetupInstallation(folders_);
    ADD_FAILURE() << "the set-up went through the link";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find(common_ + "/data")) << e.what();
    EXPECT_NE(std::string::npos, std::string(e.what()).find("another account")) << e.what();
  }
  EXPECT_FALSE(fs::exists(privateFolder + "/Sarnix.MDB"));
}

// The common folder reached through root's own link (a data disk mounted elsewhere,
// SARNIX_COMMON_DATA_DIR naming the link): prepared and filled as the folder itself.
TEST_F(RootSetupDatabaseTest, TheCommonFolderThroughRootsOwnLinkWorks) {
  const std::string linked = root_ + "/linked-common";
  ASSERT_EQ(0, ::symlink(common_.c_str(), linked.c_str()));
  for (const std::string& line : PrepareSystemCommonFolder(linked))
    EXPECT_NE(0u, line.rfind("not usable: ", 0)) << line;
  const TSetupFolders through{"", linked + "/data/", root_ + "/program/"};
  for (const std::string& line : SetupInstallation(through))
    EXPECT_NE(0u, line.rfind("not usable: ", 0)) << line;
  EXPECT_TRUE(fs::is_regular_file(common_ + "/data/Sarnix.MDB"));
  EXPECT_TRUE(fs::is_regular_file(common_ + "/data/Blank_Raw_Data.RAW"));
}

// Root's set-up makes a new database under a temporary name and renames it in. Three checks keep
// an operator's swap from making root call the operator's file its new database, and each is
// tried alone, at the moment only it can see: a file of the operator's swapped in at the
// temporary name after root wrote it, something put at the database's name just before the
// rename (said as what it is, with the way out), and a file swapped in at the database's name
// right after the rename.
TEST_F(RootSetupDatabaseTest, EachCheckAgainstASwapHoldsAlone) {
  ASSERT_TRUE(HasLine(SetupInstallation(folders_), "created: ", database_));
  const std::string folder = folders_.SharedFolder, database = database_;
  constexpr char kOperators[] = "the operator's bytes, not a database";
  // Makes the operator's file at `at` (by a rename from a name of its own, as a swap does).
  const auto swapIn = [&](const std::string& at) {
    const std::string own = folder + "operators-file";
    return otheraccount::Run(other_, [&] {
             const int fd = ::open(own.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0664);
             const bool ok = fd >= 0 && ::write(fd, kOperators, sizeof kOperators) == sizeof kOperators &&
                             ::close(fd) == 0 && ::rename(own.c_str(), at.c_str()) == 0;
             return ok ? 0 : 1;
           }) == 0;
  };
  struct Case {
    const char* what;
    const char* step;
    std::function<bool(const std::string& temp)> act;
    const char* said;
    std::function<void()> after;
  };
  const std::vector<Case> cases = {
      {"a file swapped in at the temporary name after it was written", "written", swapIn,
       "another file was put in place of", [&] {
         struct stat st {};
         EXPECT_NE(0, ::lstat(database.c_str(), &st)) << "something was put at the database's name";
       }},
      {"a FIFO put at the database's name before the rename", "written",
       [&](const std::string&) {
         return otheraccount::Run(other_, [&] { return ::mkfifo(database.c_str(), 0664) == 0 ? 0 : 1; }) == 0;
       },
       "\": it is a FIFO, not a file (put there while the database was made); move it away and run again.",
       [&] { EXPECT_TRUE(fs::is_fifo(database)); }},
      {"a link put at the database's name before the rename", "written",
       [&](const std::string&) {
         const std::string shadow = shadow_;
         return otheraccount::Run(other_, [&] { return ::symlink(shadow.c_str(), database.c_str()) == 0 ? 0 : 1; }) == 0;
       },
       "\": it is a link, not a file (put there while the database was made); move it away and run again.",
       [&] { EXPECT_TRUE(fs::is_symlink(database)); }},
      {"a folder put at the database's name before the rename", "written",
       [&](const std::string&) {
         return otheraccount::Run(other_, [&] { return ::mkdir(database.c_str(), 0775) == 0 ? 0 : 1; }) == 0;
       },
       "\": it is a folder, not a file (put there while the database was made); move it away and run again.",
       [&] { EXPECT_TRUE(fs::is_directory(database)); }},
      {"a file put at the database's name before the rename", "written",
       [&](const std::string&) { return swapIn(database); }, "\" exists already",
       [&] { EXPECT_EQ(std::string(kOperators, sizeof kOperators), Bytes(database)); }},
      {"a file swapped in at the database's name right after the rename", "renamed",
       [&](const std::string&) { return swapIn(database); }, "is not the new database",
       [&] { EXPECT_EQ(std::string(kOperators, sizeof kOperators), Bytes(database)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(database_, ec);
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".new-") != std::string::npos) fs::remove(e.path());
    bool acted = false;
    const TNewDatabaseFileHook previous = SetNewDatabaseFileHook([&](const std::string& step, const std::string& temp) {
      if (step == c.step && temp.rfind(folder, 0) == 0 && !acted) acted = c.act(temp);
    });
    std::string said;
    try {
      const std::vector<std::string> lines = SetupInstallation(folders_);
      said = "went on: " + testing::PrintToString(lines);
    } catch (const std::exception& e) {
      said = e.what();
    }
    SetNewDatabaseFileHook(previous);
    ASSERT_TRUE(acted);
    EXPECT_NE(std::string::npos, said.find(c.said)) << said;
    EXPECT_NE(std::string::npos, said.find("\"" + database_ + "\"")) << said;
    c.after();
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name.find(".new-") == std::string::npos) continue;
      struct stat st {};
      ASSERT_EQ(0, ::lstat(e.path().c_str(), &st));
      EXPECT_NE(0u, st.st_uid) << "root left its temporary file " << name;
    }
  }
}

}  // namespace
