/*
 * Turns page items into PDF operator lines and codes pictures for them. Shapes and images go to
 * the page's graphics lines, which precede the text lines in the content stream, so text is
 * painted over them. A picture must go through EncodePdfImage before WritePdfImageItem, which only
 * writes out the stored sizes and coded data.
 */
#include "RbPdfItems.h"

#include <QImage>

#include <array>

#include "RbLzw.h"
#include "RbPdfText.h"
#include "Streams.h"

namespace {

// Control point distance from the arc's end, as a fraction of the radius, with which a cubic
// Bezier curve approximates a quarter circle.
constexpr double kBezier = 0.55229;

std::string PdfPoint(double x, double y) { return PdfFormat("%d %d", {PdfTrunc(x), PdfTrunc(y)}); }

std::string LineSegment(double x0, double y0, double x1, double y1) {
  return PdfPoint(x0, y0) + " m " + PdfPoint(x1, y1) + " l s";
}

std::string Curve(const std::array<double, 6>& v) {
  std::string text;
  for (double n : v) text += PdfFormat(" %6.1f ", {n});
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1) + " c";
}

// Runs clockwise from the top middle; each curve starts where the last one ended, so their order
// matters. With X 10, top 100, Width 40 and Height 20 the centre is (30, 90) and the first quarter
// ends at (50, 90).
void WriteEllipse(TRbPdfPage& page, const TPDFItemRec& item, double top) {
  const double rx = item.Width / 2, ry = item.Height / 2;
  const double cx = item.X + rx, cy = top - ry;
  const double kx = kBezier * rx, ky = kBezier * ry;
  page.AddGraphics(PdfFormat("%6.1f ", {cx}) + PdfFormat("%6.1f", {top}) + " m");
  page.AddGraphics(Curve({cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy}));
  page.AddGraphics(Curve({cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry}));
  page.AddGraphics(Curve({cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy}));
  page.AddGraphics(Curve({cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry}) + (item.Fill ? " f" : " s"));
}

}  // namespace

void WritePdfTextItem(TRbPdfPage& page, const TPDFItemRec& item, int fontNumber, double baselineY) {
  page.AddText(PdfColorText(item.TextColor) + " rg");
  page.AddText(PdfFormat("/F%-2.2d", {fontNumber}) + PdfFormat(" %d Tf", {item.FontSize}));
  page.AddText(PdfFormat(" 1 0 0 1 %d %d Tm ", {PdfTrunc(item.X), PdfTrunc(baselineY)}) + "(" + PdfEscape(item.Text) +
               ") Tj");
}

void WritePdfShapeItem(TRbPdfPage& page, const TPDFItemRec& item, double top) {
  const double x = item.X, w = item.Width, h = item.Height;
  const std::string stroke = PdfColorText(item.LineColor) + " RG";
  const std::string fill = PdfColorText(item.FillColor) + " rg";
  switch (item.ShapeCode) {
    case pscRectangle: {
      // A side under a point (a frame bar of one device pixel) keeps one point instead of
      // vanishing when it is truncated.
      auto side = [](double v) { return v > 0 && v < 1 ? 1 : PdfTrunc(v); };
      page.AddGraphics(PdfFormat("%f w", {item.LineWidth}));
      // The path is either filled or stroked, so a filled shape has no outline and needs only the
      // fill colour.
      page.AddGraphics(item.Fill ? fill : stroke);
      page.AddGraphics(PdfFormat("%d %d %d %d re ", {PdfTrunc(x), PdfTrunc(top - h), side(w), side(h)}) +
                       (item.Fill ? "f" : "s"));
      break;
    }
    case pscEllipse:
      // Rounded to whole points, unlike the rectangle's width: 0.75 becomes 1, and 0.4 becomes 0,
      // which PDF draws as the thinnest possible line.
      page.AddGraphics(PdfFormat("%2.0f w", {item.LineWidth}));
      page.AddGraphics(item.Fill ? fill : stroke);
      WriteEllipse(page, item, top);
      break;
    case pscHorzLine:
    case pscVertLine:
    case pscTopAndBottom:
    case pscLeftAndRight:
      page.AddGraphics(PdfFormat("%2.0f w", {item.LineWidth}));
      page.AddGraphics(stroke);
      if (item.ShapeCode == pscHorzLine) {
        page.AddGraphics(LineSegment(x, top - h / 2, x + w, top - h / 2));
      } else if (item.ShapeCode == pscVertLine) {
        page.AddGraphics(LineSegment(x + w / 2, top - h, x + w / 2, top));
      } else if (item.ShapeCode == pscTopAndBottom) {
        page.AddGraphics(LineSegment(x, top, x + w, top));
        page.AddGraphics(LineSegment(x, top - h, x + w, top - h));
      } else {
        page.AddGraphics(LineSegment(x, top - h, x, top));
        page.AddGraphics(LineSegment(x + w, top - h, x + w, top));
      }
      break;
    default:  // a rounded rectangle draws nothing
      break;
  }
}

void WritePdfImageItem(TRbPdfPage& page, const TPDFItemRec& item, double bottom) {
  // PDF paints an image into a unit square, so the matrix carries the displayed size: Width 100 at
  // ScaleX 0.5 gives 50 points. The q and Q keep it from applying to later graphics lines.
  page.AddGraphics(PdfFormat("q %d 0 0 %d %d %d cm", {PdfTrunc(item.Width * item.ScaleX), PdfTrunc(item.Height * item.ScaleY),
                                                     PdfTrunc(item.X), PdfTrunc(bottom)}));
  page.AddGraphics("BI");
  page.AddGraphics(PdfFormat("/Width %d", {item.PixelWidth}));
  page.AddGraphics(PdfFormat("/Height %d", {item.PixelHeight}));
  page.AddGraphics("/BitsPerComponent 8");
  page.AddGraphics("/ColorSpace /DeviceRGB");
  page.AddGraphics("/Filter [" + item.FilterNames + "]");
  page.AddGraphics("ID");
  page.AddGraphics(item.ImageData);
  page.AddGraphics("EI");
  page.AddGraphics("Q");
}

void EncodePdfImage(const QImage& image, TPDFItemRec& item) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  TMemoryStream pixels;
  const auto rowBytes = static_cast<std::int64_t>(rgb.width()) * 3;
  // QImage pads scan lines to a multiple of four bytes, and writing only rowBytes leaves the
  // padding out: 5 pixels use 15 bytes of a 16-byte line.
  for (int y = 0; y < rgb.height(); ++y) pixels.WriteBuffer(rgb.constScanLine(y), rowBytes);
  TMemoryStream coded;
  LZWEncode(pixels, coded);
  item.PixelWidth = rgb.width();
  item.PixelHeight = rgb.height();
  item.ImageData = ASCII85Encode(coded.Bytes());
  // Readers apply the filters in the order listed, so the coding done last is named first.
  item.FilterNames = "/ASCII85Decode /LZWDecode";
}
