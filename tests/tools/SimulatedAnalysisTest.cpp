// Data sets made by whole simulated tests, analysed as the analysis page and sarnix-analyze do:
// a flow function test, a wall friction test and a bulk density test of the standard templates
// run against the simulator into a real test database, then each data set is analysed without
// errors and its result rows are checked for plausibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "../instrument/SequencerTestSupport.h"
#include "AccessorySelection.h"
#include "AnalysisDriver.h"
#include "AnalysisEngineCsv.h"
#include "AnalysisStore.h"
#include "BuiltInTemplates.h"
#include "Connection.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "FormatSettings.h"
#include "RecordingAnalysisView.h"
#include "RunStore.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SimulatedRun.h"
#include "SqlStatement.h"
#include "TestSetup.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

// Rows of one SELECT, each as its numbers.
std::vector<std::vector<double>> Rows(TDbConnection& connection, const std::string& sql) {
  std::vector<std::vector<double>> rows;
  TSqlStatement st(connection.Handle(), sql);
  while (st.Step()) {
    std::vector<double>& row = rows.emplace_back();
    for (int c = 0; c < st.ColumnCount(); ++c) row.push_back(st.Column(c).IsNull() ? NAN : st.Column(c).AsFloat());
  }
  return rows;
}

class SimulatedAnalysisTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    root = testsupport::MakePrivateTempFolder("sarnix_simulated_analysis");
    fs::create_directories(root);
    SharedFolder = root.string() + "/";
    file = SharedFolder + kDatabaseFileName;
    CreateDatabaseFile(file);
    MaintDate = clock.Now();
  }
  void TearDown() override {
    connection.Close();
    fs::remove_all(root);
    ResetProgramState();
  }

  // The settings a built-in test template puts into the set-up, with the given torsion speed.
  static TestSettings TemplateSettings(const TestRec& rec, float torsionSpeed) {
    LidIndex = static_cast<std::uint8_t>(AccessorySelection::LidIndexOfPartNo(rec.Lid));
    TroughIndex = static_cast<std::uint8_t>(AccessorySelection::TroughIndexOfPartNo(rec.Trough));
    SetupTestType = rec.TestType;
    TestSettings s;
    s.TestType = rec.TestType;
    s.ConditionCount = rec.ConditionCount;
    s.StressCount = rec.StressCount;
    s.OptionsSet = rec.OptionsSet;
    s.OptionsSet2 = rec.OptionsSet2;
    s.MaxStress = static_cast<float>(HasOption(rec.OptionsSet, toCustomMaxStress) ? rec.MaxStress
                                                                                   : TestSetup::DefaultMaxStress());
    if (rec.TestType == ttWallFriction)
      s.SpacingValue = rec.ConditionValue;
    else
      s.ConditionTime = rec.ConditionValue;
    s.ConditionStress = rec.ConditionStress;
    s.TorsionSpeed = torsionSpeed;
    s.AxialSpeed = 2;
    return s;
  }

  // Runs a whole simulated test into the database and opens it for the analysis; the SampleID.
  int RunIntoDatabase(const TestSettings& settings, SimulatorConfig instrument = {}) {
    {
      TData_Module module;
      DbRunDataStore samples(module);
      DbStepTableStore steps(module);
      DbStressDataStore stress(module);
      SimulatedRun rig(instrument, {&samples, &steps, &stress});
      AttachRawDataQuery(module, rig.run.Raw());
      RunRequest r;
      r.Product = "Limestone";
      r.Batch = "B-7";
      r.Weight = static_cast<float>(rig.sim.Model().FillGrams());  // what the trough holds
      r.Settings = settings;
      EXPECT_TRUE(rig.Connect());
      EXPECT_TRUE(rig.run.RunTest(r));
      EXPECT_TRUE(rig.RunToEnd());
      EXPECT_EQ(rig.view.stepText, "TEST COMPLETE");
    }
    connection.Open(file);
    return SlotSampleIDs[0];
  }

  void Analyze(int id, int testType) {
    SlotSampleIDs[0] = id;
    SlotTestTypes[0] = static_cast<std::uint8_t>(testType);
    AnalyzeDataSet(engine, view, AnalysisPageInputs{}, "Limestone /B-7 /1");
  }

  // sarnix-analyze on the data set: its exit code, the CSV in `csv`.
  int AnalyzeToCsv(int id, std::string& csv) {
    std::ostringstream out, err;
    const int code = RunSarnixAnalyze({file, "--sample-id", std::to_string(id)}, out, err);
    csv = out.str();
    EXPECT_EQ(err.str(), "");
    return code;
  }

  // The fill point and one density per hold step, density rising with the normal stress.
  void ExpectDensitiesRise(int id, int holdSteps) {
    const auto rows = Rows(connection, "SELECT StressNo, NormalStress, Density FROM Densities WHERE SampleID = " +
                                           std::to_string(id) + " ORDER BY StressNo");
    ASSERT_EQ(rows.size(), holdSteps + 1u);
    EXPECT_GT(rows[0][1], 0);
    EXPECT_GT(rows[0][2], 0);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_GT(rows[i][1], rows[i - 1][1]) << "stress " << i;
      EXPECT_GT(rows[i][2], rows[i - 1][2]) << "stress " << i;
    }
  }

  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  ScopedFormatSettings pinned;
  fs::path root;
  std::string file;
  TDbConnection connection;
  AnalysisStore store{connection};
  AnalysisMessages messages{AnalysisErrorText, AnalysisWarningText};
  BaseDisplayUnits units;
  AnalysisEngine engine{store, messages, units};
  RecordingAnalysisView view;
};

