/*
 * Runs the analysis command line in-process against a small database and checks its exit code, CSV
 * output and error text. Before each test the fixture makes a database file holding one flow
 * function data set, whose id the tests pass as the sample. The tests then check the tables,
 * results and warnings printed for it, the effect of choosing further density and wall data sets,
 * and the refusal of bad arguments. The two output streams are shared by all runs of a test and
 * emptied at the start of each, so text needed later must be copied first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "AnalysisEngineCsv.h"
#include "AnalysisTestSupport.h"
#include "CsvLines.h"
#include "Connection.h"
#include "FlowFunctionFixture.h"
#include "ProgramState.h"


namespace {

using csvtest::Cells;
using csvtest::Lines;

class SarnixAnalyzeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Naming the file after the running test keeps the tests of this fixture from sharing a
    // database.
    file = AnalysisFixtureFile(::testing::UnitTest::GetInstance()->current_test_info()->name());
    TDbConnection connection(file);
    connection.Open();
    id = AddFlowFunctionDataSet(connection);
  }
  void TearDown() override {
    std::filesystem::remove(file);
    ResetProgramState();
  }
  int Run(const std::vector<std::string>& args) {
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
  // An empty line ends the loci table, and the next table starts with its own header.
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6].substr(0, 45), "Table,SampleID,CurveType,DataNo,Slope,Interce");
  const std::vector<std::string> curve = Cells(lines[7]);
  ASSERT_EQ(curve.size(), 23u);
  EXPECT_EQ(curve[0], "Vuzi Curves");
  EXPECT_REL(std::stod(curve[4]), 0.1907823867, 1e-8);
  EXPECT_REL(std::stod(curve[6]), 0.297466621, 1e-8);
  // The results beside the rows, then the messages, one plain line each.
  const auto messages = std::find(lines.begin(), lines.end(), "Message,Text");
  ASSERT_NE(messages, lines.end());
  // The search stops at the message header, so a result printed after it would count as not found.
  EXPECT_NE(std::find(lines.begin(), messages, "Result,Steady State Gradient,0.50"), messages);
  for (auto it = messages + 1; it != lines.end(); ++it) {
    // Every line down to the end must be a warning, which rules out error messages and trailing
    // blank lines too.
    EXPECT_EQ(it->substr(0, 8), "Warning,") << *it;
    EXPECT_NE(*it, "Warning,\"\"");
    EXPECT_NE(*it, "Warning,\"Warning:\"");
  }

  // Other inputs: a flow factor at which the flow function never meets the flow factor line.
  ASSERT_EQ(Run({"--sample-id", std::to_string(id), "--flow-factor", "5", "--plane", file}), 0) << err.str();
  // The zeros are CurveType and DataNo, and 0.19 begins the slope. It agrees with the 0.1907
  // above: the changed flow factor leaves the fitted line as it was. The file name may also come
  // last.
  EXPECT_NE(out.str().find("Vuzi Curves," + std::to_string(id) + ",0,0,0.19"), std::string::npos) << out.str();
}

TEST_F(SarnixAnalyzeTest, ChosenDensityAndWallDataSetsOfTheHopperDesign) {
  int density = 0, wall = 0;
  {
    // The inner block closes this connection before the tool opens the same file.
    TDbConnection connection(file);
    connection.Open();
    connection.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, "
                       "FillStress, TestType, StressCount) VALUES ('Chalk', 'B2', 'S2', 500, 0.5, 3, 2)");
    // Must be read before the next insert, which would replace the id.
    density = static_cast<int>(connection.LastInsertRowId());
    connection.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, "
                       "FillStress, TestType, StressCount) VALUES ('Steel', 'B3', 'S3', 0, 0, 2, 0)");
    wall = static_cast<int>(connection.LastInsertRowId());
    // Counts on across both data sets: the density rows get steps 1 and 2, the wall rows 3 to 6.
    int step = 0;
    auto row = [&](int sample, int locus, double normal, double shear, double rho) {
      // The normal stress is bound three times, as stress setpoint, conditioning setpoint and
      // measured value, so the rows describe steps that met their setpoints exactly.
      connection.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, "
                         "ConditionStpt, NormalStress, ShearStress, Density) VALUES (:a, :b, 1, :c, :d, :e, :f, "
                         ":g, :h)",
                         {sample, ++step, normal, locus, normal, normal, shear, rho});
    };
    row(density, 0, 2, 0, 520);
    row(density, 0, 8, 0, 560);
    // Wall steps at falling stress, tau = 0.5 sigma + 2: steep at low stress.
    for (const double n : {8.0, 5.0, 2.0, 1.0}) row(wall, 1, n, 0.5 * n + 2, 0);
  }
  const std::string sample = std::to_string(id);
  ASSERT_EQ(Run({file, "--sample-id", sample}), 0) << err.str();
  const std::string plain = out.str();
  EXPECT_NE(plain.find("Result,Fill Density,650.0"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Result,Rathole Diameter at 8000 mm,"), std::string::npos) << plain;
  // Without a wall data set no hopper angle is printed; the run with both sets below must add it.
  EXPECT_EQ(plain.find("Hopper Half Angle"), std::string::npos);

  ASSERT_EQ(Run({file, "--sample-id", sample, "--density-set", std::to_string(density), "--wall-set",
                 std::to_string(wall)}),
            0)
      << err.str() << out.str();
  const std::string chosen = out.str();
  EXPECT_NE(chosen.find("Result,Critical Hopper Half Angle,"), std::string::npos) << chosen;
  EXPECT_NE(chosen.find("Result,Hopper Half Angle of Locus 1,"), std::string::npos) << chosen;
  EXPECT_NE(chosen, plain);

  // The wall friction data set itself: its maximum wall locus labels, tau = 0.5 sigma + 2.
  ASSERT_EQ(Run({file, "--sample-id", std::to_string(wall)}), 0) << err.str() << out.str();
  // The points lie exactly on one line, so the fit returns its gradient 0.5 and cohesion 2, and
  // the angle is atan(0.5) = 26.57 degrees, printed as 26.6.
  EXPECT_NE(out.str().find("Result,Maximum Wall Gradient,0.50\nResult,Maximum Wall Cohesion,2.000\n"
                           "Result,Maximum Wall Angle,26.6\n"),
            std::string::npos)
      << out.str();

  // Data sets of the wrong test type, or unknown, are refused.
  EXPECT_EQ(Run({file, "--sample-id", sample, "--density-set", std::to_string(wall)}), 2);
  EXPECT_EQ(err.str(), "--density-set: data set " + std::to_string(wall) + " is no bulk density test\n");
  EXPECT_EQ(Run({file, "--sample-id", sample, "--wall-set", "99"}), 2);
  EXPECT_EQ(err.str(), "--wall-set: data set 99 not found\n");
}

TEST_F(SarnixAnalyzeTest, WrongCommandLinesAndUnknownDataSets) {
  struct Bad {
    std::string option, value, message;
  };
  // Number parsers commonly accept nan and -inf, yet both must be refused here. Zero fails as
  // well, since the limit itself is excluded, and 1.5 fails because an id must be whole.
  for (const Bad& bad : {Bad{"--flow-factor", "0", "--flow-factor: '0' must be above 0"},
                         Bad{"--bin-height", "-1", "--bin-height: '-1' must be above 0"},
                         Bad{"--bin-diameter", "nan", "--bin-diameter: 'nan' is not a number"},
                         Bad{"--index-stress", "-inf", "--index-stress: '-inf' is not a number"},
                         Bad{"--density-set", "1.5", "--density-set: '1.5' is no data set id"}}) {
    SCOPED_TRACE(bad.option);
    EXPECT_EQ(Run({file, "--sample-id", std::to_string(id), bad.option, bad.value}), 2);
    // Only the first line is compared, which leaves open what may follow the message.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), bad.message);
    EXPECT_TRUE(out.str().empty());
  }
  EXPECT_EQ(Run({file}), 2);
  EXPECT_EQ(Run({file, "--sample-id", "x"}), 2);
  EXPECT_EQ(err.str().substr(0, 32), "--sample-id: 'x' is not a number");
  EXPECT_EQ(Run({file, "--sample-id", "1", "--bogus"}), 2);
  EXPECT_EQ(Run({file, "--sample-id", "99"}), 2);
  // Here the whole error text is compared: a well-formed but unknown id gives this one line and
  // nothing more.
  EXPECT_EQ(err.str(), "data set 99 not found in " + file + "\n");
  EXPECT_EQ(Run({file + ".missing", "--sample-id", "1"}), 2);
  // Covers only the last run, the one with the missing file, because each run clears the output
  // first.
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
