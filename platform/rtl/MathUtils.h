#pragma once
// Rounding and the arithmetic checks that the original raised as exceptions and C++ skips.
#include <cstdint>

// Nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). NaN, infinities
// and values outside the int64 range raise EInvalidOp "Invalid floating point operation".
std::int64_t Round(double value);
// Integer part toward zero; same failures as Round.
std::int64_t Trunc(double value);
// value - its integer part (sign of value).
double Frac(double value);

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c == 0 or when
// the result does not fit 32 bits.
int MulDiv(int a, int b, int c);

// Narrowing with the range check; raise ERangeError "Range check error" when out of range.
std::uint8_t CheckedByte(std::int64_t value);
std::uint16_t CheckedWord(std::int64_t value);
std::int16_t CheckedInt16(std::int64_t value);
std::int32_t CheckedInt32(std::int64_t value);

// Floating-point checks. Messages: EZeroDivide "Floating point division by zero", EInvalidOp
// "Invalid floating point operation", EOverflow "Floating point overflow".
double CheckedDiv(double a, double b);  // x/0 EZeroDivide, 0/0 EInvalidOp, overflow EOverflow
double CheckedSqrt(double x);           // x < 0 EInvalidOp
double CheckedArcSin(double x);         // |x| > 1 EInvalidOp
double CheckedArcCos(double x);         // |x| > 1 EInvalidOp
double CheckedLn(double x);             // x == 0 EZeroDivide, x < 0 EInvalidOp
double CheckedFinite(double x);         // returns x; infinity EOverflow, NaN EInvalidOp
