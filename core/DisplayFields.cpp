/*
 * Adds calculated fields to the program's datasets that show stored values in the display units.
 * Each Add function first creates its fields, then assigns OnCalcFields, which fills them as a
 * record loads, and where needed puts text handlers on fields found by name. The order matters,
 * because a field that does not exist yet is passed over silently. A dataset has one OnCalcFields,
 * so a second Add function on the same dataset would replace the first one's calculation. Units
 * and test types are read from shared program state at calculation time, not at set-up.
 */
#include "DisplayFields.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "CoreHelpers.h"
#include "DatasetHelpers.h"
#include "DbDataSets.h"
#include "FloatFormat.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "SqlStatement.h"
#include "Units.h"

namespace {

// The stored value of field `name` converted to the display unit of unit entry `entry`.
// Before the unit types are built the value is shown as stored.
double Cuv(const TDataSet& ds, const char* name, int entry) {
  const double value = ds.FieldByName(name).AsFloat();
  const UnitTypeRec& rec = UnitTypes[entry];
  if (rec.BaseType == 0 && rec.DisplayType == 0) return value;
  // The single-precision result as the double of its shortest text (0.9f reads 0.9).
  const float shown = ConvertUnitValue(rec, true, static_cast<float>(value));
  // The shortest text of a float fits easily in 32 characters, so the conversion cannot run out of
  // room.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, shown);
  // Widened directly, 0.9f would become 0.89999997..., and those digits could show up in later
  // rounding. This start value remains if the text cannot be parsed.
  double d = shown;
  std::from_chars(buf, res.ptr, d);
  return d;
}

void SetCalc(TDataSet& ds, const char* name, double value) { ds.FieldByName(name).SetValue(Variant(value)); }

// In a wall friction test (type 2) the condition is a distance; in the other types it is a stress.
int ConditionEntry(int testType) { return testType == 2 ? utDistance : utNormalStress; }

// With no slots the type counts as 0, which makes ConditionEntry choose the stress entry.
int SlotZeroTestType() { return SlotTestTypes.empty() ? 0 : SlotTestTypes[0]; }

// The stored marker for no result is -1. The tolerance accepts -1.0000005 but not -1.00001.
bool IsMinusOne(double v) { return std::fabs(v + 1.0) < 1e-6; }

void AddCalcFields(TDataSet& ds, std::initializer_list<const char*> names) {
  for (const char* n : names) ds.AddCalcField(n, ftFloat);
}

// A calculated field showing a stored field in the display unit of a fixed unit entry.
struct ConvertedField {
  const char* display;
  const char* stored;
  int entry;
};

// Adds the calculated fields and fills each from its stored field on every record load.
void AddConvertedFields(TDataSet& ds, std::initializer_list<ConvertedField> fields) {
  // The handler outlives this call while the initializer list's array does not, so the entries are
  // copied and captured by value. The names remain bare pointers and must be string literals or
  // live as long.
  std::vector<ConvertedField> list(fields);
  for (const ConvertedField& f : list) ds.AddCalcField(f.display, ftFloat);
  ds.OnCalcFields = [list](TDataSet& d) {
    for (const ConvertedField& f : list) SetCalc(d, f.display, Cuv(d, f.stored, f.entry));
  };
}

// "------" unless the value lies within the entry's display range at its display places.
void InstallTemperatureText(TField& f) {
  f.Tag = utTemperature;
  f.OnGetText = [](TField& sender, std::string& text, bool) {
    // Read each time the text is drawn, so new limits apply without installing the handler again.
    // The field holds the converted temperature, hence the comparison with the display limits.
    const UnitTypeRec& rec = UnitTypes[utTemperature];
    const double v = sender.AsFloat();
    text = InRangeAtDecimals(rec.DisplayPlaces, static_cast<float>(v), static_cast<float>(rec.MinDisplay),
                             static_cast<float>(rec.MaxDisplay))
               ? sender.FormatValue(sender.Value(), true)
               : kNoValueText;
  };
}

void InstallStressTexts(TDataSet& ds) {
  if (TField* t = ds.FindField("DispTemp")) InstallTemperatureText(*t);
  if (TField* h = ds.FindField("Humidity")) InstallHumidityText(*h);
}

void InstallFlowCurveText(TDataSet& ds, const char* name, int tag) {
  TField* f = ds.FindField(name);
  if (!f) return;
  // The handler captures nothing; it learns from the tag which column it serves.
  f->Tag = tag;
  f->OnGetText = [](TField& sender, std::string& text, bool) {
    // Both normals come from the record being drawn, in their stored form, so a unit conversion
    // cannot disturb the -1 marker.
    TDataSet& d = sender.DataSet();
    text = FlowCurveText(sender.Tag, sender.FormatValue(sender.Value(), true), d.FieldByName("ArchNormal").AsFloat(),
                         d.FieldByName("RatholeNormal").AsFloat());
    // A half angle not designed (no wall friction data set) is stored as no value.
    if (text.empty() && sender.IsNull() && sender.Tag == 9) text = kNoValueText;
  };
}

}  // namespace

