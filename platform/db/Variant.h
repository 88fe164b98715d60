#pragma once
// A field or parameter value: Null, Boolean, 64-bit integer, double, text or TDateTime.
// Conversions follow the original run-time's variant rules: numbers and text convert both
// ways (text through the program-wide FormatSettings), Null converts to nothing and raises
// EVariantError, text that is not a number raises EConvertError.
#include <cstdint>
#include <string>

#include "DateTimeType.h"

enum class TVarType : std::uint8_t { Null, Boolean, Integer, Float, String, DateTime };

class Variant {
public:
  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) : type_(TVarType::Boolean) { n_.i = v ? 1 : 0; }
  Variant(int v) : type_(TVarType::Integer) { n_.i = v; }
  Variant(std::int64_t v) : type_(TVarType::Integer) { n_.i = v; }
  Variant(double v) : type_(TVarType::Float) { n_.d = v; }
  Variant(std::string v) : type_(TVarType::String), s_(std::move(v)) {}
  Variant(const char* v) : type_(TVarType::String), s_(v) {}
  static Variant FromDateTime(TDateTime v) {
    Variant r;
    r.type_ = TVarType::DateTime;
    r.n_.d = v;
    return r;
  }
  static Variant Null() { return {}; }

  TVarType Type() const { return type_; }
  bool IsNull() const { return type_ == TVarType::Null; }
  bool IsNumeric() const {
    return type_ == TVarType::Integer || type_ == TVarType::Float || type_ == TVarType::Boolean ||
           type_ == TVarType::DateTime;
  }

  std::string AsString() const;
  std::int64_t AsInteger() const;  // floats round half to even, as the original's Round
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  // Raw access without conversion (callers check Type first).
  std::int64_t RawInt() const { return n_.i; }
  double RawDouble() const { return n_.d; }
  const std::string& RawString() const { return s_; }

  // Same type and value; Null equals Null. Used for change detection, not for Locate.
  bool SameAs(const Variant& other) const;
  friend bool operator==(const Variant& a, const Variant& b) { return a.SameAs(b); }

private:
  TVarType type_ = TVarType::Null;
  union {
    std::int64_t i;
    double d;
  } n_{0};
  std::string s_;
};

// The name of a variant type as the original's conversion messages write it.
const char* VarTypeName(TVarType type);
