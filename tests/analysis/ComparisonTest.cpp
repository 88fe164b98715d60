#include "Comparison.h"

#include <gtest/gtest.h>

#include <optional>

#include "AnalysisEngine.h"
#include "AnalysisSetup.h"
#include "FullDiskTriggers.h"
#include "CalculateButtons.h"
#include "ComparisonList.h"
#include "RecordingAnalysisPlot.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "Statistics.h"
#include "Units.h"
#include "ThreeDataSetsTest.h"

namespace {

class ComparisonTest : public ThreeDataSetsTest {};

// LocusNo and the column asked for of every row of a query, re-queried with the parameters.
std::vector<std::pair<int, double>> QueryRows(TDataSet& query, std::initializer_list<Variant> params,
                                              const std::string& column) {
  EXPECT_TRUE(RequeryWithParams(query, params)) << query.Name;
  std::vector<std::pair<int, double>> rows;
  for (query.First(); !query.Eof(); query.Next())
    rows.emplace_back(query.FieldByName("LocusNo").AsInteger(), query.FieldByName(column).AsFloat());
  return rows;
}

TEST_F(ComparisonTest, ThreeDataSetsComparedWriteRowsUnderTheirSlots) {
  ComparisonStore store(db);
  ComparisonListRow row;
  for (int slot = 1; slot <= 3; ++slot) ASSERT_TRUE(FillComparisonSlot(store, slot, slot, messages, view, row));
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
  EXPECT_EQ(row.TestTypeText, "Wall Friction");
  EXPECT_DOUBLE_EQ(GroupMaxStress, 6);  // highest density step of the wall friction slot

  for (int slot = 1; slot <= 2; ++slot) {
    const auto curve = store.FindCurve(slot, slot);
    ASSERT_TRUE(curve);
    EXPECT_GT(curve->at("Slope"), 0);
    EXPECT_GT(curve->at("ZuriIndex"), 0);
    // Loci 1, 2 and the fill point as LocusNo 0.
    EXPECT_EQ(store.LociOfSlot(slot, slot).size(), 3u);
  }
  // The stronger material has the steeper flow function.
  EXPECT_GT(store.FindCurve(2, 2)->at("SSGradient"), 0);

  // Wall slot: five maximum-locus points (1..5), the fill point and three density steps
  // under their own keys, each row holding values of one step only.
  const auto wall = store.LociOfSlot(3, 3);
  ASSERT_EQ(wall.size(), 9u);
  for (const ResultRow& r : wall) {
    const int locus = static_cast<int>(r.at("LocusNo"));
    if (locus >= 1 && locus <= 5) {
      EXPECT_GT(r.at("DeltaJ"), 0) << locus;
      EXPECT_EQ(r.at("Density"), 0) << locus;
    } else {
      EXPECT_GT(r.at("Density"), 0) << locus;
      EXPECT_EQ(r.at("DeltaJ"), 0) << locus;
    }
  }
  EXPECT_DOUBLE_EQ(store.FindCurve(3, 3)->at("GrpMaxDens"), static_cast<float>(870));
  // Nothing of the current analysis was touched.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo = 0"), 0);
}

TEST_F(ComparisonTest, GridAndReportQueriesOfAWallSlotSelectTheirOwnRows) {
  const int bulk = Sample("Chalk", 3, 700, 2);
  Step(bulk, 0, 1, 3, 0, 720, 0, 0);
  Step(bulk, 0, 1, 6, 0, 760, 0, 0);
  ComparisonStore store(db);
  ComparisonListRow row;
  for (const int id : {1, 2, 3, bulk}) ASSERT_TRUE(FillComparisonSlot(store, id == bulk ? 4 : id, id, messages, view, row));
  ASSERT_TRUE(view.Errors.empty()) << view.Errors.front();

  SharedFolder = root.string() + "/";
  TData_Module module;
  TDataSet& wallLoci = *module.ComparisonQueries[2];     // Qry_C3Loci: the wall friction grid
  TDataSet& wallDensity = *module.ComparisonQueries[10];  // Qry_C3Density: the density grid
  ASSERT_EQ(wallLoci.Name, "Qry_C3Loci");
  using Rows = std::vector<std::pair<int, double>>;
  const Rows points = QueryRows(wallLoci, {Variant(3)}, "DeltaJ");
  ASSERT_EQ(points.size(), 5u);
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_EQ(points[k].first, static_cast<int>(k) + 1);
    EXPECT_GT(points[k].second, 0);  // a wall friction angle on every row
  }
  EXPECT_EQ(QueryRows(wallDensity, {Variant(3)}, "Density"), (Rows{{0, 800}, {101, 820}, {102, 850}, {103, 870}}));

