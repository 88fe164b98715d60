// SQLite's own files go through the folder door: a journal another operator planted deletes
// nothing, a FIFO in a side file's place hangs nothing, links another account made are not
// followed to our files, and the user's own links keep working.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <algorithm>
#include <vector>
#include <string>

#include <sqlite3.h>

#include "DbTestSupport.h"
#include "Exceptions.h"
#include "FolderDoor.h"
#include "HardLinkProtectionOff.h"
#include "OtherAccount.h"
#include "RawDataFixture.h"
#include "SqliteFolderDoor.h"

namespace {

namespace fs = std::filesystem;

void AppendBigEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
}

// A rollback journal SQLite takes for a crash's hot journal (its first byte is not zero) whose
// end names `super` as the super-journal of the transaction. After the (empty) playback SQLite
// deletes that file unless another journal still refers to it.
std::string HotJournalNaming(const std::string& super) {
  std::string bytes(512, 'X');
  bytes += super;
  std::uint32_t sum = 0;
  for (const char c : super) sum += static_cast<std::uint32_t>(static_cast<int>(c));
  AppendBigEndian(bytes, static_cast<std::uint32_t>(super.size()));
  AppendBigEndian(bytes, sum);
  bytes += std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  return bytes;
}

// Runs `plant` as the other operator when this test runs as root, else as this account: the
// fault SQLite had does not depend on who planted the file.
bool PlantAsOperator(const std::function<bool()>& plant) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) return plant();
  return otheraccount::Run(other, [&] { return plant() ? 0 : 1; }) == 0;
}

// Gives the victim's `file` the second name `name` in the shared folder: made by the other
// operator where this test runs as root, with the kernel's hard-link protection off meanwhile (it
// keeps an account from linking a file it may not write), else by this account. False with
// `why` when the protection cannot be turned off.
bool LinkAsOperator(const std::string& file, const std::string& name, std::string& why) {
  otheraccount::Account other;
  if (!otheraccount::Available(other, why)) return ::link(file.c_str(), name.c_str()) == 0;
  const THardLinkProtectionOff off;
  if (!off.Off()) {
    why = "fs.protected_hardlinks cannot be turned off here";
    return false;
  }
  why = "the other operator could not link " + file;
  return otheraccount::Run(other, [&] { return ::link(file.c_str(), name.c_str()) == 0 ? 0 : 1; }) == 0;
}

// The test's folders: `shared`, which every operator may write, and `mine`, the victim's own.
class SqliteFolderDoorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(0, ::chmod(dir_.Path().c_str(), 0755));
    shared_ = dir_.File("common");
    if (otheraccount::Available(other_, why_))
      ASSERT_TRUE(otheraccount::MakeSharedFolder(shared_));
    else
      ASSERT_TRUE(fs::create_directory(shared_));
    shared_ += "/";
    mine_ = dir_.File("mine");
    ASSERT_EQ(0, ::mkdir(mine_.c_str(), 0700));
    mine_ += "/";
    database_ = shared_ + "Sarnix.MDB";
    MakeTestDatabase(database_);
  }

  TempFolder dir_;
  otheraccount::Account other_;
  std::string why_;
  std::string shared_, mine_, database_;
};

TEST_F(SqliteFolderDoorTest, APlantedHotJournalDeletesNothingItNames) {
  // One of the victim's files, and one the operator could not even read (mode 0600 in a
  // folder of mode 0700).
  const std::string precious = mine_ + "thesis.txt";
  std::ofstream(precious) << "four years of work";
  ASSERT_EQ(0, ::mkdir((mine_ + "etc").c_str(), 0700));
  const std::string secret = mine_ + "etc/shadow";
  std::ofstream(secret) << "root:*:20000:0:99999:7:::";
  ASSERT_EQ(0, ::chmod(secret.c_str(), 0600));
  // The lab's database, which every operator may write, so that an operator's journal is used.
  ASSERT_EQ(0, ::chmod(database_.c_str(), 0664));
  for (const std::string& named : {precious, secret}) {
    const std::string before = FileBytes(named);
    const std::string journal = database_ + "-journal";
    ASSERT_TRUE(PlantAsOperator([&] {
      std::ofstream(journal, std::ios::binary) << HotJournalNaming(named);
      return fs::file_size(journal) > 512;
    }));
    {
      TDbConnection c(database_);
      c.Open();
      EXPECT_EQ(2, CountRows(database_, "SELECT count(*) FROM \"Sample Information\""));
    }
    EXPECT_TRUE(fs::exists(named)) << named << " was deleted";
    EXPECT_EQ(before, FileBytes(named));
    fs::remove(journal);
  }
}

