/*
 * Draws a plot label as text or as an image and reports how thick its row must be. CalcMargins
 * turns the font-relative margins into pixels on the canvas at hand; RequiredThickness and Draw
 * both run it first, so DrawImage and the two text branches work with margins that match the
 * current font. A change of caption, margins or font is passed on as a layout change because it
 * can alter the thickness, while alignment and image choice are passed on as plain changes.
 */
#include "PlotLabel.h"

#include "ImageList.h"
#include "MathUtils.h"
#include "PlotComponent.h"
#include "PlotText.h"

TxPlotLabel::TxPlotLabel(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                         TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotLayoutObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetObjectKind(xokLabel);
  SetHorizontal(true);
  TFont font;
  font.Name = "Arial";
  font.SetSize(14);
  font.Style = fsBold;
  font.Color = clWhite;
  font_.Assign(font);
  // Hooked only after the default font is assigned, so that building a label does not report a
  // layout change through it.
  font_.OnChange = [this] { DoLayoutChange(); };
}

const TClassInfo& TxPlotLabel::StaticClassInfo() {
  using L = TxPlotLabel;
  // The defaults given here repeat the initial values of the fields in the header; change both
  // together.
  static const TClassInfo info =
      TClassBuilder<L>("TxPlotLabel", &TxPlotLayoutObject::StaticClassInfo())
          .String("Caption", &L::Caption, &L::SetCaption)
          .Float("MarginLeft", &L::MarginLeft, &L::SetMarginLeft)
          .Float("MarginRight", &L::MarginRight, &L::SetMarginRight)
          .Float("MarginBottom", &L::MarginBottom, &L::SetMarginBottom)
          .Float("MarginTop", &L::MarginTop, &L::SetMarginTop)
          .Object("Font", &L::Font, &L::SetFont)
          .Enumeration("Alignment", {"xahCenter", "xahLeft", "xahRight"}, &L::Alignment, &L::SetAlignment)
          .Default(xahCenter)
          .Integer("ImageListIndex", &L::ImageListIndex, &L::SetImageListIndex).Default(-1)
          .Integer("ImageIndex", &L::ImageIndex, &L::SetImageIndex).Default(0)
          .Build();
  return info;
}

void TxPlotLabel::SetAlignment(TxAlignmentHorizontal value) {
  if (value == alignment_) return;
  alignment_ = value;
  DoChange();
}

void TxPlotLabel::CalcMargins(TCanvas& canvas) {
  canvas.Font = font_.Value();
  const int w0 = MaxLineWidth(canvas, "0");
  const int h0 = TextBlockHeight(canvas, "0");
  // Example: with a "0" 20 pixels high, a MarginTop of 0.5 gives 10 pixels.
  topMargin_ = static_cast<int>(Round(h0 * marginTop_));
  bottomMargin_ = static_cast<int>(Round(h0 * marginBottom_));
  leftMargin_ = static_cast<int>(Round(w0 * marginLeft_));
  rightMargin_ = static_cast<int>(Round(w0 * marginRight_));
  requiredThickness_ = TextBlockHeight(canvas, caption_) + topMargin_ + bottomMargin_;
}

int TxPlotLabel::RequiredThickness(TCanvas& canvas) {
  CalcMargins(canvas);
  return requiredThickness_;
}

bool TxPlotLabel::DrawImage(TCanvas& canvas) {
  // False at any of these tests makes Draw fall back to the caption.
  if (!Owner() || imageListIndex_ < 0 || imageListIndex_ > 2) return false;
  const TCustomImageList& list = Owner()->ImageList(imageListIndex_);
  if (imageIndex_ < 0 || imageIndex_ >= list.Count()) return false;
  // Example: between 0 and 100 an image 16 wide is centred at 50 - 8 = 42.
  int x = (Left() + Right()) / 2 - list.Width() / 2;
  if (alignment_ == xahLeft) x = Left() + leftMargin_;
  if (alignment_ == xahRight) x = Right() - rightMargin_ - list.Width();
  list.Draw(canvas, x, Top() + topMargin_, imageIndex_, Enabled());
  return true;
}

void TxPlotLabel::Draw(TCanvas& canvas, TColor) {
  if (!Visible()) return;
  CalcMargins(canvas);
  if (DrawImage(canvas)) return;
  canvas.Font = font_.Value();
  canvas.Brush.Style = bsClear;
  if (Horizontal()) {
    const TRect rect{Left() + leftMargin_, Top() + topMargin_, Right() - rightMargin_, Bottom() - bottomMargin_};
    const std::uint16_t align = alignment_ == xahLeft ? xtfLeft : alignment_ == xahRight ? xtfRight : xtfCenter;
    DrawFlaggedText(canvas, caption_, rect, xtfVCenter | align, Enabled(), font_.Color());
    return;
  }
  // Turned to read upward: along the label the text starts MarginLeft above the bottom
  // (left alignment) or ends MarginRight below the top (right alignment).
  const int c = MaxLineWidth(canvas, caption_) / 2;
  int top = (Top() + Bottom()) / 2 - c;
  int bottom = (Top() + Bottom()) / 2 + c;
  if (alignment_ == xahLeft) {
    // Example: text 40 wide gives c = 20; with Bottom 200 and a left margin of 10 it runs from 190
    // up to 150.
    bottom = Bottom() - leftMargin_;
    top = bottom - 2 * c;
  } else if (alignment_ == xahRight) {
    top = Top() + rightMargin_;
    bottom = top + 2 * c;
  }
  TRect used;
  // In text that reads upward the tops of the letters face left, so the top margin is taken from
  // the left edge and the bottom margin from the right.
  DrawRotatedText(canvas, caption_, {Left() + topMargin_, top, Right() - bottomMargin_, bottom}, ira090, alignment_,
                  Enabled(), font_.Color(), used);
}
