#include "PlotCommands.h"

#include <algorithm>
#include <optional>
#include <string>

#include <QLayout>
#include <QTemporaryDir>
#include <QWidget>

#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "EdgeAlign.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "Format.h"
#include "GraphOptsForm.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotDataView.h"
#include "widgets/PlotDesigns.h"
#include "PlotLabel.h"
#include "PlotLegend.h"
#include "PlotLimit.h"
#include "PlotObjectKinds.h"
#include "PlotPrintSnapshot.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "ResString.h"
#include "Screen.h"

namespace {

constexpr TColor kWhite = 16777215;
constexpr TColor kBlack = 0;
constexpr const char* kFileNamesLabel = "File Names";
// The header texts as resource strings, so a translation can replace them.
constexpr TResStringRec kHeaderTitle{71361, "Product / Batch # / Sample #"};
constexpr TResStringRec kDataSetNumber{71362, "Data Set #%d"};

// The extent of the visible channels with valid points, restricted to one Y axis (or none).
struct Extent {
  bool any = false;
  double min = 0, max = 0;
  void Add(double lo, double hi) {
    if (lo > hi) return;  // no valid point
    min = any ? std::min(min, lo) : lo;
    max = any ? std::max(max, hi) : hi;
    any = true;
  }
};

void ScaleAxis(TxPlotAxis& axis, Extent extent, bool fromZero) {
  double min = extent.any ? extent.min : 0;
  double max = extent.any ? extent.max : 0;
  if (min == max) {
    min -= 1;
    max += 1;
  }
  if (fromZero) min = 0;
  axis.SetMin(min);
  axis.SetSpan((max - min) * 1.1);
}

// Puts the plot's cursor and update lock back however the scaling ends.
class ScalingGuard {
public:
  explicit ScalingGuard(TxXYPlot& plot) : plot_(plot), ownsUpdate_(!plot.Updating()) {
    SetWidgetCursor(plot_, crHourGlass);
    if (ownsUpdate_) plot_.BeginUpdate();
  }
  ~ScalingGuard() {
    if (ownsUpdate_) plot_.EndUpdate();
    SetWidgetCursor(plot_, crDefault);
  }
  ScalingGuard(const ScalingGuard&) = delete;
  ScalingGuard& operator=(const ScalingGuard&) = delete;

private:
  TxXYPlot& plot_;
  bool ownsUpdate_;
};

void SetToolBarVisible(TxXYPlot& plot, bool visible) {
  if (plot.ToolBarCount() > 0) plot.ToolBar(0)->SetVisible(visible);
}

void HideHeader(TxXYPlot& plot) {
  if (TxPlotLabel* label = plot.LabelByName(kFileNamesLabel)) {
    label->SetCaption("");
    label->SetVisible(false);
  }
}

bool HoldsWidget(QLayout& layout, const QWidget* widget) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (item->widget() == widget) return true;
    if (item->layout() && HoldsWidget(*item->layout(), widget)) return true;
  }
  return false;
}

// The plot takes its place again: the cell of its parent's layout when it has one (the plot
// shares its parent with the page's boxes, buttons and command bar, which it must not cover),
// else the whole of its parent.
void FillParent(TxXYPlot& plot) {
  QWidget* parent = plot.parentWidget();
  QLayout* layout = parent ? parent->layout() : nullptr;
  if (layout && HoldsWidget(*layout, &plot)) {
    SetAlign(&plot, alNone);
    layout->invalidate();
    layout->activate();
  } else {
    SetAlign(&plot, alClient);
  }
  plot.RequestFullRepaint();
}

void SetFixedSize(TxXYPlot& plot, int width, int height) {
  SetAlign(&plot, alNone);
  plot.SetBounds(plot.x(), plot.y(), width, height);
}

// The lines' visibility of the plot as designed, while its default file is written: what the
// window did to the lines before (a drawing that hid a companion) stays out of the file.
class DesignedLines {
public:
  explicit DesignedLines(TxXYPlot& plot) : plot_(plot) {
    const PlotDesign* design = FindPlotDesign(plot.Name());
    if (!design) return;
    const std::vector<bool>& traces = DesignedTraces(*design);
    for (int c = 0; c < plot.ChannelCount() && c < static_cast<int>(traces.size()); ++c) {
      TxXYPlotChannel& channel = *plot.Channel(c);
      saved_.push_back(channel.TraceVisible());
      channel.SetTraceVisible(traces[static_cast<std::size_t>(c)]);
    }
  }
  ~DesignedLines() {
    for (std::size_t c = 0; c < saved_.size(); ++c) plot_.Channel(static_cast<int>(c))->SetTraceVisible(saved_[c]);
  }
  DesignedLines(const DesignedLines&) = delete;
  DesignedLines& operator=(const DesignedLines&) = delete;

private:
  TxXYPlot& plot_;
  std::vector<bool> saved_;
};

