/*
 * Carries field values between the data set's variants and the typed, editing and display forms.
 * Reads go through Value, which asks the data set on each call, so a field keeps no copy of the
 * data. Writes take the opposite way: SetValue first converts to the field's type and then hands
 * the result to the data set. Text is made in layers, an optional hook first, then the display
 * format, then the plain text of the type.
 */
#include "Field.h"

#include <cmath>
#include <cstdio>

#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "StrConvert.h"

namespace {

void RangeError(const std::string& fieldName, double v, double lo, double hi) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%g is not a valid value for field '%s'. The allowed range is %g to %g", v,
                fieldName.c_str(), lo, hi);
  throw ERangeError(buf);
}

}  // namespace

TField::TField(TDataSet& dataSet, std::string fieldName, TFieldType type, int size, bool calculated)
    : FieldName(std::move(fieldName)), DataType(type), Calculated(calculated), Size(size), dataSet_(&dataSet) {}

int TField::Index() const { return index_; }

Variant TField::Value() const { return dataSet_->GetFieldValue(*this); }

std::string TField::AsString() const {
  const Variant v = Value();
  if (v.IsNull()) return {};
  // A DateTime variant does not say whether the field is a date, a time or both, so the text is
  // made by the field's DataType. The display format is left out.
  if (v.Type() == TVarType::DateTime) return FormatValue(v, false);
  return v.AsString();
}

std::int64_t TField::AsInteger() const {
  const Variant v = Value();
  if (v.IsNull()) return 0;
  if (v.Type() == TVarType::Boolean) return v.RawInt();
  return v.AsInteger();
}

double TField::AsFloat() const {
  const Variant v = Value();
  if (v.IsNull()) return 0;
  if (v.Type() == TVarType::Boolean) return static_cast<double>(v.RawInt());
  return v.AsFloat();
}

bool TField::AsBoolean() const {
  const Variant v = Value();
  return v.IsNull() ? false : v.AsBoolean();
}

TDateTime TField::AsDateTime() const {
  const Variant v = Value();
  return v.IsNull() ? 0.0 : v.AsDateTime();
}

std::string TField::FormatValue(const Variant& v, bool displayText) const {
  if (v.IsNull()) return {};
  // The picture is chosen by the type the value has, not by DataType. Text and Boolean values
  // leave the switch and come out as plain text even when a DisplayFormat is set.
  if (displayText && !DisplayFormat.empty()) {
    switch (v.Type()) {
      case TVarType::Float: return FormatFloat(DisplayFormat, v.RawDouble());
      case TVarType::Integer: return FormatFloat(DisplayFormat, static_cast<double>(v.RawInt()));
      case TVarType::DateTime: return FormatDateTime(DisplayFormat, v.RawDouble());
      default: break;
    }
  }
  return PlainText(DataType, v);
}

std::string TField::PlainText(TFieldType type, const Variant& v) {
  if (v.IsNull()) return {};
  switch (v.Type()) {
    case TVarType::Float: return FloatToStr(v.RawDouble());
    case TVarType::Integer: return IntToStr(v.RawInt());
    case TVarType::DateTime:
      // Other types, ftString included, get date and time together, so a moment stored into a text
      // field keeps both parts.
      if (type == ftDate) return DateToStr(v.RawDouble());
      if (type == ftTime) return TimeToStr(v.RawDouble());
      return DateTimeToStr(v.RawDouble());
    default: return v.AsString();
  }
}

std::string TField::DisplayText() const {
  std::string text;
  // With a hook set, its text is final: one that leaves the text empty shows an empty field, with
  // no fall back to the value.
  if (OnGetText) {
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  return FormatValue(Value(), true);
}

std::string TField::Text() const {
  std::string text;
  if (OnGetText) {
    OnGetText(const_cast<TField&>(*this), text, false);
    return text;
  }
  return FormatValue(Value(), false);
}

Variant TField::Coerce(const Variant& v) const { return CoerceTo(DataType, FieldName, v); }

Variant TField::CoerceTo(TFieldType type, const std::string& fieldName, const Variant& v) {
  // Null passes for every type, which is how Clear stores a null rather than 0 or an empty text.
  if (v.IsNull()) return v;
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftAutoInc: {
      std::int64_t i;
      if (v.Type() == TVarType::Boolean) i = v.RawInt();
      else if (v.Type() == TVarType::Float || v.Type() == TVarType::DateTime) {
        const double d = v.RawDouble();
        // Tested before the cast, since casting NaN, an infinity or a double beyond 64 bits is
        // undefined. The limit 9.2e18 lies just under 2^63, about 9.223e18.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) RangeError(fieldName, d, -9.2e18, 9.2e18);
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        i = static_cast<std::int64_t>(std::nearbyint(d));
      } else if (v.Type() == TVarType::String) {
        i = StrToInt64(v.RawString());
      } else {
        i = v.RawInt();
      }
      // The range is tested after rounding: for a Smallint 32767.4 becomes 32767 and is accepted,
      // while 32767.6 becomes 32768 and raises. A Largeint has no narrower range to test.
      if (type == ftSmallint && (i < -32768 || i > 32767)) RangeError(fieldName, double(i), -32768, 32767);
      if ((type == ftInteger || type == ftAutoInc) && (i < INT32_MIN || i > INT32_MAX))
        RangeError(fieldName, double(i), INT32_MIN, INT32_MAX);
      return Variant(i);
    }
    case ftFloat:
      if (v.Type() == TVarType::Boolean) return Variant(double(v.RawInt()));
      return Variant(v.AsFloat());
    case ftBoolean: return Variant(v.AsBoolean());
    case ftDate:
    case ftTime:
    case ftDateTime: return Variant::FromDateTime(v.AsDateTime());
    case ftString:
    case ftMemo:
      if (v.Type() == TVarType::String) return v;
      return Variant(PlainText(type, v));
    case ftUnknown: return v;
  }
  return v;
}

// Coerce runs before the data set is called, so a value that cannot be converted raises and
// nothing is stored.
void TField::SetValue(const Variant& value) { dataSet_->SetFieldValue(*this, Coerce(value)); }
