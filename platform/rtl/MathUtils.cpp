/*
 * Rounds, divides and narrows numbers, raising exceptions where plain C++ would give an undefined
 * cast, a NaN or lost bits. Round and Trunc share the range check in ToInt64, and the integer
 * narrowing functions share RangeError. Two functions raise nothing: MulDiv reports failure as -1,
 * and Frac passes NaN through.
 */
#include "MathUtils.h"

#include <cmath>
#include <limits>

#include "Exceptions.h"

namespace {

constexpr double kTwo63 = 9223372036854775808.0;

[[noreturn]] void InvalidOp() {
  throw EInvalidOp("Invalid floating point operation");
}

[[noreturn]] void RangeError() {
  throw ERangeError("Range check error");
}

// The test is negated so that NaN fails it too; the cast is undefined for values outside the
// range.
std::int64_t ToInt64(double whole) {
  // whole is integral; the int64 range is [-2^63, 2^63).
  if (!(whole >= -kTwo63 && whole < kTwo63)) InvalidOp();
  return static_cast<std::int64_t>(whole);
}

}  // namespace

std::int64_t Round(double value) {
  if (!std::isfinite(value)) InvalidOp();
  // Halves to even, independent of the current floating-point rounding mode.
  double whole = std::floor(value);
  const double diff = value - whole;  // exact for |value| < 2^52; 0 above
  // 2.5 has floor 2, which is even, and stays 2; 3.5 goes to 4. For -2.5 the floor is -3, which is
  // odd, so the result is -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return ToInt64(whole);
}

std::int64_t Trunc(double value) {
  if (!std::isfinite(value)) InvalidOp();
  return ToInt64(std::trunc(value));
}

double Frac(double value) {
  return value - std::trunc(value);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product of two ints always fits in 64 bits.
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  const bool negative = (p < 0) != (c < 0);
  const std::uint64_t up = p < 0 ? 0 - static_cast<std::uint64_t>(p) : static_cast<std::uint64_t>(p);
  const std::uint64_t uc = c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c))
                                 : static_cast<std::uint64_t>(c);
  std::uint64_t q = up / uc;
  // 5 * 1 / 2 leaves quotient 2 and remainder 1, so q becomes 3; with -5 the result is -3.
  if ((up % uc) * 2 >= uc) ++q;  // halves away from zero
  if (negative) {
    // The negative side reaches one further, to -2147483648. Since -1 is also a valid quotient,
    // callers cannot tell it from failure.
    if (q > 2147483648ull) return -1;
    return static_cast<int>(-static_cast<std::int64_t>(q));
  }
  if (q > 2147483647ull) return -1;
  return static_cast<int>(q);
}

std::uint8_t CheckedByte(std::int64_t value) {
  if (value < 0 || value > 255) RangeError();
  return static_cast<std::uint8_t>(value);
}

std::uint16_t CheckedWord(std::int64_t value) {
  if (value < 0 || value > 65535) RangeError();
  return static_cast<std::uint16_t>(value);
}

std::int16_t CheckedInt16(std::int64_t value) {
  if (value < -32768 || value > 32767) RangeError();
  return static_cast<std::int16_t>(value);
}

std::int32_t CheckedInt32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    RangeError();
  return static_cast<std::int32_t>(value);
}

double CheckedDiv(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) InvalidOp();
  if (b == 0) {
    if (a == 0) InvalidOp();
    throw EZeroDivide("Floating point division by zero");
  }
  if (std::isinf(a) && std::isinf(b)) InvalidOp();
  const double q = a / b;
  // Only a finite dividend counts as overflow; an infinite one divided by a finite non-zero number
  // returns infinity.
  if (std::isinf(q) && !std::isinf(a)) throw EOverflow("Floating point overflow");
  return q;
}

double CheckedSqrt(double x) {
  if (std::isnan(x) || x < 0) InvalidOp();
  return std::sqrt(x);
}

double CheckedArcSin(double x) {
  if (std::isnan(x) || std::fabs(x) > 1) InvalidOp();
  return std::asin(x);
}

double CheckedArcCos(double x) {
  if (std::isnan(x) || std::fabs(x) > 1) InvalidOp();
  return std::acos(x);
}

double CheckedLn(double x) {
  if (std::isnan(x) || x < 0) InvalidOp();
  // Zero is a pole of the logarithm, hence the division error instead of InvalidOp.
  if (x == 0) throw EZeroDivide("Floating point division by zero");
  return std::log(x);
}

double CheckedFinite(double x) {
  if (std::isnan(x)) InvalidOp();
  if (std::isinf(x)) throw EOverflow("Floating point overflow");
  return x;
}
