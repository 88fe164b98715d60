/*
 * Holds a fixed table that ties locale ids to Qt locales and ANSI code pages, and searches it in
 * both directions. An id is looked up by its low 16 bits; a QLocale is matched by language,
 * country and script, with looser matches as a fallback. The remaining functions need no table:
 * they classify code pages and turn Qt's calendar and name data into the engine's values.
 */
#include "LxLocaleTable.h"

#include <algorithm>

namespace {

using L = QLocale;

// A row names a script where the table lists the language in more than one, such as Serbian 0x081A
// (Latin) and 0x0C1A (Cyrillic), or where the script matters for the match. AnyScript accepts
// whatever script a QLocale reports.
std::vector<TLxPlatformLocale> BuildTable() {
  std::vector<TLxPlatformLocale> t = {
      {0x0401, L::Arabic, L::AnyScript, L::SaudiArabia, 1256},
      {0x0402, L::Bulgarian, L::AnyScript, L::Bulgaria, 1251},
      {0x0403, L::Catalan, L::AnyScript, L::Spain, 1252},
      {0x0404, L::Chinese, L::TraditionalHanScript, L::Taiwan, 950},
      {0x0405, L::Czech, L::AnyScript, L::CzechRepublic, 1250},
      {0x0406, L::Danish, L::AnyScript, L::Denmark, 1252},
      {0x0407, L::German, L::AnyScript, L::Germany, 1252},
      {0x0408, L::Greek, L::AnyScript, L::Greece, 1253},
      {0x0409, L::English, L::AnyScript, L::UnitedStates, 1252},
      {0x040A, L::Spanish, L::AnyScript, L::Spain, 1252},
      {0x040B, L::Finnish, L::AnyScript, L::Finland, 1252},
      {0x040C, L::French, L::AnyScript, L::France, 1252},
      {0x040D, L::Hebrew, L::AnyScript, L::Israel, 1255},
      {0x040E, L::Hungarian, L::AnyScript, L::Hungary, 1250},
      {0x040F, L::Icelandic, L::AnyScript, L::Iceland, 1252},
      {0x0410, L::Italian, L::AnyScript, L::Italy, 1252},
      {0x0411, L::Japanese, L::AnyScript, L::Japan, 932},
      {0x0412, L::Korean, L::AnyScript, L::SouthKorea, 949},
      {0x0413, L::Dutch, L::AnyScript, L::Netherlands, 1252},
      {0x0414, L::NorwegianBokmal, L::AnyScript, L::Norway, 1252},
      {0x0415, L::Polish, L::AnyScript, L::Poland, 1250},
      {0x0416, L::Portuguese, L::AnyScript, L::Brazil, 1252},
      {0x0418, L::Romanian, L::AnyScript, L::Romania, 1250},
      {0x0419, L::Russian, L::AnyScript, L::Russia, 1251},
      {0x041A, L::Croatian, L::AnyScript, L::Croatia, 1250},
      {0x041B, L::Slovak, L::AnyScript, L::Slovakia, 1250},
      {0x041C, L::Albanian, L::AnyScript, L::Albania, 1250},
      {0x041D, L::Swedish, L::AnyScript, L::Sweden, 1252},
      {0x041E, L::Thai, L::AnyScript, L::Thailand, 874},
      {0x041F, L::Turkish, L::AnyScript, L::Turkey, 1254},
      {0x0421, L::Indonesian, L::AnyScript, L::Indonesia, 1252},
      {0x0422, L::Ukrainian, L::AnyScript, L::Ukraine, 1251},
      {0x0423, L::Belarusian, L::AnyScript, L::Belarus, 1251},
      {0x0424, L::Slovenian, L::AnyScript, L::Slovenia, 1250},
      {0x0425, L::Estonian, L::AnyScript, L::Estonia, 1257},
      {0x0426, L::Latvian, L::AnyScript, L::Latvia, 1257},
      {0x0427, L::Lithuanian, L::AnyScript, L::Lithuania, 1257},
      {0x0429, L::Persian, L::AnyScript, L::Iran, 1256},
      {0x042A, L::Vietnamese, L::AnyScript, L::Vietnam, 1258},
      {0x042C, L::Azerbaijani, L::LatinScript, L::Azerbaijan, 1254},
      {0x042F, L::Macedonian, L::AnyScript, L::Macedonia, 1251},
      {0x0443, L::Uzbek, L::LatinScript, L::Uzbekistan, 1254},
      {0x0804, L::Chinese, L::SimplifiedHanScript, L::China, 936},
      {0x0807, L::German, L::AnyScript, L::Switzerland, 1252},
      {0x0809, L::English, L::AnyScript, L::UnitedKingdom, 1252},
      {0x080A, L::Spanish, L::AnyScript, L::Mexico, 1252},
      {0x080C, L::French, L::AnyScript, L::Belgium, 1252},
      {0x0810, L::Italian, L::AnyScript, L::Switzerland, 1252},
      {0x0813, L::Dutch, L::AnyScript, L::Belgium, 1252},
      {0x0814, L::NorwegianNynorsk, L::AnyScript, L::Norway, 1252},
      {0x0816, L::Portuguese, L::AnyScript, L::Portugal, 1252},
      {0x081A, L::Serbian, L::LatinScript, L::Serbia, 1250},
      {0x081D, L::Swedish, L::AnyScript, L::Finland, 1252},
      {0x082C, L::Azerbaijani, L::CyrillicScript, L::Azerbaijan, 1251},
      {0x0843, L::Uzbek, L::CyrillicScript, L::Uzbekistan, 1251},
      {0x0C04, L::Chinese, L::TraditionalHanScript, L::HongKong, 950},
      {0x0C07, L::German, L::AnyScript, L::Austria, 1252},
      {0x0C09, L::English, L::AnyScript, L::Australia, 1252},
      {0x0C0A, L::Spanish, L::AnyScript, L::Spain, 1252},
      {0x0C0C, L::French, L::AnyScript, L::Canada, 1252},
      {0x0C1A, L::Serbian, L::CyrillicScript, L::Serbia, 1251},
      {0x1004, L::Chinese, L::SimplifiedHanScript, L::Singapore, 936},
      {0x1009, L::English, L::AnyScript, L::Canada, 1252},
      {0x100C, L::French, L::AnyScript, L::Switzerland, 1252},
      {0x1404, L::Chinese, L::TraditionalHanScript, L::Macau, 950},
      {0x1409, L::English, L::AnyScript, L::NewZealand, 1252},
      {0x1809, L::English, L::AnyScript, L::Ireland, 1252},
  };
  // LocaleIdOfQLocale takes the first suitable row, so this order decides its fallbacks. The
  // sub-language sits in the high bits of the id, so rows with a lower sub-language come first,
  // whatever their language.
  std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.LocaleId < b.LocaleId; });
  return t;
}

}  // namespace