// SQLite's own transactions over two databases still clean up after themselves: the
// super-journal it makes beside the database is its own side file.
TEST_F(SqliteFolderDoorTest, ATransactionOverTwoDatabasesLeavesNoSuperJournal) {
  const std::string a = mine_ + "a.db", b = mine_ + "b.db";
  sqlite3* db = nullptr;
  TDbConnection first(a);  // installs the door, as every opener of the program does
  first.CreateIfMissing = true;
  first.Open();
  first.Close();
  ASSERT_EQ(SQLITE_OK, sqlite3_open(a.c_str(), &db));
  const std::string sql = "PRAGMA journal_mode = DELETE; ATTACH '" + b +
                          "' AS b; PRAGMA b.journal_mode = DELETE; CREATE TABLE t (x); CREATE TABLE b.t (x);"
                          "BEGIN; INSERT INTO t VALUES (1); INSERT INTO b.t VALUES (2); COMMIT;";
  EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
  sqlite3_close(db);
  for (const auto& e : fs::directory_iterator(mine_))
    EXPECT_EQ(std::string::npos, e.path().filename().string().find("-mj")) << e.path();
}

TEST_F(SqliteFolderDoorTest, AFifoInTheJournalsPlaceIsRefusedAtOnceAndNamed) {
  const std::string journal = database_ + "-journal";
  ASSERT_TRUE(PlantAsOperator([&] { return ::mkfifo(journal.c_str(), 0666) == 0; }));
  auto open = std::async(std::launch::async, [&]() -> std::string {
    try {
      TDbConnection c(database_);
      c.Open();
      return "opened";
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
  });
  if (open.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    ADD_FAILURE() << "the open waits on the FIFO";
    // The other end, so that the open goes on: an empty journal is not a hot one.
    const int writer = ::open(journal.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_EQ(1, ::write(writer, "", 1));
    ::close(writer);
    open.wait();
    return;
  }
  const std::string message = open.get();
  EXPECT_NE(std::string::npos, message.find("\"" + journal + "\"")) << message;
  EXPECT_NE(std::string::npos, message.find("FIFO")) << message;
}

// A private file of the victim's that another operator gave a second name in the shared folder,
// at each name the victim's programs open there through SQLite: the WAL, the shared memory, the
// journal, a backup, a raw-data file, the database's own name. Refused with that name and the
// reason, and the victim's file keeps every byte.
TEST_F(SqliteFolderDoorTest, AFileWithASecondNameIsUsedAtNoNameInTheSharedFolder) {
  if (!otheraccount::Available(other_, why_)) {
    // This account's own test folder, made one others may write.
    ASSERT_EQ(0, ::chmod(shared_.c_str(), 0770));
  } else {
    ASSERT_EQ(0, ::chmod(mine_.c_str(), 0711));  // passable, as a home folder is
  }
  const std::string notes = mine_ + "notes.txt", privateDb = mine_ + "private.MDB", privateRaw = mine_ + "private.RAW";
  std::ofstream(notes) << "private notes";
  MakeTestDatabase(privateDb);
  {
    TDataSet raw("Qry_RawData");
    DefineRawDataFields(raw);
    raw.CreateDataSet();
    AppendRawRows(raw, 5, 0);
    raw.SaveToFile(privateRaw);
  }
  for (const std::string& file : {notes, privateDb, privateRaw}) ASSERT_EQ(0, ::chmod(file.c_str(), 0600));

  const auto write = [](const std::string& file) {
    TDbConnection c(file);
    c.Open();
    c.ExecuteRaw("DELETE FROM \"Stress Data\"");
  };
  const std::string backup = shared_ + "Backup.MDB", raw = shared_ + "Flour_B1_1.RAW";
  struct Case {
    std::string name;
    std::string victim;
    std::function<void()> use;
  } cases[] = {
      {database_ + "-wal", notes, [&] { write(database_); }},
      {database_ + "-shm", notes, [&] { write(database_); }},
      {database_ + "-journal", notes, [&] { write(database_); }},
      {backup, privateDb,
       [&] {
         TDbConnection c(database_);
         c.Open();
         c.Attach(backup, "Backup");
         c.ExecuteRaw("DELETE FROM Backup.\"Stress Data\"");
       }},
      {raw, privateRaw,
       [&] {
         TDataSet loaded("Qry_RawData");
         loaded.LoadFromFile(raw);
       }},
      // A raw-data file changed in place, as a data set's new SampleID is written into it.
      {raw, privateRaw,
       [&] {
         sqlite3* db = nullptr;
         const bool opened = sqlite3_open_v2(raw.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                             sqlite3_exec(db, "UPDATE Rows SET SampleID = 9", nullptr, nullptr, nullptr) == SQLITE_OK;
         const std::string message = SqliteDoorRefusalOr(sqlite3_errmsg(db));
         sqlite3_close(db);
         if (!opened) throw EDatabaseError(message);
       }},
      // Last: the database's own name, after the operator removed the database there.
      {database_, privateDb, [&] { write(database_); }},
  };
  for (const Case& c : cases) {
    const std::string before = FileBytes(c.victim);
    if (c.name == database_) {
      ASSERT_TRUE(fs::remove(database_));
    }
    ASSERT_TRUE(LinkAsOperator(c.victim, c.name, why_)) << why_;
    try {
      c.use();
      ADD_FAILURE() << c.name << " was used";
    } catch (const Exception& e) {
      EXPECT_NE(std::string::npos, e.Message().find("\"" + c.name + "\"")) << e.Message();
      EXPECT_NE(std::string::npos, e.Message().find("hard link")) << e.Message();
      // What to do about it, and no word of the file being someone else's.
      EXPECT_NE(std::string::npos, e.Message().find("find / -samefile \"" + c.name + "\"")) << e.Message();
      EXPECT_EQ(std::string::npos, e.Message().find("another account's file")) << e.Message();
    }
    const std::string after = FileBytes(c.victim);
    EXPECT_TRUE(after == before) << c.victim << " now holds " << after.size() << " bytes, through " << c.name;
    std::error_code ec;
    fs::remove(c.name, ec);
  }
}

// What another operator put at a side file's name is named, with what it is: a folder; and,
// where this test runs as root (the victim then being the other account), a private file of
// root's that the victim may not write, which SQLite would otherwise read alone and fail on at
// the first write as "attempt to write a readonly database"; and a link on the way to the
// database is named as the folder it is, not the database as a folder.
TEST_F(SqliteFolderDoorTest, WhatStandsAtASideFilesNameIsNamed) {
  const auto write = [this] {
    TDbConnection c(database_);
    c.Open();
    c.ExecuteRaw("DELETE FROM \"Stress Data\" WHERE SampleID = 2");
  };
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    const std::string name = database_ + side;
    ASSERT_TRUE(PlantAsOperator([&] { return ::mkdir(name.c_str(), 0775) == 0; }));
    try {
      write();
      ADD_FAILURE() << "written with a folder at " << name;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string::npos, e.Message().find("\"" + name + "\": it is a folder")) << e.Message();
    }
    ASSERT_TRUE(fs::remove(name));
  }
  EXPECT_EQ(2, CountRows(database_, "SELECT count(DISTINCT SampleID) FROM \"Stress Data\""));

  if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
  ASSERT_EQ(0, ::chmod(database_.c_str(), 0664));  // the folder's group's, as the operators share it
  for (const char* side : {"-wal", "-shm"}) {
    const std::string name = database_ + side;
    std::ofstream(name) << "";
    ASSERT_EQ(0, ::chmod(name.c_str(), 0600));
    int said[2];
    ASSERT_EQ(0, ::pipe(said));
    const pid_t victim = otheraccount::Start(other_, [&] {
      std::string outcome = "written";
      try {
        write();
      } catch (const Exception& e) {
        outcome = e.Message();
      }
      return ::write(said[1], outcome.data(), outcome.size()) == static_cast<ssize_t>(outcome.size()) ? 0 : 1;
    });
    ::close(said[1]);
    std::string outcome;
    char buffer[1024];
    for (ssize_t n = 0; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, static_cast<std::size_t>(n));
    ::close(said[0]);
    EXPECT_EQ(0, otheraccount::Wait(victim));
    EXPECT_NE(std::string::npos, outcome.find("\"" + name + "\": it is a file of another account")) << outcome;
    EXPECT_EQ(0u, fs::file_size(name)) << name;
    ASSERT_TRUE(fs::remove(name));
  }

  const std::string folder = mine_ + "folder", linked = shared_ + "VTQ";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  MakeTestDatabase(folder + "/Sarnix.MDB");
  ASSERT_EQ(0, otheraccount::Run(other_, [&] { return ::symlink(folder.c_str(), linked.c_str()) == 0 ? 0 : 1; }));
  try {
    TDbConnection c(linked + "/Sarnix.MDB");
    c.Open();
    ADD_FAILURE() << "opened through " << linked;
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string::npos, e.Message().find("\"" + linked + "\" is a link made by another account"))
        << e.Message();
    EXPECT_EQ(std::string::npos, e.Message().find("the folder \"" + linked + "/Sarnix.MDB\"")) << e.Message();
  }
}

