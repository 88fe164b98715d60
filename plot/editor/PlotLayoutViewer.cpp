/*
 * Draws a plot layout as rows of boxes around a central data view area and lets the mouse move,
 * swap and resize them. BuildBlocks runs with each paint and turns the manager's rows, z orders
 * and percents into the rectangles and drop blocks that the mouse look-ups read. A press picks an
 * object, moves find a target, and the release applies it and fires OnChange; an edge drag instead
 * changes percents while the mouse moves. mode_ links these steps: 0 is hovering, 1 moving an
 * object, 2 dragging an edge.
 */
#include "PlotLayoutViewer.h"

#include <cmath>
#include <cstdlib>

#include "PlotLayoutManager.h"
#include "PlotText.h"
#include "PlotTranslation.h"
#include "Screen.h"
#include "PlotGeometry.h"

namespace {

// How near (pixels) an edge of a box the mouse grabs that edge.
constexpr int kEdgeGrab = 6;
// Edges move in steps of this many percent.
constexpr double kEdgeStep = 1.25;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

using plotgeom::Contains;

bool IsAxis(const TxPlotLayoutObject* o) { return o->ObjectKind() == xokXAxis || o->ObjectKind() == xokYAxis; }
bool IsDataViewObject(const TxPlotLayoutObject* o) { return o->ObjectKind() == xokDataView; }
bool IsPlaceholder(const TxPlotLayoutObject* o) { return o->ObjectKind() == xokPlaceholder; }

}  // namespace

TxPlotLayoutViewer::TxPlotLayoutViewer(TComponent* owner, QWidget* parent) : TxCustomComponent(owner, parent) {
  font_.Name = "Arial";
  font_.SetSize(10);
  // Without tracking, Qt reports moves only while a button is held, and the edge cursors need them
  // without one.
  setMouseTracking(true);
}

TxPlotLayoutViewer::~TxPlotLayoutViewer() = default;

// Clears the pointers to the former manager's objects, and dropBlock_ together with the blocks it
// points into. A null manager is allowed: only the background is painted then.
void TxPlotLayoutViewer::SetLayoutManager(TxPlotLayoutManager* value) {
  manager_ = value;
  pressed_ = edgeObject_ = swapTarget_ = nullptr;
  dropBlock_ = nullptr;
  blocks_.clear();
  rects_.clear();
  mode_ = 0;
  Repaint();
}

// Lists the manager's items in their order, then the two placeholders. Without a manager the list
// is empty.
std::vector<TxPlotLayoutObject*> TxPlotLayoutViewer::Objects() const {
  std::vector<TxPlotLayoutObject*> objects;
  if (!manager_) return objects;
  for (int i = 0; i < manager_->Count(); ++i) objects.push_back(manager_->Item(i));
  objects.push_back(&manager_->HorizontalPlaceholder());
  objects.push_back(&manager_->VerticalPlaceholder());
  return objects;
}

// Gives an empty rectangle for an object that the last paint did not lay out.
TRect TxPlotLayoutViewer::ViewerRect(const TxPlotLayoutObject* object) const {
  const auto it = rects_.find(object);
  return it == rects_.end() ? TRect{} : it->second;
}

// ---- layout ----

