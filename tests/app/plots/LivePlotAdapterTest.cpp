// The raw-data plot behind the run's live-plot interface: clearing lays a shown plot out at
// once and leaves a hidden one to the paint that shows it, which draws the same picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>

#include "Bitmap.h"
#include "PlotFixtures.h"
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

TEST(LivePlotAdapter, ClearingLaysAShownPlotOutAtOnceAndAHiddenOneWhenPainted) {
  LivePlotOnAWindow shown(true), hidden(false);
  for (LivePlotOnAWindow* w : {&shown, &hidden}) {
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

  hidden.window.show();
  const QImage fromShown = shown.plot->PaintToBitmap()->Image();
  const QImage fromHidden = hidden.plot->PaintToBitmap()->Image();
  EXPECT_EQ(fromShown, fromHidden);
}

}  // namespace
