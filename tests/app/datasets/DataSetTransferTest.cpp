// Backup, archive and restore of whole data sets between two temporary test databases.
#include "datasets/DataSetTransfer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "AppTestSupport.h"
#include "Connection.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "OtherAccount.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Schema.h"
#include "SqlStatement.h"

namespace fs = std::filesystem;

namespace {

struct TransferRow {
  int id;
  std::string identity;  // product/batch/sample
  int stressRows;
  bool operator==(const TransferRow&) const = default;
};

class DataSetTransferTest : public ::testing::Test {
protected:
  // Temporary copies a backup left beside its target.
  int PartialFiles() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir.Path()))
      n += e.path().filename().string().find(".partial") != std::string::npos;
    return n;
  }
  void SetUp() override {
    blank = dir / "program/BlankSX.mdb";
    fs::create_directories(dir / "program");
    CreateDatabaseFile(blank);
    CreateDatabaseFile(dir / "Sarnix.MDB");
    OpenTestDatabase(working, dir / "Sarnix.MDB");
  }

  static void Add(TDbConnection& c, int id, const std::string& product, const std::string& sample, int stress,
                  double date = 45000) {
    TSqlStatement st(c.Handle(), "INSERT INTO \"Sample Information\" (SampleID, ProductName, BatchNumber, "
                                 "SampleNumber, TestDate, TestType, Notes) VALUES (?, ?, 'B1', ?, ?, 0, 'n')");
    st.BindInt(1, id);
    st.Bind(2, Variant(product));
    st.Bind(3, Variant(sample));
    st.BindDouble(4, date);
    st.Execute();
    for (int n = 1; n <= stress; ++n) {
      TSqlStatement s(c.Handle(), "INSERT INTO \"Stress Data\" (SampleID, StepNumber, NormalStress) VALUES (?, ?, ?)");
      s.BindInt(1, id);
      s.BindInt(2, n);
      s.BindDouble(3, n * 1.5);
      s.Execute();
    }
  }
  static std::vector<TransferRow> Rows(TDbConnection& c) {
    std::vector<TransferRow> rows;
    TSqlStatement st(c.Handle(), "SELECT s.SampleID, ProductName || '/' || BatchNumber || '/' || SampleNumber, "
                                 "(SELECT COUNT(*) FROM \"Stress Data\" d WHERE d.SampleID = s.SampleID) "
                                 "FROM \"Sample Information\" s ORDER BY s.SampleID");
    while (st.Step())
      rows.push_back({static_cast<int>(st.Column(0).AsInteger()), st.Column(1).AsString(),
                      static_cast<int>(st.Column(2).AsInteger())});
    // Stress rows whose data set is gone would be left over by a copy that went wrong.
    TSqlStatement orphans(c.Handle(), "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID NOT IN "
                                      "(SELECT SampleID FROM \"Sample Information\")");
    orphans.Step();
    EXPECT_EQ(orphans.Column(0).AsInteger(), 0);
    return rows;
  }
  static std::vector<TransferRow> FileRows(const std::string& file) {
    TDbConnection c;
    OpenTestDatabase(c, file);
    return Rows(c);
  }
  static void AddToFile(const std::string& file, int id, const std::string& product, const std::string& sample,
                        int stress, double date = 45000) {
    TDbConnection c;
    OpenTestDatabase(c, file);
    Add(c, id, product, sample, stress, date);
  }

  apptest::TempDir dir;
  std::string blank;
  TDbConnection working;
  std::vector<std::string> log;
  TDataSetTransfer transfer{working, [this](const std::string& l) { log.push_back(l); }};
};

