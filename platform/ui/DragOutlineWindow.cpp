/*
 * Keeps one region, the XOR of everything passed to Invert, and mirrors it in a top-level widget
 * created on first need. Invert and Clear only change that region. Update then hides the widget
 * when the region is empty, or fits it to the bounding box and masks it to the shape.
 */
#include "DragOutlineWindow.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// The checker brush: rows alternate 0x55 and 0xAA, a set bit drawn black, the rest white.
QBrush CheckerBrush() {
  QImage pattern(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y) {
    const unsigned row = (y % 2 == 0) ? 0x55u : 0xAAu;
    for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (row & (0x80u >> x)) ? 0xFF000000u : 0xFFFFFFFFu);
  }
  return QBrush(pattern);
}

class OutlineWidget : public QWidget {
public:
  OutlineWidget()
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName("DragOutline");
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The pattern stays fixed to the desktop as the window moves, as the inverted pixels did.
    painter.setBrushOrigin(-pos());
    // With the window at x = 3, its column 0 samples pattern column 3, the same as desktop column
    // 3.
    painter.fillRect(rect(), CheckerBrush());
  }
};

}  // namespace

TDragOutlineWindow::TDragOutlineWindow() = default;

// Defined here because the header only forward-declares QWidget, and unique_ptr needs the complete
// type to delete it.
TDragOutlineWindow::~TDragOutlineWindow() = default;

bool TDragOutlineWindow::Showing() const { return window_ && window_->isVisible(); }

void TDragOutlineWindow::Invert(const QRegion& region) {
  if (region.isEmpty()) return;
  shown_ = shown_.xored(region);
  Update();
}

void TDragOutlineWindow::Clear() {
  shown_ = QRegion();
  Update();
}

void TDragOutlineWindow::Update() {
  if (shown_.isEmpty()) {
    if (window_) window_->hide();
    return;
  }
  if (!window_) window_ = std::make_unique<OutlineWidget>();
  const QRect bounds = shown_.boundingRect();
  window_->setGeometry(bounds);
  // The mask is in widget coordinates, so the bounding box's corner must become (0, 0).
  window_->setMask(shown_.translated(-bounds.topLeft()));
  if (!window_->isVisible()) window_->show();
  // The pattern depends on pos(), so even a pure move needs a repaint.
  window_->update();
}
