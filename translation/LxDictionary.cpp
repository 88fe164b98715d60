/*
 * Runs a dictionary's active language and locale and tells the rest of the program when they
 * change. Requests are stored while the dictionary is closed; Open or a setter on an open
 * dictionary resolves them through SelectLanguage and SelectLocale, in an order set by the
 * binding, because one of the two may be derived from the other. ApplyChange then updates the
 * format settings, informs the registered translators and raises the events, in that order.
 * Languages and locales are read by index through ReadLanguage and ReadLocale, so the logic here
 * does not depend on how they are stored.
 */
#include "LxDictionary.h"

#include <algorithm>
#include <cstdint>

#include "Exceptions.h"
#include "Filer.h"
#include "Format.h"
#include "FormatSettings.h"
#include "LxCodePages.h"
#include "LxDictionaries.h"
#include "LxError.h"
#include "LxErrorHandler.h"
#include "LxLocaleIds.h"
#include "LxRedirection.h"
#include "LxTranslatorLink.h"
#include "Reader.h"
#include "StrConvert.h"
#include "StringList.h"

namespace {

// Code pages of a dictionary's first language and the input language they stand for.
int InputLanguageOfCodePage(int codePage) {
  // Four Asian-language cases and one variant have their own entry: 950, for example, gives
  // primary 4 with sub 1. Any other page stands for primary 9 without a sub language.
  switch (codePage) {
    case 932: return MakeLangId(17, 0);
    case 936: return MakeLangId(4, 2);
    case 949: return MakeLangId(18, 1);
    case 950: return MakeLangId(4, 1);
    case 1361: return MakeLangId(18, 2);
    default: return MakeLangId(9, 0);
  }
}

// A date pattern without "yyyy" gets its "yy" widened to four digits.
std::string WidenYear(std::string pattern) {
  // Patterns with four digits must leave first, because the search for "yy" would also match
  // inside them and turn "yyyy" into "yyyyyy". "M/d/yy" becomes "M/d/yyyy".
  if (pattern.find("yyyy") != std::string::npos) return pattern;
  const auto at = pattern.find("yy");
  if (at != std::string::npos) pattern.replace(at, 2, "yyyy");
  return pattern;
}

}  // namespace

// The language and locale objects are created up front, so code that dereferences them works
// before the first Open. Add comes in the body, once the members exist, and may give this
// dictionary a name.
TLxDictionary::TLxDictionary(TComponent* owner)
    : TComponent(owner),
      activeLanguage_(std::make_unique<TLxLanguage>()),
      languageCache_(std::make_unique<TLxLanguage>()),
      activeLocaleInfo_(std::make_unique<TLxLocale>()) {
  LxDictionaries().Add(this);
  InstallLxApplicationErrorHandler();
}

// Translators are closed in the body, while the list they unregister from still exists; the
// dictionary leaves the process's list after that.
TLxDictionary::~TLxDictionary() {
  Destroying();
  CloseTranslators();
  LxDictionaries().Remove(this);
}

