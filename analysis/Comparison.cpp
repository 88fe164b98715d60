/*
 * Analyses the data sets placed in the comparison slots and keeps the results in a ComparisonStore
 * and in the per-slot curves of the program state. FillComparisonSlot takes a data set in, renews
 * GroupMaxStress and analyses the slot, while AnalyzeComparisonSlots repeats the analysis for the
 * filled slots. AnalyzeComparisonSlot chooses the steps by test type and turns their exceptions
 * into messages. Order matters: the critical values use the curves and the line left by
 * CompareZuriFunction, and the density at the group stress needs GroupMaxStress set beforehand.
 */
#include "Comparison.h"

#include <algorithm>
#include <cmath>

#include "AnalysisTexts.h"
#include "BaseUnitConversions.h"
#include "ComparisonList.h"
#include "ConsolidationLoci.h"
#include "CriticalValues.h"
#include "CurveHelpers.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HopperDesign.h"
#include "LeastSquares.h"
#include "ProgramState.h"
#include "WallFriction.h"
#include "ZuriFunction.h"

namespace {

bool IsStatisticsSlot(int slot) { return slot >= kFirstStatisticsSlot; }

// Both bounds are tested while the number is still signed, since -1 converted to std::size_t would
// be a huge index. The result is valid for SlotSampleIDs; several other arrays are still read with
// at().
std::size_t Index(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= SlotSampleIDs.size()) throw ERangeError("Range check error");
  return static_cast<std::size_t>(slot);
}

// Without display units the base value is drawn unchanged.
double ToDisplay(const ComparisonPlots& plots, int entry, double value) {
  return plots.Units ? plots.Units->ToDisplay(entry, value) : value;
}

void ClearChannel(AnalysisPlot* plot, int channel) {
  if (plot) plot->ClearChannel(channel);
}

// A yEntry of 0 means that y has no unit to convert; the friction plots use it for angles in
// degrees. The x value is a normal stress in every case.
void DrawPoint(const ComparisonPlots& plots, AnalysisPlot* plot, int channel, double x, int yEntry, double y) {
  if (!plot) return;
  plot->AddXY(channel, ToDisplay(plots, kUnitNormalStress, x), yEntry ? ToDisplay(plots, yEntry, y) : y);
}

void AutoScale(AnalysisPlot* plot, bool angleSpan) {
  if (!plot || !plot->AutoScaleSet()) return;
  plot->AutoScale(true);
  // Set after autoscaling, which would otherwise choose its own Y range, so the angle axis keeps
  // its full 0 to 90 degrees.
  if (angleSpan) plot->SetYAxisSpan(0, 90);
}

// Being noreturn, it lets callers use the sample row directly after their check. The text is
// recorded first because the abort's own message does not name the cause.
[[noreturn]] void SampleInfoMissing(AnalysisMessages& messages) {
  messages.AnalysisErrorText += kSampleInfoNotFound;
  throw EAbort(kOperationAborted);
}

}  // namespace

SlotInputs SlotInputsOf(int dataNo) {
  // Index 0 belongs to the analysis page, 1 to the comparison page and 2 to the statistics page.
  const std::size_t k = IsStatisticsSlot(dataNo) ? 2 : 1;
  SlotInputs in;
  in.ArchZuriFactor = ArchZuriFactors[k];
  in.BinDiameter = BinDiameters[k];
  in.BinHeight = BinHeights[k];
  in.ZuriIndexStress = ZuriIndexStresses[k];
  in.Conical = ConicalFlags[k];
  // The flags array has one more entry at its start than the others, hence k + 1: comparison slots
  // read entry 2 and statistics slots entry 3.
  in.BetweenPoints = BetweenPointsFlags[k + 1];
  return in;
}

std::string ComparisonTestTypeText(int testType) {
  switch (testType) {
    case 0: return "Vuzi Function";
    case 1: return "Time Consolidated Vuzi Function";
    case 2: return "Wall Friction";
    case 3: return "Bulk Density Curve";
    default: return "";
  }
}

