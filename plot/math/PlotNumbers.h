#pragma once
// Decimal places and date-time spans for axis labels.
#include "DateTimeType.h"
#include "PlotTypes.h"

// The decimals an axis label needs. xpsFixedDecimalPoints: precision. xpsSignificantDigits:
// 0 when precision <= 0; else with span = |b - a|: r = precision - (trunc(Log10(span)) + 1)
// (0 when span = 0), plus 1 when span < 1, and never below 0.
int DecimalPlaces(int precision, TxPrecisionStyle style, double a, double b);

// A span in days as whole milliseconds, seconds, minutes or hours: trunc(t + 1e-15) days plus
// the time of day down to the unit. Counted in 64 bits; a count above 2147483647 gives
// 2147483647, and so does a negative one, except for minutes, where it gives 10000.
int DateTimeToMilliseconds(TDateTime t);
int DateTimeToSeconds(TDateTime t);
int DateTimeToMinutes(TDateTime t);
int DateTimeToHours(TDateTime t);
