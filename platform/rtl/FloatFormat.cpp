#include "FloatFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

// Rules of the original run-time, as implemented here.
//
// Digits (FloatToDecimal). First the value is rounded to `precision` significant digits (at
// most 18; 15 for FloatToStr and pictures) from its exact binary value, halves away from zero;
// then that digit text is cut to `decimals` places, again rounding half away from zero on the
// decimal digits. Hence:
//   2.675 (binary 2.674999999999999822...) -> 15 digits "267500000000000" -> 2 decimals "2.68";
//   with precision 18 the digits are "267499999999999982" and 2 decimals give "2.67".
// A result without significant digits is zero and never negative ("0.00" for -0.001, "0" for
// -0.0).
//
// Layouts (FloatToStrF):
//   ffGeneral  exponent form "d.dddE[-]x" when the decimal exponent (value = 0.ddd x 10^E) is
//              above precision or below -3, else fixed; trailing zeros dropped; digits = the
//              least number of exponent digits (0..4); no "+" in the exponent.
//   ffExponent "d.ddd...E+xxx": exactly precision digits, exponent sign always, at least
//              `digits` (0..4) exponent digits.
//   ffFixed, ffNumber, ffCurrency: `digits` decimals (0..18); when the integer part has more
//              than precision digits the general layout above is used (1E15 at precision 15).
//   NaN "NAN", +Inf "INF", -Inf "-INF" in every layout.
//
// Pictures (FormatFloat): sections positive;negative;zero. The value rounded as the first
// section asks decides the section: zero (after rounding) takes the zero section, negative the
// negative section, when those are present and not empty; else the first section, which then
// starts the text with "-" for a negative value. An empty first section (or picture) gives
// FloatToStr. In a section: "0" forces a digit, "#" shows one when significant; the first "."
// places the decimal separator, written only when decimals follow; any "," switches on
// thousands separators; "E+"/"E-"/"e+"/"e-" followed by up to four "0" give exponent form
// ("E+" writes "+" for positive exponents, "E-" only "-"); '...' and "..." are literal text;
// other characters are copied. Integer digits beyond the placeholders go to the first one.
// Without exponent the value is rounded to 15 significant digits and the section's decimals;
// a value of 1E18 or more is written by FloatToStr instead. With exponent it is rounded to as
// many significant digits as the section has placeholders.

