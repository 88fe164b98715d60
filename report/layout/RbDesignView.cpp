/*
 * Paints a control tree into one image by rendering each visible child to its own bitmap and
 * drawing that over its parent, later children on top.
 */
#include "RbDesignView.h"

#include "Bitmap.h"
#include "Canvas.h"
#include "RbControl.h"

namespace {
void Render(TRbControl& control, TBitmap& bitmap) {
  control.PaintDesign(bitmap.Canvas());
  for (TRbControl* child : control.Children()) {
    // Skipping a child leaves out its whole subtree.
    if (!child->Visible() || child->Width() <= 0 || child->Height() <= 0) continue;
    TBitmap part(child->Width(), child->Height());
    Render(*child, part);
    bitmap.Canvas().Draw(child->Left(), child->Top(), part);
  }
}
}  // namespace

QImage RbRenderDesignView(TRbControl& root) {
  TBitmap bitmap(root.Width() > 0 ? root.Width() : 1, root.Height() > 0 ? root.Height() : 1);
  Render(root, bitmap);
  return bitmap.Image();
}
