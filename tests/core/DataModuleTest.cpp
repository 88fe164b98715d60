#include "DataModule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "Clock.h"
#include "DataSet.h"
#include "DatasetHelpers.h"
#include "Exceptions.h"
#include "OtherAccount.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SqlStatement.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

// Keeps the lines in the order they were logged, so a test can compare a whole sequence and not
// just look for one line.
class RecordingLog final : public ILogSink {
public:
  void LogLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// The compaction logs its progress as bare numbers. Markers(3) gives "1", "2", "3", the lines of a
// run that got through its first three steps.
std::vector<std::string> Markers(int last) {
  std::vector<std::string> m;
  for (int i = 1; i <= last; ++i) m.push_back(std::to_string(i));
  return m;
}

class DataModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    root = testsupport::MakePrivateTempFolder("sarnix_dm");
    SharedFolder = root.string() + "/";
    file = SharedFolder + kDatabaseFileName;
    // With the maintenance date at the current time no compaction is due. A test that wants one
    // moves the date back.
    MaintDate = clock.Now();
  }
  void TearDown() override {
    fs::remove_all(root);
    ResetProgramState();
  }

  // Runs SQL on the database file with foreign keys off (for building old layouts).
  void Raw(const std::string& sql) {
    // The connection is local and ends with the call, so it does not hold the file open when Start
    // runs. An open connection elsewhere makes the compaction skip its work.
    TDbConnection c(file);
    c.Open();
    c.ExecuteRaw("PRAGMA foreign_keys = OFF;");
    c.ExecuteRaw(sql);
  }
  Variant Value(const std::string& sql) {
    TDbConnection c(file);
    c.Open();
    TSqlStatement st(c.Handle(), sql);
    // Gives the first column of the first row. A query without rows gives an empty Variant, which
    // a test can tell from a stored value with IsNull.
    return st.Step() ? st.Column(0) : Variant();
  }
  // An older database: the table without the given columns.
  void Strip(const std::string& table, const std::vector<std::string>& columns) {
    // Collects the columns to keep in schema order, for example "A, C" when B is stripped from A,
    // B, C. The names go into the SQL unquoted, so they must be plain identifiers.
    std::string keep;
    for (const auto& c : SchemaColumns(table)) {
      bool stripped = false;
      for (const auto& s : columns) stripped = stripped || s == c.Name;
      if (!stripped) keep += (keep.empty() ? "" : ", ") + c.Name;
    }
    // CREATE TABLE AS SELECT copies the rows but no keys, defaults or indexes, so the rebuilt
    // table lacks those as well as the stripped columns. Raw has foreign keys off, which lets the
    // original be dropped while other tables refer to it.
    Raw("CREATE TABLE old_layout AS SELECT " + keep + " FROM \"" + table + "\"; DROP TABLE \"" + table +
        "\"; ALTER TABLE old_layout RENAME TO \"" + table + "\";");
  }

  // The constructor does all the start-up work, and its exceptions reach the caller. Tests that
  // read the file afterwards usually release the module first.
  std::unique_ptr<TData_Module> Start() { return std::make_unique<TData_Module>(); }

  // Each scope object is declared after the object it installs. Members are destroyed in reverse
  // order, so the clock, dialog service and log are uninstalled before they cease to exist.
  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  RecordingLog log;
  ScopedProgramLog useLog{log};
  fs::path root;
  std::string file;
};

