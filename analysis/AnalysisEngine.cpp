/*
 * Runs the analysis steps on the data set of slot 0: each reads stored rows and page inputs,
 * calculates, stores or publishes its results and draws where a plot is given. The steps hand data
 * on in two ways, through the program-wide slot curves and through the engine's own optional
 * results. The flow function step builds the slot curves from the stored locus rows, and the
 * hopper design reads them through CurrentCurves, so it has to run later. The wall angle steps
 * take the wall loci held from AnalyzeWallLoci, or read them from the store if that step has left
 * none.
 */
#include "AnalysisEngine.h"

#include "AnalysisTexts.h"
#include "FloatFormat.h"
#include "ProgramState.h"
#include "ResultGraphHandlers.h"
#include "ConvUtils.h"
#include "Units.h"

namespace {

// Locus boxes 1 to 8; the steady state has its own tag, 9, and its own channels, so it stays
// outside loops over this count.
constexpr int kLocusCount = 8;
// A locus owns a run of seven neighbouring channels, addressed as LocusChannel(tag, 0) plus an
// offset of 0 to 6.
constexpr int kChannelsPerLocus = 7;

// The slot-0 entry of a program-wide slot array (sized at start-up, grown here if not).
template <class T>
T& SlotZero(std::vector<T>& slots) {
  // An empty array is grown to the full slot count, not to one element, so that code using the
  // other slots finds them too. An array that already has elements keeps its size and contents.
  if (slots.empty()) slots.resize(kSlotCount);
  return slots[0];
}

}  // namespace

// The value is narrowed to float before the conversion, so results carry single precision at best.
// Use ToDisplayUnrounded where the full double is needed.
double ProgramDisplayUnits::ToDisplay(int unitEntry, double baseValue) const {
  return ConvertUnitValue(UnitTypes[unitEntry], true, static_cast<float>(baseValue));
}

double ProgramDisplayUnits::ToDisplayUnrounded(int unitEntry, double baseValue) const {
  const UnitTypeRec& rec = UnitTypes[unitEntry];
  return Convert(baseValue, rec.BaseType, rec.DisplayType);
}

int ProgramDisplayUnits::DisplayPlaces(int unitEntry) const { return UnitTypes[unitEntry].DisplayPlaces; }

std::string ProgramDisplayUnits::Caption(int unitEntry) const { return UnitTypes[unitEntry].Caption; }

void ShowLocusChannels(AnalysisPlot& plot, int tag, bool on, int testType, bool betweenPointsWall) {
  // Measured points joined by a trace and a fitted line are alternatives: this flag picks the
  // trace for wall friction data, and for other test types it stays false, so the steady state
  // line is shown.
  const bool wallPointToPoint = testType == kWallFrictionTestType && betweenPointsWall;
  if (tag == kSteadyStateBoxTag) {
    plot.SetChannelVisible(kChannelConsolidationPoints, on);
    plot.SetTraceVisible(kChannelConsolidationPoints, on && wallPointToPoint);
    plot.SetChannelVisible(kChannelSteadyStateLine, on && !wallPointToPoint);
    return;
  }
  // From here the tag is one of the loci; tag 9 has returned above, since its channels do not
  // follow the seven-per-locus layout.
  const int first = LocusChannel(tag, 0);
  switch (testType) {
    case 0:
    case 1:
      // Test type 1 shows all seven channels of a ticked locus, type 0 just offsets 0 to 3.
      // Offsets 4 to 6 are switched off explicitly for type 0, so that nothing stays visible from
      // a data set of type 1 shown before.
      for (int offset = 0; offset < kChannelsPerLocus; ++offset)
        plot.SetChannelVisible(first + offset, on && (testType == 1 || offset <= 3));
      plot.SetTraceVisible(first, false);
      break;
    case kWallFrictionTestType:
      // Offset 0 holds the points and offset 1 the line. With point to point chosen the trace
      // joins the points and the line is hidden, otherwise the reverse; the points themselves
      // follow the box in both cases.
      plot.SetTraceVisible(first, on && betweenPointsWall);
      plot.SetChannelVisible(first + 1, on && !betweenPointsWall);
      for (int offset = 2; offset < kChannelsPerLocus; ++offset) plot.SetChannelVisible(first + offset, false);
      plot.SetChannelVisible(first, on);
      break;
    default:
      break;
  }
}

void ShowWallAngleChannel(AnalysisPlot& plot, int tag, bool on) {
  plot.SetChannelVisible(tag - 1, on);
  plot.SetVisibleInLegend(tag - 1, on);
}

