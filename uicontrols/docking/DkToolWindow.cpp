/*
 * Keeps a remembered content size and converts between it and the window's outer size.
 * BoundsChanging is the one place that stores it, taking the frame off a new outer size, while
 * SetClientAreaSize works the other way and adds the frame to a requested size. Docking layout
 * reads the remembered size through ToolWindowSize, and the two least-size methods say how far a
 * dock may squeeze the window. Loading and saving positions use the same remembered size.
 */
#include "DkToolWindow.h"

#include <algorithm>
#include <cstdint>

#include <QEvent>
#include <QLayout>

#include "Color.h"
#include "DkDock.h"
#include "TypeInfo.h"

TDkToolWindow::TDkToolWindow(TComponent* owner) : TDkCustomDockableWindow(owner) {
  SetWindowBounds(x(), y(), 32, 32);
  // Layout requests are delivered to the client widget, not to this window, so eventFilter has to
  // watch it there.
  Client()->installEventFilter(this);
}

const TClassInfo& TDkToolWindow::StaticClassInfo() {
  using W = TDkToolWindow;
  // The defaults repeat the starting values of the fields and the 32 by 32 size set in the
  // constructor; change them together.
  static const TClassInfo info =
      TClassBuilder<W>("TDkToolWindow", &TDkCustomDockableWindow::StaticClassInfo())
          .Factory([](TComponent* owner) { return new TDkToolWindow(owner); })
          .Integer("ClientAreaHeight", &W::ClientAreaHeight, &W::SetClientAreaHeight)
          .Default(32)
          .Integer("ClientAreaWidth", &W::ClientAreaWidth, &W::SetClientAreaWidth)
          .Default(32)
          .Integer("MaxClientHeight", [](const W& w) { return std::int64_t{w.MaxClientHeight}; },
                   [](W& w, std::int64_t v) { w.MaxClientHeight = static_cast<int>(v); })
          .Default(0)
          .Integer("MaxClientWidth", [](const W& w) { return std::int64_t{w.MaxClientWidth}; },
                   [](W& w, std::int64_t v) { w.MaxClientWidth = static_cast<int>(v); })
          .Default(0)
          .Integer("MinClientHeight", [](const W& w) { return std::int64_t{w.MinClientHeight}; },
                   [](W& w, std::int64_t v) { w.MinClientHeight = static_cast<int>(v); })
          .Default(32)
          .Integer("MinClientWidth", [](const W& w) { return std::int64_t{w.MinClientWidth}; },
                   [](W& w, std::int64_t v) { w.MinClientWidth = static_cast<int>(v); })
          .Default(32)
          .Build();
  return info;
}

int TDkToolWindow::ClientAreaWidth() const {
  return parentWidget() ? ClientRectInWindow().Width() : width();
}

int TDkToolWindow::ClientAreaHeight() const {
  return parentWidget() ? ClientRectInWindow().Height() : height();
}

void TDkToolWindow::SetClientAreaSize(int w, int h) {
  if (parentWidget()) {
    const TRect client = ClientRectInWindow();
    // Made thinner or shorter by its dock: a size no smaller than it was given and no larger than
    // its own keeps its own (the user's or the form's); the dock cuts it again as far as needed.
    if (Docked() && CurrentDock()) {
      const bool vertical = CurrentDock()->Vertical();
      // Thickness runs along X in a vertical dock and along Y in a horizontal one, so the thinned
      // and shortened flags swap axes.
      const bool cutX = vertical ? ThinnedByDock() : ShortenedByDock();
      const bool cutY = vertical ? ShortenedByDock() : ThinnedByDock();
      // Say the remembered width is 200 and the dock cut the client to 120. A request for 150
      // becomes 200, while 100 or 250 is taken as given. Setting only the height passes the cut
      // width 120 through here, which would otherwise replace the remembered 200.
      if (cutX && w >= client.Width() && w <= contentWidth_) w = contentWidth_;
      if (cutY && h >= client.Height() && h <= contentHeight_) h = contentHeight_;
    }
    // The difference is the present frame: a window 110 wide with a client of 100 has 10, so a
    // request for 150 gives an outer width of 160.
    w += width() - client.Width();
    h += height() - client.Height();
  }
  SetWindowBounds(x(), y(), w, h);
  // A docked window's place is the dock's to decide: its rows follow the new content size.
  if (Docked()) ArrangeWindow();
}

