/*
 * Turns the analysis, comparison and statistics page settings into rows of "Report Templates" and
 * back. The pure functions come first: one group packs flags into 32-bit option sets and a mirror
 * group unpacks them, so a bit number changed on one side must change on the other.
 * ReportTemplateStore adds the database work. A save runs in a fixed order: name check, building
 * of the values, question before an overwrite, then the write. A load starts from a default
 * template and fills it from the row. Template rows are found by name and report type together,
 * while data-set lists go by name alone.
 */
#include "ReportTemplates.h"

#include <algorithm>
#include <cctype>

#include "Connection.h"
#include "Exceptions.h"
#include "NumberHelpers.h"
#include "SqlStatement.h"

namespace {

// The one is widened to 32 bits before the shift. The callers here use bits 0 to 22, so the sign
// bit stays clear.
std::int32_t Bit(bool on, int bit) { return on ? (std::int32_t{1} << bit) : 0; }
bool HasBit(std::int32_t options, int bit) { return (options >> bit) & 1; }
// A NULL column counts as zero. For an option column this means that every flag read from it
// becomes false, even Conical, which a new template has as true.
double TemplateNumberOf(const Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }
// Passing through float drops the digits beyond single precision, so a loaded number can differ
// slightly from the one typed: 0.1 is handed to the database as about 0.1000000015.
double Single(double v) { return static_cast<float>(v); }

}  // namespace

// Example: between points on, conical off and only Results[3] ticked gives bit 0 plus bit 5, which
// is 1 + 32 = 33.
std::int32_t StatisticsReportOptions(const StatisticsTemplate& t) {
  std::int32_t o = Bit(t.BetweenPoints, 0) | Bit(t.Conical, 1);
  for (int i = 0; i < kResultCount; ++i) o |= Bit(t.Results[static_cast<std::size_t>(i)], i + 2);
  return o;
}

// Each flag is assigned, not merged, so a clear bit also unticks a box that was ticked in t before
// the call. The numeric inputs of t stay as they are.
void ApplyStatisticsReportOptions(std::int32_t o, StatisticsTemplate& t) {
  t.BetweenPoints = HasBit(o, 0);
  t.Conical = HasBit(o, 1);
  // Every one of the nineteen boxes is restored, the compressibility boxes included.
  for (int i = 0; i < kResultCount; ++i) t.Results[static_cast<std::size_t>(i)] = HasBit(o, i + 2);
}

// The ten display boxes take bits 2 to 11 and the axis choice follows at bit 12. Example: conical,
// the last box and the diameter axis give 2 + 2048 + 4096 = 6146.
std::int32_t ComparisonReportOptions1(const ComparisonTemplate& t) {
  std::int32_t o = Bit(t.BetweenPoints, 0) | Bit(t.Conical, 1) | Bit(t.ArchingDiameterAxis, 12);
  for (int i = 0; i < 10; ++i) o |= Bit(t.DisplayBoxes[static_cast<std::size_t>(i)], i + 2);
  return o;
}

// Goes to ResultOpts2, separate from the first set, so its bits start at 0 again. Arch and
// standard indices together give 1 + 4 = 5.
std::int32_t ComparisonReportOptions2(const ComparisonTemplate& t) {
  return Bit(t.Arch, 0) | Bit(t.Rathole, 1) | Bit(t.StandardIndices, 2);
}

// Reverses both packing functions. The two sets must be passed in their column order, since bits 0
// to 2 mean different flags in each.
void ApplyComparisonReportOptions(std::int32_t o1, std::int32_t o2, ComparisonTemplate& t) {
  t.BetweenPoints = HasBit(o1, 0);
  t.Conical = HasBit(o1, 1);
  for (int i = 0; i < 10; ++i) t.DisplayBoxes[static_cast<std::size_t>(i)] = HasBit(o1, i + 2);
  t.ArchingDiameterAxis = HasBit(o1, 12);
  t.Arch = HasBit(o2, 0);
  t.Rathole = HasBit(o2, 1);
  t.StandardIndices = HasBit(o2, 2);
}

