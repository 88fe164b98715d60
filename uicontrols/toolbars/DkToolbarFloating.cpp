// A floating toolbar's shapes, the snapping of its resize and its placement data.
#include <QWidget>

#include "DkToolbar.h"
#include "DkToolbarView.h"

// Each trial width is written to floatingWidth_ and the toolbar is arranged as floating without
// moving its controls; the line count is then read from WrappedLineCount. Restore puts the old
// width back on every way out, an exception included.
std::vector<TSize> TDkCustomToolbar::CollectFloatingSizes() {
  const TRect margins = view_->GetMargins(dkvoFloating);
  const int saved = floatingWidth_;
  struct Restore {
    int& field;
    int value;
    ~Restore() { field = value; }
  } restore{floatingWidth_, saved};
  return DkCollectFloatingSizes(margins.Left + margins.Right, [this](int w) {
    floatingWidth_ = w;
    TPoint size;
    ArrangeForOrientation(false, boFloating, true, nullptr, size);
    return TDkFloatMeasure{{size.X, size.Y}, WrappedLineCount};
  });
}

void TDkCustomToolbar::ResizeBegin(int edge) {
  const QWidget* parent = window();
  const TSize frameExtra{parent->width() - width(), parent->height() - height()};
  const QPoint clientOrigin = Client()->mapTo(parent, QPoint(0, 0));
  std::vector<TSize> sizes = CollectFloatingSizes();
  TPoint frame;
  DockedFrameSize(frame);
  // The measured sizes lack the docked frame. Adding it gives the toolbar's size, and
  // DkBeginToolbarResize adds frameExtra to reach the size of the whole window.
  for (TSize& s : sizes) {
    s.cx += frame.X;
    s.cy += frame.Y;
  }
  resizeData_ = std::make_unique<TDkToolbarResize>(DkBeginToolbarResize(
      edge, sizes, frameExtra, {parent->width(), parent->height()}, clientOrigin.x(), floatingWidth_));
}

void TDkCustomToolbar::ResizeTrack(TRect& rect, const TRect& startRect) {
  if (resizeData_) DkTrackToolbarResize(*resizeData_, rect, startRect);
}

// ChosenFloatingWidth starts as the current width, so accepting before any tracking keeps it; 0
// stands for one line.
void TDkCustomToolbar::ResizeTrackAccept() {
  if (resizeData_) SetFloatingWidth(resizeData_->ChosenFloatingWidth);
}

// Without the data, later track and accept calls do nothing.
void TDkCustomToolbar::ResizeEnd() { resizeData_.reset(); }

void TDkCustomToolbar::LoadPositionData(const TDkPositionAccessor& accessor) {
  TDkCustomDockableWindow::LoadPositionData(accessor);
  if (accessor.Access) SetFloatingWidth(accessor.Access(Name(), "FloatRightX", 0, accessor.UserData));
}

void TDkCustomToolbar::SavePositionData(const TDkPositionAccessor& accessor) {
  TDkCustomDockableWindow::SavePositionData(accessor);
  if (accessor.Access) accessor.Access(Name(), "FloatRightX", floatingWidth_, accessor.UserData);
}
