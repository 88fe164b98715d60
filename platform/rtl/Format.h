#pragma once
// The original run-time's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with
// index, width and precision either digits or "*" (taken from the arguments); letters in
// either case. After "%n:" the following arguments continue from n + 1. Types:
// d u (integers; precision = minimum digits), x (upper-case hex), s (strings; precision =
// maximum characters), f e g n m (floats; m is currency), p (pointer, at least 8 hex digits),
// "%%". Floats: e and g use precision digits (default 15; e with at least 3 exponent digits),
// f n m use 18 significant digits and precision decimals (default 2; m: CurrencyDecimals).
// Mismatched or missing arguments raise EConvertError
// "Format '<fmt>' invalid or incompatible with argument".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "FormatSettings.h"

class FormatArg {
public:
  enum Kind { Int, Float, String, Pointer };

  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                             !std::is_same_v<T, char>, int> = 0>
  FormatArg(T v) : kind_(Int), int_(static_cast<std::int64_t>(v)), wide_(sizeof(T) > 4) {}
  FormatArg(bool) = delete;
  FormatArg(char c) : kind_(String), str_(1, c) {}
  FormatArg(double v) : kind_(Float), float_(v) {}
  FormatArg(float v) : kind_(Float), float_(v) {}
  FormatArg(long double v) : kind_(Float), float_(static_cast<double>(v)) {}
  FormatArg(const std::string& s) : kind_(String), str_(s) {}
  FormatArg(std::string_view s) : kind_(String), str_(s) {}
  FormatArg(const char* s) : kind_(String), str_(s ? s : "") {}
  FormatArg(const void* p) : kind_(Pointer), int_(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p))) {}

  Kind kind() const { return kind_; }
  std::int64_t AsInt() const { return int_; }
  double AsFloat() const { return float_; }
  const std::string& AsString() const { return str_; }
  // An integer argument wider than 32 bits: %u and %x write a negative 32-bit argument as
  // its 32-bit two's complement, a wider one in 64 bits.
  bool IsWide() const { return wide_; }

private:
  Kind kind_;
  std::int64_t int_ = 0;
  double float_ = 0;
  std::string str_;
  bool wide_ = true;
};

std::string Format(const std::string& fmt, std::initializer_list<FormatArg> args);
std::string Format(const std::string& fmt, std::initializer_list<FormatArg> args,
                   const TFormatSettings& settings);
std::string Format(const std::string& fmt, const std::vector<FormatArg>& args);
std::string Format(const std::string& fmt, const std::vector<FormatArg>& args,
                   const TFormatSettings& settings);