const char* TemplateKindName(int reportType) {
  switch (reportType) {
    case kAnalysisReportType: return "Analysis report";
    case kComparisonReportType: return "Comparison report";
    // Any number other than the analysis and comparison types is named as a statistical report, so
    // an unknown type raises no error here.
    default: return "Statistical report";
  }
}

// Bits 0 to 2 hold the single flags, 3 to 19 the seventeen display boxes and 20 to 22 the axis
// choices and Core. Display box i thus lands on its Tag number: DisplayBoxes[4] has Tag 7 and sets
// bit 7, value 128.
std::int32_t AnalysisReportOptions1(const AnalysisTemplate& t) {
  std::int32_t o = Bit(t.BetweenPointsWall, 0) | Bit(t.BetweenPointsFlow, 1) | Bit(t.Conical, 2) |
                   Bit(t.ArchingDiameterAxis, 20) | Bit(t.WallDepthAxis, 21) | Bit(t.Core, 22);
  for (int i = 0; i < 17; ++i) o |= Bit(t.DisplayBoxes[static_cast<std::size_t>(i)], i + 3);
  return o;
}

// Two groups of nine boxes lie side by side: locus boxes on bits 0 to 8, wall locus boxes on 9 to
// 17. The last locus box is therefore 256 and the first wall locus box 512. The three single flags
// start at bit 18, just above them.
std::int32_t AnalysisReportOptions2(const AnalysisTemplate& t) {
  std::int32_t o = Bit(t.SecondYAxis, 18) | Bit(t.StandardIndices, 19) | Bit(t.HopperFile, 20);
  for (int i = 0; i < 9; ++i)
    o |= Bit(t.LocusBoxes[static_cast<std::size_t>(i)], i) | Bit(t.WallLocusBoxes[static_cast<std::size_t>(i)], i + 9);
  return o;
}

// Reverses the two packing functions above. The axis items and the number inputs are not part of
// the bit sets, so the loader fills them separately.
void ApplyAnalysisReportOptions(std::int32_t o1, std::int32_t o2, AnalysisTemplate& t) {
  t.BetweenPointsWall = HasBit(o1, 0);
  t.BetweenPointsFlow = HasBit(o1, 1);
  t.Conical = HasBit(o1, 2);
  for (int i = 0; i < 17; ++i) t.DisplayBoxes[static_cast<std::size_t>(i)] = HasBit(o1, i + 3);
  t.ArchingDiameterAxis = HasBit(o1, 20);
  t.WallDepthAxis = HasBit(o1, 21);
  t.Core = HasBit(o1, 22);
  for (int i = 0; i < 9; ++i) {
    t.LocusBoxes[static_cast<std::size_t>(i)] = HasBit(o2, i);
    t.WallLocusBoxes[static_cast<std::size_t>(i)] = HasBit(o2, i + 9);
  }
  t.SecondYAxis = HasBit(o2, 18);
  t.StandardIndices = HasBit(o2, 19);
  t.HopperFile = HasBit(o2, 20);
}

// Works through a table that pairs each text with its label, its target and an optional unit
// conversion. The first failing field, in table order, ends the reading, so one message is given
// at a time.
bool ReadAnalysisTemplateFields(const AnalysisTemplateFields& f, double (*stressToBase)(double),
                                double (*dimensionToBase)(double), AnalysisTemplate& t, std::string& error) {
  // The text is held by reference and the target by pointer, so the table is valid only while f
  // and the working copy live. A null toBase marks a number without a unit, which is taken as
  // typed.
  struct Field {
    const std::string& text;
    const char* label;
    double* target;
    double (*toBase)(double);
  };
  // The work is done on a copy, so a failure halfway leaves the caller's template whole. Starting
  // from t rather than from an empty template keeps its boxes and axis items.
  AnalysisTemplate read = t;
  const Field fields[] = {
      {f.SlopeMinimum, "Minimum Slope", &read.SlopeMinimum, nullptr},
      {f.SlopeMaximum, "Maximum Slope", &read.SlopeMaximum, nullptr},
      {f.InterceptMinimum, "Minimum Intercept", &read.InterceptMinimum, stressToBase},
      {f.InterceptMaximum, "Maximum Intercept", &read.InterceptMaximum, stressToBase},
      {f.ArchZuriFactor, "Arching Vuzi Factor", &read.ArchZuriFactor, nullptr},
      {f.ZuriIndexStress, "Vuzi Index Stress", &read.ZuriIndexStress, stressToBase},
      {f.BinDiameter, "Bin Diameter", &read.BinDiameter, dimensionToBase},
      {f.BinHeight, "Bin Height", &read.BinHeight, dimensionToBase},
  };
  for (const Field& field : fields) {
    try {
      // The conversion runs inside the same try block, so an exception derived from std::exception
      // that it throws is also reported as a field without a number.
      const double value = TolerantStrToFloat(field.text);
      *field.target = field.toBase ? field.toBase(value) : value;
    } catch (const std::exception&) {
      error = std::string(field.label) + ": '" + field.text + "' is not a number.";
      return false;
    }
  }
  try {
    // A trial run whose result is dropped: it brings out the range error now, with a message for
    // the field, instead of during a later save.
    StoredZuriFactor(read.ArchZuriFactor);
  } catch (const std::exception&) {
    error = "Arching Vuzi Factor: " + f.ArchZuriFactor + " is out of range.";
    return false;
  }
  t = read;
  return true;
}