// Built once, on first call. The default of -1 for Language is the value SelectLanguage resolves
// to the user's default locale.
const TClassInfo& TLxDictionary::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TLxDictionary>("TLxDictionary", &TComponent::StaticClassInfo())
          .Boolean("Enabled", &TLxDictionary::Enabled, &TLxDictionary::SetEnabled).Default(1)
          .String("DictionaryName", &TLxDictionary::DictionaryName, &TLxDictionary::SetDictionaryName)
          .Integer("PrimaryLanguage", &TLxDictionary::PrimaryLanguage, &TLxDictionary::SetPrimaryLanguage).Default(0)
          .Integer("SubLanguage", &TLxDictionary::SubLanguage, &TLxDictionary::SetSubLanguage).Default(1)
          .Integer("Language", &TLxDictionary::Language, &TLxDictionary::SetLanguage).Default(-1)
          .Integer("MasterLanguage", &TLxDictionary::MasterLanguage, &TLxDictionary::SetMasterLanguage).Default(0)
          .Enumeration("Binding", {"lxbiNone", "lxbiLocaleToLanguage", "lxbiLanguageToLocale"},
                       &TLxDictionary::Binding, &TLxDictionary::SetBinding)
          .Default(lxbiLocaleToLanguage)
          .Set("Options",
               {"lxdoConvertNativeString", "lxdoUpdateLocaleVariables", "lxdoAutoTranslate", "lxdoYear2000",
                "lxdoTranslateResourceStrings", "lxdoRecreateMDIChild", "lxdoUseFlatTranslation"},
               &TLxDictionary::Options, &TLxDictionary::SetOptions)
          .Default(kLxAllDictionaryOptions)
          .Enumeration("MissingTranslation", {"lxmtUseNative", "lxmtUseNull", "lxmtTagNative", "lxmtRaiseException"},
                       &TLxDictionary::MissingTranslation, &TLxDictionary::SetMissingTranslation)
          .Default(lxmtUseNative)
          .Enumeration("Euro", {"lxeNormal", "lxeBusiness", "lxeIgnore"}, &TLxDictionary::Euro,
                       &TLxDictionary::SetEuro)
          .Default(lxeNormal)
          .Stored(false)
          .Enumeration("CheckLevel", {"lxclNone", "lxclSystem", "lxclCodePage"}, &TLxDictionary::CheckLevel,
                       &TLxDictionary::SetCheckLevel)
          .Default(lxclCodePage)
          .Method("OnBeforeOpen")
          .Method("OnAfterOpen")
          .Method("OnBeforeClose")
          .Method("OnAfterClose")
          .Method("OnLanguageChange")
          .Method("OnLocaleChange")
          .Build();
  return info;
}

void TLxDictionary::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // Reads the integer and drops it, so streams that contain this property still load; there is no
  // writer, and the property is not stored.
  filer.DefineProperty("DictionaryCode", [](TReader& reader) { reader.ReadInteger(); }, nullptr, false);
}

int TLxDictionary::PrimaryLanguage() const { return PrimaryLangId(requestedLocale_); }
int TLxDictionary::SubLanguage() const { return SubLangId(requestedLocale_); }

// While closed, the new id is just stored for Open. While open, the locale is selected at once,
// and the language follows it only under lxbiLanguageToLocale.
void TLxDictionary::SetPrimaryLanguage(int primary) {
  // The mask keeps ten bits for the primary language, so 1025 becomes 1. The current sub language
  // is kept.
  const int locale = MakeLocaleId(MakeLangId(primary & 0x3FF, SubLanguage()), 0);
  if (!active_) {
    requestedLocale_ = locale;
    return;
  }
  if (locale == requestedLocale_) return;
  requestedLocale_ = locale;
  const int oldIndex = activeLanguageIndex_;
  SelectLocale(requestedLocale_);
  if (binding_ == lxbiLanguageToLocale) ChooseLanguageForLocale();
  ApplyChange(activeLanguageIndex_ != oldIndex, true);
}

void TLxDictionary::SetSubLanguage(int sub) {
  // A sub language has six bits, so 65 becomes 1. From here on the steps are those of
  // SetPrimaryLanguage.
  const int locale = MakeLocaleId(MakeLangId(PrimaryLanguage(), sub & 0x3F), 0);
  if (!active_) {
    requestedLocale_ = locale;
    return;
  }
  if (locale == requestedLocale_) return;
  requestedLocale_ = locale;
  const int oldIndex = activeLanguageIndex_;
  SelectLocale(requestedLocale_);
  if (binding_ == lxbiLanguageToLocale) ChooseLanguageForLocale();
  ApplyChange(activeLanguageIndex_ != oldIndex, true);
}

void TLxDictionary::SetLanguage(int language) {
  if (!active_) {
    language_ = language;
    return;
  }
  // -2 and -1 are requests for the system's and the user's default, so with three languages the
  // accepted range is -2 to 2.
  if (language < -2 || language >= LanguageCount())
    throw ERangeError("Language index " + IntToStr(language) + " is out of range");
  if (language == language_) return;
  language_ = language;
  // The old locale is remembered because only the binding lxbiLocaleToLanguage moves it along, and
  // even then two languages may lead to the same locale.
  const int oldLocale = activeLocale_;
  SelectLanguage(language_);
  if (binding_ == lxbiLocaleToLanguage) SelectLocale(languageLocale_);
  ApplyChange(true, activeLocale_ != oldLocale);
}

