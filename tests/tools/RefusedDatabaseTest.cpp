// The tools that open a test database (the console's test run, sarnix-analyze in
// its three modes) refuse a file that is not a writable Sarnix database with one clear message
// and leave it byte for byte as it was: an empty file, another program's SQLite file and a
// read-only test database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ComparisonCsv.h"
#include "Connection.h"
#include "ConsoleRun.h"
#include "ProgramState.h"
#include "Schema.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RefusedDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = testsupport::MakePrivateTempFolder("sarnix_refused_db");
    fs::create_directories(folder);
    // The file must carry the standard database name because the console run is given only the
    // folder, while the analysis runs get the full path.
    file = folder / kDatabaseFileName;
  }
  void TearDown() override {
    fs::remove_all(folder);
    ResetProgramState();
  }
  fs::path folder, file;
};

TEST_F(RefusedDatabaseTest, EveryToolRefusesTheFileAndLeavesItAsItWas) {
  struct Kind {
    const char* name;
    std::function<void(const std::string&)> make;
    // A part of the expected message, searched for in the combined output of the tool.
    const char* message;
  };
  const std::vector<Kind> kinds = {
      {"empty", [](const std::string& f) { std::ofstream(f).close(); }, "not a Sarnix database"},
      {"foreign",
       [](const std::string& f) {
         TDbConnection c(f);
         c.CreateIfMissing = true;
         c.Open();
         // With the rollback journal the committed table lies in the main file, so the byte
         // comparison covers it and the set-up leaves no side file that the later checks would
         // find.
         c.ExecuteRaw("PRAGMA journal_mode = DELETE; CREATE TABLE Recipes (Name TEXT); "
                      "INSERT INTO Recipes VALUES ('bread');");
       },
       "not a Sarnix database"},
      {"read-only",
       [](const std::string& f) {
         CreateDatabaseFile(f);
         // Replaces the whole mode, so no write bit is left. The file can still be removed between
         // runs, since that depends on the rights of the folder.
         fs::permissions(f, fs::perms::owner_read | fs::perms::group_read);
       },
       "read-only"},
  };
  const std::string db = file.string();
  struct Tool {
    const char* name;
    std::function<int(std::ostream&, std::ostream&)> run;
  };
  const std::vector<Tool> tools = {
      {"instrument-console --run",
       [&](std::ostream& out, std::ostream& err) {
         return RunConsoleTemplateModes({"--run", "{Standard Vuzi Function Test}", "--fast", "--db", folder.string()},
                                        out, err)
             .value_or(-1);
       }},
      {"sarnix-analyze --sample-id", [&](std::ostream& out, std::ostream& err) {
         return RunSarnixAnalyzeModes({db, "--sample-id", "1"}, out, err);
       }},
      {"sarnix-analyze --compare", [&](std::ostream& out, std::ostream& err) {
         return RunSarnixAnalyzeModes({db, "--compare", "1,2"}, out, err);
       }},
      {"sarnix-analyze --stats", [&](std::ostream& out, std::ostream& err) {
         return RunSarnixAnalyzeModes({db, "--stats", "1,2"}, out, err);
       }},
  };
  for (const Kind& kind : kinds) {
    for (const Tool& tool : tools) {
      SCOPED_TRACE(std::string(kind.name) + " / " + tool.name);
      // Each of the 12 pairs of kind and tool starts from a newly made file, so nothing one tool
      // does can affect the next.
      fs::remove_all(folder);
      fs::create_directories(folder);
      kind.make(db);
      // Read after the file is made and before the tool runs, so that any difference later comes
      // from the tool.
      const std::string before = Bytes(file);
      std::ostringstream out, err;
      EXPECT_NE(tool.run(out, err), 0);
      // The streams are joined because the test does not fix which of the two carries the refusal.
      const std::string text = out.str() + err.str();
      EXPECT_NE(text.find(kind.message), std::string::npos) << text;
      EXPECT_NE(text.find(db), std::string::npos) << text;
      // This text would show that the tool had gone on to query the file instead of refusing it
      // first.
      EXPECT_EQ(text.find("no such table"), std::string::npos) << text;
      EXPECT_TRUE(Bytes(file) == before);
      // A side file would be a trace of opening the database that comparing the main file alone
      // cannot show.
      EXPECT_FALSE(fs::exists(db + "-wal"));
      EXPECT_FALSE(fs::exists(db + "-journal"));
      ResetProgramState();
    }
  }
}

}  // namespace
