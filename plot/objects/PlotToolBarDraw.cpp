// The toolbar's drawing and hit test, and the buttons' drawing, image loading, hover and
// hint.
#include <QImage>

#include "CanvasGeometry.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotToolBar.h"
#include "PlotGeometry.h"

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitToolBarImages() { Q_INIT_RESOURCE(plot_toolbar); }

namespace {
// The pressed button's face: white less 16 in each of red, green and blue.
constexpr TColor kPressedFace = 0xEFEFEF;

using plotgeom::Contains;

// Two one-pixel polylines inside `r` (right and bottom edges one pixel in): left and top in
// `topLeft`, right and bottom in `bottomRight`.
void ThinFrame(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = topLeft;
  canvas.Polyline({TPoint{r.Left, r.Bottom - 1}, TPoint{r.Left, r.Top}, TPoint{r.Right - 1, r.Top}});
  canvas.Pen.Color = bottomRight;
  canvas.Polyline({TPoint{r.Right - 1, r.Top}, TPoint{r.Right - 1, r.Bottom - 1}, TPoint{r.Left - 1, r.Bottom - 1}});
}
}  // namespace

// ---- toolbar ----

void TxPlotToolBar::UpdateButtonStates() {
  Separator(1)->SetVisible(resume_->Visible() || pause_->Visible());
  Separator(2)->SetVisible(scroll_->Visible() || zoom_->Visible());
  Separator(3)->SetVisible(zoomIn_->Visible() || zoomOut_->Visible());
  Separator(4)->SetVisible(select_->Visible() || zoomBox_->Visible() || cursor_->Visible());
  Separator(5)->SetVisible(edit_->Visible());
  bool anyOff = false, anyOn = false;
  if (TxPlotComponent* plot = Owner()) {
    const auto look = [&](const TxPlotAxis* axis) { (axis->TrackingEnabled() ? anyOn : anyOff) = true; };
    for (int i = 0; i < plot->XAxisCount(); ++i) look(plot->XAxis(i));
    for (int i = 0; i < plot->YAxisCount(); ++i) look(plot->YAxis(i));
  }
  resume_->SetEnabled(anyOff);
  pause_->SetEnabled(anyOn);
}

void TxPlotToolBar::Draw(TCanvas& canvas, TColor) {
  if (!Visible()) return;
  const int size = ButtonSize();
  UpdateButtonStates();
  canvas.Pen.Width = 1;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clBtnFace;
  TRect face = GetRect();
  face.Right += 1;
  canvas.FillRect(face);
  if (!flatBorder_) {
    TRect edge = GetRect();
    canvas.DrawEdge(edge, EDGE_RAISED, BF_RECT);
  }
  // Always left to right, also in a vertical toolbar.
  // A button the bar has no room for is left out whole (never drawn cut at the bar's edge),
  // and so are the ones after it: they go behind a chevron at the bar's end, which shows them
  // as a menu.
  const int end = GetRect().Right - 1;
  int whole = Left() + 3;
  for (auto& button : buttons_)
    if (button->Visible()) whole += button->Separator ? 10 : size;
  const int chevronWidth = size / 2 + 2;
  const int limit = whole <= end ? end : end - chevronWidth;
  leftOut_.clear();
  chevron_ = TRect{};
  int x = Left() + 3;
  bool room = true;
  for (auto& button : buttons_) {
    if (!button->Visible()) continue;
    const int width = button->Separator ? 10 : size;
    room = room && x + width <= limit;
    if (!room) {
      button->SetRect(TRect{x, Top() + 3, x, Top() + 3});
      if (!button->Separator) leftOut_.push_back(button.get());
      continue;
    }
    button->SetRect(TRect{x, Top() + 3, x + width, Top() + 3 + size});
    button->Draw(canvas, clBtnFace);
    x += width;
  }
  if (leftOut_.empty()) return;
  chevron_ = TRect{end - chevronWidth, Top() + 3, end, Top() + 3 + size};
  canvas.Font.Color = clBtnText;
  canvas.Brush.Style = bsClear;
  TRect text = chevron_;
  canvas.DrawText("\xc2\xbb", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

TxPlotObject* TxPlotToolBar::ObjectAt(int x, int y) {
  TxPlotObject* result = TxPlotLayoutObject::ObjectAt(x, y);
  for (auto& button : buttons_)
    if (!button->Separator && button->Visible() && Contains(button->GetRect(), x, y)) {
      result = button.get();
      break;
    }
  SetHitObject(result);
  return result;
}

// ---- buttons ----

void TxPlotToolBarButton::LoadImage() {
  InitToolBarImages();
  const QImage image(QString::fromStdString(":/plot/toolbar/" + ImageName + ".png"));
  // A missing picture leaves the button without an image (and is not looked up again).
  if (image.isNull() || image.width() < Images->Width() || image.height() < Images->Height()) {
    ImageName.clear();
    return;
  }
  ImageIndex = Images->AddMasked(image, clTeal);
}

void TxPlotToolBarButton::Draw(TCanvas& canvas, TColor) {
  if (Separator || !Images) return;
  if (ImageIndex == -1 && !ImageName.empty()) LoadImage();
  int x = Left + Width() / 2 - Images->Width() / 2;
  int y = Top + Height() / 2 - Images->Height() / 2;
  const bool pressed = MouseIsDown() || Down();
  // A plot that takes no input (locked while a run feeds it) shows every button disabled.
  const bool usable = Enabled() && (!Owner() || Owner()->isEnabled());
  TRect r = GetRect();
  canvas.Brush.Style = bsSolid;
  if (!Flat) {
    if (pressed) {
      canvas.Brush.Color = kPressedFace;
      canvas.FillRect(r);
      canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
      ++x;
      ++y;
    } else {
      canvas.DrawEdge(r, EDGE_RAISED, BF_RECT);
    }
  } else {
    if (pressed && !Hot) {
      canvas.Brush.Color = kPressedFace;
      canvas.FillRect(r);
    }
    if (usable) {
      if (pressed) {
        ++x;
        ++y;
        ThinFrame(canvas, r, clBtnShadow, clBtnHighlight);
      } else if (Hot) {
        ThinFrame(canvas, r, clBtnHighlight, clBtnShadow);
      }
    }
  }
  if (ImageIndex >= 0) Images->Draw(canvas, x, y, ImageIndex, usable);
}

void TxPlotToolBarButton::MouseMove(TxHintData& hint, std::uint8_t shift, int x, int y, int screenX, int screenY,
                                    bool doubleClick) {
  TxPlotButton::MouseMove(hint, shift, x, y, screenX, screenY, doubleClick);
  if (Hot) return;
  Hot = true;
  if (Flat) DoChange();
}

void TxPlotToolBarButton::DoHover(const TxPlotMouseData&, TxHintData& hint) {
  hint.Text = TranslateText(Hint);
  hint.Top = Bottom + 3;
  hint.Left = Left;
  if (Owner()) Owner()->DoToolBarCustomizeHint(toolBar_, hint);
}

void TxPlotToolBarButton::MouseLeave() {
  TxPlotButton::MouseLeave();
  Hot = false;
  DoChange();
}
