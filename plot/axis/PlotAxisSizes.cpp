#include "PlotAxisSizes.h"
#include "PlotGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes stay within a range no screen reaches, so stored settings of any size neither
// overflow nor turn into undefined conversions.
constexpr long long kSizeLimit = 1000000;

int Bounded(long long x) {
  return static_cast<int>(std::clamp(x, -kSizeLimit, kSizeLimit));
}

// x rounded to the nearest integer, halves to even; NaN counts as 0.
int NearestSize(double x) {
  if (std::isnan(x)) return 0;
  const double limit = static_cast<double>(kSizeLimit);
  return static_cast<int>(std::nearbyint(std::clamp(x, -limit, limit)));
}

// Labels turned a quarter: their width lies along the other direction.
using plotgeom::Turned;

}  // namespace

TxAxisSizes AxisRequiredSizes(const TxAxisSizeInput& in) {
  TxAxisSizes sizes;
  int title = 0;
  if (in.TitleShow && !in.Cartesian) {
    const double height = in.TitleHeight;
    title = NearestSize(height * in.TitleMargin + (in.TitleRotated ? in.TitleWidth : height));
  }
  int margin = 0, across = 0;
  if (in.LabelsVisible) {
    margin = NearestSize(in.LetterAHeight * in.LabelsMargin);
    const bool widthAcross = in.Horizontal == Turned(in.LabelsRotation);
    across = widthAcross ? in.WidestLabel : in.MinLabelHeight;
  }
  const long long ticks = in.ScaleLinesShow ? std::max(in.MinorLength, std::max(in.MajorLength, 0)) : 0;
  sizes.TickAndLabelThickness = Bounded(ticks + in.InnerMargin + margin + across);
  sizes.Thickness = Bounded(ticks + in.InnerMargin + in.OuterMargin + margin + across + title);
  if (in.LabelsVisible) {
    const bool widthAlong = in.Horizontal != Turned(in.LabelsRotation);
    sizes.EndSpace = (widthAlong ? in.WidestLabel : in.XYZHeight) / 2;
  }
  return sizes;
}
