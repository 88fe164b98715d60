/*
 * Prints text that can outgrow its box, continue on later pages and be exported line by line.
 * PrintAt measures first, grows the band if allowed, draws once and records in ResumeCharIndex
 * where the next print starts; the print-complete flag tells a new occurrence from a continued
 * one. GetExpandedHeight uses the same measuring to tell the band how much height is needed. The
 * database variant loads the record's text before either step, and leaves it alone while an
 * occurrence is still being continued.
 */
#include "RbRichText.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "DataSet.h"
#include "Field.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "common/RbError.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "RbShape.h"

namespace {

// In tenths of a millimetre, so each step is 5 mm.
constexpr double kGrowthStep = 50;

// ScaleY is device units per tenth of a millimetre and an inch has 254 of those: 2.3622 gives 600.
// The result is at least 1.
int DeviceDpi(const TRbPrinter& printer) { return std::max(1, static_cast<int>(std::lround(printer.ScaleY() * 254))); }

}  // namespace

TRbCustomRichText::TRbCustomRichText(TComponent* owner) : TRbPrintable(owner) {
  SetBounds(Left(), Top(), 100, 100);
  SetPrintComplete(true);
  fontData_.OnChange = [this] {
    // FontObject copies Font into fontData_; if that raises OnChange, the fonts already match and
    // no repaint follows.
    if (Font == fontData_.Value()) return;
    Font = fontData_.Value();
    Invalidate();
  };
}

const TClassInfo& TRbCustomRichText::StaticClassInfo() {
  using R = TRbCustomRichText;
  static const TClassInfo info = TClassBuilder<R>("TRbCustomRichText", &TRbPrintable::StaticClassInfo())
                                     .Boolean("AutoStretch", &R::AutoStretch, &R::AutoStretch)
                                     .Default(0)
                                     .Object("Font", &R::FontObject, nullptr)
                                     .Build();
  return info;
}

TPersistentFont* TRbCustomRichText::FontObject() const {
  fontData_.Assign(Font);
  return &fontData_;
}

void TRbCustomRichText::PrintAt(int offsetX, int offsetY) {
  TCustomBandReport* report = ParentReport();
  TRbPrinter* printer = report ? report->ReportPrinter() : nullptr;
  if (!printer) return;
  // Null when the report does not draw. Measuring still runs, so band growth and the resume
  // position are worked out for an export as well.
  TCanvas* canvas = report->DrawToCanvas ? printer->PageCanvas() : nullptr;
  const int dpi = DeviceDpi(*printer);
  const double top = offsetY + Size().Stored(TRbPrintableSize::TopIx);
  const double height = Size().Stored(TRbPrintableSize::HeightIx);
  TRect target = RbDeviceBox(*this, *printer, offsetX, offsetY);
  // A complete previous print means a new occurrence, which starts at the first character;
  // otherwise printing goes on from the saved index.
  if (PrintComplete()) ResumeCharIndex = 0;
  const int start = ResumeCharIndex;
  const int length = range_.Length();
  TFont saved;
  if (canvas) saved = canvas->Font;

  // Without a canvas this only measures. The answer is the index of the first character that did
  // not fit.
  int answer = range_.Format(nullptr, target, start, Font, dpi);
  TRbCustomBand* band = ParentBand();
  if (answer < length && AutoStretch && band && length > 0) {
    // Grow while the text does not fit yet and the band can grow; stop as soon as it fits.
    double growth = 0;
    bool grown = false;
    while (answer < length && band->CanExpand(kGrowthStep)) {
      // ExpandBy updates growth, and the bottom edge is computed again from the total, so rounding
      // does not add up over the steps.
      band->ExpandBy(growth, grown, kGrowthStep);
      target.Bottom = printer->VertPos(top + height + growth);
      answer = range_.Format(nullptr, target, start, Font, dpi);
    }
    if (canvas) range_.Format(canvas, target, start, Font, dpi);
    // With 500 characters and an answer of 320, the print stays incomplete and the next one starts
    // at 320.
    ResumeCharIndex = answer;
    SetPrintComplete(answer >= length);
  } else {
    if (canvas) range_.Format(canvas, target, start, Font, dpi);
    ResumeCharIndex = answer;
    // Without growing, the print counts as complete even if text is left over, so nothing is
    // carried to the next page.
    SetPrintComplete(true);
    TRbPrintable::PrintAt(offsetX, offsetY);
  }
  // Uses the grown box and the saved start, since ResumeCharIndex has already moved on.
  if (report->Exporting && report->ExportFilter) ExportLines(target, start);
  if (canvas) canvas->Font = saved;
  // Kept until the whole text is out, because a continuation formats the same range again.
  if (PrintComplete()) range_.Release();
}