void TxPlotLayoutViewer::BuildBlocks(TCanvas& canvas) {
  // Set even without a manager, because PaintBackground fills it in either case.
  inner_ = TRect{5, 5, width() - 5, height() - 5};
  if (!manager_) return;
  const TRect& r = inner_;
  canvas.Font = font_;
  // The font has to be on the canvas before measuring. A text height of 16 gives rows of 18
  // pixels.
  thickness_ = RoundEven(1.1 * canvas.TextHeight("ABC"));
  const int t = thickness_;
  const int nL = manager_->LeftRowCount(), nR = manager_->RightRowCount();
  const int nB = manager_->BottomRowCount(), nT = manager_->TopRowCount();
  // The data view area is what the rows leave over, so dw_ and dh_ can reach zero or less in a
  // small viewer.
  dLeft_ = r.Left + nL * t;
  dTop_ = r.Top + nT * t;
  dRight_ = r.Right - nR * t;
  dBottom_ = r.Bottom - nB * t;
  dw_ = dRight_ - dLeft_;
  dh_ = dBottom_ - dTop_;

  // The blocks stay as they are while a drop target is tracked, so that it stays valid.
  if (!dropBlock_) {
    blocks_.clear();
    // Block z orders count from left to right and from bottom to top. With two top rows and one
    // bottom row, the top rows get 3 and 2, the data view 1 and the bottom row 0.
    const auto add = [&](int left, int top, int right, int bottom, int z, bool horizontal, bool dataView,
                         bool topRow) {
      auto block = std::make_unique<TBlockObject>();
      *block = TBlockObject{left, top, right, bottom, z, horizontal, dataView, topRow};
      blocks_.push_back(std::move(block));
    };
    for (int i = 0; i < nL; ++i) add(r.Left + i * t, dTop_, r.Left + (i + 1) * t, dBottom_, i, false, false, false);
    // The data view area gets two blocks, this one for vertical objects and a later one for
    // horizontal objects. BlockAt takes the first match, so this one wins in the corners.
    add(dLeft_, dTop_, dRight_, dBottom_, nL, false, true, false);
    for (int j = 0; j < nR; ++j)
      add(dRight_ + j * t, dTop_, dRight_ + (j + 1) * t, dBottom_, nL + 1 + j, false, false, false);
    for (int i = 0; i < nT; ++i)
      add(r.Left, r.Top + i * t, r.Right, r.Top + (i + 1) * t, nT + nB - i, true, false, i == 0);
    add(dLeft_, dTop_, dRight_, dBottom_, nB, true, true, false);
    for (int v = 0; v < nB; ++v)
      add(r.Left, dBottom_ + v * t, r.Right, dBottom_ + (v + 1) * t, nB - 1 - v, true, false, false);
  }

  // Object rectangles are renewed even during a drag, so a moving edge shows at once.
  rects_.clear();
  const int ph = manager_->HorizontalPlaceholder().ZOrder();
  const int pv = manager_->VerticalPlaceholder().ZOrder();
  for (TxPlotLayoutObject* o : Objects()) {
    // Placeholders and data view objects keep this box, the whole data view area.
    TRect box{dLeft_, dTop_, dRight_, dBottom_};
    if (!IsPlaceholder(o) && !IsDataViewObject(o)) {
      const int z = o->ZOrder();
      if (o->IsHorizontal()) {
        // Rows count outwards from the placeholder's level. With ph 1 and t 18, z 2 sits directly
        // on the data view's top edge, z 3 lies 18 pixels higher and z 0 touches the bottom edge.
        if (z > ph) {
          box.Top = dTop_ - (z - ph) * t;
          box.Bottom = dTop_ - (z - ph - 1) * t;
        } else {
          box.Top = dBottom_ + (ph - z - 1) * t;
          box.Bottom = dBottom_ + (ph - z) * t;
        }
        // Axis percents run along the data view's width, those of other horizontal objects along
        // the full inner width.
        if (IsAxis(o)) {
          box.Left = dLeft_ + RoundEven(o->StartPercent() * dw_ / 100);
          box.Right = dLeft_ + RoundEven(o->StopPercent() * dw_ / 100);
        } else {
          box.Left = r.Left + RoundEven((r.Right - r.Left) * o->StartPercent() / 100);
          box.Right = r.Left + RoundEven((r.Right - r.Left) * o->StopPercent() / 100);
        }
      } else {
        if (z > pv) {
          box.Left = dRight_ + (z - pv - 1) * t;
          box.Right = dRight_ + (z - pv) * t;
        } else {
          box.Left = dLeft_ - (pv - z) * t;
          box.Right = dLeft_ - (pv - z - 1) * t;
        }
        // Percents grow upwards while y grows downwards, so the start is the bottom edge. With
        // dBottom_ 300 and dh_ 200, 25 to 75 percent reaches from y 250 up to 150.
        box.Bottom = dBottom_ - RoundEven(dh_ * o->StartPercent() / 100);
        box.Top = dBottom_ - RoundEven(dh_ * o->StopPercent() / 100);
      }
    }
    rects_[o] = box;
  }
}

