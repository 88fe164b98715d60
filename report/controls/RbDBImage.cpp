/*
 * Loads the picture held in a memo field and prints it into the control's box, stretched, at
 * natural size or fitted to scale. PrepareToPrint binds the field, each print decodes its current
 * bytes through RbPictureFromField, and the virtual DrawPicture chooses how the result is placed;
 * EndPrinting drops the field again. Both classes also hand the picture over through
 * RbHandOverGraphic and finish their print in the base class.
 */
#include "RbDBImage.h"

#include <cmath>

#include "BitmapGraphic.h"
#include "Canvas.h"
#include "DataSet.h"
#include "Field.h"
#include "layout/RbBandReport.h"
#include "RbImage.h"
#include "output/RbPrinter.h"
#include "RbShape.h"
#include "Streams.h"

// Finds the format by trial: the registered formats are tried in order, and the first that loads
// without an exception and is not empty wins. The caller owns the result; null stands for a
// missing field, another field type, no bytes or no matching format.
std::unique_ptr<TGraphic> RbPictureFromField(const TField* field) {
  if (!field || field->DataType != ftMemo || field->IsNull()) return nullptr;
  const std::string bytes = field->AsString();
  if (bytes.empty()) return nullptr;
  for (const TPicture::Format& format : TPicture::Formats()) {
    std::unique_ptr<TGraphic> graphic = format.Create();
    try {
      // Each attempt gets its own stream and graphic, so a failed load leaves nothing behind for
      // the next format.
      TMemoryStream stream;
      stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      // Writing leaves the position at the end; without the rewind the loader would find nothing
      // to read.
      stream.SetPosition(0);
      graphic->LoadFromStream(stream);
    } catch (const std::exception&) {
      continue;  // not this format
    }
    if (!graphic->Empty()) return graphic;
  }
  return nullptr;
}

TRbDBImage::TRbDBImage(TComponent* owner) : TRbPrintable(owner) { SetBounds(Left(), Top(), 105, 105); }

// The dataset is not a component of the report: like the text controls' dataset it is set by
// the program, not stored.
const TClassInfo& TRbDBImage::StaticClassInfo() {
  using D = TRbDBImage;
  static const TClassInfo info = TClassBuilder<D>("TRbDBImage", &TRbPrintable::StaticClassInfo())
                                     .String("DataField", &D::DataField, &D::DataField)
                                     .Boolean("Center", &D::Center, &D::Center)
                                     .Default(1)
                                     .Boolean("Stretch", &D::Stretch, &D::Stretch)
                                     .Default(0)
                                     .Factory([](TComponent* owner) { return new TRbDBImage(owner); })
                                     .Build();
  return info;
}

void TRbDBImage::PrepareToPrint() {
  TRbPrintable::PrepareToPrint();
  // The field may be null from here on, without a dataset for instance; RbPictureFromField then
  // returns no picture.
  boundField_ = DataSet ? DataSet->FindField(DataField) : nullptr;
}

void TRbDBImage::EndPrinting() {
  boundField_ = nullptr;
  TRbPrintable::EndPrinting();
}

// Reports the control's own height unless a memo field is bound. With one, a bitmap asks for its
// own pixel height, and an empty field or a picture of another kind for 0.
void TRbDBImage::GetExpandedHeight(double& height) {
  height = Height();
  if (!boundField_ || boundField_->DataType != ftMemo) return;
  const auto graphic = RbPictureFromField(boundField_);
  height = dynamic_cast<const TBitmapGraphic*>(graphic.get()) ? graphic->Height() : 0;
}

void TRbDBImage::FillEmpty(TCanvas& canvas, const TRect& box) const {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(box);
}

