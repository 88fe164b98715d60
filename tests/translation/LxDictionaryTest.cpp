/*
 * Text dictionaries are exercised from loading to closing, mostly through the program-wide entry
 * points TranslateString and LoadResString. A typical test loads a small store into the fixture's
 * dictionary, sets its properties, opens it and then compares what those entry points return. They
 * find the dictionary through a process-wide list and a default index, which the fixture checks
 * and resets around every test. Properties set before opening are mostly taken unchecked and
 * judged by Open; the same setters act at once on an open dictionary. The later tests cover
 * streaming, locales and loading from files.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QLocale>

#include "ComponentStreamBytes.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "LxDictionaries.h"
#include "LxDictionary.h"
#include "LxError.h"
#include "LxLocaleIds.h"
#include "LxRedirection.h"
#include "LxTextDictionary.h"
#include "LxTranslatorLink.h"
#include "ResString.h"
#include "StringList.h"

namespace {

// Native, German (sub-languages 1 and 3), Russian (a code page other than the system's) and
// French; four texts, one of them with an empty German translation.
const char* const kStore =
    "; test dictionary\n"
    "language\t0\t0\t\t1252\tNative\tNative\n"
    "language\t7\t1\t1,3\t1252\tGerman\tDeutsch\n"
    "language\t25\t1\t1\t1251\tRussian\t\n"
    "language\t12\t1\t1\t1252\tFrench\tFran\xC3\xA7" "ais\n"
    "text\tOpen\t\xC3\x96" "ffnen\t\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C\tOuvrir\n"
    "text\tClose\t\tClose-ru\tFermer\n"
    "text\tTwo#Llines\tZwei#LZeilen\n"
    "scoped\tTAboutBox\tbtn_Ok\tOK\tJawohl\n"
    "text\tOK\tOK-de\n"
    "scoped\t\t12\tCancel\tAbbrechen (12)\n"
    "text\tCancel\tAbbrechen\n";

// Indexes into the languages of kStore, in the order of its "language" lines. The translation
// columns of the "text" lines follow the same order, so the enum and the store must change
// together.
enum { kNative, kGerman, kRussian, kFrench };

// Owns the dictionaries of a test, so that none of them stays in the process-wide list after it.
// Tests that build dictionaries on the stack or under a root component rely on scope for the same
// effect.
class LxDictionaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A dictionary left over from another test would hold index 0 and answer TranslateString in
    // place of the new one. A fatal failure here keeps the test body from running.
    ASSERT_EQ(LxDictionaries().Count(), 0) << "a dictionary outlived its test";
    DefaultDictionaryIndex() = 0;
  }
  void TearDown() override {
    // Destroying a dictionary also closes it and its translators, so the redirection is removed
    // and the index reset only when neither of these two is left.
    dictionary.reset();
    other.reset();
    RemoveRedirection();
    DefaultDictionaryIndex() = 0;
  }

  // Loads kStore but does not open the dictionary. A second call in the same test builds the new
  // dictionary before the assignment destroys the old one, and a reference returned earlier is
  // dangling from then on.
  TLxTextDictionary& MakeDictionary(TLxCheckLevel level = lxclCodePage) {
    dictionary = std::make_unique<TLxTextDictionary>();
    dictionary->LoadFromText(kStore, "test");
    dictionary->SetCheckLevel(level);
    return *dictionary;
  }

  // Declared before the dictionaries, so it is destroyed after them and is in place for SetUp, the
  // test body and TearDown.
  ScopedFormatSettings pinned;
  std::unique_ptr<TLxTextDictionary> dictionary, other;
};

// With no dictionary in the list, both entry points hand back the native text they were given.
TEST_F(LxDictionaryTest, WithoutADictionaryEveryTextPassesUnchanged) {
  EXPECT_EQ(TranslateString("Open"), "Open");
  EXPECT_EQ(TranslateString(""), "");
  // The result starts with other text, so a call that skipped empty input without writing to it
  // would be noticed.
  std::string result = "old";
  TranslateString("", result);
  EXPECT_EQ(result, "");
  EXPECT_EQ(LoadResString(1, "Cancel"), "Cancel");
}

// Changing the language of an open dictionary takes effect with the next TranslateString; it need
// not be opened again.
TEST_F(LxDictionaryTest, ADictionaryMadeHereTranslatesThroughTranslateString) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGerman);
  OpenWithEvents(d);
  ASSERT_TRUE(d.Active());
  EXPECT_EQ(TranslateString("Open"), "\xC3\x96" "ffnen");
  // The store writes a line feed as #L. It is decoded on both sides: "Two#Llines" is found under
  // "Two\nlines", and "Zwei#LZeilen" comes back with a real line feed.
  EXPECT_EQ(TranslateString("Two\nlines"), "Zwei\nZeilen");
  EXPECT_EQ(TranslateString("Unknown"), "Unknown");
  d.SetLanguage(kFrench);
  EXPECT_EQ(TranslateString("Open"), "Ouvrir");
  d.SetLanguage(kNative);
  EXPECT_EQ(TranslateString("Open"), "Open");
}

// "Save" is not in the store at all, while "Close" is there with an empty German column. The first
// three rules treat both alike; only the exception tells them apart in its message.
TEST_F(LxDictionaryTest, MissingTranslationRules) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGerman);
  d.Open();
  struct Case {
    TLxMissingTranslation rule;
    std::string text, result, error;
  };
  const Case cases[] = {
      {lxmtUseNative, "Save", "Save", ""},
      {lxmtUseNative, "Close", "Close", ""},  // found, but empty
      {lxmtUseNull, "Save", "", ""},
      {lxmtUseNull, "Close", "", ""},
      {lxmtTagNative, "Save", "@Save@", ""},
      {lxmtTagNative, "Close", "@Close@", ""},
      {lxmtRaiseException, "Save", "", "Dictionary does not contain a translation for the word \"Save\""},
      {lxmtRaiseException, "Close", "", "Translation for the word \"Close\" is missing"},
      {lxmtTagNative, "Open", "\xC3\x96" "ffnen", ""},
      // an empty text is never looked up
      {lxmtTagNative, "", "", ""},
      {lxmtRaiseException, "", "", ""},
  };
  for (const auto& c : cases) {
    d.SetMissingTranslation(c.rule);
    // A non-empty error selects the branch that expects an exception, and the result column is
    // then not looked at. The empty text has no error even under lxmtRaiseException, so it is
    // compared as an ordinary result.
    if (c.error.empty()) {
      EXPECT_EQ(TranslateString(c.text), c.result) << c.rule << " " << c.text;
    } else {
      try {
        TranslateString(c.text);
        ADD_FAILURE() << "no error for " << c.text;
      } catch (const ELxError& e) {
        EXPECT_EQ(e.Message(), c.error);
      }
    }
  }
}

// TranslateString asks the default dictionary even while it is closed. The tags around "Save"
// prove it, since without a dictionary the plain text would come back.
TEST_F(LxDictionaryTest, TheDictionaryNeedNotBeOpenToBeAsked) {
  auto& d = MakeDictionary();
  d.SetMissingTranslation(lxmtTagNative);
  EXPECT_FALSE(d.Active());
  EXPECT_EQ(TranslateString("Open"), "Open");  // language 0: the native text, found
  EXPECT_EQ(TranslateString("Save"), "@Save@");
}

// One dictionary is in the list, so 0 is the only valid index. The message prints the index as an
// unsigned 32-bit number, which turns -1 into 4294967295.
TEST_F(LxDictionaryTest, DefaultDictionaryIndexPastTheListRaisesItsRangeError) {
  MakeDictionary();
  const std::pair<int, std::string> cases[] = {
      {1, "DefaultDictionaryIndex is out or range: 1"},
      {-1, "DefaultDictionaryIndex is out or range: 4294967295"},
  };
  for (const auto& [index, message] : cases) {
    // The index is a plain reference, so assigning a bad value raises nothing; the range is
    // checked when TranslateString uses it.
    DefaultDictionaryIndex() = index;
    try {
      TranslateString("Open");
      ADD_FAILURE() << index;
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

// A closed dictionary may not have read its languages yet, so the setter stores -3, 4 or 17 as
// they are, although kStore has only the indexes 0 to 3.
TEST_F(LxDictionaryTest, LanguageIsCheckedOnlyWhileActive) {
  auto& d = MakeDictionary(lxclNone);
  for (int value : {-3, 4, 17}) {
    d.SetLanguage(value);
    EXPECT_EQ(d.Language(), value);
  }
  d.SetLanguage(kGerman);
  d.Open();
  ASSERT_TRUE(d.Active());
  // LanguageCount() is 4 here, the first index past the end, so both edges of the range are tried.
  for (int value : {-3, d.LanguageCount()}) {
    try {
      d.SetLanguage(value);
      ADD_FAILURE() << value;
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), "Language index " + std::to_string(value) + " is out of range");
    }
    // A refused value must change nothing: the property and the language in effect both stay
    // German.
    EXPECT_EQ(d.Language(), kGerman);
    EXPECT_EQ(d.ActiveLanguageIndex(), kGerman);
  }
  EXPECT_THROW(d.LanguageAt(d.LanguageCount()), ERangeError);
  // Addresses are compared: the active language is the very object in the list and not a copy of
  // it.
  EXPECT_EQ(&d.LanguageAt(kGerman), &d.ActiveLanguage());
  EXPECT_EQ(d.LanguageAt(kFrench).EnglishName, "French");
}

// The search runs upwards from the master language and takes the first one that the check level
// lets through. From 2 under lxclCodePage it passes over Russian and stops at 3; under lxclNone it
// stops at 2 itself.
TEST_F(LxDictionaryTest, FirstSupportedLanguageStartsAtTheMasterLanguage) {
  auto& d = MakeDictionary(lxclCodePage);
  EXPECT_EQ(d.FirstSupportedLanguage(), kNative);
  d.SetMasterLanguage(2);  // Russian is refused by the code page, French is next
  EXPECT_EQ(d.FirstSupportedLanguage(), kFrench);
  d.SetCheckLevel(lxclNone);
  EXPECT_EQ(d.FirstSupportedLanguage(), kRussian);
  d.SetMasterLanguage(9);  // outside the languages: from the first
  EXPECT_EQ(d.FirstSupportedLanguage(), kNative);

  // A second dictionary alive beside the fixture's. It is asked directly and never through
  // TranslateString, so the default index plays no part, and it is gone before TearDown.
  TLxTextDictionary russianOnly;
  russianOnly.LoadFromText("language\t0\t0\t\t1251\tNative\tNative\nlanguage\t25\t1\t1\t1251\tRussian\t\n", "ru");
  russianOnly.SetMasterLanguage(1);
  // No supported language is reported as -1, so a caller has to test the answer before using it as
  // an index.
  EXPECT_EQ(russianOnly.FirstSupportedLanguage(), -1);
}

// The binding decides which of the two settings leads when the dictionary opens. A locale id is
// the sub-language times 0x400 plus the primary language: 12 with sub-language 1 gives 0x040C, and
// 7 with 3 gives 0x0C07.
TEST_F(LxDictionaryTest, TheThreeBindingsOnOpen) {
  {  // independent: language from Language, locale from PrimaryLanguage/SubLanguage
    // Each block replaces the fixture's dictionary, so its reference is kept in a scope of its own
    // and cannot be used after the next block has destroyed the object.
    auto& d = MakeDictionary();
    d.SetBinding(lxbiNone);
    d.SetLanguage(kGerman);
    d.SetPrimaryLanguage(12);
    d.SetSubLanguage(1);
    d.Open();
    EXPECT_EQ(d.ActiveLanguageIndex(), kGerman);
    EXPECT_EQ(d.ActiveLocale(), 0x040C);
    EXPECT_EQ(d.ActiveLocaleInfo().EnglishLanguageName, "French");
    d.SyncLocale();  // the locale follows the language's default locale
    EXPECT_EQ(d.ActiveLocale(), 0x0407);
  }
  {  // the locale follows the language
    auto& d = MakeDictionary();
    d.SetBinding(lxbiLocaleToLanguage);
    d.SetLanguage(kFrench);
    // German is set as the locale on purpose: under this binding it is overruled by the French
    // language, and 0x040C comes out instead of 0x0407.
    d.SetPrimaryLanguage(7);
    d.Open();
    EXPECT_EQ(d.ActiveLanguageIndex(), kFrench);
    EXPECT_EQ(d.ActiveLocale(), 0x040C);
    EXPECT_EQ(d.LanguageLocale(), 0x040C);
  }
  {  // the language follows the locale
    auto& d = MakeDictionary();
    d.SetBinding(lxbiLanguageToLocale);
    // French is overruled here, because locale 7 with sub-language 3 leads to the German entry,
    // which lists 1 and 3. The language's own locale takes over that sub-language too and becomes
    // 0x0C07, not the default 0x0407.
    d.SetLanguage(kFrench);
    d.SetPrimaryLanguage(7);
    d.SetSubLanguage(3);
    d.Open();
    EXPECT_EQ(d.ActiveLanguageIndex(), kGerman);
    EXPECT_EQ(d.ActiveLocale(), 0x0C07);
    EXPECT_EQ(d.LanguageLocale(), 0x0C07);
    EXPECT_EQ(TranslateString("Open"), "\xC3\x96" "ffnen");
    // On an open dictionary the setter applies the binding at once. Sub-language 3 is still set,
    // so the locale becomes 0x0C10 (3 times 0x400 plus 16) even though the language falls back to
    // index 0.
    d.SetPrimaryLanguage(16);  // Italian: no such language, the first supported one
    EXPECT_EQ(d.ActiveLanguageIndex(), kNative);
    EXPECT_EQ(d.ActiveLocale(), 0x0C10);
  }
}

// The refusal comes from Open and not from SetLanguage, as the dictionary is closed when Russian
// is chosen. The failed opening still goes through closing: OnAfterClose fires once, and no
// redirection stays behind.
TEST_F(LxDictionaryTest, AFailedOpeningLeavesTheDictionaryClosed) {
  auto& d = MakeDictionary(lxclCodePage);
  int closes = 0;
  d.OnAfterClose = [&closes](TComponent*) { ++closes; };
  d.SetLanguage(kRussian);
  try {
    d.Open();
    ADD_FAILURE() << "opened";
  } catch (const ELxError& e) {
    EXPECT_EQ(e.Message(), "Russian is not supported by the code page");
  }
  EXPECT_FALSE(d.Active());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(RedirectionInstalled());

  // A failed opening does not spoil the object. With the looser check level the same dictionary
  // opens with the language it already had.
  d.SetCheckLevel(lxclSystem);  // the system converts that code page
  d.Open();
  EXPECT_TRUE(d.Active());
  d.Close();
  EXPECT_FALSE(d.Active());
}

// No language is chosen here, unlike in the test before, so Open has to look for one itself. The
// only entry fails the default code page check, and the message speaks of all languages instead of
// naming Russian.
TEST_F(LxDictionaryTest, ADictionaryOfNoSupportedLanguageRefusesToOpen) {
  dictionary = std::make_unique<TLxTextDictionary>();
  dictionary->LoadFromText("language\t25\t1\t1\t1251\tRussian\t\n", "ru");
  try {
    dictionary->Open();
    ADD_FAILURE() << "opened";
  } catch (const ELxError& e) {
    EXPECT_EQ(e.Message(), "System does not support any language of the dicitonary!");
  }
  EXPECT_FALSE(dictionary->Active());
}

TEST_F(LxDictionaryTest, ApplyChangeSetsTheProgramsFormatSettingsOnlyWhenAsked) {
  // A null argument only asks for the current locale. The answer is copied into a string because a
  // later setlocale call may overwrite the buffer it points to.
  const std::string cLocale = std::setlocale(LC_ALL, nullptr);
  const QLocale qtLocale;
  const TFormatSettings before = FormatSettings();

  auto& d = MakeDictionary();
  // The options are a bit set. One bit is taken out of the full set, so the test shows the effect
  // of lxdoUpdateLocaleVariables alone: the locale becomes active, but the format settings stay as
  // they were.
  d.SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoUpdateLocaleVariables));
  d.SetBinding(lxbiNone);
  d.SetLanguage(kGerman);
  d.SetPrimaryLanguage(7);
  d.SetSubLanguage(1);
  d.Open();
  EXPECT_EQ(d.ActiveLocale(), 0x0407);
  EXPECT_EQ(FormatSettings().DecimalSeparator, before.DecimalSeparator);
  EXPECT_EQ(FormatSettings().ShortDateFormat, before.ShortDateFormat);
  d.Close();

  // The dictionary is closed at this point, and the restored option takes effect when it opens
  // again.
  d.SetOptions(kLxAllDictionaryOptions);
  d.Open();
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(fs.DecimalSeparator, ',');
  EXPECT_EQ(fs.ThousandSeparator, '.');
  EXPECT_EQ(fs.DateSeparator, '.');
  EXPECT_EQ(fs.ShortDateFormat, "dd.MM.yyyy");  // widened to four-digit years
  EXPECT_EQ(fs.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(fs.LongTimeFormat, "hh:mm:ss");
  // The day names of the format settings start with Sunday, whereas those of a TLxLocale start
  // with Monday. Opening therefore has to shift them by one place.
  EXPECT_EQ(fs.LongDayNames[0], "Sonntag");
  EXPECT_EQ(fs.LongDayNames[1], "Montag");
  EXPECT_EQ(fs.LongMonthNames[0], "Januar");
  EXPECT_FALSE(LxLocaleValues().MeasurementIsUS);
  // 0 stands for Monday, counted as in the day names of a TLxLocale, and not for the Sunday at
  // index 0 of LongDayNames.
  EXPECT_EQ(LxLocaleValues().FirstDayOfWeek, 0);

  // the process's locales are untouched
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), cLocale);
  EXPECT_EQ(QLocale().name(), qtLocale.name());
  EXPECT_EQ(QLocale::system().name(), qtLocale.system().name());
}

// With locale 0x0409 and no lxdoYear2000 the short date keeps its two-digit year; with the option
// it would be widened as in the German case. AMPM in the time formats marks the twelve-hour clock.
TEST_F(LxDictionaryTest, TwelveHourClocksAndShortYearsWithoutTheYear2000Option) {
  auto& d = MakeDictionary(lxclNone);
  d.SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoYear2000));
  d.SetBinding(lxbiNone);
  d.SetLanguage(kNative);
  d.SetPrimaryLanguage(9);
  d.SetSubLanguage(1);
  d.Open();
  EXPECT_EQ(FormatSettings().ShortDateFormat, "M/d/yy");
  EXPECT_EQ(FormatSettings().ShortTimeFormat, "h:mm AMPM");
  EXPECT_EQ(FormatSettings().LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_TRUE(LxLocaleValues().MeasurementIsUS);
}

// Translators are kept by plain pointer. These two are locals, while the fixture's dictionary
// lives until TearDown, so the test must have them detached before it returns.
TEST_F(LxDictionaryTest, TranslatorsHearOfChangesAndAreClosedWithTheDictionary) {
  struct FakeTranslator : TLxTranslatorLink {
    TLxDictionary* dictionary = nullptr;
    std::vector<std::pair<bool, bool>> changes;
    int closes = 0;
    void Close() override {
      ++closes;
      // Detaches itself in the middle of the dictionary's closing, so the dictionary has to cope
      // with its list shrinking while it closes its translators.
      if (dictionary) dictionary->UnregisterTranslator(this);
    }
    void Changed(bool language, bool locale) override { changes.emplace_back(language, locale); }
  };
  FakeTranslator a, b;
  auto& d = MakeDictionary();
  d.SetLanguage(kGerman);
  d.Open();
  a.dictionary = b.dictionary = &d;
  d.RegisterTranslator(&a);
  // Registered twice on purpose: the list keeps a translator once, which gives 2 entries for three
  // calls and a single Changed for each change.
  d.RegisterTranslator(&a);
  d.RegisterTranslator(&b);
  EXPECT_EQ(d.Translators().size(), 2u);
  d.SetLanguage(kFrench);
  // Under the default binding the locale follows the language, so going from German to French
  // reports both as changed, in one call.
  EXPECT_EQ(a.changes, (std::vector<std::pair<bool, bool>>{{true, true}}));
  // Without lxdoAutoTranslate the language still changes, but the translators are not told, and
  // the count stays at 1.
  d.SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoAutoTranslate));
  d.SetLanguage(kGerman);
  EXPECT_EQ(a.changes.size(), 1u);
  d.Close();
  EXPECT_EQ(a.closes, 1);
  EXPECT_EQ(b.closes, 1);
  EXPECT_TRUE(d.Translators().empty());

  // Closing emptied the list and opening does not fill it again, so the translator has to be
  // registered once more.
  d.Open();
  d.RegisterTranslator(&a);
  dictionary.reset();  // destruction closes the translators too
  EXPECT_EQ(a.closes, 2);
}

// This translator never unregisters itself. The dictionary must drop it on its own, or it would be
// left with a pointer to a local that is gone by TearDown.
TEST_F(LxDictionaryTest, ATranslatorThatDoesNotDetachItselfIsDetachedOnClose) {
  struct Stubborn : TLxTranslatorLink {
    int closes = 0;
    void Close() override { ++closes; }
    void Changed(bool, bool) override {}
  } stubborn;
  auto& d = MakeDictionary();
  d.Open();
  d.RegisterTranslator(&stubborn);
  d.Close();
  EXPECT_EQ(stubborn.closes, 1);
  EXPECT_TRUE(d.Translators().empty());
}

// The added language is the fifth, but it shares primary language 7 with German. The list still
// has 4 names, and the first entry of that primary language supplies the name.
TEST_F(LxDictionaryTest, LanguageNamesOnePerPrimaryLanguage) {
  auto& d = MakeDictionary();
  d.AddLanguage(std::make_unique<TLxLanguage>(7, 3, 1252, "3", "German (Austria)", "Deutsch (AT)", "", 0, 0));
  TStringList english, native;
  d.GetLanguageNames(english, false);
  d.GetLanguageNames(native, true);
  ASSERT_EQ(english.Count(), 4);
  EXPECT_EQ(english[1], "German");
  // The object slot carries the primary language id itself, cast to a pointer. It must be cast
  // back and never dereferenced.
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(english.Objects(1)), 7);
  EXPECT_EQ(native[3], "Fran\xC3\xA7" "ais");
}

// Default names are numbered, and names are looked up with regard to case.
TEST_F(LxDictionaryTest, DictionariesAreNamedInCreationOrder) {
  MakeDictionary();
  EXPECT_EQ(dictionary->DictionaryName(), "Dictionary1");
  other = std::make_unique<TLxTextDictionary>();
  EXPECT_EQ(other->DictionaryName(), "Dictionary2");
  EXPECT_EQ(LxDictionaries().Find("Dictionary2"), other.get());
  EXPECT_EQ(LxDictionaries().Find("dictionary2"), nullptr);
  // Destroyed first, so that the next name is chosen with only "Dictionary2" alive. "Dictionary1"
  // is free again by then but is not handed out a second time.
  dictionary.reset();
  dictionary = std::make_unique<TLxTextDictionary>();  // "Dictionary2" is taken
  EXPECT_EQ(dictionary->DictionaryName(), "Dictionary3");
  // The remaining dictionary moved up to index 0 when the first one went, so the same default
  // index now means another dictionary.
  EXPECT_EQ(LxDictionaries().Items(0), other.get());
}

// "OK" is in the store twice, once for btn_Ok of TAboutBox and once without a scope. A scope that
// does not match falls back to the plain entry, and TranslateString, which passes no scope, gets
// the plain entry as well.
TEST_F(LxDictionaryTest, ScopedEntriesComeFirst) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGerman);
  d.Open();
  ASSERT_TRUE(d.ScopedLookups());
  std::string t;
  ASSERT_TRUE(d.Lookup("OK", "TAboutBox", "btn_Ok", t));
  EXPECT_EQ(t, "Jawohl");
  ASSERT_TRUE(d.Lookup("OK", "TAboutBox", "btn_Other", t));
  EXPECT_EQ(t, "OK-de");
  EXPECT_EQ(TranslateString("OK"), "OK-de");
}

// Resource strings are translated only while the redirection is installed, which needs an open
// dictionary and lxdoTranslateResourceStrings. A closed dictionary leaves "Cancel" alone here,
// although TranslateString would ask it.
TEST_F(LxDictionaryTest, ResourceStringsPassThroughTheOpenDefaultDictionary) {
  auto& d = MakeDictionary();
  d.SetLanguage(kGerman);
  EXPECT_EQ(LoadResString(12, "Cancel"), "Cancel");
  d.Open();
  ASSERT_TRUE(RedirectionInstalled());
  EXPECT_EQ(LoadResString(12, "Cancel"), "Abbrechen (12)");  // by its identifier first
  // The store has no entry for 13, so the native text is looked up instead and the unscoped
  // "Cancel" answers.
  EXPECT_EQ(LoadResString(13, "Cancel"), "Abbrechen");
  EXPECT_EQ(LoadResString(13, "Nothing"), "Nothing");
  d.SetMissingTranslation(lxmtRaiseException);
  EXPECT_EQ(LoadResString(13, "Nothing"), "");  // the loader never raises
  d.Close();
  EXPECT_FALSE(RedirectionInstalled());
  EXPECT_EQ(LoadResString(12, "Cancel"), "Cancel");

  d.SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoTranslateResourceStrings));
  d.Open();
  EXPECT_FALSE(RedirectionInstalled());
  EXPECT_EQ(LoadResString(12, "Cancel"), "Cancel");
}

// Nearly every property gets a value other than its default, so one that was not written or not
// read back shows up as a difference. The root component owns the dictionary, so nothing is
// deleted by hand.
TEST_F(LxDictionaryTest, RoundTripsThroughTheComponentStream) {
  TComponent root;
  auto* d = new TLxTextDictionary(&root);
  d->SetName("Dict");
  d->SetDictionaryName("Main");
  d->SetEnabled(false);
  d->SetPrimaryLanguage(7);
  d->SetSubLanguage(3);
  // Accepted without any language loaded, because the dictionary is closed. Reading the stream
  // depends on the same leniency.
  d->SetLanguage(2);
  d->SetMasterLanguage(1);
  d->SetBinding(lxbiLanguageToLocale);
  d->SetOptions(LxOption(lxdoAutoTranslate) | LxOption(lxdoYear2000));
  d->SetMissingTranslation(lxmtTagNative);
  d->SetCheckLevel(lxclNone);
  d->SetEuro(lxeBusiness);
  d->SetFileName("/somewhere/words.txt");
  const std::string bytes = streamtest::Write(root);

  TComponent copy;
  streamtest::Read(bytes, copy);
  ASSERT_EQ(copy.ComponentCount(), 1);
  auto* read = dynamic_cast<TLxTextDictionary*>(copy.Components(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Name(), "Dict");
  EXPECT_EQ(read->DictionaryName(), "Main");
  EXPECT_FALSE(read->Enabled());
  EXPECT_EQ(read->PrimaryLanguage(), 7);
  EXPECT_EQ(read->SubLanguage(), 3);
  EXPECT_EQ(read->Language(), 2);
  EXPECT_EQ(read->MasterLanguage(), 1);
  EXPECT_EQ(read->Binding(), lxbiLanguageToLocale);
  EXPECT_EQ(read->Options(), LxOption(lxdoAutoTranslate) | LxOption(lxdoYear2000));
  EXPECT_EQ(read->MissingTranslation(), lxmtTagNative);
  EXPECT_EQ(read->CheckLevel(), lxclNone);
  EXPECT_EQ(read->Euro(), lxeNormal);  // never stored
  EXPECT_EQ(read->FileName(), "/somewhere/words.txt");
  EXPECT_EQ(LxDictionaries().Find("Main"), d);  // the first of that name

  // defaults are not written and read back as defaults
  TComponent plainRoot;
  new TLxTextDictionary(&plainRoot);
  TComponent plainCopy;
  streamtest::Read(streamtest::Write(plainRoot), plainCopy);
  auto* plain = dynamic_cast<TLxTextDictionary*>(plainCopy.Components(0));
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->Enabled());
  // -1 means that no language has been chosen, in which case opening looks for a supported one.
  EXPECT_EQ(plain->Language(), -1);
  EXPECT_EQ(plain->SubLanguage(), 1);
  EXPECT_EQ(plain->Options(), kLxAllDictionaryOptions);
  EXPECT_EQ(plain->Binding(), lxbiLocaleToLanguage);
  EXPECT_EQ(plain->CheckLevel(), lxclCodePage);
}

// A decorated name is translated piece by piece and not looked up as a whole. "Chinese (Taiwan)"
// with code page 950 first becomes "Chinese, Traditional", and then "Chinese" and "Traditional"
// are looked up separately.
TEST_F(LxDictionaryTest, NamesTranslatedThroughADictionary) {
  dictionary = std::make_unique<TLxTextDictionary>();
  dictionary->LoadFromText(
      "language\t0\t0\t\t1252\tNative\tNative\n"
      "language\t7\t1\t\t1252\tGerman\tDeutsch\n"
      "text\tChinese\tChinesisch\ntext\tTraditional\tTraditionell\ntext\tTaiwan\tTaiwan (de)\n",
      "names");
  dictionary->SetLanguage(1);
  dictionary->Open();
  TLxLanguage chinese(4, 1, 950, "", "Chinese (Taiwan)", "", "", 0, 0);
  std::string name;
  chinese.GetName(lxnkEnglishTranslated, dictionary.get(), name);
  EXPECT_EQ(name, "Chinesisch, Traditionell");
  chinese.GetName(lxnkEnglishTranslated, nullptr, name);  // the default dictionary
  EXPECT_EQ(name, "Chinesisch, Traditionell");
  TLxLocale taiwan;
  ASSERT_TRUE(FillLocaleFromSystem(0x0404, taiwan));
  // The platform's names are replaced, so the looked-up words are sure to be those in the
  // dictionary, whatever the platform calls this locale.
  taiwan.EnglishLanguageName = "Chinese";
  taiwan.EnglishCountryName = "Taiwan";
  taiwan.GetName(lxnkEnglishTranslated, dictionary.get(), name);
  EXPECT_EQ(name, "Chinesisch, Traditionell (Taiwan (de))");
}

// An added locale is matched by primary and sub-language together: 7 with 1 answers for 0x0407
// only, and 0x0C07 still comes from elsewhere. Adding one also makes its id available, as 0x0436
// shows.
TEST_F(LxDictionaryTest, TheDictionarysOwnLocalesComeBeforeThePlatforms) {
  auto& d = MakeDictionary();
  auto own = std::make_unique<TLxLocale>();
  own->Primary = 7;
  own->Sub = 1;
  own->CurrencySymbol = "DM";
  own->DecimalChar = ',';
  d.AddLocale(std::move(own));
  TLxLocale info;
  d.FindLocaleInfo(0x0407, info);
  EXPECT_EQ(info.CurrencySymbol, "DM");
  d.FindLocaleInfo(0x0C07, info);
  EXPECT_NE(info.CurrencySymbol, "DM");
  EXPECT_TRUE(d.IsLocaleAvailable(0x0407));
  EXPECT_FALSE(d.IsLocaleAvailable(0x0436));
  auto afrikaans = std::make_unique<TLxLocale>();
  afrikaans->Primary = 0x36;
  afrikaans->Sub = 1;
  d.AddLocale(std::move(afrikaans));
  EXPECT_TRUE(d.IsLocaleAvailable(0x0436));
}

// The unbound dictionary opens with the native language beside a French locale, and SyncLanguage
// then brings the two together. Opening itself already counts as the first language change.
TEST_F(LxDictionaryTest, SyncLanguageFollowsTheActiveLocale) {
  auto& d = MakeDictionary();
  d.SetBinding(lxbiNone);
  d.SetLanguage(kNative);
  d.SetPrimaryLanguage(12);
  d.SetSubLanguage(1);
  int languageChanges = 0;
  d.OnLanguageChange = [&languageChanges](TComponent*) { ++languageChanges; };
  d.Open();
  EXPECT_EQ(languageChanges, 1);
  d.SyncLanguage();
  EXPECT_EQ(d.ActiveLanguageIndex(), kFrench);
  EXPECT_EQ(languageChanges, 2);
  d.SyncLanguage();  // no change, no event
  EXPECT_EQ(languageChanges, 2);
  EXPECT_EQ(TranslateString("Open"), "Ouvrir");
}

// The stream is written by hand because it needs a DictionaryCode property. The reader must
// consume its value as well as its name, or the Language after it would be misread.
TEST_F(LxDictionaryTest, AnOldFormsDictionaryCodeIsReadAndDropped) {
  TMemoryStream s;
  TWriter w(s);
  w.WriteSignature();
  w.WriteString("TLxTextDictionary");
  w.WriteString("Old");
  w.WriteIdent("DictionaryCode");
  w.WriteInteger(4711);
  w.WriteIdent("Language");
  w.WriteInteger(2);
  // The first end mark closes the properties, the second the empty list of child components.
  w.WriteListEnd();
  w.WriteListEnd();
  dictionary = std::make_unique<TLxTextDictionary>();
  streamtest::Read(s.Bytes(), *dictionary);
  EXPECT_EQ(dictionary->Name(), "Old");
  EXPECT_EQ(dictionary->Language(), 2);
}

// Adds files in the test's temporary folder, for dictionaries that are loaded by Open instead of
// LoadFromText.
class LxDictionaryFileTest : public LxDictionaryTest {
protected:
  std::string WriteFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    // Binary mode keeps the line ends as written. The stream is a temporary, so the file is
    // flushed and closed by the end of this statement, before a dictionary can open it.
    std::ofstream(path, std::ios::binary) << text;
    files.push_back(path);
    return path.string();
  }
  void TearDown() override {
    // The override replaces the base version, so it has to be called here. It destroys the
    // dictionaries before their files are removed.
    LxDictionaryTest::TearDown();
    for (const auto& f : files) std::filesystem::remove(f);
  }
  std::vector<std::filesystem::path> files;
};

// The language is set while the dictionary has no languages at all, and index 3 gets its meaning
// only when Open has read the file.
TEST_F(LxDictionaryFileTest, OpenReadsTheFile) {
  dictionary = std::make_unique<TLxTextDictionary>();
  dictionary->SetFileName(WriteFile("lx-good.txt", kStore));
  dictionary->SetLanguage(kFrench);
  dictionary->Open();
  EXPECT_EQ(dictionary->LanguageCount(), 4);
  EXPECT_EQ(TranslateString("Close"), "Fermer");
}

// Each malformed text must be reported with its file and line and leave nothing behind: the
// language count is 0 even where the two header lines were read without trouble.
TEST_F(LxDictionaryFileTest, AnUnreadableOrMalformedFileLeavesTheDictionaryClosed) {
  const std::string header = "language\t0\t0\t\t1252\tNative\tNative\nlanguage\t7\t1\t\t1252\tGerman\tDeutsch\n";
  struct Case {
    std::string text, reason;
  };
  const Case cases[] = {
      {header + "text\tOpen\t\xC3\x96" "ffnen\tzu viel\n", "line 3: the text has more translations"},
      {header + "txt\tOpen\n", "line 3: unknown kind of line \"txt\""},
      {"language\tseven\n", "line 1: the primary language id is not a number"},
      {"language\t7\t1\t1,x\n", "line 1: the sub-language list is not a list of numbers"},
      {"language\t7\t1\t1\tcp\n", "line 1: the code page is not a number"},
      {"; comment\n\ntext\tOpen\tAuf\n", "line 3: a text comes before any language"},
      {header + "text\tOpen\tAuf\n" + "language\t12\n", "line 4: a language follows the texts"},
      {header + "text\t\tAuf\n", "line 3: the text has no native text"},
  };
  int n = 0;
  for (const auto& c : cases) {
    dictionary = std::make_unique<TLxTextDictionary>();
    const std::string file = WriteFile("lx-bad" + std::to_string(++n) + ".txt", c.text);
    dictionary->SetFileName(file);
    // Without a language check, a refusal can only come from reading the file.
    dictionary->SetCheckLevel(lxclNone);
    try {
      dictionary->Open();
      ADD_FAILURE() << "opened " << c.reason;
    } catch (const ELxError& e) {
      // Only the part with the quoted file name and the reason is compared, so the wording around
      // it is free to change.
      EXPECT_NE(e.Message().find("\"" + file + "\", " + c.reason), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(dictionary->Active());
    EXPECT_EQ(dictionary->LanguageCount(), 0);
  }

  dictionary = std::make_unique<TLxTextDictionary>();
  const std::string missing = (std::filesystem::path(::testing::TempDir()) / "lx-missing.txt").string();
  // The temporary folder is itself tried as a file name: it exists but cannot be read as a file,
  // and must give the same message as a missing file.
  for (const std::string& name : {missing, ::testing::TempDir()}) {
    dictionary->SetFileName(name);
    try {
      dictionary->Open();
      ADD_FAILURE() << "opened " << name;
    } catch (const ELxError& e) {
      EXPECT_EQ(e.Message(), "Cannot read the dictionary file \"" + name + "\"");
    }
    EXPECT_FALSE(dictionary->Active());
  }
}

}  // namespace