  // Flow function and bulk density slots: loci (steps) in the loci grid, with the fill point
  // in the density grid.
  EXPECT_EQ(QueryRows(*module.ComparisonQueries[0], {Variant(1)}, "Density").size(), 2u);
  EXPECT_EQ(QueryRows(*module.ComparisonQueries[8], {Variant(1)}, "Density").size(), 3u);
  EXPECT_EQ(QueryRows(*module.ComparisonQueries[3], {Variant(bulk)}, "Density"), (Rows{{1, 720}, {2, 760}}));
  EXPECT_EQ(QueryRows(*module.ComparisonQueries[11], {Variant(bulk)}, "Density"),
            (Rows{{0, 700}, {1, 720}, {2, 760}}));

  // The comparison report's rows: per slot its loci, wall points or density steps; a wall
  // slot's density steps (LocusNo 101 on) after its wall points, for its stress data (the
  // report's loci table leaves them out).
  std::vector<Variant> ids{Variant(1), Variant(2), Variant(3), Variant(bulk)};
  for (int i = 0; i < 4; ++i) ids.emplace_back(0);
  ASSERT_TRUE(RequeryWithParams(module.Qry_CompLoci, ids));
  std::map<int, int> perSlot;
  std::vector<int> wallLocusNumbers;
  for (module.Qry_CompLoci.First(); !module.Qry_CompLoci.Eof(); module.Qry_CompLoci.Next()) {
    const int slot = module.Qry_CompLoci.FieldByName("DataNo").AsInteger();
    const int locus = module.Qry_CompLoci.FieldByName("LocusNo").AsInteger();
    ++perSlot[slot];
    if (slot == 3) wallLocusNumbers.push_back(locus);
    else EXPECT_LE(locus, 100) << slot;
  }
  EXPECT_EQ(perSlot, (std::map<int, int>{{1, 3}, {2, 3}, {3, 9}, {4, 3}}));
  EXPECT_EQ(wallLocusNumbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 101, 102, 103}));
}

