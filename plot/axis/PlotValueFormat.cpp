/*
 * Turns axis values into label, cursor and legend texts. The methods for each use pick a set of
 * settings and hand it to FormatAxisValue, which has FormatStyle make the text, lets the customize
 * event replace it and, while measuring, raises the minimum length. That length lives in the
 * format record shared with the axis, so the width methods reflect only labels measured before
 * them. Plain and thousands texts normally take their decimals from the axis span, capped by
 * LimitedDecimals.
 */
#include "PlotValueFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DateUtils.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Format.h"
#include "MathUtils.h"
#include "PlotMath.h"
#include "PlotNumbers.h"

namespace {

// A double holds 15 significant decimal digits: a label shows no more, so a value whose whole
// part is longer reads in the exponent form ("1E30"), not with digits the double never held.
constexpr int kDoubleDigits = 15;

std::string FixedText(double value, int decimals) { return FloatToStrF(value, ffFixed, kDoubleDigits, decimals); }

// Characters, not bytes: a UTF-8 sequence counts once.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx; skipping them makes the two bytes C2 B5 count
  // as one character.
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++count;
  return count;
}

// A lone LF passes through unchanged; only a CR, with or without an LF after it, becomes a blank.
std::string LineBreaksAsBlanks(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// The most decimals a label shows; a value text cannot resolve more.
constexpr int kMaxDecimals = 18;

// Decimals for a plain value on a scale of `span`. A span too small for any text to resolve
// (an empty or collapsed axis holds the scale's smallest span) would print every label as a
// row of 18 zeros; such labels take their decimals from the value itself, and a value that
// small reads as 0.
int SpanDecimals(double& value, double span, int precision, TxPrecisionStyle style) {
  int d = DecimalPlaces(precision, style, 0, span);
  if (style != xpsSignificantDigits || d <= kMaxDecimals) return d;
  d = DecimalPlaces(precision, style, 0, value);
  if (d <= kMaxDecimals) return d;
  // value refers to the caller's variable, so the number printed becomes zero along with its
  // decimals.
  value = 0;
  return DecimalPlaces(precision, style, 0, 0);
}

}  // namespace

bool SIPrefix(int power, std::string& prefix) {
  static const char* const kPrefixes[] = {"y", "z", "a", "f", "p", "n", "\xC2\xB5", "m", "",
                                          "K", "M", "G", "T", "P", "E", "Z", "Y"};
  if (power < -24 || power > 24 || power % 3 != 0) return false;
  // Power -24 is entry 0, power 0 is entry 8 (the empty prefix) and power 3 is entry 9, "K".
  prefix = kPrefixes[(power + 24) / 3];
  return true;
}

