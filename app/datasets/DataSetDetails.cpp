/*
 * Turns one sample row into the captions, unit-bearing texts and option lines of the details
 * window, and reads or writes that row's notes. ReadDataSetDetails formats the current row of the
 * data set it is handed. KeptDataSetDetails builds a one-row data set in memory and passes it
 * there, so both sources share one layout. The notes functions work on the module's shared
 * Tbl_SampInfo instead, and both go through LocateStored first, which leaves that table on the
 * wanted row.
 */
#include "DataSetDetails.h"

#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DisplayFields.h"
#include "Dialogs.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Units.h"

namespace {

constexpr const char* kNotFound = "Could not find file";

std::string WithUnit(const std::string& value, int unitEntry) {
  const std::string& unit = UnitTypes[unitEntry].Caption;
  // An entry with an empty caption adds nothing, not even the separating space.
  return unit.empty() ? value : value + " " + unit;
}

// True only when all of `bits` are set: for 1 | 2, a set of 3 passes but 1 or 2 alone does not.
bool Holds(int set, int bits) { return (set & bits) == bits; }

// On success the table's cursor stays on the found row, and the callers read or edit it there
// without another lookup.
bool LocateStored(TData_Module& module, int sampleID) {
  TDataSet& t = module.Tbl_SampInfo;
  if (!t.Active()) t.Open();
  else t.Requery();
  if (t.Locate("SampleID", {sampleID})) return true;
  ProgramLog().LogLine(kNotFound);
  MessageDlg(kNotFound, mtError, {mbOK});
  return false;
}

}  // namespace

std::vector<std::string> DetailsOptionLines(int testType, int optionsSet, int optionsSet2) {
  std::vector<std::string> lines{"Options:"};
  if (testType == 0 || testType == 1) {
    lines.push_back(Holds(optionsSet, 1 | 2) ? "Even Spacing" : "Geometric Spacing");
    if (Holds(optionsSet, 4 | 8)) lines.push_back("Repeat Stress Measurements");
    if (Holds(optionsSet, 32)) lines.push_back("Measurement at Tangent Load");
    if (Holds(optionsSet, 64)) lines.push_back("Separate Samples");
    if (Holds(optionsSet2, 1)) lines.push_back("Skip the repeat Consolidation Stress");
  } else if (testType == 2) {
    // Bits 1 and 2 choose the spacing here too, but the other choice has a different name; the
    // remaining bits are not looked at for this type.
    lines.push_back(Holds(optionsSet, 1 | 2) ? "Even Spacing" : "Doubling Progression");
  }
  return lines;
}

