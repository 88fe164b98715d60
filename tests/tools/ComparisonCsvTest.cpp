#include "ComparisonCsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "AnalysisTestSupport.h"
#include "CsvLines.h"
#include "FullDiskTriggers.h"
#include "Comparison.h"
#include "ThreeDataSetsTest.h"

namespace {

using csvtest::Cells;
using csvtest::Lines;

// The lines of one section: those starting with `name` + ",".
std::vector<std::vector<std::string>> Section(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines)
    if (line.rfind(name + ",", 0) == 0) rows.push_back(Cells(line));
  return rows;
}

class ComparisonCsvTest : public ThreeDataSetsTest {
protected:
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), (root / "Sarnix.MDB").string());
    return RunSarnixAnalyzeModes(args, out, err);
  }
  std::ostringstream out, err;
};

TEST_F(ComparisonCsvTest, CompareModePrintsTheRowsOfEverySlot) {
  // The wall friction data set goes first: slot 1, DataNo 1.
  ASSERT_EQ(Run({"--compare", "3,1,2"}), 0) << err.str() << out.str();
  const auto lines = Lines(out.str());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "Slot Header,DataNo,SampleID,ProductName,BatchNumber,SampleNumber,TestType,FrictionHeader,"
            "FrictionSigma1Shown,DensityHeader,DensitySigma1Shown");
  EXPECT_EQ(lines[1], "Slot Header,1,3,Steel,B1,S1,Wall Friction,Stress (kPa),0,Stress (kPa),0");
  EXPECT_EQ(lines[2], "Slot Header,2,1,Flour,B1,S1,Vuzi Function,(kPa),1,(kPa),1");
  EXPECT_EQ(lines[3], "Slot Header,3,2,Sugar,B1,S1,Vuzi Function,(kPa),1,(kPa),1");
  EXPECT_EQ(lines[6], "Group Maximum Stress,6,Based on densities at 6.000 kPa");

  // Rows of each data set under its slot only, in slot order: nine on the wall slot (five
  // maximum-locus points, the fill point, three density steps), three on each flow slot.
  const auto loci = Section(lines, "Consolidation Loci");
  ASSERT_EQ(loci.size(), 15u);
  std::map<std::pair<std::string, std::string>, int> perSlot;
  for (const auto& r : loci) ++perSlot[{r[1], r[3]}];
  EXPECT_EQ(perSlot, (std::map<std::pair<std::string, std::string>, int>{
                         {{"3", "1"}, 9}, {{"1", "2"}, 3}, {{"2", "3"}, 3}}));
  EXPECT_EQ(loci.front()[1], "3");
  EXPECT_EQ(loci.back()[1], "2");

  const auto curves = Section(lines, "Vuzi Curves");
  ASSERT_EQ(curves.size(), 3u);
  ComparisonStore store(db);
  for (const auto& r : curves) {
    SCOPED_TRACE(r[1]);
    const auto stored = store.FindCurve(std::stoi(r[1]), std::stoi(r[3]));
    ASSERT_TRUE(stored);
    EXPECT_REL(std::stod(r[4]), stored->at("Slope"), 1e-9);
  }
  EXPECT_GT(std::stod(curves[1][4]), 0);  // the flow function slots have a slope
  EXPECT_EQ(lines.back(), "Message,Text");
}

TEST_F(ComparisonCsvTest, StatsModeOverTheListedDataSets) {
  // All nineteen results asked for: a list mixing flow functions and a wall friction test
  // leaves only the two density results enabled. Listed by SampleID from slot 9 on.
  ASSERT_EQ(Run({"--stats", "3,1,2,1"}), 0) << err.str() << out.str();
  auto lines = Lines(out.str());
  auto sets = Section(lines, "Result Sets");
  ASSERT_EQ(sets.size(), 6u);
  for (const auto& r : sets) EXPECT_EQ(r[2], r[3]) << "samporder is the list position";
  EXPECT_EQ(sets[0], (std::vector<std::string>{"Result Sets", "0", "1", "1", "16", "Fill Bulk Density", "400", "10"}));
  auto stats = Section(lines, "Statistics");
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0], (std::vector<std::string>{"Statistics", "16", "400", "800", "600", "200"}));
  EXPECT_EQ(stats[1][1], "17");
  EXPECT_EQ(lines.back(), "Message,Text");

  // The flow functions alone with a list of results; the wall result stays disabled.
  ASSERT_EQ(Run({"--stats", "1,2", "--results", "1,12,16", "--flow-factor", "1.3"}), 0) << err.str();
  lines = Lines(out.str());
  sets = Section(lines, "Result Sets");
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[0][4], "1");
  EXPECT_EQ(sets[0][5], "Vuzi Function Slope");
  EXPECT_EQ(sets[1][4], "16");
  stats = Section(lines, "Statistics");
  ASSERT_EQ(stats.size(), 2u);
  const double slope1 = std::stod(sets[0][6]), slope2 = std::stod(sets[2][6]);
  EXPECT_GT(slope1, 0);
  EXPECT_NEAR(std::stod(stats[0][2]), std::min(slope1, slope2), 1e-7);  // values in single precision
  EXPECT_NEAR(std::stod(stats[0][3]), std::max(slope1, slope2), 1e-7);
  // Nothing of an earlier statistics list is left.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE SampleID = 3 AND DataNo >= 9"), 0);
}

