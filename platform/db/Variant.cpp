/*
 * Converts a tagged value to the type a caller asks for, with type_ choosing which storage to
 * read: n_.i for Boolean and Integer, n_.d for Float and DateTime, s_ for String. Each conversion
 * switches on that tag, and Null ends in CannotConvert, which throws and so never falls into the
 * next case. Text goes through the string parsers, while fractional numbers on their way to an
 * integer pass the range check in RoundToInt64.
 */
#include "Variant.h"

#include <cmath>

#include "DateUtils.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "StrConvert.h"

namespace {

[[noreturn]] void CannotConvert(TVarType from, const char* to) {
  throw EVariantError(std::string("Could not convert variant of type (") + VarTypeName(from) +
                      ") into type (" + to + ")");
}

std::int64_t RoundToInt64(double v, TVarType from) {
  // The upper bound is 2^63, one above the largest int64, so it is refused with >=, while -2^63
  // itself fits. Casting a NaN, an infinity or a value beyond these bounds would be undefined
  // behaviour.
  if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
    throw EVariantError(std::string("Invalid variant operation: ") + VarTypeName(from) +
                        " value out of range for an integer");
  return static_cast<std::int64_t>(std::nearbyint(v));  // default rounding mode: half to even
}

// Accepts true and false in any ASCII letter case, then any number, where nonzero means true:
// "TRUE" and "2.5" give true, "0" gives false. On a false return, out is left unset.
bool TextToBool(const std::string& s, bool& out) {
  std::string t;
  for (char c : s) t += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  if (t == "true") return out = true, true;
  if (t == "false") return out = false, true;
  double d;
  if (TryStrToFloat(s, d)) return out = d != 0, true;
  return false;
}

}  // namespace

const char* VarTypeName(TVarType type) {
  switch (type) {
    case TVarType::Null: return "Null";
    case TVarType::Boolean: return "Boolean";
    case TVarType::Integer: return "Int64";
    case TVarType::Float: return "Double";
    case TVarType::String: return "String";
    case TVarType::DateTime: return "Date";
  }
  return "Unknown";
}

std::string Variant::AsString() const {
  switch (type_) {
    case TVarType::Null: CannotConvert(type_, "String");
    case TVarType::Boolean: return n_.i ? "True" : "False";
    case TVarType::Integer: return IntToStr(n_.i);
    case TVarType::Float: return FloatToStr(n_.d);
    case TVarType::String: return s_;
    case TVarType::DateTime: return DateTimeToStr(n_.d);
  }
  return {};
}

std::int64_t Variant::AsInteger() const {
  switch (type_) {
    case TVarType::Null: CannotConvert(type_, "Int64");
    case TVarType::Boolean: return n_.i ? -1 : 0;  // the original's variant True is -1
    case TVarType::Integer: return n_.i;
    case TVarType::Float:
    case TVarType::DateTime: return RoundToInt64(n_.d, type_);
    case TVarType::String: {
      std::int64_t v;
      // Whole numbers are parsed as integers first because a double holds only 53 bits:
      // "9007199254740993" would lose its last digit. Text such as "2.5" takes the second path and
      // rounds to 2.
      if (TryStrToInt64(s_, v)) return v;
      return RoundToInt64(StrToFloat(s_), type_);
    }
  }
  return 0;
}

double Variant::AsFloat() const {
  switch (type_) {
    case TVarType::Null: CannotConvert(type_, "Double");
    case TVarType::Boolean: return n_.i ? -1.0 : 0.0;
    case TVarType::Integer: return static_cast<double>(n_.i);
    case TVarType::Float:
    case TVarType::DateTime: return n_.d;
    case TVarType::String: return StrToFloat(s_);
  }
  return 0;
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case TVarType::Null: CannotConvert(type_, "Boolean");
    case TVarType::Boolean:
    case TVarType::Integer: return n_.i != 0;
    case TVarType::Float:
    case TVarType::DateTime: return n_.d != 0;
    case TVarType::String: {
      bool b;
      if (TextToBool(s_, b)) return b;
      throw EConvertError("'" + s_ + "' is not a valid boolean value");
    }
  }
  return false;
}

TDateTime Variant::AsDateTime() const {
  switch (type_) {
    case TVarType::Null: CannotConvert(type_, "Date");
    case TVarType::String: return StrToDateTime(s_);
    // Numbers are taken as the date value unchanged, and a Boolean true becomes -1.0 through
    // AsFloat.
    default: return AsFloat();
  }
}

bool Variant::SameAs(const Variant& other) const {
  // No conversion is tried, so Integer 1 and Float 1.0 count as different.
  if (type_ != other.type_) return false;
  switch (type_) {
    case TVarType::Null: return true;
    case TVarType::Boolean:
    case TVarType::Integer: return n_.i == other.n_.i;
    case TVarType::Float:
    // NaN never equals itself under ==, so without the second test an untouched NaN would look
    // like a change.
    case TVarType::DateTime: return n_.d == other.n_.d || (std::isnan(n_.d) && std::isnan(other.n_.d));
    case TVarType::String: return s_ == other.s_;
  }
  return false;
}
