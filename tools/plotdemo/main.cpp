// Draws the plot's drawing helpers into a PNG file, or records them into a metafile, for
// inspection.
#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "Bitmap.h"
#include "ControlExport.h"
#include "EditorControlsDemo.h"
#include "PlotDemoEditorPages.h"
#include "Exceptions.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "PlotComponent.h"
#include "PlotDemo.h"
#include "PlotDemoAnnotations.h"
#include "PlotDemoAxis.h"
#include "PlotDemoConfig.h"
#include "PlotDemoInteractive.h"
#include "PlotDemoLed.h"
#include "PlotDemoLive.h"
#include "PlotDemoPrint.h"
#include "PlotDemoRender.h"
#include "PlotDemoStrip.h"
#include "PlotTree.h"

namespace {

// Ignores letter case, so "SHEET.EMF" matches; a name shorter than four characters cannot match.
// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
bool EndsWithEmf(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& ch : end) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return end == ".emf";
}

}  // namespace

// Picks the mode by its first argument. Modes with a function of their own get argc and argv
// unchanged, so their options start at argv[2], and their result becomes the exit code.
int main(int argc, char** argv) {
  // This group is dispatched before the platform variable is set below, so each of these modes
  // decides about the display itself. The interactive one needs a real display; moved below that
  // line it would run offscreen unless the environment said otherwise.
  if (argc >= 2 && std::strcmp(argv[1], "editor-controls") == 0) return RunEditorControlsDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "axis") == 0) return RunAxisDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "led") == 0) return RunLedDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) return RunRenderDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "strip") == 0) return RunStripDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "live") == 0) return RunLiveDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "interactive") == 0) return RunInteractiveDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "print") == 0) return RunPrintDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "save-image") == 0) return RunSaveImageDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "preview") == 0) return RunPreviewDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "annotations") == 0) return RunAnnotationsDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "layout-viewer") == 0) return RunLayoutViewerDemo(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "editor-pages") == 0) return RunEditorPagesDemo(argc, argv);
  // The other modes only write files or text: they need no display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc >= 2 && std::strcmp(argv[1], "config") == 0) return RunConfigDemo(argc, argv);
  // Takes no further arguments: with any extra one the command falls through to the usage text.
  // The plot is a widget, so QApplication is created before it.
  if (argc == 2 && std::strcmp(argv[1], "tree") == 0) {
    QApplication app(argc, argv);
    TxXYPlot plot;
    PrintPlotTree(std::cout, plot);
    return 0;
  }
  // True only for exactly "control --export DIR", which guarantees that argv[3] exists where the
  // export uses it.
  const bool control = argc == 4 && std::strcmp(argv[1], "control") == 0 && std::strcmp(argv[2], "--export") == 0;
  // Everything that is neither a full control command nor "draw" with exactly one file name stops
  // here, including a call without arguments and an unknown mode. Past this point, when control is
  // false, argv[2] is the output file.
  if (!control && (argc != 3 || std::strcmp(argv[1], "draw") != 0)) {
    std::cerr << "usage: plotdemo draw OUT.png|OUT.emf\n"
                 "       plotdemo tree\n"
                 "  tree prints the objects of a new XY plot with their names and Z orders\n"
                 "  draws bevels, the twelve gradients, 3-D edges, arcs and pies, embossed, rotated\n"
                 "  and tabbed text into OUT.png, or records them through the metafile canvas\n"
                 "       plotdemo control --export DIR\n"
                 "  writes the demo control as DIR/control.bmp, control.emf, control.jpg (quality 100,\n"
                 "  progressive) and control.png (level 9) through the control's own exports\n"
                 "       plotdemo editor-pages [--screenshots DIR] [--size WIDTHxHEIGHT]\n"
                 "  opens a plot's run-time editor; pictures each of its pages into DIR\n"
                 "       plotdemo editor-controls [--screenshot OUT.png]\n"
                 "  shows every editor control on one form, or renders it into OUT.png\n"
                 "       plotdemo axis [--min M] [--span S] [--len PX] [--format STYLE]\n"
                 "  prints the ticks and label texts of a horizontal axis PX pixels long; STYLE is value,\n"
                 "  exponent, prefix, datetime, price32nds or thousands\n"
                 "       plotdemo led [--active] OUT.png\n"
                 "  draws the round LED in its three bevel styles and the 18 x 18 lamp, lit with --active\n"
                 "       plotdemo render --size WxH [--design FILE] OUT.png\n"
                 "  paints a plot built from a design description (plotdemo render prints its form)\n"
                 "       plotdemo strip --style fast|fill|bars|digital|steps|candles|spline OUT.png\n"
                 "  paints a strip-chart plot whose channel draws in that style\n"
                 "       plotdemo interactive [--print-pdf OUT.pdf]\n"
                 "  a plot to try by hand (needs a display): tracking axes, drag and wheel, zoom box,\n"
                 "  the in-plot toolbar, a draggable limit and an LED; the toolbar prints into OUT.pdf\n"
                 "       plotdemo annotations [--screenshot OUT.png]\n"
                 "  a plot with an annotation of every kind and a table; boxes move and resize by mouse\n"
                 "       plotdemo layout-viewer [--screenshot OUT.png]\n"
                 "  a plot beside its layout viewer: dragged boxes move the plot's objects at once\n"
                 "       plotdemo print --pdf OUT.pdf\n"
                 "  prints a plot whose X axis shows 0 to 30 on three pages of 10 into OUT.pdf\n"
                 "       plotdemo save-image OUT.bmp|OUT.emf|OUT.jpg|OUT.png\n"
                 "  saves a plot through its save-image dialog; the extension (any case) picks the format\n"
                 "       plotdemo preview OUT.png [SETTINGS.png]\n"
                 "  renders the print preview window of a plot, and its settings dialog\n"
                 "       plotdemo live --sim OUT_DIR\n"
                 "  runs a simulated flow function test in virtual time, drawing its raw data into\n"
                 "  OUT_DIR/frame-NNNN.png every simulated minute and the analysed loci and Mohr circles last\n"
                 "       plotdemo config --save|--load FILE.cfg [--data FILE.txt] [--png OUT.png]\n"
                 "  saves a demo plot's configuration (and points), or loads them and compares\n";
    return 2;
  }
  // The demo control is a widget.
  QApplication app(argc, argv);
  // Prints the text ExportDemoControl returns; a failure arrives as an exception and becomes exit
  // code 1.
  if (control) {
    try {
      std::cout << ExportDemoControl(argv[3]) << "\n";
    } catch (const Exception& e) {
      std::cerr << e.Message() << "\n";
      return 1;
    }
    return 0;
  }
  // The extension decides how the drawing is made: .emf records the drawing calls, while any other
  // name gets a pixel image, encoded as PNG whatever its extension says.
  if (EndsWithEmf(argv[2])) {
    try {
      TMetafile metafile;
      // The size is set before the canvas is created on the metafile, and matches that of the
      // bitmap below, so both outputs hold the same drawing area.
      metafile.SetWidth(kPlotDemoWidth);
      metafile.SetHeight(kPlotDemoHeight);
      {
        // The inner block destroys the canvas before the file is saved. As with the VCL class of
        // this name, the recording passes to the metafile when its canvas is destroyed, so saving
        // inside the block would come too early.
        TMetafileCanvas canvas(metafile, "Kelvra", "");
        DrawPlotDemo(canvas);
      }
      metafile.SaveToFile(argv[2]);
    } catch (const Exception& e) {
      std::cerr << e.Message() << "\n";
      return 1;
    }
    return 0;
  }
  TBitmap sheet(kPlotDemoWidth, kPlotDemoHeight);
  // The same drawing routine as for the metafile, here painting into the bitmap's pixels, so a
  // change to the demo drawing shows in both formats.
  DrawPlotDemo(sheet.Canvas());
  // QImage reports a failed save through its return value and not by an exception, so it is tested
  // here. The name is decoded with the local 8-bit encoding, as command-line arguments arrive in
  // it.
  if (!sheet.Image().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::cerr << "Cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
