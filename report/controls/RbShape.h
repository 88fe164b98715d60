#pragma once
// The drawn shapes of a band: TRbShape (rectangle, circle, lines, round rectangle), TRbHRule
// (a horizontal rule) and TRbPDFShape (a shape only the PDF export shows). Each draws on the
// report printer's page canvas in device pixels while the report draws, and hands itself to
// the export filter with its device position while the report exports.
#include "Graphics.h"
#include "RbPenBrush.h"
#include "RbPrintable.h"

enum TRbShapeType : std::uint8_t {
  rbsRectangle,
  rbsCircle,
  rbsVertLine,
  rbsHorLine,
  rbsTopAndBottom,
  rbsRightAndLeft,
  rbsRoundRect,
};

// Device box of a printable at band offsets: its layout box converted by the report printer.
TRect RbDeviceBox(const TRbPrintable& control, TRbPrinter& printer, int offsetX, int offsetY);

class TRbShape : public TRbPrintable {
public:
  explicit TRbShape(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbShapeType Shape = rbsRectangle;
  TPen Pen;
  TBrush Brush;
  float RoundFactor = 0;  // corner of a round rectangle: the width in screen pixels times this
  int VertAdjust = 0;     // stored only

  // The stream faces of Pen and Brush ("Pen.Color", "Brush.Style" ...).
  TRbPenData* PenObject() const { return const_cast<TRbPenData*>(&penData_); }
  TRbBrushData* BrushObject() const { return const_cast<TRbBrushData*>(&brushData_); }

  void PrintAt(int offsetX, int offsetY) override;
  void PaintDesign(TCanvas& canvas) override;
private:
  TRbPenData penData_{Pen};
  TRbBrushData brushData_{Brush};
};

class TRbHRule : public TRbPrintable {
public:
  explicit TRbHRule(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TPen Pen;
  TBrush Brush;
  int VertAdjust = 0;

  // The stream faces of Pen and Brush ("Pen.Color", "Brush.Style" ...).
  TRbPenData* PenObject() const { return const_cast<TRbPenData*>(&penData_); }
  TRbBrushData* BrushObject() const { return const_cast<TRbBrushData*>(&brushData_); }

  void PrintAt(int offsetX, int offsetY) override;
  void PaintDesign(TCanvas& canvas) override;
private:
  TRbPenData penData_{Pen};
  TRbBrushData brushData_{Brush};
};

class TRbPDFShape : public TRbPrintable {
public:
  explicit TRbPDFShape(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbShapeType ShapeType = rbsRectangle;
  TPen Pen;
  TBrush Brush;
  int VertAdjust = 0;

  // The stream faces of Pen and Brush ("Pen.Color", "Brush.Style" ...).
  TRbPenData* PenObject() const { return const_cast<TRbPenData*>(&penData_); }
  TRbBrushData* BrushObject() const { return const_cast<TRbBrushData*>(&brushData_); }

  void PrintAt(int offsetX, int offsetY) override;
  void PaintDesign(TCanvas& canvas) override;
private:
  TRbPenData penData_{Pen};
  TRbBrushData brushData_{Brush};
};
