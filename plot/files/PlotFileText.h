// Text helpers shared by the plot's and the channels' files: numbers leave the program with "."
// whatever the desktop's settings, and are read back with either decimal mark.
#pragma once

#include <strings.h>

#include <string>

#include "FloatFormat.h"
#include "FormatSettings.h"
#include "StrConvert.h"

namespace plotfile {

// The text without leading and trailing blanks and control characters.
inline std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

inline bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Made once: the number conversions used here look only at the decimal mark, and a copy of
// the settings per number would cost more than the conversion.
inline const TFormatSettings& PointSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s = DefaultFormatSettings();
    s.DecimalSeparator = '.';
    return s;
  }();
  return settings;
}

inline std::string NumberText(double value) { return FloatToStr(value, PointSettings()); }

// Either decimal mark: the first comma counts as the point.
inline double NumberOf(std::string text) {
  if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return StrToFloat(text, PointSettings());
}

}  // namespace plotfile