// Links another operator put in the shared folder (at the database's name, a folder on the
// way, the name of a backup) lead nowhere: refused and named, and the victim's own database
// they point at keeps every byte.
TEST_F(SqliteFolderDoorTest, LinksAnotherOperatorPlantedAreRefusedAndNamed) {
  if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
  const std::string privateDb = mine_ + "private.MDB";
  MakeTestDatabase(privateDb);
  const std::string before = FileBytes(privateDb);
  const std::string privateFolder = mine_ + "folder";
  ASSERT_EQ(0, ::mkdir(privateFolder.c_str(), 0700));
  MakeTestDatabase(privateFolder + "/Sarnix.MDB");
  const std::string beforeInFolder = FileBytes(privateFolder + "/Sarnix.MDB");
  const std::string linkedDb = shared_ + "Linked.MDB", linkedFolder = shared_ + "VTQ",
                    backup = shared_ + "Backup.MDB", dangling = shared_ + "New.MDB";
  const std::string created = mine_ + "created.MDB";
  ASSERT_EQ(0, otheraccount::Run(other_, [&] {
              return ::symlink(privateDb.c_str(), linkedDb.c_str()) == 0 &&
                             ::symlink(privateFolder.c_str(), linkedFolder.c_str()) == 0 &&
                             ::symlink(privateDb.c_str(), backup.c_str()) == 0 &&
                             ::symlink(created.c_str(), dangling.c_str()) == 0
                         ? 0
                         : 1;
            }));

  struct Case {
    std::string open;
    std::string named;
    bool create;
  } cases[] = {
      {linkedDb, linkedDb, false},
      {linkedFolder + "/Sarnix.MDB", linkedFolder, false},
      {dangling, dangling, true},
  };
  for (const Case& c : cases) {
    TDbConnection connection(c.open);
    connection.CreateIfMissing = c.create;
    try {
      connection.Open();
      connection.ExecuteRaw("DELETE FROM \"Stress Data\"");
      ADD_FAILURE() << c.open << " was opened";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string::npos, e.Message().find("\"" + c.named + "\"")) << e.Message();
      EXPECT_NE(std::string::npos, e.Message().find("another account")) << e.Message();
    }
  }
  // The backup: attached by its name to the operators' database.
  {
    TDbConnection connection(database_);
    connection.Open();
    try {
      connection.Attach(backup, "Backup");
      connection.ExecuteRaw("DELETE FROM Backup.\"Stress Data\"");
      ADD_FAILURE() << "the backup's link was followed";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string::npos, e.Message().find("\"" + backup + "\"")) << e.Message();
    }
  }
  EXPECT_EQ(before, FileBytes(privateDb));
  EXPECT_EQ(beforeInFolder, FileBytes(privateFolder + "/Sarnix.MDB"));
  EXPECT_FALSE(fs::exists(created));
}