// The standard flow function template: five loci with the tangent option. Each locus has its
// failure point below the consolidation, the fitted flow function gives a flow index, and the
// hopper design either finds the critical arch or marks that it has none.
TEST_F(SimulatedAnalysisTest, FlowFunctionDataSetGivesLociFlowFunctionAndDesignValues) {
  const TestSettings settings = TemplateSettings(BuiltInTests[1], 4);
  const int id = RunIntoDatabase(settings);
  ASSERT_GT(id, 0);
  Analyze(id, ttZuriFunction);
  EXPECT_EQ(AnalysisErrorText, "");
  EXPECT_TRUE(view.ErrorBoxes.empty());

  const auto loci = Rows(connection, "SELECT LocusNo, SigmaE, Sigma1, SigmaC, Angle, Density, ArchingDim FROM "
                                     "[Consolidation Loci] WHERE DataNo = 0 AND SampleID = " + std::to_string(id) +
                                     " ORDER BY LocusNo");
  ASSERT_EQ(loci.size(), settings.ConditionCount);
  double lastSigma1 = 0;
  for (const auto& l : loci) {
    SCOPED_TRACE("locus " + std::to_string(static_cast<int>(l[0])));
    EXPECT_GT(l[1], 0);
    EXPECT_GT(l[2], l[3]);
    EXPECT_GT(l[3], 0);
    EXPECT_GT(l[2], lastSigma1);  // loci in rising consolidation
    EXPECT_GT(l[4], 0);
    EXPECT_LT(l[4], 90);
    EXPECT_GT(l[5], 0);
    EXPECT_TRUE(std::isfinite(l[6]) && l[6] >= 0);
    lastSigma1 = l[2];
  }

  const auto curves = Rows(connection, "SELECT Slope, Intercept, ZuriIndex, ArchNormal, ArchStress, ArchingDim, "
                                       "RatholeDim FROM [Vuzi Curves] WHERE CurveType = 0 AND DataNo = 0 AND "
                                       "SampleID = " + std::to_string(id));
  ASSERT_EQ(curves.size(), 1u);
  const auto& ff = curves[0];
  EXPECT_GT(ff[0], 0);
  // The flow index at 10 kPa is the fitted flow function's sigmaC / sigma1 there.
  ASSERT_TRUE(std::isfinite(ff[2]));
  EXPECT_GT(ff[2], 0);
  EXPECT_NEAR(ff[2], (ff[0] * 10 + ff[1]) / 10, 1e-6);
  // Critical arching: -1 (above the flow factor line) and 0 (never meets it) mark no arch.
  if (ff[3] == -1 || ff[3] == 0) {
    EXPECT_EQ(ff[4], 0);
    EXPECT_EQ(ff[5], 0);
  } else {
    EXPECT_GT(ff[3], ff[4]);
    EXPECT_GT(ff[4], 0);
    EXPECT_TRUE(std::isfinite(ff[5]) && ff[5] > 0);
  }
  EXPECT_TRUE(std::isfinite(ff[6]) && ff[6] >= 0);

  std::string csv;
  EXPECT_EQ(AnalyzeToCsv(id, csv), 0) << csv;
  for (const char* table : {"\nConsolidation Loci,", "\nVuzi Curves,"}) EXPECT_NE(csv.find(table), std::string::npos);
  EXPECT_EQ(csv.find("\nError,"), std::string::npos) << csv;
}

