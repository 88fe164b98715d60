#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "DbTestSupport.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "OtherAccount.h"
#include "RawDataFixture.h"

namespace {

void SaveRaw(const std::string& file, int rows, int first = 0) {
  TDataSet ds("Qry_RawData");
  DefineRawDataFields(ds);
  ds.CreateDataSet();
  AppendRawRows(ds, rows, first);
  ds.SaveToFile(file);
}

int TempFilesIn(const TempFolder& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    n += e.path().filename().string().find(".tmp-") != std::string::npos;
  return n;
}

TEST(RecordsetFile, SavesLoadsAndAppends) {
  TempFolder dir;
  const std::string file = dir.File("AB_15_3.RAW");
  SaveRaw(file, 25);

  // the reader's fields are in another order and include a calculated one
  TDataSet raw("Qry_RawData");
  raw.LockType = ltBatchOptimistic;
  raw.AddField("Shearing", ftBoolean);
  raw.AddField("Time", ftFloat);
  raw.AddField("StepNumber", ftSmallint);
  raw.AddCalcField("DispTime", ftFloat);
  raw.OnCalcFields = [](TDataSet& ds) { ds.FieldByName("DispTime").SetAsFloat(ds.FieldByName("Time").AsFloat() / 60); };
  raw.LoadFromFile(file);
  ASSERT_EQ(raw.RecordCount(), 25);
  raw.Last();
  EXPECT_DOUBLE_EQ(raw.FieldByName("Time").AsFloat(), 12.0);
  EXPECT_DOUBLE_EQ(raw.FieldByName("DispTime").AsFloat(), 0.2);
  EXPECT_EQ(raw.FieldByName("StepNumber").AsInteger(), 3);
  EXPECT_FALSE(raw.FieldByName("Shearing").AsBoolean());
  EXPECT_EQ(raw.FindField("AxialLoad"), nullptr);  // not a persistent field of this reader

  raw.Append();
  raw.FieldByName("Time").SetAsFloat(12.5);
  raw.FieldByName("Shearing").SetAsBoolean(true);
  raw.Post();
  raw.SaveToFile(file);
  EXPECT_EQ(TempFilesIn(dir), 0);

  TDataSet again;
  again.LoadFromFile(file);  // fields made from the file's columns
  EXPECT_EQ(again.RecordCount(), 26);
  EXPECT_EQ(again.FieldCount(), 13);
  again.Last();
  EXPECT_TRUE(again.FieldByName("Shearing").AsBoolean());
  EXPECT_TRUE(again.FieldByName("AxialLoad").IsNull());
  EXPECT_EQ(again.FieldByName("Time").DataType, ftFloat);
}

TEST(RecordsetFile, SavedFileTakesThePermissionsOfTheUmask) {
  TempFolder dir;
  const std::string file = dir.File("shared.RAW");
  const mode_t previous = ::umask(022);
  SaveRaw(file, 3);
  ::umask(previous);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

TEST(RecordsetFile, BlankFileEmptiesTheViewAndAcceptsRows) {
  TempFolder dir;
  const std::string blank = dir.File("Blank_Raw_Data.RAW");
  SaveRaw(blank, 0);
  TDataSet raw("Qry_RawData");
  DefineRawDataFields(raw);
  raw.CreateDataSet();
  AppendRawRows(raw, 5);
  raw.LoadFromFile(blank);
  EXPECT_TRUE(raw.IsEmpty());
  AppendRawRows(raw, 3);
  EXPECT_EQ(raw.RecordCount(), 3);
  TDataSet check;
  check.LoadFromFile(blank);
  EXPECT_TRUE(check.IsEmpty());  // only read, never written back
}

TEST(RecordsetFile, RefusesDamagedFilesAndChangesNothing) {
  TempFolder dir;
  const std::string good = dir.File("good.RAW");
  SaveRaw(good, 2000);
  std::string content;
  {
    std::ifstream in(good, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string database = dir.File("Sarnix.MDB");
  MakeTestDatabase(database);
  struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {{"empty.RAW", "", "empty"},
               {"text.RAW", "SampleID;Time\n1;0.5\n", "not a recordset file"},
               {"header.RAW", std::string("SQLite format 3\0", 16) + std::string(200, 'x'), "truncated"},
               {"truncated.RAW", content.substr(0, content.size() / 2), "truncated"},
               {"missing.RAW", "", "does not exist"}};
  TDataSet raw("Qry_RawData");
  DefineRawDataFields(raw);
  raw.CreateDataSet();
  AppendRawRows(raw, 4);
  raw.First();
  raw.Next();
  for (const auto& c : cases) {
    const std::string file = dir.File(c.name);
    if (std::string(c.name) != "missing.RAW") std::ofstream(file, std::ios::binary) << c.bytes;
    try {
      raw.LoadFromFile(file);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const EDatabaseError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(file), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    }
    EXPECT_EQ(raw.RecordCount(), 4) << c.name;
    EXPECT_EQ(raw.RecNo(), 2) << c.name;
  }
  EXPECT_THROW(raw.LoadFromFile(database), EDatabaseError);  // a database, not a recordset

  // a recordset without a field the reader needs
  TDataSet other;
  other.AddField("Time", ftFloat);
  other.CreateDataSet();
  other.AppendRecord({1.0});
  other.SaveToFile(dir.File("short.RAW"));
  EXPECT_THROW(raw.LoadFromFile(dir.File("short.RAW")), EDatabaseError);
  EXPECT_EQ(raw.RecordCount(), 4);
}

void RunSql(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Files made to hurt the reader: each is refused with its reason, without unbounded memory
// (the sanitizer build fails an oversized allocation) and without changing the dataset.
TEST(RecordsetFile, RefusesCraftedFilesWithBoundedMemory) {
  TempFolder dir;
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;
  };
  const Case cases[] = {
      {"huge-count.RAW", "UPDATE Recordset SET Value = 1099511627776 WHERE Key = 'RowCount'", "2 of its 1099511627776"},
      {"recursive-view.RAW",
       "DROP TABLE Rows; CREATE VIEW Rows AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
       "SELECT n AS SampleID, n AS Time, n AS Axial, n AS Torsion, n AS Load, n AS Torque, n AS Temp, n AS ALoad, "
       "n AS AStress, n AS SStress, n AS AStpt, n AS SStpt FROM r",
       "unexpected view \"Rows\""},
      {"trigger.RAW", "CREATE TRIGGER Grow AFTER INSERT ON Fields BEGIN DELETE FROM Rows; END", "unexpected trigger"},
      {"extra-table.RAW", "CREATE TABLE Extra (x)", "unexpected table \"Extra\""},
      {"no-rows.RAW", "DROP TABLE Rows", "description is missing"},
      {"many-fields.RAW",
       "WITH RECURSIVE r(n) AS (SELECT (SELECT max(Position) + 1 FROM Fields) UNION ALL SELECT n + 1 FROM r "
       "WHERE n < 5000) INSERT INTO Fields SELECT n, 'F' || n, DataType, 0 FROM r, Fields WHERE Position = 0",
       "too many columns"},
      // Text in a number column is refused with its row and column, a huge cell without parsing it.
      {"text-cell.RAW", "UPDATE Rows SET AxialLoad = 'abc' WHERE rowid = 2",
       "row 2, column AxialLoad holds the text 'abc' where a number belongs"},
      {"huge-text-cell.RAW", "UPDATE Rows SET Time = printf('%.*c', 1000000, 'x') WHERE rowid = 1",
       "row 1, column Time holds the text of 1000000 bytes where a number belongs"},
      {"blob-cell.RAW", "UPDATE Rows SET SampleID = x'0102' WHERE rowid = 2",
       "row 2, column SampleID holds binary data of 2 bytes where a number belongs"},
  };
  TDataSet raw("Qry_RawData");
  DefineRawDataFields(raw);
  raw.CreateDataSet();
  AppendRawRows(raw, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File(c.name);
    SaveRaw(file, 2);
    RunSql(file, c.sql);
    try {
      raw.LoadFromFile(file);
      ADD_FAILURE() << "loaded";
    } catch (const EDatabaseError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(file), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    }
    EXPECT_EQ(raw.RecordCount(), 3);
  }
}

// The power is pulled while a raw-data file is rewritten: a child process writing a large
// recordset over the file is killed mid-write, and the old file must still load whole.
TEST(RecordsetFile, WriterKilledMidWriteLeavesTheOldFileIntact) {
  TempFolder dir;
  const std::string file = dir.File("AB_15_3.RAW");
  SaveRaw(file, 10);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      TDataSet big("Qry_RawData");
      DefineRawDataFields(big);
      big.CreateDataSet();
      AppendRawRows(big, 300000);
      (void)!write(ready[1], "x", 1);
      big.SaveToFile(file);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << "the writer failed before writing";
  // wait until the temporary file has grown past its first pages, then kill (generously: on a
  // loaded two-core machine under the sanitizers the writer takes a minute to get there)
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  bool midWrite = false;
  while (!midWrite && std::chrono::steady_clock::now() < deadline) {
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      std::error_code ec;
      if (e.path().filename().string().find(".tmp-") != std::string::npos && e.file_size(ec) > 256 * 1024)
        midWrite = true;
    }
    std::this_thread::yield();
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  ASSERT_TRUE(midWrite) << "the writer never got under way";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";

  TDataSet check;
  check.LoadFromFile(file);
  EXPECT_EQ(check.RecordCount(), 10);
  // the next save replaces the file normally despite the leftover
  SaveRaw(file, 12);
  check.LoadFromFile(file);
  EXPECT_EQ(check.RecordCount(), 12);
}

// A write the system refuses at the file-size limit names that cause, as the other exports
// do, not SQLite's "disk I/O error"; the earlier file stays and no temporary file is left.
TEST(RecordsetFile, AWriteRefusedAtTheFileSizeLimitNamesTheCause) {
  TempFolder dir;
  const std::string file = dir.File("AB_15_3.ADTG");
  SaveRaw(file, 10);
  TDataSet big("Qry_RawData");
  DefineRawDataFields(big);
  big.CreateDataSet();
  AppendRawRows(big, 20000);
  std::string said;
  {
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
      big.SaveToFile(file);
    } catch (const EDatabaseError& e) {
      said = e.Message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
  }
  EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos) << said;
  EXPECT_EQ(said.find("disk I/O error"), std::string::npos) << said;
  EXPECT_NE(said.find(file), std::string::npos) << said;
  TDataSet check;
  check.LoadFromFile(file);
  EXPECT_EQ(check.RecordCount(), 10);
  EXPECT_EQ(TempFilesIn(dir), 0);
}

TEST(InMemoryDataSet, HoldsRawRowsCompactly) {
  TDataSet raw("Qry_RawData");
  DefineRawDataFields(raw);
  raw.LockType = ltBatchOptimistic;
  raw.CreateDataSet();
  constexpr int kRows = 100000;
  raw.Reserve(kRows);
  AppendRawRows(raw, kRows);
  EXPECT_EQ(raw.RecordCount(), kRows);
  // A value costs its eight bytes and a null bit (rounded up to a word a column), a row its place
  // in the order and its state.
  constexpr std::size_t kFields = 13, kValues = std::size_t{kRows} * kFields;
  EXPECT_LE(raw.MemoryBytes(), kValues * 8 + kValues / 8 + kFields * 8 + std::size_t{kRows} * (4 + 1));
  EXPECT_TRUE(raw.UpdatesPending());
  raw.UpdateBatch();  // nothing behind it: the rows simply stay
  EXPECT_EQ(raw.RecordCount(), kRows);
}

// A file of more rows than the reader takes in one block: it takes the room its rows need, every
// row comes back with its values and nulls, a number where the column's kind cannot hold it is
// kept, and a damaged cell past the first blocks is still refused at the load, with its row.
TEST(RecordsetFile, LoadsAFileOfManyBlocksWholeAndRefusesADamagedCellInAnyOfThem) {
  TempFolder dir;
  const std::string file = dir.File("many.RAW");
  constexpr int kRows = 9000;
  SaveRaw(file, kRows);
  {
    TDataSet clean;
    clean.LoadFromFile(file);
    EXPECT_LT(clean.MemoryBytes() / kRows, 150u) << "room for the rows the file declares, no more";
  }
  RunSql(file, "UPDATE Rows SET AxialLoad = NULL WHERE rowid = 5000; UPDATE Rows SET StepNumber = 2.5 WHERE rowid = 4097");
  TDataSet raw("Qry_RawData");
  raw.LoadFromFile(file);
  ASSERT_EQ(raw.RecordCount(), kRows);
  const int time = raw.FieldByName("Time").Index(), step = raw.FieldByName("StepNumber").Index();
  const int axial = raw.FieldByName("AxialLoad").Index(), shearing = raw.FieldByName("Shearing").Index();
  for (const int i : {0, 4095, 4097, 4098, 8191, 8192, 8999}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(raw.FieldValueAt(i, time).AsFloat(), i / 2.0);
    EXPECT_EQ(raw.FieldValueAt(i, step).AsInteger(), 1 + i / 10);
    EXPECT_EQ(raw.FieldValueAt(i, axial).AsFloat(), 100.0 + i);
    EXPECT_EQ(raw.FieldValueAt(i, shearing).AsBoolean(), i % 2 == 1);
  }
  EXPECT_TRUE(raw.FieldValueAt(4999, axial).IsNull());
  EXPECT_EQ(raw.FieldValueAt(4096, step).AsFloat(), 2.5);

  RunSql(file, "UPDATE Rows SET AxialLoad = 'abc' WHERE rowid = 8500");
  try {
    raw.LoadFromFile(file);
    ADD_FAILURE() << "loaded";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("row 8500, column AxialLoad holds the text 'abc'"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(raw.RecordCount(), kRows);
  EXPECT_TRUE(raw.FieldValueAt(4999, axial).IsNull());
}

// Every cell comes back as SQLite stores it, read here cell by cell through the statement: the
// storage class, the bits of a float (an integral one SQLite keeps as an integer in a REAL
// column, a subnormal, an infinity), the extremes of an integer, text with a zero byte in it and
// binary data as its bytes, in a file of more columns than one call of the reader takes.
TEST(RecordsetFile, LoadsEveryCellAsTheFileHoldsIt) {
  TempFolder dir;
  const std::string file = dir.File("cells.RAW");
  const TFieldType types[] = {ftFloat, ftInteger, ftBoolean, ftString, ftUnknown};
  // SQL literals a column of each type is given, one a row.
  const std::vector<std::vector<std::string>> values = {
      {"NULL", "0.0", "-0.0", "12.0", "0.1", "-123456789.125", "4.9e-324", "9e999", "-9e999", "9007199254740993",
       "1.7976931348623157e308", "'2.5'"},
      {"NULL", "0", "-1", "9223372036854775807", "-9223372036854775807 - 1", "2.5", "'12'", "1e3", "7", "-0.0",
       "42", "3"},
      {"NULL", "0", "1", "2", "-1", "9223372036854775807", "0", "1", "1", "0", "NULL", "5"},
      {"NULL", "'abc'", "''", "x'00ff'", "'é'", "'a' || char(0) || 'b'", "x''", "'12'", "' 1'", "'x'", "NULL",
       "'z'"},
      {"NULL", "1", "1.5", "'x'", "x'01'", "-0.0", "''", "9223372036854775807", "1e-300", "'2'", "0", "NULL"}};
  constexpr int kColumns = 231;  // three calls of the reader a row
  const int rows = static_cast<int>(values[0].size());
  {
    TDataSet ds("Cells");
    for (int c = 0; c < kColumns; ++c) ds.AddField("F" + std::to_string(c), types[c % 5]);
    ds.CreateDataSet();
    for (int r = 0; r < rows; ++r) ds.AppendRecord(std::vector<Variant>(kColumns));
    ds.SaveToFile(file);
  }
  std::string sql;
  for (int r = 0; r < rows; ++r) {
    sql += "UPDATE Rows SET ";
    for (int c = 0; c < kColumns; ++c)
      sql += (c ? ", F" : "F") + std::to_string(c) + " = " + values[c % 5][(r + c / 5) % rows];
    sql += " WHERE rowid = " + std::to_string(r + 1) + ";";
  }
  RunSql(file, sql);

  TDataSet loaded;
  loaded.LoadFromFile(file);
  ASSERT_EQ(loaded.RecordCount(), rows);
  ASSERT_EQ(loaded.FieldCount(), kColumns);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM Rows", -1, &stmt, nullptr), SQLITE_OK);
  int kinds[6] = {};
  for (int r = 0; sqlite3_step(stmt) == SQLITE_ROW; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", F" + std::to_string(c));
      const Variant got = loaded.FieldValueAt(r, c);
      const int type = sqlite3_column_type(stmt, c);
      ++kinds[type];
      if (type == SQLITE_NULL) {
        EXPECT_TRUE(got.IsNull());
      } else if (types[c % 5] == ftBoolean) {
        ASSERT_EQ(type, SQLITE_INTEGER);
        EXPECT_EQ(got.AsBoolean(), sqlite3_column_int64(stmt, c) != 0);
      } else if (type == SQLITE_INTEGER) {
        ASSERT_EQ(got.Type(), TVarType::Integer);
        EXPECT_EQ(got.RawInt(), sqlite3_column_int64(stmt, c));
      } else if (type == SQLITE_FLOAT) {
        ASSERT_EQ(got.Type(), TVarType::Float);
        const double want = sqlite3_column_double(stmt, c), have = got.RawDouble();
        EXPECT_EQ(std::memcmp(&want, &have, sizeof want), 0) << want << " read as " << have;
      } else {
        ASSERT_EQ(got.Type(), TVarType::String);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
        EXPECT_EQ(got.RawString(), std::string(text ? text : "", bytes));
      }
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  // Every storage class was met.
  for (int type : {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL})
    EXPECT_GT(kinds[type], 0) << type;
}

// The numbers of a field straight from the store are what FieldValueAt reads, record by
// record under the filter, a null as 0 and true as 1; a field they cannot be read from so is
// left to FieldValueAt.
TEST(InMemoryDataSet, ReadsTheNumbersOfAFieldInViewAsFieldValueAtReadsThem) {
  TDataSet ds("Numbers");
  ds.AddField("Id", ftInteger);
  ds.AddField("Value", ftFloat);
  ds.AddField("When", ftDateTime);
  ds.AddField("Flag", ftBoolean);
  ds.AddField("Name", ftString, 10);
  ds.AddCalcField("Twice", ftFloat);
  ds.OnCalcFields = [](TDataSet& d) { d.FieldByName("Twice").SetAsFloat(2 * d.FieldByName("Value").AsFloat()); };
  ds.CreateDataSet();
  ds.AppendRecord({1, 1.5, Variant::FromDateTime(45000.25), true, "a"});
  ds.AppendRecord({2, Variant(), Variant(), Variant(), "b"});
  ds.AppendRecord({-3, -0.0, Variant::FromDateTime(1.0), false, "c"});
  ds.AppendRecord({4, 1e300, Variant::FromDateTime(2.0), true, "d"});
  const auto expected = [&ds](int field) {
    std::vector<double> out;
    for (int i = 0; i < ds.RecordCount(); ++i) {
      const Variant v = ds.FieldValueAt(i, field);
      out.push_back(v.IsNull() ? 0.0 : v.Type() == TVarType::Boolean ? static_cast<double>(v.RawInt()) : v.AsFloat());
    }
    return out;
  };
  for (const bool filtered : {false, true}) {
    ds.SetFilter("Id > 1");
    ds.SetFiltered(filtered);
    for (const char* name : {"Id", "Value", "When", "Flag"}) {
      SCOPED_TRACE(std::string(name) + (filtered ? ", filtered" : ""));
      std::vector<double> numbers;
      ASSERT_TRUE(ds.NumbersInView(ds.FieldByName(name).Index(), 0, ds.RecordCount(), numbers));
      EXPECT_EQ(numbers, expected(ds.FieldByName(name).Index()));
      EXPECT_EQ(numbers.size(), filtered ? 2u : 4u);
      // A stretch of the records in view reads as the same stretch of the whole.
      const std::vector<double> whole = expected(ds.FieldByName(name).Index());
      for (std::size_t first = 0; first <= whole.size(); ++first)
        for (std::size_t count = 0; first + count <= whole.size(); ++count) {
          std::vector<double> stretch;
          ASSERT_TRUE(ds.NumbersInView(ds.FieldByName(name).Index(), first, count, stretch));
          EXPECT_EQ(stretch, std::vector<double>(whole.begin() + first, whole.begin() + first + count));
        }
      std::vector<double> beyond{7};
      EXPECT_FALSE(ds.NumbersInView(ds.FieldByName(name).Index(), whole.size(), 1, beyond));
      EXPECT_FALSE(ds.NumbersInView(ds.FieldByName(name).Index(), 1, whole.size(), beyond));
      EXPECT_EQ(beyond, std::vector<double>{7});
    }
  }
  std::vector<double> numbers{7};
  EXPECT_FALSE(ds.NumbersInView(ds.FieldByName("Name").Index(), 0, ds.RecordCount(), numbers));
  EXPECT_FALSE(ds.NumbersInView(ds.FieldByName("Twice").Index(), 0, ds.RecordCount(), numbers));
  ds.First();
  ds.Edit();
  ds.FieldByName("Value").SetAsFloat(9);
  EXPECT_FALSE(ds.NumbersInView(ds.FieldByName("Value").Index(), 0, ds.RecordCount(), numbers))
      << "the edited record reads its buffer";
  EXPECT_EQ(numbers, std::vector<double>{7});
}

// In a folder every operator may write, another operator's link under the name of our raw-data
// file (to a file of ours) is refused, named, and what it leads to keeps its bytes.
TEST(RecordsetFile, SaveRefusesALinkAnotherAccountPlanted) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  TempFolder dir;
  ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
  const std::string common = dir.File("common");
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  const std::string victim = dir.File("bashrc");
  std::ofstream(victim) << "mine";
  const std::string raw = common + "/Limestone_L-7_2.RAW";
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(victim.c_str(), raw.c_str()) == 0 ? 0 : 1; }));
  try {
    SaveRaw(raw, 3);
    ADD_FAILURE() << "the link was followed";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + raw + "\". It is a link made by another account; it was not followed.");
  }
  std::ifstream in(victim);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(kept == "mine") << "the file the link led to now holds " << kept.size() << " bytes";
  for (const auto& e : std::filesystem::directory_iterator(common))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// Another operator watches the shared folder, sees the raw-data save's temporary file appear and
// puts a FIFO (or a folder) in its place. The save never waits on it: it is refused within a
// second, naming the temporary file and what stands there, and the FIFO never takes the
// raw-data file's name.
TEST(RecordsetFile, SaveRefusesAFifoSwappedInForItsTemporaryFile) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  TempFolder dir;
  ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
  const std::string common = dir.File("common");
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  TDataSet ds("Qry_RawData");
  DefineRawDataFields(ds);
  ds.CreateDataSet();
  AppendRawRows(ds, 20000);  // a save long enough for the swap to fall within it