// Gives one entry per step number and fills gaps with the row before. Rows for steps 1 and 3 with
// a count of 4 yield the rows 1, 1, 3, 3; if step 1 is missing, the first row stands in. A
// repeated row keeps its own StepNumber, so callers have to count the steps themselves.
std::vector<DensityStepRow> DensityStepsByNumber(const std::vector<DensityStepRow>& rows, int stressCount) {
  if (stressCount > 255) throw ERangeError("Range check error");
  std::vector<DensityStepRow> steps;
  DensityStepRow current = rows.empty() ? DensityStepRow{} : rows.front();
  for (int i = 1; i <= stressCount; ++i) {
    const auto found = std::find_if(rows.begin(), rows.end(), [i](const DensityStepRow& r) { return r.StepNumber == i; });
    if (found != rows.end()) current = *found;
    steps.push_back(current);
  }
  return steps;
}

// Lines the loci up at their last points, so loci of different length can be compared. Entry 0 of
// the result is the last step: Y values 1, 2, 3 and 4, 5 give 5, 4, 1. The whole point is copied,
// so X stays with its Y, and on a tie the earlier locus wins.
StressPoints MaximumWallLocusFromEnd(const std::vector<StressPoints>& loci) {
  StressPoints maximum;
  for (const StressPoints& locus : loci) {
    if (maximum.size() < locus.size()) maximum.resize(locus.size(), StressPoint{0, 0});
    for (std::size_t k = 0; k < locus.size(); ++k) {
      const StressPoint& row = locus[locus.size() - 1 - k];
      if (row.Y > maximum[k].Y) maximum[k] = row;
    }
  }
  return maximum;
}

double WallFrictionAngleAt(double gradient, double cohesion, double sigma) {
  // At zero stress the quotient below has no value, so the angle is given as 0. For gradient 0.5,
  // cohesion 1 and sigma 4 the shear stress is 3, the ratio 0.75 and the angle about 36.9 degrees.
  if (sigma <= 0) return 0;
  return analysis_detail::RadToDeg(std::atan((gradient * sigma + cohesion) / sigma));
}

void CompareFailureLoci(ComparisonStore& store, int slot, AnalysisMessages& messages) {
  RunAnalysisStep(messages, kErrorInMultipleConsLoci, [&] {
    const int sampleId = SlotSampleIDs[Index(slot)];
    ConsolidationLociOptions options;
    // The shape comes from the page the slot belongs to, so the comparison and statistics pages
    // can differ.
    options.Conical = SlotInputsOf(slot).Conical;
    const SteadyStateLine line = CalcConsolidationLoci(store, sampleId, slot, options, messages);
    store.WriteCurve(sampleId, slot,
                     {{"SSGradient", line.SSGradient}, {"SSAngle", line.SSAngle}, {"SSCohesion", line.SSCohesion}});
  });
}

void CompareZuriFunction(ComparisonStore& store, int slot, AnalysisMessages& messages, const ComparisonPlots& plots) {
  RunAnalysisStep(messages, kErrorZuriFunction, [&] {
    const std::size_t i = Index(slot);
    const int sampleId = SlotSampleIDs[i];
    StressPoints& zuri = SlotZuriFunction.at(i);
    StressPoints& density = SlotDensity.at(i);
    StressPoints& effective = SlotEffectiveAngle.at(i);
    StressPoints& locusAngle = SlotLocusAngle.at(i);
    // These are references to the program state, emptied before the sample is looked up, so a
    // failed lookup leaves no curve of an earlier data set behind.
    zuri.clear();
    density.clear();
    effective.clear();
    locusAngle.clear();
    ClearChannel(plots.Frict, slot - 1);
    ClearChannel(plots.Dens, slot - 1);

    const auto info = store.FindSampleInfo(sampleId);
    if (!info) SampleInfoMissing(messages);
    double maxDensity = info->FillDensity;
    // The fill point comes first in the density curve, which therefore has one point more than the
    // other three: three loci rows give four densities. StressPoint takes its Y value first, then
    // X.
    density.push_back({info->FillDensity, info->FillStress});
    DrawPoint(plots, plots.Dens, slot - 1, info->FillStress, kUnitDensity, info->FillDensity);
    store.WriteLocus(sampleId, 0, slot, {{"Density", info->FillDensity}},
                     {{"Sigma1", info->FillStress}, {"Density", info->FillDensity}});

    const bool timeTest = SlotTestTypes[i] == 1;
    for (const LocusCurveRow& r : store.LociRows(sampleId, slot)) {
      // A time consolidation test takes its strength from SigmaCT instead of SigmaC; the stress on
      // the X axis is Sigma1 for both.
      zuri.push_back({timeTest ? r.SigmaCT : r.SigmaC, r.Sigma1});
      density.push_back({r.Density, r.Sigma1});
      maxDensity = std::max(maxDensity, r.Density);
      effective.push_back({r.DeltaJ, r.Sigma1});
      locusAngle.push_back({r.Angle, r.Sigma1});
      DrawPoint(plots, plots.Dens, slot - 1, r.Sigma1, kUnitDensity, r.Density);
      DrawPoint(plots, plots.Frict, slot - 1, r.Sigma1, 0, r.DeltaJ);
    }

    // A line needs two points. With fewer, this step writes no slope, intercept or index, but the
    // graph and the scales below are still brought up to date.
    if (zuri.size() >= 2) {
      const SlotInputs in = SlotInputsOf(slot);
      const StraightLine line = FitZuriFunction(zuri);
      ResultColumns columns = {{"Slope", line.Slope},
                               {"Intercept", line.Intercept},
                               {"ZuriIndex", ZuriIndex(zuri, in.BetweenPoints, in.ZuriIndexStress)}};
      // The maximum started from the fill density, so it covers that point as well as the loci.
      if (IsStatisticsSlot(slot)) columns.emplace_back("MaxDensity", maxDensity);
      store.WriteCurve(sampleId, slot, columns);
    }
    // Drawn after WriteCurve, because the graph is built from the store and should include this
    // slot's new line. Units must be present since they are passed by reference.
    if (plots.Zuri && plots.Units) DrawComparisonZuriGraph(store, *plots.Zuri, plots.ZuriGraph, *plots.Units);
    AutoScale(plots.Frict, true);
    AutoScale(plots.Dens, false);
  });
}

