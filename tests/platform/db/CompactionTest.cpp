#include <gtest/gtest.h>

#include <fstream>

#include "Compaction.h"
#include "DbTestSupport.h"
#include "Exceptions.h"

namespace {

TEST(Compaction, KeepsEveryRowAndShrinksTheFile) {
  TempFolder dir;
  const std::string file = dir.File("Sarnix.MDB");
  const std::string temp = dir.File("TEMPSarnix.MDB");
  MakeTestDatabase(file);
  {
    TDbConnection c(file);
    c.Open();
    c.BeginTrans();
    for (int i = 0; i < 3000; ++i)
      c.Execute(R"(INSERT INTO "Sample Information" (ProductName, BatchNumber) VALUES (:P, :N))",
                {Variant("P" + std::to_string(i)), Variant(std::string(200, 'n'))});
    c.CommitTrans();
    c.Execute(R"(DELETE * FROM "Sample Information" WHERE SampleID > 1000)");
  }
  std::ofstream(temp) << "leftover of an interrupted compaction";
  const auto before = std::filesystem::file_size(file);
  CompactDatabaseFile(file, temp);
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_LT(std::filesystem::file_size(file), before);
  EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Sample Information")"), 1000);
  EXPECT_EQ(CountRows(file, R"(SELECT COUNT(*) FROM "Stress Data")"), 6);
  TDbConnection c(file);
  c.Open();
  TSqlStatement check(c.Handle(), "PRAGMA integrity_check");
  ASSERT_TRUE(check.Step());
  EXPECT_EQ(check.Column(0).AsString(), "ok");
}

TEST(Compaction, FailureLeavesTheOriginal) {
  TempFolder dir;
  const std::string file = dir.File("Sarnix.MDB");
  std::ofstream(file) << "not a database at all, but the operator's file";
  EXPECT_THROW(CompactDatabaseFile(file, dir.File("TEMPSarnix.MDB")), EDatabaseError);
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "not a database at all, but the operator's file");
  EXPECT_FALSE(std::filesystem::exists(dir.File("TEMPSarnix.MDB")));
  EXPECT_THROW(CompactDatabaseFile(dir.File("none.MDB"), dir.File("TEMPnone.MDB")), EDatabaseError);
}

}  // namespace
