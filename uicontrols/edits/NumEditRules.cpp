/*
 * Decides which masks are accepted, how numbers are written and read, and what replaces a bad
 * entry on exit. ValidMask sets the decimals that FormatValue and the tolerance in Exit depend on,
 * so it has to run before them. Value and Exit both read the text through Entry, which strips the
 * mask's blanks.
 */
#include "NumEditRules.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "EditConsts.h"
#include "FloatFormat.h"
#include "Format.h"
#include "StrConvert.h"
#include "StringHelpers.h"

std::string TNumEditRules::ValidMask(const std::string& mask) {
  std::string m = mask;
  if (m.find_first_not_of(" !#,.019;") != std::string::npos) m = kDefaultMask;
  m = ReplaceFirst(m, DecimalMarkOf(m), std::string(1, Settings().DecimalSeparator));
  // Counted after the decimal mark was localised, because the count looks for the locale's
  // separator.
  decimals_ = DecimalPlacesOf(m, Settings().DecimalSeparator);
  return m;
}

void TNumEditRules::SetMaximum(double value) {
  maximum_ = std::min(value, kLimit);
}

void TNumEditRules::SetMinimum(double value) {
  minimum_ = std::max(value, -kLimit);
}

std::string TNumEditRules::FormatValue(double value) const {
  return FloatToStrF(value, ffFixed, 15, decimals_, Settings());
}

std::string TNumEditRules::Entry(const std::string& text) const {
  std::string entry = RemoveChar(' ', text);
  if (entry == std::string(1, Settings().DecimalSeparator)) entry.clear();
  return entry;
}

std::optional<double> TNumEditRules::Value(const std::string& text) const {
  const std::string entry = Entry(text);
  double value = 0;
  if (entry.empty() || !TryStrToFloat(entry, value, Settings()) || !std::isfinite(value)) return std::nullopt;
  return value;
}

TNumEditRules::ExitResult TNumEditRules::Exit(const std::string& text) {
  ExitResult result;
  if (!(maximum_ >= minimum_)) {
    // Both old bounds are saved, since the first setter overwrites one of them.
    const double oldMaximum = maximum_, oldMinimum = minimum_;
    SetMaximum(oldMinimum);
    SetMinimum(oldMaximum);
  }
  try {
    const double v = StrToFloat(Entry(text), Settings());
    // Half a unit of the last decimal: with 2 decimals it is 0.005, so against a maximum of 100 an
    // entry of 100.004 stays and 100.01 becomes 100.00.
    const double tolerance = std::pow(10.0, -decimals_) / 2;
    const bool above = v > maximum_ && std::fabs(v - maximum_) > tolerance;
    const bool below = v < minimum_ && std::fabs(v - minimum_) > tolerance;
    if (above && v != DefVal) {
      result = {true, FormatValue(maximum_)};
    } else if (below && v != DefVal) {
      result = {true, FormatValue(minimum_)};
    }
  } catch (const std::exception&) {
    result = {true, FormatValue(DefVal)};
  }
  return result;
}

std::string TNumEditRules::WarningText() const {
  // Cuts towards zero, so 99.9 is shown as 99 and -0.5 as 0.
  const auto whole = [](double v) { return static_cast<std::int64_t>(std::trunc(v)); };
  return Format(LoadResString(SInvalidNumEntry), {whole(minimum_), whole(maximum_)}, Settings());
}

std::string TTimeEditRules::ValidMask(const std::string& mask, const TFormatSettings& settings) {
  const bool valid = mask.find_first_not_of(" 019:;") == std::string::npos &&
                     mask.find(settings.TimeSeparator) != std::string::npos;
  return valid ? mask : kDefaultMask;
}

// With a colon as separator, "  :  " is blank and "1 :  " is not.
bool TTimeEditRules::IsBlank(const std::string& text, const TFormatSettings& settings) {
  return RemoveChar(settings.TimeSeparator, RemoveChar(' ', text)).empty();
}