// The standard wall friction template on a wall lid: a wall yield locus per displacement and
// the maximum one, plausible wall friction angles, and the density curve of the hold steps.
TEST_F(SimulatedAnalysisTest, WallFrictionDataSetGivesWallLociAnglesAndDensities) {
  const TestSettings settings = TemplateSettings(BuiltInTests[6], 4);
  const int id = RunIntoDatabase(settings);  // the template's wall lid is the one fitted
  ASSERT_GT(id, 0);
  Analyze(id, ttWallFriction);
  EXPECT_EQ(AnalysisErrorText, "");
  EXPECT_TRUE(view.ErrorBoxes.empty());

  const std::string sample = std::to_string(id);
  const auto loci = Rows(connection, "SELECT LocusNo, Displacement, Gradient, Angle FROM Displacements WHERE "
                                     "SampleID = " + sample + " ORDER BY LocusNo");
  ASSERT_EQ(loci.size(), settings.ConditionCount + 1u);  // and the maximum wall locus
  for (std::size_t i = 0; i < loci.size(); ++i) {
    SCOPED_TRACE("locus " + std::to_string(static_cast<int>(loci[i][0])));
    EXPECT_EQ(loci[i][0], i + 1 < loci.size() ? static_cast<double>(i + 1) : 9.0);
    EXPECT_GT(loci[i][2], 0);
    EXPECT_GT(loci[i][3], 0);
    EXPECT_LT(loci[i][3], 90);
  }
  EXPECT_EQ(loci[1][1], settings.SpacingValue);

  const auto angles = Rows(connection, "SELECT LocusNo, NormalStress, PhiW FROM [Wall Angles] WHERE LocusNo < 9 "
                                       "AND SampleID = " + sample);
  EXPECT_EQ(angles.size(), static_cast<std::size_t>(settings.ConditionCount * settings.StressCount));
  for (const auto& a : angles) {
    EXPECT_GT(a[1], 0);
    EXPECT_GT(a[2], 0) << "locus " << a[0] << " at " << a[1];
    // Well below the solid's own angle of internal friction, as a wall's is.
    EXPECT_LT(a[2], 35) << "locus " << a[0] << " at " << a[1];
  }
  ExpectDensitiesRise(id, settings.StressCount);

  std::string csv;
  EXPECT_EQ(AnalyzeToCsv(id, csv), 0) << csv;
  for (const char* table : {"\nDisplacements,", "\nWall Angles,", "\nDensities,"})
    EXPECT_NE(csv.find(table), std::string::npos);
  EXPECT_EQ(csv.find("\nError,"), std::string::npos) << csv;
}

