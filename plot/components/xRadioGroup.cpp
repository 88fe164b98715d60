#include "xRadioGroup.h"

#include <algorithm>
#include <cmath>

#include "PlotControls.h"
#include "PlotShapes.h"
#include "PlotText.h"
#include "xAccessibleChoices.h"

const TClassInfo& TxRadioGroup::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxRadioGroup>("TxRadioGroup", &TxWinComponent::StaticClassInfo())
          .String("Caption", &TxRadioGroup::Caption, &TxRadioGroup::SetCaption)
          .Integer("ItemIndex", &TxRadioGroup::ItemIndex, &TxRadioGroup::SetItemIndex)
          .Default(0)
          .Integer("Columns", &TxRadioGroup::Columns, &TxRadioGroup::SetColumns)
          .Default(1)
          .Object("Font", &TxRadioGroup::Font, &TxRadioGroup::SetFont)
          .Integer("BackGroundColor", &TxRadioGroup::BackGroundColor,
                   [](TxRadioGroup& c, int v) { c.SetBackGroundColor(v); })
          .Default(clBtnFace)
          .Boolean("TabStop", &TxRadioGroup::TabStop, &TxRadioGroup::SetTabStop)
          .Default(true)
          .Factory([](TComponent* owner) { return new TxRadioGroup(owner); })
          .Build();
  return info;
}

TxRadioGroup::TxRadioGroup(TComponent* owner, QWidget* parent) : TxCustomComponent(owner, parent) {
  InstallAccessibleChoices();
  setFocusPolicy(Qt::StrongFocus);
  resize(97, 17);
  font_.OnChange = [this] { ItemsOrFontChanged(); };
}

void TxRadioGroup::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  RequestRepaint();
}

void TxRadioGroup::SetItems(const TStringList& items) {
  items_.Clear();
  items_.AddStrings(items);
  ItemsOrFontChanged();
}

void TxRadioGroup::SetItems(const std::vector<std::string>& items) {
  items_.Clear();
  for (const std::string& s : items) items_.Add(s);
  ItemsOrFontChanged();
}

void TxRadioGroup::ItemsOrFontChanged() {
  itemIndex_ = std::clamp(itemIndex_, -1, items_.Count() - 1);
  RequestRepaint();
}

void TxRadioGroup::SetItemIndex(int value) {
  value = std::clamp(value, -1, items_.Count() - 1);
  if (value == itemIndex_) return;
  itemIndex_ = value;
  pressedIndex_ = value;
  RequestRepaint();
  TellChoiceChanged(*this);
  DoChange();
}

void TxRadioGroup::SetColumns(int value) {
  if (value <= 0 || value == columns_) return;
  columns_ = value;
  RequestRepaint();
}

void TxRadioGroup::SetFont(TPersistentFont* font) {
  if (font) font_.Assign(*font);
}

void TxRadioGroup::DoChange() {
  if (IsLoading()) return;
  if (OnPropertyChanged) OnPropertyChanged(this, "ItemIndex");
  if (OnChange) OnChange(this);
  if (userChange_ && OnChangeUser) OnChangeUser(this);
}

int TxRadioGroup::ItemAt(int x, int y) const {
  // Before the first paint, or on a control too small for a row, there is no layout.
  if (!laidOut_ || rowHeight_ <= 0 || columnWidth_ <= 0) return -1;
  const int row = static_cast<int>(std::nearbyint((y - itemTop_) / rowHeight_));
  if (columns_ == 1) return row;
  return row + static_cast<int>(std::trunc((x - columnLeft_ + 6) / columnWidth_)) * rowsPerColumn_;
}

TPoint TxRadioGroup::ButtonCenter(int index) const {
  if (rowsPerColumn_ <= 0) return {0, 0};
  const int row = index % rowsPerColumn_;
  const int column = index / rowsPerColumn_;
  return {columnLeft_ + static_cast<int>(std::lround(column * columnWidth_)),
          itemTop_ + static_cast<int>(std::lround(row * rowHeight_))};
}

void TxRadioGroup::DrawButton(TCanvas& canvas, int x, int y, bool pressed) {
  const TColor inside = pressed ? clBtnFace : clWhite;
  canvas.Brush = TBrush{inside, bsSolid};
  canvas.Pen = TPen{inside, 1, psSolid, pmCopy};
  canvas.Rectangle(x - 3, y - 4, x + 5, y + 4);
  // The rim: two one-pixel rings round the inside's centre (x + 1, y); the upper-left half
  // of the outer ring in the shadow colour, of the inner one in the dark shadow colour, the
  // lower-right halves in the highlight and the face colour.
  const int cx = x + 1, cy = y;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      const double d = std::sqrt(double(dx * dx + dy * dy));
      const bool upperLeft = dx + dy < 0 || (dx + dy == 0 && dy < 0);
      if (d >= 4.5 && d < 5.5) canvas.SetPixel(cx + dx, cy + dy, upperLeft ? cl3DDkShadow : clBtnFace);
      else if (d >= 5.5 && d < 6.5) canvas.SetPixel(cx + dx, cy + dy, upperLeft ? clBtnShadow : clBtnHighlight);
    }
  }
}

