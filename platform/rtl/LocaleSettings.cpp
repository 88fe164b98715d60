/*
 * Turns the locale chosen in the environment into format settings. SystemLocaleInfo collects the
 * raw texts of the C library, and FormatSettingsFromLocale lays them over the defaults, field by
 * field, where they are usable. Date and time patterns pass through PictureFromStrftime, which
 * first has Expand break up composite conversions and then maps each remaining one with PictureOf.
 * An empty picture or a zero separator tells the caller to keep the default format.
 */
#include "LocaleSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace {

// Characters that must be quoted to stand for themselves in a picture, where letters are fields
// and '/' and ':' stand for the separators.
bool QuotedInPicture(char c, char separator) {
  if (c == separator) return false;
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == ':' || c == '"' || c == '\'' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Expands the composite conversions into their parts.
std::string Expand(const std::string& pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    char c = pattern[++i];
    // The E or O modifier is dropped, so "%Ey" is treated as "%y". Other flags are not skipped: in
    // "%-d" the '-' is taken as the conversion, finds no picture and makes the whole pattern
    // unusable.
    if ((c == 'E' || c == 'O') && i + 1 < pattern.size()) c = pattern[++i];  // alternative forms
    switch (c) {
      case 'D': out += "%m/%d/%y"; break;
      case 'F': out += "%Y-%m-%d"; break;
      case 'T': out += "%H:%M:%S"; break;
      case 'R': out += "%H:%M"; break;
      case 'r': out += "%I:%M:%S %p"; break;
      default:
        out += '%';
        out += c;
    }
  }
  return out;
}

// The date flag keeps the two sets apart, so a time conversion in a date pattern gives nullptr.
// Minutes are "nn" because "MM" is the month. "%H" and "%I" both give "hh"; only the "AMPM" from
// "%p" marks the 12-hour clock.
const char* PictureOf(char conversion, bool date) {
  if (date) {
    switch (conversion) {
      case 'd': return "dd";
      case 'e': return "d";
      case 'm': return "MM";
      case 'Y': return "yyyy";
      case 'y': return "yy";
      case 'b':
      case 'h': return "MMM";
      case 'B': return "MMMM";
      case 'a': return "ddd";
      case 'A': return "dddd";
      default: return nullptr;
    }
  }
  switch (conversion) {
    case 'H':
    case 'I': return "hh";
    case 'k':
    case 'l': return "h";
    case 'M': return "nn";
    case 'S': return "ss";
    case 'p':
    case 'P': return "AMPM";
    default: return nullptr;
  }
}

// The single byte of a locale text, or 0 when it is empty or longer.
char SingleByte(const std::string& text) { return text.size() == 1 ? text[0] : 0; }

// The first variable that is set and not empty wins: LC_ALL, then the category, then LANG.
std::string EnvLocaleName(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

// Variants such as "C.UTF-8" count as no choice, like plain "C".
bool Chosen(const std::string& name) {
  return !name.empty() && name != "C" && name != "POSIX" && !name.starts_with("C.");
}

}  // namespace

std::string PictureFromStrftime(const std::string& pattern, bool date, char& separator) {
  separator = 0;
  const std::string p = Expand(pattern);
  // The separator: the first character between two conversions that is neither a blank nor
  // a letter.
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '%') {
      // Skips the conversion letter together with its '%'.
      ++i;
      continue;
    }
    const char c = p[i];
    if (c != ' ' && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && static_cast<unsigned char>(c) < 0x80) {
      separator = c;
      break;
    }
  }
  std::string out;
  std::string quoted;
  // Literal text gathers in quoted and must be flushed before anything else is appended, or it
  // would land out of order. "%d de %B" becomes dd "de" MMMM, with separator 0.
  auto flush = [&] {
    if (quoted.empty()) return;
    const char q = quoted.find('"') == std::string::npos ? '"' : '\'';
    out += q + quoted + q;
    quoted.clear();
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '%') {
      if (i + 1 >= p.size()) return {};
      const char* picture = PictureOf(p[++i], date);
      if (!picture) return {};
      flush();
      out += picture;
    } else if (c == separator) {
      flush();
      // The picture gets the placeholder; the real character travels back through separator.
      out += date ? '/' : ':';
    } else if (QuotedInPicture(c, separator)) {
      quoted += c;
    } else {
      flush();
      out += c;
    }
  }
  flush();
  return out;
}