void InstallHumidityText(TField& f) {
  f.Tag = 14;
  // Humidity has no unit entry, so its mask and its limits of 10 to 95 are fixed here and not set
  // by SetupDisplayFormats.
  f.DisplayFormat = "0.0";
  f.OnGetText = [](TField& sender, std::string& text, bool) {
    text = InRangeAtDecimals(1, static_cast<float>(sender.AsFloat()), 10.0f, 95.0f)
               ? sender.FormatValue(sender.Value(), true)
               : kNoValueText;
  };
}

// Chooses between the formatted value and a fixed text, where `a` is the stored arching normal
// stress and `r` the rathole one. With a = -1, tag 3 gives the no-value text and tag 7 the no-flow
// text; with a = 0, tag 3 shows its value and tag 7 gives the free-flow text; with a = 2.5 both
// show their values.
std::string FlowCurveText(int tag, const std::string& shown, double a, double r) {
  switch (tag) {
    case 1: case 3: case 5: case 10: return IsMinusOne(a) ? kNoValueText : shown;
    case 2: case 4: case 6: case 11: return IsMinusOne(r) ? kNoValueText : shown;
    // The marker is tested first, since -1 is not above zero and would otherwise read as free
    // flow.
    case 7: case 9: return IsMinusOne(a) ? kNoFlowText : a > 0 ? shown : kFreeFlowText;
    case 8: return IsMinusOne(r) ? kNoFlowText : r > 0 ? shown : kFreeFlowText;
    default: return shown;
  }
}

std::string TestTypeName(int testType) {
  // The position in this table is the stored test type, so the order must not change. Any other
  // number, such as 4 or -1, gives an empty name.
  static const char* const names[] = {"Vuzi Function", "Time Consolidated Vuzi Function", "Wall Friction",
                                      "Bulk Density Curve"};
  return testType >= 0 && testType <= 3 ? names[testType] : "";
}

void AddStressDataDisplay(TDataSet& ds, TTestTypeSource conditionTestType) {
  AddCalcFields(ds, {"DispCStpt", "DispSStpt", "DispNStress", "DispSStress", "DispDensity", "DispTemp"});
  // The source is moved into the handler and asked again at each calculation, so the condition
  // follows the current test type. An empty source counts as type 0, a stress condition.
  ds.OnCalcFields = [source = std::move(conditionTestType)](TDataSet& d) {
    SetCalc(d, "DispCStpt", Cuv(d, "ConditionStpt", ConditionEntry(source ? source() : 0)));
    SetCalc(d, "DispSStpt", Cuv(d, "StressStpt", utNormalStress));
    SetCalc(d, "DispNStress", Cuv(d, "NormalStress", utNormalStress));
    // Locus 0 shows a shear stress of zero whatever is stored.
    SetCalc(d, "DispSStress", d.FieldByName("LocusNo").AsInteger() == 0 ? 0.0 : Cuv(d, "ShearStress", utShearStress));
    SetCalc(d, "DispDensity", Cuv(d, "Density", utDensity));
    SetCalc(d, "DispTemp", Cuv(d, "Temperature", utTemperature));
  };
  InstallStressTexts(ds);
}