  for (const bool folder : {false, true}) {
    bool swapped = false;
    for (int attempt = 1; attempt <= 5 && !swapped; ++attempt) {
      const std::string raw = common + "/Limestone_L-" + (folder ? "8_" : "7_") + std::to_string(attempt) + ".RAW";
      const std::string tempPrefix = ExtractFileName(raw) + ".tmp-";
      int fromSwapper[2], fromSaver[2];
      ASSERT_EQ(0, ::pipe(fromSwapper));
      ASSERT_EQ(0, ::pipe(fromSaver));
      // The swapper says 'R' once it watches the folder, then 'S' when its FIFO took the temporary
      // file's name, or 'L' when the file was gone before it could.
      const pid_t swapper = otheraccount::Start(other, [&] {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, common.c_str(), IN_CREATE) < 0) return 1;
        if (::write(fromSwapper[1], "R", 1) != 1) return 1;
        alignas(inotify_event) char events[4096];
        for (;;) {
          const ssize_t n = ::read(watch, events, sizeof events);
          if (n <= 0) return 1;
          for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len == 0 || std::strncmp(event->name, tempPrefix.c_str(), tempPrefix.size()) != 0) continue;
            const std::string temp = common + "/" + event->name;
            const bool won =
                ::unlink(temp.c_str()) == 0 && (folder ? ::mkdir(temp.c_str(), 0777) : ::mkfifo(temp.c_str(), 0666)) == 0;
            return ::write(fromSwapper[1], won ? "S" : "L", 1) == 1 ? 0 : 1;
          }
        }
      });
      ASSERT_GT(swapper, 0);
      ::close(fromSwapper[1]);
      char said = 0;
      ASSERT_EQ(1, ::read(fromSwapper[0], &said, 1));
      ASSERT_EQ('R', said);

      const pid_t saver = ::fork();
      ASSERT_GE(saver, 0);
      if (saver == 0) {
        std::string outcome = "saved";
        try {
          ds.SaveToFile(raw);
        } catch (const Exception& e) {
          outcome = e.Message();
        }
        ::_exit(::write(fromSaver[1], outcome.data(), outcome.size()) == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
      }
      ::close(fromSaver[1]);
      pollfd swap{fromSwapper[0], POLLIN, 0};
      ASSERT_EQ(1, ::poll(&swap, 1, 60000)) << "the swapper never saw the temporary file";
      ASSERT_EQ(1, ::read(fromSwapper[0], &said, 1));
      EXPECT_EQ(0, otheraccount::Wait(swapper));
      ::close(fromSwapper[0]);
      swapped = said == 'S';
      // From the swap on, the save gives up promptly: a save that opened the FIFO would wait for
      // a reader forever, so ten seconds tell the two apart even on a machine busy with other
      // sanitized tests (one second once was not enough there).
      pollfd done{fromSaver[0], POLLIN, 0};
      const bool answered = ::poll(&done, 1, swapped ? 10000 : 60000) == 1;
      std::string outcome;
      if (answered) {
        char buffer[1024];
        ssize_t n = 0;
        while ((n = ::read(fromSaver[0], buffer, sizeof buffer)) > 0) outcome.append(buffer, static_cast<std::size_t>(n));
      }
      ::kill(saver, SIGKILL);
      ::waitpid(saver, nullptr, 0);
      ::close(fromSaver[0]);
      if (!swapped) continue;  // the save was done before the swapper got there: again
      ASSERT_TRUE(answered) << "the save still waits on the FIFO ten seconds after it took the temporary file's place";
      EXPECT_NE(outcome.find("Cannot save the recordset to '" + raw + "'"), std::string::npos) << outcome;
      EXPECT_NE(outcome.find(common + "/" + tempPrefix), std::string::npos) << outcome;
      EXPECT_NE(outcome.find(folder ? "is a folder" : "is a FIFO"), std::string::npos) << outcome;
      struct stat st {};
      EXPECT_TRUE(::lstat(raw.c_str(), &st) != 0 || S_ISREG(st.st_mode)) << raw << " is no longer a regular file";
    }
    EXPECT_TRUE(swapped) << "the swapper never came in time";
  }
}

