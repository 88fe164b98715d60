#pragma once
// Every colour a black-and-white print changes on a plot: its background, the legends'
// backgrounds and fonts, the data views' backgrounds and grid lines, the labels' fonts, the
// channels' line and marker-fill colours, the limits and the axes' title and label fonts.
// Taken before the plot is turned black and white and given back after the print, so the
// screen shows exactly what it showed before.
#include <vector>

#include "Color.h"

class TxXYPlot;

class TPlotPrintSnapshot {
public:
  explicit TPlotPrintSnapshot(const TxXYPlot& plot);
  // Objects added or removed since the snapshot are left as they are.
  void Restore(TxXYPlot& plot) const;

private:
  struct LegendColors {
    TColor Background, Font;
  };
  struct ViewColors {
    TColor Background, Grid;
  };
  struct ChannelColors {
    TColor Line, MarkerFill;
  };
  struct AxisColors {
    TColor Title, Labels;
  };
  TColor background_;
  std::vector<LegendColors> legends_;
  std::vector<ViewColors> views_;
  std::vector<TColor> labels_;
  std::vector<ChannelColors> channels_;
  std::vector<TColor> limits_;
  std::vector<AxisColors> xAxes_, yAxes_;
};