// Keeps two decimals of the factor as a whole number, and the loaders divide by 100 again.
// Example: 1.234 becomes 123.4, is stored as 123 and comes back as 1.23.
std::int16_t StoredZuriFactor(double zuriFactor) {
  const double v = RoundToDecimals(0, zuriFactor * 100);
  // The check must come before the cast, because converting a double that does not fit the 16-bit
  // type is undefined. The largest factor that passes unrounded is 327.67; 400 would give 40000
  // and throws.
  if (v < -32768 || v > 32767) throw ERangeError("Range check error");
  return static_cast<std::int16_t>(v);
}

namespace {
// The eight numbers analysis and comparison templates both store, in their column order:
// slope and intercept limits, the arching flow factor x 100, the flow-index stress, the bin.
template <class Template>
void AppendSharedNumbers(const Template& t, std::vector<Variant>& params) {
  // The order must match the placeholders of the comparison and analysis statements. Callers add
  // their option sets, and for analysis the axis items, before this call and the name after it.
  params.insert(params.end(), {Single(t.SlopeMinimum), Single(t.SlopeMaximum), Single(t.InterceptMinimum),
                               Single(t.InterceptMaximum), static_cast<int>(StoredZuriFactor(t.ArchZuriFactor)),
                               Single(t.ZuriIndexStress), Single(t.BinDiameter), Single(t.BinHeight)});
}

// A name the store refuses is answered with the naming rule.
bool NameRefused(const std::string& name, TemplateSaveDialogs& dialogs) {
  // Returns true when the save must stop, and by then the operator has already seen the message.
  if (ValidTemplateName(name)) return false;
  dialogs.ShowError(kTemplateNameRule);
  return true;
}
}  // namespace

bool ValidTemplateName(const std::string& name) {
  // The empty test comes first, so name[0] is read only when there is a character. The cast is
  // needed because isalnum is undefined for negative char values. Only the first character counts:
  // "7 mm" passes, "_a" and " a" do not.
  return !name.empty() && std::isalnum(static_cast<unsigned char>(name[0]));
}

ReportTemplateStore::ReportTemplateStore(TDbConnection& connection) : connection_(connection) {}

// Looks for name and type together, so a comparison template does not stand in the way of an
// analysis template with the same name.
bool ReportTemplateStore::Exists(const std::string& name, int reportType) {
  TSqlStatement st(connection_.Handle(),
                   "SELECT COUNT(*) FROM \"Report Templates\" WHERE ReportTemplateName = ? AND ReportType = ?");
  st.Bind(1, name);
  st.BindInt(2, reportType);
  // A COUNT query without grouping yields one row even when nothing matches, so zero is read from
  // the column rather than seen as a missing row.
  st.Step();
  return st.Column(0).AsInteger() > 0;
}

// The question is asked only when a template is stored; a new name passes silently. The caller
// uses `exists` afterwards to choose between UPDATE and INSERT and to report Overwritten or Added.
bool ReportTemplateStore::ConfirmIfStored(const std::string& name, int reportType, const char* kind,
                                          TemplateSaveDialogs& dialogs, bool& exists) {
  exists = Exists(name, reportType);
  return !exists || dialogs.ConfirmOverwrite(ReplaceFirst(kOverwriteTemplate, "%s", kind));
}

