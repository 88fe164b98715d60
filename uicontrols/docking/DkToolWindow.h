#pragma once
// A dockable window whose content is whatever controls it holds: its client size is not
// computed but remembered (the size the form or the user gave it), limited by minimum and
// maximum client sizes when a floating window is resized.
#include "DkDockableWindow.h"
#include "DkDragRules.h"

class TDkToolWindow : public TDkCustomDockableWindow {
public:
  explicit TDkToolWindow(TComponent* owner = nullptr);

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // The client size: the client area's with a parent, else the whole window's.
  int ClientAreaWidth() const;
  int ClientAreaHeight() const;
  void SetClientAreaWidth(int value) { SetClientAreaSize(value, ClientAreaHeight()); }
  void SetClientAreaHeight(int value) { SetClientAreaSize(ClientAreaWidth(), value); }
  // With a parent the present frame is added around the size; without one it is the window's.
  void SetClientAreaSize(int width, int height);

  int MinClientWidth = 32;
  int MinClientHeight = 32;
  int MaxClientWidth = 0;   // 0 = no limit
  int MaxClientHeight = 0;  // 0 = no limit
  int ContentWidth() const { return contentWidth_; }
  int ContentHeight() const { return contentHeight_; }

  // The remembered content size; in a dock, a FullSize or Stretch window reports its minimum
  // along the dock so that the dock's layout decides how far it reaches.
  TPoint ToolWindowSize(const TDkDock* dock) const;
  // The client-size limits of a floating resize (maximum 0 = none).
  TDkResizeLimits ClientSizeLimits() const override;

  // Reads "ClientHeight" then "ClientWidth" (when resizable) / writes both.
  void LoadPositionData(const TDkPositionAccessor& accessor) override;
  void SavePositionData(const TDkPositionAccessor& accessor) override;

protected:
  void ContentSize(TPoint& size) override { size = ToolWindowSize(CurrentDock()); }
  void ArrangeForOrientation(bool canMoveControls, TBarOrientation current, bool floating, TDkDock* dock,
                             TPoint& size) override;
  void BoundsChanging(int newWidth, int newHeight) override;
  // A docked tool window may be made as thin as its minimum client size: its controls then
  // have less room (a table scrolls), its remembered size stays.
  int MinCrossSize(const TDkDock& dock) const override;
  // Along the dock never shorter than what its controls need.
  int LeastLength(const TDkDock& dock) const override;
  // A change of what its controls need tells its dock, whose least length may follow.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PaintClient(TCanvas& canvas) override;

private:
  int contentWidth_ = 32;
  int contentHeight_ = 32;
};