void AddRawDataDisplay(TDataSet& ds) {
  // These tags go on the stored fields, not on the display fields. Humidity gets 14, the value
  // InstallHumidityText sets again below.
  static const std::pair<const char*, int> tags[] = {
      {"Time", utTime},          {"StressStpt", utNormalStress}, {"ConditionStpt", utNormalStress},
      {"AxialLoad", utLoad},     {"AxialDistance", utDistance},  {"TorsionalLoad", 15},
      {"TorsionalDistance", utDistance}, {"Temperature", utTemperature}, {"Humidity", 14}};
  for (const auto& [name, tag] : tags)
    if (TField* f = ds.FindField(name)) f->Tag = tag;
  AddCalcFields(ds, {"DispCStpt", "DispSStpt", "DispTime", "DispALoad", "DispADist", "DispTDist", "DispTLoad",
                     "DispTemp", "DispHumid"});
  ds.OnCalcFields = [](TDataSet& d) {
    // The condition's unit follows the test in the first slot, looked up anew for each record.
    SetCalc(d, "DispCStpt", Cuv(d, "ConditionStpt", ConditionEntry(SlotZeroTestType())));
    SetCalc(d, "DispSStpt", Cuv(d, "StressStpt", utNormalStress));
    SetCalc(d, "DispTime", Cuv(d, "Time", utTime));
    SetCalc(d, "DispALoad", Cuv(d, "AxialLoad", utLoad));
    SetCalc(d, "DispADist", Cuv(d, "AxialDistance", utDistance));
    SetCalc(d, "DispTDist", Cuv(d, "TorsionalDistance", utDistance));
    // The torsional load has no unit conversion; it is only rounded to a whole number, so 12.4
    // becomes 12.
    SetCalc(d, "DispTLoad", RoundToDecimals(0, d.FieldByName("TorsionalLoad").AsFloat()));
    SetCalc(d, "DispTemp", Cuv(d, "Temperature", utTemperature));
    SetCalc(d, "DispHumid", RoundToDecimals(1, d.FieldByName("Humidity").AsFloat()));
  };
  InstallStressTexts(ds);
}

void AddTestStressesDisplay(TDataSet& ds) {
  AddCalcFields(ds, {"DispCStpt", "DispSStpt", "DispTime"});
  ds.OnCalcFields = [](TDataSet& d) {
    // Here the type is that of the test being set up, not of the first slot as for the raw data.
    SetCalc(d, "DispCStpt", Cuv(d, "ConditionStpt", ConditionEntry(SetupTestType)));
    SetCalc(d, "DispSStpt", Cuv(d, "StressStpt", utNormalStress));
    // Step times have a unit entry of their own, separate from the utTime entry of the raw data's
    // times.
    SetCalc(d, "DispTime", Cuv(d, "StepTime", utStepTime));
  };
}

// The two cohesions are shear stresses and use the shear entry; the sigmas use the normal stress
// entry. SetupDisplayFormats gives all six the same number of places.
void AddLociDisplay(TDataSet& ds) {
  AddConvertedFields(ds, {{"DispSigmaE", "SigmaE", utNormalStress},
                          {"DispSigma1", "Sigma1", utNormalStress},
                          {"DispSigmaC", "SigmaC", utNormalStress},
                          {"DispSigmaCT", "SigmaCT", utNormalStress},
                          {"DispCohesion", "Cohesion", utShearStress},
                          {"DispCohesionT", "CohesionT", utShearStress},
                          {"DispDensity", "Density", utDensity},
                          {"DispArchDim", "ArchingDim", utDimension},
                          {"DispArchDimT", "ArchingDimT", utDimension}});
}