// Store, messages and units are held by reference and must outlive the engine. The outputs are
// copied, but they are plain pointers, so the plots and boxes behind them must live as long as
// they are used.
AnalysisEngine::AnalysisEngine(AnalysisStore& store, AnalysisMessages& messages, const DisplayUnits& units,
                               AnalysisOutputs outputs)
    : store_(store), messages_(messages), units_(units), outputs_(outputs) {}

// Read from the slot array at each call, so a step follows whatever slot 0 holds now. An empty
// array makes at() throw std::out_of_range instead of yielding a stray ID.
int AnalysisEngine::SampleID() const { return SlotSampleIDs.at(0); }

int AnalysisEngine::TestType() const { return SlotTestTypes.at(0); }

std::string AnalysisEngine::Fixed(int unitEntry, double baseValue) const {
  return FloatToStrF(units_.ToDisplay(unitEntry, baseValue), ffFixed, 7, units_.DisplayPlaces(unitEntry));
}

ConsolidationLociOptions AnalysisEngine::LociOptions() const {
  ConsolidationLociOptions options;
  options.Conical = ConicalFlags[0];
  // Display units per base unit, taken from a round thousand so that the display rounding of
  // the conversion does not distort the factor.
  const double displayPerBase = units_.ToDisplay(kUnitNormalStress, 1000.0) / 1000.0;
  // If 1000 base units are shown as 145.04, the factor is 0.14504; converting a single unit at two
  // places would have given 0.15. A factor of zero or less falls back to 1.0, so the tolerance is
  // then worked out as if display and base unit were the same.
  options.EndPointTolerance =
      EndPointTolerance(units_.DisplayPlaces(kUnitNormalStress), displayPerBase > 0 ? displayPerBase : 1.0);
  return options;
}

// Returns copies, so a caller can overwrite the slot arrays while still calculating from the
// curves as they were. AnalyzeHopperDesign depends on this.
SlotCurves AnalysisEngine::CurrentCurves() const {
  SlotCurves c;
  c.ZuriFunction = SlotZero(SlotZuriFunction);
  c.TimeZuriFunction = SlotZero(SlotTimeZuriFunction);
  c.Density = SlotZero(SlotDensity);
  c.EffectiveAngle = SlotZero(SlotEffectiveAngle);
  c.LocusAngle = SlotZero(SlotLocusAngle);
  return c;
}

// A leftover wall locus result would be taken by the wall angle steps in place of the new sample's
// stored loci, which is why the optionals must be emptied between data sets. The program-wide slot
// curves are not touched here.
void AnalysisEngine::ResetResults() {
  steadyState_ = {};
  labels_ = {};
  arching_.reset();
  rathole_.reset();
  hopperAngles_.reset();
  wallLoci_.reset();
  densityCurve_.reset();
  wallHopper_.reset();
}

void AnalysisEngine::AnalyzeFailureLoci() {
  RunAnalysisStep(messages_, kErrorInConsLoci, [&] {
    AnalysisPlot* plot = outputs_.StressDataPlot;
    steadyState_ = CalcConsolidationLoci(store_, SampleID(), 0, LociOptions(), messages_, plot, &units_);
    // Gradient and angle do not depend on the stress unit and get fixed decimals, 2 and 1; the
    // cohesion is a stress and goes through the display unit.
    labels_.SSGradient = FloatToStrF(steadyState_.SSGradient, ffFixed, 7, 2);
    labels_.SSCohesion = Fixed(kUnitShearStress, steadyState_.SSCohesion);
    labels_.SSAngle = FloatToStrF(steadyState_.SSAngle, ffFixed, 7, 1);
    // Stored in the base unit like every other stress column; converted only for the label.
    store_.StoreSteadyStateLine(SampleID(), 0, steadyState_);

    // The boxes are set from the point counts on the plot, so this has to follow the loci
    // calculation that is given the plot. Channels are then switched by the box's state as read
    // back, which keeps plot and box in agreement.
    if (plot && outputs_.Boxes) {
      LocusBoxes& boxes = *outputs_.Boxes;
      for (int tag = 1; tag <= kLocusCount; ++tag) {
        const bool hasPoints = plot->Count(LocusChannel(tag, 0)) > 0;
        boxes.SetLocusBox(tag, hasPoints, hasPoints);
        ShowLocusChannels(*plot, tag, boxes.LocusBoxChecked(tag), TestType(), BetweenPointsFlags[0]);
      }
      // The steady state box is enabled without changing its tick, so the operator's choice
      // carries over from one data set to the next.
      boxes.EnableSteadyStateBox();
      ShowLocusChannels(*plot, kSteadyStateBoxTag, boxes.LocusBoxChecked(kSteadyStateBoxTag), TestType(),
                        BetweenPointsFlags[0]);
    }
    if (plot) plot->AutoScale(true);
  });
}

