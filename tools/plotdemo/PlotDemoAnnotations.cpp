/*
 * Runs two demos of a plot widget in a window: one with annotations and a table, the other with a
 * layout viewer beside the plot. Both parse the command line before any Qt object exists, fill the
 * plot through the shared Add helpers, and connect a callback that writes to a status label. Both
 * end in ShowOrShoot, which either enters the event loop or saves one picture. An empty screenshot
 * path is what selects the event loop.
 */
#include "PlotDemoAnnotations.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "Application.h"
#include "PlotComponent.h"
#include "PlotLayoutManager.h"
#include "PlotLayoutViewer.h"

namespace {

// The windows are sized from these constants. The plot starts 10 pixels in, and the status line
// sits 5 pixels below it.
constexpr int kAnnotationsPlotWidth = 760;
constexpr int kAnnotationsPlotHeight = 500;
constexpr int kViewerWidth = 420;

// --screenshot OUT.png, or "" to run the window.
bool ParseArguments(int argc, char** argv, const char* usage, std::string& shot) {
  // With two arguments there is just the program and the demo name, so shot keeps the caller's
  // empty string. Any count other than 2 or 4 falls through to the usage text.
  if (argc == 2) return true;
  if (argc == 4 && std::strcmp(argv[2], "--screenshot") == 0) {
    shot = argv[3];
    return true;
  }
  std::cerr << usage;
  return false;
}

// The result is the process exit code: 0 after a saved picture, 1 when the file can't be written,
// or whatever the event loop returns.
int ShowOrShoot(QWidget& window, const std::string& shot) {
  window.show();
  if (shot.empty()) return QApplication::exec();
  // The events posted by show() are handled here, because no event loop runs in this branch before
  // the picture is taken.
  QApplication::processEvents();
  if (!window.grab().save(QString::fromStdString(shot), "PNG")) {
    std::cerr << "Cannot write " << shot << "\n";
    return 1;
  }
  std::cout << shot << "\n";
  return 0;
}

// A yield locus-like curve to stick annotations to.
void AddData(TxXYPlot& plot) {
  // The ranges are fixed at 0 to 10 on both axes. The curve fits: it starts at 1.2 and reaches 1.2
  // + 9 - 3.5 = 6.7 at x = 10.
  plot.XAxis(0)->SetMin(0);
  plot.XAxis(0)->SetSpan(10);
  plot.YAxis(0)->SetMin(0);
  plot.YAxis(0)->SetSpan(10);
  plot.XAxis(0)->SetTitle("Normal stress / kPa");
  plot.YAxis(0)->SetTitle("Shear stress / kPa");
  // 41 points in steps of 0.25, both ends included.
  for (int i = 0; i <= 40; ++i) {
    const double x = i * 0.25;
    plot.Channel(0)->AddXY(x, 1.2 + 0.9 * x - 0.035 * x * x);
  }
}

// AddAnnotation gives an index, which is turned into a pointer here. The annotation belongs to the
// plot already, so callers go on setting text and coordinates through the pointer and don't delete
// it.
TxPlotAnnotation* Add(TxXYPlot& plot, TxPlotAnnotationStyle style, TColor pen, TColor brush) {
  TxPlotAnnotation* a = plot.Annotation(plot.AddAnnotation());
  a->SetStyle(style);
  a->SetPenColor(pen);
  a->SetBrushColor(brush);
  a->SetPenWidth(2);
  a->SetSelectModeOnlyInteraction(false);
  a->SetUserCanMove(true);
  a->SetUserCanSize(true);
  return a;
}

// Lines and the ellipse are given two corner points (X, Y and X2, Y2), the rectangles of the first
// kind a position with width and height. Apart from onData, these objects keep the reference they
// were created with, so their numbers are not axis values.
void AddAnnotations(TxXYPlot& plot) {
  TxPlotAnnotation* text = Add(plot, xpasText, clWhite, clBlack);
  text->SetText("xpasText, left of anchor");
  text->SetTextHorzAlignment(xahLeft);
  text->SetX(5);
  text->SetY(95);
  TxPlotAnnotation* box = Add(plot, xpasTextBox, clYellow, clNavy);
  box->SetText("Text box\r\nσ1 = 6.0 kPa");
  box->SetOuterMargin(4);
  box->SetX(25);
  box->SetY(75);
  TxPlotAnnotation* line = Add(plot, xpasLine, clLime, clBlack);
  line->SetX(5);
  line->SetY(10);
  line->SetX2(45);
  line->SetY2(45);
  TxPlotAnnotation* lineX = Add(plot, xpasLineX, clRed, clBlack);
  lineX->SetX(60);
  TxPlotAnnotation* lineY = Add(plot, xpasLineY, clFuchsia, clBlack);
  lineY->SetY(20);
  TxPlotAnnotation* rect = Add(plot, xpasRectangle, clWhite, clTeal);
  rect->SetX(75);
  rect->SetY(80);
  rect->SetWidth(14);
  rect->SetHeight(12);
  TxPlotAnnotation* ellipse = Add(plot, xpasEllipse, clAqua, clPurple);
  ellipse->SetX(82);
  ellipse->SetY(55);
  ellipse->SetX2(96);
  ellipse->SetY2(35);
  TxPlotAnnotation* textRect = Add(plot, xpasTextRectangle, clWhite, clMaroon);
  textRect->SetText("Text rectangle");
  textRect->SetX(60);
  textRect->SetY(68);
  textRect->SetWidth(22);
  textRect->SetHeight(10);
  // On the channel: a box around the point (6, y) whose size stays a share of the data view.
  TxPlotAnnotation* onData = Add(plot, xpasRectangle2, clYellow, clBlack);
  onData->SetBrushStyle(bsClear);
  // The coordinates below count in the channel's axis units. The curve at x = 6 is 1.2 + 5.4 -
  // 1.26 = 5.34, which lies inside the box from 4.5 to 5.5.
  onData->SetReference(xprtChannel);
  onData->SetChannelName(plot.Channel(0)->Name());
  onData->SetX(5.5);
  onData->SetY(5.5);
  onData->SetX2(6.5);
  onData->SetY2(4.5);
  TxPlotAnnotation* polygon = Add(plot, xpasPolygon, clWhite, clOlive);
  polygon->SetBrushStyle(bsDiagCross);
  // The corners are joined in the order they are added, so changing the order changes the outline.
  polygon->AddPoint(30, 30);
  polygon->AddPoint(42, 22);
  polygon->AddPoint(38, 8);
  polygon->AddPoint(24, 12);
}

void AddTable(TxXYPlot& plot) {
  TxPlotTable* table = plot.Table(plot.AddTable());
  table->SetName("Results");
  table->AddColumn("σ1 / kPa", 0, xahCenter, xahRight);
  table->AddColumn("σc / kPa", 0, xahCenter, xahRight);
  table->AddColumn("ffc", 0, xahCenter, xahRight);
  // One string per row, its cells separated by line feeds in the order of the three columns above.
  // A new column needs another cell in each string.
  const char* rows[] = {"2.0\n1.10\n1.8", "4.0\n1.85\n2.2", "6.0\n2.42\n2.5", "8.0\n2.90\n2.8",
                        "10.0\n3.31\n3.0", "12.0\n3.69\n3.3", "14.0\n4.02\n3.5"};
  for (const char* row : rows) table->AddRow(row);
  // Seven rows were added, so the table holds more rows than this maximum.
  table->SetRowsMax(5);
}

}  // namespace

