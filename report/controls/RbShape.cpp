/*
 * Draws rectangles, ellipses, rules and line pairs for report bands, both on the printed page and
 * in the design view. In print, PrintAt adds the band offsets to the stored layout box and the
 * printer converts the result to device positions; for an export, HandOver passes the control
 * itself to the export filter. The two paths are tested separately, so one PrintAt call can take
 * both, either or neither. PaintDesign needs no report and works straight in client pixels. The
 * StaticClassInfo methods describe the stored properties and how to create the controls.
 */
#include "RbShape.h"

#include "Canvas.h"
#include "layout/RbBandReport.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "output/RbPrinter.h"
#include "TypeInfo.h"

// The far corner is converted from left + width rather than by scaling the width alone, so a right
// edge lands on the same pixel as a neighbour's left edge at that layout position. With offsetX
// 100, Left 10 and Width 50 the box runs from HorzPos(110) to HorzPos(160).
TRect RbDeviceBox(const TRbPrintable& control, TRbPrinter& printer, int offsetX, int offsetY) {
  const double left = offsetX + control.Size().Stored(TRbPrintableSize::LeftIx);
  const double top = offsetY + control.Size().Stored(TRbPrintableSize::TopIx);
  return {printer.HorzPos(left), printer.VertPos(top),
          printer.HorzPos(left + control.Size().Stored(TRbPrintableSize::WidthIx)),
          printer.VertPos(top + control.Size().Stored(TRbPrintableSize::HeightIx))};
}

namespace {

// A box in layout units with the band offsets already added. It stays in double so that a midpoint
// such as half of a width of 25, 12.5, reaches the printer unrounded.
struct LayoutBox {
  double L, T, W, H;
};

LayoutBox BoxOf(const TRbPrintable& c, int offsetX, int offsetY) {
  return {offsetX + c.Size().Stored(TRbPrintableSize::LeftIx), offsetY + c.Size().Stored(TRbPrintableSize::TopIx),
          c.Size().Stored(TRbPrintableSize::WidthIx), c.Size().Stored(TRbPrintableSize::HeightIx)};
}

void Line(TCanvas& canvas, TRbPrinter& p, double x1, double y1, double x2, double y2) {
  canvas.MoveTo(p.HorzPos(x1), p.VertPos(y1));
  canvas.LineTo(p.HorzPos(x2), p.VertPos(y2));
}

// Draws a shape kind over the layout box; the round rectangle's corner is `corner` device
// pixels, none for a shape that does not draw round rectangles (corner < 0).
void DrawShape(TCanvas& canvas, TRbPrinter& p, TRbShapeType kind, const LayoutBox& b, int corner) {
  // Used by the rectangle, ellipse and round rectangle; the line kinds convert their own end
  // points from the layout box.
  const TRect box{p.HorzPos(b.L), p.VertPos(b.T), p.HorzPos(b.L + b.W), p.VertPos(b.T + b.H)};
  switch (kind) {
    case rbsRectangle:
      canvas.Rectangle(box);
      break;
    case rbsCircle:
      canvas.Ellipse(box);
      break;
    case rbsVertLine:
      Line(canvas, p, b.L + b.W / 2, b.T, b.L + b.W / 2, b.T + b.H);
      break;
    case rbsHorLine:
      Line(canvas, p, b.L, b.T + b.H / 2, b.L + b.W, b.T + b.H / 2);
      break;
    case rbsTopAndBottom:
      Line(canvas, p, b.L, b.T, b.L + b.W, b.T);
      Line(canvas, p, b.L, b.T + b.H, b.L + b.W, b.T + b.H);
      break;
    case rbsRightAndLeft:
      Line(canvas, p, b.L, b.T, b.L, b.T + b.H);
      Line(canvas, p, b.L + b.W, b.T, b.L + b.W, b.T + b.H);
      break;
    case rbsRoundRect:
      // A corner of 0 still draws, with square corners; only a negative one leaves the page blank.
      if (corner >= 0) canvas.RoundRect(box.Left, box.Top, box.Right, box.Bottom, corner, corner);
      break;
  }
}

// The same kinds in the client area of the design view, in pixels.
void DrawDesignShape(TCanvas& canvas, TRbShapeType kind, int w, int h, int corner) {
  switch (kind) {
    case rbsRectangle:
      canvas.Rectangle(0, 0, w, h);
      break;
    case rbsCircle:
      canvas.Ellipse(0, 0, w, h);
      break;
    case rbsVertLine:
      // Integer halving: a width of 65 puts the line at column 32.
      canvas.MoveTo(w / 2, 0);
      canvas.LineTo(w / 2, h);
      break;
    case rbsHorLine:
      canvas.MoveTo(0, h / 2);
      canvas.LineTo(w, h / 2);
      break;
    case rbsTopAndBottom:
      canvas.MoveTo(0, 0);
      canvas.LineTo(w, 0);
      // Pixel rows run from 0 to h - 1, so a line at h would fall outside the client area; with a
      // height of 10 it is drawn at row 9. The right line below uses w - 1 for the same reason.
      canvas.MoveTo(0, h - 1);
      canvas.LineTo(w, h - 1);
      break;
    case rbsRightAndLeft:
      canvas.MoveTo(0, 0);
      canvas.LineTo(0, h);
      canvas.MoveTo(w - 1, 0);
      canvas.LineTo(w - 1, h);
      break;
    case rbsRoundRect:
      canvas.RoundRect(0, 0, w, h, corner, corner);
      break;
  }
}

// The page canvas to draw on while the report draws and the control is enabled, or none.
TCanvas* DrawingCanvas(const TRbPrintable& control, TCustomBandReport* report) {
  if (!report || !report->DrawToCanvas || !control.Enabled()) return nullptr;
  TRbPrinter* printer = report->ReportPrinter();
  // A non-null canvas implies that the report and its printer exist. The PrintAt methods rely on
  // this when they dereference both after testing only the canvas.
  return printer ? printer->PageCanvas() : nullptr;
}

// Gives the control to the active export filter at its device position. The printer is required
// even though nothing is drawn here, because it converts the layout position. With pdfOnly,
// filters other than the PDF filter and its subclasses are passed over.
void HandOver(TRbPrintable& control, TCustomBandReport* report, int offsetX, int offsetY, bool pdfOnly) {
  if (!report || !report->Exporting || !report->ExportFilter || !report->ReportPrinter()) return;
  if (pdfOnly && !dynamic_cast<TRbPDFDocumentFilter*>(report->ExportFilter)) return;
  const TRect box = RbDeviceBox(control, *report->ReportPrinter(), offsetX, offsetY);
  report->ExportFilter->PutGraphic(&control, box.Left, box.Top);
}

}  // namespace

