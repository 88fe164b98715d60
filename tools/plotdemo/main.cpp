// Draws the plot's drawing helpers into a PNG file for inspection.
#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <iostream>

#include "Bitmap.h"
#include "PlotDemo.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "draw") != 0) {
    std::cerr << "usage: plotdemo draw OUT.png\n"
                 "  draws bevels, the twelve gradients, 3-D edges, arcs and pies, embossed, rotated\n"
                 "  and tabbed text into OUT.png\n";
    return 2;
  }
  QGuiApplication app(argc, argv);
  TBitmap sheet(kPlotDemoWidth, kPlotDemoHeight);
  DrawPlotDemo(sheet.Canvas());
  if (!sheet.Image().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::cerr << "Cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
