/*
 * The language and locale records are checked together with the tables behind them, without any
 * dictionary. Code pages come first, since they decide the character set, whether a language is
 * supported and which script its name mentions. The language tests then cover completing,
 * sub-languages and names, and the locale tests compare records filled from the platform's data.
 * Most cases are small tables of input and expected answer, and records are built on the spot, so
 * the tests share no state of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "LxCodePages.h"
#include "LxLanguage.h"
#include "LxLocale.h"
#include "LxLocaleIds.h"

namespace {

// The answer depends on the sub-language and not on the primary language alone: 4 gives 950 or
// 936, and 26 gives 1250 for sub-language 1 but 1251 for 3. Ids the platform does not know use the
// primary language, and 99 ends at 1252.
TEST(LxCodePages, LocaleCodePageAnswersChineseByItsSubLanguage) {
  struct Case {
    int locale, codePage;
  };
  const Case cases[] = {
      {MakeLangId(4, 1), 950},  // Taiwan
      {MakeLangId(4, 2), 936},  // PRC
      {MakeLangId(4, 3), 950},  // Hong Kong
      {MakeLangId(4, 4), 936},  // Singapore
      {MakeLangId(4, 5), 950},  // Macau
      {MakeLangId(4, 0), 936},
      {0x0419, 1251},           // from the platform's data
      {MakeLangId(26, 1), 1250},
      {MakeLangId(26, 3), 1251},
      {MakeLangId(26, 9), 1251},  // unknown to the platform: the table by primary language
      {MakeLangId(44, 2), 1251},
      {MakeLangId(67, 9), 1254},
      {MakeLangId(41, 9), 1256},
      {MakeLangId(99, 1), 1252},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleCodePage(c.locale), c.codePage) << std::hex << c.locale;
}

TEST(LxCodePages, CharsetOfCodePage) {
  EXPECT_EQ(CharsetOfCodePage(1252), 0);
  EXPECT_EQ(CharsetOfCodePage(1251), 204);
  EXPECT_EQ(CharsetOfCodePage(65001), 1);  // no row: the default character set
  EXPECT_EQ(CharsetOfCodePage(950), 136);
  EXPECT_EQ(CharsetOfLocale(0x0408), 161);
  // An unknown locale gets 0, the character set of code page 1252, and not the 1 that stands for a
  // code page without a row.
  EXPECT_EQ(CharsetOfLocale(0x7777), 0);
}

TEST(LxCodePages, ReadingOrderClasses) {
  EXPECT_TRUE(IsRightToLeftLocale(0x0401));
  EXPECT_TRUE(IsRightToLeftLocale(0x040D));
  EXPECT_TRUE(IsRightToLeftLocale(0x0429));
  EXPECT_EQ(LayoutKindOfLocale(0x0411), lxlkFarEast);
  EXPECT_EQ(LayoutKindOfLocale(0x0407), lxlkLeftToRight);
}

// Two questions are kept apart: whether the system can convert a code page at all, and whether the
// language fits the system's own. Russian passes the first and fails the second, so the test
// expects a system code page other than 1251.
TEST(LxCodePages, SupportChecksAgainstTheSystemCodePage) {
  TLxLanguage russian(25, 1, 1251, "", "Russian", "", "", 0, 0);
  TLxLanguage german(7, 1, 1252, "", "German", "", "", 0, 0);
  TLxLanguage english(9, 1, 1251, "", "English", "", "", 0, 0);
  TLxLanguage odd(99, 1, 4711, "", "Odd", "", "", 0, 0);
  EXPECT_TRUE(SystemSupportsLanguage(russian));
  EXPECT_FALSE(CodePageSupportsLanguage(russian));
  EXPECT_TRUE(CodePageSupportsLanguage(german));
  // Its code page is the 1251 that was refused for Russian, so the language itself decides here.
  EXPECT_TRUE(CodePageSupportsLanguage(english));  // English is supported everywhere
  EXPECT_FALSE(SystemSupportsLanguage(odd));
  // The flag overrules both checks, even for a code page the system cannot convert.
  odd.Flags = kLxLanguageSupportedEverywhere;
  EXPECT_TRUE(SystemSupportsLanguage(odd));
  EXPECT_TRUE(CodePageSupportsLanguage(odd));
}

// Primary language 0 is the native language. Completing it throws away the sub-language 3 and the
// list "1,2" it was built with, and marks it as supported everywhere.
TEST(LxLanguage, CompletingTheNativeLanguage) {
  TLxLanguage native(0, 3, 0, "1,2", "", "", "", 0, 0);
  native.Complete();
  EXPECT_EQ(native.EnglishName, "Native");
  EXPECT_EQ(native.NativeName, "Native");
  EXPECT_EQ(native.Flags, kLxLanguageSupportedEverywhere);
  EXPECT_EQ(native.SubLanguageCount(), 0);
  EXPECT_EQ(native.DefaultSubLanguage, 0);
  EXPECT_TRUE(SystemSupportsLanguage(native));
}

// Zeros and empty texts stand for "not given", and Complete fills them from the platform:
// sub-language 0 becomes 1, and code page 0 becomes 1252.
TEST(LxLanguage, CompletingALanguageFromThePlatform) {
  TLxLanguage german(7, 0, 0, "", "", "", "", 0, 0);
  german.Complete();
  EXPECT_EQ(german.DefaultSubLanguage, 1);
  EXPECT_EQ(german.ChosenSubLanguage, 1);
  EXPECT_EQ(german.CodePage, 1252);
  EXPECT_EQ(german.EnglishName, "German");
  EXPECT_EQ(german.NativeName, "Deutsch");
  EXPECT_EQ(german.IsoLanguageName, "de");
  EXPECT_EQ(german.IsoCountryName, "DE");

  // with a sub-language in effect the native name carries the country
  TLxLanguage austrian(7, 3, 0, "3", "", "", "", 0, 0);
  austrian.Complete();
  EXPECT_EQ(austrian.NativeName, "Deutsch (\xC3\x96sterreich)");

  TLxLanguage traditional(4, 1, 950, "", "", "", "", 0, 0);
  traditional.Complete();
  // The code page 950 given to the constructor decides both the "Traditional" in the name and the
  // character set 136.
  EXPECT_EQ(traditional.EnglishName, "Chinese, Traditional");
  EXPECT_EQ(traditional.Charset, 136);
}

// The effective sub-language is the default only if the list contains it. Here the default is 3
// and the list is 1 and 2, so the first listed one is used.
TEST(LxLanguage, SubLanguageRules) {
  TLxLanguage l(7, 3, 1252, "1,2", "German", "Deutsch", "", 0, 0);
  EXPECT_EQ(l.EffectiveSubLanguage(), 1);  // the default is not listed
  l.ChooseSubLanguage(2);
  EXPECT_EQ(l.ChosenSubLanguage, 2);
  l.ChooseSubLanguage(5);  // not listed: the default
  EXPECT_EQ(l.ChosenSubLanguage, 3);
  // Making 5 the default also puts it in the list, which is then 1, 2, 5. Adding it again changes
  // nothing, so the count below is 3.
  l.SetDefaultSubLanguage(5);
  EXPECT_EQ(l.DefaultSubLanguage, 5);
  EXPECT_TRUE(l.HasSubLanguage(5));
  EXPECT_EQ(l.EffectiveSubLanguage(), 5);
  l.AddSubLanguage(5);
  EXPECT_EQ(l.SubLanguageCount(), 3);
  // Zero means no sub-language, so it empties the whole list as well as the default.
  l.SetDefaultSubLanguage(0);
  EXPECT_EQ(l.SubLanguageCount(), 0);
  EXPECT_EQ(l.EffectiveSubLanguage(), 0);

  TLxLanguage open(9, 1, 1252, "", "English", "", "", 0, 0);
  open.ChooseSubLanguage(2);  // nothing listed: any sub-language from 0 up
  EXPECT_EQ(open.ChosenSubLanguage, 2);
  open.ChooseSubLanguage(-1);
  // A negative choice is refused and falls back to the default, 1, and not to the 2 chosen before.
  EXPECT_EQ(open.ChosenSubLanguage, 1);
}

// Zeros are dropped silently and the order is kept, so "2,0,1" leaves 2 and 1. An empty item is an
// error, not a zero.
TEST(LxLanguage, SubLanguageListDropsZeroAndRejectsMalformedText) {
  TLxLanguage l;
  l.SetSubLanguagesText("2,0,1");
  ASSERT_EQ(l.SubLanguageCount(), 2);
  EXPECT_EQ(l.SubLanguageAt(0), 2);
  EXPECT_EQ(l.SubLanguageAt(1), 1);
  for (const char* bad : {"1,x", "1,,2", ",1", "a"}) EXPECT_THROW(l.SetSubLanguagesText(bad), EConvertError) << bad;
}

// Without a default sub-language the code page picks one for the name: for Chinese 936 gives 2 and
// 950 gives 1, and for Serbian 1251 gives 3.
TEST(LxLanguage, LocaleIdsOfALanguage) {
  TLxLanguage chinese(4, 0, 936, "", "Chinese", "", "", 0, 0);
  EXPECT_EQ(chinese.NameLocaleId(), MakeLangId(4, 2));
  chinese.SetCodePage(950);
  EXPECT_EQ(chinese.NameLocaleId(), MakeLangId(4, 1));
  TLxLanguage serbian(26, 0, 1251, "", "Serbian", "", "", 0, 0);
  EXPECT_EQ(serbian.NameLocaleId(), MakeLangId(26, 3));
  TLxLanguage native(0, 9, 0, "", "", "", "", 0, 0);
  EXPECT_EQ(native.NameLocaleId(), 0);
  // For the native language the stored sub-language is itself the whole locale id. It is returned
  // as 9 and not shifted into 0x2400.
  EXPECT_EQ(native.DefaultLocaleId(), 9);
  TLxLanguage hebrew(13, 1, 1255, "", "Hebrew", "", "", 0, 0);
  EXPECT_EQ(hebrew.LayoutKind(), lxlkRightToLeft);
}

// A language written in more than one way is named after its code page, and a bracket already in
// the name is dropped: "Chinese (Taiwan)" with 950 becomes "Chinese, Traditional". Other names,
// such as "German (Germany)", keep their bracket.
TEST(LxLanguage, DecoratedNames) {
  struct Case {
    std::string name;
    int primary, codePage;
    std::string decorated;
  };
  const Case cases[] = {
      {"Chinese (Taiwan)", 4, 950, "Chinese, Traditional"},
      {"Chinese", 4, 936, "Chinese, Simplified"},
      {"Korean", 18, 1361, "Korean, Johab"},
      {"Serbian (Latin)", 26, 1250, "Serbian, Latin"},
      {"Serbian", 26, 1251, "Serbian, Cyrillic"},
      {"Uzbek (Latin)", 67, 1254, "Uzbek, Latin"},
      {"Spanish (Traditional Sort)", 10, 1252, "Spanish"},
      {"Norwegian Bokmal", 20, 1252, "Norwegian"},
      {"German (Germany)", 7, 1252, "German (Germany)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecoratedLanguageName(c.name, c.primary, c.codePage, false, nullptr), c.decorated) << c.name;

  // A locale name adds the country in brackets, but only for a sub-language other than 0.
  // Norwegian shows its variant there instead, and Chinese keeps the script before the country.
  EXPECT_EQ(DecoratedLocaleName("German", "Austria", 7, 3, 1252, false, nullptr), "German (Austria)");
  EXPECT_EQ(DecoratedLocaleName("German", "Austria", 7, 0, 1252, false, nullptr), "German");
  EXPECT_EQ(DecoratedLocaleName("Norwegian Bokmal", "Norway", 20, 1, 1252, false, nullptr), "Norwegian (Bokmal)");
  EXPECT_EQ(DecoratedLocaleName("Norwegian Nynorsk", "Norway", 20, 2, 1252, false, nullptr), "Norwegian (Nynorsk)");
  EXPECT_EQ(DecoratedLocaleName("Chinese", "Taiwan", 4, 1, 950, false, nullptr), "Chinese, Traditional (Taiwan)");
  EXPECT_EQ(DecoratedLocaleName("Serbian", "Serbia", 26, 1, 1250, false, nullptr), "Serbian (Serbia)");

  TLxLanguage traditional(4, 1, 950, "", "Chinese (Taiwan)", "", "", 0, 0);
  std::string name = "untouched";
  // 7 is not a kind of name that GetName knows. It then leaves the output alone, so the caller
  // keeps whatever was in the string.
  traditional.GetName(7, nullptr, name);
  EXPECT_EQ(name, "untouched");
  traditional.GetName(lxnkEnglish, nullptr, name);
  EXPECT_EQ(name, "Chinese, Traditional");
}

// The clone is independent of its source: a new code page on the copy makes the two differ.
// Between native languages the code page does not count, so 1252 and 936 are still the same
// language.
TEST(LxLanguage, AssignCopiesEveryFieldAndSameAsComparesLanguageAndCodePage) {
  TLxLanguage source(7, 1, 1252, "1,2", "German", "Deutsch", "Arial", 9, 2);
  source.TagText = "tag";
  source.ExtraTexts.Add("extra");
  auto copy = source.Clone();
  EXPECT_EQ(copy->Primary, 7);
  EXPECT_EQ(copy->SubLanguageCount(), 2);
  EXPECT_EQ(copy->FontName, "Arial");
  EXPECT_EQ(copy->FontSize, 9);
  EXPECT_EQ(copy->TagText, "tag");
  EXPECT_EQ(copy->ExtraTexts.Count(), 1);
  EXPECT_TRUE(copy->SameAs(source));
  copy->SetCodePage(1250);
  EXPECT_FALSE(copy->SameAs(source));
  TLxLanguage n1(0, 0, 1252, "", "", "", "", 0, 0), n2(0, 0, 936, "", "", "", "", 0, 0);
  EXPECT_TRUE(n1.SameAs(n2));
}

// Day names start with Monday, and FirstDayOfWeek counts the same way: 0 is Monday for German and
// 6 is Sunday for US English. TimeFormat is 1 for the 24-hour clock and 0 for the twelve-hour one.
TEST(LxLocale, FilledFromThePlatformData) {
  TLxLocale german;
  ASSERT_TRUE(FillLocaleFromSystem(0x0407, german));
  EXPECT_EQ(german.LocaleId(), 0x0407);
  EXPECT_EQ(german.CodePage, 1252);
  EXPECT_EQ(german.DecimalChar, ',');
  EXPECT_EQ(german.ThousandsChar, '.');
  EXPECT_EQ(german.DateChar, '.');
  EXPECT_EQ(german.TimeChar, ':');
  EXPECT_EQ(german.TimeFormat, 1);
  EXPECT_EQ(german.Measurement, 0);
  EXPECT_EQ(german.FirstDayOfWeek, 0);
  EXPECT_EQ(german.MonthNamesFull[2], "M\xC3\xA4rz");
  EXPECT_EQ(german.DayNamesFull[0], "Montag");
  EXPECT_EQ(german.DayNamesFull[6], "Sonntag");
  EXPECT_EQ(german.EnglishLanguageName, "German");
  EXPECT_EQ(german.NativeLanguageName, "Deutsch");
  std::string name;
  german.GetName(lxnkEnglish, nullptr, name);
  EXPECT_EQ(name, "German (Germany)");

  TLxLocale us;
  ASSERT_TRUE(FillLocaleFromSystem(0x0409, us));
  EXPECT_EQ(us.TimeFormat, 0);
  EXPECT_EQ(us.Measurement, 1);
  EXPECT_EQ(us.FirstDayOfWeek, 6);

  TLxLocale unknown;
  // Set beforehand to show that a failed call leaves the record as it was.
  unknown.CountryName = "kept";
  EXPECT_FALSE(FillLocaleFromSystem(0x7777, unknown));
  EXPECT_EQ(unknown.CountryName, "kept");
}

TEST(LxLocale, TheNeutralLocaleReadsTheUsersDefaultAndStaysNeutral) {
  TLxLocale neutral;
  ASSERT_TRUE(FillLocaleFromSystem(0, neutral));
  EXPECT_EQ(neutral.LocaleId(), 0);
  // The expected page is worked out from the user's default locale, so the test holds on a machine
  // with other settings. The record's own id must still stay 0.
  EXPECT_EQ(neutral.CodePage, LocaleAnsiCodePage(UserDefaultLocale()));
  EXPECT_FALSE(neutral.MonthNamesFull[0].empty());
  // whatever the user's locale, the native language's locale suits the system
  EXPECT_TRUE(CodePageSupportsLocale(neutral));
}

// SortId and Charset belong to the target and are not copied. The values set beforehand differ
// from the source's sort id 1 and from an untouched character set, so an overwrite would show.
TEST(LxLocale, AssignKeepsSortIdAndCharset) {
  TLxLocale source;
  ASSERT_TRUE(FillLocaleFromSystem(0x0419, source));
  source.SortId = 1;
  TLxLocale target;
  target.SortId = 0;
  target.Charset = 7;
  target.Assign(source);
  EXPECT_EQ(target.Primary, 25);
  EXPECT_EQ(target.CodePage, 1251);
  EXPECT_EQ(target.SortId, 0);
  EXPECT_EQ(target.Charset, 7);
}

// Only a few ids are looked for, as the full list depends on the platform. 0x0804 is Chinese with
// sub-language 2, which shows that sub-languages other than 1 are listed too.
TEST(LxLocale, EnumeratesThePlatformLocales) {
  std::vector<int> ids;
  EnumerateSystemLocales(ids);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 0x0409), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 0x0804), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), 0x7777), ids.end());
}

}  // namespace
