#include "FormatSettings.h"

#include "LocaleSettings.h"

TFormatSettings& FormatSettings() {
  // The program starts with the settings of the user's locale.
  static TFormatSettings settings = SystemFormatSettings();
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
