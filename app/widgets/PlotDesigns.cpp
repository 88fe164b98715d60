/*
 * Holds a static table of ten plot designs and turns a row of it into a configured plot.
 * DesignPlot first adds the channels and axes the row counts, then labels, limits and axis titles,
 * and last styles the channels by fixed index in a switch on the tag. Those indexes, the table's
 * channel counts and the listed lines handed to Graphs describe one layout and have to change
 * together. The first plot built for a tag also leaves its trace flags in a map shared across the
 * process, which later queries read instead of building a plot.
 */
#include "PlotDesigns.h"

#include <map>
#include <string>

#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotLabel.h"
#include "PlotLegend.h"
#include "PlotLimit.h"
#include "PlotObjectKinds.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"

namespace {

// Indexed by locus or data set number less one, so a slot keeps its colour across the stress,
// friction, density and comparison plots.
const TColor kSlotColors[8] = {clYellow, clLime, clAqua, clFuchsia, clRed, clWhite, TColor(0x0080FF), clSilver};

// With trace false the channel shows as separate points without a connecting line; pen and brush
// share the colour, so the circles are filled.
void Markers(TxXYPlotChannel& channel, TColor color, bool trace) {
  channel.SetTraceVisible(trace);
  channel.SetMarkersVisible(true);
  channel.SetMarkersStyle(TxPlotMarkerStyle::xpmsCircle);
  channel.SetMarkersSize(3);
  channel.SetMarkersPenColor(color);
  channel.SetMarkersBrushColor(color);
}

void Line(TxXYPlotChannel& channel, const std::string& title, TColor color, bool inLegend = true) {
  channel.SetTitleText(title);
  channel.SetColor(color);
  channel.SetVisibleInLegend(inLegend);
}

// Channel index is 7 * locus + part, both from zero: the yield locus (part 1) of the third locus
// is 7 * 2 + 1 = 15. The eight loci take 0 to 55, which leaves 56 for the consolidation points and
// 57 for the steady-state line.
void StressChannels(TxXYPlot& plot) {
  const char* parts[kStressChannelsPerLocus] = {" Points", "",         " Unconfined Circle", " Consolidation Circle",
                                                " Time Points", " Time Locus", " Time Unconfined Circle"};
  for (int f = 0; f < kStressLoci; ++f) {
    const TColor color = kSlotColors[f];
    for (int k = 0; k < kStressChannelsPerLocus; ++k) {
      TxXYPlotChannel& channel = *plot.Channel(kStressChannelsPerLocus * f + k);
      // Of the seven parts just the yield locus enters the legend, so a locus takes one legend
      // entry instead of seven.
      Line(channel, "Locus " + std::to_string(f + 1) + parts[k], color, k == 1);
      // Loci the data set does not have are shown by the locus boxes once it is analysed.
      channel.SetVisible(false);
    }
    // Parts 0 and 4 are the measured points and the time points; they become markers without a
    // trace, while the loci and circles stay lines.
    Markers(*plot.Channel(kStressChannelsPerLocus * f), color, false);
    Markers(*plot.Channel(kStressChannelsPerLocus * f + 4), color, false);
  }
  TxXYPlotChannel& consolidation = *plot.Channel(kStressChannelsPerLocus * kStressLoci);
  Line(consolidation, "Consolidation Points", clWhite);
  Markers(consolidation, clWhite, false);
  Line(*plot.Channel(kStressChannelsPerLocus * kStressLoci + 1), "Steady State", clGray);
}

// Channels 0..6 of both flow function plots: the flow factor line, the two pass/fail lines and
// the four standard index lines; the option handlers show them.
void ZuriLines(TxXYPlot& plot) {
  Line(*plot.Channel(0), "Arching Vuzi Factor", clRed);
  Line(*plot.Channel(1), "Pass/Fail Limits", clLime);
  Line(*plot.Channel(2), "Pass/Fail Lower Limit", clLime, false);
  const char* index[4] = {"ffc = 1", "ffc = 2", "ffc = 4", "ffc = 10"};
  for (int i = 0; i < 4; ++i) {
    // The four index lines look alike, so the first stands for them all in the legend, just as the
    // upper pass/fail limit does for the lower one.
    Line(*plot.Channel(3 + i), index[i], clGray, i == 0);
    plot.Channel(3 + i)->SetTraceLineStyle(xplsDot);
  }
  for (int c = 0; c <= 6; ++c) plot.Channel(c)->SetVisible(false);
}

// From channel 7 on, points and their line alternate: 7 and 9 carry markers and the legend entry,
// 8 and 10 the lines drawn in the same colour.
void ZuriCurveChannels(TxXYPlot& plot) {
  ZuriLines(plot);
  Line(*plot.Channel(7), "Vuzi Function", clYellow);
  Markers(*plot.Channel(7), clYellow, false);
  Line(*plot.Channel(8), "Vuzi Function Line", clYellow, false);
  Line(*plot.Channel(9), "Time Vuzi Function", clAqua);
  Markers(*plot.Channel(9), clAqua, false);
  Line(*plot.Channel(10), "Time Vuzi Function Line", clAqua, false);
}

void ZuriCompChannels(TxXYPlot& plot) {
  ZuriLines(plot);
  for (int s = 1; s <= 8; ++s) {
    const TColor color = kSlotColors[s - 1];
    Line(*plot.Channel(2 * s + 5), "Data Set " + std::to_string(s), color);
    Markers(*plot.Channel(2 * s + 5), color, false);
    Line(*plot.Channel(2 * s + 6), "Data Set " + std::to_string(s) + " Line", color, false);
  }
}

void SlotChannels(TxXYPlot& plot, const std::string& prefix, int count, bool points) {
  for (int c = 0; c < count; ++c) {
    // The colour wraps after eight slots, so a count above eight repeats colours rather than
    // reading past the array.
    Line(*plot.Channel(c), prefix + std::to_string(c + 1), kSlotColors[c % 8]);
    if (points) Markers(*plot.Channel(c), kSlotColors[c % 8], true);
  }
}

// Expects the plot to have its channels and Y axes already, since the cases address them by index.
// A tag without a case leaves the channels as they were created.
void DesignChannels(TxXYPlot& plot, const PlotDesign& d) {
  switch (d.Tag) {
    case 1:
      Line(*plot.Channel(0), "Y Axis 1", clYellow);
      Line(*plot.Channel(1), "Y Axis 2", clAqua);
      // A channel is tied to its axis by name, so the second axis must exist by now and renaming
      // it later would leave this link behind.
      plot.Channel(1)->SetYAxisName(plot.YAxis(1)->Name());
      // The second Y axis shows while its box on the raw data page is ticked.
      plot.Channel(1)->SetVisible(false);
      plot.YAxis(1)->SetVisible(false);
      break;
    case 2: StressChannels(plot); break;
    case 3: ZuriCurveChannels(plot); break;
    case 4:
      SlotChannels(plot, "Locus ", 8, true);
      Line(*plot.Channel(8), "Maximum Wall", clWhite);
      Markers(*plot.Channel(8), clWhite, true);
      break;
    case 5:
      Line(*plot.Channel(0), "Bulk Density", clYellow);
      Markers(*plot.Channel(0), clYellow, true);
      Line(*plot.Channel(1), "Time Bulk Density", clAqua);
      Markers(*plot.Channel(1), clAqua, true);
      break;
    case 6:
      Line(*plot.Channel(0), "Hopper Half Angle", clYellow);
      Line(*plot.Channel(1), "Time Hopper Half Angle", clAqua);
      break;
    case 7:
      Line(*plot.Channel(0), "Bin Wall", clWhite);
      Line(*plot.Channel(1), "Rat-hole", clYellow);
      Line(*plot.Channel(2), "Time Rat-hole", clAqua);
      break;
    case 8: ZuriCompChannels(plot); break;
    case 9:
    case 10: SlotChannels(plot, "Data Set ", 8, true); break;
    default: break;
  }
}

// The designed traces by plot tag, kept from the first plot given each design.
std::map<int, std::vector<bool>>& KeptDesignedTraces() {
  static std::map<int, std::vector<bool>> kept;
  return kept;
}

// The first plot of a tag wins; later calls return early, so a plot whose traces were changed by
// the user can't replace the designed flags.
void KeepDesignedTraces(const TxXYPlot& plot, const PlotDesign& d) {
  auto& kept = KeptDesignedTraces();
  if (kept.count(d.Tag)) return;
  std::vector<bool> traces;
  traces.reserve(static_cast<std::size_t>(plot.ChannelCount()));
  for (int c = 0; c < plot.ChannelCount(); ++c) traces.push_back(plot.Channel(c)->TraceVisible());
  kept.emplace(d.Tag, std::move(traces));
}

}  // namespace

