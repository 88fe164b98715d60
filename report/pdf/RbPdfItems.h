#pragma once
// The items the PDF filter places on a page and the operator lines each one adds: text
// (colour, font, position and string), shapes (rectangles, ellipses from four Bezier quarters,
// lines) and inline RGB images coded with LZW and ASCII85.
#include <string>

#include "Color.h"
#include "RbPdfPage.h"

class QImage;

enum TPDFItemKind { pikText = 1, pikPageBreak = 2, pikShape = 3, pikImage = 4 };

// Shape codes of the shape items.
enum TPDFShapeCode {
  pscRectangle = 0, pscEllipse = 1, pscHorzLine = 2, pscVertLine = 3, pscRoundRect = 4, pscTopAndBottom = 5,
  pscLeftAndRight = 6
};

struct TPDFItemRec {
  TPDFItemKind Kind = pikText;
  double X = 0, Y = 0;  // points; Y from the top of the page
  // text: in the font's code page, not yet escaped
  std::string Text;
  std::string FontName;
  int Charset = 1;
  int FontSize = 10;  // points
  bool Bold = false, Italic = false;
  TColor TextColor = clBlack;
  // shape
  int ShapeCode = pscRectangle;
  double Width = 0, Height = 0, LineWidth = 0;  // points
  TColor LineColor = clBlack, FillColor = clWhite;
  bool Fill = false;
  // image
  int PixelWidth = 0, PixelHeight = 0;
  double ScaleX = 1, ScaleY = 1;  // display scale
  std::string ImageData;           // coded
  std::string FilterNames;
};

// The text item's three lines: colour ("r g b rg"), font ("/Fnn size Tf") and
// " 1 0 0 1 x y Tm (text) Tj" with y the baseline measured upward.
void WritePdfTextItem(TRbPdfPage& page, const TPDFItemRec& item, int fontNumber, double baselineY);
// The shape's lines; top is the upper edge measured upward.
void WritePdfShapeItem(TRbPdfPage& page, const TPDFItemRec& item, double top);
// The image as an inline image; bottom is the lower edge measured upward.
void WritePdfImageItem(TRbPdfPage& page, const TPDFItemRec& item, double bottom);

// The image's pixels, row by row from the top, as red, green, blue bytes, LZW- then
// ASCII85-coded; sets the pixel size, data and filter names of the item.
void EncodePdfImage(const QImage& image, TPDFItemRec& item);