TEST_F(DataModuleTest, StartOpensTheTablesAndAddressesTheComparisonSlots) {
  CreateDatabaseFile(file);
  auto m = Start();
  EXPECT_EQ(DataFolder, SharedFolder);
  EXPECT_EQ(m->ConnectionText, "DSN=VTQ_Sarnix;DBQ=" + file + ";UID=admin;PWD=KDRT418QZ");
  for (TDataSet* t : {static_cast<TDataSet*>(&m->Tbl_SampTemps), static_cast<TDataSet*>(&m->Tbl_TestTemps),
                      static_cast<TDataSet*>(&m->Tbl_ReportTemps), static_cast<TDataSet*>(&m->Tbl_ConsLoci),
                      static_cast<TDataSet*>(&m->Tbl_ZuriCurve), static_cast<TDataSet*>(&m->Tbl_Density),
                      static_cast<TDataSet*>(&m->Tbl_WallAngle), static_cast<TDataSet*>(&m->Tbl_Displacements),
                      static_cast<TDataSet*>(&m->Tbl_Statistics), static_cast<TDataSet*>(&m->Tbl_ResultSets)})
    EXPECT_TRUE(t->Active()) << t->Name;
  // This table is not among those opened at the start.
  EXPECT_FALSE(m->Tbl_SampInfo.Active());
  // Eight loci queries come first, then eight density queries. Slot n is found at n - 1 and n + 7,
  // so slot 3 uses entries 2 and 10, and the density query carries n in its Tag.
  ASSERT_EQ(m->ComparisonQueries.size(), 16u);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(m->ComparisonQueries[n - 1]->Name, "Qry_C" + std::to_string(n) + "Loci");
    EXPECT_EQ(m->ComparisonQueries[n + 7]->Name, "Qry_C" + std::to_string(n) + "Density");
    EXPECT_EQ(m->ComparisonQueries[n + 7]->Tag, n);
  }
  EXPECT_TRUE(dialogs.Questions().empty());
  EXPECT_TRUE(log.lines.empty());  // nothing due, nothing to report
  EXPECT_EQ(m->Tbl_TestTemps.RecordCount(), 10);
  EXPECT_EQ(m->Tbl_ReportTemps.RecordCount(), 7);
}

// Every dataset of the catalogue opens on a fresh database with its parameters given.
TEST_F(DataModuleTest, EveryQueryOpens) {
  CreateDatabaseFile(file);
  auto m = Start();
  // A lower bound, so that adding a dataset does not break the test.
  EXPECT_GE(m->DataSets().size(), 65u);
  for (TDataSet* ds : m->DataSets()) {
    auto* q = dynamic_cast<TDbQuery*>(ds);
    // Plain tables fail the cast, and queries whose SQL is still empty have nothing to open.
    if (!q || q->SQL.Count() == 0) continue;
    // The value 1 only serves to bind every parameter. The test asks whether the SQL is accepted
    // by the schema, not which rows come back.
    for (int i = 0; i < q->Parameters.Count(); ++i) q->Parameters[i].SetValue(Variant(1));
    EXPECT_NO_THROW(q->Open()) << q->Name;
    q->Close();
  }
  // The designed open-data queries carry no date limit.
  for (TDbQuery* q : {&m->Qry_ProdNames, &m->Qry_BatchNos, &m->Qry_SampleNos})
    EXPECT_EQ(q->SQL.Text().find('#'), std::string::npos) << q->Name;
}

TEST_F(DataModuleTest, CompactsOnlyWhenMoreThanOneWholeDayLies) {
  struct Case {
    double maintOffset;
    bool compacts;
  };
  // Only whole days count, in either direction. An offset of -1.9 holds one whole day and is not
  // enough, -2.0 holds two and compacts, and 2.5 in the future also holds two and compacts.
  for (const Case& k : {Case{-1.0, false}, Case{-1.9, false}, Case{-2.0, true}, Case{2.5, true}, Case{0.0, false}}) {
    SCOPED_TRACE(k.maintOffset);
    // Each case gets an empty folder and a new database, so nothing from the previous start can
    // affect it.
    fs::remove_all(root);
    fs::create_directories(root);
    CreateDatabaseFile(file);
    log.lines.clear();
    MaintDate = clock.Now() + k.maintOffset;
    const TDateTime before = MaintDate;
    { auto m = Start(); }
    if (k.compacts) {
      // A complete run logs 1 to 12 and moves the maintenance date to the present, which keeps the
      // next start from compacting again.
      EXPECT_EQ(log.lines, Markers(12));
      EXPECT_DOUBLE_EQ(MaintDate, clock.Now());
    } else {
      EXPECT_TRUE(log.lines.empty());
      EXPECT_DOUBLE_EQ(MaintDate, before);
    }
    EXPECT_TRUE(fs::exists(file));
    // The working copy is named TEMP plus the database name. It must be gone whether or not a
    // compaction ran.
    EXPECT_FALSE(fs::exists(SharedFolder + "TEMPSarnix.MDB"));
  }
}

