/*
 * Shows a popup menu as two nested widgets: an outer one that paints the frame and an inset client
 * that shows the view. Size flows outwards: when the view's layout is done, PositionsChanged
 * resizes the client and then the frame around it. ShowPopup either shows the window at once or
 * replaces its contents with a picture, which the animation callbacks reveal step by step until
 * AnimationFinished brings the client back. The view points at both widgets, so construction and
 * teardown follow a fixed order.
 */
#include "DkPopupWindow.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include "DkAnimationSteps.h"
#include "DkItemViewer.h"
#include "DkPopupFrame.h"
#include "QtCanvas.h"
#include "SystemSettings.h"

namespace {

constexpr int kAnimationMs = 150;
constexpr int kFadeFirstStep = 32;

// A mask that shows nothing (an empty region would mean "no mask").
QRegion NothingShown() { return QRegion(-1, -1, 1, 1); }

}  // namespace

// The client area: the view, then the scroll arrows over it. Its hint is the selected item's.
class TDkPopupWindow::TClientWindow : public TDkViewWindow {
public:
  using TDkViewWindow::TDkViewWindow;

protected:
  void paintEvent(QPaintEvent* event) override {
    TDkViewWindow::paintEvent(event);
    TDkView* view = View();
    if (!view || (!view->ShowUpArrow && !view->ShowDownArrow)) return;
    QPainter painter(this);
    TQtCanvas canvas(painter);
    PaintPopupScrollArrows(canvas, {width(), height()}, view->ShowUpArrow, view->ShowDownArrow);
  }

  bool event(QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return TDkViewWindow::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    TDkView* view = View();
    TDkItemViewer* sel = view ? view->Selected() : nullptr;
    const std::string text = sel ? sel->Item()->HintText() : std::string();
    // Without a hint, a tip left over from another item is taken down, and returning true keeps
    // the base class from handling the event too.
    if (text.empty()) {
      QToolTip::hideText();
      e->ignore();
      return true;
    }
    const TRect& b = sel->Bounds;
    // The rectangle is in client coordinates; Qt drops the tip once the mouse leaves it.
    QToolTip::showText(help->globalPos(), QString::fromStdString(text), this,
                       QRect(b.Left, b.Top, b.Width(), b.Height()));
    return true;
  }
};

TDkPopupView::TDkPopupView(TDkPopupWindow* popup, TDkView* parentView, TDkCustomItem* item, QWidget* client,
                           bool customizing)
    : TDkView(nullptr, parentView, item, client, false, customizing, false), popup_(popup) {
  if (parentView) SetTextMeasurer(parentView->TextMeasurer());
}

// With the 3-pixel frame, a layout of 100 by 50 makes the client 100 by 50 and the window 106 by
// 56.
void TDkPopupView::PositionsChanged(int width, int height) {
  if (Window()) Window()->resize(width, height);
  if (popup_) popup_->resize(width + 2 * kDkPopupFrame, height + 2 * kDkPopupFrame);
}

TFont TDkPopupView::GetFont() const { return popup_ ? popup_->Font() : TDkView::GetFont(); }

TDkPopupWindow::TDkPopupWindow(TDkView* parentView, TDkCustomItem* item, bool customizing)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
  setGeometry(0, 0, 320, 240);
  // Set before the view exists, because the view's GetFont reads it. Nested popups take the font
  // from their parent view, so it passes down the whole chain.
  font_ = parentView ? parentView->GetFont() : SystemSettings().MenuFont;
  client_ = new TClientWindow(this);
  client_->move(kDkPopupFrame, kDkPopupFrame);
  view_ = std::make_unique<TDkPopupView>(this, parentView, item, client_, customizing);
  client_->SetView(view_.get());
  // Just the two accelerator bits are taken from the parent; the other style and state bits stay
  // as the view set them.
  if (parentView) {
    view_->Style = (view_->Style & ~vstHideAccelsUntilKeyboard) | (parentView->Style & vstHideAccelsUntilKeyboard);
    view_->State = (view_->State & ~vsAccelsVisible) | (parentView->State & vsAccelsVisible);
  }
}

TDkPopupWindow::~TDkPopupWindow() {
  // The animation holds this window as its target, so it ends first. The client lets go of the
  // view before the view is freed; the client itself, a child widget, goes later with the QWidget
  // base.
  TDkAnimation::End(this);
  view_->StopAllTimers();
  view_->CloseChildPopup();
  client_->SetView(nullptr);
  view_.reset();
}

void TDkPopupWindow::ShowPopup() {
  const TDkView* parent = view_->ParentView();
  // A fade needs no direction, but a slide with directions_ at 0 has nowhere to come from, so the
  // window then appears at once.
  const bool animate = SystemSettings().MenuAnimation && !isVisible() && !view_->Selected() &&
                       !(parent && (parent->State & vsChildClosed)) &&
                       (SystemSettings().MenuFade || directions_ != 0);
  if (!animate) {
    show();
    return;
  }
  // Must come before the client is hidden, or the picture would lack the menu items.
  snapshot_ = grab();
  animating_ = true;
  fade_ = SystemSettings().MenuFade;
  step_ = fade_ ? kFadeFirstStep : 0;
  client_->hide();
  // Set before show(), so that the full window does not flash up ahead of the first step.
  if (fade_)
    setWindowOpacity(step_ / 255.0);
  else
    setMask(NothingShown());
  show();
  const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
  TDkAnimation::Start(this, kAnimationMs,
                      Rect(origin.x(), origin.y(), origin.x() + client_->width(), origin.y() + client_->height()),
                      step_);
}

QPoint TDkPopupWindow::SnapshotOffset() const {
  if (fade_) return {0, 0};
  const TPoint p = SlideOffset({width(), height()}, step_, directions_);
  return {p.X, p.Y};
}

void TDkPopupWindow::AnimationStep(int step) {
  step_ = step;
  if (fade_) {
    setWindowOpacity(step / 255.0);
    return;
  }
  // The mask is the part of the shifted picture that lies inside the window. For a 200 by 100
  // window and an offset of (0, -60), the picture spans rows -60 to 39, so rows 0 to 39 are shown.
  const QRegion shown = QRegion(QRect(SnapshotOffset(), size())).intersected(rect());
  setMask(shown.isEmpty() ? NothingShown() : shown);
  update();
}

void TDkPopupWindow::AnimationFinished() {
  // Makes a call without a running animation harmless: mask, opacity and client visibility are
  // then left alone.
  if (!animating_) return;
  animating_ = false;
  snapshot_ = QPixmap();
  if (fade_)
    setWindowOpacity(1.0);
  else
    clearMask();
  client_->show();
  update();
}

void TDkPopupWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (animating_) {
    painter.drawPixmap(SnapshotOffset(), snapshot_);
    return;
  }
  TQtCanvas canvas(painter);
  PaintPopupFrame(canvas, {width(), height()}, SystemSettings().FlatMenus, view_->WindowColor());
}

// A close request from outside is refused; the owner removes the popup by deleting it, as
// TDkView::CloseChildPopup does.
void TDkPopupWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void TDkPopupWindow::hideEvent(QHideEvent* event) {
  TDkAnimation::End(this);
  QWidget::hideEvent(event);
}