void CompareCriticalValues(ComparisonStore& store, int slot, AnalysisMessages& messages, AnalysisView* log) {
  RunAnalysisStep(messages, kErrorCriticalValues, [&] {
    const std::size_t i = Index(slot);
    const int sampleId = SlotSampleIDs[i];
    const auto curve = store.FindCurve(sampleId, slot);
    // A slot without a curve row ends the step normally, with no error text.
    if (!curve) return;
    const SlotInputs in = SlotInputsOf(slot);
    const double slope = curve->at("Slope");
    const double intercept = curve->at("Intercept");
    // The hopper shape goes in as a number, 2 for conical and 1 otherwise. The curves are those
    // CompareZuriFunction left in memory, so they have to belong to the same data set as the slope
    // and intercept read above.
    const CriticalArchingValues arch =
        CalcCriticalArching(SlotZuriFunction.at(i), SlotDensity.at(i), SlotEffectiveAngle.at(i), slope, intercept,
                            in.ArchZuriFactor, in.Conical ? 2 : 1, in.BetweenPoints, messages);
    store.WriteCurve(sampleId, slot,
                     {{"ArchNormal", arch.Sigma1},
                      {"ArchStress", arch.SigmaC},
                      {"ArchDeltaJ", arch.DeltaJ},
                      {"ArchRhoB", arch.Density},
                      {"ArchingDim", arch.ArchingDim}});
    // The calculation needs somewhere to put its profile; the comparison neither stores nor draws
    // it.
    StressPoints profile;
    const CriticalRatholeValues rat =
        CalcCriticalRathole(SlotZuriFunction.at(i), SlotDensity.at(i), SlotEffectiveAngle.at(i), {},
                            SlotLocusAngle.at(i), profile, slope, intercept, in.BinDiameter, in.BinHeight,
                            in.BetweenPoints, false, messages);
    if (log) log->AddLogLine(rat.Trace);
    store.WriteCurve(sampleId, slot,
                     {{"RatholeNormal", rat.Sigma1},
                      {"RatholeStress", rat.SigmaC},
                      {"RatholeDeltaJ", rat.DeltaJ},
                      {"RatholeRhoB", rat.Density},
                      {"RatholeDim", rat.RatholeDim}});
  });
}

namespace {

// The maximum wall yield locus of loci 1..8, aligned at their last step, in SlotZuriFunction.
StressPoints& BuildMaximumWallLocus(ComparisonStore& store, int slot) {
  const std::size_t i = Index(slot);
  std::vector<StressPoints> loci;
  for (int locus = 1; locus <= 8; ++locus) {
    StressPoints points;
    // Shear stress becomes Y and normal stress X, so the maximum is taken over shear stress.
    for (const StressDataRow& r : store.StressRowsByLocus(SlotSampleIDs[i], locus))
      points.push_back({r.ShearStress, r.NormalStress});
    // Missing loci are added as empty lists, which change nothing in the maximum.
    loci.push_back(std::move(points));
  }
  SlotZuriFunction.at(i) = MaximumWallLocusFromEnd(loci);
  return SlotZuriFunction.at(i);
}

}  // namespace

