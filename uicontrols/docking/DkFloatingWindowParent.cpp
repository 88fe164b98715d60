#include "DkFloatingWindowParent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "Application.h"
#include "ApplicationState.h"
#include "CanvasGeometry.h"
#include "Color.h"
#include "DkDockableWindow.h"
#include "DkDragLoop.h"
#include "QtCanvas.h"
#include "QtGraphics.h"
#include "SizingCursors.h"
#include "SystemSettings.h"

namespace {

TPoint PointOf(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

TPoint GlobalOf(const QMouseEvent* e) {
  const QPoint p = e->globalPosition().toPoint();
  return {p.x(), p.y()};
}

TRect Inset(const TRect& r, int d) { return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

}  // namespace

TDkFloatingWindowParent::TDkFloatingWindowParent(TForm* ownerForm, TDkCustomDockableWindow* hosted)
    : TForm(nullptr, ownerForm), ownerForm_(ownerForm), hosted_(hosted) {
  // The frame is drawn here, so the window manager adds none.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  setMinimumSize(1, 1);
  setMaximumSize(32767, 32767);
  client_ = new QWidget(this);
  client_->setObjectName("client");
  RecalcFrame();
}

TDkFloatingWindowParent::~TDkFloatingWindowParent() {
  Destroying();
  // A hosted window still inside goes with this form as its child: it must not free us again.
  if (hosted_ && hosted_->floatParent_ == this) hosted_->floatParent_ = nullptr;
}

TDkFloatingFrameOptions TDkFloatingWindowParent::FrameOptions() const {
  TDkFloatingFrameOptions o;
  o.CaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
  if (!hosted_) return o;
  o.Frame = hosted_->FloatingFrameSize();
  o.ShowCaption = hosted_->ShowCaption();
  o.CloseButton = hosted_->CloseButton();
  o.Resizable = hosted_->Resizable();
  o.EightWayCorners = (hosted_->ResizeStyles & kDkResizeEightWay) != 0;
  return o;
}

TRect TDkFloatingWindowParent::ClientRectInWindow() const {
  return DkFloatingClientRect(FrameOptions(), width(), height());
}

void TDkFloatingWindowParent::SetHostedSize(int w, int h) {
  const TDkFloatingFrameOptions o = FrameOptions();
  const TRect client = DkFloatingClientRect(o, 0, 0);
  resize(w + client.Left + o.Frame.X, h + client.Top + o.Frame.Y);
  RecalcFrame();
}

void TDkFloatingWindowParent::RecalcFrame() {
  const TRect r = ClientRectInWindow();
  client_->setGeometry(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
  update();
}

int TDkFloatingWindowParent::HitTest(TPoint p) const { return DkFloatingHitTest(FrameOptions(), width(), height(), p); }

void TDkFloatingWindowParent::SetWantShown(bool value) {
  wantShown_ = value;
  // The window manager minimises a floating frame together with its owner. Shown again as
  // minimised, it would take its owner down with it as soon as the owner is restored: it
  // follows its owner as a normal window.
  if (value && (windowState() & Qt::WindowMinimized)) setWindowState(windowState() & ~Qt::WindowMinimized);
  if (value != isVisible()) setVisible(value);
}

void TDkFloatingWindowParent::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  RecalcFrame();
}

void TDkFloatingWindowParent::moveEvent(QMoveEvent* event) {
  TForm::moveEvent(event);
  if (!hosted_) return;
  // Moved by the window manager too (a keyboard move, say): the window floats where it is.
  if (isVisible()) hosted_->floatingPosition_ = {x(), y()};
  Guarded([this] { hosted_->NotifyMove(); });
}

// ---- painting ----

void TDkFloatingWindowParent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  Guarded([&] { PaintFrame(canvas); });
}

void TDkFloatingWindowParent::PaintFrame(TCanvas& canvas) {
  const TDkFloatingFrameOptions o = FrameOptions();
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect({0, 0, width(), height()});
  TRect edge{0, 0, width(), height()};
  canvas.DrawEdge(edge, EDGE_RAISED, BF_RECT);
  if (!o.ShowCaption) return;

  const int h = o.CaptionHeight;
  const bool inactive = hosted_ && hosted_->CaptionInactive();
  const bool gradient = SystemSettings().GradientCaptions;
  const TColor start = inactive ? clInactiveCaption : clActiveCaption;
  const TColor end = gradient ? (inactive ? clGradientInactiveCaption : clGradientActiveCaption) : start;
  const TRect full = DkFloatingCaptionRect(o, width());
  TRect caption = full;
  if (o.CloseButton) caption.Right -= h - 1;

  QPainter& painter = static_cast<TQtCanvas&>(canvas).Painter();
  const QRect q(caption.Left, caption.Top, std::max(0, caption.Width()), caption.Height());
  QLinearGradient fill(q.left(), 0, q.right() + 1, 0);
  fill.setColorAt(0, ToQColor(start));
  fill.setColorAt(1, ToQColor(end));
  painter.fillRect(q, fill);
  QFont font = painter.font();
  font.setPixelSize(std::max(6, h - 5));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(ToQColor(inactive ? clInactiveCaptionText : clCaptionText));
  painter.setBackgroundMode(Qt::TransparentMode);
  const QRect text = q.adjusted(3, 0, -2, 0);
  const QString title = painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, text.width());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  // The line between the caption and the client area.
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect({full.Left, full.Bottom, full.Right, full.Bottom + 1});