std::optional<TDataSetDetails> ReadDataSetDetails(const TDataSet& q) {
  if (!q.Active() || q.IsEmpty()) return std::nullopt;
  const auto text = [&](const char* field) { return q.FieldByName(field).DisplayText(); };
  const int testType = static_cast<int>(q.FieldByName("TestType").AsInteger());

  TDataSetDetails d;
  d.SampleInfo = {{{"Product Name", text("ProductName")},
                   {"Batch Number", text("BatchNumber")},
                   {"Sample Number", text("SampleNumber")},
                   {"Fill Density", WithUnit(text("DispFillDensity"), utDensity)},
                   {"Fill Stress", WithUnit(text("DispFillStress"), utNormalStress)}}};
  d.Notes = q.FieldByName("Notes").AsString();

  static const char* const kTypeNames[4] = {"Vuzi Function", "Time Consolidated", "Wall Friction", "Density Curve"};
  auto& t = d.TestInfo;
  t[0] = {"Test Date", text("TestDate")};
  t[1] = {"Test Time", text("TestTime")};
  // The range check guards the array index; a type outside 0 to 3 shows the field's own text.
  t[2] = {"Test Type", testType >= 0 && testType <= 3 ? kTypeNames[testType] : text("TestType")};
  t[3] = {"Maximum Stress", WithUnit(text("DispMaxStress"), utSetupStress)};
  t[4] = {"Condition Levels", text("ConditionCount")};
  t[5] = {"Stress Levels", text("StressCount")};
  t[6] = {"Condition Value", text("DispCondVal")};
  t[7] = {"Condition Stress", text("ConditionStress")};
  // Types other than 0, 1 and 2 have no level count to show, so their row is blanked rather than
  // left under the generic caption.
  switch (testType) {
    case 0:
    case 1: t[4].first = "Consolidation Levels"; break;
    case 2: t[4].first = "Displacement Levels"; break;
    default: t[4] = {}; break;
  }
  // The condition value is shown in the unit its display field converts to.
  if (testType == 1) {
    // Reuses the text stored in t[6] above, so this has to follow that assignment.
    t[6] = {"Consolidation Time", WithUnit(t[6].second, utStepTime)};
    t[7].first = "Time Stress Fraction";
  } else if (testType == 2) {
    t[6] = {"Displacement", WithUnit(t[6].second, utDistance)};
    t[7].first = "Wall Stress Fraction";
  } else {
    t[6] = {};
    t[7] = {};
  }
  // Index 8 is skipped and keeps its two empty strings.
  t[9] = {"Lid", text("Lid")};
  t[10] = {"Trough", text("Trough")};
  t[11] = {"Axial Speed", text("AxialSpeed") + " " + kAxialSpeedUnitText};
  t[12] = {"Torsional Speed", text("TorsionalSpeed") + " rev/hr"};

  d.Options = DetailsOptionLines(testType, static_cast<int>(q.FieldByName("OptionsSet").AsInteger()),
                                 static_cast<int>(q.FieldByName("OptionsSet2").AsInteger()));
  return d;
}

// Copies the field layout of `sampInfo`, not its rows; the values come from `row` alone.
std::optional<TDataSetDetails> KeptDataSetDetails(const TDataSet& sampInfo,
                                                  const std::vector<std::pair<std::string, Variant>>& row) {
  if (!sampInfo.Active()) return std::nullopt;
  TDataSet kept("KeptSampInfo");
  // Holds the copied fields in the order they were added, which is the order AppendRecord needs
  // its values in.
  std::vector<const TField*> shown;
  for (int i = 0; i < sampInfo.FieldCount(); ++i)
    if (const TField& f = sampInfo.Fields(i); !f.Calculated) {
      kept.AddField(f.FieldName, f.DataType, f.Size).DisplayFormat = f.DisplayFormat;
      shown.push_back(&f);
    }
  AddSampInfoDisplay(kept);
  // The calculated fields exist only after AddSampInfoDisplay, so their formats are copied in this
  // second pass, where `sampInfo` has a field of the same name.
  for (int i = 0; i < kept.FieldCount(); ++i)
    if (TField& f = kept.Fields(i); f.Calculated)
      if (const TField* like = sampInfo.FindField(f.FieldName)) f.DisplayFormat = like->DisplayFormat;
  kept.CreateDataSet();
  std::vector<Variant> values;
  for (const TField* f : shown) {
    const Variant* value = SampleRowValue(row, f->FieldName);
    // A field absent from `row` still gets an empty value; skipping it would shift the later
    // values into the wrong fields.
    values.push_back(value ? *value : Variant());
  }
  kept.AppendRecord(values);
  // ReadDataSetDetails reads the current row, so the cursor is put on the one just appended.
  kept.First();
  return ReadDataSetDetails(kept);
}

std::optional<std::string> StoredNotes(TData_Module& module, int sampleID) {
  if (!LocateStored(module, sampleID)) return std::nullopt;
  return module.Tbl_SampInfo.FieldByName("Notes").AsString();
}

bool SaveNotes(TData_Module& module, int sampleID, const std::string& notes) {
  if (!LocateStored(module, sampleID)) return false;
  TDataSet& t = module.Tbl_SampInfo;
  t.Edit();
  t.FieldByName("Notes").SetAsString(notes);
  t.Post();
  // With batch locking a posted edit waits for UpdateBatch; arCurrent limits the write to this
  // row.
  if (t.LockType == ltBatchOptimistic) t.UpdateBatch(arCurrent);
  return true;
}