const std::vector<PlotDesign>& PlotDesigns() {
  // The channel count must cover the highest index DesignChannels uses for the tag, for example 11
  // for tag 3, whose last channel is 10. A larger index there needs a larger count here.
  static const std::vector<PlotDesign> designs{
      {1, "RawData_Plot", "Raw Data Graph", 2, 2, 0, "Time (s)", "Axial Load (g)", "Torque"},
      {2, "StressData_Plot", "Stress Data Graph", kStressChannelsPerLocus * kStressLoci + 2, 1, 0,
       "Normal Stress (kPa)", "Shear Stress (kPa)", ""},
      {3, "ZuriCurve_Plot", "Vuzi Function Graph", 11, 1, 0, "Major Principal Consolidating Stress (kPa)",
       "Unconfined Failure Strength (kPa)", ""},
      {4, "FrictAngle_Plot", "Friction Angle Graph", 9, 1, 2, "Major Principal Consolidating Stress (kPa)",
       "Effective Angle of Internal Friction (°)", ""},
      {5, "Density_Plot", "Density Curve Graph", 2, 1, 2, "Major Principal Consolidating Stress (kPa)",
       "Bulk Density (kg/m³)", ""},
      {6, "HopAngle_Plot", "Hopper Half Angles Graph", 2, 1, 0, "Hopper Outlet Dimension (mm)",
       "Hopper Half Angle (°)", ""},
      {7, "Rathole_Plot", "Rat-hole Graph", 3, 1, 0, "Diameter (mm)", "Sarnix Depth (mm)", ""},
      {8, "ZuriComp_Plot", "Comparison Vuzi Function Graph", 23, 1, 0, "Major Principal Consolidating Stress (kPa)",
       "Unconfined Failure Strength (kPa)", ""},
      {9, "FrictComp_Plot", "Comparison Friction Angle Graph", 8, 1, 0, "Major Principal Consolidating Stress (kPa)",
       "Effective Angle of Internal Friction (°)", ""},
      {10, "DensComp_Plot", "Comparison Density Curve Graph", 8, 1, 0, "Major Principal Consolidating Stress (kPa)",
       "Bulk Density (kg/m³)", ""},
  };
  return designs;
}