// What the window decides on a plot beside its looks, as the pages and the analysis set it:
// which axes, channels, traces and legend entries show, the axes' titles (the quantities and
// units chosen) and the limits' places. A rebuild from the design keeps them for the objects
// the design keeps, so that the plot goes on showing what the window's controls say.
class WindowChoices {
public:
  explicit WindowChoices(const TxXYPlot& plot) {
    for (int i = 0; i < plot.XAxisCount(); ++i) xAxes_.push_back({plot.XAxis(i)->Visible(), plot.XAxis(i)->Title()});
    for (int i = 0; i < plot.YAxisCount(); ++i) yAxes_.push_back({plot.YAxis(i)->Visible(), plot.YAxis(i)->Title()});
    for (int i = 0; i < plot.ChannelCount(); ++i) {
      const TxPlotChannelCustom& c = *plot.Channel(i);
      channels_.push_back({c.Visible(), c.TraceVisible(), c.VisibleInLegend()});
    }
    for (int i = 0; i < plot.LimitCount(); ++i) limits_.push_back(plot.Limit(i)->Line1Position());
  }
  void PutBack(TxXYPlot& plot) const {
    const auto upTo = [](std::size_t kept, int count) { return std::min(kept, static_cast<std::size_t>(count)); };
    for (std::size_t i = 0; i < upTo(xAxes_.size(), plot.XAxisCount()); ++i) xAxes_[i].PutBack(*plot.XAxis(static_cast<int>(i)));
    for (std::size_t i = 0; i < upTo(yAxes_.size(), plot.YAxisCount()); ++i) yAxes_[i].PutBack(*plot.YAxis(static_cast<int>(i)));
    for (std::size_t i = 0; i < upTo(channels_.size(), plot.ChannelCount()); ++i) {
      TxPlotChannelCustom& c = *plot.Channel(static_cast<int>(i));
      c.SetVisible(channels_[i].visible);
      c.SetTraceVisible(channels_[i].trace);
      c.SetVisibleInLegend(channels_[i].inLegend);
    }
    for (std::size_t i = 0; i < upTo(limits_.size(), plot.LimitCount()); ++i)
      plot.Limit(static_cast<int>(i))->SetLine1Position(limits_[i]);
  }

private:
  struct Axis {
    bool visible;
    std::string title;
    void PutBack(TxPlotAxis& axis) const {
      axis.SetVisible(visible);
      axis.SetTitle(title);
    }
  };
  struct Channel {
    bool visible, trace, inLegend;
  };
  std::vector<Axis> xAxes_, yAxes_;
  std::vector<Channel> channels_;
  std::vector<double> limits_;
};

// The plot's objects as its built-in design gives them (a plot that a file or the editor left
// unable to paint paints again), with the window's choices kept; the channels the design keeps
// keep their points. When channels beyond the design hold points, the operator is asked first;
// false when they keep them.
bool RebuildAsDesigned(TxXYPlot& plot) {
  const PlotDesign* design = FindPlotDesign(plot.Name());
  if (!design) return false;
  int dropped = 0;
  for (int c = design->Channels; c < plot.ChannelCount(); ++c) dropped += plot.Channel(c)->Count() > 0;
  if (dropped > 0) {
    const std::string message = "The plot has more channels than its design: " + std::to_string(dropped) +
                                (dropped == 1 ? " channel" : " channels") +
                                " with plotted points will be removed. Restore the design anyway?";
    if (MessageDlg(message, mtConfirmation, {mbYes, mbNo}) != mrYes) return false;
  }
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw EInOutError("No folder for the plot's design", 0);
  const std::string file = scratch.path().toStdString() + "/design.cfg";
  TxXYPlot designed;
  designed.SetName(plot.Name());
  DesignPlot(designed, *design);
  designed.SavePlotConfig(file);
  const WindowChoices choices(plot);
  plot.LoadPlotConfig(file);
  choices.PutBack(plot);
  return true;
}

}  // namespace

