#pragma once
// Small plots built like the main window's: labels "Title", "Subtitle" and a hidden
// "File Names" last, a legend, one X axis, one or two Y axes and named, coloured channels.
#include <string>

#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotLabel.h"
#include "PlotXYChannel.h"

namespace apptest {

struct PlotShape {
  int channels = 3;
  int yAxes = 1;
  bool fileNamesLabel = true;
};

inline TColor FixtureColor(int channel) { return static_cast<TColor>(0x101010 * (channel % 15 + 1) + channel); }

inline void BuildFixturePlot(TxXYPlot& plot, int tag, PlotShape shape = {}) {
  plot.Tag = tag;
  plot.SetBounds(0, 0, 600, 400);
  plot.PrintDocumentName = "Fixture Graph " + std::to_string(tag);
  plot.Label(0)->SetCaption("Fixture title");
  TxPlotLabel* subtitle = plot.Label(plot.AddLabel());
  subtitle->SetName("Subtitle");
  subtitle->SetCaption("Fixture subtitle");
  if (shape.fileNamesLabel) {
    TxPlotLabel* names = plot.Label(plot.AddLabel());
    names->SetName("File Names");
    names->SetVisible(false);
  }
  while (plot.YAxisCount() < shape.yAxes) plot.AddYAxis();
  while (plot.ChannelCount() < shape.channels) plot.AddChannel();
  for (int c = 0; c < plot.ChannelCount(); ++c) {
    TxXYPlotChannel& channel = *plot.Channel(c);
    channel.SetName("Line " + std::to_string(c));
    channel.SetColor(FixtureColor(c));
    channel.SetTraceLineWidth(1);
    channel.SetMarkersVisible(false);
  }
  if (shape.yAxes > 1 && plot.ChannelCount() > 1) plot.Channel(1)->SetYAxisName(plot.YAxis(1)->Name());
}

}  // namespace apptest