// Needs SelectLocale to have run, since it searches by activeLocale_.
void TLxDictionary::ChooseLanguageForLocale() {
  const int index = FindLanguage(activeLocale_);
  if (index < 0) {
    SelectLanguage(FirstSupportedLanguage());
  } else {
    SelectLanguage(index);
    // SelectLanguage has just set this from the language's own sub language; the locale that led
    // to the match replaces it.
    languageLocale_ = activeLocale_;
  }
}

void TLxDictionary::Open() {
  if (!enabled_ && active_) return;
  if (!CanOpen()) return;
  try {
    // Kept apart from the resolved index so that SelectLanguage can still tell a request for the
    // system default (-2) from the others.
    requestedLanguage_ = language_;
    // The side that decides is selected first: under lxbiLocaleToLanguage the locale comes from
    // languageLocale_, which SelectLanguage sets, and under lxbiLanguageToLocale the language is
    // searched by the new active locale.
    switch (binding_) {
      case lxbiNone:
        SelectLanguage(language_);
        SelectLocale(requestedLocale_);
        break;
      case lxbiLocaleToLanguage:
        SelectLanguage(language_);
        SelectLocale(languageLocale_);
        break;
      case lxbiLanguageToLocale:
        SelectLocale(requestedLocale_);
        ChooseLanguageForLocale();
        break;
    }
    if (!IsDesigning() && !RedirectionInstalled() && HasOption(lxdoTranslateResourceStrings)) InstallRedirection();
    // Set before ApplyChange, so translators and event handlers that call back find an open
    // dictionary.
    active_ = true;
    ApplyChange(true, true);
  } catch (...) {
    try {
      // A failed opening is undone through the normal closing path, events included, before the
      // first exception goes on to the caller.
      CloseWithEvents(*this);
    } catch (...) {
      // the failure that stopped the opening is the one to report
    }
    throw;
  }
}

// Translators are closed before active_ is cleared, so they still see an open dictionary while
// they detach.
void TLxDictionary::Close() {
  if (!IsDesigning() && RedirectionInstalled()) RemoveRedirection();
  CloseTranslators();
  active_ = false;
}

// Appends without clearing. Given an empty list, positions equal language indexes, which
// FindLanguage relies on.
void TLxDictionary::GetLanguages(std::vector<std::unique_ptr<TLxLanguage>>& list) {
  const int count = LanguageCount();
  for (int i = 0; i < count; ++i) {
    auto language = std::make_unique<TLxLanguage>();
    ReadLanguage(i, *language);
    list.push_back(std::move(language));
  }
}

void TLxDictionary::GetLocales(std::vector<std::unique_ptr<TLxLocale>>& list) {
  const int count = LocaleCount();
  for (int i = 0; i < count; ++i) {
    auto locale = std::make_unique<TLxLocale>();
    ReadLocale(i, *locale);
    list.push_back(std::move(locale));
  }
}

bool TLxDictionary::LookupFlat(const std::string& text, std::string& translation) {
  return Lookup(text, "", "", translation);
}

// lxclSystem asks for a code page the system can convert, lxclCodePage for the system's own one;
// with lxclNone every language passes.
bool TLxDictionary::LanguageAccepted(const TLxLanguage& language) const {
  switch (checkLevel_) {
    case lxclSystem: return SystemSupportsLanguage(language);
    case lxclCodePage: return CodePageSupportsLanguage(language);
    case lxclNone:
    default: return true;
  }
}