TEST_F(ComparisonTest, FlowFunctionSlotsDrawTheComparisonGraph) {
  ComparisonStore store(db);
  RecordingAnalysisPlot zuri, frict, dens;
  const BaseDisplayUnits units;
  ComparisonPlots plots{&zuri, &frict, &dens, &units, {}};
  plots.ZuriGraph.SlotTicked = {true, false};
  StoreComparisonPageInputs(AnalysisPageInputs{});
  ComparisonListRow row;
  ASSERT_TRUE(FillComparisonSlot(store, 1, 1, messages, view, row, plots));
  ASSERT_TRUE(FillComparisonSlot(store, 2, 2, messages, view, row, plots));
  ASSERT_TRUE(FillComparisonSlot(store, 3, 3, messages, view, row, plots));  // wall friction: no flow function
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
  EXPECT_EQ(zuri.Labels.at(0), "Vuzi Function Graph");
  // Two loci per flow function slot, each with its fitted line; the line of the unticked
  // slot hidden.
  EXPECT_EQ(zuri.Of(ComparisonZuriPointsChannel(1)).size(), 2u);
  EXPECT_EQ(zuri.Of(ComparisonZuriPointsChannel(2)).size(), 2u);
  EXPECT_EQ(zuri.Of(ComparisonZuriLineChannel(2)).size(), 2u);
  EXPECT_TRUE(zuri.Of(ComparisonZuriPointsChannel(3)).empty());
  EXPECT_TRUE(zuri.Visible.at(ComparisonZuriLineChannel(1)));
  EXPECT_FALSE(zuri.Visible.at(ComparisonZuriLineChannel(2)));
  // The flow factor line of the comparison inputs (1.4) drawn over the axis.
  ASSERT_EQ(zuri.Of(0).size(), 2u);
  EXPECT_DOUBLE_EQ(zuri.Of(0)[1].Y, zuri.XMax / 1.4);

  // The arching diameter: titles of the choice, no lines 0..6.
  plots.ZuriGraph.Choice = 1;
  DrawComparisonZuriGraph(store, zuri, plots.ZuriGraph, units);
  EXPECT_EQ(zuri.Labels.at(0), "Normalized Vuzi Function Graph");
  EXPECT_TRUE(zuri.Of(0).empty());
  EXPECT_GT(zuri.Of(ComparisonZuriPointsChannel(1)).at(0).Y, 10);  // millimetres, not kPa
}

TEST_F(ComparisonTest, TickingASlotShowsItsChannels) {
  RecordingAnalysisPlot zuri, frict, dens;
  const BaseDisplayUnits units;
  const ComparisonPlots plots{&zuri, &frict, &dens, &units, {}};
  std::array<bool, 8> shown{};
  EXPECT_TRUE(ComparisonSlotTicked(plots, shown, 2, true, true));
  EXPECT_TRUE(zuri.Visible.at(9) && zuri.VisibleInLegend.at(9) && zuri.Visible.at(10));
  EXPECT_TRUE(frict.Visible.at(1) && dens.Visible.at(1));
  EXPECT_EQ(zuri.Of(0).size(), 2u);  // the lines drawn again over the new scale

  // A row without a stored data set is unticked; an unchanged state changes nothing.
  shown[1] = true;
  EXPECT_FALSE(ComparisonSlotTicked(plots, shown, 2, true, false));
  EXPECT_FALSE(zuri.Visible.at(9) || frict.Visible.at(1));
  RecordingAnalysisPlot untouched;
  const ComparisonPlots other{&untouched, nullptr, nullptr, &units, {}};
  EXPECT_TRUE(ComparisonSlotTicked(other, shown, 2, true, true));
  EXPECT_TRUE(untouched.Visible.empty());
}

TEST_F(ComparisonTest, ClearingASlotRecomputesTheGroupStress) {
  const int bulk = Sample("Chalk", 3, 700, 2);
  Step(bulk, 0, 1, 1, 0, 720, 0, 0);
  Step(bulk, 0, 1, 3, 0, 760, 0, 0);
  ComparisonStore store(db);
  ComparisonListRow row;
  ASSERT_TRUE(FillComparisonSlot(store, 1, 3, messages, view, row));
  ASSERT_TRUE(FillComparisonSlot(store, 2, bulk, messages, view, row));
  EXPECT_DOUBLE_EQ(GroupMaxStress, 3);
  ClearComparisonSlotClick(store, 2, view);
  EXPECT_DOUBLE_EQ(GroupMaxStress, 6);
  EXPECT_EQ(SlotSampleIDs[2], 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo = 2"), 0);
  ClearComparisonSlotClick(store, 1, view);
  EXPECT_DOUBLE_EQ(GroupMaxStress, kNoGroupMaxStress);
}

TEST_F(ComparisonTest, ClearedSlotLeavesNoRowsAndRefillGivesTheSameRows) {
  ComparisonStore store(db);
  ComparisonListRow row;
  ASSERT_TRUE(FillComparisonSlot(store, 4, 3, messages, view, row));
  const auto first = store.LociOfSlot(3, 4);
  ASSERT_GT(first.size(), 8u);
  ClearComparisonSlot(store, 4);
  EXPECT_EQ(SlotSampleIDs[4], 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo = 4"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Vuzi Curves\" WHERE DataNo = 4"), 0);
  EXPECT_DOUBLE_EQ(ComparisonGroupMaxStress(store), kNoGroupMaxStress);

  ASSERT_TRUE(FillComparisonSlot(store, 4, 3, messages, view, row));
  EXPECT_EQ(store.LociOfSlot(3, 4), first);
  // Filling a filled slot with another data set clears the old rows first.
  ASSERT_TRUE(FillComparisonSlot(store, 4, 1, messages, view, row));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE SampleID = 3"), 0);
}

