#include "Statistics.h"

#include <algorithm>
#include <cmath>

#include "AnalysisTexts.h"
#include "Comparison.h"
#include "CurveHelpers.h"
#include "DatasetHelpers.h"
#include "Connection.h"
#include "Exceptions.h"
#include "LeastSquares.h"
#include "NumberHelpers.h"
#include "WallFriction.h"
#include "ZuriFunction.h"

namespace {

std::string FormatHeading(const SampleInfoRow& info) {
  std::string text = kErrorAnalyzingDataSetOf;
  for (const std::string* part : {&info.ProductName, &info.BatchNumber, &info.SampleNumber})
    text = ReplaceFirst(text, "%s", *part);
  return text;
}

// "Product / Batch / Sample" of a data set, or its SampleID when it is not found.
std::string DataSetName(const std::optional<SampleInfoRow>& info, int sampleId) {
  if (!info) return "Data set " + std::to_string(sampleId);
  return info->ProductName + " / " + info->BatchNumber + " / " + info->SampleNumber;
}

constexpr const char* kNoDensityStepsNote = ": no density steps; not used for the group maximum stress.";
constexpr const char* kLeftOutNote = "; left out of their statistics.";

// Until the pass is committed the store does not count on "Result Sets" being empty: after a
// rollback it holds the rows of the pass before again.
class ResultTablesScope {
public:
  explicit ResultTablesScope(ComparisonStore& store) : store_(store) {}
  ~ResultTablesScope() {
    if (!committed_) store_.ForgetClearedResultTables();
  }
  ResultTablesScope(const ResultTablesScope&) = delete;
  ResultTablesScope& operator=(const ResultTablesScope&) = delete;
  void Committed() { committed_ = true; }

private:
  ComparisonStore& store_;
  bool committed_ = false;
};

}  // namespace

StatisticsRow ComputeResultStatistics(int resultID, const std::vector<double>& values, int places) {
  StatisticsRow row;
  row.ResultID = resultID;
  double sum = 0, squares = 0;
  int n = 0;
  bool any = false;
  for (double v : values) {
    if (IsArchingResult(resultID) && RoundToDecimals(0, v) == -1) continue;
    if (!any) row.Minimum = row.Maximum = v;
    any = true;
    row.Minimum = std::min(row.Minimum, v);
    row.Maximum = std::max(row.Maximum, v);
    sum += v;
    squares += v * v;
    ++n;
  }
  if (!any && !values.empty()) row.Minimum = row.Maximum = values.front();
  if (n > 1) {
    row.Average = sum / n;
    row.StdDev = std::sqrt(std::max((n * squares - sum * sum) / (static_cast<double>(n) * (n - 1)), 0.0));
  } else if (n == 1) {
    row.Average = sum;
  }
  row.Minimum = RoundToDecimals(places, row.Minimum);
  row.Maximum = RoundToDecimals(places, row.Maximum);
  row.Average = RoundToDecimals(places, row.Average);
  row.StdDev = RoundToDecimals(places, row.StdDev);
  return row;
}

double ResultDisplayValue(const ResultRec& rec, double baseValue, double archNormal, const DisplayUnits& units) {
  if (IsArchingResult(rec.ResultID) && RoundToDecimals(0, archNormal) == -1) return -1;
  const double shown =
      RoundToDecimals(units.DisplayPlaces(rec.UnitType), units.ToDisplayUnrounded(rec.UnitType, baseValue));
  return static_cast<float>(shown);
}

ResultSetRow MakeResultSetRow(int position, int slot, int sampleId, int resultID, double value) {
  const ResultRec& rec = ResultRecOf(resultID);
  return {position / 4, slot - 8, sampleId, resultID, rec.Caption, value, rec.UnitType};
}

StatisticsRun::StatisticsRun(ComparisonStore& store, const DisplayUnits& units, AnalysisMessages& messages,
                             AnalysisView& view)
    : store_(store), units_(units), messages_(messages), view_(view) {}

void StatisticsRun::StatZuriFunction(int slot) { CompareZuriFunction(store_, slot, messages_); }

