#pragma once
// The layout of a toolbar or popup view as a pure function over plain records: which items
// show, where each goes, how lines wrap and how a tall popup scrolls. TDkView fills one record
// per viewer (measured sizes, flags) and copies the results back; toolbars also call it to
// try a shape without changing anything.
#include <vector>

#include "Geometry.h"

enum TDkViewOrientation : int { dkvoHorizontal, dkvoVertical, dkvoFloating };

// Scroll arrow band of a popup taller than its maximum height.
constexpr int kDkScrollArrowBand = 19;
// Thickness of a separator that became a line break.
constexpr int kDkLineSeparatorSize = 6;
// The smallest view: an empty bar keeps a usable size.
constexpr TSize kDkMinViewSize{23, 22};

struct TDkLayoutEntry {
  // In: the measured size and what the item is.
  TSize Size;
  bool Visible = true;      // the item's own visibility (control visible, group viewer hidden)
  bool Separator = false;
  bool Control = false;
  bool ToolbarSize = true;  // placed side by side; false: a menu row stacked downwards
  bool SameWidth = false;   // widened to the widest such entry
  bool RightAlign = false;  // this entry and the rest of its line go to the line's end
  bool NoLineBreak = false; // a separator that does not break a line begun by a forced wrap
  bool Chevron = false;     // the chevron's own entry: placed after the others when needed
  bool CounterpartOffEdge = false;  // chevron popups: the item is hidden in the source view

  // Out.
  TRect Bounds;
  bool Shown = false;
  bool OffEdge = false;
  bool Clipped = false;
  bool LineSeparator = false;
};

struct TDkLayoutParams {
  TDkViewOrientation Orientation = dkvoHorizontal;
  TRect Margins;  // left, top, right, bottom
  bool IsToolbar = false;
  bool IsChevronPopup = false;
  int ChevronOffset = 0;
  int ChevronSize = 0;
  int WrapOffset = 0;  // 0: no wrapping
  int MaxHeight = 0;   // popups: height limit; 0: none
  int ScrollOffset = 0;
  // Entry indices from the highest priority to the lowest; empty: list order.
  std::vector<int> Priority;
};

struct TDkLayoutResult {
  int LineCount = 1;
  TSize Size;      // the view's size, margins included
  TPoint BaseSize; // along the orientation the summed length of the shown items, across the largest
  int ScrollOffset = 0;
  bool ShowUpArrow = false;
  bool ShowDownArrow = false;
  bool ChevronEnabled = false;  // some hidden item is not a control item
};

// Lays out `entries` in place (their Out fields) starting from the minimum size `size`.
TDkLayoutResult LayoutEntries(std::vector<TDkLayoutEntry>& entries, const TDkLayoutParams& params, TSize size);