// ---- painting ----

void TxPlotLayoutViewer::PaintToCanvas(TCanvas& canvas) {
  // Has to come first, since both painting steps read the geometry it sets.
  BuildBlocks(canvas);
  PaintBackground(canvas);
  if (manager_) PaintObjects(canvas);
}

void TxPlotLayoutViewer::PaintBackground(TCanvas& canvas) {
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clBlue;
  canvas.Pen.Color = clBlue;
  canvas.FillRect(canvas.ClipRect().value_or(TRect{0, 0, width(), height()}));
  canvas.Brush.Color = clWhite;
  canvas.FillRect(inner_);
}

void TxPlotLayoutViewer::PaintObjects(TCanvas& canvas) {
  canvas.Pen.Color = clBlack;
  canvas.Pen.Style = psClear;
  canvas.Font = font_;
  for (TxPlotLayoutObject* o : Objects()) {
    // Both placeholders have the same box, so the horizontal one alone is painted to stand for the
    // data view.
    if (o == &manager_->VerticalPlaceholder() || IsDataViewObject(o)) continue;
    const TRect box = ViewerRect(o);
    canvas.Brush.Color = o == pressed_ ? clYellow : clSilver;
    // Hidden objects are hatched rather than left out, so they can still be found and dragged.
    canvas.Brush.Style = o->Visible() ? bsSolid : bsDiagCross;
    canvas.Rectangle(box);
    canvas.Brush.Style = bsClear;
    const std::string name = translation_ ? translation_->Translate(o->Name()) : o->Name();
    TRect used;
    DrawRotatedText(canvas, name, box, o->IsHorizontal() ? ira000 : ira090, xahCenter, true, font_.Color, used);
  }

  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 2;
  canvas.Pen.Color = clBlack;
  canvas.Brush.Style = bsClear;
  // A swap outranks a drop here as it does in MouseUpHook, so the outline shows what the release
  // will do.
  if (swapTarget_) {
    canvas.Rectangle(ViewerRect(swapTarget_));
  } else if (dropBlock_) {
    TRect r = dropBlock_->Rect();
    // The marker moves by half a row to straddle the border where the object would go in. With
    // thickness 20, a row from 100 to 120 is marked at 110 to 130 for position 1 and at 91 to 111
    // for position 2; position 0 outlines the row itself.
    const int h = thickness_ / 2;
    const auto shift = [&](int dx, int dy) { r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; };
    if (dropBlock_->Horizontal) {
      if (dropPosition_ == 1) shift(0, h);
      if (dropPosition_ == 2) shift(0, -(h - 1));
    } else {
      if (dropPosition_ == 1) shift(-h, 0);
      if (dropPosition_ == 2) shift(h + 1, 0);
    }
    // The data view block is far thicker than a row, so its marker is cut down to a strip over the
    // edge concerned: a block from 100 to 400 gives 390 to 410 for position 1.
    if (dropBlock_->DataView) {
      if (dropBlock_->Horizontal) {
        if (dropPosition_ == 1) r.Top = r.Bottom - thickness_;
        if (dropPosition_ == 2) r.Bottom = r.Top + thickness_;
        r.Left = inner_.Left;
        r.Right = inner_.Right;
      } else {
        if (dropPosition_ == 1) r.Right = r.Left + thickness_;
        if (dropPosition_ == 2) r.Left = r.Right - thickness_;
      }
    }
    canvas.Rectangle(r);
  }
  canvas.Pen.Width = 1;
}

// ---- look-ups ----

TxPlotLayoutObject* TxPlotLayoutViewer::ObjectAt(int x, int y) const {
  if (!manager_) return nullptr;
  // Placeholders cover the data view area and are never picked. Where boxes overlap, the first in
  // manager order wins.
  for (TxPlotLayoutObject* o : Objects())
    if (!IsPlaceholder(o) && Contains(ViewerRect(o), x, y)) return o;
  return nullptr;
}