TEST_F(DataSetTransferTest, BackupIntoANewThenAnExistingFileAndArchive) {
  Add(working, 1, "Flour", "1", 3);
  Add(working, 2, "Flour", "2", 4);
  Add(working, 3, "Sugar", "1", 2);
  // A folder and file name with apostrophes: the path is a bound value, never SQL text.
  const std::string target = dir / "O'Neil's backups/back'up.MDB";
  fs::create_directories(fs::path(target).parent_path());

  transfer.Backup(target, blank, {1, 2}, false);
  EXPECT_EQ(FileRows(target), (std::vector<TransferRow>{{1, "Flour/B1/1", 3}, {2, "Flour/B1/2", 4}}));
  // Into the existing file: data set 1 again replaces its copy (no doubled stress rows).
  transfer.Backup(target, blank, {3, 1}, false);
  EXPECT_EQ(FileRows(target), (std::vector<TransferRow>{{1, "Flour/B1/1", 3}, {2, "Flour/B1/2", 4}, {3, "Sugar/B1/1", 2}}));
  EXPECT_EQ(Rows(working).size(), 3u);
  EXPECT_TRUE(log.empty());

  // Archive: the working rows go with their stress rows once copied.
  const std::string archive = dir / "archive.MDB";
  transfer.Backup(archive, blank, {2, 3}, true);
  EXPECT_EQ(FileRows(archive), (std::vector<TransferRow>{{2, "Flour/B1/2", 4}, {3, "Sugar/B1/1", 2}}));
  EXPECT_EQ(Rows(working), (std::vector<TransferRow>{{1, "Flour/B1/1", 3}}));

  // Restore brings them back under their SampleIDs.
  transfer.Restore(archive, {3, 2});
  EXPECT_EQ(Rows(working), (std::vector<TransferRow>{{1, "Flour/B1/1", 3}, {2, "Flour/B1/2", 4}, {3, "Sugar/B1/1", 2}}));
  EXPECT_EQ(transfer.StoredIDs(), (std::vector<int>{3, 2}));
}