// Compares the text exactly, including case. The result points into the static table, so it stays
// valid and must not be deleted.
const PlotDesign* FindPlotDesign(std::string_view name) {
  for (const PlotDesign& d : PlotDesigns())
    if (name == d.Name) return &d;
  return nullptr;
}

// Meant to run once per plot: channels and axes are topped up to the design's count, but labels
// and limits are appended on every call, so a second call would duplicate them.
void DesignPlot(TxXYPlot& plot, const PlotDesign& d) {
  // The window's plots repaint when their data change; the frame pacing would hold a repaint
  // back on a timer of the program's clock, which a plot may outlive (a test's virtual clock).
  plot.SetAutoFrameRate(false);
  plot.BeginUpdate();
  plot.Tag = d.Tag;
  plot.PrintDocumentName = d.Document;
  while (plot.ChannelCount() < d.Channels) plot.AddChannel();
  while (plot.YAxisCount() < d.YAxes) plot.AddYAxis();
  plot.Label(0)->SetCaption(d.Document);
  TxPlotLabel* subtitle = plot.Label(plot.AddLabel());
  subtitle->SetName("Subtitle");
  subtitle->SetCaption("");
  TxPlotLabel* files = plot.Label(plot.AddLabel());
  files->SetName("File Names");
  files->SetVisible(false);
  // Limits are tied by name to the first X and Y axes and start hidden; designs with a count of
  // zero skip the loop.
  for (int l = 0; l < d.Limits; ++l) {
    TxPlotLimit* limit = plot.Limit(plot.AddLimit());
    limit->SetStyle(xplsLineX);
    limit->SetXAxisName(plot.XAxis(0)->Name());
    limit->SetYAxisName(plot.YAxis(0)->Name());
    limit->SetVisible(false);
  }
  plot.XAxis(0)->SetTitle(d.XTitle);
  plot.XAxis(0)->SetTitleShow(true);
  plot.YAxis(0)->SetTitle(d.YTitle);
  plot.YAxis(0)->SetTitleShow(true);
  if (d.YAxes > 1) {
    plot.YAxis(1)->SetTitle(d.Y2Title);
    plot.YAxis(1)->SetTitleShow(true);
  }
  DesignChannels(plot, d);
  plot.EndUpdate();
  // A plot is designed when new, so its traces are the design's.
  KeepDesignedTraces(plot, d);
}

// If no plot of this design has been built yet, a temporary one is run through DesignPlot, which
// stores the flags before it returns, so the lookup by at() finds them. The reference outlives the
// temporary because it points into the map, whose entries do not move when others are added.
const std::vector<bool>& DesignedTraces(const PlotDesign& design) {
  auto& kept = KeptDesignedTraces();
  if (auto it = kept.find(design.Tag); it != kept.end()) return it->second;
  TxXYPlot designed;
  DesignPlot(designed, design);
  return kept.at(design.Tag);
}

std::vector<int> ListedLines(int tag) {
  switch (tag) {
    case 2: {
      std::vector<int> lines;
      // Steps from one locus's points to the next: 0, 7, up to 49, and the inclusive bound adds
      // 56, the consolidation points. The steady-state line at 57 is not listed.
      for (int c = 0; c <= kStressChannelsPerLocus * kStressLoci; c += kStressChannelsPerLocus) lines.push_back(c);
      return lines;
    }
    // Leaves out the lower pass/fail limit (2) and the line channels (8 and 10) that accompany the
    // points at 7 and 9; the comparison plot below follows the same pattern up to 21.
    case 3: return {0, 1, 3, 4, 5, 6, 7, 9};
    case 8: return {0, 1, 3, 4, 5, 6, 7, 9, 11, 13, 15, 17, 19, 21};
    default: return {};
  }
}

// Graphs is indexed by tag, so entries 1 to 10 are written and entry 0 is left alone. Whatever
// plotByName returns is stored unchecked, a null included.
void FillGraphTable(const std::function<TxXYPlot*(const char* name)>& plotByName) {
  for (const PlotDesign& d : PlotDesigns()) {
    GraphRec& rec = Graphs[d.Tag];
    rec.Plot = plotByName(d.Name);
    rec.Channels = ListedLines(d.Tag);
  }
}
