#include "DkDockableFrame.h"

#include "NonClientControl.h"

int DkDragHandleWidth(bool closeButtonWhenDocked, TDkDragHandleStyle style) {
  if (closeButtonWhenDocked) return 14;
  switch (style) {
    case dhDouble: return 9;
    case dhNone: return 0;
    case dhSingle: return 6;
  }
  return 0;
}

namespace {
int HandleOf(const TDkFrameOptions& o) {
  return o.AllowDrag ? DkDragHandleWidth(o.CloseButtonWhenDocked, o.Style) : 0;
}
}  // namespace

TPoint DkDockedFrameSize(const TDkFrameOptions& o) {
  if (!o.Docked) return {0, 0};
  TPoint size{4, 4};
  if (o.Vertical)
    size.Y += HandleOf(o);
  else
    size.X += HandleOf(o);
  return size;
}

TRect DkDockedClientRect(const TDkFrameOptions& o, int width, int height) {
  if (!o.Docked) return {0, 0, width, height};
  TRect r{2, 2, width - 2, height - 2};
  if (o.Vertical)
    r.Top += HandleOf(o);
  else
    r.Left += HandleOf(o);
  return r;
}

TRect DkDockedCloseBox(const TDkFrameOptions& o, int clientWidth) {
  const int w = DkDragHandleWidth(o.CloseButtonWhenDocked, o.Style) - 3;
  if (o.Vertical) return Bounds(clientWidth - w + 2, 3, w, w);
  return Bounds(3, 2, w, w);
}

int DkDockedHitTest(const TDkFrameOptions& o, int width, int height, TPoint p) {
  const TRect client = DkDockedClientRect(o, width, height);
  if (client.Contains(p)) return HTCLIENT;
  if (!o.Docked || !TRect{0, 0, width, height}.Contains(p)) return HTNOWHERE;
  if (o.CloseButtonWhenDocked && o.AllowDrag && DkDockedCloseBox(o, client.Width()).Contains(p))
    return kDkHitCloseBox;
  return kDkHitHandle;
}

bool DkHandleCursorAt(const TDkFrameOptions& o, int hit, TPoint p) {
  if (!o.Docked || !o.AllowDrag || hit != kDkHitHandle || o.Style == dhNone) return false;
  const int reach = DkDragHandleWidth(o.CloseButtonWhenDocked, o.Style) + 2;
  return o.Vertical ? p.Y < reach : p.X < reach;
}