int RunAnnotationsDemo(int argc, char** argv) {
  std::string shot;
  // Bad arguments end here with code 2, before a display is needed.
  if (!ParseArguments(argc, argv, "usage: plotdemo annotations [--screenshot OUT.png]\n", shot)) return 2;
  TApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("plotdemo annotations");
  window.resize(kAnnotationsPlotWidth + 20, kAnnotationsPlotHeight + 50);
  // Declared after the window so that it is destroyed first. A Qt parent deletes the children it
  // still has, which must not happen to an object on the stack.
  TxXYPlot plot(nullptr, &window);
  plot.SetBounds(10, 10, kAnnotationsPlotWidth, kAnnotationsPlotHeight);
  plot.SetTitleText("Annotations and a table");
  AddData(plot);
  AddAnnotations(plot);
  AddTable(plot);
  auto* status = new QLabel(&window);
  status->setGeometry(10, kAnnotationsPlotHeight + 15, kAnnotationsPlotWidth, 30);
  // The label pointer is copied and the plot is captured by reference. The plot outlives the
  // handler because it holds it.
  const auto show = [status, &plot](int index) {
    const TxPlotAnnotation* a = plot.Annotation(index);
    status->setText(QString::asprintf("annotation %d: X %.2f  Y %.2f  X2 %.2f  Y2 %.2f  W %.2f  H %.2f", index,
                                      a->X(), a->Y(), a->X2(), a->Y2(), a->Width(), a->Height()));
  };
  // Connected after the annotations are placed, so their initial coordinates don't overwrite the
  // hint set below.
  plot.OnAnnotationCoordinatesChangeFinished = show;
  status->setText("Click a box to focus it, drag it to move, drag a corner grip to resize.");
  return ShowOrShoot(window, shot);
}

int RunLayoutViewerDemo(int argc, char** argv) {
  std::string shot;
  if (!ParseArguments(argc, argv, "usage: plotdemo layout-viewer [--screenshot OUT.png]\n", shot)) return 2;
  TApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("plotdemo layout-viewer");
  window.resize(kAnnotationsPlotWidth + kViewerWidth + 30, kAnnotationsPlotHeight + 50);
  TxXYPlot plot(nullptr, &window);
  plot.SetBounds(10, 10, kAnnotationsPlotWidth, kAnnotationsPlotHeight);
  plot.SetTitleText("Drag the boxes on the right");
  AddData(plot);
  AddTable(plot);
  // The viewer is given pointers to managers that live in the plot, so it is declared after the
  // plot and goes away before it.
  TxPlotLayoutViewer viewer(nullptr, &window);
  viewer.SetBounds(kAnnotationsPlotWidth + 20, 10, kViewerWidth, kAnnotationsPlotHeight);
  viewer.SetLayoutManager(&plot.LayoutManager());
  viewer.SetTranslationManager(&plot.TranslationManager());
  auto* status = new QLabel(&window);
  status->setGeometry(10, kAnnotationsPlotHeight + 15, kAnnotationsPlotWidth + kViewerWidth, 30);
  status->setText("Drag an object into another row or side; drag a box's end to change its extent.");
  int changes = 0;
  // The handler asks the plot for the repaint itself; without that call nothing here would make
  // the plot show the new layout.
  viewer.OnChange = [&](TxPlotLayoutViewer*) {
    ++changes;
    status->setText(QString::asprintf("%d change(s); the plot follows at once.", changes));
    plot.RequestFullRepaint();
  };
  return ShowOrShoot(window, shot);
}