TEST_F(DataModuleTest, CompactionKeepsDataAndRemovesALeftoverCopy) {
  CreateDatabaseFile(file);
  Raw("INSERT INTO \"Sample Information\" (ProductName) VALUES ('Flour');");
  {
    // The stream lives in its own block, so the text is written out and the file closed before
    // Start meets it.
    std::ofstream(SharedFolder + "TEMPSarnix.MDB") << "left from an interrupted compaction";
  }
  MaintDate = clock.Now() - 30;
  auto m = Start();
  EXPECT_EQ(log.lines, Markers(12));
  EXPECT_FALSE(fs::exists(SharedFolder + "TEMPSarnix.MDB"));
  // Ends the module and its connection before the file is read back.
  m.reset();
  EXPECT_EQ(Value("SELECT ProductName FROM \"Sample Information\"").AsString(), "Flour");
}

// The leftover's name is one anyone who may write the folder can tell beforehand: what stands
// there that is no regular file (a link, a FIFO someone put there) is left as it is, and the
// compaction neither waits on it nor goes through it.
TEST_F(DataModuleTest, CompactionRemovesOnlyARegularFileAtTheLeftoversName) {
  CreateDatabaseFile(file);
  Raw("INSERT INTO \"Sample Information\" (ProductName) VALUES ('Flour');");
  const std::string temp = SharedFolder + "TEMPSarnix.MDB", kept = SharedFolder + "kept.txt";
  std::ofstream(kept) << "kept";
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a FIFO");
    // Opening a FIFO for reading blocks until a writer appears, so a compaction that opened it
    // would hang the test here.
    ASSERT_EQ(0, link ? ::symlink(kept.c_str(), temp.c_str()) : ::mkfifo(temp.c_str(), 0666));
    // Set in each round, so a compaction is due whatever the previous start did to the date.
    MaintDate = clock.Now() - 30;
    auto m = Start();
    m.reset();
    struct stat st {};
    // lstat describes the entry itself. stat would follow the link and report the regular file
    // behind it.
    ASSERT_EQ(0, ::lstat(temp.c_str(), &st));
    EXPECT_TRUE(link ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode));
    ASSERT_EQ(0, ::unlink(temp.c_str()));
  }
  EXPECT_EQ(Value("SELECT ProductName FROM \"Sample Information\"").AsString(), "Flour");
  std::ifstream in(kept);
  // Unchanged text proves that nothing was written through the link.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

// The leftover is removed from the data folder held open, never by its path: with the data folder
// reached through another account's link in a shared folder, a file at the leftover's name in the
// folder the link leads to (one of this account's) is left, and so is the database there.
TEST_F(DataModuleTest, CompactionRemovesTheLeftoverOnlyThroughTheFolderDoor) {
  otheraccount::Account other;
  std::string why;
  // The test needs a second account to own the link. Where none can be used it is skipped with the
  // reason.
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  CreateDatabaseFile(file);
  // The module starts on the ordinary database in the fixture's folder. Only the direct call to
  // CompactDatabase below goes through the link.
  auto m = Start();
  const fs::path real = root / "real", shared = root / "shared";
  fs::create_directories(real);
  const std::string database = (real / "Sarnix.MDB").string(), own = (real / "TEMPSarnix.MDB").string();
  CreateDatabaseFile(database);
  std::ofstream(own) << "this account's own file of that name";
  // Reads a whole file in binary, so the database can be compared byte for byte.
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string databaseBefore = bytes(database);
  // The other account must be able to pass through the root folder to reach the shared one, so
  // read and search rights are opened to group and others.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  ASSERT_TRUE(otheraccount::MakeSharedFolder(shared.string()));
  const std::string link = (shared / "VTQ").string(), target = real.string();
  // The link is made under the other account because its owner is what matters. The callback
  // reports success as 0, like an exit status.
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }));
  m->CompactDatabase(link + "/", kDatabaseFileName);
  // This file has exactly the name the compaction would clear away, so it would be lost if the
  // folder were reached by its path.
  EXPECT_EQ(bytes(own), "this account's own file of that name");
  EXPECT_EQ(bytes(database), databaseBefore);
}

TEST_F(DataModuleTest, AFailedCompactionIsReportedAndLeavesTheFile) {
  CreateDatabaseFile(file);
  auto m = Start();
  const fs::path other = root / "archive";
  fs::create_directories(other);
  {
    std::ofstream(other / "Old.MDB") << "this is not a database";
  }
  // Called directly on a second folder, so the failure does not stop the module from starting on
  // its own good database.
  m->CompactDatabase(other.string() + "/", "Old.MDB");
  auto expected = Markers(7);
  for (const char* l : {"11", "12", "13", "Compacting Error"}) expected.push_back(l);
  EXPECT_EQ(log.lines, expected);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Compacting Error");
  std::ifstream in(other / "Old.MDB");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "this is not a database");
  EXPECT_FALSE(fs::exists(other / "TEMPOld.MDB"));
}

