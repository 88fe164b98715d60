/*
 * Byte-wise scans over short number and mask texts; results are new values and the input stays as
 * it was.
 */
#include "StringHelpers.h"

#include <algorithm>

#include "FormatSettings.h"

std::string RemoveChar(char ch, std::string_view s) {
  std::string result;
  result.reserve(s.size());
  for (char c : s)
    if (c != ch) result += c;
  return result;
}

std::string ReplaceFirst(std::string_view s, std::string_view oldText, std::string_view newText) {
  std::string result(s);
  if (oldText.empty()) return result;
  const std::size_t pos = result.find(oldText);
  if (pos != std::string::npos) result.replace(pos, oldText.size(), newText);
  return result;
}

std::string DecimalMarkOf(std::string_view s) {
  // A point wins wherever it stands, so "1,234.5" answers "." although the comma comes first.
  if (s.find('.') != std::string_view::npos) return ".";
  if (s.find(',') != std::string_view::npos) return ",";
  return {};
}

int DecimalPlacesOf(std::string_view s) {
  return DecimalPlacesOf(s, FormatSettings().DecimalSeparator);
}

int DecimalPlacesOf(std::string_view s, char decimalSeparator) {
  const std::size_t separator = s.find(decimalSeparator);
  if (separator == std::string_view::npos) return 0;
  // Without a ";" find answers npos, which min turns into the length. "0.00;-0.0" has its
  // separator at 1 and end at 4, giving 2.
  const std::size_t end = std::min(s.find(';'), s.size());
  // A separator that only appears after the ";" leaves no decimals in the first section.
  return end > separator ? static_cast<int>(end - separator - 1) : 0;
}
