/*
 * Prints, paints and streams a band control's picture, with free helpers for device size, picture
 * bytes and export. Setting a graphic, reading one from the stream and changing a layout option
 * all end in PictureChanged, which applies AutoSize and repaints. PrintAt offers the control to
 * the export filter first and then draws on the page canvas if there is one. TRbPictureData refers
 * to the image's own picture and reports a finished read through OnRead.
 */
#include "RbImage.h"

#include <cmath>

#include "Canvas.h"
#include "Exceptions.h"
#include "Filer.h"
#include "layout/RbBandReport.h"
#include "output/RbPrinter.h"
#include "RbShape.h"
#include "Screen.h"
#include "Streams.h"
#include "TypeInfo.h"
#include "UiExceptions.h"

TSize RbNaturalDeviceSize(int width, int height, const TRbPrinter& printer) {
  // With a screen at 96 pixels per inch, a 96 pixel width gives 254 before the printer's scale and
  // 508 with a ScaleX of 2.
  const double ppi = Screen->PixelsPerInch();
  return {static_cast<int>(std::lround(width / ppi * 254 * printer.ScaleX())),
          static_cast<int>(std::lround(height / ppi * 254 * printer.ScaleY()))};
}

void RbWritePicture(TStream& stream, const TPicture& picture) {
  // Without a graphic the name is empty and a single zero byte is written, which RbReadPicture
  // takes as an empty picture.
  const std::string name = picture.Graphic() ? picture.Graphic()->ClassName() : std::string();
  const auto length = static_cast<unsigned char>(name.size());
  stream.WriteBuffer(&length, 1);
  if (length) stream.WriteBuffer(name.data(), length);
  if (picture.Graphic()) picture.Graphic()->SaveToStream(stream);
}

void RbReadPicture(TStream& stream, TPicture& picture) {
  unsigned char length = 0;
  stream.ReadBuffer(&length, 1);
  std::string name(length, '\0');
  if (length) stream.ReadBuffer(name.data(), length);
  if (name.empty()) {
    picture.SetGraphic(nullptr);
    return;
  }
  for (const TPicture::Format& format : TPicture::Formats()) {
    std::unique_ptr<TGraphic> graphic = format.Create();
    if (graphic->ClassName() != name) continue;
    // Loads into the new graphic before handing it over, so an exception here discards that one
    // and never touches the picture.
    graphic->LoadFromStream(stream);
    picture.SetGraphic(std::move(graphic));
    return;
  }
  throw EInvalidGraphic("Unknown picture format " + name);
}

void RbHandOverGraphic(TRbPrintable& control, int offsetX, int offsetY) {
  TCustomBandReport* report = control.ParentReport();
  // The device position is worked out from the report's printer, so without one there is nothing
  // to hand over.
  if (!report || !report->Exporting || !report->ExportFilter || !report->ReportPrinter()) return;
  const TRect box = RbDeviceBox(control, *report->ReportPrinter(), offsetX, offsetY);
  report->ExportFilter->PutGraphic(&control, box.Left, box.Top);
}

TRbImage::TRbImage(TComponent* owner) : TRbPrintable(owner) {
  SetBounds(Left(), Top(), 105, 105);
  // Streaming fills picture_ without passing through SetGraphic, so this callback is what applies
  // AutoSize and repaints after a load.
  pictureData_.OnRead = [this] { PictureChanged(); };
}

const TClassInfo& TRbImage::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbImage>("TRbImage", &TRbPrintable::StaticClassInfo())
          .Boolean("AutoSize", &TRbImage::AutoSize, &TRbImage::SetAutoSize)
          .Default(0)
          .Boolean("Center", &TRbImage::Center, &TRbImage::SetCenter)
          .Default(0)
          .Boolean("Stretch", &TRbImage::Stretch, &TRbImage::SetStretch)
          .Default(0)
          .Object("Picture", &TRbImage::PictureObject, nullptr)
          .Boolean("Visible", &TRbImage::Visible, &TRbImage::Visible)
          .Default(0)
          .Factory([](TComponent* owner) { return new TRbImage(owner); })
          .Build();
  return info;
}