TEST_F(SimulatedAnalysisTest, BulkDensityDataSetGivesDensitiesRisingWithStress) {
  const TestSettings settings = TemplateSettings(BuiltInTests[9], 4);
  const int id = RunIntoDatabase(settings);
  ASSERT_GT(id, 0);
  Analyze(id, ttBulkDensity);
  EXPECT_EQ(AnalysisErrorText, "");
  EXPECT_TRUE(view.ErrorBoxes.empty());
  ExpectDensitiesRise(id, settings.StressCount);

  std::string csv;
  EXPECT_EQ(AnalyzeToCsv(id, csv), 0) << csv;
  EXPECT_NE(csv.find("\nDensities,"), std::string::npos);
  EXPECT_EQ(csv.find("\nError,"), std::string::npos) << csv;
}

// Per named material: a flow function, a density and a wall friction test analysed as the
// program does, against the ranges the simulator's README states (which are those of the
// literature for such powders); the densities of the flow function test agree with the density
// test's at the same normal stress; the wall friction angle lies below the effective angle.
struct MaterialRange {
  const char* name;
  double ffcMin, ffcMax;
  bool ffcRises;
  double phiMin, phiMax, phiEMin, phiEMax, rhoMin, rhoMax, wallMin, wallMax;
};

class SimulatedMaterialTest : public SimulatedAnalysisTest, public ::testing::WithParamInterface<MaterialRange> {
protected:
  static SimulatorConfig Material(const std::string& name, std::uint32_t seed) {
    SimulatorConfig c;
    EXPECT_TRUE(BulkSolid::Named(name, c.Sample.Solid)) << name;
    c.Seed = seed;
    return c;
  }
  // Density at a normal stress on the density test's curve (linear in log stress); NAN outside.
  static double DensityAt(const std::vector<std::vector<double>>& curve, double stress) {
    for (std::size_t i = 1; i < curve.size(); ++i)
      if (stress >= curve[i - 1][0] && stress <= curve[i][0]) {
        const double t = std::log(stress / curve[i - 1][0]) / std::log(curve[i][0] / curve[i - 1][0]);
        return curve[i - 1][1] + t * (curve[i][1] - curve[i - 1][1]);
      }
    return NAN;
  }
};

TEST_P(SimulatedMaterialTest, AnalysedResultsLookLikeTheMaterial) {
  const MaterialRange& m = GetParam();
  constexpr std::uint32_t kSeed = 11;

  // Flow function.
  const int ff = RunIntoDatabase(TemplateSettings(BuiltInTests[1], 4), Material(m.name, kSeed));
  Analyze(ff, ttZuriFunction);
  EXPECT_EQ(AnalysisErrorText, "");
  const auto loci = Rows(connection, "SELECT Sigma1, SigmaC, Angle, DeltaJ, Density FROM [Consolidation Loci] WHERE "
                                     "DataNo = 0 AND SampleID = " + std::to_string(ff) + " ORDER BY LocusNo");
  ASSERT_EQ(loci.size(), 5u);
  double minPhiE = 90, lastFfc = 0;
  for (const auto& l : loci) {
    SCOPED_TRACE("sigma1 " + std::to_string(l[0]));
    const double ffc = l[1] > 0 ? l[0] / l[1] : INFINITY;
    EXPECT_GE(ffc, m.ffcMin);
    EXPECT_LE(ffc, m.ffcMax);
    if (m.ffcRises && lastFfc > 0) {
      EXPECT_GT(ffc, lastFfc * 0.98);
    }
    lastFfc = ffc;
    EXPECT_GE(l[2], m.phiMin);
    EXPECT_LE(l[2], m.phiMax);
    EXPECT_GE(l[3], m.phiEMin);
    EXPECT_LE(l[3], m.phiEMax);
    EXPECT_GE(l[3], l[2] - 0.01);  // the effective angle above the linearised one
    EXPECT_GE(l[4], m.rhoMin);
    EXPECT_LE(l[4], m.rhoMax);
    minPhiE = std::min(minPhiE, l[3]);
  }
  if (m.ffcRises) {
    EXPECT_GT(loci.back()[0] / loci.back()[1], 1.1 * loci.front()[0] / loci.front()[1]);
  }
  connection.Close();

  // Density curve: rising, in range, and the flow function test's densities on it.
  const int dens = RunIntoDatabase(TemplateSettings(BuiltInTests[9], 4), Material(m.name, kSeed));
  Analyze(dens, ttBulkDensity);
  EXPECT_EQ(AnalysisErrorText, "");
  const auto curve = Rows(connection, "SELECT NormalStress, Density FROM Densities WHERE SampleID = " +
                                          std::to_string(dens) + " ORDER BY StressNo");
  ASSERT_GE(curve.size(), 4u);
  for (std::size_t i = 1; i < curve.size(); ++i) {
    EXPECT_GT(curve[i][1], curve[i - 1][1]);
    EXPECT_GE(curve[i][1], m.rhoMin);
    EXPECT_LE(curve[i][1], m.rhoMax);
  }
  const auto consolidated = Rows(connection, "SELECT NormalStress, Density FROM [Stress Data] WHERE StepType = 16 "
                                             "AND SampleID = " + std::to_string(ff));
  int compared = 0;
  for (const auto& r : consolidated) {
    const double expected = DensityAt(curve, r[0]);
    if (std::isnan(expected)) continue;
    ++compared;
    EXPECT_NEAR(r[1] / expected, 1.0, 0.05) << "at " << r[0] << " kPa";
  }
  EXPECT_GE(compared, 2);
  connection.Close();

  // Wall friction on the wall lid: below the effective angle of internal friction.
  const int wall = RunIntoDatabase(TemplateSettings(BuiltInTests[6], 4), Material(m.name, kSeed));
  Analyze(wall, ttWallFriction);
  EXPECT_EQ(AnalysisErrorText, "");
  const auto maxLocus = Rows(connection, "SELECT Angle FROM Displacements WHERE LocusNo = 9 AND SampleID = " +
                                             std::to_string(wall));
  ASSERT_EQ(maxLocus.size(), 1u);
  EXPECT_GE(maxLocus[0][0], m.wallMin);
  EXPECT_LE(maxLocus[0][0], m.wallMax);
  EXPECT_LT(maxLocus[0][0], minPhiE - 5);
}