namespace {

constexpr int kMaxPrecision = 18;

// Working form of TFloatRec without allocation.
struct DecRec {
  int exponent = 0;  // value = 0.digits x 10^exponent
  bool negative = false;
  TFloatRec::Kind special = TFloatRec::Finite;
  int count = 0;
  char digits[kMaxPrecision + 2];
};

// The exponent after the "e" of a to_chars scientific text.
int ExponentOf(const char* p, const char* last) {
  const bool neg = *p == '-';
  int e = 0;
  for (++p; p < last; ++p) e = e * 10 + (*p - '0');
  return neg ? -e : e;
}

// Parses the output of to_chars(scientific): "d[.ddd]e[+-]xx" into digits and the exponent of
// the first digit.
void ParseScientific(const char* first, const char* last, DecRec& r, int& sciExponent) {
  r.count = 0;
  const char* p = first;
  for (; p < last && *p != 'e'; ++p)
    if (*p != '.') r.digits[r.count++] = *p;
  sciExponent = ExponentOf(p + 1, last);
}

// Adds one unit in the last of the first `keep` digits; returns true when the digits carried
// over into a new leading "1".
bool IncrementDigits(DecRec& r, int keep) {
  int i = keep - 1;
  while (i >= 0 && r.digits[i] == '9') --i;
  if (i < 0) {
    r.digits[0] = '1';
    r.count = 1;
    return true;
  }
  ++r.digits[i];
  r.count = i + 1;
  return false;
}

void StripTrailingZeros(DecRec& r) {
  while (r.count > 0 && r.digits[r.count - 1] == '0') --r.count;
  if (r.count == 0) {
    r.exponent = 0;
    r.negative = false;
  }
}

// Whether the digits of a to_chars scientific text after the first `keep` ones are "5" and
// zeros only.
bool TailIsHalf(const char* first, const char* last, int keep) {
  int seen = 0;
  bool half = false;
  for (const char* p = first; p < last && *p != 'e'; ++p) {
    if (*p == '.') continue;
    if (seen == keep) half = *p == '5';
    else if (seen > keep && *p != '0') return false;
    ++seen;
  }
  return half;
}

// Rounds r (digits of the exact value, or enough of them to decide) half up at `precision`.
void RoundDigitsHalfUp(DecRec& r, int precision, int& sciExponent) {
  if (r.count <= precision) return;
  if (r.digits[precision] >= '5') {
    if (IncrementDigits(r, precision)) ++sciExponent;
  } else {
    r.count = precision;
  }
}

// Significant digits of finite, nonzero a > 0, rounded to `precision` digits from the exact
// binary value, halves away from zero.
void SignificantDigits(double a, int precision, DecRec& r) {
  char buf[48];
  int sciExponent = 0;
  if (precision <= 15 && a >= std::numeric_limits<double>::min()) {
    // The shortest round-trip text S of a normal double is within half an ulp of a, which is less than half a
    // unit in the 15th digit; so when S has no more than `precision` digits it is the rounded
    // result. With more digits, rounding S half up is right unless S is itself the midpoint
    // (its last digit, number precision + 1, is a "5"): then the exact value decides below.
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    ParseScientific(buf, res.ptr, r, sciExponent);
    if (r.count <= precision || r.count != precision + 1 || r.digits[precision] != '5') {
      RoundDigitsHalfUp(r, precision, sciExponent);
      r.exponent = sciExponent + 1;
      StripTrailingZeros(r);
      return;
    }
  }
  // Slow path: precision + 25 correctly rounded digits decide, unless the ones after the kept
  // digits read "5" and zeros; then the exact expansion (at most 767 significant digits) does.
  constexpr int kExtra = 25;
  char wide[kMaxPrecision + kExtra + 16];
  auto res = std::to_chars(wide, wide + sizeof wide, a, std::chars_format::scientific, precision + kExtra - 1);
  const char* first = wide;
  const char* last = res.ptr;
  std::string exact;
  if (TailIsHalf(first, last, precision)) {
    exact.resize(800);
    res = std::to_chars(exact.data(), exact.data() + exact.size(), a, std::chars_format::scientific, 780);
    first = exact.data();
    last = res.ptr;
  }
  // Keep `precision` digits; the next one decides (the rest being exact or not a tie).
  r.count = 0;
  char next = '0';
  const char* p = first;
  for (; p < last && *p != 'e'; ++p) {
    if (*p == '.') continue;
    if (r.count == precision) {
      next = *p;
      break;
    }
    r.digits[r.count++] = *p;
  }
  while (*p != 'e') ++p;
  sciExponent = ExponentOf(p + 1, last);
  if (next >= '5' && IncrementDigits(r, precision)) ++sciExponent;
  r.exponent = sciExponent + 1;
  StripTrailingZeros(r);
}

void ToDecimal(double value, int precision, int decimals, DecRec& r) {
  r.count = 0;
  r.exponent = 0;
  r.negative = false;
  r.special = TFloatRec::Finite;
  if (std::isnan(value)) {
    r.special = TFloatRec::NaN;
    return;
  }
  if (std::isinf(value)) {
    r.special = value > 0 ? TFloatRec::PosInf : TFloatRec::NegInf;
    r.negative = value < 0;
    return;
  }
  if (value == 0) return;
  if (precision < 1) precision = 1;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  r.negative = value < 0;
  SignificantDigits(std::fabs(value), precision, r);
  if (decimals >= 9999) return;
  // Second step: cut to `decimals` places, half away from zero on the digit text.
  const int keep = r.exponent + decimals;
  if (keep >= r.count) return;
  if (keep < 0 || (keep == 0 && r.digits[0] < '5')) {
    r.count = 0;
  } else if (keep == 0) {
    r.digits[0] = '1';
    r.count = 1;
    ++r.exponent;
  } else if (r.digits[keep] >= '5') {
    if (IncrementDigits(r, keep)) ++r.exponent;
  } else {
    r.count = keep;
  }
  StripTrailingZeros(r);
}

bool AppendSpecial(const DecRec& r, std::string& out) {
  switch (r.special) {
    case TFloatRec::NaN: out += "NAN"; return true;
    case TFloatRec::PosInf: out += "INF"; return true;
    case TFloatRec::NegInf: out += "-INF"; return true;
    default: return false;
  }
}

void AppendExponentDigits(int e, int minDigits, std::string& out) {
  char buf[12];
  auto res = std::to_chars(buf, buf + sizeof buf, e);
  for (int n = static_cast<int>(res.ptr - buf); n < minDigits; ++n) out += '0';
  out.append(buf, res.ptr);
}

// Integer digits of r (at least "0"), optionally with thousands separators.
void AppendIntegerPart(const DecRec& r, char thousand, std::string& out) {
  if (r.exponent <= 0) {
    out += '0';
    return;
  }
  for (int i = 0; i < r.exponent; ++i) {
    out += i < r.count ? r.digits[i] : '0';
    const int left = r.exponent - i - 1;
    if (thousand && left > 0 && left % 3 == 0) out += thousand;
  }
}

void AppendFraction(const DecRec& r, int decimals, char decimalSep, std::string& out) {
  if (decimals <= 0) return;
  out += decimalSep;
  for (int j = 0; j < decimals; ++j) {
    const int pos = r.exponent + j;
    out += (pos >= 0 && pos < r.count) ? r.digits[pos] : '0';
  }
}

void AppendGeneral(const DecRec& r, int precision, int expDigits, const TFormatSettings& s,
                   std::string& out) {
  if (AppendSpecial(r, out)) return;
  if (r.count == 0) {
    out += '0';
    return;
  }
  if (r.negative) out += '-';
  if (r.exponent > precision || r.exponent < -3) {
    out += r.digits[0];
    if (r.count > 1) {
      out += s.DecimalSeparator;
      out.append(r.digits + 1, r.count - 1);
    }
    out += 'E';
    int e = r.exponent - 1;
    if (e < 0) {
      out += '-';
      e = -e;
    }
    AppendExponentDigits(e, expDigits < 0 ? 0 : (expDigits > 4 ? 4 : expDigits), out);
    return;
  }
  AppendIntegerPart(r, 0, out);
  if (r.count > r.exponent) AppendFraction(r, r.count - r.exponent, s.DecimalSeparator, out);
}

void AppendCurrency(const std::string& number, bool negative, const TFormatSettings& s,
                    std::string& out) {
  const std::string& c = s.CurrencyString;
  if (!negative) {
    switch (s.CurrencyFormat) {
      case 1: out += number + c; break;
      case 2: out += c + ' ' + number; break;
      case 3: out += number + ' ' + c; break;
      default: out += c + number; break;
    }
    return;
  }
  switch (s.NegCurrFormat) {
    case 1: out += '-' + c + number; break;
    case 2: out += c + '-' + number; break;
    case 3: out += c + number + '-'; break;
    case 4: out += '(' + number + c + ')'; break;
    case 5: out += '-' + number + c; break;
    case 6: out += number + '-' + c; break;
    case 7: out += number + c + '-'; break;
    case 8: out += '-' + number + ' ' + c; break;
    case 9: out += '-' + c + ' ' + number; break;
    case 10: out += number + ' ' + c + '-'; break;
    case 11: out += c + ' ' + number + '-'; break;
    case 12: out += c + ' ' + '-' + number; break;
    case 13: out += number + '-' + ' ' + c; break;
    case 14: out += '(' + c + ' ' + number + ')'; break;
    case 15: out += '(' + number + ' ' + c + ')'; break;
    default: out += '(' + c + number + ')'; break;
  }
}

void AppendFloatF(double value, TFloatFormat format, int precision, int digits,
                  const TFormatSettings& s, std::string& out) {
  if (precision < 1) precision = 1;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  DecRec r;
  switch (format) {
    case ffExponent: {
      ToDecimal(value, precision, 9999, r);
      if (AppendSpecial(r, out)) return;
      if (r.negative) out += '-';
      out += r.count ? r.digits[0] : '0';
      if (precision > 1) {
        out += s.DecimalSeparator;
        for (int i = 1; i < precision; ++i) out += i < r.count ? r.digits[i] : '0';
      }
      out += 'E';
      int e = r.count ? r.exponent - 1 : 0;
      out += e < 0 ? '-' : '+';
      AppendExponentDigits(e < 0 ? -e : e, digits < 0 ? 0 : (digits > 4 ? 4 : digits), out);
      return;
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      if (digits < 0) digits = 0;
      if (digits > 18) digits = 18;
      ToDecimal(value, precision, digits, r);
      if (r.special != TFloatRec::Finite || r.exponent <= precision) {
        if (AppendSpecial(r, out)) return;
        if (format == ffFixed) {
          if (r.negative) out += '-';
          AppendIntegerPart(r, 0, out);
          AppendFraction(r, digits, s.DecimalSeparator, out);
        } else {
          std::string number;
          AppendIntegerPart(r, s.ThousandSeparator, number);
          AppendFraction(r, digits, s.DecimalSeparator, number);
          if (format == ffNumber)
            out += (r.negative ? "-" : "") + number;
          else
            AppendCurrency(number, r.negative, s, out);
        }
        return;
      }
      AppendGeneral(r, precision, digits, s, out);
      return;
    }
    case ffGeneral:
    default:
      ToDecimal(value, precision, 9999, r);
      AppendGeneral(r, precision, digits, s, out);
      return;
  }
}

// ---- pictures ----

struct SectionInfo {
  int digitCount = 0;     // placeholders before any exponent
  int decimalIndex = -1;  // placeholders before the first "."
  int firstZero = -1;     // index of the first "0" placeholder
  int lastZero = 0;       // index after the last "0" placeholder
  bool thousand = false;
  bool scientific = false;
};

// Sections of the picture: [begin, end) ranges, quotes respected, at most three.
int SplitSections(const std::string& pic, std::size_t begins[3], std::size_t ends[3]) {
  int n = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= pic.size(); ++i) {
    if (i < pic.size() && (pic[i] == '"' || pic[i] == '\'')) {
      const char q = pic[i];
      ++i;
      while (i < pic.size() && pic[i] != q) ++i;
      if (i >= pic.size()) i = pic.size() - 1;  // unterminated quote runs to the end
      continue;
    }
    if (i == pic.size() || pic[i] == ';') {
      begins[n] = start;
      ends[n] = i;
      ++n;
      start = i + 1;
      if (n == 3) break;
    }
  }
  return n;
}

