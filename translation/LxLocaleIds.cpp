/*
 * Works out which locale the process runs under and derives the locale-dependent values from it.
 * The user's locale from Qt is mapped to a table id, which feeds both the process-wide values and
 * the system-locale record. Both are built once, on first use, and handed out by reference, so a
 * change made through the reference is seen by later readers.
 */
#include "LxLocaleIds.h"

#include "LxLocaleTable.h"

namespace {

// The primary languages whose locales never use lead bytes or right-to-left text.
bool IsWesternPrimary(int primary) {
  switch (primary) {
    case 0: case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29:
      return true;
    default:
      return false;
  }
}

TLxLocaleValues StartValues() {
  TLxLocaleValues values;
  values.DefaultLocaleSource = 0;
  // This runs while LxLocaleValues() is still building its static, so DefaultLocale() must not be
  // reached from here: it would re-enter that initialisation. A non-zero id keeps
  // IsUSEnglishLocale from calling it.
  values.MeasurementIsUS = IsUSEnglishLocale(UserDefaultLocale());  // the source is 0 here
  const QLocale locale = QLocaleOfLocaleId(UserDefaultLocale()).value_or(QLocale(QLocale::English, QLocale::UnitedStates));
  values.FirstDayOfWeek = static_cast<std::uint8_t>(FirstDayOfWeekOf(locale));
  values.FirstWeekOfYear = static_cast<std::uint8_t>(FirstWeekOfYearOf(locale));
  return values;
}

}  // namespace

int UserDefaultLocale() {
  const QLocale system = QLocale::system();
  if (system.language() == QLocale::C) return 1033;
  return LocaleIdOfQLocale(system).value_or(1033);
}

int SystemDefaultLocale() { return UserDefaultLocale(); }

int DefaultLocale() { return LxLocaleValues().DefaultLocaleSource == 1 ? SystemDefaultLocale() : UserDefaultLocale(); }

int ResolveLocaleId(int localeId) {
  if (localeId == kLocaleUserDefault) return UserDefaultLocale();
  if (localeId == kLocaleSystemDefault) return SystemDefaultLocale();
  return localeId;
}

bool IsUSEnglishLocale(int localeId) {
  if (localeId == 0) localeId = DefaultLocale();
  const int sub = SubLangId(localeId);
  // 1033 (0x409) splits into primary 9 and sub 1, so true; 2057 (0x809) has sub 2, so false.
  return PrimaryLangId(localeId) == 9 && (sub == 0 || sub == 1);
}

int LocaleAnsiCodePage(int localeId) {
  // The two default markers have no table row, so they must be resolved before the search.
  const auto* row = FindPlatformLocale(ResolveLocaleId(localeId));
  return row ? row->AnsiCodePage : kSystemAnsiCodePage;
}

TLxLocaleValues& LxLocaleValues() {
  static TLxLocaleValues values = StartValues();
  return values;
}

TLxSysLocale RefreshSysLocale(int localeId) {
  TLxSysLocale record;
  if (localeId != 0) {
    record.DefaultLocaleId = localeId;
    const int langId = LangIdOfLocale(localeId);
    if (langId != 0) {
      record.PriLangId = PrimaryLangId(langId);
      record.SubLangId = SubLangId(langId);
    }
  }
  record.LeadBytes.reset();
  if (IsWesternPrimary(record.PriLangId)) {
    record.FarEast = false;
    record.MiddleEast = false;
    return record;
  }
  const int codePage = LocaleAnsiCodePage(record.DefaultLocaleId);
  for (const auto& [low, high] : LeadByteRanges(codePage))
    for (int b = low; b <= high; ++b) record.LeadBytes.set(static_cast<std::size_t>(b));
  // Locale 1041 has code page 932, whose lead bytes make it Far East; 1025 has code page 1256
  // without lead bytes, so it is Middle East. The two flags are never both set.
  record.FarEast = record.LeadBytes.any();
  record.MiddleEast = !record.FarEast && CodePageHasRightToLeftLetters(codePage);
  return record;
}

TLxSysLocale& LxSysLocale() {
  static TLxSysLocale record = RefreshSysLocale(UserDefaultLocale());
  return record;
}