void AutoScalePlot(TxXYPlot& plot, bool fromZero) {
  ScalingGuard guard(plot);
  const TxPlotAxis* y0 = plot.YAxisCount() > 0 ? plot.YAxis(0) : nullptr;
  const TxPlotAxis* y1 = plot.YAxisCount() == 2 ? plot.YAxis(1) : nullptr;
  Extent x, yFirst, ySecond;
  for (int i = 0; i < plot.ChannelCount(); ++i) {
    TxXYPlotChannel& channel = *plot.Channel(i);
    if (!channel.Visible() || channel.Count() < 1) continue;
    const TxPlotAxis* axis = channel.YAxis();
    const bool first = axis && axis == y0, second = axis && axis == y1;
    const TxPlotChannelCustom::TxExtents e = channel.Extents(first || second);
    x.Add(e.XMin, e.XMax);
    if (first) yFirst.Add(e.YMin, e.YMax);
    if (second) ySecond.Add(e.YMin, e.YMax);
  }
  if (plot.XAxisCount() > 0) ScaleAxis(*plot.XAxis(0), x, fromZero);
  if (plot.YAxisCount() > 0) ScaleAxis(*plot.YAxis(0), yFirst, fromZero);
  if (plot.YAxisCount() == 2) ScaleAxis(*plot.YAxis(1), ySecond, fromZero);
}

struct TPlotCommands::PrintSnapshot {
  explicit PrintSnapshot(const TxXYPlot& plot) : colors(plot) {}
  TPlotPrintSnapshot colors;
};

TPlotCommands::TPlotCommands(IPlotCommandsView& view, GraphTable& graphs, std::string settingsFolder)
    : ShowOptions(ShowGraphOptions), view_(view), graphs_(graphs), folder_(std::move(settingsFolder)) {}

TPlotCommands::~TPlotCommands() = default;

std::string TPlotCommands::UserFileName(const std::string& folder, int tag) {
  return folder + Format("user~plt%d.cfg", {tag});
}

std::string TPlotCommands::DefaultFileName(const std::string& folder, int tag) {
  return folder + Format("def~plt%d.cfg", {tag});
}

TxXYPlot* TPlotCommands::PlotOf(int tag) const {
  if (tag < GraphTable::kLow || tag > GraphTable::kHigh) return nullptr;
  return graphs_[tag].Plot;
}

void TPlotCommands::LogLine(const std::string& line) const {
  if (Log)
    Log(line);
  else
    ProgramLog().LogLine(line);
}

void TPlotCommands::LoadPlotFilesAtStart() {
  for (int tag = GraphTable::kLow; tag <= GraphTable::kHigh; ++tag) {
    TxXYPlot* plot = PlotOf(tag);
    if (!plot) continue;
    GraphRec& graph = graphs_[tag];
    std::optional<TGraphOptions> fileLooks;
    try {
      const std::string design = DefaultFileName(folder_, tag);
      {
        // A listed line is shown when the channel that draws it in the design is, whichever
        // drawing of the flow-function lines is chosen now.
        DesignedLines designed(*plot);
        ::GatherPlotLines(*plot, true, true);
        SaveGraphSettings(*plot, graph.Channels, design, true);
      }
      const std::string user = UserFileName(folder_, tag);
      LoadGraphSettings(*plot, graph.Channels, FileExists(user) ? user : design, graph.AutoScale, Log);
      // The axes' fonts as the file gives them, before the lines colour some of them (the
      // raw-data graph's Y axes take their line's colour): a colour the program picks.
      fileLooks.emplace().LoadFromPlot(*plot, graph.Channels, graph.AutoScale);
      ApplyPlotLines(*plot);
    } catch (const Exception& e) {
      LogLine(Format("Plot %d settings: %s", {tag, e.Message()}));
    }
    // What the plot shows now is what its file gives it, and what the program made of it (the
    // axes its lines coloured): nothing to write until the user changes it.
    NoteLooksSaved(tag);
    const auto saved = saved_.find(tag);
    if (saved == saved_.end()) continue;
    left_[tag] = saved->second;
    if (fileLooks && saved->second.Axes.size() == fileLooks->Axes.size())
      for (std::size_t k = 0; k < fileLooks->Axes.size(); ++k) saved->second.Axes[k].Font = fileLooks->Axes[k].Font;
  }
}

