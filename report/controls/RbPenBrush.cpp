/*
 * Publishes a pen and a brush as stream properties and reports changes to them. The values stay in
 * the TPen or TBrush passed to the constructor, so a write through the stream is at once what the
 * owning control paints with. Setters compare, store and then notify through OnChange.
 */
#include "RbPenBrush.h"

#include "TypeInfo.h"

const TClassInfo& TRbPenData::StaticClassInfo() {
  using P = TRbPenData;
  // Built once, on the first call; later calls return the same object. Each Default belongs to the
  // property declared just before it.
  static const TClassInfo info =
      TClassBuilder<P>("TPen", &TPersistent::StaticClassInfo())
          .Integer("Color", &P::Color, &P::SetColor)
          .Default(clBlack)
          .Enumeration("Mode",
                       {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                        "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                        "pmNotMask", "pmXor", "pmNotXor"},
                       &P::Mode, &P::SetMode)
          .Default(pmCopy)
          .Enumeration("Style", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
                       &P::Style, &P::SetStyle)
          .Default(psSolid)
          .Integer("Width", &P::Width, &P::SetWidth)
          .Default(1)
          .Build();
  return info;
}

void TRbPenData::Changed() {
  // OnChange may be unset, and calling an empty std::function would throw.
  if (OnChange) OnChange();
}

void TRbPenData::SetColor(TColor value) {
  // An equal value returns early, so assigning the current colour causes no notification.
  if (value == pen_.Color) return;
  pen_.Color = value;
  // Called after the store, so a handler that reads the pen sees the new colour.
  Changed();
}

void TRbPenData::SetMode(TPenMode value) {
  if (value == pen_.Mode) return;
  pen_.Mode = value;
  Changed();
}

void TRbPenData::SetStyle(TPenStyle value) {
  if (value == pen_.Style) return;
  pen_.Style = value;
  Changed();
}

void TRbPenData::SetWidth(int value) {
  if (value == pen_.Width) return;
  pen_.Width = value;
  Changed();
}

const TClassInfo& TRbBrushData::StaticClassInfo() {
  using B = TRbBrushData;
  // Only Color and Style are published for a brush.
  static const TClassInfo info =
      TClassBuilder<B>("TBrush", &TPersistent::StaticClassInfo())
          .Integer("Color", &B::Color, &B::SetColor)
          .Default(clWhite)
          .Enumeration("Style",
                       {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                        "bsDiagCross"},
                       &B::Style, &B::SetStyle)
          .Default(bsSolid)
          .Build();
  return info;
}

void TRbBrushData::Changed() {
  if (OnChange) OnChange();
}

void TRbBrushData::SetColor(TColor value) {
  if (value == brush_.Color) return;
  brush_.Color = value;
  Changed();
}

void TRbBrushData::SetStyle(TBrushStyle value) {
  if (value == brush_.Style) return;
  brush_.Style = value;
  Changed();
}