void CompareWallFriction(ComparisonStore& store, int slot, AnalysisMessages& messages, const ComparisonPlots& plots) {
  RunAnalysisStep(messages, kErrorWallAngles, [&] {
    ClearChannel(plots.Frict, slot - 1);
    const int sampleId = SlotSampleIDs[Index(slot)];
    const StressPoints& wall = BuildMaximumWallLocus(store, slot);
    if (wall.size() >= 2) {
      double m = 0, c = 0, r2 = 0;
      NormalizedLinearFit(wall, m, c, r2, true);
      for (std::size_t k = 0; k < wall.size(); ++k) {
        const double sigma = wall[k].X;
        // The angle is taken from the fitted line, not from the measured shear stress of the
        // point, so all angles of a slot follow one gradient and cohesion.
        const double angle = WallFrictionAngleAt(m, c, sigma);
        DrawPoint(plots, plots.Frict, slot - 1, sigma, 0, angle);
        // Locus numbers start at 1 with the last stress step, because the maximum locus is ordered
        // from the end.
        store.WriteLocus(sampleId, static_cast<int>(k) + 1, slot, {{"SigmaE", sigma}, {"DeltaJ", angle}},
                         {{"SigmaE", sigma}, {"DeltaJ", angle}});
      }
    }
    AutoScale(plots.Frict, true);
  });
}

void CompareDensityCurve(ComparisonStore& store, int slot, AnalysisMessages& messages, const ComparisonPlots& plots) {
  RunAnalysisStep(messages, kErrorBulkDensityCurve, [&] {
    const std::size_t i = Index(slot);
    const int sampleId = SlotSampleIDs[i];
    StressPoints& density = SlotDensity.at(i);
    density.clear();
    ClearChannel(plots.Dens, slot - 1);
    const auto info = store.FindSampleInfo(sampleId);
    if (!info) SampleInfoMissing(messages);
    // Tested ahead of the first write, so a count that is too large leaves no fill row in the
    // store.
    if (info->StressCount > 255) throw ERangeError("Range check error");

    density.push_back({info->FillDensity, info->FillStress});
    DrawPoint(plots, plots.Dens, slot - 1, info->FillStress, kUnitDensity, info->FillDensity);
    store.WriteLocus(sampleId, 0, slot, {{"Density", info->FillDensity}},
                     {{"SigmaE", info->FillStress}, {"Density", info->FillDensity}});

    // A wall friction slot has already used the low locus numbers for its angles in
    // CompareWallFriction. The offset keeps the density rows apart from them; a pure density test
    // starts at 1.
    const int offset = SlotTestTypes[i] == 2 ? kWallSlotDensityLocusOffset : 0;
    int step = 0;
    for (const DensityStepRow& r : DensityStepsByNumber(store.DensityStepRows(sampleId), info->StressCount)) {
      // Counted here because a row standing in for a missing step carries the number of another
      // step.
      ++step;
      density.push_back({r.Density, r.NormalStress});
      DrawPoint(plots, plots.Dens, slot - 1, r.NormalStress, kUnitDensity, r.Density);
      store.WriteLocus(sampleId, offset + step, slot, {{"Density", r.Density}},
                       {{"SigmaE", r.NormalStress}, {"Density", r.Density}});
    }
    // Without density steps there is no density at the group stress (a warning names the slot).
    if (step > 0) {
      // Reads the curve at the stress shared by the group, so the densities of different slots can
      // be compared. The curve includes the fill point at this moment.
      const float groupDensity = static_cast<float>(InterpolateCurve(density, GroupMaxStress));
      store.WriteCurveOfDataNo(sampleId, slot, {{"GrpMaxDens", groupDensity}});
    }
    AutoScale(plots.Dens, false);
  });
}

