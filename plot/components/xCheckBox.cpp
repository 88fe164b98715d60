/*
 * Mouse, space key and property writes share one path: MouseUpHook and KeyUpHook call
 * ToggleAsUser, which calls SetChecked, which stores the state and then runs DoChange. Two pressed
 * flags bridge the time from press to release and also choose the box color in PaintToCanvas.
 * Caption, font and AutoSize changes go through AdjustSize, whose margins must agree with the
 * offsets in PaintToCanvas and BoxRect.
 */
#include "xCheckBox.h"

#include <algorithm>

#include "Bitmap.h"
#include "PlotControls.h"
#include "PlotShapes.h"
#include "PlotText.h"
#include "xAccessibleChoices.h"

// The defaults repeat what a new object starts with (field initializers, the base's clBtnFace, the
// constructor's focus policy), so change both together.
const TClassInfo& TxCheckBox::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxCheckBox>("TxCheckBox", &TxWinComponent::StaticClassInfo())
          .String("Caption", &TxCheckBox::Caption, &TxCheckBox::SetCaption)
          .Boolean("Checked", &TxCheckBox::Checked, &TxCheckBox::SetChecked)
          .Default(false)
          .Enumeration("Alignment", {"taLeftJustify", "taRightJustify"}, &TxCheckBox::Alignment,
                       &TxCheckBox::SetAlignment)
          .Default(taRightJustify)
          .Boolean("AutoSize", &TxCheckBox::AutoSize, &TxCheckBox::SetAutoSize)
          .Default(true)
          .Object("Font", &TxCheckBox::Font, &TxCheckBox::SetFont)
          .Integer("BackGroundColor", &TxCheckBox::BackGroundColor,
                   [](TxCheckBox& c, int v) { c.SetBackGroundColor(v); })
          .Default(clBtnFace)
          .Boolean("TabStop", &TxCheckBox::TabStop, &TxCheckBox::SetTabStop)
          .Default(true)
          .Factory([](TComponent* owner) { return new TxCheckBox(owner); })
          .Build();
  return info;
}

TxCheckBox::TxCheckBox(TComponent* owner, QWidget* parent) : TxCustomComponent(owner, parent) {
  InstallAccessibleChoices();
  setFocusPolicy(Qt::StrongFocus);
  resize(97, 17);
  // Covers a font edited in place through the Font() pointer, which bypasses SetFont.
  font_.OnChange = [this] {
    AdjustSize();
    RequestRepaint();
  };
}

void TxCheckBox::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  AdjustSize();
  RequestRepaint();
}

void TxCheckBox::SetAlignment(TLeftRight value) {
  if (value == alignment_) return;
  alignment_ = value;
  RequestRepaint();
}

void TxCheckBox::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  AdjustSize();
  RequestRepaint();
}

void TxCheckBox::SetFont(TPersistentFont* font) {
  if (font) font_.Assign(*font);
}

// The question comes before anything is stored, so a refusal leaves no trace. checked_ is read
// again for PropertyValueChanged after the handlers ran: if OnChange sets it back, the item gets
// the final state, not the one first asked for.
void TxCheckBox::SetChecked(bool value) {
  if (value == checked_) return;
  bool allow = true;
  if (OnPropertyChanging) OnPropertyChanging(this, "Checked", allow);
  if (!allow) return;
  checked_ = value;
  RequestRepaint();
  TellCheckedChanged(*this);
  DoChange();
  PropertyValueChanged("Checked", TPropVariant(checked_));
}

void TxCheckBox::DoChange() {
  if (IsLoading()) return;
  if (OnPropertyChanged) OnPropertyChanged(this, "Checked");
  if (OnChange) OnChange(this);
  if (userChange_ && OnChangeUser) OnChangeUser(this);
}

void TxCheckBox::ToggleAsUser() {
  // DoChange reads this flag, so it must be reset on an exception too; otherwise later changes
  // made by code would reach OnChangeUser.
  userChange_ = true;
  try {
    SetChecked(!checked_);
  } catch (...) {
    userChange_ = false;
    throw;
  }
  userChange_ = false;
}

