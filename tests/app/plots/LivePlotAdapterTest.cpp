// The raw-data plot behind the run's live-plot interface: clearing lays a shown plot out at
// once and leaves a hidden one to the paint that shows it, which draws the same picture; a
// block of points asks for one repaint, a live reading for the next frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <memory>

#include "Bitmap.h"
#include "widgets/PlotDesigns.h"
#include "PlotFixtures.h"
#include "RawDataCollector.h"
#include "plots/PlotAdapters.h"
#include "UiTestEnvironment.h"

namespace {

struct LivePlotOnAWindow {
  explicit LivePlotOnAWindow(bool shown) {
    window.resize(640, 480);
    plot = new TxXYPlot(nullptr, &window);
    apptest::BuildFixturePlot(*plot, 1, {.channels = 2});
    plot->setGeometry(0, 0, 640, 480);
    plot->OnAfterPaint = [this](TxPlotComponent*) { ++paints; };
    if (shown) window.show();
  }
  QWidget window;
  TxXYPlot* plot = nullptr;
  int paints = 0;
};

TEST(LivePlotAdapter, ClearingLaysAShownPlotOutAtOnceAndAHiddenOrHeldOneWhenPainted) {
  LivePlotOnAWindow shown(true), hidden(false), held(true);
  held.window.setUpdatesEnabled(false);  // the page it stands on paints nothing for now
  for (LivePlotOnAWindow* w : {&shown, &hidden, &held}) {
    XYLivePlot live(*w->plot);
    live.EnableAllTracking();
    for (int i = 0; i < 50; ++i) live.AddXY(0, i, i * i);
    live.SetAxisTitle(ILivePlot::XAxis, "Time min");
    w->paints = 0;
    live.ClearData();
    for (int i = 0; i < 20; ++i) live.AddXY(0, i * 0.5, 100 - i);
    EXPECT_EQ(w->plot->Channel(0)->Count(), 20);
  }
  EXPECT_EQ(shown.paints, 1) << "a shown plot is laid out when cleared";
  EXPECT_EQ(hidden.paints, 0) << "a hidden plot waits for the paint that shows it";
  EXPECT_EQ(held.paints, 0) << "a plot whose paints are held waits for the paint after the hold";

  hidden.window.show();
  held.window.setUpdatesEnabled(true);
  const QImage fromShown = shown.plot->PaintToBitmap()->Image();
  EXPECT_EQ(fromShown, hidden.plot->PaintToBitmap()->Image());
  EXPECT_EQ(fromShown, held.plot->PaintToBitmap()->Image());
}

// The raw-data plot as the window designs it, shown: the 10^4 points of an Open or of a change
// of the axis choices ask the window system for a handful of repaints, not one a point (nor
// one for every axis the tracking moves); live readings added between two frames share one
// request, and each reading after a paint asks for the next frame.
TEST(LivePlotAdapter, ABlockOfPointsAsksForOneRepaintAndALiveReadingForTheNextFrame) {
  QWidget window;
  window.resize(640, 480);
  auto* plot = new TxXYPlot(nullptr, &window);
  DesignPlot(*plot, *FindPlotDesign("RawData_Plot"));
  plot->setGeometry(0, 0, 640, 480);
  int paints = 0;
  plot->OnAfterPaint = [&paints](TxPlotComponent*) { ++paints; };
  window.show();
  QApplication::processEvents();

  XYLivePlot live(*plot);
  live.EnableAllTracking();
  RawDataCollector raw;
  raw.Plot = &live;
  raw.Choice.ShowY2 = true;
  std::vector<RawDataCollector::PlottedPoint> points(10000);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {0.01 * i, 50.0 + i % 97, 3.0 * (i % 13)};
  int requests = plot->UpdateRequestCount();
  const int repaints = plot->RepaintCount();
  raw.PlotPoints(points);
  EXPECT_EQ(plot->Channel(0)->Count(), 10000);
  EXPECT_EQ(plot->Channel(1)->Count(), 10000);
  EXPECT_LE(plot->UpdateRequestCount() - requests, 2);
  EXPECT_LE(plot->RepaintCount() - repaints, 2) << "the block is added under the plot's update lock";
  EXPECT_FALSE(plot->Updating()) << "the block's lock ends with it";
  {
    // The axes end where adding the same points one by one leaves them (tracked once a block).
    QWidget other;
    auto* byPoint = new TxXYPlot(nullptr, &other);
    DesignPlot(*byPoint, *FindPlotDesign("RawData_Plot"));
    XYLivePlot single(*byPoint);
    single.EnableAllTracking();
    for (const auto& p : points) {
      single.AddXY(0, p.x, p.y1);
      single.AddXY(1, p.x, p.y2);
    }
    for (int i = 0; i < plot->XAxisCount(); ++i) {
      EXPECT_EQ(plot->XAxis(i)->Min(), byPoint->XAxis(i)->Min());
      EXPECT_EQ(plot->XAxis(i)->Span(), byPoint->XAxis(i)->Span());
    }
    for (int i = 0; i < plot->YAxisCount(); ++i) {
      EXPECT_EQ(plot->YAxis(i)->Min(), byPoint->YAxis(i)->Min()) << "Y axis " << i;
      EXPECT_EQ(plot->YAxis(i)->Span(), byPoint->YAxis(i)->Span()) << "Y axis " << i;
    }
  }

  // A lock the caller holds stays in force past the block.
  plot->BeginUpdate();
  raw.PlotPoints(points);
  EXPECT_TRUE(plot->Updating());
  plot->EndUpdate();
  QApplication::processEvents();

  requests = plot->UpdateRequestCount();
  for (int i = 0; i < 10000; ++i) live.AddXY(0, 100.0 + i, i % 50);
  EXPECT_LE(plot->UpdateRequestCount() - requests, 2) << "readings between two frames";

  QApplication::processEvents();
  for (int reading = 1; reading <= 3; ++reading) {
    requests = plot->UpdateRequestCount();
    const int painted = paints;
    live.AddXY(0, 300.0 + reading, reading);
    EXPECT_EQ(plot->UpdateRequestCount(), requests + 1);
    QApplication::processEvents();
    EXPECT_EQ(paints, painted + 1) << "reading " << reading << " is painted in the next frame";
  }
}

}  // namespace