// The blank entry is tested before the name, so it ends the save without a message. Declining the
// question returns before the transaction starts, leaving row and list as they were.
TemplateSaveResult ReportTemplateStore::SaveStatisticsTemplate(const std::string& name, const StatisticsTemplate& t,
                                                               const std::vector<int>& sampleIds,
                                                               TemplateSaveDialogs& dialogs,
                                                               bool blankEntrySelected) {
  if (blankEntrySelected) return TemplateSaveResult::Ignored;
  if (NameRefused(name, dialogs)) return TemplateSaveResult::Invalid;
  // Built before the question, so a factor out of range throws before the operator is asked and
  // before anything is written. The values follow the placeholders of both statements below, with
  // the name last.
  const std::vector<Variant> params = {StatisticsReportOptions(t),
                                       static_cast<int>(StoredZuriFactor(t.ArchZuriFactor)),
                                       Single(t.ZuriIndexStress),
                                       Single(t.WallAngleStress),
                                       Single(t.BinDiameter),
                                       Single(t.BinHeight),
                                       name};
  bool exists = false;
  if (!ConfirmIfStored(name, kStatisticsReportType, "Statistical report", dialogs, exists))
    return TemplateSaveResult::Cancelled;

  // Covers the template row, the clearing of the old list and the new list rows, so that they are
  // committed as one change.
  TDbTransaction tx(connection_);
  if (exists) {
    connection_.Execute("UPDATE [Report Templates] SET ResultOpts1 = :O, ArchingZuriFactor = :F, "
                        "RatholeZuriFactor = 0, ZuriIndexStress = :Z, WallAngleStress = :W, BinDiameter = :D, "
                        "BinHeight = :H WHERE ReportTemplateName = :N AND ReportType = 2",
                        params);
  } else {
    connection_.Execute("INSERT INTO [Report Templates] (ResultOpts1, ArchingZuriFactor, RatholeZuriFactor, "
                        "ZuriIndexStress, WallAngleStress, BinDiameter, BinHeight, ReportTemplateName, ReportType) "
                        "VALUES (:O, :F, 0, :Z, :W, :D, :H, :N, 2)",
                        params);
  }
  // Matching by name alone also removes the rows that AddReportDataSets wrote, which are inserted
  // without a report type. It runs for a new template too, since a list can be stored under a name
  // before its template is.
  connection_.Execute("DELETE FROM [Report Data Sets] WHERE ReportTemplateName = :N", {name});
  for (int id : sampleIds)
    connection_.Execute("INSERT INTO [Report Data Sets] (ReportTemplateName, ReportType, SampleID) VALUES (:N, 2, :S)",
                        {name, id});
  tx.Commit();
  return exists ? TemplateSaveResult::Overwritten : TemplateSaveResult::Added;
}

