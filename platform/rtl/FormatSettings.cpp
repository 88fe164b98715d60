#include "FormatSettings.h"

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = DefaultFormatSettings();
  return settings;
}

TFormatSettings DefaultFormatSettings() {
  return TFormatSettings{};
}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& settings) : previous_(FormatSettings()) {
  FormatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings() {
  FormatSettings() = previous_;
}