TEST_F(ComparisonTest, MissingSampleInformationIsReportedUnderTheSlotNumber) {
  ComparisonStore store(db);
  PutInSlot(3, 99, 0);
  AnalyzeComparisonSlot(store, 3, messages, view);
  ASSERT_EQ(view.Errors.size(), 1u);
  EXPECT_EQ(view.Errors[0],
            "Error Analyzing Data Set #3:\rError calculating Vuzi Function.\rCould not find Sample Information.\r"
            "Operation aborted");
  EXPECT_TRUE(messages.AnalysisErrorText.empty());
}

TEST_F(ComparisonTest, StatisticsSummariseTheListedDataSets) {
  ComparisonStore store(db);
  PutInSlot(9, 1, 0);
  PutInSlot(10, 2, 0);
  PutInSlot(11, 3, 2);
  auto chosen = NoResultsChosen();
  for (int id : {1, 2, 3, 12, 16, 17}) chosen[static_cast<std::size_t>(id - 1)] = true;
  const BaseDisplayUnits units(3);
  StatisticsRun run(store, units, messages, view);
  TResultIDArray ids;
  run.AnalyzeStatistics(chosen, ids);
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
  EXPECT_EQ(ids, (TResultIDArray{1, 2, 3, 12, 16, 17}));
  EXPECT_DOUBLE_EQ(StatGroupMaxStress, 6);

  // Each data set has values only for the results its test gives: the flow functions none
  // for the wall slope, the wall friction test none for the flow function results.
  const auto sets = store.ResultSets();
  ASSERT_EQ(sets.size(), 13u);
  EXPECT_EQ(messages.AnalysisWarningText,
            "Warning:\rFlour / B1 / S1: no value for Maximum Wall Slope; left out of their statistics."
            "\rSugar / B1 / S1: no value for Maximum Wall Slope; left out of their statistics."
            "\rSteel / B1 / S1: no value for Vuzi Function Slope, Vuzi Function Intercept, Vuzi Index; left out "
            "of their statistics.");
  for (const ResultSetRow& r : sets) {
    EXPECT_EQ(r.grouping, r.ResultID >= 16 ? 1 : 0) << r.ResultID;
    EXPECT_EQ(r.samporder, r.SampleID) << r.ResultID;
  }
  const auto stats = store.Statistics();
  ASSERT_EQ(stats.size(), 6u);
  EXPECT_EQ(stats[0].ResultID, 1);
  EXPECT_GT(stats[0].Minimum, 0);  // no zero of the wall friction data set
  EXPECT_EQ(stats[3].ResultID, 12);
  EXPECT_EQ(stats[3].Minimum, stats[3].Maximum);  // the one wall friction data set
  EXPECT_EQ(stats[3].StdDev, 0);
  const StatisticsRow& fill = stats[4];
  EXPECT_EQ(fill.ResultID, 16);
  EXPECT_DOUBLE_EQ(fill.Minimum, 400);
  EXPECT_DOUBLE_EQ(fill.Maximum, 800);  // 400, 600, 800
  EXPECT_DOUBLE_EQ(fill.Average, 600);
  EXPECT_DOUBLE_EQ(fill.StdDev, 200);
  // The wall slope of the wall friction data set comes from its maximum wall locus, which is
  // kept apart from the "Displacements" rows of the current analysis.
  ASSERT_EQ(run.WallResults().count(11), 1u);
  EXPECT_GT(run.WallResults().at(11).Gradient, 0.39);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Displacements"), 0);
}

