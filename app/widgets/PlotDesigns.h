#pragma once
// The ten plots of the main window as designed: channel counts and roles, axes, the labels
// "Title", "Subtitle" and the hidden "File Names", limits. The window builder gives every plot of
// the inventory its design here; tools and tests that need a plot as the window has it do too.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TxXYPlot;

struct PlotDesign {
  int Tag = 0;               // the plot's index in Graphs (1..10)
  const char* Name = "";     // the control name, such as "ZuriCurve_Plot"
  const char* Document = "";  // the print document name, also the title
  int Channels = 1;
  int YAxes = 1;
  int Limits = 0;  // vertical lines on X axis 0
  const char* XTitle = "";
  const char* YTitle = "";
  const char* Y2Title = "";  // the second Y axis (raw data plot only)
};

// The ten designs in Tag order.
const std::vector<PlotDesign>& PlotDesigns();
// nullptr for a name that is not one of the ten plots.
const PlotDesign* FindPlotDesign(std::string_view name);

// Gives a new plot its design: the channels with their titles, colours, markers and axes, the
// labels, the limits (hidden), the titles. The run-time plot editor is not there yet, so the
// plot's toolbar (whose edit button opens it) is hidden and objects cannot be edited.
void DesignPlot(TxXYPlot& plot, const PlotDesign& design);

// Whether each channel of a plot as designed draws its trace, in channel order. The answer
// depends on the design alone: it is taken from the first plot DesignPlot gives this design (or
// from a plot designed for the purpose) and kept, so asking costs no plot.
const std::vector<bool>& DesignedTraces(const PlotDesign& design);

// The channels the graph options list as lines (empty: every channel); the other channels of
// plots 2, 3 and 8 are drawn with the settings of a listed one.
std::vector<int> ListedLines(int tag);

// Fills the plot table Graphs (by Tag) with the window's plots and their listed lines.
void FillGraphTable(const std::function<TxXYPlot*(const char* name)>& plotByName);

// Channels of the stress plot: seven per locus (points, yield locus, unconfined circle,
// consolidation circle, time points, time locus, time unconfined circle), then the
// consolidation points and the steady-state line.
inline constexpr int kStressChannelsPerLocus = 7;
inline constexpr int kStressLoci = 8;