bool IsExponentAt(const std::string& pic, std::size_t i, std::size_t end) {
  return (pic[i] == 'E' || pic[i] == 'e') && i + 1 < end && (pic[i + 1] == '+' || pic[i + 1] == '-');
}

SectionInfo ScanSection(const std::string& pic, std::size_t begin, std::size_t end) {
  SectionInfo info;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = pic[i];
    if (c == '"' || c == '\'') {
      ++i;
      while (i < end && pic[i] != c) ++i;
    } else if (c == '#' || c == '0') {
      if (info.scientific) continue;
      if (c == '0') {
        if (info.firstZero < 0) info.firstZero = info.digitCount;
        info.lastZero = info.digitCount + 1;
      }
      ++info.digitCount;
    } else if (c == '.') {
      if (info.decimalIndex < 0 && !info.scientific) info.decimalIndex = info.digitCount;
    } else if (c == ',') {
      info.thousand = true;
    } else if (!info.scientific && IsExponentAt(pic, i, end)) {
      info.scientific = true;
      ++i;
    }
  }
  if (info.decimalIndex < 0) info.decimalIndex = info.digitCount;
  return info;
}

void RoundForSection(double value, const SectionInfo& info, DecRec& r) {
  if (info.scientific) {
    const int precision = info.digitCount < 1 ? 1 : info.digitCount;
    ToDecimal(value, precision, 9999, r);
  } else {
    ToDecimal(value, 15, info.digitCount - info.decimalIndex, r);
  }
}

