#pragma once
// A strip-chart plot whose first axes have been laid out, for strip-chart channel tests: the X
// axis along pixels 40..440, the Y axis along 200..0, each on the range given; tracking off.
#include <functional>
#include <string>

#include "Clock.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"

namespace plottest {

struct StripPlot {
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxPlot plot;
  TRecordingCanvas canvas;

  StripPlot() { plot.DisableAllTracking(); }

  TxPlotChannel& C(int i = 0) { return *plot.Channel(i); }
  TxPlotXAxis& X() { return *plot.XAxis(0); }
  TxPlotYAxis& Y() { return *plot.YAxis(0); }
  int PX(double x) { return X().ValueToPixel(x); }
  int PY(double y) { return Y().ValueToPixel(y); }

  void LayOut(double xMin, double xSpan, double yMin = 0, double ySpan = 100) {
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
  void Paint(TxPlotChannel& channel, TColor background = clBlack) {
    channel.PrepareDraw(canvas);
    if (channel.Drawable()) channel.Draw(canvas, background);
  }

  // The message of the exception `f` raises; empty when it raises none.
  static std::string MessageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "";
  }
};

}  // namespace plottest
