// The master and companion channels of plots 2, 3 and 8 and the page labels coloured like
// the lines: GatherPlotLines and ApplyPlotLines of TPlotCommands.
#include <utility>
#include <vector>

#include "PlotAxis.h"
#include "PlotCommands.h"
#include "PlotComponent.h"
#include "PlotLimit.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"

namespace {

// Gives null for an index outside the plot, which lets the helpers below skip channels a plot does
// not have.
TxXYPlotChannel* Ch(const TxXYPlot& plot, int index) {
  return index >= 0 && index < plot.ChannelCount() ? plot.Channel(index) : nullptr;
}

// The target index comes before the source index, as in CopyLine.
void CopyTraceVisible(const TxXYPlot& plot, int to, int from) {
  TxXYPlotChannel* target = Ch(plot, to);
  const TxXYPlotChannel* source = Ch(plot, from);
  if (target && source) target->SetTraceVisible(source->TraceVisible());
}

void HideTrace(const TxXYPlot& plot, int index) {
  if (TxXYPlotChannel* channel = Ch(plot, index)) channel->SetTraceVisible(false);
}

// Copies what `what` names from channel `from` to channel `to`.
enum CopyWhat : unsigned { cpColor = 1, cpVisible = 2, cpWidth = 4, cpMarkers = 8 };
// `what` is a sum of CopyWhat bits; properties not named keep the target's values. Nothing is
// copied unless both channels exist.
void CopyLine(const TxXYPlot& plot, int to, int from, unsigned what) {
  TxXYPlotChannel* target = Ch(plot, to);
  const TxXYPlotChannel* source = Ch(plot, from);
  if (!target || !source) return;
  if (what & cpColor) target->SetColor(source->Color());
  if (what & cpVisible) target->SetTraceVisible(source->TraceVisible());
  if (what & cpWidth) target->SetTraceLineWidth(source->TraceLineWidth());
  if (what & cpMarkers) {
    target->SetMarkersVisible(source->MarkersVisible());
    target->SetMarkersSize(source->MarkersSize());
    target->SetMarkersStyle(source->MarkersStyle());
    target->SetMarkersBrushStyle(source->MarkersBrushStyle());
  }
}

// The (master, companion) channels of plot `tag` whose companion's line visibility goes back
// into the master as the looks are saved. No channel is both.
std::vector<std::pair<int, int>> GatheredLinePairs(int tag, bool overPoints1, bool overPoints2) {
  std::vector<std::pair<int, int>> pairs;
  switch (tag) {
    case 2:
      // Nine pairs: (0,1), (7,8) and so on up to (56,57). The first companion is read because
      // ApplyPlotLines hides the trace of the master and of the fourth companion.
      for (int i = 0; i <= 8; ++i) pairs.emplace_back(7 * i, 7 * i + 1);
      break;
    case 3:
      // Without the over-points choice ApplyPlotLines does not hide these masters, so their own
      // visibility is already the right one and no pair is listed. Plot 8 follows the same rule.
      if (overPoints1) pairs = {{7, 8}, {9, 10}};
      break;
    case 8:
      if (overPoints2)
        for (int i = 0; i <= 7; ++i) pairs.emplace_back(2 * i + 7, 2 * i + 8);
      break;
    default:
      break;
  }
  return pairs;
}

}  // namespace

// Undoes the hiding done by ApplyPlotLines: the master's trace takes the visibility its companion
// has been carrying.
void GatherPlotLines(TxXYPlot& plot, bool overPoints1, bool overPoints2) {
  for (const auto& [master, companion] : GatheredLinePairs(static_cast<int>(plot.Tag), overPoints1, overPoints2))
    CopyTraceVisible(plot, master, companion);
}

// The leading `::` picks the free function; without it the name would resolve to this member.
void TPlotCommands::GatherPlotLines(TxXYPlot& plot) {
  ::GatherPlotLines(plot, view_.OverPointsChecked(1), view_.OverPointsChecked(2));
}

// Gives nothing when the tag has no plot. Being const, it corrects the copied looks instead of
// calling GatherPlotLines, which would make hidden masters visible on the plot.
std::optional<TGraphOptions> TPlotCommands::LooksToSave(int tag) const {
  const TxXYPlot* plot = PlotOf(tag);
  if (!plot) return std::nullopt;
  const GraphRec& graph = graphs_[tag];
  TGraphOptions looks;
  looks.LoadFromPlot(*plot, graph.Channels, graph.AutoScale);
  // A listed master's line as gathering would make it, the plot left as it is.
  for (const auto& [master, companion] :
       GatheredLinePairs(tag, view_.OverPointsChecked(1), view_.OverPointsChecked(2))) {
    const TxXYPlotChannel* from = Ch(*plot, companion);
    if (!from) continue;
    for (std::size_t i = 0; i < looks.LineRecs.size(); ++i) {
      // An empty channel list means line i is channel i. With Channels {0, 7}, the pair (7,8)
      // matches at i = 1, so LineRecs[1] takes the visibility of channel 8.
      const int channel = graph.Channels.empty() ? static_cast<int>(i) : graph.Channels[i];
      if (channel == master) looks.LineRecs[i].LineVisible = from->TraceVisible();
    }
  }
  return looks;
}