void StatisticsRun::StatWallFriction(int slot) {
  RunAnalysisStep(messages_, kErrorWallAngles, [&] {
    const std::size_t i = static_cast<std::size_t>(slot);
    std::vector<StressPoints> loci;
    for (int locus = 1; locus <= 8; ++locus) {
      StressPoints points;
      for (const StressDataRow& r : store_.StressRowsByLocus(SlotSampleIDs.at(i), locus))
        points.push_back({r.ShearStress, r.NormalStress});
      loci.push_back(std::move(points));
    }
    SlotZuriFunction.at(i) = MaximumWallLocusFromEnd(loci);
    const StressPoints& wall = SlotZuriFunction[i];
    if (wall.size() < 2) return;
    StatWallResult r;
    double r2 = 0;
    NormalizedLinearFit(wall, r.Gradient, r.Cohesion, r2, true);
    r.Angle = std::atan(r.Gradient) * 180.0 / 3.14159265358979323846;
    r.HopperAngle = WallFrictionAngleAt(r.Gradient, r.Cohesion, StatWallAngleStress);
    wall_[slot] = r;
  });
}

void StatisticsRun::StatDensityAtStress(int slot) {
  const std::size_t i = static_cast<std::size_t>(slot);
  const StressPoints& density = SlotDensity.at(i);
  if (density.empty()) return;  // no density steps: no density results
  double maxDensity = 0;
  for (const StressPoint& p : density) maxDensity = std::max(maxDensity, p.Y);
  const float groupDensity = static_cast<float>(InterpolateCurve(density, StatGroupMaxStress));
  store_.WriteCurveOfDataNo(SlotSampleIDs[i], slot, {{"MaxDensity", maxDensity}, {"GrpMaxDens", groupDensity}});
}

bool StatisticsRun::GroupHasValue(int group, int slot) const {
  const std::size_t i = static_cast<std::size_t>(slot);
  const bool flowFunction = SlotTestTypes.at(i) <= 1;
  const bool fitted = flowFunction && SlotZuriFunction.at(i).size() >= 2;
  switch (group) {
    case kGroupMaxWallLocus:
      return wall_.count(slot) > 0;
    case kGroupSampleInfo:
      return true;
    case kGroupDensity:
      return flowFunction ? fitted : !SlotDensity.at(i).empty();
    default:
      return fitted;
  }
}

ResultRow StatisticsRun::ResultSource(int group, int slot, int sampleId) {
  switch (group) {
    case kGroupMaxWallLocus: {
      const auto w = wall_.find(slot);
      if (w == wall_.end()) return {};
      return {{"Gradient", w->second.Gradient},
              {"Angle", w->second.Angle},
              {"Cohesion", w->second.Cohesion},
              {"HopperAngle", w->second.HopperAngle}};
    }
    case kGroupSampleInfo: {
      const auto info = store_.FindSampleInfo(sampleId);
      if (!info) return {};
      return {{"FillDensity", info->FillDensity}, {"FillStress", info->FillStress}};
    }
    case kGroupDensity: {
      const auto curve = store_.FindCurve(sampleId, slot);
      const auto info = store_.FindSampleInfo(sampleId);
      if (!curve) return {};
      ResultRow row = *curve;
      const double fill = info ? info->FillDensity : 0;
      row["FillDensity"] = fill;
      row["CompIndex"] = RoundToDecimals(2, CompressibilityIndex(fill, row["GrpMaxDens"]));
      row["CompRatio"] = RoundToDecimals(2, CompressibilityRatio(fill, row["GrpMaxDens"]));
      return row;
    }
    default: {
      const auto curve = store_.FindCurve(sampleId, slot);
      return curve ? *curve : ResultRow{};
    }
  }
}