void AnalysisEngine::AnalyzeZuriFunction() {
  RunAnalysisStep(messages_, kErrorZuriFunction, [&] {
    const int sampleId = SampleID();
    const int testType = TestType();
    AnalysisPlot* densityPlot = outputs_.DensityPlot;
    AnalysisPlot* anglePlot = outputs_.FrictAnglePlot;
    if (densityPlot) densityPlot->ClearAllData();
    if (anglePlot) anglePlot->ClearAllData();

    const std::vector<LocusCurveRow> rows = store_.LociRows(sampleId, 0);
    SlotCurves curves = BuildSlotCurves(rows, testType);
    if (densityPlot) {
      // Point 0 is reserved as an empty point for the fill point, in step with element 0 of the
      // density curve; the loci follow from index 1. It stays empty when no sample row is found.
      densityPlot->AddEmpty(0);
      for (const auto& row : rows)
        densityPlot->AddXY(0, units_.ToDisplay(kUnitNormalStress, row.Sigma1), units_.ToDisplay(kUnitDensity, row.Density));
    }
    if (anglePlot)
      for (const auto& row : rows) anglePlot->AddXY(0, units_.ToDisplay(kUnitNormalStress, row.Sigma1), row.DeltaJ);

    // The fill point. The check asks for one look at the data set just measured: the flag is
    // cleared first, also when the check cannot run (it needs the first two locus points), so
    // that it never reaches the next data set analysed.
    const bool recheck = RecheckFillDensity;
    RecheckFillDensity = false;
    if (const std::optional<SampleInfoRow> info = store_.FindSampleInfo(sampleId)) {
      double fillDensity = info->FillDensity;
      // Element 0 is the fill point's place, so BuildSlotCurves has to deliver at least that one
      // element.
      curves.Density[0].X = info->FillStress;
      if (recheck && curves.Density.size() >= 3) {
        CheckFillDensity(curves.Density[1], curves.Density[2], fillDensity, info->FillStress, outputs_.View);
        store_.StoreFillDensity(sampleId, fillDensity);
      }
      // The density as it stands after the check goes into the curve, the shown value and the plot
      // alike, so the three agree with what was stored.
      curves.Density[0].Y = fillDensity;
      FillStressShown = static_cast<float>(units_.ToDisplay(kUnitNormalStress, info->FillStress));
      FillDensityShown = static_cast<float>(units_.ToDisplay(kUnitDensity, fillDensity));
      if (densityPlot) {
        densityPlot->SetXValue(0, 0, FillStressShown);
        densityPlot->SetYValue(0, 0, FillDensityShown);
        densityPlot->SetEmpty(0, 0, false);
      }
    }
    // Published after the fill point is in place, because the hopper design later takes its curves
    // from these slots.
    SlotZero(SlotZuriFunction) = curves.ZuriFunction;
    SlotZero(SlotTimeZuriFunction) = curves.TimeZuriFunction;
    SlotZero(SlotDensity) = curves.Density;
    SlotZero(SlotEffectiveAngle) = curves.EffectiveAngle;
    SlotZero(SlotLocusAngle) = curves.LocusAngle;

    // A straight line needs two points. With one locus or none no flow function row is stored in
    // this run and two warnings are given, but the step goes on, so the labels and the graph are
    // still brought up to date.
    if (curves.ZuriFunction.size() >= 2) {
      const StraightLine line = FitZuriFunction(curves.ZuriFunction);
      // The between-points flag affects how the index is read from the curve; slope and intercept
      // come from the straight-line fit in either case.
      const double index = ZuriIndex(curves.ZuriFunction, BetweenPointsFlags[1], ZuriIndexStresses[0]);
      store_.StoreZuriFunction(sampleId, kCurveZuriFunction, 0, line.Slope, line.Intercept, index);
    } else {
      messages_.AddWarning(kFewLoci);
      messages_.AddWarning(kNoZuriFunction);
    }
    // Test type 1 is the one with a time curve, so type 0 gets no warning about lacking it.
    if (testType == 1) {
      if (curves.TimeZuriFunction.size() >= 2) {
        const StraightLine line = FitZuriFunction(curves.TimeZuriFunction);
        const double index = ZuriIndex(curves.TimeZuriFunction, BetweenPointsFlags[1], ZuriIndexStresses[0]);
        store_.StoreZuriFunction(sampleId, kCurveTimeZuriFunction, 0, line.Slope, line.Intercept, index);
      } else {
        messages_.AddWarning(kNoTimeZuriFunction);
      }
    }
    labels_.FillStress = FloatToStrF(FillStressShown, ffFixed, 7, units_.DisplayPlaces(kUnitNormalStress));
    labels_.FillDensity = FloatToStrF(FillDensityShown, ffFixed, 7, units_.DisplayPlaces(kUnitDensity));
    // Redrawn from the stored rows after the results are written. Being inside the step, a failure
    // of the drawing is reported under the flow function's heading.
    ZuriYChange();
  });
}

