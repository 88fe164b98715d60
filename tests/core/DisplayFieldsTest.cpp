/*
 * Checks what the operator sees in the data module's queries: calculated fields, texts that
 * replace a number, and the decimals of each unit. The fixture chooses the units, creates a
 * database in a temporary shared folder and then builds the module on it. Tests insert stored
 * values with SQL, reopen a query and compare its fields with the expected values or texts. Units
 * live in global program state, so the fixture resets that state before and after each test.
 */
#include "DisplayFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "Clock.h"
#include "CoreHelpers.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "Units.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

class DisplayFieldsTest : public ::testing::Test {
protected:
  // The order matters. Unit conversions are registered before ChooseStress looks up the choices,
  // and the shared folder and database file exist before the module is built, since its connection
  // is used straight afterwards.
  void SetUp() override {
    RegisterUnitConversions();
    ResetProgramState();
    ChooseStress(0);
    root = testsupport::MakePrivateTempFolder("sarnix_disp");
    SharedFolder = root.string() + "/";
    MaintDate = clock.Now();
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    m = std::make_unique<TData_Module>();
    m->SX_Connect.Execute(
        "INSERT INTO \"Sample Information\" (SampleID, ProductName, TestType, FillDensity) VALUES (1, 'Flour', 0, 600)");
  }
  // The module goes first because it works on the database file inside the folder. The state is
  // reset last so that no folder or unit choice reaches the next test.
  void TearDown() override {
    m.reset();
    fs::remove_all(root);
    ResetProgramState();
  }

  // Takes fixed entries for all quantities except stress, whose index the caller gives.
  // BuildUnitTypes must come last, as it builds the UnitTypes table from the choices set above it.
  // Display formats already given to the fields are not renewed here; SetupDisplayFormats does
  // that.
  static void ChooseStress(int stress) {
    LoadUnitType = UnitChoices(UnitQuantity::Load).at(0);
    DistanceUnitType = UnitChoices(UnitQuantity::Distance).at(0);
    StressUnitType = UnitChoices(UnitQuantity::Stress).at(stress);
    DensityUnitType = UnitChoices(UnitQuantity::Density).at(0);
    TimeUnitType = UnitChoices(UnitQuantity::Time).at(0);
    TemperatureUnitType = UnitChoices(UnitQuantity::Temperature).at(0);
    WeightUnitType = UnitChoices(UnitQuantity::Weight).at(1);
    BuildUnitTypes();
  }

  ScopedFormatSettings pinned;
  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  fs::path root;
  std::unique_ptr<TData_Module> m;
};