void ApplySection(const std::string& pic, std::size_t begin, std::size_t end, const SectionInfo& info,
                  const DecRec& r, bool writeMinus, const TFormatSettings& s, std::string& out) {
  const int minInt = (info.firstZero >= 0 && info.firstZero < info.decimalIndex)
                         ? info.decimalIndex - info.firstZero : 0;
  const int minFrac = info.lastZero > info.decimalIndex ? info.lastZero - info.decimalIndex : 0;

  // Integer and fraction digit texts; in exponent form the mantissa has decimalIndex integer
  // digits.
  std::string intText, fracText;
  int shownExponent = 0;
  const int intDigits = info.scientific ? (r.count ? info.decimalIndex : 0) : r.exponent;
  if (info.scientific && r.count) shownExponent = r.exponent - info.decimalIndex;
  for (int i = 0; i < intDigits; ++i) intText += i < r.count ? r.digits[i] : '0';
  for (int pos = intDigits; pos < r.count; ++pos) fracText += pos < 0 ? '0' : r.digits[pos];
  if (static_cast<int>(intText.size()) < minInt) intText.insert(0, minInt - intText.size(), '0');
  if (static_cast<int>(fracText.size()) < minFrac) fracText.append(minFrac - fracText.size(), '0');
  const int intLen = static_cast<int>(intText.size());
  const int fracLen = static_cast<int>(fracText.size());

  auto emitInt = [&](int k) {
    out += intText[k];
    const int left = intLen - k - 1;
    if (info.thousand && left > 0 && left % 3 == 0) out += s.ThousandSeparator;
  };

  if (writeMinus) out += '-';
  int placeholder = 0;
  bool intDone = false;
  bool pointSeen = false;
  bool exponentDone = false;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = pic[i];
    if (c == '"' || c == '\'') {
      ++i;
      while (i < end && pic[i] != c) out += pic[i++];
    } else if ((c == '#' || c == '0') && !exponentDone) {
      if (placeholder < info.decimalIndex) {
        const int p = info.decimalIndex - placeholder;  // place counted from the point
        if (placeholder == 0) {
          for (int k = 0; k < intLen - p; ++k) emitInt(k);
          intDone = true;
        }
        if (p <= intLen) emitInt(intLen - p);
      } else {
        const int j = placeholder - info.decimalIndex;
        if (j < fracLen) out += fracText[j];
      }
      ++placeholder;
    } else if (c == '.' && !pointSeen && !exponentDone) {
      pointSeen = true;
      if (!intDone) {
        for (int k = 0; k < intLen; ++k) emitInt(k);
        intDone = true;
      }
      if (fracLen > 0) out += s.DecimalSeparator;
    } else if (c == '.' || c == ',') {
      // further points and thousands markers write nothing
    } else if (!exponentDone && info.scientific && IsExponentAt(pic, i, end)) {
      exponentDone = true;
      out += c;
      const bool plus = pic[i + 1] == '+';
      ++i;
      int zeros = 0;
      while (i + 1 < end && pic[i + 1] == '0') {
        ++zeros;
        ++i;
      }
      if (shownExponent < 0)
        out += '-';
      else if (plus)
        out += '+';
      AppendExponentDigits(shownExponent < 0 ? -shownExponent : shownExponent, zeros > 4 ? 4 : zeros, out);
    } else {
      out += c;
    }
  }
}

