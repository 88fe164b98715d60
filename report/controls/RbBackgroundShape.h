#pragma once
// The filled rectangle a text control hands to an export filter as its background: a
// printable whose pixel bounds are device units on the page, with a brush and a pen that a
// filter reads. It is made for one hand-over and freed afterwards.
#include "Graphics.h"
#include "RbPrintable.h"

class TRbBackgroundShape : public TRbPrintable {
public:
  using TRbPrintable::TRbPrintable;
  TBrush Brush;
  TPen Pen;
};
