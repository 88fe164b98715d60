/*
 * Keeps a printable control's stored lengths and its pixel bounds in step, and draws its frame on
 * paper and on the design surface. A bounds change from outside goes into size_ as pixels; size_
 * stores it, computes the bounds and calls back through ApplyBounds, which enters SetBounds a
 * second time with ApplyingToControl set and only then moves the control. Joining a parent brings
 * in units, font size and zoom, after which the position is applied again. While a form loads,
 * pixel values are only collected, and Loaded merges them.
 */
#include "RbPrintable.h"

#include <cstdlib>

#include "Canvas.h"
#include "MathUtils.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "export/RbExportFilter.h"
#include "RbPrintableEditor.h"
#include "output/RbPrinter.h"
#include "Screen.h"

const TClassInfo& TRbPrintable::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbPrintable>("TRbPrintable", &TRbControl::StaticClassInfo())
          .Object("Size", &TRbPrintable::SizeObject, nullptr)
          .Object("Frame", [](const TRbPrintable& c) { return const_cast<TRbFrame*>(&c.Frame()); }, nullptr)
          .Factory([](TComponent* owner) { return new TRbPrintable(owner); })
          .Build();
  return info;
}

TRbPrintable::TRbPrintable(TComponent* owner) : TRbControl(owner) {
  // Connects the stored lengths to the control: every Set on size_ ends in this callback.
  size_.SetControlBounds = [this](const TRbPixelBounds& b) { ApplyBounds(b); };
  frame_.RepaintFramedControl = [this] { Invalidate(); };
  SetColor(clWhite);
  // The qualified call sets the pixel bounds directly, without converting them into stored
  // lengths.
  TRbControl::SetBounds(0, 0, 10, 10);
}

TRbPrintable::~TRbPrintable() { Destroying(); }

void TRbPrintable::ApplyBounds(const TRbPixelBounds& b) { SetBounds(b.Left, b.Top, b.Width, b.Height); }

TRbCustomBand* TRbPrintable::ParentBand() const { return dynamic_cast<TRbCustomBand*>(Parent()); }

void TRbPrintable::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  if (alignToBand_) AlignNow();
  Invalidate();
}

void TRbPrintable::SetAlignToBand(bool value) {
  alignToBand_ = value;
  AlignNow();
}

void TRbPrintable::SetTransparent(bool value) {
  transparent_ = value;
  Invalidate();
}

// Only a control that is visible and disabled gives false.
bool TRbPrintable::CountsAsEnabled() const { return Enabled() || !Visible(); }

std::unique_ptr<TRbPrintableEditor> TRbPrintable::CreateEditor() { return nullptr; }

void TRbPrintable::AlignNow() {
  if (!alignToBand_) return;
  // SetBounds calls AlignNow while alignToBand_ is set; the flag keeps the move made here from
  // starting another alignment.
  aligningNow_ = true;
  const TRbCustomBand* band = ParentBand();
  SetLeft(RbAlignedLeft(alignment_, band != nullptr, band ? band->Width() : 0, Width(), Left()));
  aligningNow_ = false;
}

void TRbPrintable::PrepareToPrint() {
  isPrinting_ = true;
  runPrinter_ = parentReport_ ? parentReport_->ReportPrinter() : nullptr;
}

void TRbPrintable::EndPrinting() { isPrinting_ = false; }

void TRbPrintable::ControllerNotification(TComponent*, int operation) {
  if (operation == 2) AlignNow();
}

void TRbPrintable::PrintAt(int offsetX, int offsetY) {
  TCustomBandReport* report = parentReport_;
  // The frame needs a report that draws or exports, and at least one side to draw.
  if (!report || !(report->DrawToCanvas || report->Exporting) || !frame_.HasSides()) return;
  TRbPrinter* printer = report->ReportPrinter();
  if (!printer || !printer->PageCanvas()) return;
  // Stored lengths are used because they share the offsets' unit, tenths of a millimetre, whatever
  // units the object shows.
  const double left = offsetX + size_.Stored(TRbPrintableSize::LeftIx);
  const double top = offsetY + size_.Stored(TRbPrintableSize::TopIx);
  // Right and bottom are converted from their full positions, not as a converted width added to
  // the left, so controls that meet at one position get the same device coordinate.
  const TRect r{printer->HorzPos(left), printer->VertPos(top),
                printer->HorzPos(left + size_.Stored(TRbPrintableSize::WidthIx)),
                printer->VertPos(top + size_.Stored(TRbPrintableSize::HeightIx))};
  if (report->DrawToCanvas) frame_.DrawFrame(*printer->PageCanvas(), r, printer->ScaleX(), printer->ScaleY());
  if (report->Exporting && report->ExportFilter)
    frame_.ExportFrame(*report->ExportFilter, r, printer->ScaleX(), printer->ScaleY());
}

void TRbPrintable::PrintClipped(int offsetX, int offsetY) {
  // The base prints all it has in one go; a control that stops at the page end overrides.
  TRbPrintable::PrintAt(offsetX, offsetY);
  printComplete_ = true;
}

void TRbPrintable::SetZoom(int zoom) {
  size_.Zoom = zoom;
  size_.ApplyZoom();
}