  if (!o.CloseButton) return;
  const TRect box = DkFloatingCloseButtonRect(o, width());
  // The button's 2-pixel margin takes the caption colour where it ends.
  canvas.Brush.Color = end;
  canvas.FillRect(box);
  TRect button = Inset(box, 2);
  if (button.IsEmpty()) return;
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(button);
  TRect buttonEdge = button;
  canvas.DrawEdge(buttonEdge, closeButtonPressed_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The cross: two diagonal strokes two pixels wide, one pixel lower and righter while pressed.
  const int shift = closeButtonPressed_ ? 1 : 0;
  const int side = std::min(button.Width(), button.Height());
  const int glyph = std::max(2, side - 5);
  const int gx = button.Left + (button.Width() - glyph) / 2 + shift;
  const int gy = button.Top + (button.Height() - glyph) / 2 + shift;
  for (int i = 0; i < glyph; ++i) {
    for (int d = 0; d < 2 && i + d < glyph; ++d) {
      canvas.SetPixel(gx + i + d, gy + i, clBtnText);
      canvas.SetPixel(gx + glyph - 1 - i - d, gy + i, clBtnText);
    }
  }
}

// ---- mouse and keyboard ----

void TDkFloatingWindowParent::mousePressEvent(QMouseEvent* e) {
  const TPoint p = PointOf(e);
  const int hit = HitTest(p);
  if (e->button() != Qt::LeftButton || !hosted_) return;
  Guarded([&] {
    if (hit == kDkHitCloseBox) {
      closeButtonTracking_ = true;
      closeButtonPressed_ = true;
      repaint();
    } else if (hit == kDkHitFloatCaption) {
      const TRect client = ClientRectInWindow();
      const TRect hostedClient = hosted_->ClientRectInWindow();
      TrackDockDrag(hosted_, {p.X - client.Left - hosted_->x() - hostedClient.Left,
                              p.Y - client.Top - hosted_->y() - hostedClient.Top},
                    GlobalOf(e));
    } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && hosted_->Resizable()) {
      TrackFloatResize(hosted_, hit - HTLEFT, GlobalOf(e));
    }
  });
}

void TDkFloatingWindowParent::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !hosted_) return;
  if (HitTest(PointOf(e)) == kDkHitFloatCaption) Guarded([this] { hosted_->DoubleClickDock(); });
}

void TDkFloatingWindowParent::mouseMoveEvent(QMouseEvent* e) {
  const TPoint p = PointOf(e);
  if (closeButtonTracking_) {
    const bool inside = DkFloatingCloseButtonRect(FrameOptions(), width()).Contains(p);
    if (inside != closeButtonPressed_) {
      closeButtonPressed_ = inside;
      repaint();
    }
    return;
  }
  setCursor(SizingCursorOf(HitTest(p)));
}

void TDkFloatingWindowParent::mouseReleaseEvent(QMouseEvent* e) {
  const TPoint p = PointOf(e);
  if (closeButtonTracking_) {
    closeButtonTracking_ = false;
    const bool inside = DkFloatingCloseButtonRect(FrameOptions(), width()).Contains(p);
    closeButtonPressed_ = false;
    repaint();
    if (e->button() == Qt::LeftButton && inside && hosted_) Guarded([this] { hosted_->CloseWindow(); });
    return;
  }
  if (e->button() == Qt::RightButton && hosted_ && hosted_->OnContextPopup) {
    const QPoint local = hosted_->mapFromGlobal(e->globalPosition().toPoint());
    Guarded([&] {
      bool handled = false;
      hosted_->OnContextPopup(hosted_, {local.x(), local.y()}, handled);
    });
  }
}

void TDkFloatingWindowParent::leaveEvent(QEvent* e) {
  TForm::leaveEvent(e);
  if (!closeButtonTracking_) unsetCursor();
}

void TDkFloatingWindowParent::closeEvent(QCloseEvent* e) {
  // The floating window stays; the request goes to the form it belongs to.
  e->ignore();
  if (ownerForm_) Guarded([this] { ownerForm_->close(); });
}

void TDkFloatingWindowParent::hideEvent(QHideEvent* e) {
  TForm::hideEvent(e);
  // A floating window that goes while it holds the input focus (it docks, or docks on the way
  // of a drag) hands the focus to the form it belongs to. A window manager would do so; without
  // one the focus falls to the desktop, the program turns inactive and hides its floating
  // windows until the user clicks one of its windows. The focus may already be on its way (no
  // active window yet), but the program is still active then; a window hidden because the
  // program went inactive is left alone.
  if (ownerForm_ && ownerForm_->isVisible() && !ownerForm_->isMinimized() && TApplicationState::Active() &&
      (isActiveWindow() || !QApplication::activeWindow()))
    ownerForm_->activateWindow();
}

void TDkFloatingWindowParent::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (ownerForm_) {
      ownerForm_->activateWindow();
      ownerForm_->setFocus();
    }
    return;
  }
  TForm::keyPressEvent(e);
}

bool TDkFloatingWindowParent::event(QEvent* e) {
  if (e->type() == QEvent::WindowTitleChange) update();
  return TForm::event(e);
}