TEST_F(ComparisonTest, StatisticsLeaveOutFailedAndDensityLessDataSets) {
  // A flow function with one locus (no flow function), a bulk density test without density
  // steps and one with steps to 9 kPa.
  const int oneLocus = Sample("Chalk", 0, 500, 0);
  Step(oneLocus, 1, 1, 3.4, 1.9, 490, 0, 0);
  Step(oneLocus, 1, 2, 1, 0.9, 0, 1, 3.4);
  Step(oneLocus, 1, 2, 3, 1.9, 0, 3, 3);
  const int noSteps = Sample("Talc", 3, 300, 0);
  const int bulk = Sample("Salt", 3, 1000, 2);
  Step(bulk, 0, 1, 3, 0, 1100, 0, 0);
  Step(bulk, 0, 1, 9, 0, 1200, 0, 0);
  ComparisonStore store(db);
  const BaseDisplayUnits units(3);
  StatisticsRun run(store, units, messages, view);
  TResultIDArray ids;

  // Flow functions: the failed one adds no zero slope to the average.
  PutInSlot(9, 1, 0);
  PutInSlot(10, 2, 0);
  PutInSlot(11, oneLocus, 0);
  auto chosen = NoResultsChosen();
  for (int id : {1, 8, 16}) chosen[static_cast<std::size_t>(id - 1)] = true;
  run.AnalyzeStatistics(chosen, ids);
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM [Result Sets] WHERE SampleID = " + std::to_string(oneLocus)), 1);
  const double slope1 = store.ResultValues(1).at(0), slope2 = store.ResultValues(1).at(1);
  ASSERT_EQ(store.ResultValues(1).size(), 2u);
  EXPECT_DOUBLE_EQ(store.Statistics().at(0).Average, RoundToDecimals(3, (slope1 + slope2) / 2));
  EXPECT_GT(store.Statistics().at(1).Minimum, 0);  // rathole diameters
  EXPECT_EQ(messages.AnalysisWarningText,
            "Warning:\rChalk / B1 / S1: no value for Vuzi Function Slope, Rathole Diameter; left out of their "
            "statistics.");

  // Density tests: the one without steps neither sets the group stress to 0 nor ends the run.
  SlotSampleIDs.resize(9);
  SlotTestTypes.resize(9);
  PutInSlot(9, noSteps, 3);
  PutInSlot(10, bulk, 3);
  chosen = NoResultsChosen();
  for (int id : {16, 17, 18}) chosen[static_cast<std::size_t>(id - 1)] = true;
  view.Errors.clear();
  run.AnalyzeStatistics(chosen, ids);
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
  EXPECT_DOUBLE_EQ(StatGroupMaxStress, 9);
  EXPECT_EQ(store.ResultValues(17), (std::vector<double>{1200}));
  EXPECT_EQ(store.ResultValues(16).size(), 2u);  // the fill density is there
  EXPECT_EQ(messages.AnalysisWarningText,
            "Warning:\rTalc / B1 / S1: no density steps; not used for the group maximum stress."
            "\rTalc / B1 / S1: no value for Maximum Bulk Density, Compressibility Index; left out of their "
            "statistics.");
}

TEST_F(ComparisonTest, ComparisonGroupStressLeavesOutASlotWithoutDensitySteps) {
  const int noSteps = Sample("Talc", 3, 300, 0);
  ComparisonStore store(db);
  ComparisonListRow row;
  ASSERT_TRUE(FillComparisonSlot(store, 1, 3, messages, view, row));
  ASSERT_TRUE(FillComparisonSlot(store, 2, noSteps, messages, view, row));
  EXPECT_DOUBLE_EQ(GroupMaxStress, 6);  // the wall friction test's highest density step
  ASSERT_FALSE(view.Warnings.empty());
  EXPECT_EQ(view.Warnings.back(),
            "Warning:\rData set #2 (Talc /B1 /S1) has no density steps; it is not used for the group maximum "
            "stress.");
  EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
}

