/*
 * Creates databases in a private temporary folder and checks their tables, column types, keys and
 * text comparison through plain SQL on a connection. It then covers how the file comes into being:
 * through links, under different umasks, and never over a file that is already there. The last
 * tests run the whole installation step on good and unusable files and read its report lines.
 * CreateDatabaseFile comes before a connection is opened on the new file, and the set-up tests
 * reset the global program state before and after their work.
 */
#include "Schema.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "Connection.h"
#include "DataModuleSetup.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "ProgramState.h"
#include "Settings.h"
#include "SqlStatement.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

// SetUp makes the folder but only names the database file, so a test can decide what lies at that
// path before anything is created. TearDown removes the folder with all that the test left in it.
class SchemaTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = testsupport::MakePrivateTempFolder("sarnix_schema");
    file = (root / "Sarnix.MDB").string();
  }
  void TearDown() override { fs::remove_all(root); }

  // Reads the first column of the first row without checking that there is one. This suits SELECT
  // COUNT(*), which yields a single row even when nothing matches.
  std::int64_t Count(TDbConnection& c, const std::string& sql) {
    TSqlStatement st(c.Handle(), sql);
    st.Step();
    return st.Column(0).AsInteger();
  }

  fs::path root;
  std::string file;
};

// Joins with bare commas, so one string comparison covers names, number and order of the columns,
// and a failure prints both lists.
std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ",") + n;
  return s;
}

TEST_F(SchemaTest, EveryTableHasItsColumnsInOrder) {
  const std::map<std::string, std::string> expected = {
      {"Sample Information",
       "SampleID,ProductName,BatchNumber,SampleNumber,FillDensity,FillStress,Notes,TestDate,TestTime,TestType,"
       "MaxStress,ConditionCount,StressCount,ConditionValue,ConditionStress,OptionsSet,OptionsSet2,Lid,Trough,"
       "AxialSpeed,TorsionalSpeed,DataRate,ModelNumber"},
      {"Stress Data",
       "SampleID,StepNumber,StepType,StressStpt,LocusNo,ConditionStpt,NormalStress,ShearStress,Density,Temperature,"
       "Humidity"},
      {"Raw Data",
       "SampleID,Time,StepNumber,StressStpt,LocusNo,ConditionStpt,AxialLoad,AxialDistance,TorsionalLoad,"
       "TorsionalDistance,Temperature,Humidity,Shearing"},
      {"Test Stresses", "StepNumber,LocusNo,ConditionStpt,StressStpt,LoadStpt,StepTime,TorsionSpeed,Action"},
      {"Test Templates",
       "TestTemplateName,TestType,MaxStress,ConditionCount,StressCount,ConditionValue,ConditionStress,OptionsSet,"
       "OptionsSet2,Lid,Trough"},
      {"Sample Templates", "SampleTemplateName,ProductName,BatchNumber,Notes"},
      {"Report Templates",
       "ReportTemplateName,ReportType,ResultOpts1,ResultOpts2,XAxis,YAxis1,YAxis2,SlopeMinimum,SlopeMaximum,"
       "InterceptMinimum,InterceptMaximum,ArchingZuriFactor,RatholeZuriFactor,ZuriIndexStress,WallAngleStress,"
       "ArchDensityFile,RatDensityFile,HopperFile,BinDiameter,BinHeight,ShowOptions,DensityFile,ReportOptions"},
      {"Report Data Sets", "ReportTemplateName,ReportType,SampleID"},
      {"Consolidation Loci",
       "SampleID,LocusNo,DataNo,SigmaE,Sigma1,SigmaC,SigmaCT,Gradient,Angle,Cohesion,CohesionT,Density,DeltaJ,"
       "ArchingDim,ArchingDimT,HopperAngle"},
      {"Vuzi Curves",
       "SampleID,CurveType,DataNo,Slope,Intercept,ZuriIndex,ArchNormal,RatholeNormal,ArchStress,RatholeStress,"
       "ArchDeltaJ,RatholeDeltaJ,ArchRhoB,RatholeRhoB,ArchingDim,RatholeDim,HopperAngle,SSGradient,SSAngle,"
       "SSCohesion,MaxDensity,GrpMaxDens"},
      {"Displacements", "SampleID,LocusNo,Displacement,Gradient,Angle,Cohesion,HopperAngle"},
      {"Wall Angles", "SampleID,LocusNo,NormalStress,Displacement,PhiW,Depth"},
      {"Densities", "SampleID,StressNo,NormalStress,Density"},
      {"Result Sets", "grouping,samporder,SampleID,ResultID,ResultName,Value,Units"},
      {"Statistics", "ResultID,Minimum,Maximum,Average,StdDev"},
  };
  CreateDatabaseFile(file);
  TDbConnection c(file);
  c.Open();
  // The loop below visits the tables expected here; comparing the counts also catches a table
  // added to the schema but not to this list.
  EXPECT_EQ(std::size(kSchemaTables), expected.size());
  for (const auto& [table, columns] : expected) {
    // The columns are checked twice: as the created database reports them, and as the schema
    // description lists them. A change to one without the other fails.
    EXPECT_EQ(Joined(TableColumnNames(c, table)), columns) << table;
    std::vector<std::string> schemaNames;
    for (const auto& col : SchemaColumns(table)) schemaNames.push_back(col.Name);
    EXPECT_EQ(Joined(schemaNames), columns) << table;
  }
}