void AnalysisEngine::ZuriYChange() {
  AnalysisPlot* plot = outputs_.ZuriCurvePlot;
  if (!plot) return;
  FlowFunctionGraphOptions options;
  options.Choice = ZuriYChoice;
  options.TestType = TestType();
  options.BetweenPoints = BetweenPointsFlags[1];
  options.StandardIndexTicked = StandardIndexTicked;
  DrawFlowFunctionGraph(*plot, store_.LociRows(SampleID(), 0), options, units_, ZuriLines(0));
}

void AnalysisEngine::WallFrictChange() {
  if (AnalysisPlot* plot = outputs_.FrictAnglePlot)
    DrawWallAngleGraph(*plot, static_cast<int>(WallFrictAxis), store_.WallAngleRows(SampleID()), units_);
}

void AnalysisEngine::StandIndClick() {
  if (AnalysisPlot* plot = outputs_.ZuriCurvePlot) ShowStandardIndexLines(*plot, StandardIndexTicked, ZuriYChoice);
}

void AnalysisEngine::AnalyzeHopperDesign() {
  RunAnalysisStep(messages_, kErrorCriticalValues, [&] {
    HopperDesignInputs inputs;
    inputs.SampleID = SampleID();
    inputs.ArchZuriFactor = ArchZuriFactors[0];
    inputs.BinDiameter = BinDiameters[0];
    inputs.BinHeight = BinHeights[0];
    inputs.Conical = ConicalFlags[0];
    inputs.BetweenPoints = BetweenPointsFlags[1];
    inputs.UseDensityFile = Files.UseDensityFile;
    inputs.DensityFileID = DensityFileID;
    inputs.UseWallFile = Files.UseWallFile;
    inputs.HopperFileID = HopperFileID;
    // Taken once, before the slots are rewritten below: arching and rathole both start from the
    // same density curve, even though SlotDensity is replaced between the two calls.
    const SlotCurves curves = CurrentCurves();

    // All three are emptied before the first calculation, so that a failure in arching does not
    // leave rathole or hopper angle results of an earlier run beside it.
    arching_.reset();
    rathole_.reset();
    hopperAngles_.reset();
    arching_ = CalcArchingValues(store_, inputs, curves, messages_);
    SlotZero(SlotDensity) = arching_->Density;
    rathole_ = CalcRatholeValues(store_, inputs, curves, messages_, outputs_.RatholePlot, &units_, outputs_.View);
    SlotZero(SlotDensity) = rathole_->Density;
    SlotWallLoci = rathole_->WallLoci;
    hopperAngles_ = CalcHopperAngles(store_, inputs, messages_, outputs_.HopperAnglePlot, &units_);
    // Without computed hopper angles the wall loci from the rathole calculation stay in the slots.
    if (hopperAngles_->Computed) SlotWallLoci = hopperAngles_->WallLoci;

    // The curve type also serves as the number of the limit line. A curve without a stored row
    // leaves its line where it was.
    for (const int curveType : {kCurveZuriFunction, kCurveTimeZuriFunction}) {
      const std::optional<ZuriCurveRow> row = store_.FindZuriCurve(inputs.SampleID, curveType);
      if (!row) continue;
      const double x = static_cast<float>(units_.ToDisplay(kUnitNormalStress, row->ArchNormal));
      for (AnalysisPlot* plot : {outputs_.DensityPlot, outputs_.FrictAnglePlot})
        if (plot) plot->SetLimitLine1Position(curveType, x);
    }
    if (outputs_.DensityPlot) outputs_.DensityPlot->AutoScale(true);
    // The angle plot is rescaled just when auto scaling is set on it; the Y span is fixed to 0 to
    // 90 afterwards, since scaling to the data first would otherwise have the last word.
    if (AnalysisPlot* plot = outputs_.FrictAnglePlot; plot && plot->AutoScaleSet()) {
      plot->AutoScale(true);
      plot->SetYAxisSpan(0, 90);
    }
  });
}