// Keeps the position set by the base class and gives the control a default size of 65 by 65. The
// change callbacks capture this; they repaint the control when its pen or brush data reports a
// change.
TRbShape::TRbShape(TComponent* owner) : TRbPrintable(owner) {
  SetBounds(Left(), Top(), 65, 65);
  penData_.OnChange = [this] { Invalidate(); };
  brushData_.OnChange = [this] { Invalidate(); };
}

void TRbShape::PrintAt(int offsetX, int offsetY) {
  TCustomBandReport* report = ParentReport();
  // Unlike the rule and the PDF shape, this control goes to whatever export filter is active, not
  // just the PDF one.
  if (Enabled()) HandOver(*this, report, offsetX, offsetY, false);
  if (TCanvas* canvas = DrawingCanvas(*this, report)) {
    canvas->Brush = Brush;
    canvas->Pen = Pen;
    // The cast drops the fraction: a width of 65 and a factor of 0.25 give 16.25, so the corner is
    // 16. It is passed on without conversion by the printer.
    const int corner = static_cast<int>(static_cast<float>(Width()) * RoundFactor);
    DrawShape(*canvas, *report->ReportPrinter(), Shape, BoxOf(*this, offsetX, offsetY), corner);
  }
}

void TRbShape::PaintDesign(TCanvas& canvas) {
  canvas.Brush = Brush;
  canvas.Pen = Pen;
  DrawDesignShape(canvas, Shape, Width(), Height(), static_cast<int>(static_cast<float>(Width()) * RoundFactor));
}

TRbHRule::TRbHRule(TComponent* owner) : TRbPrintable(owner) {
  SetBounds(Left(), Top(), 100, 10);
  penData_.OnChange = [this] { Invalidate(); };
  brushData_.OnChange = [this] { Invalidate(); };
}

void TRbHRule::PrintAt(int offsetX, int offsetY) {
  TCustomBandReport* report = ParentReport();
  HandOver(*this, report, offsetX, offsetY, true);
  if (TCanvas* canvas = DrawingCanvas(*this, report)) {
    canvas->Brush = Brush;
    canvas->Pen = Pen;
    // The kind is fixed, so the line runs at half the layout height: with a height of 10, at 5
    // below the top. The corner of -1 has no effect on a line.
    DrawShape(*canvas, *report->ReportPrinter(), rbsHorLine, BoxOf(*this, offsetX, offsetY), -1);
  }
}

