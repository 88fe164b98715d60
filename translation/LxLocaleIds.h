#pragma once
// Language and locale identifiers (the platform's layout): a language id holds the primary
// language in bits 0-9 and the sub-language in bits 10-15; a locale id holds the language
// id in bits 0-15 and the sort id in bits 16-19. Also the locale-dependent values the engine
// keeps for the whole process and the system-locale record it derives for a locale.
#include <bitset>
#include <cstdint>

constexpr int MakeLangId(int primary, int sub) { return primary | (sub << 10); }
constexpr int MakeLocaleId(int langId, int sort) { return langId | (sort << 16); }
constexpr int PrimaryLangId(int id) { return id & 0x3FF; }
constexpr int SubLangId(int id) { return (id >> 10) & 0x3F; }
constexpr int LangIdOfLocale(int localeId) { return localeId & 0xFFFF; }
constexpr int SortIdOfLocale(int localeId) { return (localeId >> 16) & 0xF; }

// The markers a requested locale may hold for "the user's default" and "the system's
// default" locale.
inline constexpr int kLocaleUserDefault = 0x400;
inline constexpr int kLocaleSystemDefault = 0x800;

// The user's default locale id, taken from the user's locale (QLocale::system()), mapped
// onto the built-in locale table; 1033 when the table has no such language.
int UserDefaultLocale();
// This system keeps no separate system locale: the user's one stands for it.
int SystemDefaultLocale();
// The user's default locale, or the system's when DefaultLocaleSource is 1.
int DefaultLocale();
// Resolves the two default markers; any other id is returned unchanged.
int ResolveLocaleId(int localeId);
// English (9) with sub-language 0 or 1; 0 stands for DefaultLocale().
bool IsUSEnglishLocale(int localeId);
// The locale's default ANSI code page; the system's ANSI code page for an unknown locale.
int LocaleAnsiCodePage(int localeId);

// Values the engine keeps for the whole process: set when the engine starts (from the
// default locale), rewritten by a dictionary's locale change. They belong to the engine; the
// C library's and Qt's locales are never changed.
struct TLxLocaleValues {
  bool MeasurementIsUS = false;
  std::uint8_t FirstDayOfWeek = 0;   // 0 = Monday .. 6 = Sunday
  std::uint8_t FirstWeekOfYear = 0;  // 0 = week of 1 January, 1 = first full week, 2 = first four-day week
  std::uint8_t DefaultLocaleSource = 0;  // 0 the user's default locale, 1 the system's
};
TLxLocaleValues& LxLocaleValues();

// The temperature unit texts of the engine's unit (not read by it).
inline constexpr const char* kLxDegreesCelsius = "\xC2\xB0" "C";
inline constexpr const char* kLxKelvin = "K";
inline constexpr const char* kLxDegreesFahrenheit = "\xC2\xB0" "F";

// The system-locale record: locale, languages, Far-East and Middle-East flags, lead bytes.
struct TLxSysLocale {
  int DefaultLocaleId = 1033;
  int PriLangId = 9;
  int SubLangId = 1;
  bool FarEast = false;
  bool MiddleEast = false;
  std::bitset<256> LeadBytes;
};
// The record derived for a locale (0 keeps the defaults, locale 1033) from the built-in
// locale table; the record is returned, nothing else changes.
TLxSysLocale RefreshSysLocale(int localeId);
// The engine's current record; a dictionary's locale change with updated locale variables
// rewrites it.
TLxSysLocale& LxSysLocale();