// A run that fails part way stores nothing: the rows of the run before are not printed as its
// own, only the error is.
TEST_F(ComparisonCsvTest, StatsModePrintsNoRowsOfARunThatWasNotStored) {
  ASSERT_EQ(Run({"--stats", "1,2"}), 0) << err.str() << out.str();
  ASSERT_FALSE(Section(Lines(out.str()), "Statistics").empty());
  db.ExecuteRaw("CREATE TRIGGER \"full\" BEFORE INSERT ON \"Consolidation Loci\" WHEN NEW.DataNo = 10 "
                "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END");
  EXPECT_EQ(Run({"--stats", "2,1"}), 1) << err.str() << out.str();
  const auto lines = Lines(out.str());
  EXPECT_TRUE(Section(lines, "Result Sets").empty()) << out.str();
  EXPECT_TRUE(Section(lines, "Statistics").empty()) << out.str();
  EXPECT_NE(out.str().find("database or disk is full"), std::string::npos) << out.str();
}

// A comparison whose rows the database refused prints none: they are read back from the
// tables, where that slot holds the rows of the run before (another flow factor). The messages
// say what was not written, and the exit says the run failed.
TEST_F(ComparisonCsvTest, CompareModePrintsNoRowsOfARunThatWasNotStored) {
  ASSERT_EQ(Run({"--compare", "1,2"}), 0) << err.str() << out.str();
  ASSERT_FALSE(Section(Lines(out.str()), "Vuzi Curves").empty());
  const FullDiskTriggers full(db, {"Vuzi Curves"}, "NEW.DataNo = 2");
  EXPECT_EQ(Run({"--compare", "1,2", "--flow-factor", "1.6"}), 1) << err.str() << out.str();
  const auto lines = Lines(out.str());
  for (const char* section : {"Slot Header", "Consolidation Loci", "Vuzi Curves"})
    EXPECT_TRUE(Section(lines, section).empty()) << section << "\n" << out.str();
  EXPECT_NE(out.str().find("No comparison rows were written: the comparison results of data set #2 could not be "
                           "stored in the database."),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("database or disk is full"), std::string::npos) << out.str();
}

TEST_F(ComparisonCsvTest, CompareAnalysesEverySlotAtTheFinalGroupStress) {
  // A bulk density test up to 3 kPa after the wall friction test (up to 6 kPa): the group
  // stress falls to 3 kPa, and the wall slot's group density follows it.
  const int bulk = Sample("Chalk", 3, 700, 2);
  Step(bulk, 0, 1, 1, 0, 720, 0, 0);
  Step(bulk, 0, 1, 3, 0, 760, 0, 0);
  ASSERT_EQ(Run({"--compare", "3," + std::to_string(bulk)}), 0) << err.str() << out.str();
  const auto lines = Lines(out.str());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Group Maximum Stress,3,Based on densities at 3.000 kPa"),
            lines.end());
  ComparisonStore store(db);
  EXPECT_DOUBLE_EQ(store.FindCurve(3, 1)->at("GrpMaxDens"), 835);  // between 820 at 2 and 850 at 4 kPa
  EXPECT_DOUBLE_EQ(store.FindCurve(bulk, 2)->at("GrpMaxDens"), 760);
}

