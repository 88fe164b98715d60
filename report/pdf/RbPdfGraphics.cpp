#include "RbPdfGraphics.h"

#include <cmath>
#include <memory>

#include "Bitmap.h"
#include "Canvas.h"
#include "controls/RbBackgroundShape.h"
#include "controls/RbDBImage.h"
#include "common/RbError.h"
#include "controls/RbImage.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "controls/RbShape.h"

namespace {

constexpr std::intptr_t kPictureScaledTag = 999;     // the picture's own pixels, scaled to the box
constexpr std::intptr_t kPrinterPixelsTag = 12345;  // the picture's pixels at printer resolution

struct TDeviceSize {
  double W = 0, H = 0;
};

// The control's size in device units: a background shape carries device units as its pixel
// bounds; a band control's layout size is converted by the printer of the page.
TDeviceSize DeviceSizeOf(const TRbPrintable& control, const TRbPdfGraphicScale& scale) {
  if (!scale.Printer || dynamic_cast<const TRbBackgroundShape*>(&control))
    return {static_cast<double>(control.Width()), static_cast<double>(control.Height())};
  return {static_cast<double>(scale.Printer->HorzSize(control.Size().Stored(TRbPrintableSize::WidthIx))),
          static_cast<double>(scale.Printer->VertSize(control.Size().Stored(TRbPrintableSize::HeightIx)))};
}

// A picture's pixels at screen resolution, in device units.
TSize NaturalSize(const TGraphic& graphic, const TRbPdfGraphicScale& scale) {
  if (scale.Printer) return RbNaturalDeviceSize(graphic.Width(), graphic.Height(), *scale.Printer);
  return {graphic.Width(), graphic.Height()};
}

// ---- shapes

TPDFItemRec ShapeItem(int code, double x, double y, const TDeviceSize& size, const TPen& pen,
                      const TRbPdfGraphicScale& scale) {
  TPDFItemRec item;
  item.Kind = pikShape;
  item.ShapeCode = code;
  item.X = x * scale.Horz;
  item.Y = y * scale.Vert;
  item.Width = size.W * scale.Horz;
  item.Height = size.H * scale.Vert;
  item.LineWidth = pen.Width * scale.Horz;
  item.LineColor = pen.Color;
  return item;
}

// A filled figure when the brush is not clear, else an outline; then the outline again when
// the pen is visible, so that the border lies over the fill.
void AddShape(std::vector<TPDFItemRec>& items, int code, double x, double y, const TDeviceSize& size,
              const TPen& pen, const TBrush& brush, const TRbPdfGraphicScale& scale) {
  TPDFItemRec item = ShapeItem(code, x, y, size, pen, scale);
  item.FillColor = brush.Color;
  item.Fill = brush.Style != bsClear;
  items.push_back(item);
  if (pen.Style != psClear) {
    item.Fill = false;
    items.push_back(item);
  }
}

// ---- pictures

// A bitmap that could not be made (too large for memory).
struct TPictureNotDrawn {
  int Width = 0, Height = 0;
};

// A bitmap of the given size, white, with the picture drawn into `rect`.
QImage RenderGraphic(const TGraphic& graphic, int width, int height, const TRect& rect) {
  TBitmap bitmap(width, height);
  if (width > 0 && height > 0 && bitmap.Empty()) throw TPictureNotDrawn{width, height};
  graphic.Draw(bitmap.Canvas(), rect);
  return bitmap.Image();
}

// The rendered picture, its display scales and its offset within the control's box.
struct TRendered {
  QImage Image;
  double ScaleX = 1, ScaleY = 1;
  double Dx = 0, Dy = 0;
};

// The bitmap is the picture at its own size, shown over the given device size.
TRendered OwnSizeShownAs(const TGraphic& graphic, double width, double height) {
  TRendered r;
  r.Image = RenderGraphic(graphic, graphic.Width(), graphic.Height(), {0, 0, graphic.Width(), graphic.Height()});
  r.ScaleX = width / graphic.Width();
  r.ScaleY = height / graphic.Height();
  return r;
}

TRendered RenderImage(const TRbImage& control, const TGraphic& graphic, const TDeviceSize& box,
                      const TRbPdfGraphicScale& scale) {
  const int wc = static_cast<int>(box.W), hc = static_cast<int>(box.H);
  if (control.Tag == kPictureScaledTag && &control != scale.PageBackground)
    return OwnSizeShownAs(graphic, box.W, box.H);
  TRendered r;
  if (control.Stretch() || &control == scale.PageBackground) {
    r.Image = RenderGraphic(graphic, wc, hc, {0, 0, wc, hc});
  } else if (control.Tag == kPrinterPixelsTag) {
    // The picture's pixels are printer pixels: shown at screen resolution / printer resolution.
    const double ratio = scale.PrinterDpi > 0 ? scale.ScreenPpi / scale.PrinterDpi : 1.0;
    const int height = static_cast<int>(std::lround(hc * ratio));
    r.Image = RenderGraphic(graphic, wc, height, {0, 0, graphic.Width(), graphic.Height()});
    r.ScaleX = r.ScaleY = ratio;
  } else {
    // At its natural size, clipped to the box; centred as the page shows it.
    const TSize natural = NaturalSize(graphic, scale);
    int left = 0, top = 0;
    if (control.Center()) {
      left = (wc - natural.cx) / 2;
      top = (hc - natural.cy) / 2;
    }
    r.Image = RenderGraphic(graphic, wc, hc, {left, top, left + natural.cx, top + natural.cy});
  }
  return r;
}

// Fitted inside the box keeping the picture's proportions, centred on the side that is left
// over.
TRendered FitInside(const TGraphic& graphic, const TDeviceSize& box) {
  const double pw = graphic.Width(), ph = graphic.Height();
  double w = box.W, h = box.H, dx = 0, dy = 0;
  if (pw / box.W >= ph / box.H) {
    h = std::round(ph / (pw / box.W));
    dy = std::floor((box.H - h) / 2);
  } else {
    w = std::round(pw / (ph / box.H));
    dx = std::floor((box.W - w) / 2);
  }
  TRendered r = OwnSizeShownAs(graphic, w, h);
  r.Dx = dx;
  r.Dy = dy;
  return r;
}

TRendered RenderGrDBImage(const TRbGrDBImage& control, const TGraphic& graphic, const TDeviceSize& box,
                          const TRbPdfGraphicScale& scale) {
  if (control.FitMode == fmInsideProp) return FitInside(graphic, box);
  const double aspect = static_cast<double>(graphic.Width()) / graphic.Height();
  double w = box.W, h = box.H;
  switch (control.FitMode) {
    case fmKeepWidth:
      h = std::trunc(box.W / aspect);
      break;
    case fmKeepHeight:
      w = std::trunc(box.H * aspect);
      break;
    default:  // proportional: the side that is relatively larger keeps the box
      if (graphic.Width() / box.W >= graphic.Height() / box.H)
        w = std::trunc(box.H * aspect);
      else
        h = std::trunc(box.W / aspect);
      break;
  }
  if (!control.ClipImage) return OwnSizeShownAs(graphic, w, h);
  // Clipped: the picture at its natural size in a box-sized bitmap, shown over the fitted size.
  const TSize natural = NaturalSize(graphic, scale);
  const int wc = static_cast<int>(box.W), hc = static_cast<int>(box.H);
  TRendered r;
  r.Image = RenderGraphic(graphic, wc, hc, {0, 0, natural.cx, natural.cy});
  r.ScaleX = wc > 0 ? w / wc : 1;
  r.ScaleY = hc > 0 ? h / hc : 1;
  return r;
}

void AddImage(std::vector<TPDFItemRec>& items, const TRendered& r, double x, double y,
              const TRbPdfGraphicScale& scale) {
  if (r.Image.isNull() || r.Image.width() <= 0 || r.Image.height() <= 0) return;
  TPDFItemRec item;
  item.Kind = pikImage;
  const double left = x + r.Dx, top = y + r.Dy;
  // Y is the picture's lower edge: its top lies at the box's top (or the fitted offset).
  item.X = left * scale.Horz;
  item.Y = (top + r.Image.height() * r.ScaleY) * scale.Vert;
  item.Width = r.Image.width() * scale.Horz;
  item.Height = r.Image.height() * scale.Vert;
  item.ScaleX = r.ScaleX;
  item.ScaleY = r.ScaleY;
  EncodePdfImage(r.Image, item);
  items.push_back(std::move(item));
}

bool Usable(const TGraphic* graphic) {
  return graphic && !graphic->Empty() && graphic->Width() > 0 && graphic->Height() > 0;
}

std::vector<TPDFItemRec> GraphicItems(const TRbPrintable& control, double x, double y,
                                      const TRbPdfGraphicScale& scale) {
  std::vector<TPDFItemRec> items;
  const TDeviceSize box = DeviceSizeOf(control, scale);
  if (const auto* rule = dynamic_cast<const TRbHRule*>(&control)) {
    // A clear pen draws no rule on the page, so none is written either.
    if (rule->Pen.Style != psClear) items.push_back(ShapeItem(pscHorzLine, x, y, box, rule->Pen, scale));
  } else if (const auto* shape = dynamic_cast<const TRbShape*>(&control)) {
    AddShape(items, PdfShapeCode(shape->Shape), x, y, box, shape->Pen, shape->Brush, scale);
  } else if (const auto* pdfShape = dynamic_cast<const TRbPDFShape*>(&control)) {
    AddShape(items, PdfShapeCode(pdfShape->ShapeType), x, y, box, pdfShape->Pen, pdfShape->Brush, scale);
  } else if (const auto* background = dynamic_cast<const TRbBackgroundShape*>(&control)) {
    AddShape(items, pscRectangle, x, y, box, background->Pen, background->Brush, scale);
  } else if (const auto* image = dynamic_cast<const TRbImage*>(&control)) {
    const TGraphic* graphic = image->Picture().Graphic();
    if (Usable(graphic)) AddImage(items, RenderImage(*image, *graphic, box, scale), x, y, scale);
  } else if (const auto* dbImage = dynamic_cast<const TRbDBImage*>(&control)) {
    const std::unique_ptr<TGraphic> graphic = RbPictureFromField(dbImage->BoundField());
    if (!Usable(graphic.get())) return items;
    const auto* fitted = dynamic_cast<const TRbGrDBImage*>(dbImage);
    TRendered rendered;
    if (dbImage->Stretch)
      rendered = OwnSizeShownAs(*graphic, box.W, box.H);
    else if (fitted)
      rendered = RenderGrDBImage(*fitted, *graphic, box, scale);
    else
      rendered = FitInside(*graphic, box);
    AddImage(items, rendered, x, y, scale);
  }
  return items;
}

}  // namespace

int PdfShapeCode(int shapeKind) {
  switch (shapeKind) {
    case rbsRectangle:
      return pscRectangle;
    case rbsCircle:
      return pscEllipse;
    case rbsVertLine:
      return pscVertLine;
    case rbsHorLine:
      return pscHorzLine;
    case rbsTopAndBottom:
      return pscTopAndBottom;
    case rbsRightAndLeft:
      return pscLeftAndRight;
    default:
      return pscRoundRect;
  }
}

std::vector<TPDFItemRec> PdfGraphicItems(const TRbPrintable& control, double x, double y,
                                         const TRbPdfGraphicScale& scale) {
  try {
    return GraphicItems(control, x, y, scale);
  } catch (const TPictureNotDrawn& failed) {
    // A picture left out would leave a silent gap on the page.
    throw ERbError(RbResFormat(rsRbPictureNotDrawn, {control.Name(), failed.Width, failed.Height}));
  }
}