void TPlotCommands::SavePlotFilesAtClose() {
  // The close writes what any other moment would: the looks the user changed, never those the
  // program gave a plot on its own (a graph filled and scaled by an Open).
  WriteChangedPlotFiles();
}

void TPlotCommands::NoteProgramLooks() {
  for (int tag = GraphTable::kLow; tag <= GraphTable::kHigh; ++tag)
    if (std::optional<TGraphOptions> looks = LooksToSave(tag)) left_[tag] = std::move(*looks);
}

void TPlotCommands::NoteProgramLimits(int tag, const TAxisLimits& before) {
  const TxXYPlot* plot = PlotOf(tag);
  const auto left = left_.find(tag);
  if (!plot || left == left_.end()) return;
  const TAxisLimits now = AxisLimitsOf(*plot);
  std::vector<AxisRec>& axes = left->second.Axes;
  // An axis the plot gained or lost: the writes compare no limits of this plot anyway.
  if (now.size() != before.size() || now.size() != axes.size()) return;
  for (std::size_t k = 0; k < now.size(); ++k) {
    if (now[k].first != before[k].first) axes[k].Min = now[k].first;
    if (now[k].second != before[k].second) axes[k].Max = now[k].second;
  }
}

namespace {

// `value` of `now` as it was written last when it is still as the program left it; otherwise
// the user changed it, and it is theirs from then on.
template <typename Record, typename Value>
void KeepProgramValue(Record& now, Record& left, const Record& written, Value Record::*value) {
  if (now.*value == left.*value)
    now.*value = written.*value;
  else
    left.*value = now.*value;
}

void KeepProgramLooks(TGraphOptions& now, TGraphOptions& left, const TGraphOptions& written) {
  if (now.Axes.size() == left.Axes.size() && now.Axes.size() == written.Axes.size())
    for (std::size_t i = 0; i < now.Axes.size(); ++i) {
      KeepProgramValue(now.Axes[i], left.Axes[i], written.Axes[i], &AxisRec::Min);
      KeepProgramValue(now.Axes[i], left.Axes[i], written.Axes[i], &AxisRec::Max);
      KeepProgramValue(now.Axes[i], left.Axes[i], written.Axes[i], &AxisRec::Font);
    }
  if (now.LineRecs.size() == left.LineRecs.size() && now.LineRecs.size() == written.LineRecs.size())
    for (std::size_t i = 0; i < now.LineRecs.size(); ++i) {
      KeepProgramValue(now.LineRecs[i], left.LineRecs[i], written.LineRecs[i], &LineRec::Name);
      KeepProgramValue(now.LineRecs[i], left.LineRecs[i], written.LineRecs[i], &LineRec::LineVisible);
    }
}

}  // namespace

void TPlotCommands::WriteChangedPlotFiles() {
  for (int tag = GraphTable::kLow; tag <= GraphTable::kHigh; ++tag) {
    if (forPaper_.count(tag)) continue;
    std::optional<TGraphOptions> looks = LooksToSave(tag);
    if (!looks) continue;
    const auto saved = saved_.find(tag);
    const auto left = left_.find(tag);
    if (saved != saved_.end() && left != left_.end()) KeepProgramLooks(*looks, left->second, saved->second);
    if (saved != saved_.end() && saved->second == *looks) continue;
    try {
      WriteConfigFile(*looks, UserFileName(folder_, tag));
      saved_[tag] = *looks;
      failing_.erase(tag);
    } catch (const Exception& e) {
      // Tried again at the next call; said once until a write succeeds.
      if (failing_.insert(tag).second) LogLine(Format("Plot %d settings: %s", {tag, e.Message()}));
    }
  }
}

void TPlotCommands::NoteLooksSaved(int tag) {
  if (std::optional<TGraphOptions> looks = LooksToSave(tag)) saved_[tag] = std::move(*looks);
}