const std::vector<TLxPlatformLocale>& PlatformLocales() {
  // Built on the first call and never changed afterwards, so row pointers handed out by
  // FindPlatformLocale stay valid while the process runs.
  static const std::vector<TLxPlatformLocale> table = BuildTable();
  return table;
}

const TLxPlatformLocale* FindPlatformLocale(int localeId) {
  // Drops the sort id: 0x10407 finds the row 0x0407.
  const int id = localeId & 0xFFFF;
  for (const auto& row : PlatformLocales())
    if (row.LocaleId == id) return &row;
  return nullptr;
}

std::optional<QLocale> QLocaleOfLocaleId(int localeId) {
  const auto* row = FindPlatformLocale(localeId);
  if (!row) return std::nullopt;
  return QLocale(row->Language, row->Script, row->Territory);
}

// Tries three matches in one pass: language, country and script; then language and country; then
// language alone. Swiss German gives 0x0807 at once. Chinese in traditional script for Singapore
// meets only the simplified row there and gets 0x1004 by country. German for Luxembourg has no
// country row and gets 0x0407, the first German one.
std::optional<int> LocaleIdOfQLocale(const QLocale& locale) {
  const TLxPlatformLocale* sameLanguage = nullptr;
  const TLxPlatformLocale* sameCountry = nullptr;
  for (const auto& row : PlatformLocales()) {
    if (row.Language != locale.language()) continue;
    if (!sameLanguage) sameLanguage = &row;
    if (row.Territory != locale.territory()) continue;
    // A full match ends the search, so of the two rows for Spanish in Spain, 0x040A is returned
    // and 0x0C0A is never reached.
    if (row.Script == QLocale::AnyScript || row.Script == locale.script()) return row.LocaleId;
    if (!sameCountry) sameCountry = &row;
  }
  // The right country in another script is preferred to the language's first row, which may belong
  // to a different country.
  if (sameCountry) return sameCountry->LocaleId;
  if (sameLanguage) return sameLanguage->LocaleId;
  return std::nullopt;
}

// Both ends of a range are inclusive, and RefreshSysLocale sets one bit for each value in it. An
// empty result is what makes that function treat a code page as not Far Eastern.
std::vector<std::pair<int, int>> LeadByteRanges(int codePage) {
  switch (codePage) {
    case 932: return {{0x81, 0x9F}, {0xE0, 0xFC}};
    case 936:
    case 949:
    case 950: return {{0x81, 0xFE}};
    case 1361: return {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}};
    default: return {};
  }
}

bool CodePageHasRightToLeftLetters(int codePage) { return codePage == 1255 || codePage == 1256; }

QString NativeLanguageNameOf(const QLocale& locale) {
  // Leaving out the country avoids regional names that Qt may give, such as a separate one for
  // Austrian German. The script is kept, so that a language written in two scripts still gets its
  // name in the right one.
  return QLocale(locale.language(), locale.script(), QLocale::AnyTerritory).nativeLanguageName();
}

// Qt counts Monday as 1 and Sunday as 7, so subtracting 1 gives 0 to 6.
int FirstDayOfWeekOf(const QLocale& locale) { return static_cast<int>(locale.firstDayOfWeek()) - 1; }

// Germany, starting on Monday, gives 2; the United States, starting on Sunday, gives 0. The value
// 1 (first full week) is never returned here.
int FirstWeekOfYearOf(const QLocale& locale) { return locale.firstDayOfWeek() == Qt::Monday ? 2 : 0; }