// Decimals of a number text: 0 without a decimal point.
std::size_t Decimals(const std::string& text) {
  const auto point = text.find_first_of(".,");
  return point == std::string::npos ? 0 : text.size() - point - 1;
}

TEST_F(ComparisonTest, StatisticsListShowsEachResultWithItsOwnDecimals) {
  UseBaseDisplayUnitChoices();
  ComparisonStore store(db);
  const ProgramDisplayUnits units;
  StatisticsRun run(store, units, messages, view);
  PutInSlot(9, 1, 0);
  PutInSlot(10, 2, 0);
  auto chosen = NoResultsChosen();
  for (int id : {1, 4, 6, 7, 16}) chosen[static_cast<std::size_t>(id - 1)] = true;
  run.AnalyzeStatistics(chosen, ChosenResultIDs);
  ASSERT_TRUE(view.Errors.empty()) << view.Errors.front();
  // The stored values are rounded to the decimals of their unit entry.
  for (const ResultSetRow& r : store.ResultSets()) {
    const int places = UnitTypes[ResultRecOf(r.ResultID).UnitType].DisplayPlaces;
    EXPECT_EQ(r.Value, static_cast<float>(RoundToDecimals(places, r.Value))) << r.ResultID;
  }

  SharedFolder = root.string() + "/";
  TData_Module module;
  InstallResultUnits(module);
  ASSERT_TRUE(module.ReopenQuiet(module.Qry_StatRep, {}));
  TDataSet& list = module.Qry_StatRep;
  ASSERT_EQ(list.RecordCount(), 4);  // two data sets in two groups of results
  struct Shown {
    const char* field;
    std::size_t decimals;
  };
  // Group 0: slope (ratio, 2), arching dimension (0), arching angle (1), arching density (1).
  list.First();
  for (const Shown& s : {Shown{"Result1", 2}, Shown{"Result2", 0}, Shown{"Result3", 1}, Shown{"Result4", 1}}) {
    const std::string text = list.FieldByName(s.field).AsString();
    EXPECT_FALSE(text.empty()) << s.field;
    EXPECT_EQ(Decimals(text), s.decimals) << s.field << " " << text;
  }
  // Group 1: the fill density (1 decimal) alone.
  list.Next();
  list.Next();
  EXPECT_EQ(list.FieldByName("grouping").AsInteger(), 1);
  EXPECT_EQ(Decimals(list.FieldByName("Result1").AsString()), 1u) << list.FieldByName("Result1").AsString();
  EXPECT_EQ(list.FieldByName("Result2").AsString(), "");
  ChosenResultIDs.clear();
}

TEST_F(ComparisonTest, StatisticsRunLeavesNoRowsOfAnEarlierList) {
  ComparisonStore store(db);
  const BaseDisplayUnits units(3);
  StatisticsRun run(store, units, messages, view);
  TResultIDArray ids;
  PutInSlot(9, 1, 0);
  PutInSlot(10, 2, 0);
  run.AnalyzeStatistics(NoResultsChosen(), ids);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo = 10"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Result Sets\""), 0);

  SlotSampleIDs.resize(10);
  SlotTestTypes.resize(10);
  SlotSampleIDs[9] = 2;
  run.AnalyzeStatistics(NoResultsChosen(), ids);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE DataNo >= 9"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Consolidation Loci\" WHERE SampleID = 1 AND DataNo >= 9"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Vuzi Curves\" WHERE DataNo >= 9"), 1);
}