void TRbHRule::PaintDesign(TCanvas& canvas) {
  canvas.Brush = Brush;
  canvas.Pen = Pen;
  DrawDesignShape(canvas, rbsHorLine, Width(), Height(), 0);
}

TRbPDFShape::TRbPDFShape(TComponent* owner) : TRbPrintable(owner) {
  SetBounds(Left(), Top(), 100, 10);
  penData_.OnChange = [this] { Invalidate(); };
  brushData_.OnChange = [this] { Invalidate(); };
}

void TRbPDFShape::PrintAt(int offsetX, int offsetY) {
  TCustomBandReport* report = ParentReport();
  if (Enabled()) HandOver(*this, report, offsetX, offsetY, true);
  if (TCanvas* canvas = DrawingCanvas(*this, report)) {
    canvas->Brush = Brush;
    canvas->Pen = Pen;
    // The corner of -1 means that rbsRoundRect draws nothing on the page canvas.
    DrawShape(*canvas, *report->ReportPrinter(), ShapeType, BoxOf(*this, offsetX, offsetY), -1);
  }
}

void TRbPDFShape::PaintDesign(TCanvas& canvas) {
  canvas.Brush = Brush;
  canvas.Pen = Pen;
  // The rectangle starts one pen width in from the top left: a pen width of 2 in a 100 by 10
  // control gives the corners (2, 2) and (100, 10). A round rectangle is left out here too, in
  // step with PrintAt, so the corner of 0 below is not used.
  if (ShapeType == rbsRectangle)
    canvas.Rectangle(Pen.Width, Pen.Width, Width(), Height());
  else if (ShapeType != rbsRoundRect)
    DrawDesignShape(canvas, ShapeType, Width(), Height(), 0);
}

namespace {
// The position in this list is the enum value, so it must keep the order of TRbShapeType: index 3
// is rbsHorLine. A new kind needs its name at the matching place.
const std::vector<std::string> kShapeNames{"rbsRectangle",    "rbsCircle",       "rbsVertLine", "rbsHorLine",
                                           "rbsTopAndBottom", "rbsRightAndLeft", "rbsRoundRect"};
}  // namespace

const TClassInfo& TRbShape::StaticClassInfo() {
  // Built once, on the first call, and shared from then on. Pen and Brush have no setter: a reader
  // gets the object and changes its properties in place. Default applies to the property named
  // just before it.
  static const TClassInfo info =
      TClassBuilder<TRbShape>("TRbShape", &TRbPrintable::StaticClassInfo())
          .Enumeration("Shape", kShapeNames, &TRbShape::Shape, &TRbShape::Shape)
          .Default(rbsRectangle)
          .Object("Pen", &TRbShape::PenObject, nullptr)
          .Object("Brush", &TRbShape::BrushObject, nullptr)
          .Float("RoundFactor", &TRbShape::RoundFactor, &TRbShape::RoundFactor)
          .Integer("VertAdjust", &TRbShape::VertAdjust, &TRbShape::VertAdjust)
          .Default(0)
          .Factory([](TComponent* owner) { return new TRbShape(owner); })
          .Build();
  return info;
}

const TClassInfo& TRbHRule::StaticClassInfo() {
  // There is no shape property, since the kind is fixed in PrintAt and PaintDesign.
  static const TClassInfo info = TClassBuilder<TRbHRule>("TRbHRule", &TRbPrintable::StaticClassInfo())
                                     .Object("Pen", &TRbHRule::PenObject, nullptr)
                                     .Object("Brush", &TRbHRule::BrushObject, nullptr)
                                     .Integer("VertAdjust", &TRbHRule::VertAdjust, &TRbHRule::VertAdjust)
                                     .Default(0)
                                     .Factory([](TComponent* owner) { return new TRbHRule(owner); })
                                     .Build();
  return info;
}

const TClassInfo& TRbPDFShape::StaticClassInfo() {
  // The property is called "ShapeType" here but "Shape" in TRbShape, so the stored names of the
  // two classes are not interchangeable.
  static const TClassInfo info =
      TClassBuilder<TRbPDFShape>("TRbPDFShape", &TRbPrintable::StaticClassInfo())
          .Enumeration("ShapeType", kShapeNames, &TRbPDFShape::ShapeType, &TRbPDFShape::ShapeType)
          .Default(rbsRectangle)
          .Object("Pen", &TRbPDFShape::PenObject, nullptr)
          .Object("Brush", &TRbPDFShape::BrushObject, nullptr)
          .Integer("VertAdjust", &TRbPDFShape::VertAdjust, &TRbPDFShape::VertAdjust)
          .Default(0)
          .Factory([](TComponent* owner) { return new TRbPDFShape(owner); })
          .Build();
  return info;
}
