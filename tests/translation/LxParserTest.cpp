/*
 * Checks four small helpers the translation code rests on: the parser that cuts a string into
 * tokens, the arithmetic on locale ids, the record derived from a locale, and the list of an
 * object's properties filtered by kind. Most parser cases run through one function that takes
 * tokens until the parser reports its end, so the end condition is tested along with the
 * splitting. The property cases use a small persistent class that describes itself through its
 * class info.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exceptions.h"
#include "LxCodePages.h"
#include "LxLocaleIds.h"
#include "LxParser.h"
#include "LxPropInfoList.h"
#include "Persistent.h"

namespace {

// Both options are set before the first token is taken, so they hold for the whole text. The end
// is asked before each token, which is why an empty text gives an empty list here although
// NextToken would still answer.
std::vector<std::string> Tokens(const std::string& text, char separator, bool decode = false,
                                unsigned char whitespaceMode = 0) {
  TLxStringParser parser(text, separator);
  parser.DecodeEscapes = decode;
  parser.WhitespaceMode = whitespaceMode;
  std::vector<std::string> tokens;
  while (!parser.AtEnd()) tokens.push_back(parser.NextToken());
  return tokens;
}

using Strings = std::vector<std::string>;

TEST(LxStringParser, SplitsAtTheSeparator) {
  struct Case {
    std::string text;
    Strings tokens;
  };
  const Case cases[] = {
      {"", {}},                     // at its end at once
      {"a,b", {"a", "b"}},
      {"a,b,", {"a", "b"}},         // no empty token behind a final separator
      {"a,,b", {"a", "", "b"}},     // two separators enclose an empty token
      {",a", {"", "a"}},
      {"only", {"only"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text, ','), c.tokens) << '"' << c.text << '"';
}

TEST(LxStringParser, EmptyTextYieldsAnEmptyTokenWhenAskedAnyway) {
  TLxStringParser parser("", ',');
  EXPECT_TRUE(parser.AtEnd());
  EXPECT_EQ(parser.NextToken(), "");
}

TEST(LxStringParser, WhitespaceModeEndsTokensAtBlanksAndTabs) {
  EXPECT_EQ(Tokens("one two\tthree", ',', false, 1), (Strings{"one", "two", "three"}));
  // the separator means nothing in this mode
  EXPECT_EQ(Tokens("a,b c", ',', false, 1), (Strings{"a,b", "c"}));
  // SetSeparator returns to separator mode
  TLxStringParser parser("a b,c", ',');
  parser.WhitespaceMode = 1;
  // The separator is the same comma as before, so only the change of mode can matter: still in
  // mode 1, the token would end at the blank and be "a".
  parser.SetSeparator(',');
  EXPECT_EQ(parser.NextToken(), "a b");
}

TEST(LxStringParser, DecodesEscapesOnlyWhenAsked) {
  struct Case {
    std::string text, decoded;
  };
  // A pair is consumed as a whole from left to right. In "###" the first two marks become one "#",
  // and the third, with nothing behind it, stays as it is.
  const Case cases[] = {
      {"a##b", "a#b"},   {"x#Cy", "x\ry"}, {"x#Ly", "x\ny"}, {"x#Ty", "x\ty"},
      {"#A", "#A"},      {"#c", "#c"},      // lower-case letters are no escapes
      {"end#", "end#"},  {"###", "##"},     {"#C#L", "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tokens(c.text, ',', true), Strings{c.decoded}) << c.text;
    EXPECT_EQ(Tokens(c.text, ',', false), Strings{c.text}) << c.text;
  }
}

TEST(LxStringParser, NextIntegerConvertsOrRaisesTheConversionError) {
  TLxStringParser parser("12,-3,x,,", ',');
  EXPECT_EQ(parser.NextInteger(), 12);
  EXPECT_EQ(parser.NextInteger(), -3);
  EXPECT_THROW(parser.NextInteger(), EConvertError);
  EXPECT_THROW(parser.NextInteger(), EConvertError);  // an empty token is no number
}

TEST(LxLocaleIds, ComposeAndDecompose) {
  // 0x0809 is 2 * 0x400 + 9: the low ten bits hold the primary language, the bits above them the
  // sublanguage.
  EXPECT_EQ(SubLangId(0x0809), 2);
  EXPECT_EQ(PrimaryLangId(0x0809), 9);
  EXPECT_EQ(MakeLocaleId(MakeLangId(0, 1), 0), 0x400);
  // The sort id sits above the 16 bits of the language id: 0x10000 + 0x400 + 7.
  EXPECT_EQ(MakeLocaleId(MakeLangId(7, 1), 1), 0x10407);
  EXPECT_EQ(SortIdOfLocale(0x10407), 1);
  EXPECT_EQ(LangIdOfLocale(0x10407), 0x0407);
}

TEST(LxLocaleIds, USEnglishIsEnglishWithSubLanguageZeroOrOne) {
  EXPECT_TRUE(IsUSEnglishLocale(0x0409));
  EXPECT_TRUE(IsUSEnglishLocale(0x0009));
  EXPECT_FALSE(IsUSEnglishLocale(0x0809));
  EXPECT_FALSE(IsUSEnglishLocale(0x0407));
}

TEST(LxLocaleIds, AnsiCodePageOfKnownAndUnknownLocales) {
  EXPECT_EQ(LocaleAnsiCodePage(0x0419), 1251);
  EXPECT_EQ(LocaleAnsiCodePage(0x0411), 932);
  // An unknown locale falls back to the system's code page, which differs between machines, so no
  // number can stand here.
  EXPECT_EQ(LocaleAnsiCodePage(0x7777), SystemAnsiCodePage());
}

TEST(LxLocaleIds, SysLocaleRecordFollowsTheLocale) {
  // Locale 0 stands for the default, 1033 or 0x0409, hence primary language 9 and sublanguage 1.
  const TLxSysLocale defaults = RefreshSysLocale(0);
  EXPECT_EQ(defaults.DefaultLocaleId, 1033);
  EXPECT_EQ(defaults.PriLangId, 9);
  EXPECT_EQ(defaults.SubLangId, 1);
  EXPECT_FALSE(defaults.FarEast);

  const TLxSysLocale japanese = RefreshSysLocale(0x0411);
  EXPECT_TRUE(japanese.FarEast);
  EXPECT_FALSE(japanese.MiddleEast);
  EXPECT_TRUE(japanese.LeadBytes.test(0x81));
  EXPECT_TRUE(japanese.LeadBytes.test(0xFC));
  // The lead bytes of code page 932 form two ranges, 0x81 to 0x9F and 0xE0 to 0xFC; 0xA0 lies in
  // the gap between them.
  EXPECT_FALSE(japanese.LeadBytes.test(0xA0));

  const TLxSysLocale hebrew = RefreshSysLocale(0x040D);
  EXPECT_FALSE(hebrew.FarEast);
  EXPECT_TRUE(hebrew.MiddleEast);
  EXPECT_TRUE(hebrew.LeadBytes.none());

  // a Western language never looks at its code page
  const TLxSysLocale german = RefreshSysLocale(0x0407);
  EXPECT_EQ(german.PriLangId, 7);
  EXPECT_FALSE(german.FarEast || german.MiddleEast);
}

// Two string properties enclose an integer one, so a filtered list must skip an entry and keep the
// order. The method is there to show that it is not counted as a property.
class Sample : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<Sample>("TSample", &TPersistent::StaticClassInfo())
                                       .String("Caption", &Sample::caption, &Sample::caption)
                                       .Integer("Width", &Sample::width, &Sample::width)
                                       .String("Hint", &Sample::hint, &Sample::hint)
                                       .Method("OnClick")
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::string caption, hint;
  int width = 0;
};

TEST(LxPropInfoList, ListsThePropertiesOfTheGivenKindsInOrder) {
  Sample sample;
  TLxPropInfoList strings(&sample, LxKind(tkString));
  ASSERT_EQ(strings.Count(), 2);
  EXPECT_EQ(strings.Items(0).Name, "Caption");
  EXPECT_EQ(strings.Items(1).Name, "Hint");
  EXPECT_THROW(strings.Items(2), ERangeError);

  EXPECT_EQ(TLxPropInfoList(&sample, LxKind(tkString) | LxKind(tkInteger)).Count(), 3);
  EXPECT_EQ(TLxPropInfoList(&sample, LxKind(tkFloat)).Count(), 0);
  // A null object gives an empty list instead of an error.
  EXPECT_EQ(TLxPropInfoList(nullptr, LxKind(tkString)).Count(), 0);
}

}  // namespace
