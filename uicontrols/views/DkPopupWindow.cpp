#include "DkPopupWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "DkPopupFrame.h"
#include "QtCanvas.h"
#include "SystemSettings.h"

// The client area: the view, then the scroll arrows over it.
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
};

TDkPopupView::TDkPopupView(TDkPopupWindow* popup, TDkView* parentView, TDkCustomItem* item, QWidget* client,
                           bool customizing)
    : TDkView(nullptr, parentView, item, client, false, customizing, false), popup_(popup) {}

void TDkPopupView::PositionsChanged(int width, int height) {
  if (Window()) Window()->resize(width, height);
  if (popup_) popup_->resize(width + 2 * kDkPopupFrame, height + 2 * kDkPopupFrame);
}

TFont TDkPopupView::GetFont() const { return popup_ ? popup_->Font() : TDkView::GetFont(); }

TDkPopupWindow::TDkPopupWindow(TDkView* parentView, TDkCustomItem* item, bool customizing)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setGeometry(0, 0, 320, 240);
  font_ = parentView ? parentView->GetFont() : SystemSettings().MenuFont;
  client_ = new TClientWindow(this);
  client_->move(kDkPopupFrame, kDkPopupFrame);
  view_ = std::make_unique<TDkPopupView>(this, parentView, item, client_, customizing);
  client_->SetView(view_.get());
  if (parentView) {
    view_->Style = (view_->Style & ~vstHideAccelsUntilKeyboard) | (parentView->Style & vstHideAccelsUntilKeyboard);
    view_->State = (view_->State & ~vsAccelsVisible) | (parentView->State & vsAccelsVisible);
  }
}

TDkPopupWindow::~TDkPopupWindow() {
  client_->SetView(nullptr);
  view_.reset();
}

void TDkPopupWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TQtCanvas canvas(painter);
  PaintPopupFrame(canvas, {width(), height()}, SystemSettings().FlatMenus, view_->WindowColor());
}

void TDkPopupWindow::closeEvent(QCloseEvent* event) { event->ignore(); }