// A new database is made under a temporary name and put in place without replacing anything;
// the user's own links at its name (dangling, to a data disk) and on the way still lead where
// they point, and an existing file is never replaced.
TEST_F(SchemaTest, ANewDatabaseGoesWhereTheUsersOwnLinksPoint) {
  fs::create_directories(root / "disk");
  fs::create_directory_symlink(root / "disk", root / "Documents");
  // The target does not exist yet, so this link dangles; creating the database must follow it and
  // make the file on the disk folder.
  fs::create_symlink(root / "disk" / "Named.MDB", root / "Named.MDB");
  CreateDatabaseFile((root / "Documents" / "Sarnix.MDB").string());
  CreateDatabaseFile((root / "Named.MDB").string());
  for (const char* name : {"Sarnix.MDB", "Named.MDB"}) {
    EXPECT_TRUE(fs::is_regular_file(root / "disk" / name)) << name;
    // Opened by its real path rather than through the link, to show that a complete database lies
    // there and not merely a file.
    TDbConnection c((root / "disk" / name).string());
    ASSERT_NO_THROW(OpenTestDatabase(c, (root / "disk" / name).string())) << name;
  }
  // Renaming a finished file onto the link itself would have replaced the link; it must still be
  // one.
  EXPECT_TRUE(fs::is_symlink(root / "Named.MDB"));
  // The same call worked while the link was dangling. Its target exists now, so it must be
  // refused.
  EXPECT_THROW(CreateDatabaseFile((root / "Named.MDB").string()), EDatabaseError);
  // A name containing ".new-" would be a temporary file left behind after the database was put in
  // place.
  for (const auto& e : fs::directory_iterator(root / "disk"))
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();
}

// Size is the length limit of text columns, such as 30 for ProductName; the other types, memo
// included, have size 0.
TEST_F(SchemaTest, ColumnTypesMapToTheirFieldTypes) {
  struct Case {
    const char* column;
    TFieldType type;
    int size;
  };
  for (const Case& k : {Case{"ProductName", ftString, 30}, Case{"SampleNumber", ftString, 10},
                        Case{"Notes", ftMemo, 0}, Case{"TestDate", ftDate, 0}, Case{"TestTime", ftTime, 0},
                        Case{"TestType", ftSmallint, 0}, Case{"SampleID", ftInteger, 0},
                        Case{"FillDensity", ftFloat, 0}, Case{"Shearing", ftBoolean, 0},
                        Case{"ResultName", ftString, 50}, Case{"StepTime", ftInteger, 0}}) {
    // The lookup takes a column name without a table, so a name used in several tables, such as
    // ProductName, has to mean the same type in them all. A null result stops the test before it
    // is dereferenced.
    const TSchemaColumn* c = FindSchemaColumn(k.column);
    ASSERT_NE(c, nullptr) << k.column;
    EXPECT_EQ(c->Type, k.type) << k.column;
    EXPECT_EQ(c->Size, k.size) << k.column;
  }
}

