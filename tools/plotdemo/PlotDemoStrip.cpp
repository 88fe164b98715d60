/*
 * Paints one strip-chart channel in a chosen drawing style, filled with generated data, into a
 * PNG. RunStripDemo checks the style name, Build picks the matching branch, and each branch calls
 * Prepare for fixed axis ranges before it sets the channel's style and adds its points. The data
 * comes from a random generator with a fixed seed, so the sequence of random calls within a branch
 * determines the picture. Adding or reordering such calls changes the points that follow.
 */
#include "PlotDemoStrip.h"

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "Exceptions.h"
#include "PlotComponent.h"

namespace {

const char* const kStripUsage =
    "usage: plotdemo strip --style STYLE OUT.png\n"
    "  paints a 700 x 420 strip-chart plot whose channel draws in STYLE into OUT.png:\n"
    "    fast     100000 points of a noisy wave, one stroke per pixel column\n"
    "    fill     a trace with the area down to 0 filled\n"
    "    bars     a bar per point from 0, the trace over them\n"
    "    digital  a two-level trace with its markers on the levels and the high level filled\n"
    "    steps    each value held until the next (differential), filled down to 0\n"
    "    candles  candlesticks: shadow from high to low, body from open to close\n"
    "    spline   a cubic spline through 12 points shown by their markers\n";

// A plot with its first axes on fixed ranges (no tracking) and a titled channel.
TxPlotChannel& Prepare(TxPlot& plot, const std::string& title, double xSpan, double yMin, double ySpan) {
  plot.SetBounds(0, 0, 700, 420);
  // Tracking goes off before the ranges are set, so the points added later do not scroll the axes
  // away from them.
  plot.DisableAllTracking();
  plot.SetTitleText("Strip chart: " + title);
  plot.XAxis(0)->SetTitle("Time (s)");
  plot.XAxis(0)->SetTitleShow(true);
  plot.XAxis(0)->SetMin(0);
  plot.XAxis(0)->SetSpan(xSpan);
  plot.YAxis(0)->SetMin(yMin);
  plot.YAxis(0)->SetSpan(ySpan);
  TxPlotChannel& channel = *plot.Channel(0);
  channel.SetTitleText(title);
  return channel;
}

// Any name not tested for ends in the last branch, the spline, so the caller must reject unknown
// styles first.
void Build(TxPlot& plot, const std::string& style) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 1);
  if (style == "fast") {
    TxPlotChannel& c = Prepare(plot, "fast", 100, -2, 4);
    c.SetColor(clLime);
    // Makes room for all 100000 points before the first is added. They are 0.001 apart and end at
    // 99.999, just inside the X span of 100.
    c.SetCapacity(100000);
    for (int i = 0; i < 100000; ++i) {
      const double x = i * 0.001;
      // The factor 1 + sin(x) runs from 0 to 2, so the noise swells and fades with a deviation
      // between 0 and 0.3.
      c.AddXY(x, std::sin(x / 4) + 0.15 * noise(random) * (1 + std::sin(x)));
    }
  } else if (style == "fill") {
    TxPlotChannel& c = Prepare(plot, "fill", 60, -1.5, 3);
    c.SetColor(clAqua);
    c.SetFillEnabled(true);
    // The fill takes its own colour only with the channel colour switched off. Read as blue,
    // green, red, 0x806000 is a dark blue-green.
    c.SetFillUseChannelColor(false);
    c.SetFillColor(0x806000);
    for (int i = 0; i <= 60; ++i) c.AddXY(i, std::sin(i / 6.0) + 0.1 * noise(random));
  } else if (style == "bars") {
    TxPlotChannel& c = Prepare(plot, "bars", 31, 0, 10);
    c.SetColor(clYellow);
    c.SetBarEnabled(true);
    c.SetBarWidth(0.6);
    c.SetBarBrushUseChannelColor(false);
    c.SetBarBrushColor(0x004080);
    c.SetBarPenUseChannelColor(false);
    c.SetBarPenColor(clYellow);
    // The bars stand at 1 to 30 on an axis from 0 to 31, which leaves room for half a bar at both
    // ends.
    for (int i = 1; i <= 30; ++i) c.AddXY(i, 5 + 3 * std::sin(i / 4.0) + 0.5 * noise(random));
  } else if (style == "digital") {
    TxPlotChannel& c = Prepare(plot, "digital", 40, 0, 100);
    c.SetColor(clLime);
    c.SetDigitalEnabled(true);
    // The points are only 0 or 1; the two references place these levels at 20 and 80 on the axis
    // from 0 to 100. The fill reference equals the low level, so only the high stretches have an
    // area to fill.
    c.SetDigitalReferenceLow(20);
    c.SetDigitalReferenceHigh(80);
    c.SetFillEnabled(true);
    c.SetFillReference(20);
    c.SetFillUseChannelColor(false);
    c.SetFillColor(0x004000);
    c.SetMarkersVisible(true);
    c.SetMarkersStyle(xpmsDiamond);
    std::bernoulli_distribution flip(0.35);
    bool high = false;
    for (int i = 0; i <= 40; ++i) {
      // Each point has a 35 percent chance of changing the level, so the signal holds for a few
      // points at a time.
      if (flip(random)) high = !high;
      c.AddXY(i, high ? 1 : 0);
    }
  } else if (style == "steps") {
    TxPlotChannel& c = Prepare(plot, "steps", 30, 0, 10);
    c.SetColor(clFuchsia);
    c.SetInterpolationStyle(xpistDifferential);
    c.SetFillEnabled(true);
    c.SetFillUseChannelColor(false);
    c.SetFillColor(0x400040);
    double y = 5;
    for (int i = 0; i <= 24; ++i) {
      c.AddXY(i, y);
      // A random walk kept between 0.5 and 9.5, inside the axis range of 0 to 10. It moves after
      // the point is added, so the first value is exactly 5.
      y = std::fmin(9.5, std::fmax(0.5, y + 1.5 * noise(random)));
    }
  } else if (style == "candles") {
    TxPlotChannel& c = Prepare(plot, "candles", 31, 80, 40);
    c.SetDataStyle(xpdsFullFeature);
    c.SetTraceVisible(false);
    c.SetHighLowEnabled(true);
    c.SetHighLowStyle(xphlsCandleStick);
    c.SetHighLowBarWidth(0.6);
    c.SetHighLowBullishColor(clLime);
    c.SetHighLowBearishColor(clRed);
    c.SetHighLowShadowColor(clWhite);
    double close = 100;
    for (int i = 1; i <= 30; ++i) {
      // Each candle opens where the previous one closed. High is taken from the larger of open and
      // close plus a distance, low from the smaller minus one, so the shadow always encloses the
      // body.
      const double open = close;
      close = open + 2.5 * noise(random);
      const double high = std::fmax(open, close) + std::fabs(1.5 * noise(random));
      const double low = std::fmin(open, close) - std::fabs(1.5 * noise(random));
      // The four prices attach to an existing point, so the point is added first and its index
      // passed on.
      const int index = c.AddXY(i, close);
      c.SetHighLowValues(index, high, low, open, close);
    }
  } else {
    TxPlotChannel& c = Prepare(plot, "spline", 12, -1.5, 3);
    c.SetColor(clAqua);
    c.SetInterpolationStyle(xpistCubicSpline);
    c.SetMarkersVisible(true);
    c.SetMarkersStyle(xpmsSquare);
    c.SetMarkersSize(3);
    // Twelve points at 0.5 to 11.5, half a unit clear of both ends of the X range.
    for (int i = 0; i <= 11; ++i) c.AddXY(i + 0.5, std::sin(i / 1.5) + 0.3 * noise(random));
  }
}

}  // namespace

int RunStripDemo(int argc, char** argv) {
  std::string style, out;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc) {
      style = argv[++i];
    } else if (argv[i][0] != '-' && out.empty()) {
      out = argv[i];
    } else {
      std::cerr << kStripUsage;
      return 2;
    }
  }
  // Checked before Qt starts, and needed because Build would draw any other name as a spline.
  const bool known = style == "fast" || style == "fill" || style == "bars" || style == "digital" ||
                     style == "steps" || style == "candles" || style == "spline";
  if (!known || out.empty()) {
    std::cerr << kStripUsage;
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt would take --style for its own widget style: it gets the program name only.
  int qtArgc = 1;
  // QApplication keeps a reference to the count, so qtArgc is a variable declared before it and
  // living as long.
  QApplication app(qtArgc, argv);
  try {
    TxPlot plot;
    Build(plot, style);
    plot.ExportPNG(out, 9);
  } catch (const Exception& e) {
    std::cerr << "plotdemo strip: " << e.Message() << "\n";
    return 1;
  }
  std::cout << out << "\n";
  return 0;
}