// Resolves a request to an index, reads that language, picks its sub language and parent, and
// checks it against the check level. It leaves the locale itself alone and only records in
// languageLocale_ which one would fit.
void TLxDictionary::SelectLanguage(int index) {
  parentLanguageIndex_ = 0;
  if (index == -2)
    index = FindLanguage(kLocaleSystemDefault);
  else if (index == -1)
    index = FindLanguage(kLocaleUserDefault);
  // Reached with a negative index when the default locale has no matching language; the first
  // accepted one is used, and without any the selection fails.
  if (index < 0) index = FirstSupportedLanguage();
  if (index < 0) throw ELxError("System does not support any language of the dicitonary!");

  auto language = std::make_unique<TLxLanguage>();
  if (LanguageCount() > 0) {
    // Language 0 is read first just for its code page, which gives the native code page and input
    // language; the same object is then filled with the wanted language.
    ReadLanguage(0, *language);
    nativeCodePage_ = language->CodePage;
    nativeInputLanguage_ = InputLanguageOfCodePage(language->CodePage);
    ReadLanguage(index, *language);
  }
  if (binding_ == lxbiLocaleToLanguage) {
    const int defaultLocale = requestedLanguage_ == -2 ? SystemDefaultLocale() : UserDefaultLocale();
    // If the default locale has the same primary language, its sub language is preferred. For a
    // default of primary 9, sub 2, a language with primary 9 gets sub 2, unless it lists sub
    // languages without 2; then its DefaultSubLanguage is taken.
    int sub = PrimaryLangId(defaultLocale) == language->Primary ? SubLangId(defaultLocale)
                                                                 : SubLangId(language->DefaultLocaleId());
    if (language->SubLanguageCount() > 0 && !language->HasSubLanguage(sub)) sub = language->DefaultSubLanguage;
    language->ChosenSubLanguage = sub;
  }
  activeLanguage_ = std::move(language);
  activeLanguageIndex_ = index;
  // A language with sub languages gets the entry found for its primary language alone as parent.
  // The max turns "not found" (-1) into 0, and 0 lets a positive master language step in below.
  if (activeLanguage_->SubLanguageCount() > 0)
    parentLanguageIndex_ = std::max(0, FindLanguage(MakeLangId(activeLanguage_->Primary, 0)));
  if (masterLanguage_ > 0 && parentLanguageIndex_ == 0) parentLanguageIndex_ = masterLanguage_;
  languageLocale_ = activeLanguage_->ChosenLocaleId();
  // While designing, a language this system cannot show may still be selected, so the checks are
  // skipped.
  if (IsDesigning()) return;
  if (checkLevel_ == lxclSystem && !SystemSupportsLanguage(*activeLanguage_))
    throw ELxError(activeLanguage_->EnglishName + " is not supported by the system");
  if (checkLevel_ == lxclCodePage && !CodePageSupportsLanguage(*activeLanguage_))
    throw ELxError(activeLanguage_->EnglishName + " is not supported by the code page");
}

void TLxDictionary::SelectLocale(int localeId) {
  // The resolved id is used for the lookup, whereas the error messages below name the primary and
  // sub language of the id as it was passed in.
  activeLocale_ = ResolveLocaleId(localeId);
  // Filled completely before it replaces the old information, so an exception while reading leaves
  // the old object in place.
  auto info = std::make_unique<TLxLocale>();
  FindLocaleInfo(activeLocale_, *info);
  activeLocaleInfo_ = std::move(info);
  if (IsDesigning()) return;
  const int primary = PrimaryLangId(localeId);
  const int sub = SubLangId(localeId);
  if (checkLevel_ == lxclSystem && !IsCodePageSupported(activeLocaleInfo_->CodePage))
    throw ELxError(Format("The locale (%d, %d) is not supported by the system", {primary, sub}));
  if (checkLevel_ == lxclCodePage && !CodePageSupportsLocale(*activeLocaleInfo_))
    throw ELxError(Format("The locale (%d, %d) is not supported by the current code page", {primary, sub}));
}

// The dictionary's own locales take precedence, and the first with this exact id wins; the
// system's data is used only when there is none.
void TLxDictionary::FindLocaleInfo(int localeId, TLxLocale& locale) {
  std::vector<std::unique_ptr<TLxLocale>> own;
  GetLocales(own);
  for (const auto& candidate : own)
    if (candidate->LocaleId() == localeId) {
      locale.Assign(*candidate);
      return;
    }
  FillLocaleFromSystem(localeId, locale);
}

int TLxDictionary::FirstSupportedLanguage() {
  const int count = LanguageCount();
  // The search starts at the master language and does not wrap around: with four languages and
  // master 2, only 2 and 3 are tried. A master outside the list starts it at 0.
  const int start = (masterLanguage_ >= 0 && masterLanguage_ < count) ? masterLanguage_ : 0;
  for (int i = start; i < count; ++i) {
    TLxLanguage language;
    ReadLanguage(i, language);
    if (LanguageAccepted(language)) return i;
  }
  return -1;
}