INSTANTIATE_TEST_SUITE_P(
    Simulator, SimulatedMaterialTest,
    ::testing::Values(MaterialRange{"free-flowing", 10, INFINITY, false, 28, 38, 30, 40, 1300, 1600, 12, 20},
                      MaterialRange{"cohesive", 2, 4.5, true, 25, 38, 36, 46, 650, 1000, 16, 24},
                      MaterialRange{"very-cohesive", 1.2, 2.2, true, 24, 40, 46, 58, 400, 700, 21, 29},
                      MaterialRange{"stick-slip", 4, 15, false, 28, 40, 33, 44, 950, 1250, 14, 22}),
    [](const ::testing::TestParamInfo<MaterialRange>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// Replicates: two seeds give the same material a few per cent apart, never identical.
TEST_F(SimulatedAnalysisTest, TwoSeedsGiveReplicatesAFewPerCentApart) {
  std::vector<std::vector<double>> results[2];
  const std::uint32_t seeds[2] = {21, 22};
  for (int i = 0; i < 2; ++i) {
    SimulatorConfig c;
    c.Seed = seeds[i];
    const int id = RunIntoDatabase(TemplateSettings(BuiltInTests[1], 4), c);
    Analyze(id, ttZuriFunction);
    results[i] = Rows(connection, "SELECT Sigma1, SigmaC, DeltaJ, Density FROM [Consolidation Loci] WHERE DataNo = 0 "
                                  "AND SampleID = " + std::to_string(id) + " ORDER BY LocusNo");
    connection.Close();
  }
  ASSERT_EQ(results[0].size(), results[1].size());
  double largest = 0;
  for (std::size_t l = 0; l < results[0].size(); ++l)
    for (std::size_t v = 0; v < 4; ++v) {
      const double d = std::fabs(results[0][l][v] / results[1][l][v] - 1);
      EXPECT_LT(d, 0.15) << "locus " << l << " value " << v;
      largest = std::max(largest, d);
    }
  EXPECT_GT(largest, 0.005);
}

}  // namespace
