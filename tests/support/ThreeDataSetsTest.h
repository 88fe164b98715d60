/*
 * Gives each test its own database file, filled through SQL inserts, and sets the program-wide
 * analysis settings. Sample writes the header row and returns its id, Step adds rows under that
 * id, and the two builders combine them into one data set each. PutInSlot ties a stored sample to
 * a slot in the global lists.
 */
#pragma once
// A new test database with three data sets, for the comparison and the statistics: two flow
// functions (ids 1, 2) and a wall friction test with three density steps (id 3).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AnalysisMessages.h"
#include "AnalysisView.h"
#include "Connection.h"
#include "ProgramState.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "PrivateTempFolder.h"

class RecordingView : public AnalysisView {
public:
  void AddLogLine(const std::string& line) override { Log.push_back(line); }
  void ShowErrorMessage(const std::string& text) override { Errors.push_back(text); }
  void ShowWarning(const std::string& caption) override { Warnings.push_back(caption); }
  // Leaves Warnings alone, so a test still sees a caption that was hidden later.
  void HideWarning() override {}
  std::vector<std::string> Log, Errors, Warnings;
};

class ThreeDataSetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    root = testsupport::MakePrivateTempFolder("sarnix_compare");
    const std::string file = (root / "Sarnix.MDB").string();
    CreateDatabaseFile(file);
    db.Open(file);
    // Insertion order decides the ids; reordering these calls gives them to other data sets.
    FlowFunction("Flour", 1.0);
    FlowFunction("Sugar", 1.5);
    WallFriction("Steel");
    ArchZuriFactors = {1.3, 1.3, 1.3};
    BinDiameters = {1000, 1000, 1000};
    BinHeights = {2000, 2000, 2000};
    ZuriIndexStresses = {5, 5, 5};
    ConicalFlags = {true, true, true};
    StatWallAngleStress = 10;
  }
  void TearDown() override {
    // Closed first, so the file is no longer in use when its folder is deleted.
    db.Close();
    std::filesystem::remove_all(root);
    ResetProgramState();
  }

  int Sample(const std::string& product, int testType, double fillDensity, int stressCount) {
    db.Execute("INSERT INTO [Sample Information] (ProductName, BatchNumber, SampleNumber, FillDensity, FillStress, "
               "TestType, StressCount) VALUES (:P, 'B1', 'S1', :D, 0.5, :T, :N)",
               {product, fillDensity, testType, stressCount});
    return static_cast<int>(db.LastInsertRowId());
  }
  void Step(int id, int locus, int stepType, double normal, double shear, double density, double stpt, double cond) {
    // steps[id] starts at 0, so each sample's rows are numbered from 1 in call order.
    db.Execute("INSERT INTO [Stress Data] (SampleID, StepNumber, StepType, StressStpt, LocusNo, ConditionStpt, "
               "NormalStress, ShearStress, Density) VALUES (:I, :N, :T, :S, :L, :C, :NS, :SS, :D)",
               {id, ++steps[id], stepType, stpt, locus, cond, normal, shear, density});
  }
  // Two loci whose shear scales with k: locus 1 consolidated at 3.5, locus 2 at 7.
  void FlowFunction(const std::string& product, double k) {
    const int id = Sample(product, 0, 400 * k, 0);
    // The two rows average to normal 3.5, shear 2.0 * k and density 500.
    Step(id, 1, 1, 3.4, 1.9 * k, 490, 0, 0);
    Step(id, 1, 1, 3.6, 2.1 * k, 510, 0, 0);
    // These lie on shear = (0.5 * normal + 0.4) * k: normal 2 gives 1.4 * k. Locus 2 has 0.6 in
    // place of 0.4, so normal 4 gives 2.6 * k.
    Step(id, 1, 2, 1, 0.9 * k, 0, 1, 2);
    Step(id, 1, 2, 2, 1.4 * k, 0, 2, 3);
    Step(id, 1, 2, 3, 1.9 * k, 0, 3, 3);
    Step(id, 2, 1, 7, 3.8 * k, 600, 0, 0);
    Step(id, 2, 2, 2, 1.6 * k, 0, 2, 3);
    Step(id, 2, 2, 4, 2.6 * k, 0, 4, 5);
    Step(id, 2, 2, 6, 3.6 * k, 0, 6, 6);
  }
  void WallFriction(const std::string& product) {
    const int id = Sample(product, 2, 800, 3);
    // Three density rows without shear, matching the stress count of 3 passed to Sample.
    Step(id, 0, 1, 2, 0, 820, 0, 0);
    Step(id, 0, 1, 4, 0, 850, 0, 0);
    Step(id, 0, 1, 6, 0, 870, 0, 0);
    // A line with intercept 0.2, so 10 gives 4.2; the next locus passes through the origin, so 9
    // gives 4.05.
    for (double n : {2.0, 4.0, 6.0, 8.0, 10.0}) Step(id, 1, 1, n, 0.4 * n + 0.2, 0, 0, 0);
    for (double n : {3.0, 6.0, 9.0}) Step(id, 2, 1, n, 0.45 * n, 0, 0, 0);
  }

  // Reads one value from the first row, so the query must yield a row, as SELECT COUNT(*) does.
  std::int64_t Count(const std::string& sql) {
    TSqlStatement st(db.Handle(), sql);
    st.Step();
    return st.Column(0).AsInteger();
  }
  void PutInSlot(int slot, int sampleId, int testType) {
    // The lists grow together so that one slot number fits them all: slot 2 on empty lists makes
    // each 3 long. Those in the loop are sized here but not filled.
    if (SlotSampleIDs.size() <= static_cast<std::size_t>(slot)) {
      SlotSampleIDs.resize(slot + 1);
      SlotTestTypes.resize(slot + 1);
      for (auto* l : {&SlotZuriFunction, &SlotDensity, &SlotEffectiveAngle, &SlotLocusAngle}) l->resize(slot + 1);
    }
    SlotSampleIDs[slot] = sampleId;
    SlotTestTypes[slot] = static_cast<std::uint8_t>(testType);
  }

  std::filesystem::path root;
  TDbConnection db;
  std::map<int, int> steps;
  AnalysisMessages messages;
  RecordingView view;
};
