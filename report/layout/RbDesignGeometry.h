#pragma once
// Where the design view of a report draws its rulers, margins, page frame and column lines,
// in design pixels. Painting them is left to the panels; these functions only place them.
#include <vector>

#include "common/RbUnits.h"

struct TRbRulerLine {
  int Pos;          // x of a vertical line or y of a horizontal line
  bool Major;
  int Number;       // the number written next to a major line, -1 for none
  bool operator==(const TRbRulerLine&) const = default;
};

// The lines of one ruler direction across a panel extent (width for the vertical lines,
// height for the horizontal ones) at P screen pixels per inch and zoom Z percent. Lines that
// the zoom hides are left out; Characters uses the font size; Pixels and Native have no ruler.
std::vector<TRbRulerLine> RbRulerLines(TRbUnit units, bool vertical, int extent, int pixelsPerInch,
                                       int zoom, int fontSize = 10);

struct TRbDesignRect {
  int Left, Top, Right, Bottom;
  bool operator==(const TRbDesignRect&) const = default;
};

// Page lengths in design pixels.
struct TRbDesignPage {
  double Width, Length, TopMargin, BottomMargin, LeftMargin, RightMargin, ColumnSpace;
  int Columns;
};

// The margin rectangle against the panel size.
TRbDesignRect RbMarginRect(const TRbDesignPage& page, int panelWidth, int panelHeight);
// End of column i and start of column i + 1 for i = 1..Columns - 1, in that order; none for a
// single column.
std::vector<int> RbColumnLineXs(const TRbDesignPage& page);