void TxCheckBox::AdjustSize() {
  if (!autoSize_ || IsLoading() || sizing_) return;
  sizing_ = true;
  TBitmap measure(1, 1);
  measure.Canvas().Font = font_.Value();
  const int w = measure.Canvas().TextWidth(caption_) + 20;
  const int h = measure.Canvas().TextHeight(caption_) + 4;
  // The 20 covers the caption's offset of 18 plus 2 spare pixels. Left-justified at x 100 and
  // width 97, a new width of 77 gives left 100 + 97 - 77 = 120, and the right edge stays at 197.
  int left = x();
  if (alignment_ == taLeftJustify && w != width()) left += width() - w;
  SetBounds(left, y(), w, h);
  sizing_ = false;
}

// A 13 by 13 square centered vertically: height 17 gives cy 8, top 1 and bottom 14.
TRect TxCheckBox::BoxRect() const {
  const int cy = height() / 2;
  if (alignment_ == taLeftJustify) return {width() - 13, cy - 7, width(), cy + 6};
  return {0, cy - 7, 13, cy + 6};
}

void TxCheckBox::PaintToCanvas(TCanvas& canvas) {
  DrawBackground(canvas, BackGroundColor());
  canvas.Font = font_.Value();
  canvas.Brush.Style = bsSolid;
  const int tw = canvas.TextWidth(caption_);
  const int th = canvas.TextHeight(caption_);
  const int cy = height() / 2;
  TRect captionRect;
  captionRect.Top = cy - th / 2 - 1;
  captionRect.Bottom = captionRect.Top + th;
  if (alignment_ == taLeftJustify) {
    captionRect.Left = 1;
    captionRect.Right = tw + 1;
  } else {
    captionRect.Left = 18;
    captionRect.Right = tw + 18;
  }
  const TRect box = BoxRect();

  canvas.Brush.Color = (mouseDownActive_ || spaceDownActive_ || !Enabled()) ? BackGroundColor() : clWhite;
  canvas.FillRect(box);
  DrawBevel(canvas, box, 0);

  canvas.Brush.Style = bsClear;
  DrawFlaggedText(canvas, caption_, captionRect, 17, Enabled(), BackGroundColor());

  if (checked_) {
    canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
    const int l = box.Left;
    // The same tick is drawn three times, each one pixel higher, to thicken the stroke.
    for (int k = 0; k >= -2; --k) canvas.Polyline({{l + 3, cy + k}, {l + 5, cy + 2 + k}, {l + 10, cy - 3 + k}});
  }

  if (HasFocus()) {
    // Clamped to the control, since a caption wider or taller than it would push the frame
    // outside.
    TRect r{std::max(0, captionRect.Left - 1), std::max(0, captionRect.Top - 1),
            std::min(width() - 1, captionRect.Right + 1), std::min(height() - 1, captionRect.Bottom + 2)};
    canvas.Font.Color = clWhite;
    canvas.Brush = TBrush{clBlack, bsSolid};
    DrawFocusRectangle(canvas, r);
  }
}

void TxCheckBox::MouseDownHook(TMouseButton button, TShiftState, int, int) {
  if (button != mbLeft) return;
  FocusControl(*this);
  mouseDownActive_ = true;
  RequestRepaint();
}

void TxCheckBox::MouseUpHook(TMouseButton, TShiftState, int x, int y) {
  if (!mouseDownActive_) return;
  RequestRepaint();
  // Cleared before toggling: a handler that moves the focus away leads to LostFocusHook and back
  // here, and a flag still set would toggle twice.
  mouseDownActive_ = false;
  if (x >= 0 && y >= 0 && x < width() && y < height()) ToggleAsUser();
}

void TxCheckBox::KeyDownHook(int& key, TShiftState) {
  if (key != VK_SPACE) return;
  // Space takes over from a mouse press, so the later button release does not toggle as well.
  mouseDownActive_ = false;
  spaceDownActive_ = true;
  RequestRepaint();
}

void TxCheckBox::KeyUpHook(int& key, TShiftState) {
  // A space pressed while another control had the focus does not count here.
  if (key == VK_SPACE && spaceDownActive_) {
    RequestRepaint();
    ToggleAsUser();
  }
  spaceDownActive_ = false;
}

void TxCheckBox::GotFocusHook() {
  TxCustomComponent::GotFocusHook();
  ForceRepaint();
}

void TxCheckBox::LostFocusHook() {
  // Must precede the base call, which ends in MouseUpHook at 0, 0. That point lies inside the
  // control, so a press still active would toggle the box on losing focus.
  mouseDownActive_ = false;
  spaceDownActive_ = false;
  RequestRepaint();
  TxCustomComponent::LostFocusHook();
}
