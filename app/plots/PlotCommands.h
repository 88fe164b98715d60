#pragma once
// The commands of the main window's ten plots (found in `Graphs` by their Tag 1..10):
// "Properties" (the graph options), "Default Plot Settings", "Save To File" (an enlarged
// image with the data-set names under the plot), the handlers around the plot's own print job
// (black-and-white printing and the "File Names" header), the routines that keep a plot's
// companion channels in step with their master channels, and the comparison header lines.
//
// What the commands need of the main window beyond the plots (the flow-function drawing
// choice, the colour-print items, the page labels coloured like the lines, the comparison
// list, the data sets' identities) comes through IPlotCommandsView.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Color.h"
#include "GraphOptions.h"
#include "PlotConfigFile.h"

class TxXYPlot;
class GraphTable;

class IPlotCommandsView {
public:
  virtual ~IPlotCommandsView() = default;
  // rbtn_overpts1 (which = 1, flow-function page) or rbtn_overpts2 (2, comparison page):
  // the companion channels draw the flow-function lines.
  virtual bool OverPointsChecked(int which) const = 0;
  // "Color Printing" item of plot `tag` (PrntColor<tag>_bitem) checked.
  virtual bool ColorPrintChecked(int tag) const = 0;
  // Font colour of a label of the result pages ("lbl_Y1", "lbl_SD_Locus1", ...).
  virtual void SetPageLabelColor(const std::string& labelName, TColor color) = 0;
  // Item `index` (0..7) of the comparison list lvw_plotlist checked.
  virtual bool PlotListChecked(int index) const = 0;
  // Product, batch and sample of a data set from its "Sample Information" row; false when
  // there is no such row.
  virtual bool SampleIdentity(int sampleId, std::string& product, std::string& batch, std::string& sample) = 0;
};

// Rescales X axis 0 and Y axis 0 (and Y axis 1 of a plot with exactly two Y axes) to the
// visible channels that hold points: minimum the smallest value (0 with fromZero), span 1.1
// times the range; a range without extent is widened by 1 on each side, no data at all gives
// the range -1..1.
void AutoScalePlot(TxXYPlot& plot, bool fromZero);

// The options dialog as the edit command runs it: ShowGraphOptions (GraphOptsForm.h) unless a
// test puts another in place.
using TShowGraphOptions = std::function<bool(TxXYPlot& plot, const std::vector<int>& lines, bool& autoScale)>;

// A companion channel's line visibility copied back into its master channel (plots 2, 3 and
// 8), as a plot's looks are saved; overPoints1 and overPoints2 are the "Over All Points" choices
// of the flow-function and comparison pages.
void GatherPlotLines(TxXYPlot& plot, bool overPoints1, bool overPoints2);

class TPlotCommands {
public:
  // `settingsFolder` ends with "/"; the plot files are "user~plt<n>.cfg" and "def~plt<n>.cfg".
  TPlotCommands(IPlotCommandsView& view, GraphTable& graphs, std::string settingsFolder);
  ~TPlotCommands();

  TShowGraphOptions ShowOptions;
  TPlotConfigLog Log;

  static std::string UserFileName(const std::string& folder, int tag);
  static std::string DefaultFileName(const std::string& folder, int tag);