TEST_F(ComparisonTest, ResultSetRowsAreUpdatedByTheirKeyBeforeAndAfterAClear) {
  ComparisonStore store(db);
  // Before the table is emptied, and again after, a second write of a key updates its row.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    store.WriteResultSet(MakeResultSetRow(0, 9, 1, 16, 400));
    store.WriteResultSet(MakeResultSetRow(1, 9, 1, 17, 500));
    store.WriteResultSet(MakeResultSetRow(0, 9, 1, 16, 410));
    const auto rows = store.ResultSets();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].Value, 410);
    EXPECT_DOUBLE_EQ(rows[1].Value, 500);
    store.ClearResultTables();
    EXPECT_TRUE(store.ResultSets().empty());
  }
}

// A comparison run whose rows the database refuses (another program's lock, a full disk while
// one slot's rows are written) says so per slot, as before, and stays marked as not stored,
// naming the slots, after the slots that followed were stored; the next run that stores every
// slot clears the mark.
TEST_F(ComparisonTest, AComparisonRunTheDatabaseRefusedStaysMarkedAsNotStored) {
  struct Case {
    const char* name;
    bool lock;                  // else a full disk for slot 1's rows
    std::vector<int> unstored;  // the slots named afterwards
    const char* message;
  };
  const Case cases[] = {
      {"another program holds the database", true, {1, 2}, "locked"},
      {"the disk fills while slot 1's rows are written", false, {1}, "database or disk is full"},
  };
  const std::string file = db.FileName();
  db.Close();
  db.BusyTimeoutMs = 50;
  db.Open(file);
  ComparisonStore store(db);
  PutInSlot(1, 1, 0);
  PutInSlot(2, 2, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.Errors.clear();
    AnalyzeComparisonSlots(store, messages, view);
    ASSERT_TRUE(view.Errors.empty()) << view.Errors.front();
    ASSERT_FALSE(messages.StoreFailed);

    TDbConnection other(file);
    {
      std::optional<FullDiskTriggers> full;
      if (c.lock) {
        other.Open();
        other.BeginTrans();
      } else {
        full.emplace(db, std::initializer_list<const char*>{"Consolidation Loci"}, "NEW.DataNo = 1");
      }
      AnalyzeComparisonSlots(store, messages, view);
      if (c.lock) other.RollbackTrans();
    }
    EXPECT_TRUE(messages.StoreFailed);
    EXPECT_EQ(messages.UnstoredSlots, c.unstored);
    // One message per slot refused, under its heading, as the user saw them before.
    ASSERT_EQ(view.Errors.size(), c.unstored.size()) << ::testing::PrintToString(view.Errors);
    for (std::size_t k = 0; k < c.unstored.size(); ++k) {
      EXPECT_NE(view.Errors[k].find("Error Analyzing Data Set #" + std::to_string(c.unstored[k]) + ":"),
                std::string::npos)
          << view.Errors[k];
      EXPECT_NE(view.Errors[k].find(c.message), std::string::npos) << view.Errors[k];
    }

    view.Errors.clear();
    AnalyzeComparisonSlots(store, messages, view);
    EXPECT_TRUE(view.Errors.empty()) << view.Errors.front();
    EXPECT_FALSE(messages.StoreFailed);
    EXPECT_TRUE(messages.UnstoredSlots.empty());
  }
  EXPECT_EQ(ComparisonSlotsText({3}), "data set #3");
  EXPECT_EQ(ComparisonSlotsText({1, 3}), "data sets #1 and #3");
  EXPECT_EQ(ComparisonSlotsText({1, 2, 8}), "data sets #1, #2 and #8");
}

// Every row of the tables a statistics pass writes, in rowid order.
std::string StatisticsTables(TDbConnection& db) {
  std::string text;
  for (const char* table : {"Result Sets", "Statistics", "Consolidation Loci", "Vuzi Curves"}) {
    TSqlStatement st(db.Handle(), std::string("SELECT * FROM \"") + table + "\" ORDER BY rowid");
    text += table;
    while (st.Step()) {
      text += "\n";
      for (int i = 0; i < st.ColumnCount(); ++i) text += st.Column(i).AsString() + "|";
    }
    text += "\n";
  }
  return text;
}