// Slopes are stress over stress and pass unchanged, while the intercepts are kept in base units
// and must be converted to match a plot in display units. An index outside the input arrays
// throws.
std::array<StraightLine, 7> AnalysisEngine::ZuriLines(int index) const {
  const auto i = static_cast<std::size_t>(index);
  return ZuriFunctionLines(ArchZuriFactors.at(i), PFMaxSlopes.at(i),
                           units_.ToDisplay(kUnitInputStress, PFMaxIntercepts.at(i)), PFMinSlopes.at(i),
                           units_.ToDisplay(kUnitInputStress, PFMinIntercepts.at(i)));
}

void AnalysisEngine::DrawZuriFunctionLines(AnalysisPlot& plot, int index) const {
  ::DrawZuriFunctionLines(plot, ZuriLines(index));
}

void AnalysisEngine::AnalyzeWallLoci() {
  wallLoci_.reset();
  // One empty list per wall locus is put in place before the calculation, so a failure leaves no
  // loci of the previous data set and code indexing by locus still finds its element.
  SlotWallLoci.assign(kMaximumWallLocusNo, {});
  wallLoci_ = ::AnalyzeWallLoci(store_, SampleID(), BetweenPointsFlags[0], messages_, outputs_.StressDataPlot, &units_);
  SlotWallLoci = wallLoci_->WallLoci;
  // Every locus with a "Displacements" row gets its locus box and wall angle box ticked and
  // enabled, the others unticked and disabled; then the boxes' handlers show the channels.
  for (int tag = 1; tag <= kMaximumWallLocusNo; ++tag) {
    // Tags count from 1, LocusFound from 0. The boxes are set even without a plot; just the
    // switching of channels needs one.
    const bool found = wallLoci_->LocusFound[static_cast<std::size_t>(tag - 1)];
    if (LocusBoxes* boxes = outputs_.Boxes) {
      boxes->SetLocusBox(tag, found, found);
      if (outputs_.StressDataPlot)
        ShowLocusChannels(*outputs_.StressDataPlot, tag, boxes->LocusBoxChecked(tag), TestType(),
                          BetweenPointsFlags[0]);
    }
    if (WallAngleBoxes* boxes = outputs_.WallBoxes) {
      boxes->SetWallAngleBox(tag, found, found);
      if (outputs_.FrictAnglePlot) ShowWallAngleChannel(*outputs_.FrictAnglePlot, tag, boxes->WallAngleBoxChecked(tag));
    }
  }
}

void AnalysisEngine::AnalyzeDensityCurve() {
  densityCurve_.reset();
  BulkDensityOptions options;
  // Passed by address, so the calculation works on the program-wide flag itself and not on a copy
  // of it.
  options.RecheckFillDensity = &RecheckFillDensity;
  options.FillStressPlaces = NormalStressBasePlaces;
  densityCurve_ =
      ::AnalyzeDensityCurve(store_, SampleID(), options, messages_, outputs_.DensityPlot, &units_, outputs_.View);
  DensityCompRatio = densityCurve_->CompRatio;
  DensityCompIndex = densityCurve_->CompIndex;
  SlotZero(SlotDensity) = densityCurve_->Curve;
}

void AnalysisEngine::AnalyzeWallAngles() {
  // The loci fall back to the stored rows when the wall loci step has left no result since the
  // last reset. The density has no such fallback: without a curve from AnalyzeDensityCurve an
  // empty one is passed.
  const std::vector<StressPoints> loci = wallLoci_ ? wallLoci_->WallLoci : ReadWallLoci(store_, SampleID());
  const StressPoints density = densityCurve_ ? densityCurve_->Curve : StressPoints{};
  SlotWallAngles.assign(kMaximumWallLocusNo, {});
  SlotWallAngles = ::AnalyzeWallAngles(store_, SampleID(), loci, density, BetweenPointsFlags[0],
                                       WallFrictAxis == WallAngleAxis::MaterialDepth, messages_,
                                       outputs_.FrictAnglePlot, &units_);
}

void AnalysisEngine::AnalyzeWallHopperAngles() {
  const std::vector<StressPoints> loci = wallLoci_ ? wallLoci_->WallLoci : ReadWallLoci(store_, SampleID());
  WallHopperInputs inputs;
  inputs.HopperFileID = HopperFileID;
  inputs.ArchZuriFactor = ArchZuriFactors[0];
  inputs.Conical = ConicalFlags[0];
  inputs.LociOptions = LociOptions();
  wallHopper_.reset();
  wallHopper_ = ::AnalyzeWallHopperAngles(store_, store_, SampleID(), loci, inputs, messages_);
}