// Searches in three passes of falling precision: primary and sub language, then an entry of the
// same primary that is neutral, then any entry of that primary. With entry 0 for 9/1 and entry 1
// for 9 without sub languages, asking for 9/3 finds entry 1 in the second pass. Id 0 means the
// first language and is answered before resolving.
int TLxDictionary::FindLanguage(int localeId) {
  if (localeId == 0) return 0;
  localeId = ResolveLocaleId(localeId);
  const int primary = PrimaryLangId(localeId);
  const int sub = SubLangId(localeId);
  std::vector<std::unique_ptr<TLxLanguage>> languages;
  GetLanguages(languages);
  const int count = static_cast<int>(languages.size());
  for (int i = 0; i < count; ++i) {
    const auto& l = *languages[static_cast<std::size_t>(i)];
    if (l.Primary == primary && (l.ChosenSubLanguage == sub || l.HasSubLanguage(sub))) return i;
  }
  for (int i = 0; i < count; ++i) {
    const auto& l = *languages[static_cast<std::size_t>(i)];
    if (l.Primary == primary && (l.SubLanguageCount() == 0 || l.SubLanguageAt(0) == 0)) return i;
  }
  for (int i = 0; i < count; ++i)
    if (languages[static_cast<std::size_t>(i)]->Primary == primary) return i;
  return -1;
}

// The reference is short-lived: a result from the cache is destroyed by the next call that reads
// another language, and the active one by the next SelectLanguage. Copy what must last.
TLxLanguage& TLxDictionary::LanguageAt(int index) {
  if (index >= LanguageCount()) throw ERangeError("Out of language range");
  if (active_ && index == activeLanguageIndex_) return *activeLanguage_;
  auto language = std::make_unique<TLxLanguage>();
  ReadLanguage(index, *language);
  languageCache_ = std::move(language);
  return *languageCache_;
}

// Copies the active locale into the process-wide format settings, so SelectLocale must have run
// before.
void TLxDictionary::ApplyFormatSettings() {
  const TLxLocale& l = *activeLocaleInfo_;
  const bool year2000 = HasOption(lxdoYear2000);
  TFormatSettings& fs = FormatSettings();
  LxSysLocale() = RefreshSysLocale(activeLocale_);
  fs.CurrencyString = l.CurrencySymbol;
  fs.CurrencyFormat = l.CurrencyPosition;
  fs.NegCurrFormat = l.NegativeCurrencyPosition;
  fs.ThousandSeparator = l.ThousandsChar;
  fs.DecimalSeparator = l.DecimalChar;
  fs.CurrencyDecimals = l.CurrencyDigits;
  fs.DateSeparator = l.DateChar;
  fs.ShortDateFormat = year2000 ? WidenYear(l.ShortDatePattern) : l.ShortDatePattern;
  fs.LongDateFormat = year2000 ? WidenYear(l.LongDatePattern) : l.LongDatePattern;
  fs.ListSeparator = l.ListChar;
  // The condition covers both comparisons: a blank or zero character gives ':', anything else is
  // used as it is.
  fs.TimeSeparator = l.TimeChar == ' ' || l.TimeChar == 0 ? ':' : l.TimeChar;
  fs.TimeAMString = l.AMString;
  fs.TimePMString = l.PMString;
  const std::string hours = l.TimeLeadingZero ? "hh" : "h";
  std::string shortTime = hours + ":mm";
  std::string longTime = hours + ":mm:ss";
  // Format 0 is the one that carries an AM/PM marker. Without a leading zero it gives "AMPM h:mm"
  // for marker position 1 and "h:mm AMPM" otherwise; other formats give plain "h:mm".
  if (l.TimeFormat == 0) {
    if (l.TimeMarkerPosition == 1) {
      shortTime = "AMPM " + shortTime;
      longTime = "AMPM " + longTime;
    } else {
      shortTime += " AMPM";
      longTime += " AMPM";
    }
  }
  fs.ShortTimeFormat = shortTime;
  fs.LongTimeFormat = longTime;
  for (std::size_t m = 0; m < 12; ++m) {
    fs.ShortMonthNames[m] = l.MonthAbbreviations[m];
    fs.LongMonthNames[m] = l.MonthNamesFull[m];
  }
  // The locale lists Monday first, the settings Sunday first.
  for (std::size_t d = 0; d < 7; ++d) {
    // Monday (0) goes to place 1, and Sunday (6) wraps round to place 0.
    const std::size_t place = (d + 1) % 7;
    fs.ShortDayNames[place] = l.DayAbbreviations[d];
    fs.LongDayNames[place] = l.DayNamesFull[d];
  }
  auto& values = LxLocaleValues();
  values.MeasurementIsUS = l.Measurement == 1;
  values.FirstDayOfWeek = l.FirstDayOfWeek;
  values.FirstWeekOfYear = l.FirstWeekOfYear;
}