const TBlockObject* TxPlotLayoutViewer::BlockAt(int x, int y) const {
  const int t = thickness_;
  // The top row accepts only its lower half, and a data view block only a strip one row thick
  // along its two outer sides. The middle of the data view is therefore no target.
  for (const auto& b : blocks_) {
    if (!Contains(b->Rect(), x, y)) continue;
    if (b->TopRow) {
      if (y >= (b->Top + b->Bottom) / 2) return b.get();
    } else if (b->DataView) {
      const bool nearSide =
          b->Horizontal
              ? Contains(TRect{b->Left, b->Bottom - t, b->Right, b->Bottom}, x, y) ||
                    Contains(TRect{b->Left, b->Top, b->Right, b->Top + t}, x, y)
              : Contains(TRect{b->Left, b->Top, b->Left + t, b->Bottom}, x, y) ||
                    Contains(TRect{b->Right - t, b->Top, b->Right, b->Bottom}, x, y);
      if (nearSide) return b.get();
    } else {
      return b.get();
    }
  }
  return nullptr;
}

TxPlotLayoutObject* TxPlotLayoutViewer::FindLevelObject(const TxPlotLayoutObject* object, bool horizontal,
                                                        int zOrder) const {
  if (!manager_) return nullptr;
  // The placeholder of the wanted direction stays in the search, so a drop beside the data view
  // finds it as its level.
  const TxPlotLayoutObject* otherPlaceholder =
      horizontal ? static_cast<TxPlotLayoutObject*>(&manager_->VerticalPlaceholder())
                 : static_cast<TxPlotLayoutObject*>(&manager_->HorizontalPlaceholder());
  for (TxPlotLayoutObject* o : Objects())
    if (o != object && !IsDataViewObject(o) && o != otherPlaceholder && o->IsHorizontal() == horizontal &&
        o->ZOrder() == zOrder)
      return o;
  return nullptr;
}

// ---- mouse ----

void TxPlotLayoutViewer::MouseDownHook(TMouseButton button, TShiftState, int x, int y) {
  TxPlotLayoutObject* o = ObjectAt(x, y);
  if (!o || IsDataViewObject(o) || o->ObjectKind() == xokToolBar) return;
  pressed_ = o;
  pressing_ = true;
  pressX_ = x;
  pressY_ = y;
  if (button != mbLeft) dropPosition_ = 0;
  // edgeObject_ comes from the last hover move, so that move decides between resizing and moving.
  // The percents saved here are the base for the whole edge drag.
  if (edgeObject_) {
    mode_ = 2;
    savedStart_ = o->StartPercent();
    savedStop_ = o->StopPercent();
  } else {
    mode_ = 1;
  }
  Repaint();
}