TEST_F(SchemaTest, KeysRejectDuplicates) {
  CreateDatabaseFile(file);
  TDbConnection c(file);
  c.Open();
  // The parent row for the inserts below: Stress Data refuses a SampleID that has no row in Sample
  // Information.
  c.Execute("INSERT INTO \"Sample Information\" (SampleID, ProductName) VALUES (1, 'P')");
  const char* const inserts[] = {
      "INSERT INTO \"Stress Data\" (SampleID, StepNumber) VALUES (1, 3)",
      "INSERT INTO \"Test Templates\" (TestTemplateName) VALUES ('My Test')",
      "INSERT INTO \"Sample Templates\" (SampleTemplateName) VALUES ('Flour')",
      "INSERT INTO \"Report Templates\" (ReportTemplateName, ReportType) VALUES ('R', 1)",
      "INSERT INTO \"Consolidation Loci\" (SampleID, LocusNo, DataNo) VALUES (1, 2, 0)",
      "INSERT INTO \"Vuzi Curves\" (SampleID, CurveType, DataNo) VALUES (1, 0, 3)",
      "INSERT INTO \"Displacements\" (SampleID, LocusNo) VALUES (1, 9)",
      "INSERT INTO \"Wall Angles\" (SampleID, LocusNo, Displacement, NormalStress) VALUES (1, 1, 6, 2.5)",
      "INSERT INTO \"Densities\" (SampleID, StressNo) VALUES (1, 4)",
      "INSERT INTO \"Statistics\" (ResultID) VALUES (7)",
  };
  for (const char* sql : inserts) {
    // The first run must succeed, as an exception here would end the test. Only then does the
    // failure of the identical second run show that the key refused it, and not a mistake in the
    // statement.
    c.Execute(sql);
    EXPECT_THROW(c.Execute(sql), EDatabaseError) << sql;
  }
  // Names compare without case, so a name differing only in case is the same key.
  EXPECT_THROW(c.Execute("INSERT INTO \"Test Templates\" (TestTemplateName) VALUES ('MY TEST')"), EDatabaseError);
  // The same template name with another report type is a different key.
  EXPECT_NO_THROW(c.Execute("INSERT INTO \"Report Templates\" (ReportTemplateName, ReportType) VALUES ('R', 2)"));
  // Tables without a key take repeated rows.
  for (int i = 0; i < 2; ++i) {
    // These four inserts run twice with the same values; an exception in the second round would
    // mean that a key had been added to one of the tables.
    c.Execute("INSERT INTO \"Result Sets\" (SampleID, ResultID) VALUES (1, 1)");
    c.Execute("INSERT INTO \"Report Data Sets\" (ReportTemplateName, SampleID) VALUES ('R', 1)");
    c.Execute("INSERT INTO \"Test Stresses\" (StepNumber) VALUES (1)");
    c.Execute("INSERT INTO \"Raw Data\" (SampleID, Time) VALUES (1, 0.5)");
  }
}

TEST_F(SchemaTest, SampleIDsAreNumberedAndNeverReused) {
  CreateDatabaseFile(file);
  TDbConnection c(file);
  c.Open();
  // A NULL SampleID and one left out are both numbered by the database, so A gets 1 and B gets 2.
  c.Execute("INSERT INTO \"Sample Information\" (SampleID, ProductName) VALUES (NULL, 'A')");
  c.Execute("INSERT INTO \"Sample Information\" (ProductName) VALUES ('B')");
  EXPECT_EQ(c.LastInsertRowId(), 2);
  // Deletes the highest number on purpose. An SQLite key without AUTOINCREMENT continues from the
  // largest one present and would give 2 again; C must get 3, so that an old number never points
  // to another sample.
  c.Execute("DELETE FROM \"Sample Information\" WHERE SampleID = 2");
  c.Execute("INSERT INTO \"Sample Information\" (ProductName) VALUES ('C')");
  EXPECT_EQ(c.LastInsertRowId(), 3);
}

