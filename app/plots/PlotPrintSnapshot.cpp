/*
 * Copies a plot's colours into plain vectors and later writes them back through the matching
 * setters. Constructor and Restore walk the same kinds of object in index order, so entry i
 * belongs to object i of its kind. A colour added to one of them has to be added to the other as
 * well.
 */
#include "PlotPrintSnapshot.h"

#include <algorithm>

#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotDataView.h"
#include "PlotLabel.h"
#include "PlotLegend.h"
#include "PlotLimit.h"
#include "PlotXYChannel.h"

namespace {
// The smaller of the saved and present counts: with 3 saved limits, a plot now holding 2 gets 2
// restored, and one holding 5 gets 3.
template <class Vector>
int CountOf(const Vector& v, int plotCount) {
  return std::min(static_cast<int>(v.size()), plotCount);
}
}  // namespace

// Stores colour values, not pointers to the plot's objects, so an object deleted before Restore
// leaves nothing dangling.
TPlotPrintSnapshot::TPlotPrintSnapshot(const TxXYPlot& plot) : background_(plot.BackGroundColor()) {
  for (int i = 0; i < plot.LegendCount(); ++i)
    legends_.push_back({plot.Legend(i)->BackGroundColor(), plot.Legend(i)->Font()->Color()});
  for (int i = 0; i < plot.DataViewCount(); ++i)
    views_.push_back({plot.DataView(i)->BackgroundColor(), plot.DataView(i)->GridLineColor()});
  for (int i = 0; i < plot.LabelCount(); ++i) labels_.push_back(plot.Label(i)->Font()->Color());
  for (int i = 0; i < plot.ChannelCount(); ++i)
    channels_.push_back({plot.Channel(i)->Color(), plot.Channel(i)->MarkersBrushColor()});
  for (int i = 0; i < plot.LimitCount(); ++i) limits_.push_back(plot.Limit(i)->Color());
  for (int i = 0; i < plot.XAxisCount(); ++i)
    xAxes_.push_back({plot.XAxis(i)->TitleFont()->Color(), plot.XAxis(i)->LabelsFont()->Color()});
  for (int i = 0; i < plot.YAxisCount(); ++i)
    yAxes_.push_back({plot.YAxis(i)->TitleFont()->Color(), plot.YAxis(i)->LabelsFont()->Color()});
}

// Meant for the plot the snapshot was taken from, since objects are matched by position alone. The
// snapshot is not used up and can be restored again.
void TPlotPrintSnapshot::Restore(TxXYPlot& plot) const {
  plot.SetBackGroundColor(background_);
  for (int i = 0; i < CountOf(legends_, plot.LegendCount()); ++i) {
    plot.Legend(i)->SetBackGroundColor(legends_[i].Background);
    plot.Legend(i)->Font()->SetColor(legends_[i].Font);
  }
  for (int i = 0; i < CountOf(views_, plot.DataViewCount()); ++i) {
    plot.DataView(i)->SetBackgroundColor(views_[i].Background);
    plot.DataView(i)->SetGridLineColor(views_[i].Grid);
  }
  for (int i = 0; i < CountOf(labels_, plot.LabelCount()); ++i) plot.Label(i)->Font()->SetColor(labels_[i]);
  // Line and marker fill are separate colours on a channel, so both are put back.
  for (int i = 0; i < CountOf(channels_, plot.ChannelCount()); ++i) {
    plot.Channel(i)->SetColor(channels_[i].Line);
    plot.Channel(i)->SetMarkersBrushColor(channels_[i].MarkerFill);
  }
  for (int i = 0; i < CountOf(limits_, plot.LimitCount()); ++i) plot.Limit(i)->SetColor(limits_[i]);
  for (int i = 0; i < CountOf(xAxes_, plot.XAxisCount()); ++i) {
    plot.XAxis(i)->TitleFont()->SetColor(xAxes_[i].Title);
    plot.XAxis(i)->LabelsFont()->SetColor(xAxes_[i].Labels);
  }
  for (int i = 0; i < CountOf(yAxes_, plot.YAxisCount()); ++i) {
    plot.YAxis(i)->TitleFont()->SetColor(yAxes_[i].Title);
    plot.YAxis(i)->LabelsFont()->SetColor(yAxes_[i].Labels);
  }
  // Asked for once, after all the colours are back in place.
  plot.RequestRepaint();
}
