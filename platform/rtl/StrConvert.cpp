#include "StrConvert.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Exceptions.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace {

// M of value = 0.ddd x 10^M for a "[-]ddd[.ddd][e[+-]xxx]" text with a nonzero digit.
long DecimalMagnitude(const char* p, const char* end) {
  if (p < end && *p == '-') ++p;
  long intSignificant = 0, fracZeros = 0;
  bool seen = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    if (seen || *p != '0') {
      seen = true;
      ++intSignificant;
    }
  if (p < end && *p == '.') ++p;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    if (!seen) {
      if (*p == '0') ++fracZeros;
      else seen = true;
    }
  long e = 0;
  bool negExp = false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) negExp = *p++ == '-';
    for (; p < end; ++p) e = e > 100000 ? e : e * 10 + (*p - '0');
  }
  return (intSignificant > 0 ? intSignificant : -fracZeros) + (negExp ? -e : e);
}

// Whether double arithmetic rounds to nearest now. On x86-64 the SSE control register decides
// and reading it is far cheaper than fegetround (which reads the x87 control word).
bool RoundsToNearest() {
#if defined(__x86_64__) || defined(_M_X64)
  return (_mm_getcsr() & 0x6000u) == 0;
#else
  return std::fegetround() == FE_TONEAREST;
#endif
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads text by the original's TextToFloat rules with std::from_chars, which rounds
// correctly and accepts the same grammar once three things are ruled out: a "+" sign (skipped
// here), "inf"/"nan" (the text must start with a digit or a point after the sign) and a decimal
// separator other than the point (a copy with the point is read). from_chars must consume the
// whole trimmed text, which refuses trailing characters, an exponent without digits and hex.
bool ParseFloat(const std::string& text, double& value, char decimalSep) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  if (p < end && *p == '+') ++p;
  if (p == end) return false;
  const char lead = (*p == '-' && p + 1 < end) ? p[1] : *p;
  if (!IsDigit(lead) && lead != decimalSep) return false;

  const char* first = p;
  const char* last = end;
  std::string copy;
  if (decimalSep != '.') {
    const void* sep = std::memchr(first, decimalSep, static_cast<std::size_t>(last - first));
    if (std::memchr(first, '.', static_cast<std::size_t>(last - first))) return false;
    if (sep) {
      copy.assign(first, last);
      copy[static_cast<std::size_t>(static_cast<const char*>(sep) - first)] = '.';
      first = copy.data();
      last = first + copy.size();
    }
  }
  double v = 0;
  // from_chars takes a floating-point shortcut for short texts, which follows the current
  // rounding mode; the text must give the same bits whatever mode is in force.
  const bool nearest = RoundsToNearest();
  const int mode = nearest ? FE_TONEAREST : std::fegetround();
  if (!nearest) std::fesetround(FE_TONEAREST);
  auto res = std::from_chars(first, last, v);
  if (!nearest) std::fesetround(mode);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone on overflow and on underflow; the original (which
    // read into an 80-bit value) gives zero for a number too small for a double, and we refuse
    // one too large.
    if (DecimalMagnitude(first, last) > 0) return false;
    value = *first == '-' ? -0.0 : 0.0;
    return true;
  }
  if (res.ec != std::errc() || res.ptr != last || std::isinf(v)) return false;
  value = v;
  return true;
}

// The original's Val for integers: leading spaces, sign, "$"/"0x"/"x" hexadecimal; no trailing
// characters. Decimal must fit the signed range; hexadecimal may fill the unsigned range of
// `bits` and wraps.
bool ParseInt(const std::string& text, std::int64_t& value, int bits) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < n && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return false;
  const std::uint64_t unsignedMax = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  std::uint64_t acc = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    const unsigned base = hex ? 16 : 10;
    if (acc > (unsignedMax - d) / base) return false;
    acc = acc * base + d;
  }
  const std::uint64_t signedMax = unsignedMax >> 1;
  if (hex) {
    const std::uint64_t u = negative ? 0 - acc : acc;
    value = bits == 64 ? static_cast<std::int64_t>(u)
                       : static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    return true;
  }
  if (negative) {
    if (acc > signedMax + 1) return false;
    value = static_cast<std::int64_t>(0ULL - acc);
  } else {
    if (acc > signedMax) return false;
    value = static_cast<std::int64_t>(acc);
  }
  return true;
}

[[noreturn]] void RaiseFloat(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

[[noreturn]] void RaiseInt(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

}  // namespace

double StrToFloat(const std::string& text) {
  return StrToFloat(text, FormatSettings());
}

double StrToFloat(const std::string& text, const TFormatSettings& settings) {
  double v;
  if (!ParseFloat(text, v, settings.DecimalSeparator)) RaiseFloat(text);
  return v;
}

bool TryStrToFloat(const std::string& text, double& value) {
  return ParseFloat(text, value, FormatSettings().DecimalSeparator);
}

bool TryStrToFloat(const std::string& text, double& value, const TFormatSettings& settings) {
  return ParseFloat(text, value, settings.DecimalSeparator);
}

double StrToFloatDef(const std::string& text, double def) {
  return StrToFloatDef(text, def, FormatSettings());
}

double StrToFloatDef(const std::string& text, double def, const TFormatSettings& settings) {
  double v;
  return ParseFloat(text, v, settings.DecimalSeparator) ? v : def;
}

int StrToInt(const std::string& text) {
  std::int64_t v;
  if (!ParseInt(text, v, 32)) RaiseInt(text);
  return static_cast<int>(v);
}

std::int64_t StrToInt64(const std::string& text) {
  std::int64_t v;
  if (!ParseInt(text, v, 64)) RaiseInt(text);
  return v;
}

int StrToIntDef(const std::string& text, int def) {
  std::int64_t v;
  return ParseInt(text, v, 32) ? static_cast<int>(v) : def;
}

std::int64_t StrToInt64Def(const std::string& text, std::int64_t def) {
  std::int64_t v;
  return ParseInt(text, v, 64) ? v : def;
}

bool TryStrToInt(const std::string& text, int& value) {
  std::int64_t v;
  if (!ParseInt(text, v, 32)) return false;
  value = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(const std::string& text, std::int64_t& value) {
  return ParseInt(text, value, 64);
}

std::string IntToStr(std::int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string IntToHex(std::int64_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  char buf[16];
  int n = 0;
  std::uint64_t u = static_cast<std::uint64_t>(value);
  do {
    buf[n++] = kHex[u & 15];
    u >>= 4;
  } while (u);
  std::string out;
  if (digits > n) out.assign(static_cast<std::size_t>(digits - n), '0');
  while (n) out += buf[--n];
  return out;
}