  // At start (the window's first show): each plot's design into its "def~plt<n>.cfg", then its
  // "user~plt<n>.cfg" (the design when there is none) into the plot and its auto-scale flag.
  // At close: as WriteChangedPlotFiles, the looks the user changed into the user files (the
  // companions' lines as their masters'), nothing the program chose on its own. A file that
  // fails is logged and the other plots go on: plot files never stop the program.
  void LoadPlotFilesAtStart();
  void SavePlotFilesAtClose();
  // Between the start and the close: each plot's looks (a zoom, a scroll, the defaults chosen,
  // ...) written to its user file when they differ from those read or written last, so that a
  // program that does not live to close keeps them. A plot whose looks are changed for paper
  // (printing, saving its image) waits for the next call. A file that fails is logged. Limits,
  // line names, line visibility and axis fonts (the colours its lines give its axes) that
  // a plot still has as the program left it (NoteProgramLooks, NoteProgramLimits) are written as
  // read or written last: a plot the program cleared, filled, scaled or coloured on its own keeps
  // the user's looks in its file.
  void WriteChangedPlotFiles();
  // The plots' looks as they are now are the program's (an Open, a Clear or a change of the
  // axes shown filled and scaled them).
  void NoteProgramLooks();
  // The axis limits of plot `tag` that differ from `before` were moved by the program since (a
  // run's live drawing: its start spreading them, each reading stretching them): they are the
  // program's, as NoteProgramLooks has them; the user's other limits stay the user's. Nothing
  // before the start's looks are noted (all a plot shows then is the program's anyway).
  void NoteProgramLimits(int tag, const TAxisLimits& before);

  // btn_EditGraph<n>: the options dialog on the plot's listed lines; the companions follow
  // their masters again whether it was accepted or cancelled.
  void EditGraph(int tag);
  // plt<n>def_bitem: the plot's objects rebuilt as its built-in design has them (the channels
  // kept keep their points; asked first when channels beyond the design hold points; what the
  // window shows of axes, channels and limits and the axes' titles kept), its
  // design from its "def~plt<n>.cfg", then scaled when its auto-scale flag is set (the raw-data
  // plot from its data, the others from 0). A plot whose paint failed paints again.
  void DefaultPlotSettings(int tag);
  // btn_SaveGraph<n>: the plot at 1050 x 790 with the header in "File Names", saved through
  // the plot's save-image dialog; the plot's size, toolbar and header are put back also when
  // the dialog fails.
  void SaveGraph(int tag);
  // OnBeforePrint / OnAfterPrint of every plot.
  void PlotBeforePrint(TxXYPlot& plot);
  void PlotAfterPrint(TxXYPlot& plot);
  // Installs the two print handlers on each plot of the table.
  void ConnectPrintHandlers();

  // The master and companion channels of plots 2, 3 and 8: a companion's line visibility back
  // into its master (before the plot's settings are read), and the master's looks into its
  // companions and the page labels (after they were changed).
  void GatherPlotLines(TxXYPlot& plot);
  void ApplyPlotLines(TxXYPlot& plot);

  // A comparison slot's header line: empty unless list item slot-1 is checked and the data
  // set is found.
  std::string DataSetPrintLine(int sampleId, int slot);
  // "Product / Batch # / Sample #" and the current data set (nullopt-like empty when it is not
  // found), and the comparison header over the checked slots.
  bool AnalysisHeader(std::string& header);
  std::string ComparisonHeader();

  // While a black-and-white print of the plot is under way.
  bool PrintSnapshotHeld(int tag) const { return snapshots_.count(tag) != 0; }

private:
  struct PrintSnapshot;
  TxXYPlot* PlotOf(int tag) const;
  // What the plot's user file would be given now: its companions' lines gathered into their
  // masters as at the close, without touching the plot. None for a tag without a plot.
  std::optional<TGraphOptions> LooksToSave(int tag) const;
  void NoteLooksSaved(int tag);
  void ShowHeader(TxXYPlot& plot, int tag);
  void MakeBlackAndWhite(TxXYPlot& plot, int tag);
  void LogLine(const std::string& line) const;

  IPlotCommandsView& view_;
  GraphTable& graphs_;
  std::string folder_;
  std::map<int, std::unique_ptr<PrintSnapshot>> snapshots_;
  // The looks each plot's user file was read or written with last.
  std::map<int, TGraphOptions> saved_;
  // The looks each plot had as the program left it, each value changed by the user since
  // replaced by the user's.
  std::map<int, TGraphOptions> left_;
  // Plots being printed or saved as an image, whose looks are the paper's for now.
  std::set<int> forPaper_;
  // Plots whose last write failed (said once in the log).
  std::set<int> failing_;
};