// Refills SlotDensity with the steps alone, without the fill point, and returns their highest
// normal stress in single precision. A missing sample gives an empty curve and 0, so callers
// should look at the curve before using the result.
double StatDensityCurve(ComparisonStore& store, int slot) {
  const std::size_t i = Index(slot);
  StressPoints& density = SlotDensity.at(i);
  density.clear();
  const auto info = store.FindSampleInfo(SlotSampleIDs[i]);
  const int n = info ? info->StressCount : 0;
  float highest = 0;
  for (const DensityStepRow& r : DensityStepsByNumber(store.DensityStepRows(SlotSampleIDs[i]), n)) {
    density.push_back({r.Density, r.NormalStress});
    highest = std::max(highest, static_cast<float>(r.NormalStress));
  }
  return highest;
}

// Takes the smallest of the slots' highest stresses, a stress that each of their curves reaches:
// slots ending at 12 and 9 give 9. Flow function slots do not take part. As a side effect the
// density curves of the slots visited are replaced through StatDensityCurve. If no slot counts,
// the result is kNoGroupMaxStress.
double ComparisonGroupMaxStress(ComparisonStore& store, std::vector<int>* withoutSteps) {
  double group = kNoGroupMaxStress;
  for (int s = kFirstComparisonSlot; s <= kLastComparisonSlot; ++s) {
    if (SlotSampleIDs[Index(s)] <= 0 || SlotTestTypes[Index(s)] <= 1) continue;
    const double highest = StatDensityCurve(store, s);
    if (!SlotDensity.at(Index(s)).empty())
      group = std::min(group, highest);
    else if (withoutSteps)
      withoutSteps->push_back(s);
  }
  return group;
}

void UpdateGroupMaxStress(ComparisonStore& store, AnalysisView& view) {
  std::vector<int> withoutSteps;
  GroupMaxStress = ComparisonGroupMaxStress(store, &withoutSteps);
  if (withoutSteps.empty()) return;
  // A separate message object keeps these warnings out of the texts and slot marks of the running
  // analysis.
  AnalysisMessages warnings;
  for (const int s : withoutSteps) {
    const auto info = store.FindSampleInfo(SlotSampleIDs[Index(s)]);
    warnings.AddWarning(NoDensityStepsWarning(s, info ? HopperFileCaption(*info) : ""));
  }
  // The first character is dropped because ShowAnalysisMessages puts its own heading and line
  // break in front.
  warnings.AnalysisWarningText.erase(0, 1);
  ShowAnalysisMessages(warnings, "", view);
}

std::string NoDensityStepsWarning(int slot, const std::string& dataSetName) {
  return "Data set #" + std::to_string(slot) + " (" + dataSetName +
         ") has no density steps; it is not used for the group maximum stress.";
}

// Only the number of decimals follows the display settings, the value is not converted: 9.5 with 2
// places gives "Based on densities at 9.50 kPa".
std::string GroupMaxStressCaption(double groupMaxStress, int displayPlaces) {
  return "Based on densities at " + FloatToStrF(groupMaxStress, ffFixed, 7, displayPlaces) + " kPa";
}

void AnalyzeComparisonSlot(ComparisonStore& store, int slot, AnalysisMessages& messages, AnalysisView& view,
                           const ComparisonPlots& plots) {
  // The texts are the slot's own; the slots of the run that were not stored stay marked.
  messages.AnalysisErrorText.clear();
  messages.AnalysisWarningText.clear();
  const std::string heading = FormatAnalysisText(kErrorAnalyzingDataSetNo, slot);
  // Stays true after a calculation error; only a database refusal means that the slot has to be
  // analysed again.
  bool stored = true;
  try {
    const std::size_t i = Index(slot);
    const auto info = store.FindSampleInfo(SlotSampleIDs[i]);
    view.AddLogLine("Comparison, Analyzing: " + (info ? info->ProductName : "") + " /" +
                    (info ? info->BatchNumber : "") + " /" + (info ? info->SampleNumber : ""));
    switch (SlotTestTypes[i]) {
      case 0:
      case 1:
        // The loci come first, then the line through them, then the critical values, which read
        // that line back from the store.
        CompareFailureLoci(store, slot, messages);
        CompareZuriFunction(store, slot, messages, plots);
        CompareCriticalValues(store, slot, messages, &view);
        if (plots.Zuri && plots.Units) DrawZuriFunctionLines(*plots.Zuri, ComparisonZuriLines(*plots.Units));
        break;
      case 2:
        CompareWallFriction(store, slot, messages, plots);
        CompareDensityCurve(store, slot, messages, plots);
        break;
      case 3:
        CompareDensityCurve(store, slot, messages, plots);
        break;
      default:
        break;
    }
    // Warnings of a slot that ran through are discarded, so only errors open a box here.
    messages.AnalysisWarningText.clear();
    if (!messages.AnalysisErrorText.empty()) ShowAnalysisMessages(messages, heading, view);
  } catch (const EDatabaseError& e) {
    // The database refused (a lock, a full disk): the slot's rows are missing or an earlier run's.
    stored = false;
    messages.AppendExceptionMessage(e.Message());
    ShowAnalysisMessages(messages, heading, view);
  } catch (const Exception& e) {
    messages.AppendExceptionMessage(e.Message());
    ShowAnalysisMessages(messages, heading, view);
  }
  // Reached after success and after a caught failure alike, so a slot that is stored this time
  // loses an earlier mark.
  messages.MarkSlotStored(slot, stored);
  messages.AnalysisErrorText.clear();
}