void AppendFormatFloat(const std::string& picture, double value, const TFormatSettings& s, std::string& out) {
  if (std::isnan(value) || std::isinf(value)) {
    out += std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    return;
  }
  std::size_t begins[3], ends[3];
  const int n = SplitSections(picture, begins, ends);
  if (n == 0 || begins[0] == ends[0]) {
    AppendFloatF(value, ffGeneral, 15, 0, s, out);
    return;
  }
  int section = 0;
  SectionInfo info = ScanSection(picture, begins[0], ends[0]);
  DecRec r;
  RoundForSection(value, info, r);
  if (r.count == 0 && n >= 3 && begins[2] != ends[2]) {
    section = 2;
  } else if (r.negative && n >= 2 && begins[1] != ends[1]) {
    section = 1;
  }
  if (section != 0) {
    info = ScanSection(picture, begins[section], ends[section]);
    if (section == 2) {
      r = DecRec{};
    } else {
      RoundForSection(std::fabs(value), info, r);
    }
  }
  if (!info.scientific && r.exponent > 18) {
    AppendFloatF(value, ffGeneral, 15, 0, s, out);
    return;
  }
  ApplySection(picture, begins[section], ends[section], info, r, section == 0 && r.negative, s, out);
}

}  // namespace

TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  DecRec r;
  ToDecimal(value, precision, decimals, r);
  TFloatRec result;
  result.Exponent = r.exponent;
  result.Negative = r.negative;
  result.Special = r.special;
  result.Digits.assign(r.digits, r.count);
  return result;
}

std::string FloatToStr(double value) {
  return FloatToStr(value, FormatSettings());
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
  std::string out;
  DecRec r;
  ToDecimal(value, 15, 9999, r);
  AppendGeneral(r, 15, 0, settings, out);
  return out;
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings) {
  std::string out;
  AppendFloatF(value, format, precision, digits, settings, out);
  return out;
}

std::string FormatFloat(const std::string& picture, double value) {
  return FormatFloat(picture, value, FormatSettings());
}

std::string FormatFloat(const std::string& picture, double value, const TFormatSettings& settings) {
  std::string out;
  AppendFormatFloat(picture, value, settings, out);
  return out;
}
