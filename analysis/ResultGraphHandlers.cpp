/*
 * Turns analysis rows into plot channels and works out the layout of the hopper pages. Both graph
 * functions clear the whole plot first, then set titles and add points converted to display units,
 * so a call redraws from nothing. The flow function graph sends its plain and its time curve
 * through DrawCurve, sets the standard lines, empties the low channels and scales before the flow
 * function lines go in.
 */
#include "ResultGraphHandlers.h"

#include "ResultGraph.h"

namespace {

constexpr int kFirstStandardLine = 3;
constexpr int kLastStandardLine = 6;

std::string Bracketed(const std::string& caption) { return "(" + caption + ")"; }

// Points on `points`, the fitted line on `line`: the line shows (with its trace) unless the
// points are joined between points.
void DrawCurve(AnalysisPlot& plot, int points, int line, const StressPoints& curve, bool betweenPoints) {
  for (const StressPoint& p : curve) plot.AddXY(points, p.X, p.Y);
  // With fewer than two points the line channel gets no data, but its visibility is still set
  // below.
  if (const auto ends = ZuriFunctionLinePoints(curve))
    for (const StressPoint& p : *ends) plot.AddXY(line, p.X, p.Y);
  // A line channel that is not enabled stays hidden even when the points are not joined.
  const bool lineShown = !betweenPoints && plot.ChannelEnabled(line);
  plot.SetChannelVisible(line, lineShown);
  plot.SetTraceVisible(line, lineShown);
  plot.SetTraceVisible(points, betweenPoints);
}

}  // namespace

void ClearLociChannels(AnalysisPlot& plot) {
  for (int channel = 0; channel <= kLastStandardLine; ++channel) plot.ClearChannel(channel);
}

void ShowStandardIndexLines(AnalysisPlot& plot, bool ticked, int zuriChoice) {
  const bool shown = ticked && zuriChoice == 0;
  for (int channel = kFirstStandardLine; channel <= kLastStandardLine; ++channel) {
    plot.SetChannelVisible(channel, shown);
    plot.SetVisibleInLegend(channel, shown);
  }
}

void DrawFlowFunctionGraph(AnalysisPlot& plot, const std::vector<LocusCurveRow>& rows,
                           const FlowFunctionGraphOptions& o, const DisplayUnits& units,
                           const std::array<StraightLine, 7>& lines) {
  // Every value but 1 counts as 0, which keeps the index into kZuriChoiceTexts within its two
  // entries.
  const int choice = o.Choice == 1 ? 1 : 0;
  const int yEntry = choice == 0 ? kUnitNormalStress : kUnitDimension;
  plot.ClearAllData();
  plot.SetLabelCaption(0, choice == 0 ? "Vuzi Function Graph" : "Normalized Vuzi Function Graph");
  plot.SetYAxisTitle(0, std::string(kZuriChoiceTexts[choice]) + " " + Bracketed(units.Caption(yEntry)));

  StressPoints curve, timeCurve;
  for (const LocusCurveRow& r : rows) {
    const double x = units.ToDisplay(kUnitNormalStress, r.Sigma1);
    // Y comes first in a StressPoint; Sigma1 is the X of both curves.
    curve.push_back({units.ToDisplay(yEntry, choice == 0 ? r.SigmaC : r.ArchingDim), x});
    if (o.TestType == 1) timeCurve.push_back({units.ToDisplay(yEntry, choice == 0 ? r.SigmaCT : r.ArchingDimT), x});
  }
  DrawCurve(plot, kChannelZuriPoints, kChannelZuriLine, curve, o.BetweenPoints);
  // Unless TestType is 1, timeCurve is empty and these two channels get no points.
  DrawCurve(plot, kChannelTimeZuriPoints, kChannelTimeZuriLine, timeCurve, o.BetweenPoints);

  ShowStandardIndexLines(plot, o.StandardIndexTicked, choice);
  // Has to come before DrawZuriFunctionLines, whose lines would otherwise be cleared again.
  ClearLociChannels(plot);
  plot.AutoScale(true);
  if (choice == 0) DrawZuriFunctionLines(plot, lines);
}

void DrawWallAngleGraph(AnalysisPlot& plot, int choice, const std::vector<WallAngleRow>& rows,
                        const DisplayUnits& units) {
  const bool depth = choice == 1;
  const int xEntry = depth ? kUnitDimension : kUnitNormalStress;
  plot.ClearAllData();
  plot.SetXAxisTitle(0, std::string(kWallFrictChoiceTexts[depth ? 1 : 0]) + " " + Bracketed(units.Caption(xEntry)));
  if (depth) {
    plot.SetYAxisTitle(0, "Gravity Chute Angle (°)");
    plot.SetLabelCaption(0, "Gravity Chute Function Graph");
  } else {
    plot.SetYAxisTitle(0, "Effective Angle of Internal Friction (°)");
    plot.SetLabelCaption(0, "Friction Angle Graph");
  }
  // Loci count from 1 and channels from 0, so LocusNo 3 goes to channel 2; PhiW is plotted
  // unconverted on the degree axis.
  for (const WallAngleRow& r : rows)
    plot.AddXY(r.LocusNo - 1, units.ToDisplay(xEntry, depth ? r.Depth : r.NormalStress), r.PhiW);
  if (plot.AutoScaleSet()) {
    plot.AutoScale(true);
    // Set after AutoScale so that the angle axis ends up at 0 to 90 rather than at a scaled range.
    plot.SetYAxisSpan(0, 90);
  }
}

HopperFlowLayout HopperFlowLayoutFor(bool massFlow, int activePage, bool hg1Checked, bool hg1Enabled,
                                     bool hr1Checked, bool hd1Checked) {
  HopperFlowLayout l;
  const bool results = hr1Checked || hd1Checked;
  // The mass flow graph tab also needs its box enabled; the core flow tab takes the tick alone.
  l.MassGraphTab = massFlow && hg1Checked && hg1Enabled;
  l.MassResultsTab = massFlow && results;
  l.CoreGraphTab = !massFlow && hg1Checked;
  l.CoreResultsTab = !massFlow && results;
  l.ArchingColumns = massFlow;
  l.RatholeColumns = l.WallFileBox = !massFlow;
  // Mapped from the page number alone; the tab flags above do not affect it.
  l.ActivePage = HopperPageAfterFlowSwitch(massFlow, activePage);
  return l;
}
