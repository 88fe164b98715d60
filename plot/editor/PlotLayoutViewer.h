#pragma once
// TxPlotLayoutViewer: the schematic of a plot's layout. The data view sits in the middle, every
// axis, legend, label, table and toolbar is a labelled box in its row on one of the four sides.
// The user drags an object into another row, opens a new row before or after one, shares a row
// with objects of a compatible kind, swaps two objects of one row, moves a non-axis object to
// the other orientation, and drags an object's start or stop edge. Every change goes through the
// objects' setters and the layout manager's row operations, so the plot follows at once.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Graphics.h"
#include "Screen.h"
#include "xWinComponent.h"

class TxPlotLayoutManager;
class TxPlotLayoutObject;
class TxPlotTranslationManager;

// A drop target: one row of a side, or the data view seen from one orientation.
struct TBlockObject {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int ZOrder = 0;
  bool Horizontal = false;
  bool DataView = false;
  bool TopRow = false;
  TRect Rect() const { return TRect{Left, Top, Right, Bottom}; }
};

class TxPlotLayoutViewer : public TxCustomComponent {
public:
  explicit TxPlotLayoutViewer(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxPlotLayoutViewer() override;

  // The plot's layout manager; without one only the background is drawn.
  TxPlotLayoutManager* LayoutManager() const { return manager_; }
  void SetLayoutManager(TxPlotLayoutManager* value);
  // Names are shown through the plot's translation table when one is given.
  void SetTranslationManager(const TxPlotTranslationManager* value) { translation_ = value; }

  // After each completed change of the layout.
  std::function<void(TxPlotLayoutViewer*)> OnChange;

  // The first object (placeholders skipped) whose box holds the point; data views and toolbars
  // are found too.
  TxPlotLayoutObject* ObjectAt(int x, int y) const;
  const TBlockObject* BlockAt(int x, int y) const;
  TxPlotLayoutObject* FindLevelObject(const TxPlotLayoutObject* object, bool horizontal, int zOrder) const;

  // What the last paint laid out.
  const std::vector<std::unique_ptr<TBlockObject>>& Blocks() const { return blocks_; }
  TRect ViewerRect(const TxPlotLayoutObject* object) const;
  int LevelThickness() const { return thickness_; }
  TRect DataViewRect() const { return TRect{dLeft_, dTop_, dRight_, dBottom_}; }
  TCursor ViewerCursor() const { return cursor_; }
  // The drag under way: the drop target and where on it, the object to swap with.
  const TBlockObject* DropBlock() const { return dropBlock_; }
  int DropPosition() const { return dropPosition_; }
  TxPlotLayoutObject* SwapTarget() const { return swapTarget_; }

  // Lays out the blocks and boxes, then draws them.
  void PaintToCanvas(TCanvas& canvas) override;
  void MouseDownHook(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMoveHook(TShiftState shift, int x, int y) override;
  void MouseUpHook(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  // The manager's objects, then the two placeholders.
  std::vector<TxPlotLayoutObject*> Objects() const;
  void BuildBlocks(TCanvas& canvas);
  void PaintBackground(TCanvas& canvas);
  void PaintObjects(TCanvas& canvas);
  void SwapWithTarget();
  void ChangeSide();
  void DoChange();
  void SetViewerCursor(TCursor cursor);
  void Repaint();

  std::vector<std::unique_ptr<TBlockObject>> blocks_;
  int thickness_ = 0;
  bool pressing_ = false;
  int pressX_ = 0, pressY_ = 0;
  double savedStart_ = 0, savedStop_ = 0;
  TRect inner_;
  int dLeft_ = 0, dTop_ = 0, dRight_ = 0, dBottom_ = 0;
  int dh_ = 0, dw_ = 0;
  int mode_ = 0;
  int edge_ = 0;
  TxPlotLayoutObject* pressed_ = nullptr;
  TxPlotLayoutObject* edgeObject_ = nullptr;
  TxPlotLayoutObject* swapTarget_ = nullptr;
  const TBlockObject* dropBlock_ = nullptr;
  int dropPosition_ = 0;
  TxPlotLayoutManager* manager_ = nullptr;
  TFont font_;
  const TxPlotTranslationManager* translation_ = nullptr;
  std::unordered_map<const TxPlotLayoutObject*, TRect> rects_;
  TCursor cursor_ = 0;
};
