#pragma once
// A dictionary's description of one of its locales: formatting rules, names and calendar
// values, filled from the platform's locale data (FillLocaleFromSystem) or by a dictionary.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLxDictionary;

class TLxLocale {
public:
  TLxLocale() = default;
  virtual ~TLxLocale() = default;
  TLxLocale(const TLxLocale&) = delete;
  TLxLocale& operator=(const TLxLocale&) = delete;

  int LocaleId() const;
  // Copies every field except SortId and Charset.
  virtual void Assign(const TLxLocale& source);
  virtual std::unique_ptr<TLxLocale> Clone() const;
  // Missing names and code page from the platform; a Charset of 0 from the locale.
  virtual void Complete();
  // Kind 0 from the English language and country names, 1 from the native ones, 2 from the
  // English ones translated through `dictionary`; other kinds leave `name` untouched.
  virtual void GetName(int kind, TLxDictionary* dictionary, std::string& name) const;

  int Primary = 0;
  int Sub = 0;
  int SortId = 0;
  std::string Text1, Text2;  // copied, not filled by the engine
  int CodePage = 0;
  std::uint8_t Reserved = 0;
  std::uint8_t Charset = 0;
  std::string EnglishLanguageName;
  std::string EnglishCountryName;
  std::string NativeLanguageName;
  std::string NativeCountryName;
  std::string AbbrevLanguageName;
  std::string CountryName;
  std::string CurrencySymbol;
  std::uint8_t CurrencyPosition = 0;
  std::uint8_t NegativeCurrencyPosition = 0;
  std::uint8_t CurrencyDigits = 0;
  char ThousandsChar = ' ';
  char DecimalChar = ' ';
  char DateChar = ' ';
  std::string ShortDatePattern;
  std::string LongDatePattern;
  char ListChar = ',';
  char TimeChar = ' ';
  std::string AMString;
  std::string PMString;
  bool TimeLeadingZero = false;
  std::uint8_t TimeFormat = 0;          // 0 = 12-hour clock
  std::uint8_t TimeMarkerPosition = 0;  // 0 = behind, 1 = in front
  std::uint8_t Measurement = 0;         // 0 metric, 1 US
  std::uint8_t CalendarType = 0;
  std::uint8_t OptionalCalendar = 0;
  std::uint8_t FirstDayOfWeek = 0;  // 0 = Monday
  std::uint8_t FirstWeekOfYear = 0;
  std::array<std::string, 12> MonthAbbreviations;
  std::array<std::string, 12> MonthNamesFull;
  std::array<std::string, 7> DayAbbreviations;  // Monday first
  std::array<std::string, 7> DayNamesFull;      // Monday first
};

// Fills `locale` from the platform's data for the locale id; false (the locale unchanged)
// when the platform does not know it or it has no ANSI code page.
bool FillLocaleFromSystem(int localeId, TLxLocale& locale);
// Appends the id of every locale the platform supports.
void EnumerateSystemLocales(std::vector<int>& list);