void AddFlowCurveDisplay(TDataSet& ds) {
  // Must come before the loop below, which finds most of its fields by the display names created
  // here.
  AddConvertedFields(ds, {{"DispIntercept", "Intercept", utNormalStress},
                          {"DispANorm", "ArchNormal", utNormalStress},
                          {"DispRNorm", "RatholeNormal", utNormalStress},
                          {"DispAStress", "ArchStress", utNormalStress},
                          {"DispRStress", "RatholeStress", utNormalStress},
                          {"DispARhoB", "ArchRhoB", utDensity},
                          {"DispRRhoB", "RatholeRhoB", utDensity},
                          {"DispADim", "ArchingDim", utDimension},
                          {"DispRDim", "RatholeDim", utDimension}});
  // The numbers are the cases of FlowCurveText, and the two must be changed together.
  // DispIntercept is not listed, so it shows its value even when no flow was found.
  static const std::pair<const char*, int> tags[] = {
      {"ArchDeltaJ", 1}, {"RatholeDeltaJ", 2}, {"DispAStress", 3}, {"DispRStress", 4}, {"DispARhoB", 5},
      {"DispRRhoB", 6}, {"DispADim", 7},      {"DispRDim", 8},    {"HopperAngle", 9}, {"DispANorm", 10},
      {"DispRNorm", 11}};
  for (const auto& [name, tag] : tags) InstallFlowCurveText(ds, name, tag);
}

void AddDisplacementDisplay(TDataSet& ds) {
  AddConvertedFields(ds, {{"DispDisplace", "Displacement", utDistance}, {"DispCohesion", "Cohesion", utShearStress}});
}

void AddWallAngleDisplay(TDataSet& ds) {
  // Displacement and depth are both lengths but use different entries, so they can be shown in
  // different units.
  AddConvertedFields(ds, {{"DispDisplace", "Displacement", utDistance},
                          {"DispNStress", "NormalStress", utNormalStress},
                          {"DispDepth", "Depth", utDimension}});
}

void AddDensityDisplay(TDataSet& ds) {
  AddConvertedFields(ds, {{"DispNStress", "NormalStress", utNormalStress}, {"DispDensity", "Density", utDensity}});
}

void AddSampInfoDisplay(TDataSet& ds) {
  if (TField* f = ds.FindField("ConditionStress")) f->DisplayFormat = "0.00";
  AddCalcFields(ds, {"DispFillDensity", "DispFillStress", "DispMaxStress", "DispCondVal"});
  ds.OnCalcFields = [](TDataSet& d) {
    SetCalc(d, "DispFillDensity", Cuv(d, "FillDensity", utDensity));
    SetCalc(d, "DispFillStress", Cuv(d, "FillStress", utNormalStress));
    // The maximum stress is converted with the setup stress entry, the fill stress with the normal
    // stress entry.
    SetCalc(d, "DispMaxStress", Cuv(d, "MaxStress", utSetupStress));
    // A wall friction sample has a distance as its condition; the other types have a step time
    // here, not the stress that ConditionEntry would choose.
    const bool wall = d.FieldByName("TestType").AsInteger() == 2;
    SetCalc(d, "DispCondVal", Cuv(d, "ConditionValue", wall ? utDistance : utStepTime));
  };
}

void AddCompressibilityDisplay(TDataSet& ds) {
  // Read once and captured, so the tag must be set before this call; changing it later neither
  // adds nor removes the maximum density field.
  const bool statistics = ds.Tag == 2;
  if (statistics) ds.AddCalcField("DispMaxDens", ftFloat);
  ds.AddCalcField("CompIndex", ftFloat).DisplayFormat = "0.00";
  ds.AddCalcField("CompRatio", ftFloat).DisplayFormat = "0.00";
  ds.OnCalcFields = [statistics](TDataSet& d) {
    if (statistics) SetCalc(d, "DispMaxDens", Cuv(d, "MaxDensity", utDensity));
    // The stored densities are used without conversion, because the index and the ratio need only
    // their proportion. The maximum is the group's, not the record's own MaxDensity shown above.
    const double fill = d.FieldByName("FillDensity").AsFloat();
    const double max = d.FieldByName("GrpMaxDens").AsFloat();
    // For a fill density of 0.65 and a group maximum of 0.8 the index is (1 - 0.8125) x 100 =
    // 18.75 and the ratio 1.2308, rounded to 1.23. A fill density of 0 gives an index of 100 but a
    // ratio of 0.
    SetCalc(d, "CompIndex", RoundToDecimals(2, CompressibilityIndex(fill, max)));
    SetCalc(d, "CompRatio", RoundToDecimals(2, CompressibilityRatio(fill, max)));
  };
}