// A SampleID held by another data set in the receiving file: nothing of that data set is
// touched; the incoming one gets a new SampleID and a log line. The same data set (product,
// batch, sample and test date) is replaced.
TEST_F(DataSetTransferTest, SampleIDCollisionsInBothDirections) {
  struct Case {
    const char* name;
    bool restore;
    std::string theirs;  // product of the receiving file's SampleID 1
    double theirDate;
    std::vector<TransferRow> expected;
    bool logged;
  };
  const Case cases[] = {
      {"backup, other data set", false, "Sugar", 45000, {{1, "Sugar/B1/1", 5}, {2, "Flour/B1/1", 3}}, true},
      {"backup, other test date", false, "Flour", 44000, {{1, "Flour/B1/1", 5}, {2, "Flour/B1/1", 3}}, true},
      {"backup, same data set", false, "Flour", 45000, {{1, "Flour/B1/1", 3}}, false},
      {"restore, other data set", true, "Sugar", 45000, {{1, "Sugar/B1/1", 5}, {2, "Flour/B1/1", 3}}, true},
      {"restore, same data set", true, "Flour", 45000, {{1, "Flour/B1/1", 3}}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const std::string other = dir / ("other" + std::to_string(++n) + ".MDB");
    CreateDatabaseFile(other);
    working.ExecuteRaw("DELETE FROM \"Sample Information\"; DELETE FROM \"Stress Data\";");
    if (c.restore) {
      Add(working, 1, c.theirs, "1", 5, c.theirDate);
      AddToFile(other, 1, "Flour", "1", 3);
      transfer.Restore(other, {1});
      EXPECT_EQ(Rows(working), c.expected);
    } else {
      Add(working, 1, "Flour", "1", 3);
      AddToFile(other, 1, c.theirs, "1", 5, c.theirDate);
      transfer.Backup(other, blank, {1}, false);
      EXPECT_EQ(FileRows(other), c.expected);
    }
    ASSERT_EQ(log.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_NE(log[0].find("SampleID 1 belongs to another data set"), std::string::npos) << log[0];
    }
  }
}

// A data set restored under another SampleID takes the readings of its raw file along.
TEST_F(DataSetTransferTest, ARestoredDataSetUnderANewSampleIDKeepsItsRawReadings) {
  SharedFolder = dir.Path() + "/";
  const std::string raw = DbRunDataStore::RawDataFile("Flour", "B1", "1");
  {
    TDataSet readings("Readings");
    readings.AddField("SampleID", ftInteger);
    readings.AddField("Time", ftFloat);
    readings.CreateDataSet();
    for (int i = 0; i < 4; ++i) readings.AppendRecord({1, i * 0.1});
    readings.SaveToFile(raw);
  }
  const std::string other = dir / "other.MDB";
  CreateDatabaseFile(other);
  Add(working, 1, "Sugar", "1", 5);
  AddToFile(other, 1, "Flour", "1", 3);
  transfer.Restore(other, {1});
  ASSERT_EQ(transfer.StoredIDs(), std::vector<int>{2});
  TDataSet readings("Readings");
  readings.LoadFromFile(raw);
  ASSERT_EQ(readings.RecordCount(), 4);
  for (readings.First(); !readings.Eof(); readings.Next()) EXPECT_EQ(readings.FieldByName("SampleID").AsInteger(), 2);
  SharedFolder.clear();
}

// A write that fails in the middle of the second data set: that data set is neither in the
// archive nor removed from the working database; the first stays archived; the third is not
// touched. The message names the data set.
TEST_F(DataSetTransferTest, AFailureInsideADataSetLeavesBothFilesAsTheyWereForIt) {
  Add(working, 1, "Flour", "1", 3);
  Add(working, 2, "Flour", "2", 4);
  Add(working, 3, "Flour", "3", 2);
  const std::string archive = dir / "archive.MDB";
  CreateDatabaseFile(archive);
  {
    TDbConnection c;
    OpenTestDatabase(c, archive);
    c.ExecuteRaw("CREATE TRIGGER fail AFTER INSERT ON \"Stress Data\" WHEN NEW.SampleID = 2 AND NEW.StepNumber = 3 "
                 "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
  }
  try {
    transfer.Backup(archive, blank, {1, 2, 3}, true);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Flour / B1 / 2 (SampleID 2)"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(FileRows(archive), (std::vector<TransferRow>{{1, "Flour/B1/1", 3}}));
  EXPECT_EQ(Rows(working), (std::vector<TransferRow>{{2, "Flour/B1/2", 4}, {3, "Flour/B1/3", 2}}));
}

// A backup commits its data sets in groups: a failure in the middle of one still leaves the
// data sets before it (in the same group) in the file, and neither it nor those after it.
TEST_F(DataSetTransferTest, AFailedBackupKeepsTheDataSetsBeforeTheFailure) {
  for (int id = 1; id <= 5; ++id) Add(working, id, "Flour", std::to_string(id), 2);
  const std::string backup = dir / "backup.MDB";
  CreateDatabaseFile(backup);
  {
    TDbConnection c;
    OpenTestDatabase(c, backup);
    c.ExecuteRaw("CREATE TRIGGER fail AFTER INSERT ON \"Stress Data\" WHEN NEW.SampleID = 3 AND NEW.StepNumber = 2 "
                 "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
  }
  try {
    transfer.Backup(backup, blank, {1, 2, 3, 4, 5}, false);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Flour / B1 / 3 (SampleID 3) could not be copied: "), std::string::npos)
        << e.Message();
  }
  EXPECT_EQ(FileRows(backup), (std::vector<TransferRow>{{1, "Flour/B1/1", 2}, {2, "Flour/B1/2", 2}}));
  EXPECT_EQ(Rows(working).size(), 5u);
  EXPECT_EQ(transfer.StoredIDs(), (std::vector<int>{1, 2}));
}

// Every table of a file as text, row by row in rowid order where the order is the table's own.
std::vector<std::string> Dump(const std::string& file, const std::string& table, const std::string& order) {
  TDbConnection c;
  OpenTestDatabase(c, file);
  std::vector<std::string> rows;
  TSqlStatement st(c.Handle(), "SELECT * FROM \"" + table + "\" ORDER BY " + order);
  while (st.Step()) {
    std::string row;
    for (int i = 0; i < st.ColumnCount(); ++i) {
      const Variant v = st.Column(i);
      row += (v.IsNull() ? std::string("NULL") : VarTypeName(v.Type()) + std::string(":") + v.AsString()) + "|";
    }
    rows.push_back(row);
  }
  return rows;
}

std::string JournalMode(const std::string& file) {
  TDbConnection c;
  OpenTestDatabase(c, file);
  TSqlStatement st(c.Handle(), "PRAGMA journal_mode");
  st.Step();
  return st.Column(0).AsString();
}

// A new backup file is made under a temporary name and put in place complete, in the journal
// mode of the blank database. Every data set of the working database into a new file gives the
// rows a copy of each data set into an existing empty file gives; stress rows without a data set
// are never copied; a failure keeps the data sets before it, as in an existing file.
TEST_F(DataSetTransferTest, ANewBackupFileHoldsWhatADataSetByDataSetCopyGives) {
  Add(working, 1, "Flour", "1", 3);
  Add(working, 4, "Sugar", "2", 5, 45001.5);
  Add(working, 2, "Salt", "7", 0);
  working.ExecuteRaw("UPDATE \"Stress Data\" SET ShearStress = NormalStress / 3, Temperature = NULL");
  const std::vector<int> all{4, 1, 2};
  struct Case {
    std::string name;
    std::vector<int> ids;
    std::function<void()> before;
  };
  const std::string existing = dir / "existing.MDB";
  const std::string fresh = dir / "fresh.MDB";
  const Case cases[] = {
      {"every data set", all, [] {}},
      {"every data set, one twice", {1, 4, 1, 2}, [] {}},
      {"some data sets", {4, 2}, [] {}},
      {"stress rows of a data set that is gone",
       all,
       [&] { working.ExecuteRaw("PRAGMA foreign_keys = OFF; INSERT INTO \"Stress Data\" (SampleID, StepNumber) "
                                "VALUES (9, 1); PRAGMA foreign_keys = ON"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    for (const std::string& f : {existing, fresh})
      for (const char* ending : {"", "-wal", "-shm"}) fs::remove(f + ending);
    fs::copy_file(blank, existing);
    transfer.Backup(existing, blank, c.ids, false);
    const std::vector<int> stored = transfer.StoredIDs();
    transfer.Backup(fresh, blank, c.ids, false);
    EXPECT_EQ(transfer.StoredIDs(), stored);
    EXPECT_EQ(Dump(fresh, "Sample Information", "SampleID"), Dump(existing, "Sample Information", "SampleID"));
    EXPECT_EQ(Dump(fresh, "Stress Data", "SampleID, StepNumber"), Dump(existing, "Stress Data", "SampleID, StepNumber"));
    EXPECT_EQ(Dump(fresh, "sqlite_sequence", "name"), Dump(existing, "sqlite_sequence", "name"));
    EXPECT_EQ(JournalMode(fresh), "wal");
    EXPECT_EQ(PartialFiles(), 0);
  }
  EXPECT_EQ(Dump(fresh, "Stress Data", "SampleID").size(), 8u) << "the stress row of no data set stays behind";
  {
    TSqlStatement checks(working.Handle(), "PRAGMA foreign_keys");
    checks.Step();
    EXPECT_EQ(checks.Column(0).AsInteger(), 1) << "the working connection checks relations again";
  }

  // A blank database whose copy refuses the third data set's second stress row.
  const std::string failingBlank = dir / "failing blank.mdb";
  fs::copy_file(blank, failingBlank);
  {
    TDbConnection c;
    OpenTestDatabase(c, failingBlank);
    c.ExecuteRaw("CREATE TRIGGER fail AFTER INSERT ON \"Stress Data\" WHEN NEW.SampleID = 1 AND NEW.StepNumber = 2 "
                 "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
  }
  for (const std::string& f : {fresh})
    for (const char* ending : {"", "-wal", "-shm"}) fs::remove(f + ending);
  try {
    transfer.Backup(fresh, failingBlank, {2, 4, 1}, false);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Flour / B1 / 1 (SampleID 1) could not be copied: "), std::string::npos) << e.Message();
  }
  EXPECT_EQ(FileRows(fresh), (std::vector<TransferRow>{{2, "Salt/B1/7", 0}, {4, "Sugar/B1/2", 5}}));
  EXPECT_EQ(transfer.StoredIDs(), (std::vector<int>{2, 4}));
  EXPECT_EQ(JournalMode(fresh), "wal");
  EXPECT_EQ(PartialFiles(), 0);
}

// Files that are not databases of this program, and a missing blank database, are refused
// with their names before anything is copied or made. A database refused for a second name of
// a private file, in a folder others may write, is said to be that, leading with its name: not
// "not a database", nor SQLite's words first.
TEST_F(DataSetTransferTest, ForeignFilesAndAMissingBlankAreRefused) {
  Add(working, 1, "Flour", "1", 3);
  apptest::WriteText(dir / "notes.MDB", "just some text\n");
  const std::string text = dir / "notes.MDB";
  const std::string open = dir / "open", privateDb = dir / "private.MDB", linked = open + "/Backup.MDB";
  ASSERT_EQ(0, ::mkdir(open.c_str(), 0777));
  ASSERT_EQ(0, ::chmod(open.c_str(), 0777));
  CreateDatabaseFile(privateDb);
  ASSERT_EQ(0, ::chmod(privateDb.c_str(), 0600));
  ASSERT_EQ(0, ::link(privateDb.c_str(), linked.c_str()));
  struct Case {
    std::function<void()> run;
    std::string message;
  };
  const Case cases[] = {
      {[&] { transfer.Backup(text, blank, {1}, false); }, "\"" + text + "\" is not a Sarnix Vuzi Pro database"},
      {[&] { transfer.Restore(text, {1}); }, "\"" + text + "\" is not a Sarnix Vuzi Pro database"},
      {[&] { transfer.Restore(linked, {1}); }, "Cannot open \"" + linked + "\": the file has 2 names (hard links)"},
      {[&] { transfer.Backup(linked, blank, {1}, false); },
       "Cannot open \"" + linked + "\": the file has 2 names (hard links)"},
      {[&] { transfer.Backup(dir / "new.MDB", dir / "missing/BlankSX.mdb", {1}, false); },
       "The blank database \"" + dir / "missing/BlankSX.mdb" + "\" is missing"},
      {[&] { transfer.Backup(dir / "new.MDB", text, {1}, false); }, "The blank database cannot be used"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
    }
  }
  EXPECT_EQ(apptest::ReadText(text), "just some text\n");
  EXPECT_FALSE(fs::exists(dir / "new.MDB"));
  EXPECT_EQ(Rows(working).size(), 1u);
}

}  // namespace

namespace {

std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// In the machine's common folder another operator made "Backup.MDB" a link to a database of
// ours (and then a link to where a new file of ours would be made): the backup is refused and
// named, or made in the common folder itself; what the links lead to stays as it was.
TEST_F(DataSetTransferTest, ABackupNeverGoesThroughAnotherOperatorsLink) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  Add(working, 1, "Flour", "1", 3);
  ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
  const std::string common = dir / "common";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  const std::string mine = dir / "mine";
  ASSERT_EQ(0, ::mkdir(mine.c_str(), 0700));
  const std::string privateDb = mine + "/private.MDB", created = mine + "/created.MDB";
  CreateDatabaseFile(privateDb);
  const std::string before = FileBytes(privateDb);
  const std::string backup = common + "/Backup.MDB", fresh = common + "/Fresh.MDB";
  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              return ::symlink(privateDb.c_str(), backup.c_str()) == 0 && ::symlink(created.c_str(), fresh.c_str()) == 0
                         ? 0
                         : 1;
            }));
  try {
    transfer.Backup(backup, blank, {1}, false);
    ADD_FAILURE() << "backed up through the link";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("\"" + backup + "\""), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("another account"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(FileBytes(privateDb), before);
  // A dangling link: the new backup file takes the link's place in the common folder.
  transfer.Backup(fresh, blank, {1}, false);
  EXPECT_FALSE(fs::exists(created));
  EXPECT_FALSE(fs::is_symlink(fresh));
  EXPECT_EQ(FileRows(fresh), (std::vector<TransferRow>{{1, "Flour/B1/1", 3}}));
}

}  // namespace