// A pass that fails part way (a refused write, the database rolling back by itself, the last
// write of the statistics) leaves the rows of the pass before as they were, says what failed
// and is marked as not stored; the store then looks for the old rows again before writing.
TEST_F(ComparisonTest, AStatisticsPassThatFailsPartWayLeavesTheRowsOfThePassBefore) {
  struct Case {
    const char* name;
    const char* table;
    const char* when;
    const char* raise;
    const char* message;
    const char* heading;
  };
  const Case cases[] = {
      {"a refused write of the third data set", "Result Sets", "NEW.SampleID = 3",
       "RAISE(FAIL, 'database or disk is full')", "database or disk is full",
       "Error Analyzing Data Set: Steel / B1 / S1."},
      {"the database rolls the pass back", "Result Sets", "NEW.SampleID = 3", "RAISE(ROLLBACK, 'disk I/O error')",
       "disk I/O error", "Error Analyzing Data Set: Steel / B1 / S1."},
      {"the last write, of the statistics", "Statistics", "NEW.ResultID = 16",
       "RAISE(FAIL, 'database or disk is full')", "database or disk is full", nullptr},
  };
  auto chosen = NoResultsChosen();
  for (int id : {1, 16}) chosen[static_cast<std::size_t>(id - 1)] = true;
  const BaseDisplayUnits units(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComparisonStore store(db);
    StatisticsRun run(store, units, messages, view);
    TResultIDArray ids;
    SlotSampleIDs.resize(9);
    SlotTestTypes.resize(9);
    PutInSlot(9, 1, 0);
    PutInSlot(10, 2, 0);
    run.AnalyzeStatistics(chosen, ids);
    ASSERT_TRUE(view.Errors.empty()) << view.Errors.front();
    ASSERT_EQ(store.Statistics().size(), 2u);
    const std::string before = StatisticsTables(db);

    PutInSlot(11, 3, 2);
    db.ExecuteRaw(std::string("CREATE TRIGGER refuse BEFORE INSERT ON \"") + c.table + "\" WHEN " + c.when +
                  " BEGIN SELECT " + c.raise + "; END");
    run.AnalyzeStatistics(chosen, ids);
    db.ExecuteRaw("DROP TRIGGER refuse");
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(StatisticsTables(db), before);
    EXPECT_TRUE(messages.StoreFailed);
    ASSERT_EQ(view.Errors.size(), 1u);
    const std::string& error = view.Errors[0];
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (c.heading) {
      EXPECT_NE(error.find(c.heading), std::string::npos) << error;
    }

    // The old rows are found again: a write of their key changes the row, adds none.
    store.WriteResultSet(MakeResultSetRow(0, 9, 1, 16, 999));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Result Sets\" WHERE SampleID = 1 AND ResultID = 16"), 1);
    view.Errors.clear();
  }
}

// A database held by another program: the pass raises at its start, nothing changed.
TEST_F(ComparisonTest, AStatisticsPassOnALockedDatabaseChangesNothing) {
  ComparisonStore store(db);
  const BaseDisplayUnits units(3);
  StatisticsRun run(store, units, messages, view);
  TResultIDArray ids;
  PutInSlot(9, 1, 0);
  run.AnalyzeStatistics(NoResultsChosen(), ids);
  const std::string before = StatisticsTables(db);
  const std::string file = db.FileName();
  db.Close();
  db.BusyTimeoutMs = 50;
  db.Open(file);
  TDbConnection other(file);
  other.Open();
  other.BeginTrans();
  EXPECT_THROW(run.AnalyzeStatistics(NoResultsChosen(), ids), EDatabaseError);
  other.RollbackTrans();
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(StatisticsTables(db), before);
}

}  // namespace