TEST_F(DisplayFieldsTest, StressRowsOfNoLocusShowNoShearStressAndHumidityOutOfRangeShowsDashes) {
  m->SX_Connect.Execute(
      "INSERT INTO \"Stress Data\" (SampleID, StepNumber, LocusNo, ShearStress, NormalStress, Humidity) VALUES "
      "(1, 1, 0, 5.5, 3, 96), (1, 2, 1, 5.5, 3, 9), (1, 3, 1, 5.5, 3, 95.04), (1, 4, 2, 5.5, 3, 10)");
  ASSERT_TRUE(m->ReopenQuiet(m->Qry_CurrData, {Variant(1)}));
  struct Row {
    double shear;
    const char* humidity;
  };
  // One entry per step, in step order. Step 1 has locus 0, so its stored shear stress of 5.5 shows
  // as 0 while the normal stress stays 3. Humidity 96 and 9 give dashes, whereas 95.04 and 10 are
  // still shown, rounded to one decimal.
  const Row rows[] = {{0, kNoValueText}, {5.5, kNoValueText}, {5.5, "95.0"}, {5.5, "10.0"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(m->Qry_CurrData.RecNo());
    EXPECT_DOUBLE_EQ(m->Qry_CurrData.FieldByName("DispSStress").AsFloat(), r.shear);
    EXPECT_DOUBLE_EQ(m->Qry_CurrData.FieldByName("DispNStress").AsFloat(), 3);
    EXPECT_EQ(m->Qry_CurrData.FieldByName("Humidity").DisplayText(), r.humidity);
    m->Qry_CurrData.Next();
  }
  // The backup list shows humidity the same way.
  ASSERT_TRUE(m->ReopenQuiet(m->Qry_BackupData, {Variant(1)}));
  for (const Row& r : rows) {
    SCOPED_TRACE(m->Qry_BackupData.RecNo());
    EXPECT_EQ(m->Qry_BackupData.FieldByName("Humidity").DisplayText(), r.humidity);
    m->Qry_BackupData.Next();
  }
}

// The critical stresses decide the text, not the stored results: the second curve holds an arching
// dimension of 300 and a hopper angle of 25, yet both must read as no flow because its ArchNormal
// is -1.
TEST_F(DisplayFieldsTest, FlowCurveTextsFollowTheCriticalStresses) {
  m->SX_Connect.Execute(
      "INSERT INTO \"Vuzi Curves\" (SampleID, CurveType, DataNo, ArchNormal, RatholeNormal, ArchStress, ArchRhoB, "
      "ArchDeltaJ, ArchingDim, HopperAngle, RatholeDim) VALUES "
      "(1, 0, 0, 0, 2, 1.5, 700, 40, 0, 25, 900), (1, 1, 0, -1, -1, 1.5, 700, 40, 300, 25, 900)");
  ASSERT_TRUE(m->ReopenQuiet(m->Qry_AFLCurve, {Variant(1)}));
  TDataSet& q = m->Qry_AFLCurve;
  // ArchNormal 0: free flow for the arching dimension and the hopper angle.
  EXPECT_EQ(q.FieldByName("DispADim").DisplayText(), kFreeFlowText);
  EXPECT_EQ(q.FieldByName("HopperAngle").DisplayText(), kFreeFlowText);
  EXPECT_NE(q.FieldByName("DispAStress").DisplayText(), kNoValueText);
  const TField& rdim = q.FieldByName("DispRDim");
  // RatholeNormal is 2 on this curve, so the rathole dimension keeps its ordinary formatted number
  // although arching is in free flow. The two are judged separately.
  EXPECT_EQ(rdim.DisplayText(), rdim.FormatValue(rdim.Value(), true));
  EXPECT_GT(rdim.AsFloat(), 0);
  q.Next();
  // ArchNormal -1: no flow, and the arching stress, density and angle show dashes.
  EXPECT_EQ(q.FieldByName("DispADim").DisplayText(), kNoFlowText);
  EXPECT_EQ(q.FieldByName("HopperAngle").DisplayText(), kNoFlowText);
  EXPECT_EQ(q.FieldByName("DispRDim").DisplayText(), kNoFlowText);
  for (const char* f : {"DispAStress", "DispARhoB", "ArchDeltaJ", "DispANorm", "DispRNorm", "RatholeDeltaJ"})
    EXPECT_EQ(q.FieldByName(f).DisplayText(), kNoValueText) << f;
}

// The tag selects which critical stress counts. Tags 1, 7 and 9 follow the first one, a, and tags
// 2 and 8 the second, r: tag 8 with a = -1 and r = 4 keeps its value. Tag 12 keeps it even with
// both at -1. The marker for no flow is -1 and not just any negative number, as -0.5 under tag 9
// still reads as free flow.
TEST_F(DisplayFieldsTest, FlowCurveTextTable) {
  struct Case {
    int tag;
    double a, r;
    const char* text;
  };
  for (const Case& k : {Case{1, -1, 0, "------"}, Case{1, 0, -1, "v"}, Case{2, 0, -1, "------"}, Case{11, 3, 2, "v"},
                        Case{7, -1, 0, "no flow"}, Case{7, 0, 0, "free flow"}, Case{7, 0.5, 0, "v"},
                        Case{9, -0.5, 0, "free flow"}, Case{8, 0, -1, "no flow"}, Case{8, -1, 4, "v"},
                        Case{12, -1, -1, "v"}})
    EXPECT_EQ(FlowCurveText(k.tag, "v", k.a, k.r), k.text) << k.tag << " " << k.a << " " << k.r;
}

TEST_F(DisplayFieldsTest, StatisticsListTextsAndCompressibility) {
  // The position in this list sets the result column, not the size of the ID: ID 4 fills Result1,
  // ID 1 Result2, ID 5 Result3 and ID 2 Result4. The four stored rows of the sample therefore come
  // together in one record.
  ChosenResultIDs = {4, 1, 5, 2, 6};
  m->SX_Connect.Execute(
      "INSERT INTO \"Result Sets\" (grouping, samporder, SampleID, ResultID, Value) VALUES "
      "(0, 1, 1, 4, -1), (0, 1, 1, 1, 0.456), (0, 1, 1, 5, 2.5), (0, 1, 1, 2, 7)");
  // Gives every result the ratio unit, so the expected texts below can all use that entry's
  // decimals.
  m->ResultUnitEntry = [](int) { return static_cast<int>(utRatio); };
  ASSERT_TRUE(m->ReopenQuiet(m->Qry_StatRep, {}));
  TDataSet& q = m->Qry_StatRep;
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("TestName").AsString(), "Vuzi Function");
  // The stored value for ID 4 is -1, which is shown as a text instead of a number.
  EXPECT_EQ(q.FieldByName("Result1").AsString(), kNoVuziText);
  EXPECT_EQ(q.FieldByName("Result2").AsString(),
            FormatFloat(DecimalsMask(UnitTypes[utRatio].DisplayPlaces), 0.456));
  EXPECT_EQ(q.FieldByName("Result3").AsString(), FormatFloat(DecimalsMask(UnitTypes[utRatio].DisplayPlaces), 2.5));
  EXPECT_EQ(q.FieldByName("Result4").AsString(), FormatFloat(DecimalsMask(UnitTypes[utRatio].DisplayPlaces), 7.0));

  // The two maximum densities differ on purpose. With the fill density of 600, the group's 800
  // gives 800 / 600 = 1.33 and an index of 25, while the curve's own 790 would give 1.32 and about
  // 24. DispMaxDens still shows the 790.
  m->SX_Connect.Execute(
      "INSERT INTO \"Vuzi Curves\" (SampleID, CurveType, DataNo, MaxDensity, GrpMaxDens) VALUES (1, 0, 9, 790, 800)");
  ASSERT_TRUE(m->ReopenQuiet(m->Qry_StatDensity, {}));
  EXPECT_DOUBLE_EQ(m->Qry_StatDensity.FieldByName("CompRatio").AsFloat(), 1.33);
  EXPECT_DOUBLE_EQ(m->Qry_StatDensity.FieldByName("CompIndex").AsFloat(), 25);
  EXPECT_DOUBLE_EQ(m->Qry_StatDensity.FieldByName("DispMaxDens").AsFloat(), 790);
  // FindField returns null for a field that does not exist, so this confirms that the comparison
  // query has no such column.
  EXPECT_EQ(m->Qry_CompDensity.FindField("DispMaxDens"), nullptr);
}