// The user's own links work as before: a data folder reached through a link (a linked data
// disk, a linked Documents folder) and a link at the database's name; the side files lie
// beside the file the name reaches.
TEST_F(SqliteFolderDoorTest, TheUsersOwnLinksKeepWorking) {
  const std::string disk = mine_ + "disk";
  ASSERT_EQ(0, ::mkdir(disk.c_str(), 0755));
  const std::string documents = mine_ + "Documents";
  ASSERT_EQ(0, ::symlink(disk.c_str(), documents.c_str()));
  MakeTestDatabase(documents + "/Sarnix.MDB");
  ASSERT_EQ(0, ::symlink("disk/Sarnix.MDB", (mine_ + "Named.MDB").c_str()));
  for (const std::string& name : {documents + "/Sarnix.MDB", mine_ + "Named.MDB"}) {
    TDbConnection c(name);
    ASSERT_NO_THROW(c.Open()) << name;
    c.ExecuteRaw("DELETE FROM \"Stress Data\" WHERE SampleID = 2");
    EXPECT_TRUE(fs::exists(disk + "/Sarnix.MDB-wal")) << "the WAL beside the file the name reaches";
  }
  EXPECT_EQ(3, CountRows(disk + "/Sarnix.MDB", "SELECT count(*) FROM \"Stress Data\""));

  // Save with raw data into the linked folder, and read back.
  const std::string raw = documents + "/Flour_B1_1.RAW";
  TDataSet saved("Qry_RawData");
  DefineRawDataFields(saved);
  saved.CreateDataSet();
  AppendRawRows(saved, 5, 0);
  ASSERT_NO_THROW(saved.SaveToFile(raw));
  TDataSet loaded("Qry_RawData");
  loaded.LoadFromFile(raw);
  EXPECT_EQ(5, loaded.RecordCount());
  EXPECT_TRUE(fs::is_regular_file(disk + "/Flour_B1_1.RAW"));
}