void TPlotCommands::EditGraph(int tag) {
  TxXYPlot* plot = PlotOf(tag);
  if (!plot) return;
  GatherPlotLines(*plot);
  // The companions follow their masters again also when the dialog is cancelled or fails.
  struct ApplyAfter {
    TPlotCommands& commands;
    TxXYPlot& plot;
    ~ApplyAfter() {
      try {
        commands.ApplyPlotLines(plot);
      } catch (...) {
      }
    }
  } applyAfter{*this, *plot};
  ShowOptions(*plot, graphs_[tag].Channels, graphs_[tag].AutoScale);
  // The looks chosen go to disk at once: a program that does not live to close keeps them.
  try {
    SaveGraphSettings(*plot, graphs_[tag].Channels, UserFileName(folder_, tag), graphs_[tag].AutoScale);
    NoteLooksSaved(tag);
  } catch (const Exception& e) {
    LogLine("Plot settings not saved: " + e.Message());
  }
}

namespace {

// The plots whose title names the quantity the window's controls chose (the analysis titles
// them with each drawing, as it titles their axes): the flow function, the friction angle and
// the comparison flow function graphs.
bool TitleNamesTheQuantity(int tag) { return tag == 3 || tag == 4 || tag == 8; }

}  // namespace

void TPlotCommands::DefaultPlotSettings(int tag) {
  TxXYPlot* plot = PlotOf(tag);
  if (!plot) return;
  // Such a title is the window's, as the axes' titles are: the defaults do not give it back.
  std::optional<std::string> title;
  if (TitleNamesTheQuantity(tag) && plot->LabelCount() > 0) title = plot->Label(0)->Caption();
  try {
    RebuildAsDesigned(*plot);
  } catch (const Exception& e) {
    LogLine(Format("Plot %d design: %s", {tag, e.Message()}));
  }
  LoadGraphSettings(*plot, graphs_[tag].Channels, DefaultFileName(folder_, tag), graphs_[tag].AutoScale, Log);
  ApplyPlotLines(*plot);
  if (title && plot->LabelCount() > 0) plot->Label(0)->SetCaption(*title);
  if (graphs_[tag].AutoScale) AutoScalePlot(*plot, tag != 1);
}

void TPlotCommands::SaveGraph(int tag) {
  TxXYPlot* plot = PlotOf(tag);
  if (!plot) return;
  // Its looks are the image's until the dialog ends: not written meanwhile.
  struct ForPaper {
    std::set<int>& plots;
    int tag;
    ~ForPaper() { plots.erase(tag); }
  } forPaper{forPaper_, tag};
  forPaper_.insert(tag);
  if ((tag == 3 || tag == 7 || tag >= 8) && plot->LegendCount() > 0) plot->Legend(0)->SetVisible(true);
  const bool toolBarVisible = plot->ToolBarCount() > 0 && plot->ToolBar(0)->Visible();
  // The plot gets its place, toolbar and empty header back however the dialog ends.
  struct Restore {
    TxXYPlot& plot;
    bool toolBarVisible;
    ~Restore() {
      HideHeader(plot);
      SetToolBarVisible(plot, toolBarVisible);
      FillParent(plot);
    }
  } restore{*plot, toolBarVisible};
  SetToolBarVisible(*plot, false);
  SetFixedSize(*plot, 1050, 790);
  ShowHeader(*plot, tag);
  plot->SavePlotImageDialog();
}

void TPlotCommands::ShowHeader(TxXYPlot& plot, int tag) {
  TxPlotLabel* label = plot.LabelByName(kFileNamesLabel);
  if (!label) return;
  label->SetVisible(true);
  if (tag >= 8) {
    label->SetCaption(ComparisonHeader());
  } else {
    std::string header;
    if (AnalysisHeader(header)) label->SetCaption(header);
  }
}

void TPlotCommands::PlotBeforePrint(TxXYPlot& plot) {
  const int tag = static_cast<int>(plot.Tag);
  if (!PlotOf(tag)) return;
  forPaper_.insert(tag);
  if (plot.LegendCount() > 0) plot.Legend(0)->SetVisible(true);
  if (!view_.ColorPrintChecked(tag)) MakeBlackAndWhite(plot, tag);
  ShowHeader(plot, tag);
  SetFixedSize(plot, 800, 600);
}