// Masters carry the chosen look; their companions copy it, and the master's trace is then hidden
// where a companion draws the line. Applying twice without GatherPlotLines in between would copy
// the hidden state and make plot 2's companions vanish too.
void TPlotCommands::ApplyPlotLines(TxXYPlot& plot) {
  auto colorOf = [&plot](int index) -> const TxXYPlotChannel* { return Ch(plot, index); };
  auto labelLike = [&](const std::string& label, int channel) {
    if (const TxXYPlotChannel* c = colorOf(channel)) view_.SetPageLabelColor(label, c->Color());
  };
  switch (plot.Tag) {
    case 1:
      for (int a = 0; a < 2; ++a) {
        const TxXYPlotChannel* channel = colorOf(a);
        // Channel a belongs to Y axis a; if either is absent, the axis and its page label both
        // keep their colours.
        if (!channel || a >= plot.YAxisCount()) continue;
        TxPlotYAxis& axis = *plot.YAxis(a);
        axis.TitleFont()->SetColor(channel->Color());
        axis.LabelsFont()->SetColor(channel->Color());
        axis.SetScaleLinesColor(channel->Color());
        view_.SetPageLabelColor(a == 0 ? "lbl_Y1" : "lbl_Y2", channel->Color());
      }
      break;
    case 2:
      for (int i = 0; i <= 7; ++i) {
        const int m = 7 * i;
        // Each group is a master and six companions: for i = 1, channel 7 is copied to channels 8
        // to 13.
        for (int k = m + 1; k <= m + 6; ++k) CopyLine(plot, k, m, cpColor | cpVisible | cpWidth);
        // The fourth companion takes the master's markers and then loses its trace, so it can show
        // markers alone.
        CopyLine(plot, m + 4, m, cpMarkers);
        HideTrace(plot, m + 4);
        // Hidden last, because the copies above read the master's visibility.
        HideTrace(plot, m);
      }
      // Channel 56 has a single companion, so it stays outside the loop. Visibility must be copied
      // before 56 is hidden; the colour does not depend on that order.
      CopyLine(plot, 57, 56, cpVisible | cpWidth);
      HideTrace(plot, 56);
      CopyLine(plot, 57, 56, cpColor);
      for (int i = 0; i <= 7; ++i) labelLike("lbl_SD_Locus" + std::to_string(i + 1), 7 * i);
      labelLike("lbl_SteadyState", 56);
      break;
    case 3: {
      // Plot 3's first channel also colours up to two limits on plots 4 and 5, so applying plot 3
      // changes other plots, where they exist.
      if (const TxXYPlotChannel* first = colorOf(0)) {
        for (int other : {4, 5}) {
          TxXYPlot* target = graphs_[other].Plot;
          if (!target) continue;
          for (int l = 0; l < 2 && l < target->LimitCount(); ++l) target->Limit(l)->SetColor(first->Color());
        }
      }
      CopyLine(plot, 2, 1, cpColor | cpVisible | cpWidth);
      const bool overPoints = view_.OverPointsChecked(1);
      labelLike("lbl_ZuriColor", 7);
      // Visibility is copied only with the over-points choice, when the master is hidden next;
      // otherwise channel 8 keeps its own visibility.
      CopyLine(plot, 8, 7, cpColor | cpWidth | (overPoints ? cpVisible : 0u));
      if (overPoints) HideTrace(plot, 7);
      labelLike("lbl_TimeColor", 9);
      CopyLine(plot, 10, 9, cpColor | cpWidth | (overPoints ? cpVisible : 0u));
      if (overPoints) HideTrace(plot, 9);
      break;
    }
    case 4:
      for (int i = 0; i <= 7; ++i) labelLike("lbl_FR_Locus" + std::to_string(i + 1), i);
      labelLike("lbl_FR_Max", 8);
      break;
    case 7:
      labelLike("lbl_RatZuriColor", 1);
      labelLike("lbl_RatTimeColor", 2);
      break;
    case 8: {
      CopyLine(plot, 2, 1, cpColor);
      const bool overPoints = view_.OverPointsChecked(2);
      // The same pairs as in GatheredLinePairs, from (7,8) to (21,22); the two loops must stay in
      // step, or a hidden master would be saved as hidden.
      for (int i = 0; i <= 7; ++i) {
        CopyLine(plot, 2 * i + 8, 2 * i + 7, cpColor | cpWidth | (overPoints ? cpVisible : 0u));
        if (overPoints) HideTrace(plot, 2 * i + 7);
      }
      break;
    }
    default:
      break;
  }
}