// The format settings change first, so translators and event handlers already format by the new
// locale. The events are raised even when automatic translation is off.
void TLxDictionary::ApplyChange(bool languageChanged, bool localeChanged) {
  // The layout direction of the windows is left to the translators, which mirror their own
  // forms; the process keeps its thread and C locales.
  if (localeChanged && HasOption(lxdoUpdateLocaleVariables)) ApplyFormatSettings();
  if (HasOption(lxdoAutoTranslate)) {
    // Works on a copy because Changed may register or unregister translators. Each pointer is
    // looked up in the live list before it is used, so one that has left meanwhile is never
    // dereferenced.
    const auto attached = translators_;
    for (auto* translator : attached)
      if (std::find(translators_.begin(), translators_.end(), translator) != translators_.end())
        translator->Changed(languageChanged, localeChanged);
  }
  if (languageChanged) OnLanguageChange(this);
  if (localeChanged) OnLocaleChange(this);
  // No window is re-created for a language change: forms keep their windows here.
}

// Moves the locale to the active language's default whatever the binding says, and announces it
// only if the locale really changed.
void TLxDictionary::SyncLocale() {
  if (!active_) return;
  const int old = activeLocale_;
  SelectLocale(activeLanguage_->DefaultLocaleId());
  if (activeLocale_ != old) ApplyChange(false, true);
}

// The reverse of SyncLocale: the language follows the active locale, and only a language change is
// reported.
void TLxDictionary::SyncLanguage() {
  if (!active_) return;
  const int old = activeLanguageIndex_;
  SelectLanguage(FindLanguage(activeLocale_));
  if (activeLanguageIndex_ != old) ApplyChange(true, false);
}

void TLxDictionary::GetLanguageNames(TStringList& strings, bool nativeNames) {
  std::vector<std::unique_ptr<TLxLanguage>> languages;
  GetLanguages(languages);
  // One name per primary language, from its first entry: languages with primaries 9, 9 and 12 give
  // two lines. The object slot carries the primary number itself, not an address, so it must not
  // be dereferenced or freed.
  std::vector<int> seen;
  for (const auto& l : languages) {
    if (std::find(seen.begin(), seen.end(), l->Primary) != seen.end()) continue;
    seen.push_back(l->Primary);
    strings.AddObject(nativeNames ? l->NativeName : l->EnglishName,
                      reinterpret_cast<void*>(static_cast<std::intptr_t>(l->Primary)));
  }
}

// Compares exact ids without resolving defaults. The system's list is asked first, and the
// dictionary's own locales are read only if that fails.
bool TLxDictionary::IsLocaleAvailable(int localeId) {
  std::vector<int> system;
  EnumerateSystemLocales(system);
  if (std::find(system.begin(), system.end(), localeId) != system.end()) return true;
  std::vector<std::unique_ptr<TLxLocale>> own;
  GetLocales(own);
  return std::any_of(own.begin(), own.end(), [localeId](const auto& l) { return l->LocaleId() == localeId; });
}

// A translator is listed once however often it registers, so ApplyChange does not inform it twice.
void TLxDictionary::RegisterTranslator(TLxTranslatorLink* translator) {
  if (std::find(translators_.begin(), translators_.end(), translator) == translators_.end())
    translators_.push_back(translator);
}

void TLxDictionary::UnregisterTranslator(TLxTranslatorLink* translator) {
  translators_.erase(std::remove(translators_.begin(), translators_.end(), translator), translators_.end());
}

void TLxDictionary::CloseTranslators() {
  // Takes the front entry anew each round, because Close normally unregisters the translator and
  // would invalidate an iterator.
  while (!translators_.empty()) {
    auto* first = translators_.front();
    first->Close();
    // a translator that failed to detach itself is detached here, so the loop ends
    UnregisterTranslator(first);
  }
}
