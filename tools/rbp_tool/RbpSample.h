#pragma once
// The sample report of rbp_tool, its tests and the page-stream benchmark: pages drawn on a
// report printer in layout units (tenths of a millimetre) through its conversions.
class TRbPrinter;

// Draws page `page` of `total` on the printer's current page canvas.
void DrawSamplePage(TRbPrinter& printer, int page, int total);
// Runs a whole report of `pages` sample pages into the printer (BeginDocument to EndDocument).
void RunSampleReport(TRbPrinter& printer, int pages);