void TRbCustomRichText::ExportLines(const TRect& target, int startChar) {
  // The lines printed here, in the box as it grew, go to the filter as text, as a label's do:
  // a PDF can be searched and its text selected, a spreadsheet gets a cell per line.
  TCustomBandReport* report = ParentReport();
  const TRbPrinter& printer = *report->ReportPrinter();
  std::vector<TRbFormatRange::Line> lines;
  // Laid out at the same resolution as the print, so the lines break at the same places.
  range_.FormatLines(lines, target, startChar, Font, DeviceDpi(printer));
  for (const TRbFormatRange::Line& line : lines) {
    // Turns device units back into tenths of a millimetre and adds the printer's shift.
    const double x = line.X / printer.ScaleX() + printer.LeftShift();
    const double y = line.Y / printer.ScaleY() + printer.TopShift();
    // Rich text is written prose: a line of it stays a text even where it reads as a number.
    report->ExportFilter->PutTextValue(Font, Font.Color, x, y, taLeftJustify, line.Text);
  }
}

void TRbCustomRichText::PrintClipped(int, int) {
  throw ERbError(RbResFormat(rsRbRichTextNoRoom, {Name()}));
}

void TRbCustomRichText::GetExpandedHeight(double& height) {
  std::string ignored;
  // Called for its side effect: the database variant loads a memo field's text into the range
  // here, before it is measured. The returned string is not needed.
  GetFieldString(ignored);
  // The answer when there is no printer to measure with or no text.
  height = Height();
  TCustomBandReport* report = ParentReport();
  TRbPrinter* printer = report ? report->ReportPrinter() : nullptr;
  const int length = range_.Length();
  if (!printer || length == 0) return;
  const int dpi = DeviceDpi(*printer);
  const TRbPage& page = report->Page();
  const double printable = page.Stored(TRbPage::LengthIx) - page.Stored(TRbPage::TopMarginIx) -
                           page.Stored(TRbPage::BottomMarginIx);
  const double top = Size().Stored(TRbPrintableSize::TopIx);
  double needed = Size().Stored(TRbPrintableSize::HeightIx);
  TRect target = RbDeviceBox(*this, *printer, 0, 0);
  int answer = range_.Format(nullptr, target, 0, Font, dpi);
  // Grows until the text fits, never beyond the page's printable height.
  while (answer < length && needed < printable) {
    // The last step is cut to the limit: with 2700 printable, 2680 becomes 2700, not 2730.
    needed = std::min(printable, needed + kGrowthStep);
    target.Bottom = printer->VertPos(top + needed);
    answer = range_.Format(nullptr, target, 0, Font, dpi);
  }
  range_.Release();
  // Tenths of a millimetre to pixels at 96 per inch: 254 becomes 96.
  height = needed / 254.0 * 96.0;
}

void TRbCustomRichText::PaintDesign(TCanvas& canvas) {
  TRbPrintable::PaintDesign(canvas);
  // Drawn from the first character at 96 dpi, one pixel inside the box.
  range_.Format(&canvas, {1, 1, Width() - 1, Height() - 1}, 0, Font, 96);
  range_.Release();
}

TRbDBRichText::TRbDBRichText(TComponent* owner) : TRbCustomRichText(owner) {}

// The dataset is set by the program, not stored (as for the text controls).
const TClassInfo& TRbDBRichText::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbDBRichText>("TRbDBRichText", &TRbCustomRichText::StaticClassInfo())
          .String("DataField", &TRbDBRichText::DataField, &TRbDBRichText::DataField)
          .Factory([](TComponent* owner) { return new TRbDBRichText(owner); })
          .Build();
  return info;
}

void TRbDBRichText::PrepareToPrint() {
  TRbCustomRichText::PrepareToPrint();
  boundField_ = DataSet ? DataSet->FindField(DataField) : nullptr;
  // Clears the text held so far, so that only text read from the memo field prints.
  if (boundField_ && boundField_->DataType == ftMemo) SetText({});
}

void TRbDBRichText::EndPrinting() {
  boundField_ = nullptr;
  TRbCustomRichText::EndPrinting();
}

void TRbDBRichText::LoadField() {
  // With no field, or one that is not a memo, the current text stays.
  if (boundField_ && boundField_->DataType == ftMemo) SetText(RbRtfToPlainText(boundField_->AsString()));
}

void TRbDBRichText::PrintAt(int offsetX, int offsetY) {
  // A continued occurrence keeps the text it is printing.
  if (PrintComplete()) LoadField();
  // The base checks the same flag, so freshly loaded text also starts at its first character.
  TRbCustomRichText::PrintAt(offsetX, offsetY);
}

void TRbDBRichText::GetExpandedHeight(double& height) { TRbCustomRichText::GetExpandedHeight(height); }

void TRbDBRichText::GetFieldString(std::string& text) {
  // A disabled control leaves the caller's text untouched.
  if (!Enabled()) return;
  boundField_ = DataSet ? DataSet->FindField(DataField) : nullptr;
  if (!boundField_) {
    text.clear();
    return;
  }
  try {
    // Memo text goes into the control's own range and the caller's string is not changed; a string
    // field is handed to the caller only.
    if (boundField_->DataType == ftMemo)
      LoadField();
    else if (boundField_->DataType == ftString)
      text = boundField_->AsString();
  } catch (const std::exception&) {
    // A field that cannot be read gives an empty text and the exception goes no further.
    text.clear();
  }
}