TEST_F(DataModuleTest, ADatabaseThatCannotBeOpenedEndsStartWithAClearError) {
  // A try block instead of EXPECT_THROW, because the text of the error is checked as well as its
  // type.
  try {
    Start();
    FAIL() << "no error for a missing database";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
  }
  {
    std::ofstream(file) << "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage";
  }
  // Drops whatever the first failed start logged, so the count below belongs to the damaged file
  // alone.
  log.lines.clear();
  try {
    Start();
    FAIL() << "no error for a damaged database";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be opened"), std::string::npos) << e.what();
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(file), std::string::npos);
}

// A refusal of the database's side file says "cannot" once, then what stands where and why:
// neither the connection nor the start says it again before the door's sentence.
TEST_F(DataModuleTest, ARefusedSideFileIsSaidWithOneCannot) {
  CreateDatabaseFile(file);
  { auto m = Start(); }  // the database in WAL mode, as every start leaves it
  for (const char* side : {"-wal", "-shm"}) {
    SCOPED_TRACE(side);
    const std::string name = file + side;
    // SQLite keeps its write-ahead log and shared-memory index beside the database under these two
    // suffixes. A FIFO there stands in the way of a database in WAL mode.
    ASSERT_EQ(0, ::mkfifo(name.c_str(), 0666));
    try {
      Start();
      ADD_FAILURE() << "started with a FIFO at " << name;
    } catch (const EDatabaseError& e) {
      const std::string said = e.what();
      // The whole sentence is compared, so a second "cannot" added by any layer on the way up
      // would fail the test.
      EXPECT_EQ(said, "The test database cannot be opened: \"" + name +
                          "\": it is a FIFO, not a regular file; it was not opened.");
    }
    // Removed so that the next round meets only its own side file.
    ASSERT_EQ(0, ::unlink(name.c_str()));
  }
}

TEST_F(DataModuleTest, UpgradeAddsTheSampleColumnsAndFillsThem) {
  CreateDatabaseFile(file);
  // The six rows cover test types 0 to 3 and three trough names. OptionsSet is the row's id plus
  // 4, which the last check uses to show that an existing column kept its values.
  Raw("INSERT INTO \"Sample Information\" (SampleID, Trough, TestType, FillDensity, OptionsSet) VALUES "
      "(1, 'RZN-400', 0, 1000, 5), (2, 'RZN-405', 0, 1000, 6), (3, '30cc', 1, 2000, 7), (4, 'RZN-400', 1, 0, 8), "
      "(5, 'RZN-400', 2, 1000, 9), (6, 'RZN-405', 3, 500, 10);");
  Strip("Sample Information", {"OptionsSet2", "MaxStress", "FillStress"});
  auto m = Start();
  EXPECT_TRUE(dialogs.Questions().empty());
  const auto cols = TableColumnNames(m->SX_Connect, "Sample Information");
  ASSERT_GE(cols.size(), 3u);
  // Columns added by ALTER TABLE go to the end of a table, so the last three names also show the
  // order in which they were added.
  EXPECT_EQ(std::vector<std::string>(cols.end() - 3, cols.end()),
            (std::vector<std::string>{"OptionsSet2", "MaxStress", "FillStress"}));
  struct Row {
    int id;
    double maxStress, fillStress;
  };
  // MaxStress is 4.819 for RZN-400 and 13.252 for the other names, halved for test type 1.
  // FillStress is the density times 0.000021769 for types 0 and 1, and times 0.00001905 for types
  // 2 and 3. Row 3 thus gets 13.252 / 2 = 6.626 and 2000 * 0.000021769 = 0.043538.
  for (const Row& r : {Row{1, 4.819, 1000 * 0.000021769}, Row{2, 13.252, 1000 * 0.000021769},
                       Row{3, 13.252 / 2, 2000 * 0.000021769}, Row{4, 4.819 / 2, 0.0},
                       Row{5, 4.819, 1000 * 0.00001905}, Row{6, 13.252, 500 * 0.00001905}}) {
    const std::string where = " FROM \"Sample Information\" WHERE SampleID = " + std::to_string(r.id);
    EXPECT_NEAR(Value("SELECT MaxStress" + where).AsFloat(), r.maxStress, 1e-9) << r.id;
    EXPECT_NEAR(Value("SELECT FillStress" + where).AsFloat(), r.fillStress, 1e-9) << r.id;
    EXPECT_EQ(Value("SELECT OptionsSet2" + where).AsInteger(), 0);
    EXPECT_EQ(Value("SELECT OptionsSet" + where).AsInteger(), r.id + 4);
  }
}