TEST_F(SchemaTest, StressRowsGoWithTheirSampleAndTextsIgnoreCase) {
  CreateDatabaseFile(file);
  TDbConnection c(file);
  c.Open();
  // Two samples that share batch and sample number, so that the delete below can be seen to leave
  // the rows of the second one alone.
  c.Execute("INSERT INTO \"Sample Information\" (SampleID, ProductName, BatchNumber, SampleNumber) VALUES "
            "(1, 'Flour', 'B1', 's1'), (2, 'Sugar', 'B1', 's1')");
  for (int id = 1; id <= 2; ++id)
    for (int step = 1; step <= 3; ++step)
      c.Execute("INSERT INTO \"Stress Data\" (SampleID, StepNumber) VALUES (" + std::to_string(id) + ", " +
                std::to_string(step) + ")");
  // A step of a data set that does not exist is refused.
  EXPECT_THROW(c.Execute("INSERT INTO \"Stress Data\" (SampleID, StepNumber) VALUES (9, 1)"), EDatabaseError);

  // Nothing deletes the stress rows directly; the three steps of sample 1 must go through the
  // foreign key, while those of sample 2 stay.
  c.Execute("DELETE FROM \"Sample Information\" WHERE SampleID = 1");
  EXPECT_EQ(Count(c, "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = 1"), 0);
  EXPECT_EQ(Count(c, "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = 2"), 3);

  // The row was stored as 'Sugar', 'B1' and 's1'; each of the three texts is looked up in the
  // other case.
  EXPECT_EQ(Count(c, "SELECT COUNT(*) FROM \"Sample Information\" WHERE ProductName = 'SUGAR' AND "
                     "BatchNumber = 'b1' AND SampleNumber = 'S1'"),
            1);
  // A leading brace tells the standard templates from the user's own, and the two patterns must
  // split these rows one and one.
  c.Execute("INSERT INTO \"Test Templates\" (TestTemplateName) VALUES ('{Standard Density Test}'), ('My Test')");
  EXPECT_EQ(Count(c, "SELECT COUNT(*) FROM \"Test Templates\" WHERE TestTemplateName LIKE '{%'"), 1);
  EXPECT_EQ(Count(c, "SELECT COUNT(*) FROM \"Test Templates\" WHERE TestTemplateName NOT LIKE '{%'"), 1);
}

// A new database is as writable as any other new file: with the umask of the machine's common
// folder the operators' group may write it.
TEST_F(SchemaTest, NewDatabaseFollowsTheUmask) {
  // The expected modes are 0666 without the mask bits: 022 gives 0644, 002 gives 0664 and 007
  // gives 0660. A file first made private under a temporary name would fail here if it kept its
  // narrower mode.
  for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{007}}) {
    // The umask belongs to the whole process, so the old one is kept and put back right after the
    // file is made.
    const mode_t saved = ::umask(mask);
    // The mask appears in decimal in the name (022 becomes 18), which still gives each round a
    // file of its own.
    const std::string name = (root / ("umask" + std::to_string(mask) + ".mdb")).string();
    CreateDatabaseFile(name);
    ::umask(saved);
    EXPECT_EQ(fs::status(name).permissions(), static_cast<fs::perms>(0666 & ~mask)) << std::oct << mask;
  }
}

TEST_F(SchemaTest, AnExistingDatabaseIsNeverOverwritten) {
  {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // database is asked for.
    std::ofstream(file) << "user data";
  }
  // The refusal rests on the file being there, not on its content: plain text is protected just as
  // a database would be.
  EXPECT_THROW(CreateDatabaseFile(file), EDatabaseError);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "user data");
}

