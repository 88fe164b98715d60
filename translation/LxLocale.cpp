/*
 * Fills, completes, copies and names records of regional settings: currency, separators, date and
 * time patterns, month and day names. FillLocaleFromSystem resolves an id to a row of the
 * platform's locale table and to a Qt locale, needs both, writes their data into the record and
 * ends with Complete. Complete overwrites nothing that is already set, so it also suits a record
 * filled only in part. GetName works on the stored names alone and leaves their layout to
 * DecoratedLocaleName.
 */
#include "LxLocale.h"

#include "LxCodePages.h"
#include "LxLanguage.h"
#include "LxLocaleIds.h"
#include "LxLocaleTable.h"

namespace {

// The first character of a text, as one byte; `absent` when the text is empty or its first
// character is no single byte.
char FirstChar(const QString& text, char absent) {
  if (text.isEmpty()) return absent;
  const QChar c = text.front();
  // Only ASCII fits the one-byte fields: a no-break space (U+00A0) as group separator comes back
  // as `absent`.
  return c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : absent;
}

std::string Std(const QString& text) { return text.toStdString(); }

// The clock rules of a time pattern: 12-hour clock, leading zero, marker in front, separator.
void ReadTimePattern(const QString& pattern, TLxLocale& locale) {
  // In Qt's patterns an "a" of either case belongs to the AM/PM marker. "h:mm:ss AP" gives
  // TimeFormat 0 without a leading zero, "HH:mm:ss" gives 1 with one.
  const bool twelve = pattern.contains(u'a', Qt::CaseInsensitive);
  locale.TimeFormat = twelve ? 0 : 1;
  locale.TimeLeadingZero = pattern.contains(QStringLiteral("hh"), Qt::CaseInsensitive);
  const auto hour = pattern.indexOf(u'h', 0, Qt::CaseInsensitive);
  const auto marker = pattern.indexOf(u'a', 0, Qt::CaseInsensitive);
  // Becomes 1 only for a 12-hour pattern such as "AP h:mm"; a 24-hour clock has no marker and
  // stays at 0.
  locale.TimeMarkerPosition = (twelve && marker >= 0 && hour >= 0 && marker < hour) ? 1 : 0;
  locale.TimeChar = ' ';
  // Starting at the hour keeps anything around a leading marker from being taken for the
  // separator. In "HH:mm" the letters are skipped and ":" is found; without an hour the scan
  // begins at the front.
  for (auto i = hour < 0 ? 0 : hour; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c.isLetter() || c.isSpace()) continue;
    locale.TimeChar = FirstChar(QString(c), ' ');
    break;
  }
}

}  // namespace

int TLxLocale::LocaleId() const { return MakeLocaleId(MakeLangId(Primary, Sub), SortId); }

void TLxLocale::Assign(const TLxLocale& source) {
  if (&source == this) return;
  // Sort id and character set are not taken from the source; the target keeps its own.
  const int sortId = SortId;
  const std::uint8_t charset = Charset;
  Primary = source.Primary;
  Sub = source.Sub;
  Text1 = source.Text1;
  Text2 = source.Text2;
  CodePage = source.CodePage;
  Reserved = source.Reserved;
  EnglishLanguageName = source.EnglishLanguageName;
  EnglishCountryName = source.EnglishCountryName;
  NativeLanguageName = source.NativeLanguageName;
  NativeCountryName = source.NativeCountryName;
  AbbrevLanguageName = source.AbbrevLanguageName;
  CountryName = source.CountryName;
  CurrencySymbol = source.CurrencySymbol;
  CurrencyPosition = source.CurrencyPosition;
  NegativeCurrencyPosition = source.NegativeCurrencyPosition;
  CurrencyDigits = source.CurrencyDigits;
  ThousandsChar = source.ThousandsChar;
  DecimalChar = source.DecimalChar;
  DateChar = source.DateChar;
  ShortDatePattern = source.ShortDatePattern;
  LongDatePattern = source.LongDatePattern;
  ListChar = source.ListChar;
  TimeChar = source.TimeChar;
  AMString = source.AMString;
  PMString = source.PMString;
  TimeLeadingZero = source.TimeLeadingZero;
  TimeFormat = source.TimeFormat;
  TimeMarkerPosition = source.TimeMarkerPosition;
  Measurement = source.Measurement;
  CalendarType = source.CalendarType;
  OptionalCalendar = source.OptionalCalendar;
  FirstDayOfWeek = source.FirstDayOfWeek;
  FirstWeekOfYear = source.FirstWeekOfYear;
  MonthAbbreviations = source.MonthAbbreviations;
  MonthNamesFull = source.MonthNamesFull;
  DayAbbreviations = source.DayAbbreviations;
  DayNamesFull = source.DayNamesFull;
  SortId = sortId;
  Charset = charset;
}

// The copy starts as a default record and Assign leaves out SortId and Charset, so these two have
// their initial values in the copy.
std::unique_ptr<TLxLocale> TLxLocale::Clone() const {
  auto copy = std::make_unique<TLxLocale>();
  copy->Assign(*this);
  return copy;
}

// Fills only empty names and a code page of 0, with 1252 as the last resort. A record with primary
// 0 gets nothing but its character set, so its names may stay empty.
void TLxLocale::Complete() {
  if (Primary != 0) {
    const auto locale = QLocaleOfLocaleId(LocaleId());
    if (locale) {
      if (EnglishLanguageName.empty()) EnglishLanguageName = Std(QLocale::languageToString(locale->language()));
      if (EnglishCountryName.empty()) EnglishCountryName = Std(QLocale::territoryToString(locale->territory()));
      if (NativeLanguageName.empty()) NativeLanguageName = Std(NativeLanguageNameOf(*locale));
      if (NativeCountryName.empty()) NativeCountryName = Std(locale->nativeTerritoryName());
    }
    if (CodePage == 0) CodePage = LocaleCodePage(LocaleId());
    if (CodePage == 0) CodePage = 1252;
  }
  if (Charset == 0) Charset = CharsetOfLocale(LocaleId());
}

