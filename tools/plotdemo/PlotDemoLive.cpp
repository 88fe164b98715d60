/*
 * Runs a simulated test in virtual time, saves its raw-data plot as numbered PNG frames on the
 * way, then analyses the stored result and draws the stress plot as the last frame. RunLiveDemo
 * lays out both plots before the run, so that their channels and axes exist when data is drawn.
 * The run's database lies in a temporary folder, and the id of its data set is taken from
 * SlotSampleIDs[0]; AnalyzeRun opens the same database and looks that id up. One FrameWriter
 * serves both plots, so the stress frame continues the numbering of the raw frames.
 */
#include "PlotDemoLive.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisSetup.h"
#include "AnalysisStore.h"
#include "AnalysisTexts.h"
#include "Connection.h"
#include "ConsoleRun.h"
#include "Exceptions.h"
#include "HopperDesign.h"
#include "plots/PlotAdapters.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotDataView.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "Schema.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 900;
constexpr int kHeight = 600;
// Simulated milliseconds, not wall-clock time: the value is compared with the run time handed to
// OnStep.
constexpr std::int64_t kFrameMs = 60 * 1000;
constexpr const char* kTemplate = "{Standard Vuzi Function Test}";
constexpr std::uint32_t kSeed = 27;

// The analysis draws up to eight loci of seven channels each, then the consolidation points
// and the steady-state line.
constexpr int kLocusChannels = 7;
constexpr int kLoci = 8;
// 7 x 8 + 2 = 58 channels. Locus f (from 0) owns indices 7f to 7f + 6, so the third locus has 14
// to 20; index 56 holds the consolidation points and 57 the steady-state line.
constexpr int kStressChannels = kLocusChannels * kLoci + 2;

// One colour per locus. TColor keeps red in its lowest byte, so 0x0080FF is red 255, green 128,
// blue 0: orange. If kLoci grows without new entries here, the added loci get 0, which is black.
const TColor kLocusColors[kLoci] = {clYellow, clLime, clAqua, clFuchsia, clRed, clWhite, TColor(0x0080FF), clSilver};

// Lets only errors through, to stderr; log lines and warnings of the analysis are dropped.
class AnalysisLog final : public AnalysisView {
public:
  void AddLogLine(const std::string&) override {}
  void ShowErrorMessage(const std::string& text) override { std::cerr << text << "\n"; }
  void ShowWarning(const std::string&) override {}
  void HideWarning() override {}
};

// Only ever adds channels: a plot that already has more than count keeps them all.
void SetChannelCount(TxXYPlot& plot, int count) {
  while (plot.ChannelCount() < count) plot.AddChannel();
}

// The live designs only show the plot running: no Edit button and no "Edit..." items.
void WithoutEditor(TxXYPlot& plot) {
  if (plot.ToolBarCount() > 0) plot.ToolBar(0)->SetShowEditButton(false);
  plot.SetUserCanEditObjects(false);
}

// For channels that hold separate points: with the trace off, no line joins them, and pen and
// brush share one colour so the circles look solid.
void MarkersOnly(TxXYPlotChannel& channel, TColor color) {
  channel.SetTraceVisible(false);
  channel.SetMarkersVisible(true);
  channel.SetMarkersStyle(TxPlotMarkerStyle::xpmsCircle);
  channel.SetMarkersSize(3);
  channel.SetMarkersPenColor(color);
  channel.SetMarkersBrushColor(color);
}

// The raw data as the run draws it with the torque shown: axial load over time on the left
// axis, torque on the right one.
void DesignRawPlot(TxXYPlot& plot) {
  plot.SetBounds(0, 0, kWidth, kHeight);
  plot.SetTitleText("Raw Data");
  WithoutEditor(plot);
  SetChannelCount(plot, 2);
  if (plot.YAxisCount() < 2) plot.AddYAxis();
  const char* names[2] = {"Axial load", "Torque"};
  const char* titles[2] = {"Axial load (g)", "Torque"};
  const TColor colors[2] = {clYellow, clAqua};
  for (int c = 0; c < 2; ++c) {
    TxXYPlotChannel& channel = *plot.Channel(c);
    channel.SetTitleText(names[c]);
    channel.SetColor(colors[c]);
    // The channel refers to its axis by name, so the second Y axis has to exist before this loop.
    // Channel 0 goes with axis 0 and channel 1 with axis 1.
    channel.SetYAxisName(plot.YAxis(c)->Name());
    plot.YAxis(c)->SetTitle(titles[c]);
    plot.YAxis(c)->SetTitleShow(true);
  }
  plot.XAxis(0)->SetTitle("Time (s)");
  plot.XAxis(0)->SetTitleShow(true);
}