TFormatSettings FormatSettingsFromLocale(const TLocaleInfo& info) {
  TFormatSettings s = DefaultFormatSettings();
  if (info.NumericChosen) {
    if (const char d = SingleByte(info.DecimalPoint)) s.DecimalSeparator = d;
    if (const char t = SingleByte(info.ThousandsSeparator)) {
      s.ThousandSeparator = t;
    } else if (info.ThousandsSeparator == "\xc2\xa0" || info.ThousandsSeparator == "\xe2\x80\xaf") {
      s.ThousandSeparator = ' ';  // the no-break spaces of many locales
    } else {
      // With no usable mark, takes the opposite of the decimal separator: decimal "," with an
      // empty thousands text gives '.'.
      s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
    }
    if (s.ThousandSeparator == s.DecimalSeparator) s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
    // The list separator must differ from the decimal one, or "1,5" could be one number or two
    // items.
    s.ListSeparator = s.DecimalSeparator == ',' ? ';' : ',';
  }
  if (!info.TimeChosen) return s;
  char separator = 0;
  const std::string date = PictureFromStrftime(info.DateFormat, true, separator);
  // Format and separator are replaced together or not at all, so they stay matched.
  if (!date.empty() && separator != 0) {
    s.ShortDateFormat = date;
    s.DateSeparator = separator;
  }
  // A locale whose time pattern has no AM/PM keeps the 24-hour clock.
  const std::string timePattern =
      info.TimeFormat.find("%p") == std::string::npos && info.TimeFormat.find("%r") == std::string::npos &&
              !info.TimeFormat.empty()
          ? info.TimeFormat
          : info.TimeFormatAmPm;
  const std::string time = PictureFromStrftime(timePattern, false, separator);
  if (!time.empty() && separator != 0) {
    s.LongTimeFormat = time;
    std::string shortTime = time;
    // Looking for ":ss" works for any separator, since the picture always holds ':' in its place.
    // "%H.%M.%S" gives "hh:nn:ss" and so the short form "hh:nn".
    const std::size_t seconds = shortTime.find(":ss");
    if (seconds != std::string::npos) shortTime.erase(seconds, 3);
    s.ShortTimeFormat = shortTime;
    s.TimeSeparator = separator;
  }
  if (info.Utf8) {
    if (!info.AmText.empty()) s.TimeAMString = info.AmText;
    if (!info.PmText.empty()) s.TimePMString = info.PmText;
    // All or nothing: one empty name leaves the whole list at its defaults, so a list never mixes
    // two languages. The source must be at least as long as the target.
    auto take = [](auto& target, const auto& source) {
      for (const auto& name : source)
        if (name.empty()) return;
      for (std::size_t i = 0; i < target.size(); ++i) target[i] = source[i];
    };
    take(s.ShortMonthNames, info.ShortMonths);
    take(s.LongMonthNames, info.LongMonths);
    take(s.ShortDayNames, info.ShortDays);
    take(s.LongDayNames, info.LongDays);
  }
  return s;
}

TLocaleInfo SystemLocaleInfo() {
  TLocaleInfo info;
  const bool numeric = Chosen(EnvLocaleName("LC_NUMERIC"));
  const bool time = Chosen(EnvLocaleName("LC_TIME"));
  // Both flags are still false here, which makes FormatSettingsFromLocale return the plain
  // defaults.
  if (!numeric && !time) return info;
  locale_t loc = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return info;  // not installed: the defaults stay
  // Copies each text, because the pointer from nl_langinfo_l must not be used after freelocale.
  auto text = [&](nl_item item) { return std::string(::nl_langinfo_l(item, loc)); };
  // Set only once the locale has loaded. The two are separate: with LANG=C and only LC_TIME naming
  // a locale, dates follow it and numbers do not.
  info.NumericChosen = numeric;
  info.TimeChosen = time;
  info.Utf8 = text(CODESET) == "UTF-8";
  info.DecimalPoint = text(RADIXCHAR);
  info.ThousandsSeparator = text(THOUSEP);
  info.DateFormat = text(D_FMT);
  info.TimeFormat = text(T_FMT);
  info.TimeFormatAmPm = text(T_FMT_AMPM);
  info.AmText = text(AM_STR);
  info.PmText = text(PM_STR);
  for (int i = 0; i < 12; ++i) {
    info.ShortMonths[i] = text(ABMON_1 + i);
    info.LongMonths[i] = text(MON_1 + i);
  }
  for (int i = 0; i < 7; ++i) {
    info.ShortDays[i] = text(ABDAY_1 + i);
    info.LongDays[i] = text(DAY_1 + i);
  }
  ::freelocale(loc);
  return info;
}

TFormatSettings SystemFormatSettings() { return FormatSettingsFromLocale(SystemLocaleInfo()); }