void AddStressExternalFields(TDataSet& ds) {
  ds.AddCalcField("SWName", ftString, 30);
  ds.AddCalcField("SWVersion", ftString, 10);
  ds.AddCalcField("ExtType", ftInteger);
  // Every record gets the same three constants; nothing is read from the stored data.
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("SWName").SetValue(Variant("Sarnix Vuzi Pro"));
    d.FieldByName("SWVersion").SetValue(Variant("1.3.23"));
    d.FieldByName("ExtType").SetValue(Variant(1));
  };
}

// Spreads the chosen results over rows of four text columns. Each record's `grouping` says which
// four of ChosenResultIDs it shows, and each value is looked up by sample and result number. The
// dataset must therefore supply SampleID, TestType and grouping.
void AddStatRepDisplay(TDataSet& ds, std::function<int(int)> resultUnitEntry) {
  ds.AddCalcField("TestName", ftString, 40);
  for (const char* n : {"Result1", "Result2", "Result3", "Result4"}) ds.AddCalcField(n, ftString, 30);
  ds.OnCalcFields = [unitEntry = std::move(resultUnitEntry)](TDataSet& d) {
    d.FieldByName("TestName").SetValue(Variant(TestTypeName(static_cast<int>(d.FieldByName("TestType").AsInteger()))));
    // Null for a dataset without a database behind it; its result columns then stay blank.
    auto* db = dynamic_cast<TDbDataSet*>(&d);
    const std::int64_t sampleID = d.FieldByName("SampleID").AsInteger();
    const std::int64_t grouping = d.FieldByName("grouping").AsInteger();
    for (int k = 0; k < 4; ++k) {
      // Grouping 1 covers positions 4 to 7. With six chosen results, its first two columns are
      // filled and the last two stay blank.
      const std::int64_t i = grouping * 4 + k;
      std::string text;
      // The bounds are tested before the list is indexed, because the last group is often only
      // partly filled and the list may have changed since the query ran.
      if (i >= 0 && i < static_cast<std::int64_t>(ChosenResultIDs.size()) && db && db->Connection &&
          db->Connection->Connected()) {
        const int r = ChosenResultIDs[static_cast<size_t>(i)];
        // One lookup per record load of the list; nothing is re-queried while the list is shown.
        TSqlStatement& st =
            db->Connection->Cached("SELECT Value FROM \"Result Sets\" WHERE SampleID = ? AND ResultID = ?");
        // The cached statement is shared between lookups, and SQLite refuses new bindings on one
        // that has been stepped and not reset.
        st.Reset();
        st.BindInt(1, sampleID);
        st.BindInt(2, r);
        // A sample without this result has no row, and the column stays blank.
        if (st.Step()) {
          const Variant v = st.Column(0);
          // A null becomes 0 only so that the marker test below can run; it matches neither branch
          // and leaves the text empty.
          const double value = v.IsNull() ? 0.0 : v.AsFloat();
          // Only results 4 to 7 use -1 as a marker. For any other result number a stored -1 is
          // shown as a number.
          if (r >= 4 && r <= 7 && RoundToDecimals(0, value) == -1.0) {
            text = kNoVuziText;
          } else if (!v.IsNull()) {
            // The entry supplies only the number of places; the value is printed as stored.
            // Without a callback the ratio entry is used, and an entry outside the table gives 2
            // places, which also keeps the index within UnitTypes.
            const int entry = unitEntry ? unitEntry(r) : utRatio;
            const int places = entry >= UnitTypeTable::kLow && entry <= UnitTypeTable::kHigh
                                   ? UnitTypes[entry].DisplayPlaces
                                   : 2;
            text = FormatFloat(DecimalsMask(places), value);
          }
        }
        // Ends the read at once, so the statement does not hold the database between records.
        st.Reset();
      }
      // Written for all four columns, blank ones included, so no text of a previous record can
      // remain. The digit is built from k, giving Result1 to Result4.
      d.FieldByName(std::string("Result") + char('1' + k)).SetValue(Variant(text));
    }
  };
}