// The stress plot: per locus the failure points, the yield locus, the unconfined and the
// consolidation Mohr circles and the time-consolidated channels; then the consolidation points
// and the steady-state line.
void DesignStressPlot(TxXYPlot& plot) {
  plot.SetBounds(0, 0, kWidth, kHeight);
  plot.SetTitleText("Stress Data");
  WithoutEditor(plot);
  SetChannelCount(plot, kStressChannels);
  for (int f = 0; f < kLoci; ++f) {
    const TColor color = kLocusColors[f];
    const std::string locus = "Locus " + std::to_string(f + 1);
    const char* parts[kLocusChannels] = {" points", "", " sigma c", " sigma 1", " time point", " time locus",
                                         " sigma c t"};
    for (int k = 0; k < kLocusChannels; ++k) {
      TxXYPlotChannel& channel = *plot.Channel(kLocusChannels * f + k);
      channel.SetTitleText(locus + parts[k]);
      channel.SetColor(color);
      // Only the yield locus channel (k = 1, whose part name is empty) is listed, so the legend
      // shows one "Locus 3" rather than seven entries for that locus.
      channel.SetVisibleInLegend(k == 1);
    }
    // Offsets 0 and 4 are the failure points and the time point, the two parts of a locus that are
    // points and not curves.
    MarkersOnly(*plot.Channel(kLocusChannels * f), color);
    MarkersOnly(*plot.Channel(kLocusChannels * f + 4), color);
  }
  TxXYPlotChannel& consolidation = *plot.Channel(kLocusChannels * kLoci);
  consolidation.SetTitleText("Consolidation points");
  MarkersOnly(consolidation, clWhite);
  TxXYPlotChannel& steady = *plot.Channel(kLocusChannels * kLoci + 1);
  steady.SetTitleText("Steady state");
  steady.SetColor(clGray);
  plot.XAxis(0)->SetTitle("Normal stress (kPa)");
  plot.XAxis(0)->SetTitleShow(true);
  plot.YAxis(0)->SetTitle("Shear stress (kPa)");
  plot.YAxis(0)->SetTitleShow(true);
}

// Every locus box the analysis fills is ticked, and the steady-state box too.
class TickedLocusBoxes final : public LocusBoxes {
public:
  // The tag is the array index itself, so it has to lie between 0 and kSteadyStateBoxTag.
  void SetLocusBox(int tag, bool checked, bool) override { checked_[tag] = checked; }
  void EnableSteadyStateBox() override {}
  bool LocusBoxChecked(int tag) const override { return checked_[tag]; }

private:
  // At the start only index 9 is ticked; the entries before it stay false until SetLocusBox ticks
  // them.
  bool checked_[kSteadyStateBoxTag + 1] = {false, false, false, false, false, false, false, false, false, true};
};

// Mohr circles drawn round: the shear axis gets as many pixels per stress unit as the normal
// stress axis.
void EqualStressScales(TxXYPlot& plot) {
  // The data view's size in pixels is needed below, so the layout has to be brought up to date
  // first.
  plot.ForceLayout();
  const TxPlotDataView& view = *plot.DataView(0);
  TxPlotAxis& x = *plot.XAxis(0);
  TxPlotAxis& y = *plot.YAxis(0);
  // A view without any area would lead to a division by zero; the spans then stay as they are.
  if (view.Width() <= 0 || view.Height() <= 0) return;
  // One of the spans grows and neither shrinks. With a view of 800 x 500 pixels and an X span of
  // 40, a pixel is 0.05 units and Y needs 25: a Y span of 10 becomes 25, while a Y span of 50
  // stays and X becomes 50 / 500 * 800 = 80.
  const double perPixel = x.Span() / view.Width();
  if (y.Span() < perPixel * view.Height())
    y.SetSpan(perPixel * view.Height());
  else
    x.SetSpan(y.Span() / view.Height() * view.Width());
}

class FrameWriter {
public:
  explicit FrameWriter(fs::path folder) : folder_(std::move(folder)) {}
  void Write(TxXYPlot& plot) {
    char name[32];
    // Counts before formatting, so the first file is frame-0001.png and Count() equals the number
    // of the latest frame. Beyond 9999 the number simply takes more digits, for which the buffer
    // has room.
    std::snprintf(name, sizeof name, "frame-%04d.png", ++count_);
    plot.ExportPNG((folder_ / name).string(), 6);
  }
  int Count() const { return count_; }

private:
  fs::path folder_;
  int count_ = 0;
};