// The door's notices, gathered for a test.
std::vector<std::string>& Notices() {
  static std::vector<std::string> lines;
  return lines;
}
void GatherNotice(const std::string& line) { Notices().push_back(line); }

// The lab's database, which every operator may read and write, given a second name by an
// operator in a private folder of the operator's (as the kernel allows even with its protection
// of hard links on), and its live WAL as well: the second name lets nobody do what they could not
// do before, so every program goes on storing into it, and says once what it found.
TEST_F(SqliteFolderDoorTest, ASecondNameOfTheLabsOwnDatabaseStopsNoProgram) {
  if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
  ASSERT_EQ(0, ::chmod(database_.c_str(), 0664));
  struct stat st {};
  ASSERT_EQ(0, ::stat(database_.c_str(), &st));
  ASSERT_EQ(otheraccount::kSharedGroup, st.st_gid) << "made in the shared folder, of its group";
  const std::string own = dir_.File("operator") + "/";
  ASSERT_EQ(0, ::mkdir(own.c_str(), 0700));
  ASSERT_EQ(0, ::chown(own.c_str(), other_.uid, other_.gid));
  Notices().clear();
  TFolderDoor::SetNoticeSink(GatherNotice);
  const auto store = [this](int sampleID) {
    TDbConnection c(database_);
    c.Open();
    c.ExecuteRaw("DELETE FROM \"Stress Data\" WHERE SampleID = " + std::to_string(sampleID));
  };
  const std::string database = database_, wal = database_ + "-wal";
  ASSERT_EQ(0, otheraccount::Run(other_, [&] { return ::link(database.c_str(), (own + "db").c_str()) == 0 ? 0 : 1; }));
  try {
    store(1);
    // The WAL, while a program holds it.
    TDbConnection holding(database_);
    holding.Open();
    holding.ExecuteRaw("PRAGMA wal_autocheckpoint = 0; DELETE FROM \"Stress Data\" WHERE SampleID = 3");
    ASSERT_TRUE(fs::exists(wal));
    ASSERT_EQ(0, ::chmod(wal.c_str(), 0664));  // as the operators' programs make it beside a 0664 database
    ASSERT_EQ(0, otheraccount::Run(other_, [&] { return ::link(wal.c_str(), (own + "wal").c_str()) == 0 ? 0 : 1; }));
    store(2);
  } catch (const Exception& e) {
    ADD_FAILURE() << e.Message();
  }
  TFolderDoor::SetNoticeSink(nullptr);
  EXPECT_EQ(0, CountRows(database_, "SELECT count(*) FROM \"Stress Data\" WHERE SampleID IN (1, 2)"));
  std::string notices;
  for (const std::string& line : Notices()) notices += line + "\n";
  EXPECT_NE(std::string::npos, notices.find("\"" + database_ + "\" has 2 names (hard links); it is used")) << notices;
  EXPECT_NE(std::string::npos, notices.find("\"" + wal + "\" has 2 names")) << notices;
  EXPECT_EQ(1, std::count_if(Notices().begin(), Notices().end(),
                             [&](const std::string& n) { return n.find("\"" + database_ + "\"") == 0; }))
      << "told once: " << notices;
}

