#pragma once
// A control with a frame: the outer widget is the window rectangle and paints the frame; an
// inner client widget covers the client rectangle and holds the children, so their
// coordinates stay client-relative as the frame changes.
//
// NCCalcSize shrinks the window rectangle to the client rectangle; NCHitTest names the part
// of the window under a point (HTCLIENT for the client area); NCCursor gives the cursor over a
// frame part. Whenever the frame's extent may have changed the control calls RecalcFrame,
// which asks NCCalcSize again and moves the client widget. Mouse presses on the frame reach
// NCMouseDown / NCDoubleClick with the hit code; presses in the client area that no child
// takes arrive as the usual MouseDown in client coordinates.
#include "Controls.h"

constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;

class TNonClientControl : public TCustomControl {
public:
  explicit TNonClientControl(TComponent* owner = nullptr, QWidget* parent = nullptr);

  // The inner widget: parent of the control's children.
  QWidget* Client() const {
    Refresh();
    return client_;
  }
  // The client rectangle in window coordinates for the present size.
  TRect ClientRectInWindow() const {
    Refresh();
    return clientRect_;
  }
  // Asks NCCalcSize again and repaints the frame.
  void RecalcFrame();
  // The hit code at a point in window coordinates.
  int HitTest(TPoint windowPoint) { return NCHitTest(windowPoint); }

protected:
  // The client rectangle within `windowRect` (0, 0, width, height); no frame by default.
  virtual void NCCalcSize(TRect& rect) { (void)rect; }
  virtual int NCHitTest(TPoint windowPoint);
  // Paints the frame (all of the window outside the client rectangle); nothing by default.
  virtual void NCPaint(TCanvas& canvas) { (void)canvas; }
  // Paints the client area's background under the children.
  virtual void PaintClient(TCanvas& canvas) { (void)canvas; }
  virtual Qt::CursorShape NCCursor(int hit, TPoint windowPoint) {
    (void)hit;
    (void)windowPoint;
    return Qt::ArrowCursor;
  }
  virtual void NCMouseDown(TMouseButton, int /*hit*/, TPoint /*windowPoint*/) {}
  virtual void NCDoubleClick(int /*hit*/, TPoint /*windowPoint*/) {}
  virtual void NCMouseMove(int /*hit*/, TPoint /*windowPoint*/) {}
  virtual void NCMouseUp(TMouseButton, TPoint /*windowPoint*/) {}
  virtual void NCMouseLeave() {}

  void Paint() override;
  void Resize() override { RecalcFrame(); }

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  // A hidden widget hears of its new size only when shown: recalculate when it changed.
  void Refresh() const {
    if (frameSize_ != size()) const_cast<TNonClientControl*>(this)->RecalcFrame();
  }

  QWidget* client_ = nullptr;
  TRect clientRect_;
  QSize frameSize_;
  bool frameCaptured_ = false;  // a frame press owns the mouse until release
};

// Gives `widget` a new parent widget keeping the object, its children and whether it is
// shown (Qt hides a widget it re-parents); a widget never shown or hidden explicitly counts
// as shown. Null makes it a hidden top-level window.
void ReparentWidget(QWidget* widget, QWidget* newParent);
