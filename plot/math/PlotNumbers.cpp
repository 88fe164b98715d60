/*
 * Derives the number of decimals for a value from the span between two bounds, and turns day-based
 * times into whole 32-bit counts of milliseconds up to hours through one shared, capped routine.
 */
#include "PlotNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "DateUtils.h"
#include "MathUtils.h"
#include "PlotMath.h"

int DecimalPlaces(int precision, TxPrecisionStyle style, double a, double b) {
  if (style == xpsFixedDecimalPoints) return precision;
  if (style != xpsSignificantDigits || precision <= 0) return 0;
  const double span = std::fabs(b - a);
  std::int64_t r = 0;
  // Takes the digits before the decimal point off the precision: precision 4 and span 250 give 4 -
  // (2 + 1) = 1. A span of 0 skips the logarithm, which would raise, and ends at 1 through the
  // next line.
  if (span != 0) r = precision - (Trunc(Log10(span)) + 1);
  if (span < 1) ++r;
  return r < 0 ? 0 : static_cast<int>(r);
}

namespace {

enum class Unit { Milliseconds, Seconds, Minutes, Hours };

int SpanCount(TDateTime t, Unit unit) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int64_t negative = unit == Unit::Minutes ? 10000 : kMax;
  // Far beyond the 32-bit range in any unit; keeps Trunc within 64 bits.
  if (t > 1e9) return static_cast<int>(kMax);
  if (t < -1e9) return static_cast<int>(negative);
  const std::int64_t days = Trunc(t + 1e-15);
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(t, h, m, s, ms);
  std::int64_t count = 0;
  switch (unit) {
    case Unit::Milliseconds: count = days * 86400000 + h * 3600000LL + m * 60000LL + s * 1000LL + ms; break;
    case Unit::Seconds: count = days * 86400 + h * 3600LL + m * 60LL + s; break;
    case Unit::Minutes: count = days * 1440 + h * 60LL + m; break;
    case Unit::Hours: count = days * 24 + h; break;
  }
  // A negative count is replaced by a large positive one: -2 days gives 10000 in minutes and the
  // 32-bit maximum in the other units.
  if (count < 0) return static_cast<int>(negative);
  // The sum is formed in 64 bits and capped here: 25 days are 2160000000 milliseconds and come out
  // as 2147483647.
  return static_cast<int>(std::min(count, kMax));
}

}  // namespace

int DateTimeToMilliseconds(TDateTime t) {
  return SpanCount(t, Unit::Milliseconds);
}

int DateTimeToSeconds(TDateTime t) {
  return SpanCount(t, Unit::Seconds);
}

int DateTimeToMinutes(TDateTime t) {
  return SpanCount(t, Unit::Minutes);
}

int DateTimeToHours(TDateTime t) {
  return SpanCount(t, Unit::Hours);
}
