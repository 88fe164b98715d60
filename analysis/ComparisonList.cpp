/*
 * Draws the comparison flow function graph and switches slot curves on and off. A redraw reads the
 * loci stored under each slot's DataNo, while a tick only changes the visibility of channels that
 * already hold data and reads no rows. Both clear the flow function line channels before scaling
 * and draw those lines last, so the lines do not influence the axes. The page inputs and the slot
 * assignments come from program-wide arrays.
 */
#include "ComparisonList.h"

#include "ProgramState.h"
#include "ResultGraph.h"
#include "ResultGraphHandlers.h"

namespace {

// A plot with autoscaling switched off keeps its axes. The angle span is set after scaling, since
// scaling would otherwise replace the fixed 0 to 90.
void ScalePlot(AnalysisPlot* plot, bool angleSpan) {
  if (!plot || !plot->AutoScaleSet()) return;
  plot->AutoScale(true);
  if (angleSpan) plot->SetYAxisSpan(0, 90);
}

}  // namespace

std::array<StraightLine, 7> ComparisonZuriLines(const DisplayUnits& units) {
  // Only the intercepts are stresses; a slope is stress over stress and is the same in any unit.
  return ZuriFunctionLines(ArchZuriFactors[1], PFMaxSlopes[1], units.ToDisplay(kUnitInputStress, PFMaxIntercepts[1]),
                           PFMinSlopes[1], units.ToDisplay(kUnitInputStress, PFMinIntercepts[1]));
}

void DrawComparisonZuriGraph(ComparisonStore& store, AnalysisPlot& plot, const ComparisonGraphOptions& options,
                             const DisplayUnits& units) {
  const int choice = options.Choice == 1 ? 1 : 0;
  const int yEntry = choice == 0 ? kUnitNormalStress : kUnitDimension;
  const bool betweenPoints = BetweenPointsFlags[2];
  plot.ClearAllData();
  const ZuriGraphTitles titles = ComparisonZuriTitles(choice, units.Caption(kUnitNormalStress),
                                                      units.Caption(kUnitDimension));
  plot.SetLabelCaption(0, titles.Label);
  plot.SetYAxisTitle(0, titles.YTitle);
  for (int s = kFirstComparisonSlot; s <= kLastComparisonSlot; ++s) {
    const auto i = static_cast<std::size_t>(s);
    const int type = SlotTestTypes.at(i);
    // The slot arrays are indexed by slot number but the option arrays from zero: slot 3 reads
    // SlotSampleIDs[3] and SlotNotStored[2].
    if (SlotSampleIDs.at(i) <= 0 || type > 1 || options.SlotNotStored[i - 1]) continue;
    StressPoints curve;
    for (const LocusCurveRow& r : store.LociRows(SlotSampleIDs[i], s)) {
      const double y = choice == 0 ? (type == 1 ? r.SigmaCT : r.SigmaC) : (type == 1 ? r.ArchingDimT : r.ArchingDim);
      // Both values are converted before the fit, so the fitted line's end points are already in
      // display units.
      curve.push_back({units.ToDisplay(yEntry, y), units.ToDisplay(kUnitNormalStress, r.Sigma1)});
    }
    const int points = ComparisonZuriPointsChannel(s);
    const int line = ComparisonZuriLineChannel(s);
    for (const StressPoint& p : curve) plot.AddXY(points, p.X, p.Y);
    if (const auto ends = ZuriFunctionLinePoints(curve))
      for (const StressPoint& p : *ends) plot.AddXY(line, p.X, p.Y);
    const bool lineShown = !betweenPoints && options.SlotTicked[i - 1];
    plot.SetChannelVisible(line, lineShown);
    plot.SetTraceVisible(line, lineShown);
    plot.SetTraceVisible(points, betweenPoints);
  }
  ShowStandardIndexLines(plot, options.StandardIndexTicked, choice);
  ClearLociChannels(plot);
  plot.AutoScale(true);
  if (choice == 0) DrawZuriFunctionLines(plot, ComparisonZuriLines(units));
}

bool ComparisonSlotTicked(const ComparisonPlots& plots, const std::array<bool, 8>& shown, int slot, bool ticked,
                          bool dataSetFound) {
  const bool on = ticked && dataSetFound;
  const int i = slot - 1;
  // An unchanged state returns before any plot is touched, so repeated list events cause no
  // rescaling.
  if (shown.at(static_cast<std::size_t>(i)) == on) return on;
  if (AnalysisPlot* zuri = plots.Zuri) {
    zuri->SetChannelVisible(ComparisonZuriPointsChannel(slot), on);
    zuri->SetVisibleInLegend(ComparisonZuriPointsChannel(slot), on);
    if (!BetweenPointsFlags[2]) zuri->SetChannelVisible(ComparisonZuriLineChannel(slot), on);
  }
  for (AnalysisPlot* plot : {plots.Frict, plots.Dens}) {
    if (!plot) continue;
    plot->SetChannelVisible(i, on);
    plot->SetVisibleInLegend(i, on);
  }
  if (plots.Zuri) {
    ClearLociChannels(*plots.Zuri);
    ScalePlot(plots.Zuri, false);
  }
  ScalePlot(plots.Frict, true);
  ScalePlot(plots.Dens, false);
  // Without Units the intercepts cannot be converted, so the line channels stay cleared.
  if (plots.Zuri && plots.Units) DrawZuriFunctionLines(*plots.Zuri, ComparisonZuriLines(*plots.Units));
  return on;
}

void ClearComparisonSlotClick(ComparisonStore& store, int slot, AnalysisView& view) {
  // The slot must be emptied first, otherwise its densities would still count in the recomputed
  // maximum.
  ClearComparisonSlot(store, slot);
  UpdateGroupMaxStress(store, view);
}
