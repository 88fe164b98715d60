#pragma once
// The stream faces of a control's pen and brush: nested objects "Pen" and "Brush" whose
// values are written as "Pen.Color", "Brush.Style" and so on. Each views a TPen or TBrush the
// control owns and tells the control of a change through OnChange.
#include <functional>

#include "Graphics.h"
#include "Persistent.h"

class TRbPenData : public TPersistent {
public:
  explicit TRbPenData(TPen& pen) : pen_(pen) {}
  // Publishes Color (default clBlack), Mode (pmCopy), Style (psSolid) and Width (1).
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TColor Color() const { return pen_.Color; }
  void SetColor(TColor value);
  TPenMode Mode() const { return pen_.Mode; }
  void SetMode(TPenMode value);
  TPenStyle Style() const { return pen_.Style; }
  void SetStyle(TPenStyle value);
  int Width() const { return pen_.Width; }
  void SetWidth(int value);

  std::function<void()> OnChange;

private:
  void Changed();
  TPen& pen_;
};

class TRbBrushData : public TPersistent {
public:
  explicit TRbBrushData(TBrush& brush) : brush_(brush) {}
  // Publishes Color (default clWhite) and Style (bsSolid).
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TColor Color() const { return brush_.Color; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return brush_.Style; }
  void SetStyle(TBrushStyle value);

  std::function<void()> OnChange;

private:
  void Changed();
  TBrush& brush_;
};
