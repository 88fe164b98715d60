/*
 * Keeps paper size, margins and columns of a report and passes changes on through callbacks that
 * resize, lay out and repaint it. Lengths are stored in tenths of a millimetre and converted to or
 * from the active units on access, so selecting other units leaves them as they are. Sizes travel
 * both ways: ApplyToControl pushes the paper to the report in pixels, and ReportResized takes the
 * report's pixels back for custom paper. The ApplyingToControl flag keeps the first from
 * triggering the second.
 */
#include "RbPage.h"

#include <utility>

#include "MathUtils.h"

const TClassInfo& TRbPage::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbPage>("TRbPage", &TPersistent::StaticClassInfo())
          .Enumeration("PaperSize", RbPaperSizeNames(), [](const TRbPage& p) { return static_cast<int>(p.PaperSize()); },
                       [](TRbPage& p, int v) { p.SetPaperSize(static_cast<TRbPaperSize>(v)); })
          .Enumeration("Orientation", {"poPortrait", "poLandscape"},
                       [](const TRbPage& p) { return static_cast<int>(p.Orientation()); },
                       [](TRbPage& p, int v) { p.SetOrientation(static_cast<TPrinterOrientation>(v)); })
          .Default(0)
          .Integer("Columns", &TRbPage::Columns, &TRbPage::SetColumns).Default(1)
          .Boolean("Ruler", &TRbPage::Ruler, &TRbPage::SetRuler).Default(1)
          .Build();
  return info;
}

TRbPage::TRbPage() {
  if (MeasureInInches()) {
    // Units come first, because SetLength reads its value in the active units: 0.5 inch is stored
    // as 127, 10 mm as 100.
    SelectUnits(TRbUnit::Inches);
    SetPaperSize(TRbPaperSize::Letter);
    for (int ix : {TopMarginIx, BottomMarginIx, LeftMarginIx, RightMarginIx}) SetLength(ix, 0.5);
  } else {
    SelectUnits(TRbUnit::MM);
    SetPaperSize(TRbPaperSize::A4);
    for (int ix : {TopMarginIx, BottomMarginIx, LeftMarginIx, RightMarginIx}) SetLength(ix, 10.0);
  }
}

double TRbPage::GetLength(int index) const {
  return ToUnits(ActiveUnits(), !IsVertical(index), stored_[index]);
}

void TRbPage::SetLength(int index, double value) {
  // A named paper fixes both lengths, so a width or length set here is dropped unless the size is
  // Custom.
  if ((index == LengthIx || index == WidthIx) && paperSize_ != TRbPaperSize::Custom) return;
  stored_[index] = FromUnits(ActiveUnits(), !IsVertical(index), value);
  if (index == BottomMarginIx || index == LengthIx || index == WidthIx) {
    ApplyToControl();
    Call(LayoutBands);
  } else {
    Call(LayoutBands);
    Call(RepaintReport);
  }
}

void TRbPage::SetPaperSize(TRbPaperSize size) {
  // The paper's size goes into the stored lengths directly (tenths of a millimetre): switching
  // the page's units for the two assignments would let a layout run by the report's resize,
  // which switches units itself, leave the second length to be read in pixels.
  if (size != TRbPaperSize::Default && size != TRbPaperSize::Custom) {
    const TRbPaperInfo& info = RbPaperInfo(size);
    const bool portrait = orientation_ == poPortrait;
    // A4 gives 2100 by 2970 in portrait and 2970 by 2100 in landscape.
    stored_[WidthIx] = (portrait ? info.WidthMM : info.LengthMM) * 10.0;
    stored_[LengthIx] = (portrait ? info.LengthMM : info.WidthMM) * 10.0;
    // Set before the resize, so that ReportResized no longer sees Custom and does not overwrite
    // the lengths just stored.
    paperSize_ = size;
    ApplyToControl();
    Call(LayoutBands);
  }
  // Default and Custom arrive here with the lengths untouched, so Custom starts from the previous
  // paper.
  paperSize_ = size;
}

void TRbPage::SetOrientation(TPrinterOrientation orientation) {
  orientation_ = orientation;
  // Stores a named paper's lengths again for the new direction; Custom and Default lengths stay,
  // and TurnLengths is what swaps them.
  SetPaperSize(paperSize_);
}

void TRbPage::TurnLengths() {
  std::swap(stored_[WidthIx], stored_[LengthIx]);
  ApplyToControl();
  Call(LayoutBands);
}

void TRbPage::TakePaperLengths(double width, double length) {
  // An unchanged size ends here, without a resize or layout.
  if (stored_[WidthIx] == width && stored_[LengthIx] == length) return;
  stored_[WidthIx] = width;
  stored_[LengthIx] = length;
  ApplyToControl();
  Call(LayoutBands);
}

void TRbPage::SetColumns(int columns) {
  if (columns <= 0 || columns == columns_) return;
  columns_ = columns;
  Call(LayoutBands);
  Call(RepaintReport);
}

void TRbPage::SetRuler(bool ruler) {
  if (ruler == ruler_) return;
  ruler_ = ruler;
  Call(RepaintReport);
  Call(ReapplyReportUnits);
}

void TRbPage::SelectUnits(TRbUnit units) {
  TRbUnitBase::SelectUnits(units);
  Call(RepaintReport);
}

void TRbPage::ApplyToControl() {
  if (ApplyingToControl || !ResizeReport) return;
  ApplyingToControl = true;
  // Rounding is why the pixels must not come back: 2100 at 96 pixels per inch becomes 794, which
  // would read back as about 2100.8.
  const int width = static_cast<int>(Round(ToUnits(TRbUnit::Pixels, true, stored_[WidthIx])));
  const int height = static_cast<int>(Round(ToUnits(TRbUnit::Pixels, false, stored_[LengthIx])));
  ResizeReport(width, height);
  ApplyingToControl = false;
}

void TRbPage::ReportResized(int widthPixels, int heightPixels) {
  if (paperSize_ == TRbPaperSize::Custom && !ApplyingToControl) {
    stored_[WidthIx] = FromUnits(TRbUnit::Pixels, true, widthPixels);
    stored_[LengthIx] = FromUnits(TRbUnit::Pixels, false, heightPixels);
  }
  Call(LayoutBands);
}

std::vector<double> TRbPage::StoredValues() const { return {stored_.begin(), stored_.end()}; }

void TRbPage::SetStoredValues(const std::vector<double>& values) {
  // Extra values are ignored, missing ones leave the old lengths, and no callback runs.
  for (std::size_t i = 0; i < values.size() && i < stored_.size(); ++i) stored_[i] = values[i];
}