// An existing "Sarnix.MDB" that the program could not use is reported with what is wrong, and
// left as it was.
TEST_F(SchemaTest, SetupSaysWhatIsWrongWithAnExistingDatabase) {
  ResetProgramState();
  TSetupFolders f{(root / "cfg").string(), (root / "shared").string(), (root / "prog").string()};
  const std::string db = (root / "shared" / "Sarnix.MDB").string();
  // make puts one kind of unusable file at the database path, and problem is a part of the text
  // that the report must contain for it.
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"empty", [&] { std::ofstream(db).close(); }, "not a Sarnix database"},
      {"text", [&] { std::ofstream(db) << "shopping list"; }, "not a database"},
      {"foreign",
       [&] {
         TDbConnection c(db);
         c.CreateIfMissing = true;
         c.Open();
         // A sound SQLite file with someone else's table, so it opens without error and must be
         // told apart by its content. DELETE journaling leaves no "-wal" file beside it, so one
         // found later would come from the set-up.
         c.ExecuteRaw("PRAGMA journal_mode = DELETE; CREATE TABLE Music (Title TEXT);");
       },
       "not a Sarnix database"},
      {"read-only",
       [&] {
         // A proper database whose only fault is the missing write permission, so the report has
         // to name that and not the content.
         CreateDatabaseFile(db);
         fs::permissions(db, fs::perms::owner_read);
       },
       "read-only"},
      {"folder", [&] { fs::create_directories(db); }, "is a folder"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Clears the settings and program folders as well, so no case finds what the set-up made in
    // the one before.
    fs::remove_all(root);
    fs::create_directories(root / "shared");
    k.make();
    std::string before;
    // The folder case has no bytes to compare, so the content is kept and checked only for regular
    // files.
    if (fs::is_regular_file(db)) {
      std::ifstream in(db, std::ios::binary);
      before.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto lines = SetupInstallation(f);
    std::string line;
    for (const auto& l : lines)
      if (l.find("Sarnix.MDB") != std::string::npos) line = l;
    // rfind with position 0 matches only at the start of the line. If no line names the database,
    // line stays empty and this check fails too.
    EXPECT_EQ(line.rfind(kNotUsable, 0), 0u) << line;
    EXPECT_NE(line.find(k.problem), std::string::npos) << line;
    if (fs::is_regular_file(db)) {
      std::ifstream in(db, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
      // Opening a database in write-ahead mode would leave this file beside it; the set-up has to
      // look without leaving such a trace.
      EXPECT_FALSE(fs::exists(db + "-wal"));
    }
  }
  ResetProgramState();
}

// A "Blank_Raw_Data.RAW" that is no raw-data file (a few bytes of text) is not "found": the
// set-up says what it is and how to get out, and leaves it as it is.
TEST_F(SchemaTest, SetupSaysWhenTheBlankRawDataFileIsNone) {
  ResetProgramState();
  TSetupFolders f{(root / "cfg").string(), (root / "shared").string(), (root / "prog").string()};
  const std::string raw = (root / "shared" / kBlankRawDataFileName).string();
  fs::create_directories(root / "shared");
  std::ofstream(raw) << "8 bytes.";
  const auto lines = SetupInstallation(f);
  // The whole line is compared, path and advice included, so a change of wording in the set-up
  // needs the same change here.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      std::string(kNotUsable) + raw + ": it is not a raw-data file; move it away and run again"),
            lines.end())
      << Joined(lines);
  std::ifstream in(raw, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "8 bytes.");
  ResetProgramState();
}

// The installation step, run twice: the second run finds everything and changes nothing.
TEST_F(SchemaTest, SetupTwiceChangesNothingTheSecondTime) {
  ResetProgramState();
  TSetupFolders f{(root / "cfg").string(), (root / "shared").string(), (root / "prog").string()};
  const auto first = SetupInstallation(f);
  // Seven lines, one for each thing the set-up makes; the second run must report the same number,
  // as found and not created.
  ASSERT_EQ(first.size(), 7u);
  for (const auto& line : first) EXPECT_EQ(line.rfind("created: ", 0), 0u) << line;

  // Mark the user's database and settings, then run again.
  {
    TDbConnection c((root / "shared" / "Sarnix.MDB").string());
    c.Open();
    // The added row makes the file differ from a fresh database, so one created again on the
    // second run would show in the comparison of bytes. The block closes the connection before the
    // files are read.
    c.Execute("INSERT INTO \"Sample Information\" (ProductName) VALUES ('Kept')");
  }
  std::map<std::string, std::string> before;
  // Maps each file's path to its full content, so comparing two snapshots finds files that were
  // added, removed or changed. Folders are not recorded.
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().string()] = std::string((std::istreambuf_iterator<char>(in)), {});
      }
    return files;
  };
  before = snapshot();
  const auto second = SetupInstallation(f);
  ASSERT_EQ(second.size(), 7u);
  for (const auto& line : second) EXPECT_EQ(line.rfind("found: ", 0), 0u) << line;
  EXPECT_EQ(snapshot(), before);

  // The blank raw-data file is an empty recordset shaped like "Raw Data".
  TDataSet raw;
  raw.LoadFromFile((root / "shared" / kBlankRawDataFileName).string());
  EXPECT_EQ(raw.RecordCount(), 0);
  // Has to hold before the fields are read by index: 13 columns are numbered 0 to 12, with Time at
  // 1 and Shearing, a boolean, at 12.
  ASSERT_EQ(raw.FieldCount(), 13);
  EXPECT_EQ(raw.Fields(1).FieldName, "Time");
  EXPECT_EQ(raw.Fields(12).DataType, ftBoolean);

  // The program folder's settings file holds the defaults.
  SettingsFolder = (root / "prog").string() + "/";
  INIinfoRec info;
  // Starts from a value other than the default, so the 1 expected below must have come from
  // reading the settings.
  info.Load = 3;
  ReadSettings(info);
  EXPECT_EQ(info.Load, 1);
  EXPECT_EQ(info.AxialSpeed, 10);
  ResetProgramState();
}

}  // namespace