void TRbImage::SetGraphic(const TGraphic* graphic) {
  if (!graphic) {
    picture_.SetGraphic(nullptr);
  } else {
    std::unique_ptr<TGraphic> copy;
    // Finds the registered format of the same class to get an empty graphic to assign into; the
    // caller keeps its own. An unknown class raises before picture_ is changed.
    for (const TPicture::Format& format : TPicture::Formats()) {
      auto candidate = format.Create();
      if (candidate->ClassName() == graphic->ClassName()) {
        copy = std::move(candidate);
        break;
      }
    }
    if (!copy) throw EInvalidGraphic("Unknown picture format " + graphic->ClassName());
    copy->Assign(graphic);
    picture_.SetGraphic(std::move(copy));
  }
  PictureChanged();
}

void TRbImage::PictureChanged() {
  // A picture without a size keeps the present bounds, so emptying it does not collapse the
  // control to nothing.
  if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void TRbImage::SetAutoSize(bool value) {
  autoSize_ = value;
  PictureChanged();
}

void TRbImage::SetCenter(bool value) {
  center_ = value;
  PictureChanged();
}

void TRbImage::SetStretch(bool value) {
  stretch_ = value;
  PictureChanged();
}

void TRbImage::PrintAt(int offsetX, int offsetY) {
  RbHandOverGraphic(*this, offsetX, offsetY);
  TCustomBandReport* report = ParentReport();
  TRbPrinter* printer = report ? report->ReportPrinter() : nullptr;
  TCanvas* canvas = printer ? printer->PageCanvas() : nullptr;
  const TGraphic* graphic = picture_.Graphic();
  if (canvas && graphic && !graphic->Empty()) {
    const TRect box = RbDeviceBox(*this, *printer, offsetX, offsetY);
    if (stretch_) {
      graphic->Draw(*canvas, box);
    } else {
      // The clip is set between save and restore so that it does not cut off what is drawn on the
      // page afterwards.
      const int saved = canvas->SaveDC();
      canvas->IntersectClipRect(box);
      const TSize natural = RbNaturalDeviceSize(graphic->Width(), graphic->Height(), *printer);
      TRect r{box.Left, box.Top, box.Left + natural.cx, box.Top + natural.cy};
      if (center_) {
        // Half of the spare room goes on each side: a box 300 wide with a picture of 200 shifts it
        // by 50. A picture of 400 shifts by -50 and is cropped equally left and right.
        const int dx = (printer->HorzSize(Size().Stored(TRbPrintableSize::WidthIx)) - natural.cx) / 2;
        const int dy = (printer->VertSize(Size().Stored(TRbPrintableSize::HeightIx)) - natural.cy) / 2;
        r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
      }
      graphic->Draw(*canvas, r);
      canvas->RestoreDC(saved);
    }
  }
  // Runs even when there was no canvas or no graphic to draw.
  TRbPrintable::PrintAt(offsetX, offsetY);
}

void TRbImage::PaintDesign(TCanvas& canvas) {
  const int w = Width(), h = Height();
  if (const TGraphic* graphic = picture_.Graphic(); graphic && !graphic->Empty()) {
    TRect r{0, 0, w, h};
    if (!stretch_) {
      // The design view counts picture pixels at the zoom, rounded down: 33 pixels at 150 percent
      // give 49.
      const int pw = graphic->Width() * Zoom() / 100, ph = graphic->Height() * Zoom() / 100;
      r = center_ ? TRect{(w - pw) / 2, (h - ph) / 2, (w - pw) / 2 + pw, (h - ph) / 2 + ph} : TRect{0, 0, pw, ph};
    }
    const int saved = canvas.SaveDC();
    canvas.IntersectClipRect({0, 0, w, h});
    graphic->Draw(canvas, r);
    canvas.RestoreDC(saved);
  }
  // The frame comes after the picture and its clip, with a clear brush so that it does not paint
  // over the picture.
  canvas.Pen.Style = psDash;
  canvas.Pen.Color = clBlack;
  canvas.Pen.Width = 1;
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(0, 0, w, h);
}

const TClassInfo& TRbPictureData::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRbPictureData>("TRbPictureData", &TPersistent::StaticClassInfo()).Build();
  return info;
}

void TRbPictureData::DefineProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "Data",
      [this](TStream& s) {
        RbReadPicture(s, picture_);
        if (OnRead) OnRead();
      },
      [this](TStream& s) { RbWritePicture(s, picture_); }, picture_.Graphic() != nullptr);
}