void TxPlotLayoutViewer::MouseMoveHook(TShiftState shift, int x, int y) {
  SetViewerCursor(crDefault);
  // An object pressed with another button is selected but not dragged.
  if (!(shift & ssLeft) && mode_ == 1) return;
  // Targets are found anew for this position. blocks_ is rebuilt only by a paint, so the pointer
  // from BlockAt stays good until then, and dropBlock_ protects it afterwards.
  swapTarget_ = nullptr;
  dropBlock_ = nullptr;
  TxPlotLayoutObject* o = ObjectAt(x, y);
  const TBlockObject* b = BlockAt(x, y);

  if (mode_ == 0) {
    if (!o) {
      edgeObject_ = nullptr;
    } else if (IsAxis(o) || o->ObjectKind() == xokLabel || o->ObjectKind() == xokTable ||
               o->ObjectKind() == xokLegend) {
      const TRect r = ViewerRect(o);
      if (o->IsHorizontal()) {
        // The start edge is tested first and wins when a box is so narrow that both edges are
        // within reach.
        if (std::abs(r.Left - x) <= kEdgeGrab) {
          edge_ = 0;
        } else if (std::abs(r.Right - x) <= kEdgeGrab) {
          edge_ = 1;
        } else {
          edgeObject_ = nullptr;
          Repaint();
          return;
        }
        SetViewerCursor(crSizeWE);
      } else {
        if (std::abs(r.Bottom - y) <= kEdgeGrab) {
          edge_ = 0;
        } else if (std::abs(r.Top - y) <= kEdgeGrab) {
          edge_ = 1;
        } else {
          edgeObject_ = nullptr;
          Repaint();
          return;
        }
        SetViewerCursor(crSizeNS);
      }
      edgeObject_ = o;
    }
  } else if (mode_ == 1 && pressing_) {
    // Only objects in the same row can swap, so a swap never has to change z orders.
    if (o && !IsDataViewObject(o) && o != pressed_ && o->IsHorizontal() == pressed_->IsHorizontal() &&
        o->ZOrder() == pressed_->ZOrder())
      swapTarget_ = o;
    if (b) {
      TxPlotLayoutObject* level = FindLevelObject(pressed_, b->Horizontal, b->ZOrder);
      // Axes accept only blocks of their own direction; other objects may also change between
      // horizontal and vertical.
      if (!IsAxis(pressed_) || b->Horizontal == pressed_->IsHorizontal()) {
        dropBlock_ = b;
        if (!level) return;
        const TxPlotObjectKind p = pressed_->ObjectKind(), l = level->ObjectKind();
        // Objects that may share a row get a middle zone for joining it; the rest can only go to
        // one side of it.
        const bool share = (IsAxis(pressed_) && IsAxis(level)) ||
                           (p == xokLabel && (l == xokLabel || l == xokLegend)) || (p == xokLegend && l == xokLabel);
        const int w = b->Right - b->Left, h = b->Bottom - b->Top;
        if (!share) {
          // Position 1 is the side of lower z order, below or to the left, and 2 the side above or
          // to the right.
          dropPosition_ = b->Horizontal ? (y > b->Top + h / 2 ? 1 : 2) : (x < b->Left + w / 2 ? 1 : 2);
        } else if (b->TopRow) {
          if (y > b->Top + (2 * h) / 3)
            dropPosition_ = 1;
          else
            dropBlock_ = nullptr;
        } else if (b->Horizontal) {
          // The row is split into thirds: for one from 100 to 130, y above 120 gives 1, 111 to 120
          // gives 0 (join) and anything up to 110 gives 2.
          dropPosition_ = y > b->Top + (2 * h) / 3 ? 1 : y > b->Top + h / 3 ? 0 : 2;
        } else {
          dropPosition_ = x < b->Left + w / 3 ? 1 : x < b->Left + (2 * w) / 3 ? 0 : 2;
        }
      }
    }
  } else if (mode_ == 2 && pressing_ && edgeObject_) {
    const bool vertical = !edgeObject_->IsHorizontal();
    // A viewer too small to show the data view has no extent to drag along.
    const int span = vertical ? dh_ : dw_;
    if (span > 0) {
      const double delta = vertical ? static_cast<double>(pressY_ - y) / span * 100
                                    : static_cast<double>(x - pressX_) / span * 100;
      // The shift is snapped, not the resulting percent, and is measured from the press point so
      // that rounding does not add up. Dragging a vertical object's edge up 12 pixels over a span
      // of 400 is 3 percent, which snaps to 2.5, so a start of 10 becomes 12.5.
      const double snapped = std::nearbyint(delta / kEdgeStep) * kEdgeStep;
      if (edge_ == 0)
        edgeObject_->SetStartPercent(snapped + savedStart_);
      else
        edgeObject_->SetStopPercent(snapped + savedStop_);
    }
  }
  Repaint();
}

