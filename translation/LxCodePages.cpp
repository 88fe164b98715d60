/*
 * Answers code-page, charset and reading-order questions from one constant table, the platform's
 * locale rows and a few fixed lists of primary language numbers. Locale ids are split into a
 * primary and a sub language, and most decisions rest on the primary part. The support tests at
 * the end come in two strengths: one asks whether the system can convert a code page at all, the
 * other whether it is the system's own ANSI page. Nothing here keeps changing state.
 */
#include "LxCodePages.h"

#include "LxLanguage.h"
#include "LxLocale.h"
#include "LxLocaleIds.h"
#include "LxLocaleTable.h"

namespace {

// The index is the bit number, so a row must not be moved. Bits 8 to 15 and 23 to 31 stay blank,
// with code page 0.
constexpr std::array<TLxCharsetRow, 32> BuildCharsetTable() {
  std::array<TLxCharsetRow, 32> t{};
  for (auto& row : t) row = {0, 0, false};
  t[0] = {0, 1252, false};
  t[1] = {238, 1250, false};
  t[2] = {204, 1251, false};
  t[3] = {161, 1253, false};
  t[4] = {162, 1254, false};
  t[5] = {177, 1255, true};
  t[6] = {178, 1256, true};
  t[7] = {186, 1257, false};
  t[16] = {222, 874, false};
  t[17] = {128, 932, false};
  t[18] = {134, 936, false};
  t[19] = {129, 949, false};
  t[20] = {136, 950, false};
  t[21] = {130, 1361, false};
  t[22] = {163, 1258, false};
  return t;
}

constexpr auto kCharsetTable = BuildCharsetTable();

// Primary languages that every system supports.
bool IsAlwaysSupportedPrimary(int primary) { return primary == 0 || primary == 9 || primary == 33; }

}  // namespace

const std::array<TLxCharsetRow, 32>& CharsetTable() { return kCharsetTable; }

int LocaleCodePage(int localeId) {
  const int primary = PrimaryLangId(localeId);
  const int sub = SubLangId(localeId);
  // Chinese is settled before the platform row is read, so that row cannot override the choice:
  // sub languages 1, 3 and 5 give 950, the others 936.
  if (primary == 4) return (sub == 1 || sub == 3 || sub == 5) ? 950 : 936;
  const auto* row = FindPlatformLocale(localeId);
  const int platform = row ? row->AnsiCodePage : 0;
  // A missing row and a row with code page 0 both count as unknown and go on to the table. There
  // primary 26 with sub 1 gives 1250, with sub 3 it gives 1251.
  if (platform >= 1) return platform;
  switch (primary) {
    case 1: case 41: return 1256;
    case 5: case 14: case 21: case 24: case 27: case 28: case 36: return 1250;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 26: return (sub == 1 || sub == 2) ? 1250 : 1251;
    case 2: case 25: case 34: case 35: return 1251;
    case 30: return 874;
    case 37: case 38: case 39: return 1257;
    case 42: return 1258;
    case 44: case 67: return sub == 2 ? 1251 : 1254;
    case 31: return 1254;
    default: return 1252;
  }
}

// The first matching row wins, and a code page without a row gives 1. Code page 0 matches the
// blank row 8 and so gives 0.
std::uint8_t CharsetOfCodePage(int codePage) {
  for (const auto& row : kCharsetTable)
    if (row.CodePage == codePage) return row.Charset;
  return 1;
}

// Uses the platform row of the resolved id directly, not LocaleCodePage, so the special case for
// Chinese and the fallback table play no part here.
std::uint8_t CharsetOfLocale(int localeId) {
  const auto* row = FindPlatformLocale(ResolveLocaleId(localeId));
  if (row)
    for (const auto& charsetRow : kCharsetTable)
      if (charsetRow.CodePage == row->AnsiCodePage) return charsetRow.Charset;
  return kCharsetTable[0].Charset;
}

int LayoutKindOfPrimary(int primary) {
  switch (primary) {
    case 1: case 13: case 41: return lxlkRightToLeft;
    case 4: case 17: case 18: return lxlkFarEast;
    default: return lxlkLeftToRight;
  }
}

int LayoutKindOfLocale(int localeId) { return LayoutKindOfPrimary(PrimaryLangId(localeId)); }

bool IsRightToLeftLocale(int localeId) { return LayoutKindOfLocale(localeId) == lxlkRightToLeft; }

int SystemAnsiCodePage() { return kSystemAnsiCodePage; }

// 0 and 65001 are accepted ahead of the search; 437, for example, has no row and is refused.
bool IsCodePageSupported(int codePage) {
  if (codePage == 0 || codePage == 65001) return true;
  for (const auto& row : kCharsetTable)
    if (row.CodePage == codePage) return true;
  return false;
}

bool SystemSupportsLanguage(const TLxLanguage& language) {
  return IsAlwaysSupportedPrimary(language.Primary) || (language.Flags & kLxLanguageSupportedEverywhere) != 0 ||
         IsCodePageSupported(language.CodePage);
}

// Stricter than SystemSupportsLanguage: on a system whose ANSI page is 1252, a language with page
// 1251 passes there but fails here.
bool CodePageSupportsLanguage(const TLxLanguage& language) {
  if (IsAlwaysSupportedPrimary(language.Primary) || (language.Flags & kLxLanguageSupportedEverywhere) != 0 ||
      language.CodePage == 0)
    return true;
  return SystemAnsiCodePage() == language.CodePage;
}

// Read without the negations: accepted when the primary language is on the short list, the code
// page is 0, or it equals the system's.
bool CodePageSupportsLocale(const TLxLocale& locale) {
  return !(!IsAlwaysSupportedPrimary(locale.Primary) && locale.CodePage != 0 &&
           locale.CodePage != SystemAnsiCodePage());
}
