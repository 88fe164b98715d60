#include "PlotAxisSizes.h"

#include <algorithm>
#include <cmath>

namespace {

int Nearest(double x) {
  return static_cast<int>(std::nearbyint(x));
}

// Labels turned a quarter: their width lies along the other direction.
bool Turned(TxRotationAngle rotation) {
  return rotation == ira090 || rotation == ira270;
}

}  // namespace

TxAxisSizes AxisRequiredSizes(const TxAxisSizeInput& in) {
  TxAxisSizes sizes;
  int title = 0;
  if (in.TitleShow && !in.Cartesian) {
    const int height = in.TitleHeight;
    title = Nearest(height * in.TitleMargin + (in.TitleRotated ? in.TitleWidth : height));
  }
  int margin = 0, across = 0;
  if (in.LabelsVisible) {
    margin = Nearest(in.LetterAHeight * in.LabelsMargin);
    const bool widthAcross = in.Horizontal == Turned(in.LabelsRotation);
    across = widthAcross ? in.WidestLabel : in.MinLabelHeight;
  }
  const int ticks = in.ScaleLinesShow ? std::max(in.MinorLength, std::max(in.MajorLength, 0)) : 0;
  sizes.TickAndLabelThickness = ticks + in.InnerMargin + margin + across;
  sizes.Thickness = in.InnerMargin + in.OuterMargin + ticks + margin + across + title;
  if (in.LabelsVisible) {
    const bool widthAlong = in.Horizontal != Turned(in.LabelsRotation);
    sizes.EndSpace = (widthAlong ? in.WidestLabel : in.XYZHeight) / 2;
  }
  return sizes;
}