void AnalyzeComparisonSlots(ComparisonStore& store, AnalysisMessages& messages, AnalysisView& view,
                            const ComparisonPlots& plots) {
  // Also drops the marks of the previous run; each filled slot sets its own again.
  messages.Clear();
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    if (SlotSampleIDs.at(Index(slot)) > 0) AnalyzeComparisonSlot(store, slot, messages, view, plots);
}

std::string ComparisonSlotsText(const std::vector<int>& slots) {
  std::string text = slots.size() == 1 ? "data set " : "data sets ";
  for (std::size_t k = 0; k < slots.size(); ++k) {
    // The last item is joined with "and", the others with commas: slots 1, 2 and 4 give "data sets
    // #1, #2 and #4".
    if (k > 0) text += k + 1 == slots.size() ? " and " : ", ";
    text += "#" + std::to_string(slots[k]);
  }
  return text;
}

void ClearComparisonSlot(ComparisonStore& store, int slot) {
  const std::size_t i = Index(slot);
  // The rows are found by the old sample ID, so they have to be deleted before the ID is set to 0,
  // which marks the slot as empty.
  if (SlotSampleIDs[i] > 0) store.DeleteSlotRows(SlotSampleIDs[i], slot);
  SlotSampleIDs[i] = 0;
  SlotTestTypes[i] = 0;
}

bool FillComparisonSlot(ComparisonStore& store, int slot, int sampleId, AnalysisMessages& messages,
                        AnalysisView& view, ComparisonListRow& row, const ComparisonPlots& plots) {
  if (sampleId <= 0) return false;
  // Looked up before anything is cleared, so an unknown data set leaves the slot and its rows as
  // they were.
  const auto info = store.FindSampleInfo(sampleId);
  if (!info) return false;
  ClearComparisonSlot(store, slot);
  // The type is kept in one byte, where 256 would turn into 0 and pass for a flow function test.
  if (info->TestType < 0 || info->TestType > 255) throw ERangeError("Range check error");
  SlotTestTypes[Index(slot)] = static_cast<std::uint8_t>(info->TestType);
  SlotSampleIDs[Index(slot)] = sampleId;
  row = {info->ProductName, info->BatchNumber, info->SampleNumber, ComparisonTestTypeText(info->TestType)};
  // Runs after the new ID and type are set, so the new data set counts, and before the analysis,
  // which reads the density at this stress.
  UpdateGroupMaxStress(store, view);
  AnalyzeComparisonSlot(store, slot, messages, view, plots);
  return true;
}

SlotHeaderLayout SlotHeaderLayoutFor(int testType, const std::string& stressUnitDescription) {
  const std::string u = "(" + stressUnitDescription + ")";
  SlotHeaderLayout h;
  h.FrictionSection0 = h.DensitySection0 = u;
  // Wall friction and density tests plot against the applied stress, so the Sigma1 symbol gives
  // way to the word "Stress": with kPa the heading reads "Stress (kPa)" instead of "(kPa)".
  if (testType == 2 || testType == 3) {
    h.DensitySigma1Shown = false;
    h.DensitySection0 = "Stress " + u;
    h.DensitySection0Icon = -1;
  }
  if (testType == 2) {
    h.FrictionSigma1Shown = false;
    h.FrictionSection0 = "Stress " + u;
    h.FrictionSection0Icon = -1;
    h.FrictionSection2Icon = 27;
  }
  // A density test has no friction data, so its slot leaves the friction header alone.
  h.ChangeFriction = testType != 3;
  return h;
}
