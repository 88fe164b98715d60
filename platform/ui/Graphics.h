#pragma once
// Pen, brush and font of a canvas. They are plain values: a canvas reads them at each drawing
// call, so changing one takes effect with the next call.
#include <string>

#include "Color.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// Raster operations of the pen, in the classic order.
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

enum TFontStyle : unsigned { fsBold = 1u, fsItalic = 2u, fsUnderline = 4u, fsStrikeOut = 8u };
using TFontStyles = unsigned;

// Background of text cells, hatches and the gaps of styled pens.
enum TBkMode { bkTransparent, bkOpaque };

struct TPen {
  TColor Color = clBlack;
  // Width 0 and 1 both draw one pixel.
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// Height < 0 is the character height in pixels, Height > 0 the cell height (characters and
// internal leading); Size is in points at PixelsPerInch. Orientation is in tenths of a
// degree, counter-clockwise.
class TFont {
public:
  std::string Name = "MS Sans Serif";
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  int Orientation = 0;
  int Charset = 1;
  int PixelsPerInch = 96;

  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height; }
  int Size() const;
  void SetSize(int points);

  bool operator==(const TFont&) const = default;

private:
  int height_ = -11;  // 8 points at 96 pixels per inch
};

// The installed font that stands in for a font name of the program: "Arial" -> Liberation
// Sans, "Times New Roman" -> Liberation Serif, "Courier New" -> Liberation Mono, "MS Sans
// Serif" -> DejaVu Sans; other names are returned unchanged.
std::string MapFontName(const std::string& name);