// Only the English names can be translated; a kind outside the three leaves `name` as it was.
void TLxLocale::GetName(int kind, TLxDictionary* dictionary, std::string& name) const {
  switch (kind) {
    case lxnkEnglish:
      name = DecoratedLocaleName(EnglishLanguageName, EnglishCountryName, Primary, Sub, CodePage, false, nullptr);
      break;
    case lxnkNative:
      name = DecoratedLocaleName(NativeLanguageName, NativeCountryName, Primary, Sub, CodePage, false, nullptr);
      break;
    case lxnkEnglishTranslated:
      name = DecoratedLocaleName(EnglishLanguageName, EnglishCountryName, Primary, Sub, CodePage, true, dictionary);
      break;
    default: break;
  }
}

bool FillLocaleFromSystem(int localeId, TLxLocale& locale) {
  // The neutral locale 0 and the two default markers read the data of the default locales,
  // as the platform does; the record keeps the id it was asked for.
  const int dataId = localeId == 0 ? UserDefaultLocale() : ResolveLocaleId(localeId);
  const auto* row = FindPlatformLocale(dataId);
  const auto q = QLocaleOfLocaleId(dataId);
  // All checks come before the first write, so on false the caller's record is unchanged.
  if (!row || !q) return false;
  // A locale without an ANSI code page is refused. If it were let through, Complete would treat
  // the 0 as a gap and could end at 1252.
  if (row->AnsiCodePage == 0) return false;
  locale.Primary = PrimaryLangId(localeId);
  locale.Sub = SubLangId(localeId);
  locale.SortId = SortIdOfLocale(localeId);
  locale.CodePage = row->AnsiCodePage;
  locale.Reserved = 0;
  locale.Charset = CharsetOfCodePage(locale.CodePage);
  locale.EnglishLanguageName = Std(QLocale::languageToString(q->language()));
  locale.EnglishCountryName = Std(QLocale::territoryToString(q->territory()));
  locale.NativeLanguageName = Std(NativeLanguageNameOf(*q));
  locale.NativeCountryName = Std(q->nativeTerritoryName());
  locale.AbbrevLanguageName = Std(q->name().section(u'_', 0, 0).toUpper());
  locale.CountryName = Std(q->nativeTerritoryName());
  locale.CurrencySymbol = Std(q->currencySymbol());
  const QString money = q->toCurrencyString(1.0);
  // The place of the symbol is read off a sample amount: "$1.00" starts with it and gives 0, "1,00
  // €" gives 1. An empty symbol also gives 0, as every text starts with the empty one.
  locale.CurrencyPosition = money.startsWith(q->currencySymbol()) ? 0 : 1;
  // This position and the two digits are the same for every locale, as are the list separator and
  // the calendar values below.
  locale.NegativeCurrencyPosition = 1;
  locale.CurrencyDigits = 2;
  locale.ThousandsChar = FirstChar(q->groupSeparator(), ' ');
  locale.DecimalChar = FirstChar(q->decimalPoint(), ' ');
  const QString shortDate = q->dateFormat(QLocale::ShortFormat);
  locale.DateChar = ' ';
  // The first character that is no letter serves as the date separator: "dd.MM.yy" gives ".",
  // "M/d/yy" gives "/". A pattern of letters alone leaves the space.
  for (const QChar c : shortDate)
    if (!c.isLetter()) {
      locale.DateChar = FirstChar(QString(c), ' ');
      break;
    }
  locale.ShortDatePattern = Std(shortDate);
  locale.LongDatePattern = Std(q->dateFormat(QLocale::LongFormat));
  locale.ListChar = ',';
  ReadTimePattern(q->timeFormat(QLocale::LongFormat), locale);
  locale.AMString = Std(q->amText());
  locale.PMString = Std(q->pmText());
  // Only the US system gives 1; Qt's separate value for the UK's imperial system ends up as 0,
  // together with metric.
  locale.Measurement = q->measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0;
  locale.CalendarType = 1;
  locale.OptionalCalendar = 0;
  locale.FirstDayOfWeek = static_cast<std::uint8_t>(FirstDayOfWeekOf(*q));
  locale.FirstWeekOfYear = static_cast<std::uint8_t>(FirstWeekOfYearOf(*q));
  // Index 0 holds January, while Qt numbers the months from 1.
  for (int m = 0; m < 12; ++m) {
    locale.MonthAbbreviations[static_cast<std::size_t>(m)] = Std(q->monthName(m + 1, QLocale::ShortFormat));
    locale.MonthNamesFull[static_cast<std::size_t>(m)] = Std(q->monthName(m + 1, QLocale::LongFormat));
  }
  for (int d = 0; d < 7; ++d) {  // Qt counts Monday as day 1, as the record does
    locale.DayAbbreviations[static_cast<std::size_t>(d)] = Std(q->dayName(d + 1, QLocale::ShortFormat));
    locale.DayNamesFull[static_cast<std::size_t>(d)] = Std(q->dayName(d + 1, QLocale::LongFormat));
  }
  // Comes last, so that it touches only what the system data left empty or 0.
  locale.Complete();
  return true;
}

// Appends without clearing: ids already in the list stay in front, and a second call adds them all
// again.
void EnumerateSystemLocales(std::vector<int>& list) {
  for (const auto& row : PlatformLocales()) list.push_back(row.LocaleId);
}
