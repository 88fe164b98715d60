#pragma once
// What the PDF filter writes for a graphic control handed to it during an export: shapes and
// rules become shape items, pictures are rendered into a bitmap and become one image item.
//
// Positions (x, y) and control sizes are device units of the report printer that printed the
// page; the scales turn them into points. A control without a report printer (one driven
// directly) takes its pixel size as device units.
#include <vector>

#include "RbPdfItems.h"

class TRbPrintable;
class TRbPrinter;

struct TRbPdfGraphicScale {
  double Horz = 0.75, Vert = 0.75;      // points per device unit
  const TRbPrinter* Printer = nullptr;  // the printer whose device units x, y and sizes are
  double ScreenPpi = 96;                // screen pixels per inch (pictures count at this resolution)
  int PrinterDpi = 0;                   // the default printer's horizontal resolution; 0: none
  // The report's background picture: the page shows it stretched over its box whatever its
  // own flags say, and so does the PDF.
  const TRbPrintable* PageBackground = nullptr;
};

// The shape code of a shape kind: rectangle 0, circle 1, vertical line 3, horizontal line 2,
// top and bottom 5, left and right 6, rounded rectangle 4.
int PdfShapeCode(int shapeKind);

// The items of `control` at device position (x, y), in the order they are written; none for a
// control the PDF does not show (an empty picture, a database picture without a field).
std::vector<TPDFItemRec> PdfGraphicItems(const TRbPrintable& control, double x, double y,
                                         const TRbPdfGraphicScale& scale);
