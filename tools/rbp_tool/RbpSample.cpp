/*
 * Draws predictable pages onto the printer's current page canvas, with positions converted from
 * layout units at each call. RunSampleReport opens the document, starts and draws the pages in
 * turn and closes it; DrawSamplePage needs that order because it uses the page canvas without
 * testing it for null. The content depends only on page number, page total and paper size.
 */
#include "RbpSample.h"

#include <string>

#include "Canvas.h"
#include "output/RbPrinter.h"

namespace {
// Both corners go through the printer's conversions, so boxes line up with texts and lines placed
// at the same layout position.
TRect Box(const TRbPrinter& p, double left, double top, double right, double bottom) {
  return {p.HorzPos(left), p.VertPos(top), p.HorzPos(right), p.VertPos(bottom)};
}
}  // namespace

void DrawSamplePage(TRbPrinter& printer, int page, int total) {
  TCanvas& c = *printer.PageCanvas();
  const double width = printer.PaperWidth();
  const double length = printer.PaperLength();
  const double margin = 150;

  // Starts from a default pen because the marker at the end of a page leaves it maroon and 3 wide.
  c.Pen = TPen{};
  c.Brush.Style = bsClear;
  c.Rectangle(Box(printer, margin, margin, width - margin, length - margin));

  c.BkMode = bkTransparent;
  c.Font.Name = "Arial";
  c.Font.SetSize(18);
  c.Font.Style = fsBold;
  c.Font.Color = clNavy;
  c.TextOut(printer.HorzPos(margin + 50), printer.VertPos(margin + 50), "Shear test report");
  c.Font.SetSize(10);
  c.Font.Style = 0;
  c.Font.Color = clBlack;
  c.TextOut(printer.HorzPos(margin + 50), printer.VertPos(margin + 180),
            "Page " + std::to_string(page) + " of " + std::to_string(total));

  // A table of ten rows with a shaded heading.
  const double tableTop = margin + 300;
  const double rowHeight = 70;
  c.Brush.Style = bsSolid;
  c.Brush.Color = clSilver;
  c.FillRect(Box(printer, margin + 50, tableTop, width - margin - 50, tableTop + rowHeight));
  c.Brush.Style = bsClear;
  const char* headings[] = {"Normal stress", "Shear stress", "Density"};
  // The headings stand at 80, 630 and 1180 from the margin; the rows below repeat these offsets as
  // literals, so change them together.
  for (int col = 0; col < 3; ++col) {
    c.TextOut(printer.HorzPos(margin + 80 + col * 550), printer.VertPos(tableTop + 15), headings[col]);
  }
  for (int row = 1; row <= 10; ++row) {
    const double y = tableTop + row * rowHeight;
    c.MoveTo(printer.HorzPos(margin + 50), printer.VertPos(y));
    c.LineTo(printer.HorzPos(width - margin - 50), printer.VertPos(y));
    // The values vary with row and page: row 3 of page 2 shows 3002 Pa, 2041 Pa (2041.2 with the
    // fraction cut off) and 711 kg/m3.
    const double sigma = 1000.0 * row + page;
    c.TextOut(printer.HorzPos(margin + 80), printer.VertPos(y + 15), std::to_string(static_cast<int>(sigma)) + " Pa");
    c.TextOut(printer.HorzPos(margin + 630), printer.VertPos(y + 15),
              std::to_string(static_cast<int>(sigma * 0.6 + 120 * page)) + " Pa");
    c.TextOut(printer.HorzPos(margin + 1180), printer.VertPos(y + 15),
              std::to_string(700 + 3 * row + page) + " kg/m3");
  }

  // A marker that moves with the page number, so pages differ visibly.
  c.Pen.Color = clMaroon;
  c.Pen.Width = 3;
  c.Brush.Style = bsSolid;
  c.Brush.Color = page % 2 ? clYellow : clAqua;
  // Five places, then from the start again: page 1 at 250, page 5 at 1450, page 6 back at 250 but
  // in the other colour.
  const double markerLeft = margin + 100 + (page - 1) % 5 * 300;
  c.Ellipse(Box(printer, markerLeft, length - margin - 600, markerLeft + 400, length - margin - 200));
}

void RunSampleReport(TRbPrinter& printer, int pages) {
  printer.BeginDocument();
  for (int page = 1; page <= pages; ++page) {
    printer.StartNewPage();
    DrawSamplePage(printer, page, pages);
  }
  printer.EndDocument();
}
