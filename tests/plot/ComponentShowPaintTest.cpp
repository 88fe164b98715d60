// The paints of a plot shown again inside a window: a plot repainted at once after the
// show (a button repainting itself after its click handler showed the plot) is painted once,
// not again for Qt's posted request of the show; a change after that paint is still painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "PlotComponent.h"
#include "UiTestEnvironment.h"

namespace {

class PaintCount : public QObject {
public:
  explicit PaintCount(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
  ~PaintCount() override { widget_.removeEventFilter(this); }
  int paints = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }

private:
  QWidget& widget_;
};

void RunEvents() {
  for (int pass = 0; pass < 10; ++pass) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

struct ShownPlot {
  QWidget window;
  TxXYPlot* plot = new TxXYPlot(nullptr, &window);
  ShownPlot() {
    window.resize(400, 300);
    plot->setGeometry(0, 0, 400, 300);
    window.show();
    RunEvents();
    plot->hide();
    RunEvents();
  }
};

TEST(ComponentShowPaint, APlotShownAndRepaintedAtOnceIsPaintedOnce) {
  const struct {
    const char* name;
    bool repaintAtOnce;
    bool changeAfterThePaint;
    int paints;
  } cases[] = {
      {"shown, painted by the event loop", false, false, 1},
      {"shown, the window repainted at once", true, false, 1},
      {"shown, repainted at once, then changed", true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShownPlot shown;
    PaintCount count(*shown.plot);
    shown.plot->show();
    if (c.repaintAtOnce) {
      shown.plot->repaint();
      EXPECT_EQ(count.paints, 1);
    }
    if (c.changeAfterThePaint) shown.plot->RepaintNow();
    RunEvents();
    EXPECT_EQ(count.paints, c.paints);
  }
}

}  // namespace