// Another operator swaps a raw-data file in the shared folder with a FIFO, over and over (one
// atomic exchange of the two names each time). Loading the file (opening a data set, offering an
// unsaved run) never waits on the FIFO: every load ends, with the readings or with a refusal.
// The loads run in children that are ended if they have not finished a few seconds after they
// were due to end.
TEST(RecordsetFile, LoadNeverWaitsOnAFifoSwappedInForTheFile) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  TempFolder dir;
  ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
  const std::string common = dir.File("common") + "/";
  ASSERT_TRUE(otheraccount::MakeSharedFolder(common));
  const std::string raw = common + "Limestone_L-7_2.RAW", fifo = common + "swap";
  SaveRaw(raw, 10);
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0666));
  const pid_t swapper = otheraccount::Start(other, [&] {
    for (;;) ::renameat2(AT_FDCWD, raw.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE);
    return 0;
  });
  ASSERT_GT(swapper, 0);

  constexpr int kLoaders = 3;
  const int finished = otheraccount::ChildrenThatFinish(kLoaders, std::chrono::seconds(2), [&raw] {
    try {
      TDataSet ds("Qry_RawData");
      ds.LoadFromFile(raw);
    } catch (const Exception&) {
    }
  });
  otheraccount::Stop(swapper);
  EXPECT_EQ(finished, kLoaders) << "a load still waits on the FIFO";
}

}  // namespace