TEST_F(DisplayFieldsTest, DisplayDecimalsFollowTheUnitEntries) {
  for (int stress : {0, 2}) {
    ChooseStress(stress);
    // Needed after each change of units, because the masks are stored in the fields as strings.
    m->SetupDisplayFormats();
    const std::string stressMask = DecimalsMask(UnitTypes[utNormalStress].DisplayPlaces);
    EXPECT_EQ(m->Qry_CurrData.FieldByName("DispSStress").DisplayFormat, stressMask) << stress;
    EXPECT_EQ(m->Qry_DispDisplace.FieldByName("DispCohesion").DisplayFormat, stressMask);
    EXPECT_EQ(m->ComparisonQueries[15]->FieldByName("DispCohesionT").DisplayFormat, stressMask);
    EXPECT_EQ(m->Qry_AFLCurve.FieldByName("DispADim").DisplayFormat,
              DecimalsMask(UnitTypes[utDimension].DisplayPlaces));
    EXPECT_EQ(m->Qry_RawData.FieldByName("DispTime").DisplayFormat, DecimalsMask(UnitTypes[utTime].DisplayPlaces));
    // The ratio has two fixed decimals, whichever stress unit is chosen.
    EXPECT_EQ(m->Qry_CompDensity.FieldByName("CompRatio").DisplayFormat, "0.00");
  }
}