std::string TrimText(const std::string& text) {
  // The casts to unsigned matter where char is signed: UTF-8 bytes from 0x80 up would be negative,
  // compare as below 32 and be cut off.
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

int TxPlotValueFormatter::LimitedDecimals(int decimals) const {
  if (format_.LabelDecimalsLimit < 0 || decimals <= format_.LabelDecimalsLimit) return decimals;
  const double magnitude = format_.LabelMagnitude;
  // Digits before the point of the largest label: 1000.2 has 4, so 11 decimals still fit into 15
  // digits and 12 fall back to the limit. Below 1 the count is zero or less, because leading zeros
  // are not significant digits.
  const int whole = magnitude > 0 && std::isfinite(magnitude) ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
  return whole + decimals > kDoubleDigits ? format_.LabelDecimalsLimit : decimals;
}

std::string TxPlotValueFormatter::FormatStyle(double value, TxPlotTextFormat style, const std::string& pattern,
                                              int precision, TxPrecisionStyle precisionStyle, bool& stop) const {
  switch (style) {
    case xptfValue: {
      if (scale_.ScaleType() == TxPlotScaleType::xpstLog10) {
        if (value <= 0) {
          stop = true;
          return "Unknown";
        }
        // The log branch takes the label precision whatever was passed.
        std::int64_t d = format_.LabelsPrecision;
        // Significant digits less those of the whole part: precision 3 leaves 2.5 two decimals and
        // 250 none. For 25000 the result is -2, which the next line raises to 0.
        if (format_.LabelsPrecisionStyle != xpsFixedDecimalPoints) d -= Trunc(Log10(value)) + 1;
        return TrimText(FixedText(value, d < 0 ? 0 : static_cast<int>(d)));
      }
      const int d = LimitedDecimals(SpanDecimals(value, scale_.Span(), precision, precisionStyle));
      return TrimText(FixedText(value, d));
    }
    case xptfExponent: {
      // The digit before the point counts here, so two fixed decimals ask for three digits.
      const int digits = precisionStyle == xpsSignificantDigits ? precision : precision + 1;
      return TrimText(Format("%." + std::to_string(digits) + "e", {value}));
    }
    case xptfPrefix: {
      std::int64_t c = 0;
      // Truncating toward zero gives the multiple of 3 nearer to zero: 25000 has c = 3 and reads
      // as 25 with "K", 0.0005 has c = -3 and reads as 0.5 with "m", but 0.05 keeps c = 0 and no
      // prefix. Zero has no logarithm and skips the step.
      if (value != 0) c = Trunc(3 * std::trunc(Log10(std::fabs(value)) / 3));
      const double v = value / Power(10, static_cast<double>(c));
      const int d = DecimalPlaces(precision, precisionStyle, 0, v);
      std::string text = "Unknown";
      std::string prefix;
      if (c >= -24 && c <= 24 && SIPrefix(static_cast<int>(c), prefix)) text = TrimText(FixedText(v, d)) + prefix;
      // On an axis of ordinary span, rounding residue at the zero tick would otherwise show up
      // with a tiny prefix.
      if (scale_.Span() > 1e-10 && value > -1e-12 && value < 1e-12) text = "0." + std::string(d, '0');
      return text;
    }
    case xptfDateTime:
      // A leading J puts the whole day number before the rest of the pattern: "Jhh" turns 36586.75
      // into "36586 18".
      if (!pattern.empty() && (pattern[0] == 'J' || pattern[0] == 'j'))
        return TrimText(std::to_string(Trunc(value)) + " " + FormatDateTime(pattern.substr(1), value));
      return TrimText(FormatDateTime(pattern, value));
    case xptfPrice32nds: {
      // A negative price reads as its size with a minus sign, not with signed fractions.
      if (value < 0) return "-" + FormatStyle(-value, style, pattern, precision, precisionStyle, stop);
      // The last digit counts eighths of a 32nd, or 4/1024. Adding half of that (1/512) first
      // makes the integer divisions below round to the nearest eighth. 100.515625 gives m = 530:
      // 530 / 32 = 16, and the remaining 18 / 4 = 4, so the text is "100.164".
      const double shifted = value + 1.0 / 512;
      const std::int64_t m = Round(Frac(shifted) * 1024);
      std::string thirtySeconds = std::to_string(m / 32);
      if (thirtySeconds.size() < 2) thirtySeconds.insert(0, 2 - thirtySeconds.size(), '0');
      return FixedText(std::trunc(shifted), 0) + "." + thirtySeconds + std::to_string((m % 32) / 4);
    }
    case xptfThousands: {
      const int d = LimitedDecimals(SpanDecimals(value, scale_.Span(), precision, precisionStyle));
      std::string picture = "#,#0";
      if (d > 0) picture += "." + std::string(d, '0');
      return TrimText(FormatFloat(picture, value));
    }
  }
  return "Unknown";
}

std::string TxPlotValueFormatter::FormatAxisValue(double value, TxPlotTextFormat style, const std::string& pattern,
                                                  int precision, TxPrecisionStyle precisionStyle, double& minLength,
                                                  bool autoAdjust) {
  std::string text = "Unknown";
  bool stop = false;
  try {
    text = FormatStyle(value, style, pattern, precision, precisionStyle, stop);
  } catch (const Exception&) {
    text = "Error";
  }
  // Leaves before the event and the length update, so "Unknown" on a log axis cannot be customized
  // or widen the minimum; "Error" goes through both.
  if (stop) return text;
  if (format_.OnCustomizeLabel) format_.OnCustomizeLabel(value, text);
  // Comes after the event so that a replaced text is the one measured. The minimum only grows
  // here.
  if (autoAdjust && format_.Measuring) {
    const double length = static_cast<double>(CharacterCount(text));
    if (length > minLength) minLength = length;
  }
  return text;
}

std::string TxPlotValueFormatter::FormatLabelValue(double value) {
  return FormatAxisValue(value, format_.LabelsFormatStyle, format_.DateTimeFormat, format_.LabelsPrecision,
                         format_.LabelsPrecisionStyle, format_.LabelsMinLength, format_.LabelsMinLengthAutoAdjust);
}

std::string TxPlotValueFormatter::FormatMeasuredLabel(double value) {
  // The destructor clears the flag even when the event throws. It sets false rather than the
  // earlier value, so a nested call would end the outer measuring too.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{format_.Measuring};
  format_.Measuring = true;
  return FormatLabelValue(value);
}

std::string TxPlotValueFormatter::FormatCursorValue(double value) {
  if (format_.CursorUseDefaultFormat) return LineBreaksAsBlanks(FormatLabelValue(value));
  return LineBreaksAsBlanks(FormatAxisValue(value, format_.CursorFormatStyle, format_.CursorDateTimeFormat,
                                            format_.CursorPrecision, format_.CursorPrecisionStyle,
                                            format_.CursorMinLength, format_.CursorMinLengthAutoAdjust));
}

std::string TxPlotValueFormatter::FormatLegendValue(double value) {
  if (format_.LegendUseDefaultFormat) return LineBreaksAsBlanks(FormatLabelValue(value));
  return LineBreaksAsBlanks(FormatAxisValue(value, format_.LegendFormatStyle, format_.LegendDateTimeFormat,
                                            format_.LegendPrecision, format_.LegendPrecisionStyle,
                                            format_.LegendMinLength, format_.LegendMinLengthAutoAdjust));
}

std::string TxPlotValueFormatter::FormatCursorNumber(double value) {
  if (format_.CursorUseDefaultFormat)
    return LineBreaksAsBlanks(FormatAxisValue(value, xptfValue, "", format_.LabelsPrecision,
                                              format_.LabelsPrecisionStyle, format_.LabelsMinLength,
                                              format_.LabelsMinLengthAutoAdjust));
  return LineBreaksAsBlanks(FormatAxisValue(value, xptfValue, "", format_.CursorPrecision,
                                            format_.CursorPrecisionStyle, format_.CursorMinLength,
                                            format_.CursorMinLengthAutoAdjust));
}

int TxPlotValueFormatter::LegendValueWidth(const TxTextMeasure& measure) const {
  // With a "0" 7 pixels wide and the default length of 5 the width is 35 pixels.
  const double length = format_.LegendUseDefaultFormat ? format_.LabelsMinLength : format_.LegendMinLength;
  return static_cast<int>(Round(measure.Width("0") * length));
}

int TxPlotValueFormatter::CursorValueWidth(const TxTextMeasure& measure) const {
  const double length = format_.CursorUseDefaultFormat ? format_.LabelsMinLength : format_.CursorMinLength;
  return static_cast<int>(Round(measure.Width("0") * length));
}