// A database that lacks only FillStress keeps every stored MaxStress.
TEST_F(DataModuleTest, UpgradeLeavesColumnsThatExistedUntouched) {
  CreateDatabaseFile(file);
  Raw("INSERT INTO \"Sample Information\" (SampleID, Trough, TestType, FillDensity, MaxStress, OptionsSet2) VALUES "
      "(1, 'RZN-405', 1, 800, 7.5, 1);"
      "INSERT INTO \"Report Templates\" (ReportTemplateName, ReportType, BinDiameter, BinHeight) VALUES "
      "('Mine', 0, 1234, 5678);");
  Strip("Sample Information", {"FillStress"});
  Strip("Report Templates", {"BinHeight"});
  auto m = Start();
  m.reset();
  // The upgrade would compute 13.252 / 2 = 6.626 for this row, so 7.5 can only be the stored
  // value.
  EXPECT_DOUBLE_EQ(Value("SELECT MaxStress FROM \"Sample Information\"").AsFloat(), 7.5);
  EXPECT_EQ(Value("SELECT OptionsSet2 FROM \"Sample Information\"").AsInteger(), 1);
  EXPECT_NEAR(Value("SELECT FillStress FROM \"Sample Information\"").AsFloat(), 800 * 0.000021769, 1e-9);
  // The inserted 5678 went away with the stripped column, so BinHeight returns with its initial
  // 8000. BinDiameter was there all along and keeps 1234 instead of the initial 2000.
  EXPECT_DOUBLE_EQ(Value("SELECT BinHeight FROM \"Report Templates\" WHERE ReportTemplateName = 'Mine'").AsFloat(),
                   8000);
  EXPECT_DOUBLE_EQ(Value("SELECT BinDiameter FROM \"Report Templates\" WHERE ReportTemplateName = 'Mine'").AsFloat(),
                   1234);
}