// The raw-data query computes its display values when one of them is read, not at every move
// of the cursor: whichever way the records are read, each shows the values computed on moving.
TEST_F(DisplayFieldsTest, RawDataDisplayValuesAreTheSameComputedOnReadAsOnMoving) {
  ChooseStress(2);
  ASSERT_TRUE(m->Qry_RawData.CalcFieldsOnRead);
  // The inserts name no columns, so the values must follow the column order of the table. The
  // second value is the time; the three times add up to 3660.75, which binary floating point holds
  // exactly, so the sum below can be compared without a tolerance.
  const char* const rows[] = {
      "(1, 0.25, 1, 3.0, 1, 2.5, 4012.6, 0.512, 117.5, 0.254, 21.37, 40.25, 1)",
      "(1, 60.5, 2, 6.0, 1, 4.75, 0.0, 1.0, 0.5, 12.5, -5.0, 95.05, 0)",
      "(1, 3600.0, 3, 12.5, 2, 10.125, 9999.95, 7.777, 2.5, 0.0, 85.555, 9.96, 1)",
  };
  for (const char* row : rows) m->SX_Connect.ExecuteRaw(std::string("INSERT INTO \"Raw Data\" VALUES ") + row);
  TDataSet& raw = m->Qry_RawData;
  ASSERT_TRUE(RequeryWithParams(raw, {1}));
  // Positions of the calculated fields. The fixed count keeps the comparisons below from passing
  // on an empty list.
  std::vector<int> calc;
  for (int i = 0; i < raw.FieldCount(); ++i)
    if (raw.Fields(i).Calculated) calc.push_back(i);
  ASSERT_EQ(calc.size(), 9u);
  // Returns one list per record, indexed by the position within calc and not by the field number.
  // Both the value and its display text are kept, so a difference in either shows up.
  const auto readAll = [&] {
    std::vector<std::vector<std::string>> texts;
    for (raw.First(); !raw.Eof(); raw.Next()) {
      texts.emplace_back();
      for (int i : calc) texts.back().push_back(raw.Fields(i).AsString() + " " + raw.Fields(i).DisplayText());
    }
    return texts;
  };

  // The values computed on moving serve as the reference for every later reading.
  raw.CalcFieldsOnRead = false;
  const auto onMoving = readAll();
  raw.CalcFieldsOnRead = true;
  EXPECT_EQ(readAll(), onMoving);
  // A pass that reads only the stored fields, then the grid's random reads of other records,
  // then the current record again.
  double sum = 0;
  for (raw.First(); !raw.Eof(); raw.Next()) sum += raw.FieldByName("Time").AsFloat();
  EXPECT_EQ(sum, 3660.75);
  // RecNo counts from 1 but the At methods count from 0. The cursor therefore stands on the record
  // with index 1, while the loop reads its neighbours 0 and 2.
  raw.SetRecNo(2);
  for (int rec : {0, 2})
    for (std::size_t k = 0; k < calc.size(); ++k)
      EXPECT_EQ(raw.FieldValueAt(rec, calc[k]).AsString() + " " + raw.DisplayTextAt(rec, calc[k]), onMoving[rec][k]);
  // The cursor has not moved since, so values computed for the neighbours must not have replaced
  // those of the current record.
  for (std::size_t k = 0; k < calc.size(); ++k)
    EXPECT_EQ(raw.Fields(calc[k]).AsString() + " " + raw.Fields(calc[k]).DisplayText(), onMoving[1][k]);
  // A few values as the operator sees them: torque to whole numbers, humidity to one place.
  raw.First();
  // Stored as 117.5 and 40.25: halves are rounded up, to 118 and 40.3. In the last record 9.96
  // becomes 10.0.
  EXPECT_EQ(raw.FieldByName("DispTLoad").AsFloat(), 118.0);
  EXPECT_EQ(raw.FieldByName("DispHumid").AsFloat(), 40.3);
  raw.Last();
  EXPECT_EQ(raw.FieldByName("DispHumid").AsFloat(), 10.0);
}

}  // namespace
