#pragma once
// An XY plot whose first axes have been laid out, for channel tests: the X axis along
// 40..440 pixels, the Y axis along 0..200, each on the range given.
#include "Clock.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"

namespace plottest {

struct ChannelPlot {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TRecordingCanvas canvas;

  TxXYPlotChannel& Channel(int i = 0) { return *plot.Channel(i); }
  TxPlotXAxis& X() { return *plot.XAxis(0); }
  TxPlotYAxis& Y() { return *plot.YAxis(0); }

  // Ranges and pixel extents of axis 0 of each kind.
  void LayOut(double xMin, double xSpan, double yMin, double ySpan) {
    X().SetMin(xMin);
    X().SetSpan(xSpan);
    Y().SetMin(yMin);
    Y().SetSpan(ySpan);
    X().SetRect(TRect{40, 200, 440, 240});
    X().CalcGeometry(canvas);
    Y().SetRect(TRect{0, 0, 40, 200});
    Y().CalcGeometry(canvas);
  }

  // What the plot's paint does for one channel: prepare, then draw when drawable.
  void Paint(TxPlotChannelCustom& channel, TColor background = clBlack) {
    channel.PrepareDraw(canvas);
    if (channel.Drawable()) channel.Draw(canvas, background);
  }
};

}  // namespace plottest