// A WAL or shared-memory file of another account beside the lab's database (rw-rw-r--) is used
// only where that account may hold one: in the shared folder, one of the folder's group, which
// everything made there gets. The same file of another group was made elsewhere and moved here:
// that group's members may write it but not the database, so it is refused and named, and the
// one who planted it finds it as it was.
TEST_F(SqliteFolderDoorTest, ASideFileOfAnotherAccountIsUsedOnlyWhenOfTheFoldersGroup) {
  if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
  ASSERT_EQ(0, ::chmod(database_.c_str(), 0664));
  const auto store = [this] {
    TDbConnection c(database_);
    c.Open();
    c.ExecuteRaw("DELETE FROM \"Stress Data\" WHERE SampleID = 2");
  };
  struct Case {
    const char* side;
    gid_t group;
    bool used;
  } cases[] = {
      {"-wal", other_.gid, false},
      {"-shm", other_.gid, false},
      {"-wal", otheraccount::kSharedGroup, true},
      {"-shm", otheraccount::kSharedGroup, true},
  };
  for (const Case& c : cases) {
    const std::string name = database_ + c.side;
    SCOPED_TRACE(name + (c.used ? " of the folder's group" : " of another group"));
    std::ofstream(name) << "";
    ASSERT_EQ(0, ::chown(name.c_str(), other_.uid, c.group));
    ASSERT_EQ(0, ::chmod(name.c_str(), 0664));
    try {
      store();
      EXPECT_TRUE(c.used) << "used";
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(c.used) << e.Message();
      EXPECT_NE(std::string::npos, e.Message().find("\"" + name + "\": it is a file of another account")) << e.Message();
    }
    if (!c.used) {
      struct stat st {};
      ASSERT_EQ(0, ::stat(name.c_str(), &st));
      EXPECT_EQ(0, st.st_size);
      EXPECT_EQ(other_.uid, st.st_uid);
    }
    std::error_code ec;
    fs::remove(name, ec);
  }
  EXPECT_EQ(1, CountRows(database_, "SELECT count(DISTINCT SampleID) FROM \"Stress Data\""));
}

// The bytes of a WAL that, beside a copy of `database`, gives every sample the product "FORGED"
// (built from a copy elsewhere, as an operator who may read the database can).
std::string ForgedWal(const std::string& database, const std::string& scratch) {
  const std::string copy = scratch + "copy.MDB";
  fs::copy_file(database, copy, fs::copy_options::overwrite_existing);
  TDbConnection c(copy);
  c.Open();
  c.ExecuteRaw("PRAGMA wal_autocheckpoint = 0; UPDATE \"Sample Information\" SET ProductName = 'FORGED'");
  return FileBytes(copy + "-wal");
}

// What the other account made with `bytes`, rw-rw---- and of the shared folder's group, at `name`.
bool PlantedByOperator(const otheraccount::Account& other, const std::string& name, const std::string& bytes) {
  return otheraccount::Run(other, [&] {
           const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0660);
           if (fd < 0) return 1;
           const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
           return ::fchown(fd, static_cast<uid_t>(-1), otheraccount::kSharedGroup) == 0 && ::fchmod(fd, 0660) == 0 &&
                          ::close(fd) == 0 && written
                      ? 0
                      : 1;
         }) == 0;
}

// The sides an operator plants, with what it puts there: a WAL that rewrites every product, an
// empty shared-memory file, a hot journal (played back and deleted when it is used).
struct Planted {
  const char* side;
  std::string bytes;
};