TPoint TDkToolWindow::ToolWindowSize(const TDkDock* dock) const {
  TPoint size{contentWidth_, contentHeight_};
  // With content 300 by 80 and MinClientWidth 32, a stretched window in a horizontal dock reports
  // 32 by 80. Without a dock the remembered size is returned whole.
  if (dock && (FullSize() || Stretch())) {
    if (dock->Vertical())
      size.Y = MinClientHeight;
    else
      size.X = MinClientWidth;
  }
  return size;
}

TDkResizeLimits TDkToolWindow::ClientSizeLimits() const {
  return {{MinClientWidth, MinClientHeight}, {MaxClientWidth, MaxClientHeight}};
}

// Uses the dock passed in, which need not be the current one, and moves no controls.
void TDkToolWindow::ArrangeForOrientation(bool, TBarOrientation, bool, TDkDock* dock, TPoint& size) {
  size = ToolWindowSize(dock);
}

void TDkToolWindow::BoundsChanging(int newWidth, int newHeight) {
  if (parentWidget()) {
    // Measures the frame from the present geometry and takes it off the new outer size: 160 with a
    // frame of 10 stores 150. Without a parent the outer size is stored as it is.
    const TRect client = ClientRectInWindow();
    newWidth -= width() - client.Width();
    newHeight -= height() - client.Height();
  }
  contentWidth_ = newWidth;
  contentHeight_ = newHeight;
}

int TDkToolWindow::MinCrossSize(const TDkDock& dock) const {
  // Never below what its controls need: a table inside scrolls, a row of fields does not.
  const QLayout* layout = Client() ? Client()->layout() : nullptr;
  // A default QSize is -1 by -1, so without a layout the other values decide; the 1 keeps the
  // result positive even if the minimum is set to 0.
  const QSize least = layout ? layout->minimumSize() : QSize();
  return std::max({1, dock.Vertical() ? MinClientWidth : MinClientHeight, dock.Vertical() ? least.width() : least.height()});
}

int TDkToolWindow::LeastLength(const TDkDock& dock) const {
  const QLayout* layout = Client() ? Client()->layout() : nullptr;
  const QSize least = layout ? layout->minimumSize() : QSize();
  // The same rule as MinCrossSize on the other axis: in a vertical dock, a MinClientHeight of 32
  // and a layout needing 90 give 90.
  return std::max({1, dock.Vertical() ? MinClientHeight : MinClientWidth, dock.Vertical() ? least.height() : least.width()});
}

bool TDkToolWindow::eventFilter(QObject* watched, QEvent* event) {
  // The client's layout asks to be laid out again: its least size may have changed.
  if (watched == Client() && event->type() == QEvent::LayoutRequest && Docked() && CurrentDock())
    CurrentDock()->LeastLengthMayHaveChanged();
  return TDkCustomDockableWindow::eventFilter(watched, event);
}

void TDkToolWindow::PaintClient(TCanvas& canvas) {
  TDkCustomDockableWindow::PaintClient(canvas);
  if (!IsDesigning()) return;
  canvas.Pen.Style = psDot;
  canvas.Pen.Color = clBtnShadow;
  // A clear brush draws only the dotted outline and leaves what the base class painted inside it.
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(ClientRectInWindow());
}

void TDkToolWindow::LoadPositionData(const TDkPositionAccessor& accessor) {
  TDkCustomDockableWindow::LoadPositionData(accessor);
  if (!Resizable() || !accessor.Access) return;
  const std::string name = Name();
  // Both values are read before either is applied, so the size is set once and the width handed to
  // the accessor is still the remembered one.
  const int h = accessor.Access(name, "ClientHeight", contentHeight_, accessor.UserData);
  const int w = accessor.Access(name, "ClientWidth", contentWidth_, accessor.UserData);
  SetClientAreaSize(w, h);
}

void TDkToolWindow::SavePositionData(const TDkPositionAccessor& accessor) {
  TDkCustomDockableWindow::SavePositionData(accessor);
  if (!accessor.Access) return;
  const std::string name = Name();
  // Saves the remembered size rather than the visible client area, so a window thinned by its dock
  // does not lose its own size.
  accessor.Access(name, "ClientWidth", contentWidth_, accessor.UserData);
  accessor.Access(name, "ClientHeight", contentHeight_, accessor.UserData);
}