void TxPlotLayoutViewer::SwapWithTarget() {
  const double start = pressed_->StartPercent(), stop = pressed_->StopPercent();
  const double targetStart = swapTarget_->StartPercent(), targetStop = swapTarget_->StopPercent();
  // Exchanged as they are: each pair was valid where it came from. The setters' limits would
  // clamp the first value against the other's old partner.
  pressed_->SetStartPercent(0);
  // Opening both objects to the full range first leaves room for either new pair.
  pressed_->SetStopPercent(100);
  swapTarget_->SetStartPercent(0);
  swapTarget_->SetStopPercent(100);
  pressed_->SetStartPercent(targetStart);
  pressed_->SetStopPercent(targetStop);
  swapTarget_->SetStartPercent(start);
  swapTarget_->SetStopPercent(stop);
  DoChange();
}

void TxPlotLayoutViewer::ChangeSide() {
  TxPlotLayoutObject* level = FindLevelObject(pressed_, dropBlock_->Horizontal, dropBlock_->ZOrder);
  // A row that holds nothing but the dragged object gives no target: it stays where it was.
  if (!level) return;
  // The level's z order is read after the gap is closed, so Place gets its current number and not
  // the one stored in the block.
  manager_->CloseGap(pressed_);
  pressed_->SetHorizontal(dropBlock_->Horizontal);
  manager_->Place(pressed_, level->ZOrder(), dropPosition_);
  DoChange();
}

void TxPlotLayoutViewer::MouseUpHook(TMouseButton, TShiftState, int, int) {
  pressing_ = false;
  if (mode_ == 1 && dropBlock_ && pressed_ && manager_) {
    if (swapTarget_) {
      SwapWithTarget();
    } else if (dropBlock_->Horizontal == pressed_->IsHorizontal()) {
      TxPlotLayoutObject* level = FindLevelObject(pressed_, dropBlock_->Horizontal, dropBlock_->ZOrder);
      if (dropPosition_ == 1 || dropPosition_ == 2) {
        if (level) {
          manager_->CloseGap(pressed_);
          manager_->Place(pressed_, level->ZOrder(), dropPosition_);
        }
        // An object with a row to itself takes the full length.
        pressed_->SetStartPercent(0);
        pressed_->SetStopPercent(100);
      } else {
        // Collected by the block's z order before CloseGap and Place run, while the blocks still
        // match the objects.
        std::vector<TxPlotLayoutObject*> row;
        for (int i = 0; i < manager_->Count(); ++i) {
          TxPlotLayoutObject* o = manager_->Item(i);
          if (o != pressed_ && !IsDataViewObject(o) && o->IsHorizontal() == dropBlock_->Horizontal &&
              o->ZOrder() == dropBlock_->ZOrder)
            row.push_back(o);
        }
        // The dragged object joins at the end, and all get equal shares: with three in the row it
        // takes the last third, about 66.7 to 100 percent.
        row.push_back(pressed_);
        const double n = static_cast<double>(row.size());
        for (std::size_t k = 0; k < row.size(); ++k) {
          row[k]->SetStopPercent(100 / n * static_cast<double>(k + 1));
          row[k]->SetStartPercent(100 / n * static_cast<double>(k));
        }
        if (level) {
          manager_->CloseGap(pressed_);
          manager_->Place(pressed_, level->ZOrder(), 0);
        }
      }
      DoChange();
    } else {
      ChangeSide();
    }
  } else if (mode_ == 2 && edgeObject_) {
    // The percents were already set during the drag, so listeners hear of an edge drag once, at
    // its end.
    DoChange();
  }
  // Reset whatever the outcome. Clearing dropBlock_ also lets the next paint rebuild the blocks
  // for the new rows.
  mode_ = 0;
  SetViewerCursor(crDefault);
  swapTarget_ = nullptr;
  dropBlock_ = nullptr;
  pressed_ = nullptr;
  edgeObject_ = nullptr;
  Repaint();
}

// Runs before MouseUpHook clears the drag state, so pressed_ is still set while the handler runs.
void TxPlotLayoutViewer::DoChange() {
  if (OnChange) OnChange(this);
}

void TxPlotLayoutViewer::SetViewerCursor(TCursor cursor) {
  cursor_ = cursor;
  SetWidgetCursor(*this, cursor);
}

void TxPlotLayoutViewer::Repaint() { RequestRepaint(); }