// Draws at natural size from the top left of `from`, cut off at `clip`. The report and its printer
// are used unchecked, so callers must have made sure of both, as the PrintAt methods do.
void TRbDBImage::DrawNatural(TCanvas& canvas, const TGraphic& graphic, const TRect& clip, const TRect& from) {
  TRbPrinter& printer = *ParentReport()->ReportPrinter();
  // The saved state brings back the earlier clip region, which would otherwise limit whatever is
  // drawn next.
  const int saved = canvas.SaveDC();
  canvas.IntersectClipRect(clip);
  const TSize natural = RbNaturalDeviceSize(graphic.Width(), graphic.Height(), printer);
  TRect r{from.Left, from.Top, from.Left + natural.cx, from.Top + natural.cy};
  if (Center) {
    // The offset is negative for a picture larger than the control: 400 pixels in 300 give -50, so
    // both sides lose the same amount.
    const int dx = (printer.HorzSize(Size().Stored(TRbPrintableSize::WidthIx)) - natural.cx) / 2;
    const int dy = (printer.VertSize(Size().Stored(TRbPrintableSize::HeightIx)) - natural.cy) / 2;
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  graphic.Draw(canvas, r);
  canvas.RestoreDC(saved);
}

// With Stretch a missing picture is replaced by a fill in the control's colour; without Stretch
// nothing is drawn.
void TRbDBImage::DrawPicture(TCanvas& canvas, const TGraphic* graphic, const TRect& box) {
  if (Stretch) {
    if (graphic)
      graphic->Draw(canvas, box);
    else
      FillEmpty(canvas, box);
  } else if (graphic) {
    DrawNatural(canvas, *graphic, box, box);
  }
}

void TRbDBImage::PrintAt(int offsetX, int offsetY) {
  RbHandOverGraphic(*this, offsetX, offsetY);
  TCustomBandReport* report = ParentReport();
  TRbPrinter* printer = report ? report->ReportPrinter() : nullptr;
  if (TCanvas* canvas = printer ? printer->PageCanvas() : nullptr) {
    const auto graphic = RbPictureFromField(boundField_);
    DrawPicture(*canvas, graphic.get(), RbDeviceBox(*this, *printer, offsetX, offsetY));
  }
  TRbPrintable::PrintAt(offsetX, offsetY);
}

// Shows a caption in place of the picture: the field's display name if the dataset has the field,
// otherwise the control's name.
void TRbDBImage::PaintDesign(TCanvas& canvas) {
  const TRect client{0, 0, Width(), Height()};
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(client);
  std::string label = Name();
  if (DataSet)
    if (const TField* field = DataSet->FindField(DataField)) label = field->DisplayName();
  const std::string text = "(" + label + ")";
  const TSize extent = canvas.TextExtent(text);
  canvas.Brush.Style = bsClear;
  canvas.TextOut((client.Right - extent.cx) / 2, (client.Bottom - extent.cy) / 2, text);
}

TRbGrDBImage::TRbGrDBImage(TComponent* owner) : TRbDBImage(owner) {}

const TClassInfo& TRbGrDBImage::StaticClassInfo() {
  using G = TRbGrDBImage;
  // FitMode's names stand in the order of TFitMode's values.
  static const TClassInfo info =
      TClassBuilder<G>("TRbGrDBImage", &TRbDBImage::StaticClassInfo())
          .Boolean("ClipImage", &G::ClipImage, &G::ClipImage)
          .Default(0)
          .Enumeration("FitMode", {"fmProportional", "fmKeepWidth", "fmKeepHeight", "fmInsideProp"}, &G::FitMode,
                       &G::FitMode)
          .Default(fmProportional)
          .Factory([](TComponent* owner) { return new TRbGrDBImage(owner); })
          .Build();
  return info;
}

// Example: a 400 x 100 picture in a 200 x 100 box has aspect 4 and ratios 2 and 1. fmKeepWidth and
// fmInsideProp give 200 x 50. fmKeepHeight and fmProportional give 400 x 100, wider than the box.
// A picture or box without a positive size returns the box unchanged.
TRect TRbGrDBImage::FittedRect(int width, int height, const TRect& box) const {
  TRect r = box;
  if (width <= 0 || height <= 0) return r;
  const double aspect = static_cast<double>(width) / height;
  const int bw = box.Right - box.Left, bh = box.Bottom - box.Top;
  if (bw <= 0 || bh <= 0) return r;
  // Fitting is computed in device pixels throughout, so it is to scale on any device.
  auto keepWidth = [&] {
    const int h = static_cast<int>(std::lround(bw / aspect));
    r.Bottom = r.Top + h;
    if (Center) {
      // Half the difference moves the top either way: a height of 50 in a box of 100 moves it down
      // by 25, a height of 150 up by 25.
      r.Top -= (h - bh) / 2;
      r.Bottom = r.Top + h;
    }
  };
  auto keepHeight = [&] {
    const int w = static_cast<int>(std::lround(bh * aspect));
    r.Right = r.Left + w;
    if (Center) {
      r.Left -= (w - bw) / 2;
      r.Right = r.Left + w;
    }
  };
  const double widthRatio = static_cast<double>(width) / bw, heightRatio = static_cast<double>(height) / bh;
  switch (FitMode) {
    case fmKeepWidth:
      keepWidth();
      break;
    case fmKeepHeight:
      keepHeight();
      break;
    case fmProportional:
      // Takes the mode that covers the whole box, so the picture may reach beyond it in one
      // direction.
      if (widthRatio < heightRatio)
        keepWidth();
      else
        keepHeight();
      break;
    case fmInsideProp:
      // The opposite choice: the picture stays within the box and is centred in the free direction
      // whatever Center says.
      if (widthRatio >= heightRatio) {
        const int h = static_cast<int>(std::lround(bw / aspect));
        r.Top = box.Top + (bh - h) / 2;
        r.Bottom = r.Top + h;
      } else {
        const int w = static_cast<int>(std::lround(bh * aspect));
        r.Left = box.Left + (bw - w) / 2;
        r.Right = r.Left + w;
      }
      break;
  }
  return r;
}

void TRbGrDBImage::DrawPicture(TCanvas& canvas, const TGraphic* graphic, const TRect& box) {
  // A picture of height 0 is treated as none. Such cases, and Stretch, go to the base class, so
  // FittedRect sees only pictures with a height.
  if (Stretch || !graphic || graphic->Height() == 0) {
    TRbDBImage::DrawPicture(canvas, graphic && graphic->Height() > 0 ? graphic : nullptr, box);
    return;
  }
  const TRect fitted = FittedRect(graphic->Width(), graphic->Height(), box);
  // ClipImage keeps the natural size and shows the part inside the fitted rectangle; otherwise the
  // picture is scaled to that rectangle.
  if (ClipImage) {
    DrawNatural(canvas, *graphic, fitted, fitted);
  } else {
    const int saved = canvas.SaveDC();
    canvas.IntersectClipRect(fitted);
    graphic->Draw(canvas, fitted);
    canvas.RestoreDC(saved);
  }
}

void TRbGrDBImage::PrintAt(int offsetX, int offsetY) {
  TCustomBandReport* report = ParentReport();
  TRbPrinter* printer = report ? report->ReportPrinter() : nullptr;
  if (TCanvas* canvas = printer ? printer->PageCanvas() : nullptr) {
    const auto graphic = RbPictureFromField(BoundField());
    DrawPicture(*canvas, graphic.get(), RbDeviceBox(*this, *printer, offsetX, offsetY));
  }
  // Calls TRbPrintable directly: going through TRbDBImage::PrintAt would draw the picture and hand
  // it over a second time.
  TRbPrintable::PrintAt(offsetX, offsetY);
  RbHandOverGraphic(*this, offsetX, offsetY);
}
