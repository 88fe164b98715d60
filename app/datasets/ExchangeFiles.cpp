/*
 * Writes one data set to an exchange file, brings such a file back as a new data set, and settles
 * what happens when its identity is already taken. An import first checks the file for its
 * columns, then every row against the rule tables, and only then turns to the database. Within one
 * transaction it resolves a duplicate, appends the sample row, reads the key that row was given
 * and appends the stress rows under it. The raw readings lie in a separate SQLite file outside
 * that transaction, so they are moved to the new key only after the commit.
 */
#include "ExchangeFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>

#include "Accessories.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DbFailure.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "SqlStatement.h"
#include "SqliteFolderDoor.h"
#include "StepResults.h"
#include "UnsavedRunMark.h"

namespace {

// Locate pairs these names by position with the values passed to it, so callers give product,
// batch and sample in this order.
constexpr const char* kIdentityKey = "ProductName;BatchNumber;SampleNumber";

// The columns every exchange file must have; FillStress and MaxStress are computed for files
// of older installations that lack them.
constexpr std::array<std::string_view, 31> kRequiredColumns{
    "SampleID",      "ProductName",  "BatchNumber",    "SampleNumber",   "FillDensity", "Notes",
    "TestDate",      "TestTime",     "TestType",       "ConditionCount", "StressCount", "ConditionValue",
    "ConditionStress", "OptionsSet", "OptionsSet2",    "Lid",            "Trough",      "AxialSpeed",
    "TorsionalSpeed", "DataRate",    "ModelNumber",    "StepNumber",     "StepType",    "StressStpt",
    "LocusNo",       "ConditionStpt", "NormalStress",  "ShearStress",    "Density",     "Temperature",
    "Humidity"};

// The lid whose part number the file names, or 0 when this installation does not know it.
int LidOfPartNo(const std::string& partNo) {
  for (int i = Lids.kLow; i <= Lids.kHigh; ++i)
    if (Lids[i].PartNo == partNo) return i;
  return 0;
}

// The stress of the fill weight for a file without FillStress: through the file's lid when it
// is known (the selected lid otherwise), over the sample volume of the first trough.
float ComputedFillStress(float fillDensity, int testType, const std::string& lidPartNo) {
  // Test types 0 and 1 include the second volume: 223944 + 33156 = 257100, halved to 128550 in the
  // call below. Types 2 and 3 give 223944 / 2 = 111972.
  const double volume = 223944.0 + (testType <= 1 ? 33156.0 : 0.0);
  const int lid = LidOfPartNo(lidPartNo);
  // LidIndex is the program's selected lid, shared with other code. It is switched to the file's
  // lid only for the conversion and put back both on return and on an exception; otherwise an
  // import would change the operator's selection.
  const auto selected = LidIndex;
  if (lid != 0) LidIndex = static_cast<std::uint8_t>(lid);
  float stress = 0;
  try {
    stress = SetpointLoadToStress(fillDensity, static_cast<float>(volume / 2));
  } catch (...) {
    LidIndex = selected;
    throw;
  }
  LidIndex = selected;
  return stress;
}

// Characters as the database's text columns count them (UTF-16 code units).
std::size_t TextLength(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so each character counts once at its first
    // byte. A four-byte character counts twice because UTF-16 stores it as a surrogate pair: "é"
    // (C3 A9) gives 1, a character starting with F0 gives 2.
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

// The limits for one numeric column, both ends included. `required` concerns only a null value in
// a column that is there; a missing column is not reported through this rule. `whole` refuses
// fractions such as 2.5.
struct NumberRule {
  const char* column;
  double low, high;
  bool required, whole;
};

constexpr double kBig = 1e300;  // "any finite value"
constexpr double kSmallInt = 32767;
constexpr double kLastDate = 2958465;  // 31 December 9999, the last day a date shows

// The step types a "Stress Data" row takes (0 for a row without one).
constexpr int kStepTypes[] = {0, stSteadyState, stPeak, stPeakAfterTimeConsolidation, stCriticalConsolidation};

// The numbers of an exchange file as the database's columns and the test types take them.
constexpr NumberRule kNumberRules[] = {
    {"SampleID", 1, 2147483647, true, true},
    {"StepNumber", 1, kSmallInt, true, true},
    {"StepType", 0, 255, false, true},
    {"LocusNo", 0, 9, false, true},
    {"StressStpt", 0, kBig, false, false},
    {"ConditionStpt", 0, kBig, false, false},
    {"NormalStress", 0, kBig, true, false},
    {"ShearStress", 0, kBig, true, false},
    {"Density", 0, kBig, false, false},
    {"Temperature", -kBig, kBig, false, false},
    {"Humidity", -kBig, kBig, false, false},
    {"FillDensity", 0, kBig, false, false},
    {"FillStress", 0, kBig, false, false},
    {"MaxStress", 0, kBig, false, false},
    {"TestDate", 0, kLastDate, false, false},
    {"TestType", 0, 3, true, true},
    {"TestTime", -kBig, kBig, false, false},
    {"ConditionCount", 0, 255, false, true},
    {"StressCount", 0, 255, false, true},
    {"ConditionValue", -kBig, kBig, false, false},
    {"ConditionStress", -kBig, kBig, false, false},
    {"OptionsSet", -kSmallInt - 1, kSmallInt, false, true},
    {"OptionsSet2", -kSmallInt - 1, kSmallInt, false, true},
    {"AxialSpeed", -kBig, kBig, false, false},
    {"TorsionalSpeed", -kBig, kBig, false, false},
    {"DataRate", -kSmallInt - 1, kSmallInt, false, true},
    {"ModelNumber", -kSmallInt - 1, kSmallInt, false, true},
};

// The limit for one text column. `maxLength` is in the units of TextLength, not in bytes, so 30
// accented letters fit a limit of 30 although they take 60 bytes in UTF-8.
struct TextRule {
  const char* column;
  std::size_t maxLength;
  bool required;
};

// The identity columns; the lid and trough part numbers are kept as the file gives them (the
// installation's own part numbers are longer than their columns were declared).
constexpr TextRule kTextRules[] = {
    {"ProductName", 30, true},
    {"BatchNumber", 30, true},
    {"SampleNumber", 10, true},
};

// The columns of the data set's "Sample Information" row, the same on every row of one data set.
constexpr const char* kDataSetColumns[] = {"SampleID", "ProductName", "BatchNumber", "SampleNumber", "TestType"};

// Every row of the file against the rules above; refuses (through `refuse`) with the row and
// column named at the first value the database or the test types would not hold.
void CheckExchangeRows(TDataSet& file, const std::function<void(const std::string&)>& refuse) {
  // The identity values of row 1, against which each later row is compared; `stepRows` maps a step
  // number to the row that used it first.
  std::vector<Variant> first;
  std::map<long long, int> stepRows;
  // The analysis of a flow function test counts the steady-state and the peak rows of each locus
  // in a byte: a 256th would end it in a range error.
  constexpr int kLocusRowsCounted = 255;
  std::map<std::pair<long long, long long>, int> locusRows;  // (locus, step type) -> rows
  int row = 0;
  for (file.First(); !file.Eof(); file.Next()) {
    ++row;
    // Relies on `refuse` throwing: the checks further down read the same fields as numbers and
    // expect that a value refused here never reaches them.
    const auto at = [&](const char* column, const std::string& what) {
      refuse("row " + std::to_string(row) + ", column " + column + ": " + what);
    };
    for (const NumberRule& r : kNumberRules) {
      const TField* f = file.FindField(r.column);
      if (!f) continue;
      const Variant v = f->Value();
      // A null passes unless the column is required, and the type, range and whole-number checks
      // are skipped for it.
      if (v.IsNull()) {
        if (r.required) at(r.column, "the value is missing");
        continue;
      }
      double x = 0;
      switch (v.Type()) {
        case TVarType::Integer:
        case TVarType::Boolean: x = static_cast<double>(v.RawInt()); break;
        case TVarType::Float:
        case TVarType::DateTime: x = v.RawDouble(); break;
        default: at(r.column, "text where a number belongs"); continue;
      }
      // Has to come before the range checks: every comparison with NaN is false, so a NaN would be
      // neither below `low` nor above `high` and would pass as valid.
      if (!std::isfinite(x)) at(r.column, "the value is not a finite number");
      if (r.whole && std::trunc(x) != x) at(r.column, FloatToStr(x) + " is not a whole number");
      if (x < r.low) at(r.column, FloatToStr(x) + " is below the smallest value " + FloatToStr(r.low));
      if (x > r.high) at(r.column, FloatToStr(x) + " is above the largest value " + FloatToStr(r.high));
    }
    // The rule table only limits StepType to 0..255. This narrows it to the listed types, so a 3,
    // which is within that range, is refused here.
    if (const TField* f = file.FindField("StepType"); f && !f->Value().IsNull()) {
      const double type = f->AsFloat();
      if (std::none_of(std::begin(kStepTypes), std::end(kStepTypes), [&](int t) { return t == type; }))
        at("StepType", FloatToStr(type) + " is not a step type (0, 1, 2, 4 or 16)");
    }
    const TField* locus = file.FindField("LocusNo");
    const TField* stepType = file.FindField("StepType");
    const TField* testType = file.FindField("TestType");
    // Only test types 0 and 1 are counted, and only rows with both a locus and a step type. The
    // count is kept per locus and type, so 255 steady-state rows and 255 peak rows of the same
    // locus are both accepted.
    if (locus && stepType && testType && !locus->Value().IsNull() && !stepType->Value().IsNull() &&
        (testType->AsInteger() == 0 || testType->AsInteger() == 1)) {
      const long long type = stepType->AsInteger();
      if ((type == stSteadyState || type == stPeak) &&
          ++locusRows[{locus->AsInteger(), type}] > kLocusRowsCounted)
        at("StepType", std::string("locus ") + std::to_string(locus->AsInteger()) + " has more than " +
                           std::to_string(kLocusRowsCounted) + (type == stPeak ? " peak" : " steady-state") +
                           " rows, more than the analysis of a flow function test takes");
    }
    if (const TField* f = file.FindField("StepNumber"); f && !f->Value().IsNull()) {
      const long long step = f->AsInteger();
      // emplace leaves an existing entry alone, so the message names the first row with this step:
      // step 4 in rows 3 and 9 is reported at row 9 as "also in row 3".
      if (const auto [it, added] = stepRows.emplace(step, row); !added)
        at("StepNumber", "step " + std::to_string(step) + " is also in row " + std::to_string(it->second));
    }
    for (const TextRule& r : kTextRules) {
      const TField* f = file.FindField(r.column);
      if (!f) continue;
      const std::string text = f->AsString();
      if (r.required && text.empty()) at(r.column, "the value is missing");
      if (TextLength(text) > r.maxLength)
        at(r.column, "the text of " + std::to_string(TextLength(text)) + " characters is longer than the " +
                         std::to_string(r.maxLength) + " the database holds");
    }
    // The import takes the sample columns from the first row alone, so a later row with another
    // identity would be stored silently under the wrong data set. FieldByName is used without a
    // test because the import has already checked that these columns exist.
    std::vector<Variant> identity;
    for (const char* column : kDataSetColumns) identity.push_back(file.FieldByName(column).Value());
    if (row == 1) {
      first = identity;
      continue;
    }
    for (std::size_t i = 0; i < identity.size(); ++i)
      if (!identity[i].SameAs(first[i]))
        at(kDataSetColumns[i], "the rows belong to more than one data set");
  }
}


}  // namespace

std::string DataSetFileName(const std::string& product, const std::string& batch, const std::string& sample) {
  return DbRunDataStore::DataSetFileName(product, batch, sample);
}

std::string NextSampleNumber(TData_Module& module, const std::string& product, const std::string& batch) {
  return DbRunDataStore(module).NextSampleNumber(product, batch);
}

bool ResolveImportDuplicate(TData_Module& module, const std::string& product, const std::string& batch,
                            std::string& sample) {
  TDataSet& t = module.Tbl_SampInfo;
  if (!t.Active()) t.Open();
  // Case is ignored, so "ab" and "AB" count as the same product. With no match `sample` stays as
  // it was and the import goes on.
  if (!t.Locate(kIdentityKey, {product, batch, sample}, loCaseInsensitive)) return true;
  std::string message = "The following data file already exists in this database.\rProduct Name: " + product +
                        "\rBatch Name: " + batch + "\rSample: " + sample +
                        "\rDo you wish to renumber the sample being imported?";
  // Secure mode offers no overwrite: OK renumbers, and any other answer cancels the import.
  if (SecureMode) {
    if (MessageDlg(message, mtWarning, mbOKCancel) != mrOk) return false;
    sample = NextSampleNumber(module, product, batch);
    return true;
  }
  message += "\rChoose \"No\" to overwrite the existing sample.";
  switch (MessageDlg(message, mtWarning, mbYesNoCancel)) {
    case mrYes: sample = NextSampleNumber(module, product, batch); return true;
    case mrNo:
      // Its stress rows go with it (the relation cascades). The data set of another program's
      // running test is not overwritten: nothing is.
      {
        // All matching data sets are checked before the first one is deleted. The comparison
        // ignores case like the Locate above, so a data set stored in another spelling is checked
        // too.
        TSqlStatement same(module.SX_Connect.Handle(),
                           "SELECT SampleID FROM \"Sample Information\" WHERE ProductName = ?1 COLLATE NOCASE AND "
                           "BatchNumber = ?2 COLLATE NOCASE AND SampleNumber = ?3 COLLATE NOCASE");
        same.Bind(1, Variant(product));
        same.Bind(2, Variant(batch));
        same.Bind(3, Variant(sample));
        while (same.Step())
          module.RunMark().RefuseIfRunningElsewhere(static_cast<int>(same.Column(0).AsInteger()),
                                                    "overwritten by the import");
      }
      // Looped because several stored rows can match when case is ignored. With batch locking each
      // deletion is written by UpdateBatch before the next search.
      while (t.Locate(kIdentityKey, {product, batch, sample}, loCaseInsensitive)) {
        t.Delete();
        if (t.LockType == ltBatchOptimistic) t.UpdateBatch(arAll);
      }
      return true;
    default: return false;
  }
}

void WriteExchangeFile(TData_Module& module, int sampleID, const std::string& fileName) {
  TDataSet& q = module.Qry_StressExternal;
  if (!RequeryWithParams(q, {sampleID})) throw EDatabaseError("Cannot read the data set to export to " + fileName);
  // A file without rows would carry no data set: nothing is written.
  if (q.IsEmpty())
    throw EDatabaseError("\"" + fileName + "\" is not written: the data set holds no stress data.");
  try {
    q.SaveToFile(fileName);
  } catch (const EDatabaseError& e) {
    // Said to the operator as it is: without the query's name.
    throw EDatabaseError(OperatorText(e));
  }
}

bool ImportExternalFile(TData_Module& module, TDataSet& target, int& sampleID, const std::string& fileName) {
  TDataSet file("ExchangeFile");
  file.LoadFromFile(fileName);
  // Throws, so none of the checks below returns after a refusal. They all run before the
  // transaction begins, which leaves nothing to undo.
  const auto refuse = [&](const std::string& reason) {
    throw EDatabaseError("Cannot import '" + fileName + "': " + reason);
  };
  // Must precede CheckExchangeRows, which skips a numeric or text column it cannot find and would
  // therefore let a file without it through.
  for (std::string_view column : kRequiredColumns)
    if (!file.FindField(std::string(column))) refuse("the column " + std::string(column) + " is missing");
  if (file.IsEmpty()) refuse("the file holds no data set");
  CheckExchangeRows(file, refuse);
  // The check has moved the file to its end; the sample columns below are read from the first row.
  file.First();
  const auto field = [&](const char* name) -> TField& { return file.FieldByName(name); };

  const int fileSampleID = static_cast<int>(field("SampleID").AsInteger());
  const std::string product = field("ProductName").AsString();
  const std::string batch = field("BatchNumber").AsString();
  std::string sample = field("SampleNumber").AsString();
  // Within 0..3: CheckExchangeRows refused any other test type.
  const auto testType = field("TestType").AsInteger();
  const float fillDensity = static_cast<float>(field("FillDensity").AsFloat());
  // Computed only when the column itself is missing. A FillStress column with a null value is
  // stored as null, and MaxStress below follows the same rule.
  const Variant fillStress =
      file.FindField("FillStress")
          ? field("FillStress").Value()
          : Variant(static_cast<double>(ComputedFillStress(fillDensity, static_cast<int>(testType),
                                                           field("Lid").AsString())));
  const Variant maxStress = file.FindField("MaxStress")
                                ? field("MaxStress").Value()
                                : Variant(static_cast<double>(LoadToStress(5000) / (testType == 1 ? 2 : 1)));

  TDataSet& info = module.Tbl_SampInfo;
  if (!info.Active()) info.Open();
  TDbTransaction transaction(module.SX_Connect);
  // The overwrite of an existing data set is part of the transaction: a failed import keeps it.
  if (!ResolveImportDuplicate(module, product, batch, sample)) return false;

  // Unsent stress rows are dropped before the rollback, and Tbl_SampInfo is read again afterwards
  // so that it no longer shows the rolled-back row or lacks an overwritten one. The false it
  // returns is the import's own result.
  const auto undo = [&] {
    if (target.Active()) target.CancelBatch(arAll);
    transaction.Rollback();
    info.Requery();
    return false;
  };
  // The values go in by position, so their order must follow the columns of "Sample Information".
  // The empty first value leaves the SampleID to the database, and it is read back as `newID`.
  if (!AppendRecordValues(info, {Variant(), product, batch, sample, fillDensity, fillStress, field("Notes").Value(),
                                 field("TestDate").Value(), field("TestTime").Value(), testType, maxStress,
                                 field("ConditionCount").Value(), field("StressCount").Value(),
                                 field("ConditionValue").Value(), field("ConditionStress").Value(),
                                 field("OptionsSet").Value(), field("OptionsSet2").Value(), field("Lid").Value(),
                                 field("Trough").Value(), field("AxialSpeed").Value(),
                                 field("TorsionalSpeed").Value(), field("DataRate").Value(),
                                 field("ModelNumber").Value()}))
    return undo();
  // With batch locking the row is sent now, not with the stress rows, because they need the key it
  // receives.
  if (info.LockType == ltBatchOptimistic) info.UpdateBatch(arCurrent);
  const int newID = static_cast<int>(info.FieldByName("SampleID").AsInteger());

  if (target.Active()) target.Close();
  // Opens the target for the new key; every stress row below is appended with `newID` and not with
  // the SampleID the file carries.
  if (!module.ReopenQuiet(target, {newID})) return undo();
  for (file.First(); !file.Eof(); file.Next())
    if (!AppendRecordValues(target, {newID, field("StepNumber").Value(), field("StepType").Value(),
                                     field("StressStpt").Value(), field("LocusNo").Value(),
                                     field("ConditionStpt").Value(), field("NormalStress").Value(),
                                     field("ShearStress").Value(), field("Density").Value(),
                                     field("Temperature").Value(), field("Humidity").Value()}))
      return undo();
  try {
    // With batch locking the stress rows reach the database only here, so this has to come before
    // the commit. An EDatabaseError from either step is logged, shown to the operator and undone
    // as a whole.
    if (target.LockType == ltBatchOptimistic) target.UpdateBatch(arAll);
    transaction.Commit();
  } catch (const EDatabaseError& e) {
    ProgramLog().LogLine("Importing '" + fileName + "': " + e.Message());
    MessageDlg("The data set could not be imported.\r" + e.Message(), mtError, {mbOK});
    return undo();
  }
  sampleID = newID;
  // For example, a data set exported as 17 and imported as 230 has its readings changed from 17 to
  // 230. With equal numbers there is nothing to change.
  if (fileSampleID != newID) {
    // The raw readings taken under the file's SampleID belong to the imported data set.
    const std::string raw = DbRunDataStore::RawDataFile(product, batch, sample);
    // The data set is already committed, so a failure is reported as a warning only and the import
    // still returns true.
    try {
      RetagRawDataFile(raw, fileSampleID, newID);
    } catch (const EDatabaseError& e) {
      ProgramLog().LogLine("Importing '" + fileName + "': " + e.Message());
      MessageDlg("The data set was imported, but its Raw Data could not be assigned to it.\r" + e.Message(),
                 mtWarning, {mbOK});
    }
  }
  // If the table's current rows do not include the new data set, they are read again, so that the
  // table ends up positioned on it for the caller.
  if (!info.Locate("SampleID", {newID})) {
    info.Requery();
    info.Locate("SampleID", {newID});
  }
  return true;
}

int RetagRawDataFile(const std::string& file, int from, int to) {
  std::error_code ec;
  // The error code form does not throw, so a path that cannot be examined counts as no file and
  // gives 0.
  if (from == to || !std::filesystem::is_regular_file(file, ec)) return 0;
  sqlite3* db = nullptr;
  const auto fail = [&](const std::string& what) {
    // The message is taken before the close because it belongs to the connection. `db` is null
    // when SQLite could not allocate one, and sqlite3_close accepts null. This lambda always
    // throws, so the steps after a failed one are not reached.
    const std::string reason = SqliteDoorRefusalOr(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    throw EDatabaseError("The Raw Data file " + file + " could not be " + what + ": " + reason);
  };
  UseFolderDoorForSqlite();
  TakeSqliteDoorRefusal();
  // Opened without the create flag: a file that disappears after the check above gives an error
  // instead of a new, empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail("opened");
  // Waits up to 5 seconds for a lock held by another connection before the update fails as busy.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "UPDATE Rows SET SampleID = ?1 WHERE SampleID = ?2", -1, &st, nullptr) != SQLITE_OK)
    fail("changed");
  sqlite3_bind_int(st, 1, to);
  sqlite3_bind_int(st, 2, from);
  // A single UPDATE outside an explicit transaction is its own transaction, so either all readings
  // get the new number or none do. The statement is finalized before the result is tested because
  // sqlite3_close refuses a connection with an open statement.
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) fail("changed");
  // Has to be read while the connection is still open; it is 0 when no reading carries `from`.
  const int changed = sqlite3_changes(db);
  sqlite3_close(db);
  return changed;
}