void StatisticsRun::AnalyzeStatistics(const std::array<bool, kResultCount>& chosen, TResultIDArray& resultIds) {
  messages_.Clear();
  wall_.clear();
  TDbConnection& c = store_.Connection();
  // The whole pass is one transaction: its rows are results derived from the stored data
  // sets, so a pass that does not end leaves the rows of the pass before it. A lock at the
  // start raises from here, before anything is changed.
  TDbTransaction pass(c);
  ResultTablesScope cleared(store_);
  store_.ClearResultTables();
  // Rows of an earlier run may sit under other slot numbers: start from none.
  store_.DeleteStatisticsRows();
  const int last = static_cast<int>(SlotSampleIDs.size()) - 1;
  std::string notes;     // data sets left out of a result or of the group maximum stress
  std::string heading;   // of the data set being analysed
  try {
    StatGroupMaxStress = kNoGroupMaxStress;
    for (int s = kFirstStatisticsSlot; s <= last; ++s) {
      const std::size_t i = static_cast<std::size_t>(s);
      if (SlotTestTypes.at(i) != 2 && SlotTestTypes[i] != 3) continue;
      const auto info = store_.FindSampleInfo(SlotSampleIDs[i]);
      heading = info ? FormatHeading(*info) : FormatAnalysisText(kErrorAnalyzingDataSetNo, s);
      const double highest = StatDensityCurve(store_, s);
      if (SlotDensity[i].empty())
        notes += kAnalysisLineBreak + DataSetName(info, SlotSampleIDs[i]) + kNoDensityStepsNote;
      else
        StatGroupMaxStress = std::min(StatGroupMaxStress, highest);
    }
    heading.clear();
    resultIds = ChosenResultIDsOf(chosen);

    std::string collected;
    for (int s = kFirstStatisticsSlot; s <= last; ++s) {
      const std::size_t i = static_cast<std::size_t>(s);
      const int sampleId = SlotSampleIDs[i];
      const auto info = store_.FindSampleInfo(sampleId);
      if (info) {
        heading = FormatHeading(*info);
        view_.AddLogLine("Statistics, Analyzing: " + info->ProductName + " /" + info->BatchNumber + " /" +
                         info->SampleNumber);
      }
      switch (SlotTestTypes[i]) {
        case 0:
        case 1:
          CompareFailureLoci(store_, s, messages_);
          StatZuriFunction(s);
          CompareCriticalValues(store_, s, messages_, &view_);
          break;
        case 2:
          StatWallFriction(s);
          StatDensityAtStress(s);
          break;
        case 3:
          StatDensityAtStress(s);
          break;
        default:
          break;
      }
      std::map<int, ResultRow> sources;
      std::string missing;  // captions of the results without a value
      for (std::size_t k = 0; k < resultIds.size(); ++k) {
        const ResultRec& rec = ResultRecOf(resultIds[k]);
        const int group = rec.Group >= 1 && rec.Group <= 4 ? rec.Group : 1;
        if (!sources.count(group)) sources[group] = ResultSource(group, s, sampleId);
        const ResultRow& src = sources[group];
        const auto column = src.find(rec.Column);
        if (column == src.end() || !GroupHasValue(group, s)) {
          missing += (missing.empty() ? "" : ", ") + std::string(rec.Caption);
          continue;
        }
        const auto arch = src.find("ArchNormal");
        const double value = ResultDisplayValue(rec, column->second, arch == src.end() ? 0 : arch->second, units_);
        store_.WriteResultSet(MakeResultSetRow(static_cast<int>(k), s, sampleId, rec.ResultID, value));
      }
      if (!missing.empty())
        notes += kAnalysisLineBreak + DataSetName(info, sampleId) + ": no value for " + missing + kLeftOutNote;
      // A write that failed inside a step may have made the database roll the pass back by
      // itself (a full disk, an I/O error): later writes would be stored one by one without it.
      if (!c.InTransaction()) throw EDatabaseError(kStatisticsPassRolledBack);
      if (!messages_.AnalysisErrorText.empty()) {
        collected += kAnalysisLineBreak + heading + kAnalysisLineBreak + messages_.AnalysisErrorText + kAnalysisLineBreak;
        messages_.AnalysisErrorText.clear();
      }
    }
    heading.clear();
    messages_.AnalysisErrorText = collected;
    ComputeResultStatistics(resultIds);
    if (!c.InTransaction()) throw EDatabaseError(kStatisticsPassRolledBack);
    pass.Commit();
    cleared.Committed();
  } catch (const Exception& e) {
    // Nothing of this pass is stored: the rows of the pass before stay, and the messages are
    // shown after the rollback, not while the database is held.
    try {
      pass.Rollback();
    } catch (const Exception&) {
      // A rollback that failed is tried again at the end of the scope.
    }
    messages_.StoreFailed = true;
    // The error names the data set it came from.
    if (!heading.empty() && messages_.AnalysisErrorText.find(heading) == std::string::npos)
      messages_.RecordError(heading);
    messages_.AppendExceptionMessage(e.Message());
  }
  // The steps' own warnings are not shown; the data sets left out are.
  messages_.AnalysisWarningText = notes.empty() ? notes : notes.substr(1);
  if (!messages_.Empty()) ShowAnalysisMessages(messages_, "", view_);
}

void StatisticsRun::ComputeResultStatistics(const TResultIDArray& resultIds) {
  for (std::uint8_t id : resultIds) {
    const ResultRec& rec = ResultRecOf(id);
    store_.WriteStatistics(::ComputeResultStatistics(id, store_.ResultValues(id), units_.DisplayPlaces(rec.UnitType)));
  }
}