TEST_F(DataModuleTest, UpgradeFromEachOlderColumnSet) {
  struct Case {
    const char* table;
    std::vector<std::string> stripped;
    const char* insert;   // a row stored before the upgrade
    const char* check;    // the stored value, read after it
    double stored;
    const char* added;    // an added column of that row
    double initial;
  };
  const Case cases[] = {
      {"Consolidation Loci", {"ArchingDim", "ArchingDimT", "HopperAngle"},
       "INSERT INTO \"Consolidation Loci\" (SampleID, LocusNo, DataNo, Sigma1) VALUES (1, 1, 0, 3.5)",
       "SELECT Sigma1 FROM \"Consolidation Loci\"", 3.5, "SELECT HopperAngle FROM \"Consolidation Loci\"", 0},
      {"Vuzi Curves", {"MaxDensity", "GrpMaxDens"},
       "INSERT INTO \"Vuzi Curves\" (SampleID, CurveType, DataNo, Slope) VALUES (1, 0, 0, 0.4)",
       "SELECT Slope FROM \"Vuzi Curves\"", 0.4, "SELECT GrpMaxDens FROM \"Vuzi Curves\"", 0},
      {"Report Templates", {"BinDiameter", "BinHeight"},
       "INSERT INTO \"Report Templates\" (ReportTemplateName, ReportType, SlopeMaximum) VALUES ('Mine', 0, 3)",
       "SELECT SlopeMaximum FROM \"Report Templates\" WHERE ReportTemplateName = 'Mine'", 3,
       "SELECT BinDiameter FROM \"Report Templates\" WHERE ReportTemplateName = 'Mine'", 2000},
      {"Result Sets", {"grouping", "samporder"},
       "INSERT INTO \"Result Sets\" (SampleID, ResultID, Value) VALUES (1, 2, 9.25)",
       "SELECT Value FROM \"Result Sets\"", 9.25, "SELECT samporder FROM \"Result Sets\"", 0},
      {"Wall Angles", {"Depth"},
       "INSERT INTO \"Wall Angles\" (SampleID, LocusNo, NormalStress, Displacement, PhiW) VALUES (1, 1, 2, 6, 21)",
       "SELECT PhiW FROM \"Wall Angles\"", 21, "SELECT Depth FROM \"Wall Angles\"", 0},
      {"Densities", {"StressNo"},
       "INSERT INTO \"Densities\" (SampleID, StressNo, Density) VALUES (1, 1, 777)",
       "SELECT Density FROM \"Densities\"", 777, "SELECT StressNo FROM \"Densities\"", 0},
      {"Test Templates", {"OptionsSet2", "MaxStress"},
       "INSERT INTO \"Test Templates\" (TestTemplateName, StressCount) VALUES ('My Test', 4)",
       "SELECT StressCount FROM \"Test Templates\" WHERE TestTemplateName = 'My Test'", 4,
       "SELECT MaxStress FROM \"Test Templates\" WHERE TestTemplateName = 'My Test'", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    fs::remove_all(root);
    fs::create_directories(root);
    CreateDatabaseFile(file);
    // The row goes in while the table is still complete, because an insert may name a column that
    // is stripped next. The "Densities" row stores StressNo 1, loses it in Strip, and finds 0
    // after the upgrade.
    Raw(std::string(k.insert) + ";");
    Strip(k.table, k.stripped);
    dialogs.Clear();
    {
      auto m = Start();
      const auto cols = TableColumnNames(m->SX_Connect, k.table);
      // Checks every column of the current schema, so the upgrade is shown to complete the table
      // and to lose no column that was already there.
      for (const auto& c : SchemaColumns(k.table))
        EXPECT_NE(std::find(cols.begin(), cols.end(), c.Name), cols.end()) << c.Name;
    }
    EXPECT_TRUE(dialogs.Questions().empty());
    EXPECT_DOUBLE_EQ(Value(k.check).AsFloat(), k.stored);
    EXPECT_DOUBLE_EQ(Value(k.added).AsFloat(), k.initial);
  }
}

// A database made before "Result Sets" had its key index gains it at the start; its rows stay.
TEST_F(DataModuleTest, UpgradeAddsTheResultSetsKeyIndex) {
  CreateDatabaseFile(file);
  Raw("DROP INDEX \"Result Sets Key\";"
      "INSERT INTO \"Result Sets\" (SampleID, ResultID, Value) VALUES (4, 2, 9.25), (4, 3, 1.5), (7, 2, 8);");
  const std::string indexSql =
      "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'Result Sets Key'";
  // No such row in sqlite_master gives an empty Variant, which confirms that the index was really
  // dropped before the start.
  ASSERT_TRUE(Value(indexSql).IsNull());
  // Starts the module and ends it at once. Only what it left in the file matters here.
  Start().reset();
  const std::string sql = Value(indexSql).AsString();
  EXPECT_NE(sql.find("(SampleID, ResultID)"), std::string::npos) << sql;
  EXPECT_EQ(Value("SELECT COUNT(*) FROM \"Result Sets\"").AsInteger(), 3);
  EXPECT_DOUBLE_EQ(Value("SELECT Value FROM \"Result Sets\" WHERE SampleID = 4 AND ResultID = 3").AsFloat(), 1.5);
  // A second start finds it and adds nothing.
  Start().reset();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Result Sets Key'").AsInteger(), 1);
}

TEST_F(DataModuleTest, AColumnNoUpgradeAddsIsReportedOnceAndStartGoesOn) {
  CreateDatabaseFile(file);
  // Two columns are missing, yet a single message is expected: the report is made once for the
  // start, not once per column.
  Strip("Sample Information", {"DataRate", "ModelNumber"});
  auto m = Start();
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Error Modifying Database");
  EXPECT_EQ(log.lines, std::vector<std::string>{"Error Modifying Database"});
  EXPECT_TRUE(m->Tbl_TestTemps.Active());
}

TEST_F(DataModuleTest, OnlyOldRawDataFilesAreRenamed) {
  CreateDatabaseFile(file);
  // Has the exact columns of the "Raw Data" table. The other recordset below shares the file
  // extension but has different columns, so the extension alone cannot decide what is renamed.
  TDataSet raw;
  for (const auto& c : SchemaColumns("Raw Data")) raw.AddField(c.Name, c.Type, c.Size);
  raw.CreateDataSet();
  raw.SaveToFile(SharedFolder + "Flour_B1_1.ADTG");
  TDataSet exchange;
  exchange.AddField("SampleID", ftInteger);
  exchange.AddField("ProductName", ftString, 30);
  exchange.CreateDataSet();
  exchange.SaveToFile(SharedFolder + "Export.ADTG");
  {
    std::ofstream(SharedFolder + "Notes.ADTG") << "not a recordset";
  }
  // A raw-data file claiming a huge row count is refused by the reader and stays as it is;
  // the files after it are still renamed.
  raw.SaveToFile(SharedFolder + "Huge.ADTG");
  {
    // A saved recordset is itself an SQLite file, so its stored row count can be changed with
    // plain SQL.
    TDbConnection c(SharedFolder + "Huge.ADTG");
    c.Open();
    // The count becomes 2 to the power of 40. Leaving WAL mode folds the change back into the main
    // file, so no side files remain beside it.
    c.ExecuteRaw("UPDATE Recordset SET Value = 1099511627776 WHERE Key = 'RowCount'; PRAGMA journal_mode = DELETE;");
  }
  raw.SaveToFile(SharedFolder + "Sugar_B2_1.ADTG");
  // Gives this start an older column set to upgrade.
  Strip("Test Templates", {"MaxStress"});
  auto m = Start();
  EXPECT_TRUE(fs::exists(SharedFolder + "Flour_B1_1.RAW"));
  EXPECT_FALSE(fs::exists(SharedFolder + "Flour_B1_1.ADTG"));
  EXPECT_TRUE(fs::exists(SharedFolder + "Sugar_B2_1.RAW"));
  EXPECT_TRUE(fs::exists(SharedFolder + "Huge.ADTG"));
  EXPECT_TRUE(fs::exists(SharedFolder + "Export.ADTG"));
  EXPECT_TRUE(fs::exists(SharedFolder + "Notes.ADTG"));
}

// The renames go through the data folder's door: a name already taken, even by a link leading
// nowhere, keeps what it holds; a folder reached through another account's link is left alone
// and said.
TEST_F(DataModuleTest, OldRawDataFilesAreRenamedOnlyThroughTheFolderDoor) {
  CreateDatabaseFile(file);
  auto m = Start();
  TDataSet raw;
  for (const auto& c : SchemaColumns("Raw Data")) raw.AddField(c.Name, c.Type, c.Size);
  raw.CreateDataSet();
  raw.SaveToFile(SharedFolder + "Sugar_B2_1.ADTG");
  // The link leads nowhere, so a test that follows links would report the name as free. A plain
  // rename would replace the link.
  ASSERT_EQ(0, ::symlink("elsewhere.RAW", (SharedFolder + "Sugar_B2_1.RAW").c_str()));
  m->RenameRawFiles();
  EXPECT_TRUE(fs::exists(SharedFolder + "Sugar_B2_1.ADTG"));
  // is_symlink looks at the entry itself, whereas exists would follow the dangling link and answer
  // false.
  EXPECT_TRUE(fs::is_symlink(SharedFolder + "Sugar_B2_1.RAW"));
  EXPECT_FALSE(fs::exists(SharedFolder + "elsewhere.RAW"));

  otheraccount::Account other;
  std::string why;
  // The skip comes after the first half, so the check on a taken name runs even without a second
  // account.
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << "the link on the way: " << why;
  const fs::path real = root / "real", shared = root / "shared";
  fs::create_directories(real);
  raw.SaveToFile((real / "Flour_B1_1.ADTG").string());
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  ASSERT_TRUE(otheraccount::MakeSharedFolder(shared.string()));
  const std::string link = (shared / "common").string(), target = real.string();
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }));
  // RenameRawFiles takes its folder from the global DataFolder, so that is pointed at the link for
  // one call and put back right after.
  DataFolder = link + "/";
  log.lines.clear();
  m->RenameRawFiles();
  DataFolder = SharedFolder;
  EXPECT_TRUE(fs::exists(real / "Flour_B1_1.ADTG"));
  EXPECT_FALSE(fs::exists(real / "Flour_B1_1.RAW"));
  ASSERT_EQ(log.lines.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(log.lines[0].rfind("The old raw-data files were not renamed: ", 0), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find("\"" + link + "\" is a link made by another account"), std::string::npos)
      << log.lines[0];
}