// Analyses the data set the run wrote into the stress plot; false with the errors printed.
bool AnalyzeRun(const std::string& database, int sampleId, TxXYPlot& stressPlot) {
  TDbConnection connection;
  OpenTestDatabase(connection, database);
  AnalysisStore store(connection);
  const std::optional<SampleInfoRow> info = store.FindSampleInfo(sampleId);
  if (!info) {
    std::cerr << "plotdemo live: data set " << sampleId << " not written\n";
    return false;
  }
  // sampleId was passed by value, so it outlasts this reset and can be put back into slot 0
  // together with the test type read from the database.
  ResetProgramState();
  UseBaseDisplayUnitChoices();
  SlotSampleIDs.at(0) = sampleId;
  SlotTestTypes.at(0) = static_cast<std::uint8_t>(info->TestType);
  AnalysisMessages messages(AnalysisErrorText, AnalysisWarningText);
  const ProgramDisplayUnits units;
  XYAnalysisPlot plot(stressPlot);
  AnalysisOutputs outputs;
  // The engine works with pointers to plot and boxes, so both are locals that live until the
  // analysis has returned.
  outputs.StressDataPlot = &plot;
  TickedLocusBoxes boxes;
  outputs.Boxes = &boxes;
  AnalysisEngine engine(store, messages, units, outputs);
  AnalysisLog view;
  AnalyzeDataSet(engine, view, AnalysisPageInputs{}, HopperFileCaption(*info));
  // Loci the test did not run stay out of the legend.
  for (int f = 0; f < kLoci; ++f)
    if (stressPlot.Channel(kLocusChannels * f)->Count() == 0)
      stressPlot.Channel(kLocusChannels * f + 1)->SetVisibleInLegend(false);
  // An analysis that reports an error counts as a failure even if it has drawn something; the
  // caller then writes no stress frame, but the raw frames stay in the folder.
  if (!messages.AnalysisErrorText.empty()) {
    std::cerr << messages.AnalysisErrorText << "\n";
    return false;
  }
  return true;
}

}  // namespace

int RunLiveDemo(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[2], "--sim") != 0) {
    std::cerr << "usage: plotdemo live --sim OUT_DIR\n";
    return 2;
  }
  const fs::path out = argv[3];
  // Qt chooses its platform plugin while QApplication is constructed, so the variable must be set
  // before that. A value already in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  try {
    fs::create_directories(out);
    TempFolder data("sarnix-plotdemo-live-");
    const std::string database = data.Path() + "/" + kDatabaseFileName;
    CreateDatabaseFile(database);

    TxXYPlot rawPlot;
    DesignRawPlot(rawPlot);
    TxXYPlot stressPlot;
    DesignStressPlot(stressPlot);
    XYLivePlot rawLive(rawPlot);
    XYLivePlot stressLive(stressPlot);
    FrameWriter frames(out);

    ConsoleRunOptions options;
    options.TemplateName = kTemplate;
    options.Fast = true;
    options.DataFolder = data.Path();
    options.Seed = kSeed;
    options.RawPlot = &rawLive;
    options.StressPlot = &stressLive;
    options.RawChoice.ShowY2 = true;
    std::int64_t nextFrameMs = kFrameMs;
    // Called with the run time so far. The due time moves on by one interval per frame: at 60000
    // ms the first frame is written and the next is due at 120000. A step that jumps over several
    // minutes yields one frame, and the following steps catch up one by one.
    options.OnStep = [&](std::int64_t runMs) {
      if (runMs < nextFrameMs) return;
      nextFrameMs += kFrameMs;
      frames.Write(rawPlot);
    };
    std::ostringstream log;
    // The run's log is collected in memory and printed only when the run fails.
    if (RunConsoleTest(options, log, std::cerr) != 0) {
      std::cerr << log.str() << "plotdemo live: the simulated test did not complete\n";
      return 1;
    }
    // Catches the data drawn since the last full minute, and gives a run shorter than a minute its
    // one raw frame.
    frames.Write(rawPlot);
    if (!AnalyzeRun(database, SlotSampleIDs[0], stressPlot)) return 1;
    // Must follow the analysis and precede the export: the spans are adjusted from the ones the
    // plot has by then.
    EqualStressScales(stressPlot);
    frames.Write(stressPlot);
    std::cout << frames.Count() << " frames in " << out.string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "plotdemo live: " << e.what() << "\n";
    return 1;
  }
}
