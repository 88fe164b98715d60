#pragma once
// A hint text holds a short hint (tooltip) and a long hint (status line) separated by '|'.
#include <string>

// The part before the first '|', or the whole text.
inline std::string GetShortHint(const std::string& hint) {
  const std::size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

// The part after the first '|', or the whole text when there is no bar.
inline std::string GetLongHint(const std::string& hint) {
  const std::size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}