TEST_F(ComparisonCsvTest, StatsRoundEachResultToItsOwnDecimals) {
  ASSERT_EQ(Run({"--stats", "1,2", "--results", "1,4,6,7"}), 0) << err.str() << out.str();
  const auto lines = Lines(out.str());
  const std::map<std::string, std::size_t> places{{"1", 2}, {"4", 0}, {"6", 1}, {"7", 1}};
  const auto sets = Section(lines, "Result Sets");
  ASSERT_EQ(sets.size(), 8u);
  for (const auto& r : sets) {
    SCOPED_TRACE(r[4]);
    const double value = std::stod(r[6]);
    const double scale = std::pow(10.0, static_cast<double>(places.at(r[4])));
    EXPECT_NEAR(value * scale, std::round(value * scale), 1e-3 * scale) << r[6];
  }
  for (const auto& r : Section(lines, "Statistics")) {
    const double scale = std::pow(10.0, static_cast<double>(places.at(r[1])));
    for (int k = 2; k <= 5; ++k) EXPECT_NEAR(std::stod(r[k]) * scale, std::round(std::stod(r[k]) * scale), 1e-6);
  }
}

// The wall friction angle of the maximum wall locus (shear 0.4 x normal + 0.2) at the wall angle
// stress given, at 10 kPa without one.
TEST_F(ComparisonCsvTest, StatsTakeTheWallFrictionAngleAtTheStressGiven) {
  struct Case {
    std::vector<std::string> stress;
    double sigma;
  };
  for (const Case& c : {Case{{}, 10}, Case{{"--wall-angle-stress", "5"}, 5}, Case{{"--wall-angle-stress", "0.5"}, 0.5}}) {
    SCOPED_TRACE(c.sigma);
    std::vector<std::string> args{"--stats", "3", "--results", "15"};
    args.insert(args.end(), c.stress.begin(), c.stress.end());
    ASSERT_EQ(Run(args), 0) << err.str() << out.str();
    const auto sets = Section(Lines(out.str()), "Result Sets");
    ASSERT_EQ(sets.size(), 1u) << out.str();
    const double expected = std::atan((0.4 * c.sigma + 0.2) / c.sigma) * 180 / std::acos(-1.0);
    EXPECT_NEAR(std::stod(sets[0][6]), expected, 0.05) << sets[0][6];
  }
}

TEST_F(ComparisonCsvTest, MessagesArePlainLines) {
  // A bulk density test without density steps: a warning naming it, as one plain line.
  Sample("Talc", 3, 300, 0);
  ASSERT_EQ(Run({"--compare", "3,4"}), 0) << err.str() << out.str();
  const auto lines = Lines(out.str());
  const auto at = std::find(lines.begin(), lines.end(), "Message,Text");
  ASSERT_NE(at, lines.end());
  ASSERT_EQ(lines.end() - at, 2) << out.str();
  EXPECT_EQ(*(at + 1),
            "Warning,\"Data set #2 (Talc /B1 /S1) has no density steps; it is not used for the group maximum "
            "stress.\"");
}

TEST_F(ComparisonCsvTest, WrongCommandLinesAndUnknownDataSets) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--compare", "1,2,3,1,2,3,1,2,3"}, {"--compare"},          {"--compare", "1,,2"},
      {"--compare", "0"},                 {"--compare", "x"},     {"--stats", "1", "--compare", "2"},
      {"--stats", "1", "--results", "20"}, {"--compare", "1", "--results", "1"},
      {"--compare", "1", "--flow-factor", "a"}, {"--compare", "99"}, {"--stats", "1,99"},
      {"--compare", "1", "--flow-factor", "0"}, {"--compare", "1", "--bin-height", "-8000"},
      {"--stats", "1", "--bin-diameter", "nan"}, {"--stats", "1", "--index-stress", "inf"},
      {"--compare", "1", "--density-set", "3"}, {"--stats", "3", "--wall-angle-stress", "0"},
      {"--stats", "3", "--wall-angle-stress"}, {"--compare", "3", "--wall-angle-stress", "5"},
  };
  for (const auto& args : wrong) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    EXPECT_EQ(Run(args), 2);
    EXPECT_FALSE(err.str().empty());
  }
  EXPECT_EQ(Run({"--compare", "99"}), 2);
  EXPECT_EQ(err.str(), "data set 99 not found\n");
  // Without a mode the single data set analysis runs.
  EXPECT_EQ(Run({"--sample-id", "1"}), 0) << err.str();
  EXPECT_EQ(out.str().substr(0, 26), "Table,SampleID,LocusNo,Dat");
}

}  // namespace