void TRbPrintable::AttachToReport(TCustomBandReport* report) {
  // Set before the null check, so passing null detaches the control and leaves its zoom and font
  // size as they were.
  parentReport_ = report;
  if (!report) return;
  size_.ReportFontSize = std::abs(report->Font.Size());
  size_.Zoom = report->Zoom();
  ReapplyPosition();
}

void TRbPrintable::ReapplyPosition() {
  // Top and left are applied again from the stored lengths, through the size's own units.
  size_.Set(TRbPrintableSize::TopIx, size_.Get(TRbPrintableSize::TopIx));
  // Each Set pushes all four pixel bounds to the control, so width and height are refreshed here
  // too.
  size_.Set(TRbPrintableSize::LeftIx, size_.Get(TRbPrintableSize::LeftIx));
}

void TRbPrintable::SetParent(TRbControl* parent) {
  TRbControl::SetParent(parent);
  if (auto* report = dynamic_cast<TCustomBandReport*>(parent)) {
    // Units are selected before attaching, because ReapplyPosition reads and writes through the
    // active units.
    size_.SelectUnits(report->Units());
    AttachToReport(report);
  } else if (auto* band = dynamic_cast<TRbCustomBand*>(parent)) {
    // A band that has no report yet still supplies its units, and the position is reapplied
    // without a zoom change.
    size_.SelectUnits(band->Size().ActiveUnits());
    if (band->ParentReport())
      AttachToReport(band->ParentReport());
    else
      ReapplyPosition();
  }
}

void TRbPrintable::SetBounds(int left, int top, int width, int height) {
  if (size_.ApplyingToControl) {
    // The size object is calling back, so only the pixels change. Storing them again would call
    // Set, which would call back here without end.
    TRbControl::SetBounds(left, top, width, height);
    if (parentReport_) parentReport_->RequestDesignRepaint();
  } else if (IsLoading()) {
    // Each of the Left, Top, Width and Height properties passes the other three as they are
    // now: only the one that differs is the value read.
    if (left != 0 && left != Left()) Streamed.Left = left;
    // In this branch the values are only recorded; Loaded decides later whether they are needed.
    if (top != 0 && top != Top()) Streamed.Top = top;
    if (width != 0 && width != Width()) Streamed.Width = width;
    if (height != 0 && height != Height()) Streamed.Height = height;
  } else {
    // The arguments are pixels, so the size works in pixels until RestoreUnits brings the object's
    // own units back.
    size_.UsePixelsTemporarily();
    // The two arrays run in parallel: values[i] belongs to indexes[i]. A length is stored only
    // when its unrounded pixel value differs, so 37.8 against a requested 38 is stored, while an
    // exact 38 is left alone.
    const int values[] = {height, width, top, left};
    const int indexes[] = {TRbPrintableSize::HeightIx, TRbPrintableSize::WidthIx, TRbPrintableSize::TopIx,
                           TRbPrintableSize::LeftIx};
    for (int i = 0; i < 4; ++i)
      if (size_.Get(indexes[i]) != values[i]) size_.Set(indexes[i], values[i]);
    size_.RestoreUnits();
    // Lengths that round back to the same pixels leave the size alone; the bounds still follow.
    if (Left() != left || Top() != top || Width() != width || Height() != height)
      TRbControl::SetBounds(left, top, width, height);
  }
  // A resize or move can break the alignment, so it is restored here.
  if (alignToBand_ && !aligningNow_) AlignNow();
}

void TRbPrintable::Loaded() {
  TRbControl::Loaded();
  size_.AfterLoading();
  // Read after AfterLoading, because a non-zero bound found here wins over the streamed pixel
  // value; only zeros are filled in.
  const TRbPixelBounds applied{Left(), Top(), Width(), Height()};
  const TRbPixelBounds loaded = RbLoadedBounds(applied, Streamed);
  if (!(loaded == applied)) SetBounds(loaded.Left, loaded.Top, loaded.Width, loaded.Height);
}

void TRbPrintable::PaintDesign(TCanvas& canvas) {
  if (isPrinting_) return;
  const int w = Width(), h = Height();
  if (!transparent_) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clWhite;
    canvas.FillRect(TRect{0, 0, w, h});
  }
  canvas.Pen.Color = clBlack;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = psSolid;
  auto mark = [&canvas](int x1, int y1, int x2, int y2, int x3, int y3) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x3, y3);
  };
  // Each corner mark has arms of 3 pixels. With w = 100 the right-hand ones run from x = 96 to 99,
  // the last column.
  mark(0, 3, 0, 0, 3, 0);
  mark(0, h - 4, 0, h - 1, 3, h - 1);
  mark(w - 4, 0, w - 1, 0, w - 1, 3);
  mark(w - 4, h - 1, w - 1, h - 1, w - 1, h - 4);
  // Pixels per tenth of a millimetre: at zoom 100 and 96 pixels per inch, 100 * 96 / 254 / 100 is
  // about 0.378.
  const double scale = Zoom() * Screen->PixelsPerInch() / 254.0 / 100.0;
  frame_.DrawFrame(canvas, TRect{0, 0, w - 1, h - 1}, scale, scale);
}
