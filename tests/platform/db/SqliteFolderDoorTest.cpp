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
#include <string>

#include <sqlite3.h>

#include "DbTestSupport.h"
#include "Exceptions.h"
#include "OtherAccount.h"
#include "RawDataFixture.h"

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

}  // namespace
