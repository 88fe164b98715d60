// Number and date text: the float, integer, date and time readers on the input as text, and
// FormatFloat with the input as the picture. The first byte picks the format settings (decimal
// separator and date order), the next eight the value to format.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DateUtils.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "StrConvert.h"

namespace {

TFormatSettings SettingsFor(std::uint8_t selector) {
  TFormatSettings s = DefaultFormatSettings();
  if (selector & 1) {
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
  }
  switch ((selector >> 1) & 3) {
    case 1: s.ShortDateFormat = "dd.MM.yyyy"; s.DateSeparator = '.'; break;
    case 2: s.ShortDateFormat = "yyyy-MM-dd"; s.DateSeparator = '-'; break;
    case 3: s.ShortDateFormat = "d/M/yy"; break;
    default: break;
  }
  if (selector & 8) {
    s.TimeAMString = "";
    s.TimePMString = "";
  }
  return s;
}

template <typename F>
void Documented(F&& f) {
  try {
    f();
  } catch (const EConvertError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TFormatSettings settings = SettingsFor(data[0]);
  ScopedFormatSettings scoped(settings);
  double value = 0;
  std::string text;
  if (size >= 9) {
    std::memcpy(&value, data + 1, sizeof value);
    text.assign(reinterpret_cast<const char*>(data + 9), size - 9);
  } else {
    text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }

  double d = 0;
  (void)TryStrToFloat(text, d);
  (void)TryStrToFloat(text, d, settings);
  (void)StrToFloatDef(text, 0.0);
  Documented([&] { (void)StrToFloat(text); });
  int i = 0;
  std::int64_t i64 = 0;
  (void)TryStrToInt(text, i);
  (void)TryStrToInt64(text, i64);
  (void)StrToIntDef(text, 0);
  Documented([&] { (void)StrToInt(text); });
  Documented([&] { (void)StrToInt64(text); });
  TDateTime t = 0;
  (void)TryStrToDate(text, t);
  (void)TryStrToTime(text, t);
  (void)TryStrToDateTime(text, t);
  Documented([&] { (void)StrToDate(text, settings); });
  Documented([&] { (void)StrToDateTime(text, settings); });

  // The text as a picture, with the fuzzed value and with what the text reads as.
  (void)FormatFloat(text, value);
  (void)FormatFloat(text, value, settings);
  (void)FormatFloat(text, d);
  (void)FormatFloat(text, -value);
  (void)FormatFloat(text, 0.0);
  return 0;
}