void TxRadioGroup::PaintToCanvas(TCanvas& canvas) {
  DrawBackground(canvas, BackGroundColor());
  canvas.Font = font_.Value();
  canvas.Brush.Style = bsSolid;
  const int cw = canvas.TextWidth("A");
  const int th = canvas.TextHeight("ABC");
  const int h2 = th / 2;
  const int w = width(), h = height();

  // The etched frame.
  canvas.Pen = TPen{clBtnHighlight, 1, psSolid, pmCopy};
  canvas.MoveTo(1, h2 + 1);
  canvas.LineTo(w - 2, h2 + 1);
  canvas.MoveTo(1, h2 + 1);
  canvas.LineTo(1, h - 1);
  canvas.Pen.Color = clBtnShadow;
  canvas.Polyline({{0, h2}, {w - 2, h2}, {w - 2, h - 2}, {0, h - 2}, {0, h2}});
  canvas.Pen.Color = clBtnHighlight;
  canvas.MoveTo(w - 1, h2 + 1);
  canvas.LineTo(w - 1, h - 1);
  canvas.MoveTo(w - 1, h - 1);
  canvas.LineTo(0, h - 1);

  // The caption over the frame.
  const TRect captionRect{cw, 0, cw + canvas.TextWidth(caption_), canvas.TextHeight(caption_)};
  canvas.Brush = TBrush{BackGroundColor(), bsSolid};
  canvas.FillRect(captionRect);
  DrawFlaggedText(canvas, caption_, captionRect, 17, Enabled(), BackGroundColor());

  const int count = items_.Count();
  if (count == 0) return;
  rowsPerColumn_ = (count + columns_ - 1) / columns_;
  rowHeight_ = (h - th - th / 4) / rowsPerColumn_;
  itemTop_ = static_cast<int>(std::nearbyint(th + rowHeight_ / 2));
  columnLeft_ = 14;
  columnWidth_ = (w - 14) / columns_;
  laidOut_ = true;

  const int focusIndex = mouseDownActive_ ? pressedIndex_ : itemIndex_;
  for (int i = 0; i < count; ++i) {
    const TPoint c = ButtonCenter(i);
    DrawButton(canvas, c.X, c.Y, (mouseDownActive_ || keyDownActive_) && pressedIndex_ == i);
    canvas.Font = font_.Value();
    const std::string& text = items_[i];
    const int thi = canvas.TextHeight(text);
    const TRect textRect{c.X + 12, c.Y - thi / 2, c.X + 12 + canvas.TextWidth(text), c.Y + thi / 2};
    canvas.Brush.Style = bsClear;
    DrawFlaggedText(canvas, text, textRect, 529, Enabled(), font_.Color());
    if (i == itemIndex_) {
      canvas.Pen = TPen{clBlack, 1, psSolid, pmCopy};
      canvas.Brush = TBrush{clBlack, bsSolid};
      canvas.Ellipse(c.X - 1, c.Y - 2, c.X + 3, c.Y + 2);
    }
    if (HasFocus() && i == focusIndex) {
      canvas.Font.Color = clWhite;
      canvas.Brush = TBrush{clBlack, bsSolid};
      DrawFocusRectangle(canvas, {textRect.Left - 1, textRect.Top - 1, textRect.Right + 1, textRect.Bottom + 3});
    }
  }
}

void TxRadioGroup::MouseDownHook(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  FocusControl(*this);
  mouseDownActive_ = true;
  pressedIndex_ = ItemAt(x, y);
  downIndex_ = pressedIndex_;
  RequestRepaint();
}

void TxRadioGroup::MouseMoveHook(TShiftState, int x, int y) {
  if (!mouseDownActive_) return;
  pressedIndex_ = ItemAt(x, y);
  RequestRepaint();
}

void TxRadioGroup::MouseUpHook(TMouseButton, TShiftState, int x, int y) {
  if (!mouseDownActive_) return;
  RequestRepaint();
  mouseDownActive_ = false;
  userChange_ = true;
  try {
    // Only a release on the item the press began on selects it; moving over other items
    // shows them pressed but selects none of them.
    if (pressedIndex_ >= 0 && pressedIndex_ < items_.Count() && ItemAt(x, y) == pressedIndex_ &&
        pressedIndex_ == downIndex_)
      SetItemIndex(pressedIndex_);
  } catch (...) {
    userChange_ = false;
    throw;
  }
  userChange_ = false;
}

void TxRadioGroup::KeyDownHook(int& key, TShiftState) {
  keyDownActive_ = true;
  const int count = items_.Count();
  if (key == VK_RIGHT || key == VK_DOWN) {
    key = 0;
    SetItemIndex(itemIndex_ + 1 == count ? 0 : itemIndex_ + 1);
  } else if (key == VK_LEFT || key == VK_UP) {
    key = 0;
    SetItemIndex(itemIndex_ == 0 ? count - 1 : itemIndex_ - 1);
  }
  RequestRepaint();
}

void TxRadioGroup::KeyUpHook(int& key, TShiftState) {
  if (key == VK_SPACE && keyDownActive_) RequestRepaint();
  keyDownActive_ = false;
  RequestRepaint();
}

void TxRadioGroup::WantSpecialKeyHook(int& charCode, int& result) {
  TxCustomComponent::WantSpecialKeyHook(charCode, result);
  if (charCode >= VK_LEFT && charCode <= VK_DOWN) result = 1;
}

void TxRadioGroup::GotFocusHook() {
  TxCustomComponent::GotFocusHook();
  ForceRepaint();
}

void TxRadioGroup::LostFocusHook() {
  mouseDownActive_ = false;
  keyDownActive_ = false;
  RequestRepaint();
  TxCustomComponent::LostFocusHook();
}