// The template name itself is not looked up, so a list can be built before the template is saved.
// Example: for {5, 9, 5} with 9 unknown and 5 not yet listed, one row is added and {5, 5} is
// returned.
std::vector<int> ReportTemplateStore::AddReportDataSets(const std::string& templateName,
                                                       const std::vector<int>& sampleIds) {
  std::vector<int> taken;
  TDbTransaction tx(connection_);
  for (const int id : sampleIds) {
    TSqlStatement known(connection_.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
    known.BindInt(1, id);
    known.Step();
    if (known.Column(0).AsInteger() == 0) continue;
    // Noted before the check for an existing row, because a data set already listed must still be
    // returned to the caller.
    taken.push_back(id);
    TSqlStatement listed(connection_.Handle(),
                         "SELECT COUNT(*) FROM \"Report Data Sets\" WHERE ReportTemplateName = ? AND SampleID = ?");
    listed.Bind(1, templateName);
    listed.BindInt(2, id);
    listed.Step();
    // The count also sees rows inserted earlier in this loop on the same connection, so an id
    // given twice gets a single row.
    if (listed.Column(0).AsInteger() > 0) continue;
    connection_.Execute("INSERT INTO [Report Data Sets] (ReportTemplateName, SampleID) VALUES (:N, :S)",
                        {templateName, id});
  }
  tx.Commit();
  return taken;
}

void ReportTemplateStore::DeleteReportDataSet(const std::string& templateName, int sampleId) {
  connection_.Execute("DELETE FROM [Report Data Sets] WHERE ReportTemplateName = :N AND SampleID = :S",
                      {templateName, sampleId});
}

// The inner join leaves out listed ids that have no sample record. An unknown name gives an empty
// vector, not an error.
std::vector<ReportDataSet> ReportTemplateStore::ReportDataSets(const std::string& templateName) {
  TSqlStatement list(connection_.Handle(),
                     "SELECT R.SampleID, S.ProductName, S.BatchNumber, S.SampleNumber, S.TestType "
                     "FROM \"Report Data Sets\" R INNER JOIN \"Sample Information\" S ON R.SampleID = S.SampleID "
                     "WHERE R.ReportTemplateName = ? ORDER BY R.SampleID");
  list.Bind(1, templateName);
  std::vector<ReportDataSet> rows;
  // NULL text columns become empty strings. The id needs no such care, since the join condition
  // cannot match a NULL.
  auto text = [&](int column) {
    const Variant v = list.Column(column);
    return v.IsNull() ? std::string() : v.AsString();
  };
  while (list.Step())
    rows.push_back({static_cast<int>(list.Column(0).AsInteger()), text(1), text(2), text(3),
                    static_cast<int>(TemplateNumberOf(list.Column(4)))});
  return rows;
}

// Two queries: first the template row, then its list. The stored option number passes through
// double on the way, which holds any 32-bit integer exactly, so no flag is lost.
std::optional<StatisticsTemplate> ReportTemplateStore::LoadStatisticsTemplate(const std::string& name,
                                                                              std::vector<int>& sampleIds) {
  TSqlStatement st(connection_.Handle(),
                   "SELECT ResultOpts1, ArchingZuriFactor, ZuriIndexStress, WallAngleStress, BinDiameter, BinHeight "
                   "FROM \"Report Templates\" WHERE ReportTemplateName = ? AND ReportType = 2");
  st.Bind(1, name);
  if (!st.Step()) return std::nullopt;
  StatisticsTemplate t;
  ApplyStatisticsReportOptions(static_cast<std::int32_t>(TemplateNumberOf(st.Column(0))), t);
  t.ArchZuriFactor = TemplateNumberOf(st.Column(1)) / 100;
  t.ZuriIndexStress = TemplateNumberOf(st.Column(2));
  t.WallAngleStress = TemplateNumberOf(st.Column(3));
  t.BinDiameter = TemplateNumberOf(st.Column(4));
  t.BinHeight = TemplateNumberOf(st.Column(5));

  // Cleared only once the template has been found, so the caller's ids survive when nullopt is
  // returned.
  sampleIds.clear();
  TSqlStatement list(connection_.Handle(),
                     "SELECT R.SampleID FROM \"Report Data Sets\" R INNER JOIN \"Sample Information\" S "
                     "ON R.SampleID = S.SampleID WHERE R.ReportTemplateName = ? ORDER BY R.SampleID");
  list.Bind(1, name);
  while (list.Step()) sampleIds.push_back(static_cast<int>(list.Column(0).AsInteger()));
  return t;
}

// A single statement does the whole write, as no data-set list belongs to this kind. The values
// are complete before the question, so a factor out of range throws first.
TemplateSaveResult ReportTemplateStore::SaveComparisonTemplate(const std::string& name, const ComparisonTemplate& t,
                                                               TemplateSaveDialogs& dialogs) {
  if (NameRefused(name, dialogs)) return TemplateSaveResult::Invalid;
  std::vector<Variant> params = {ComparisonReportOptions1(t), ComparisonReportOptions2(t)};
  AppendSharedNumbers(t, params);
  params.push_back(name);
  bool exists = false;
  if (!ConfirmIfStored(name, kComparisonReportType, "Comparison report", dialogs, exists))
    return TemplateSaveResult::Cancelled;
  if (exists)
    connection_.Execute("UPDATE [Report Templates] SET ResultOpts1 = :O1, ResultOpts2 = :O2, SlopeMinimum = :A, "
                        "SlopeMaximum = :B, InterceptMinimum = :C, InterceptMaximum = :D, ArchingZuriFactor = :F, "
                        "RatholeZuriFactor = 0, ZuriIndexStress = :Z, BinDiameter = :BD, BinHeight = :BH "
                        "WHERE ReportTemplateName = :N AND ReportType = 1",
                        params);
  else
    connection_.Execute("INSERT INTO [Report Templates] (ResultOpts1, ResultOpts2, SlopeMinimum, SlopeMaximum, "
                        "InterceptMinimum, InterceptMaximum, ArchingZuriFactor, RatholeZuriFactor, ZuriIndexStress, "
                        "BinDiameter, BinHeight, ReportTemplateName, ReportType) "
                        "VALUES (:O1, :O2, :A, :B, :C, :D, :F, 0, :Z, :BD, :BH, :N, 1)",
                        params);
  return exists ? TemplateSaveResult::Overwritten : TemplateSaveResult::Added;
}

// Follows the same order as the statistics save, but writes one row only. HopperFile of the
// template is stored as a bit of the second option set; the column of that name is written as 0
// and not read by the loader.
TemplateSaveResult ReportTemplateStore::SaveAnalysisTemplate(const std::string& name, const AnalysisTemplate& t,
                                                             TemplateSaveDialogs& dialogs, bool blankEntrySelected) {
  if (blankEntrySelected) return TemplateSaveResult::Ignored;
  if (NameRefused(name, dialogs)) return TemplateSaveResult::Invalid;
  // An axis without a selection (-1) is raised to 0 and so comes back from a load as item 0, not
  // as "no selection".
  std::vector<Variant> params = {AnalysisReportOptions1(t), AnalysisReportOptions2(t), std::max(t.XAxis, 0),
                                 std::max(t.YAxis1, 0), std::max(t.YAxis2, 0)};
  AppendSharedNumbers(t, params);
  params.push_back(name);
  bool exists = false;
  if (!ConfirmIfStored(name, kAnalysisReportType, "Analysis report", dialogs, exists))
    return TemplateSaveResult::Cancelled;
  if (exists)
    connection_.Execute("UPDATE [Report Templates] SET ResultOpts1 = :O1, ResultOpts2 = :O2, XAxis = :X, YAxis1 = :Y1, "
                        "YAxis2 = :Y2, SlopeMinimum = :A, SlopeMaximum = :B, InterceptMinimum = :C, "
                        "InterceptMaximum = :D, ArchingZuriFactor = :F, ZuriIndexStress = :Z, ArchDensityFile = 0, "
                        "RatDensityFile = 0, HopperFile = 0, BinDiameter = :BD, BinHeight = :BH "
                        "WHERE ReportTemplateName = :N AND ReportType = 0",
                        params);
  else
    connection_.Execute("INSERT INTO [Report Templates] (ResultOpts1, ResultOpts2, XAxis, YAxis1, YAxis2, "
                        "SlopeMinimum, SlopeMaximum, InterceptMinimum, InterceptMaximum, ArchingZuriFactor, "
                        "RatholeZuriFactor, ZuriIndexStress, WallAngleStress, ArchDensityFile, RatDensityFile, "
                        "HopperFile, BinDiameter, BinHeight, ReportTemplateName, ReportType) "
                        "VALUES (:O1, :O2, :X, :Y1, :Y2, :A, :B, :C, :D, :F, 0, :Z, 0, 0, 0, 0, :BD, :BH, :N, 0)",
                        params);
  return exists ? TemplateSaveResult::Overwritten : TemplateSaveResult::Added;
}

// The column numbers count from 0 in the order of the SELECT list, so a column inserted there
// shifts the indexes after it.
std::optional<AnalysisTemplate> ReportTemplateStore::LoadAnalysisTemplate(const std::string& name) {
  TSqlStatement st(connection_.Handle(),
                   "SELECT ResultOpts1, ResultOpts2, XAxis, YAxis1, YAxis2, SlopeMinimum, SlopeMaximum, "
                   "InterceptMinimum, InterceptMaximum, ArchingZuriFactor, ZuriIndexStress, BinDiameter, BinHeight "
                   "FROM \"Report Templates\" WHERE ReportTemplateName = ? AND ReportType = 0");
  st.Bind(1, name);
  if (!st.Step()) return std::nullopt;
  AnalysisTemplate t;
  ApplyAnalysisReportOptions(static_cast<std::int32_t>(TemplateNumberOf(st.Column(0))),
                             static_cast<std::int32_t>(TemplateNumberOf(st.Column(1))), t);
  t.XAxis = static_cast<int>(TemplateNumberOf(st.Column(2)));
  t.YAxis1 = static_cast<int>(TemplateNumberOf(st.Column(3)));
  t.YAxis2 = static_cast<int>(TemplateNumberOf(st.Column(4)));
  t.SlopeMinimum = TemplateNumberOf(st.Column(5));
  t.SlopeMaximum = TemplateNumberOf(st.Column(6));
  t.InterceptMinimum = TemplateNumberOf(st.Column(7));
  t.InterceptMaximum = TemplateNumberOf(st.Column(8));
  t.ArchZuriFactor = TemplateNumberOf(st.Column(9)) / 100;
  t.ZuriIndexStress = TemplateNumberOf(st.Column(10));
  t.BinDiameter = TemplateNumberOf(st.Column(11));
  t.BinHeight = TemplateNumberOf(st.Column(12));
  return t;
}

// The blank entry and a missing template return false before the operator is asked, so the
// question appears only for a template that is stored.
bool ReportTemplateStore::DeleteTemplate(const std::string& name, int reportType, TemplateSaveDialogs& dialogs,
                                         bool blankEntrySelected) {
  if (blankEntrySelected || !Exists(name, reportType)) return false;
  // The overwrite dialog serves for the deletion as well, with the delete text and the kind's name
  // put in place of %s.
  if (!dialogs.ConfirmOverwrite(ReplaceFirst(kDeleteTemplate, "%s", TemplateKindName(reportType)))) return false;
  connection_.Execute("DELETE FROM [Report Templates] WHERE ReportTemplateName = :N AND ReportType = :T",
                      {name, reportType});
  return true;
}

// Reads with the type fixed to 1, so a template of another kind under the same name counts as not
// found.
std::optional<ComparisonTemplate> ReportTemplateStore::LoadComparisonTemplate(const std::string& name) {
  TSqlStatement st(connection_.Handle(),
                   "SELECT ResultOpts1, ResultOpts2, SlopeMinimum, SlopeMaximum, InterceptMinimum, InterceptMaximum, "
                   "ArchingZuriFactor, ZuriIndexStress, BinDiameter, BinHeight FROM \"Report Templates\" "
                   "WHERE ReportTemplateName = ? AND ReportType = 1");
  st.Bind(1, name);
  if (!st.Step()) return std::nullopt;
  ComparisonTemplate t;
  ApplyComparisonReportOptions(static_cast<std::int32_t>(TemplateNumberOf(st.Column(0))),
                               static_cast<std::int32_t>(TemplateNumberOf(st.Column(1))), t);
  t.SlopeMinimum = TemplateNumberOf(st.Column(2));
  t.SlopeMaximum = TemplateNumberOf(st.Column(3));
  t.InterceptMinimum = TemplateNumberOf(st.Column(4));
  t.InterceptMaximum = TemplateNumberOf(st.Column(5));
  t.ArchZuriFactor = TemplateNumberOf(st.Column(6)) / 100;
  t.ZuriIndexStress = TemplateNumberOf(st.Column(7));
  t.BinDiameter = TemplateNumberOf(st.Column(8));
  t.BinHeight = TemplateNumberOf(st.Column(9));
  return t;
}

// Returns an empty list when the type has no templates. The blank entry that the save and delete
// functions speak of is not part of it.
std::vector<std::string> ReportTemplateStore::TemplateNames(int reportType) {
  TSqlStatement st(connection_.Handle(),
                   "SELECT ReportTemplateName FROM \"Report Templates\" WHERE ReportType = ? ORDER BY ReportTemplateName");
  st.BindInt(1, reportType);
  std::vector<std::string> names;
  while (st.Step()) names.push_back(st.Column(0).AsString());
  return names;
}
