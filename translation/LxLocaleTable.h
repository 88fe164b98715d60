#pragma once
// The platform's locale data the engine needs, kept as a built-in table instead of asking
// the operating system: which locale identifiers exist, their ANSI code pages and the
// lead-byte ranges of the multi-byte code pages. The texts of a locale (names, separators,
// patterns, month and day names) come from QLocale for the locale's language and country.
#include <optional>
#include <utility>
#include <vector>

#include <QLocale>

// The running system's ANSI code page. Text is UTF-8 throughout; the engine uses the code
// page only to decide which languages and locales suit the system.
inline constexpr int kSystemAnsiCodePage = 1252;

struct TLxPlatformLocale {
  int LocaleId;  // language id (primary, sub-language), sort id 0
  QLocale::Language Language;
  QLocale::Script Script;
  QLocale::Territory Territory;
  int AnsiCodePage;
};

// The table, in ascending order of locale id.
const std::vector<TLxPlatformLocale>& PlatformLocales();
// The row of a locale id (its sort id ignored); none for an unknown id.
const TLxPlatformLocale* FindPlatformLocale(int localeId);
// The QLocale standing for the locale id, when the table knows it.
std::optional<QLocale> QLocaleOfLocaleId(int localeId);
// The table's locale id for a QLocale: the same language, script and country, else the
// same language with the table's first country of it; none when the language is unknown.
std::optional<int> LocaleIdOfQLocale(const QLocale& locale);

// The language's own name for itself, as the platform gives it for every country of the
// language ("Deutsch" also in Austria).
QString NativeLanguageNameOf(const QLocale& locale);

// Windows-style calendar values of a locale: the first day of the week (0 = Monday .. 6 =
// Sunday) and the first week of the year (0 = the week of 1 January, 2 = the first week with
// four days). The locale data has no first-week rule: weeks that start on Monday follow the
// four-day rule, the others count the week of 1 January.
int FirstDayOfWeekOf(const QLocale& locale);
int FirstWeekOfYearOf(const QLocale& locale);

// Lead-byte ranges (low, high) of a code page; empty for single-byte code pages.
std::vector<std::pair<int, int>> LeadByteRanges(int codePage);
// True for a code page whose upper half holds right-to-left letters (Hebrew, Arabic).
bool CodePageHasRightToLeftLetters(int codePage);
