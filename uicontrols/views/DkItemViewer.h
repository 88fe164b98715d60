#pragma once
// A viewer is the look of one item inside one view: it measures the item and paints it in
// every state. The same item in a toolbar and in a popup has two viewers. Toolbar style draws
// buttons with raised and sunken edges; menu style draws rows with an image column, the
// caption, a shortcut column and a submenu arrow.
#include <Qt>
#include <string>

#include "Geometry.h"

class TCanvas;
class TCustomImageList;
class TDkCustomItem;
class TDkView;
struct TDkLoopState;

// Viewer state bits.
constexpr unsigned kDkViewerNeedsRepaint = 1u << 0;
constexpr unsigned kDkViewerLineSeparator = 1u << 1;

// Width of a toolbar button's drop-down part (split items) and of its drop-down arrow.
constexpr int kDkSplitArrowWidth = 11;
constexpr int kDkDropdownArrowWidth = 8;

class TDkItemViewer {
public:
  TDkItemViewer(TDkView* view, TDkCustomItem* item);
  virtual ~TDkItemViewer();
  TDkItemViewer(const TDkItemViewer&) = delete;
  TDkItemViewer& operator=(const TDkItemViewer&) = delete;

  // Written by the layout.
  TRect Bounds;
  bool Clipped = false;
  bool OffEdge = false;
  bool Shown = false;
  unsigned State = 0;

  TDkCustomItem* Item() const { return item_; }
  TDkView* View() const { return view_; }

  // The item's size in the canvas's font.
  virtual void CalcSize(TCanvas& canvas, int& width, int& height);
  virtual void DrawItemCaption(TCanvas& canvas, const TRect& rect, const std::string& caption,
                               bool useDisabledShadow, unsigned format);
  // The item's OnSelect with true / false.
  virtual void Entering();
  virtual void Leaving();
  // The caption up to its first TAB.
  virtual std::string GetCaptionText() const;
  // Whether (x, y) (viewer coordinates) is on the button part rather than the drop-down part.
  virtual bool IsPtInButtonPart(int x, int y) const;
  virtual void LosingCapture();
  // Paints into `clientRect` = (0, 0, width, height) of a canvas whose font and font colour
  // the view chose; in menu style a selected row is filled with the canvas's brush.
  virtual void Paint(TCanvas& canvas, const TRect& clientRect, bool isSelected, bool isPushed,
                     bool useDisabledShadow);
  virtual bool UsesSameWidth() const;
  virtual bool CaptionShown() const;

  // Input while a menu loop runs (x, y in viewer coordinates; shift has kDkShiftDouble for a
  // double-click). A press on the button part of a toolbar button captures; on a submenu
  // arrow it opens the submenu. A release over the item makes its click the done action.
  virtual void MouseDown(unsigned shift, int x, int y, TDkLoopState& state);
  virtual void MouseUp(int x, int y, TDkLoopState& state);
  virtual void MouseMove(int x, int y);
  virtual void MouseWheel(int delta, int x, int y);
  // A key for the selected viewer before its view sees it; true when handled.
  virtual bool KeyDown(int key, Qt::KeyboardModifiers shift, TDkLoopState& state);

  bool IsToolbarStyle() const;
  bool IsToolbarSize() const;
  bool IsRotated() const;
  bool ImageShown() const;
  // The item's Images, else the submenu images found walking up the view chain; none.
  TCustomImageList* ImageList() const;
  // A screen point relative to the viewer's top-left.
  TPoint ScreenToViewer(TPoint screen) const;

protected:
  // Menu rows: the width of the image column for a row `height` high.
  int ImageColumnWidth(int height) const;

private:
  TDkView* view_;
  TDkCustomItem* item_;
};

// Separators: blank gaps, etched lines, and the line that a wrapping toolbar puts between rows.
class TDkSeparatorItemViewer : public TDkItemViewer {
public:
  using TDkItemViewer::TDkItemViewer;
  void CalcSize(TCanvas& canvas, int& width, int& height) override;
  void Paint(TCanvas& canvas, const TRect& clientRect, bool isSelected, bool isPushed,
             bool useDisabledShadow) override;
  bool UsesSameWidth() const override { return false; }
};
