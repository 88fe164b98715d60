#include "PlotDemoInteractive.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "PlotComponent.h"
#include "xLed.h"

namespace {

constexpr int kPlotWidth = 640;
constexpr int kPlotHeight = 420;
constexpr int kLedSize = 32;

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

std::string Range(const char* name, const TxPlotAxis& axis) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s %.4g .. %.4g%s", name, axis.Min(), axis.Max(),
                axis.TrackingEnabled() ? " (tracking)" : "");
  return buffer;
}

// The plot of the demo: X scrolls smoothly over 10 units of time, Y scales to the signal; the
// data view drives both axes by mouse; limit 0 is a draggable line at 0.5.
void SetUpPlot(TxXYPlot& plot) {
  TxPlotAxis& x = *plot.XAxis(0);
  x.SetTitle("Time");
  x.SetMinSpan(0, 10);
  x.SetTrackingStyle(xptsScrollSmooth);
  TxPlotAxis& y = *plot.YAxis(0);
  y.SetTitle("Signal");
  y.SetMinSpan(-1.5, 3);
  y.SetTrackingStyle(xptsExpandMinMax);
  TxPlotDataView& view = *plot.DataView(0);
  view.SetAxesControlEnabled(true);
  view.SetAxesControlWheelStyle(xpacsXAxis);
  TxPlotLimit& limit = *plot.Limit(plot.AddLimit());
  limit.SetStyle(xplsLineY);
  limit.SetLine1Position(0.5);
  limit.SetLineWidth(2);
  limit.SetUserCanMove(true);
  limit.SetSelectModeOnlyInteraction(false);
  // The wheel goes to the focused object: the data view takes it from the start.
  view.SetFocused(true);
}

// Hands key presses without modifiers to the demo's key handler first.
class DemoKeys : public QObject {
public:
  explicit DemoKeys(std::function<bool(int)> handler) : handler_(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) return false;
    return handler_(key->key());
  }

private:
  std::function<bool(int)> handler_;
};

}  // namespace

int RunInteractiveDemo(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("plotdemo interactive");
  window.resize(kPlotWidth + kLedSize + 40, kPlotHeight + 60);

  TxXYPlot plot(nullptr, &window);
  plot.SetBounds(10, 10, kPlotWidth, kPlotHeight);
  SetUpPlot(plot);
  TxLedRound led(nullptr, &window);
  led.SetBounds(kPlotWidth + 25, 10, kLedSize, kLedSize);

  auto* status = new QLabel(&window);
  status->setGeometry(10, kPlotHeight + 15, kPlotWidth + kLedSize + 20, 40);
  const auto showStatus = [&] {
    status->setText(QString::fromStdString(
        Range("X", *plot.XAxis(0)) + "    " + Range("Y", *plot.YAxis(0)) + "    limit " +
        Number(plot.Limit(0)->Line1Position()) + "\n" +
        (plot.ToolBar(0)->ZoomBoxActive() ? "zoom box: drag a box down and right" : "drag or wheel: scroll (Ctrl: zoom)") +
        "   Z zoom box   R resume tracking   L LED   C cursor"));
  };
  plot.OnXAxisMinSpanChange = [&](int, double, double, double, double) { showStatus(); };
  plot.OnYAxisMinSpanChange = [&](int, double, double, double, double) { showStatus(); };
  plot.OnLimitLine1PositionChange = [&](int, double, double) { showStatus(); };

  // The signal: one value every 50 ms, tracked by both axes.
  double t = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    t += 0.05;
    plot.XAxis(0)->TrackAxisValue(t);
    plot.YAxis(0)->TrackAxisValue(std::sin(t) + 0.3 * std::sin(3.1 * t));
    showStatus();
  });
  timer.start(50);

  // The plot takes every key while it has the focus, so the demo's keys are caught before it.
  DemoKeys keys([&](int key) {
    switch (key) {
      case Qt::Key_Z:
        plot.ToolBar(0)->SetZoomBoxActive(!plot.ToolBar(0)->ZoomBoxActive());
        showStatus();
        return true;
      case Qt::Key_R: plot.EnableAllTracking(); return true;
      case Qt::Key_L: led.SetActive(!led.Active()); return true;
      case Qt::Key_C: {
        // The data cursor, shown with the focus so that the arrow keys move it.
        TxPlotDataCursor& cursor = *plot.DataCursor(0);
        cursor.SetVisible(!cursor.Visible());
        cursor.SetFocused(cursor.Visible());
        return true;
      }
      default: return false;
    }
  });
  app.installEventFilter(&keys);

  showStatus();
  window.show();
  return app.exec();
}