// The files start-up refuses are left byte for byte as they were, even when a compaction is
// due: an empty file, another program's SQLite file and a read-only test database.
TEST_F(DataModuleTest, StartRefusesForeignEmptyAndReadOnlyFilesWithoutTouchingThem) {
  struct Case {
    const char* name;
    // Run only after the folder has been emptied, since each case writes its own file at the same
    // path.
    std::function<void()> make;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty", [&] { std::ofstream(file).close(); }, "not a Sarnix database"},
      {"foreign",
       [&] {
         TDbConnection c(file);
         c.CreateIfMissing = true;
         c.Open();
         // Without WAL mode the foreign database is one file, so the byte comparison covers all of
         // it and a "-wal" file found later could only come from the start.
         c.ExecuteRaw("PRAGMA journal_mode = DELETE; CREATE TABLE Photos (Name TEXT); "
                      "INSERT INTO Photos VALUES ('a');");
       },
       "not a Sarnix database"},
      {"read-only",
       [&] {
         CreateDatabaseFile(file);
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "read-only"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fs::remove_all(root);
    fs::create_directories(root);
    k.make();
    std::ifstream in(file, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    log.lines.clear();
    // A compaction is made due, so the test also shows that the refusal comes before any step of
    // it.
    MaintDate = clock.Now() - 30;
    try {
      Start();
      ADD_FAILURE() << "the file was accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find(k.message), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(file), std::string::npos) << e.Message();
    }
    ASSERT_EQ(log.lines.size(), 1u);  // one line, no compaction markers
    EXPECT_TRUE(dialogs.Messages().empty());
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
    // Every accepted start leaves the database in WAL mode. A side file here would mean the switch
    // was tried on a refused file.
    EXPECT_FALSE(fs::exists(file + "-wal"));
  }
}

// A console run writing rows while the program starts and its compaction is due: every row
// the other process wrote is in the database afterwards.
TEST_F(DataModuleTest, StartUpCompactionLosesNoRowOfAnotherProcess) {
  CreateDatabaseFile(file);
  Raw("INSERT INTO \"Sample Information\" (SampleID, ProductName) VALUES (1, 'Flour');");
  // With the pause of 20 ms after each row the child writes for at least 35 * 20 = 700 ms, which
  // lets its inserts overlap the start in the parent.
  constexpr int kRows = 35;
  int ready[2];
  // The pipe carries one byte from child to parent after the first row, so the start begins only
  // once the other process is really writing.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    try {
      // Opened after the fork, because an SQLite connection must not be carried from one process
      // into another.
      TDbConnection c(file);
      c.Open();
      for (int i = 1; i <= kRows; ++i) {
        c.Execute("INSERT INTO \"Stress Data\" (SampleID, StepNumber) VALUES (1, :S)", {Variant(i)});
        // The negation and the cast discard the result of write without a compiler warning.
        if (i == 1) (void)!::write(ready[1], "r", 1);
        ::usleep(20000);
      }
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char signal = 0;
  // The parent closed its own write end first. If the child dies before it writes, read therefore
  // returns 0 and the test fails instead of waiting for ever.
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  MaintDate = clock.Now() - 30;
  auto m = Start();
  m.reset();
  int status = 0;
  // Waits until the child has written its last row. Counting sooner could miss rows that were
  // merely not written yet.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The child leaves with 1 on any exception, so 0 means that none of its inserts raised an error
  // during the compaction.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = 1").AsInteger(), kRows);
}

// While another program keeps the database open the compaction is skipped with a log line, no
// dialog, and the maintenance date stays, so the next start tries again.
TEST_F(DataModuleTest, CompactionIsSkippedWhileAnotherProgramHoldsTheDatabase) {
  CreateDatabaseFile(file);
  // Stays open throughout the start, as another program's connection would.
  TDbConnection other(file);
  other.Open();
  MaintDate = clock.Now() - 30;
  const TDateTime before = MaintDate;
  auto m = Start();
  EXPECT_DOUBLE_EQ(MaintDate, before);
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_FALSE(log.lines.empty());
  EXPECT_NE(log.lines.back().find("skipped"), std::string::npos) << log.lines.back();
  // The skip comes before step 8, so that marker must be absent.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "8"), 0);
  // The other program's write still lands in the database.
  other.Execute("INSERT INTO \"Sample Information\" (ProductName) VALUES ('Sugar')");
  // Both connections are ended before the row is read back through a new one.
  other.Close();
  m.reset();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM \"Sample Information\" WHERE ProductName = 'Sugar'").AsInteger(), 1);
}

}  // namespace
