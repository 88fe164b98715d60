/*
 * Runs the analyze command inside the test process on a database file and checks its exit code,
 * CSV output and error text. SetUp stores one flow function data set and keeps its id, Run passes
 * the arguments with emptied streams, and two helpers split the output into lines and cells.
 * TearDown removes the file and resets the program state that the run may have changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "AnalysisEngineCsv.h"
#include "AnalysisTestSupport.h"
#include "Connection.h"
#include "ProgramState.h"

// The fixture of AnalysisEngineTest.cpp.
std::string AnalysisFixtureFile(const std::string& name);
int AddFlowFunctionDataSet(TDbConnection& connection);

namespace {

// Empty lines are kept, so the blank line between two tables has its own index.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Cuts at each comma and knows no quoting. An empty cell at the end of a line is lost, so the
// column counts checked below also need text in the last column.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

class SarnixAnalyzeTest : public ::testing::Test {
protected:
  void SetUp() override {
    file = AnalysisFixtureFile(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A local object, so this connection is destroyed before the command works on the same file.
    TDbConnection connection(file);
    connection.Open();
    id = AddFlowFunctionDataSet(connection);
  }
  void TearDown() override {
    std::filesystem::remove(file);
    ResetProgramState();
  }
  int Run(const std::vector<std::string>& args) {
    // A test may call Run several times; without this, its checks would also see the text of
    // earlier runs.
    out.str("");
    err.str("");
    return RunSarnixAnalyze(args, out, err);
  }

  std::string file;
  int id = 0;
  std::ostringstream out, err;
};

TEST_F(SarnixAnalyzeTest, PrintsRowsAndMessagesAsCsv) {
  ASSERT_EQ(Run({file, "--sample-id", std::to_string(id)}), 0) << err.str();
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0],
            "Table,SampleID,LocusNo,DataNo,SigmaE,Sigma1,SigmaC,SigmaCT,Gradient,Angle,Cohesion,CohesionT,Density,"
            "DeltaJ,ArchingDim,ArchingDimT,HopperAngle");
  const std::vector<std::string> locus2 = Cells(lines[2]);
  ASSERT_EQ(locus2.size(), 17u);
  EXPECT_EQ(locus2[0], "Consolidation Loci");
  EXPECT_EQ(locus2[2], "2");
  EXPECT_REL(std::stod(locus2[5]), 5.514634482, 1e-8);
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6].substr(0, 45), "Table,SampleID,CurveType,DataNo,Slope,Interce");
  const std::vector<std::string> curve = Cells(lines[7]);
  ASSERT_EQ(curve.size(), 23u);
  EXPECT_EQ(curve[0], "Vuzi Curves");
  EXPECT_REL(std::stod(curve[4]), 0.1907823867, 1e-8);
  EXPECT_REL(std::stod(curve[6]), 0.297466621, 1e-8);
  EXPECT_EQ(lines[9], "Message,Text");
  for (std::size_t i = 10; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 8), "Warning,") << lines[i];

  // Other inputs: a flow factor at which the flow function never meets the flow factor line.
  ASSERT_EQ(Run({"--sample-id", std::to_string(id), "--flow-factor", "5", "--plane", file}), 0) << err.str();
  EXPECT_NE(out.str().find("Vuzi Curves," + std::to_string(id) + ",0,0,0.19"), std::string::npos) << out.str();
}

TEST_F(SarnixAnalyzeTest, WrongCommandLinesAndUnknownDataSets) {
  EXPECT_EQ(Run({file}), 2);
  EXPECT_EQ(Run({file, "--sample-id", "x"}), 2);
  EXPECT_EQ(err.str().substr(0, 32), "--sample-id: 'x' is not a number");
  EXPECT_EQ(Run({file, "--sample-id", "1", "--bogus"}), 2);
  EXPECT_EQ(Run({file, "--sample-id", "99"}), 2);
  EXPECT_EQ(err.str(), "data set 99 not found in " + file + "\n");
  EXPECT_EQ(Run({file + ".missing", "--sample-id", "1"}), 2);
  // Run emptied the stream first, so this speaks for the last call alone.
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
