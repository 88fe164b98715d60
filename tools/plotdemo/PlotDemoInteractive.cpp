#include "PlotDemoInteractive.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "Application.h"
#include "PdfPrintDevice.h"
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

const char* ButtonName(int type) {
  static const char* names[] = {"Resume", "Pause", "Scroll", "Zoom", "Select", "Zoom Box", "Zoom Out",
                                "Zoom In", "Cursor", "Edit", "Copy", "Save", "Print", "Preview"};
  return type >= 0 && type <= xptbbtPreview ? names[type] : "?";
}

// What the clipboard holds now, in a few words.
std::string ClipboardContents() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return "clipboard empty";
  std::string text = "clipboard:";
  if (mime->hasImage()) {
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    text += " image " + std::to_string(image.width()) + " x " + std::to_string(image.height());
  }
  if (mime->hasFormat("image/x-emf")) text += " + EMF";
  if (mime->hasFormat("image/jpeg")) text += " JPEG";
  return text;
}

// The plot of the demo: X scrolls smoothly over 10 units of time, Y scales to the signal; the
// data view drives both axes by mouse; limit 0 is a draggable line at 0.5; one data cursor
// shows with the toolbar's Cursor button.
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
  plot.Channel(0)->SetTitleText("Signal");
  plot.DataCursor(0)->SetVisible(false);  // the design's one cursor, shown by Cursor or C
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
  // --print-pdf FILE: the toolbar's Print writes FILE instead of asking for a printer.
  const bool pdf = argc == 4 && std::strcmp(argv[2], "--print-pdf") == 0;
  if (argc != 2 && !pdf) {
    std::cerr << "usage: plotdemo interactive [--print-pdf OUT.pdf]\n";
    return 2;
  }
  // The program's application object: it runs the clock's timers (hints, auto-repeat, the
  // held-back repaints) from Qt's event loop.
  TApplication application(argc, argv);
  // The plot prints on the PDF device when one is asked for, else on the system's printer.
  std::unique_ptr<TPdfPrintDevice> pdfPrinter;
  if (pdf) pdfPrinter = std::make_unique<TPdfPrintDevice>(argv[3], 300);
  QWidget window;
  window.setWindowTitle("plotdemo interactive");
  window.resize(kPlotWidth + kLedSize + 40, kPlotHeight + 80);

  TxXYPlot plot(nullptr, &window);
  plot.SetBounds(10, 10, kPlotWidth, kPlotHeight);
  SetUpPlot(plot);
  plot.PlatformPrinter = pdfPrinter.get();
  if (pdf) plot.PrintShowDialog = false;
  TxLedRound led(nullptr, &window);
  led.SetBounds(kPlotWidth + 25, 10, kLedSize, kLedSize);

  auto* status = new QLabel(&window);
  status->setGeometry(10, kPlotHeight + 15, kPlotWidth + kLedSize + 20, 60);
  std::string lastButton = "none";
  const auto showStatus = [&] {
    status->setText(QString::fromStdString(
        Range("X", *plot.XAxis(0)) + "    " + Range("Y", *plot.YAxis(0)) + "    limit " +
        Number(plot.Limit(0)->Line1Position()) + "\n" +
        (plot.ToolBar(0)->ZoomBoxActive()   ? "zoom box: drag a box down and right"
         : plot.XAxis(0)->MouseMode() == 1 ? "drag or wheel: zoom (Ctrl: scroll)"
                                           : "drag or wheel: scroll (Ctrl: zoom)") +
        "   Z zoom box   R resume tracking   L LED   C cursor\ntoolbar: " + lastButton));
  };
  plot.OnToolBarButtonClick = [&](int, int type) {
    lastButton = ButtonName(type);
    if (type == xptbbtCopy) lastButton += " (" + ClipboardContents() + ")";
    if (type == xptbbtPrint && pdf) lastButton += std::string(" (") + argv[3] + ")";
    showStatus();
  };
  plot.OnXAxisMinSpanChange = [&](int, double, double, double, double) { showStatus(); };
  plot.OnYAxisMinSpanChange = [&](int, double, double, double, double) { showStatus(); };
  plot.OnLimitLine1PositionChange = [&](int, double, double) { showStatus(); };

  // The signal: one point every 50 ms on channel 0, which the axes track.
  double t = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    t += 0.05;
    plot.Channel(0)->AddXY(t, std::sin(t) + 0.3 * std::sin(3.1 * t));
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
  qApp->installEventFilter(&keys);

  showStatus();
  window.show();
  return QApplication::exec();
}