// Root's archive, which the lab's group may read but not write (rw-r--r--), in the shared folder:
// an operator's WAL, shared memory or hot journal beside it (rw-rw---- of the group) would have
// root read the operator's rows and, on closing, write them into its file. Each is refused and
// named; root's file and the planted one keep every byte, and root reads its own rows once the
// planted file is gone.
TEST_F(SqliteFolderDoorTest, ASideFileBesideADatabaseTheGroupMayOnlyReadIsRefused) {
  if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
  ASSERT_EQ(0, ::chmod(database_.c_str(), 0644));
  const Planted planted[] = {{"-wal", ForgedWal(database_, mine_)}, {"-shm", ""}, {"-journal", HotJournalNaming("")}};
  ASSERT_GT(planted[0].bytes.size(), 32u);
  for (const Planted& p : planted) {
    const std::string name = database_ + p.side, archive = FileBytes(database_);
    SCOPED_TRACE(name);
    ASSERT_TRUE(PlantedByOperator(other_, name, p.bytes));
    try {
      TDbConnection c(database_);
      c.Open();
      TSqlStatement product(c.Handle(), "SELECT ProductName FROM \"Sample Information\" WHERE SampleID = 1");
      product.Step();
      ADD_FAILURE() << "opened, product " << product.Column(0).AsString();
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string::npos, e.Message().find("\"" + name + "\": it is a file of another account")) << e.Message();
      EXPECT_NE(std::string::npos, e.Message().find("may not write the database \"" + database_ + "\"")) << e.Message();
      EXPECT_NE(std::string::npos, e.Message().find("Remove it when no program has the database open")) << e.Message();
    }
    EXPECT_EQ(archive, FileBytes(database_));
    EXPECT_EQ(p.bytes, FileBytes(name));
    std::error_code ec;
    fs::remove(name, ec);
    EXPECT_EQ(0, CountRows(database_, "SELECT count(*) FROM \"Sample Information\" WHERE ProductName = 'FORGED'"));
  }
}

// Root's database that only its owner may read (rw-------) in the shared folder: an operator's own
// file of the group (rw-rw----), given the name of its WAL, shared memory or hot journal while
// the operator keeps another name of it, would receive root's pages. Each is refused and named,
// and the operator's other name holds what the operator put there, nothing more.
TEST_F(SqliteFolderDoorTest, ASideFileBesideAnOwnerOnlyDatabaseReceivesNothing) {
  if (!otheraccount::Available(other_, why_)) GTEST_SKIP() << why_;
  ASSERT_EQ(0, ::chmod(database_.c_str(), 0600));
  const std::string own = dir_.File("operator") + "/";
  ASSERT_EQ(0, ::mkdir(own.c_str(), 0700));
  ASSERT_EQ(0, ::chown(own.c_str(), other_.uid, other_.gid));
  TFolderDoor::SetNoticeSink(nullptr);
  const Planted planted[] = {{"-wal", ""}, {"-shm", ""}, {"-journal", HotJournalNaming("")}};
  for (const Planted& p : planted) {
    const std::string name = database_ + p.side, kept = own + "kept" + p.side;
    SCOPED_TRACE(name);
    ASSERT_TRUE(PlantedByOperator(other_, kept, p.bytes));
    ASSERT_EQ(0, otheraccount::Run(other_, [&] { return ::link(kept.c_str(), name.c_str()) == 0 ? 0 : 1; }));
    try {
      TDbConnection c(database_);
      c.Open();
      c.ExecuteRaw("UPDATE \"Sample Information\" SET BatchNumber = 'B9' WHERE SampleID = 1");
      ADD_FAILURE() << "written with the operator's file at " << name;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string::npos, e.Message().find("\"" + name + "\": it is a file of another account")) << e.Message();
      EXPECT_NE(std::string::npos, e.Message().find("may not read or write the database \"" + database_ + "\"")) << e.Message();
    }
    EXPECT_EQ(p.bytes, FileBytes(kept));
    std::error_code ec;
    fs::remove(name, ec);
  }
  EXPECT_EQ(0, CountRows(database_, "SELECT count(*) FROM \"Sample Information\" WHERE BatchNumber = 'B9'"));
}

}  // namespace