void TPlotCommands::MakeBlackAndWhite(TxXYPlot& plot, int tag) {
  // The first snapshot of a print holds the screen's colours.
  if (!snapshots_.count(tag)) snapshots_[tag] = std::make_unique<PrintSnapshot>(plot);
  GatherPlotLines(plot);
  // The operator's looks go to disk now; a file that cannot be written does not stop the print.
  try {
    SaveGraphSettings(plot, graphs_[tag].Channels, UserFileName(folder_, tag), graphs_[tag].AutoScale);
    NoteLooksSaved(tag);
  } catch (const Exception& e) {
    LogLine("Plot settings not saved: " + e.Message());
  }
  ApplyPlotLines(plot);

  plot.SetBackGroundColor(kWhite);
  for (int i = 0; i < plot.LegendCount(); ++i) {
    plot.Legend(i)->SetBackGroundColor(kWhite);
    plot.Legend(i)->Font()->SetColor(kBlack);
  }
  if (tag <= 7) {
    for (int i = 0; i < plot.DataViewCount(); ++i) {
      plot.DataView(i)->SetBackgroundColor(kWhite);
      plot.DataView(i)->SetGridLineColor(kBlack);
    }
  } else if (plot.DataViewCount() > 0) {
    plot.DataView(0)->SetBackgroundColor(kWhite);
  }
  for (int i = 0; i < plot.LabelCount(); ++i) plot.Label(i)->Font()->SetColor(kBlack);
  // Lines and marker outlines print black; marker fills keep the line colour.
  for (int i = 0; i < plot.ChannelCount(); ++i) {
    TxXYPlotChannel& channel = *plot.Channel(i);
    channel.SetMarkersBrushColor(channel.Color());
    channel.SetColor(kBlack);
  }
  for (int i = 0; i < plot.LimitCount(); ++i) plot.Limit(i)->SetColor(kBlack);
  for (int i = 0; i < plot.YAxisCount(); ++i) {
    plot.YAxis(i)->LabelsFont()->SetColor(kBlack);
    plot.YAxis(i)->TitleFont()->SetColor(kBlack);
  }
  for (int i = 0; i < plot.XAxisCount(); ++i) {
    plot.XAxis(i)->LabelsFont()->SetColor(kBlack);
    plot.XAxis(i)->TitleFont()->SetColor(kBlack);
  }
}

void TPlotCommands::PlotAfterPrint(TxXYPlot& plot) {
  const int tag = static_cast<int>(plot.Tag);
  if (!PlotOf(tag)) return;
  const auto it = snapshots_.find(tag);
  if (it != snapshots_.end()) {
    const std::unique_ptr<PrintSnapshot> snapshot = std::move(it->second);
    snapshots_.erase(it);
    snapshot->colors.Restore(plot);
    ApplyPlotLines(plot);
  }
  HideHeader(plot);
  FillParent(plot);
  forPaper_.erase(tag);
}

void TPlotCommands::ConnectPrintHandlers() {
  for (int tag = GraphTable::kLow; tag <= GraphTable::kHigh; ++tag) {
    TxXYPlot* plot = graphs_[tag].Plot;
    if (!plot) continue;
    plot->OnBeforePrint = [this](TxPlotComponent* sender) {
      if (auto* xy = dynamic_cast<TxXYPlot*>(sender)) PlotBeforePrint(*xy);
    };
    plot->OnAfterPrint = [this](TxPlotComponent* sender) {
      if (auto* xy = dynamic_cast<TxXYPlot*>(sender)) PlotAfterPrint(*xy);
    };
  }
}

std::string TPlotCommands::DataSetPrintLine(int sampleId, int slot) {
  if (slot < 1 || !view_.PlotListChecked(slot - 1)) return "";
  std::string product, batch, sample;
  if (!view_.SampleIdentity(sampleId, product, batch, sample)) return "";
  return "    " + Format(LoadResString(kDataSetNumber), {slot}) + ": " + product + " / " + batch + " / " + sample +
         "\r";
}

bool TPlotCommands::AnalysisHeader(std::string& header) {
  if (SlotSampleIDs.empty()) return false;
  std::string product, batch, sample;
  if (!view_.SampleIdentity(SlotSampleIDs[0], product, batch, sample)) return false;
  header = LoadResString(kHeaderTitle) + "\r" + product + " / " + batch + " / " + sample + "\r";
  return true;
}

std::string TPlotCommands::ComparisonHeader() {
  std::string header = std::string(24, ' ') + LoadResString(kHeaderTitle) + "\r";
  for (int i = 1; i <= 8 && i < static_cast<int>(SlotSampleIDs.size()); ++i)
    header += DataSetPrintLine(SlotSampleIDs[static_cast<std::size_t>(i)], i);
  return header;
}
