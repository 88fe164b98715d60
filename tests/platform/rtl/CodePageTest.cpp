/*
 * Checks the conversion between CP1252 and UTF-8 in both directions, including what replaces text
 * that cannot be converted.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePageTest, Cp1252ToUtf8) {
  EXPECT_EQ("plain", Cp1252ToUtf8("plain"));
  // The literals are split before the C because it is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ("\xE2\x82\xAC 5 \xC2\xB0" "C", Cp1252ToUtf8("\x80 5 \xB0" "C"));  // euro, degree
  EXPECT_EQ("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", Cp1252ToUtf8("\xE4\xF6\xFC\xDF"));
  EXPECT_EQ("\xE2\x80\x9C" "x" "\xE2\x80\x9D", Cp1252ToUtf8("\x93x\x94"));
}

TEST(CodePageTest, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(all, Utf8ToCp1252(Cp1252ToUtf8(all)));
}

TEST(CodePageTest, UnmappableAndInvalidTextIsReplaced) {
  EXPECT_EQ("a?b", Utf8ToCp1252("a\xE2\x88\x9A" "b"));         // square root sign
  EXPECT_EQ("a_b", Utf8ToCp1252("a\xF0\x9F\x98\x80" "b", '_'));  // emoji
  EXPECT_EQ("a?(b", Utf8ToCp1252("a\xC3\x28" "b"));            // lead byte without its tail
  // Each byte of a broken sequence is replaced by itself, so two bytes give two marks.
  EXPECT_EQ("??", Utf8ToCp1252("\xE2\x82"));                   // truncated at the end
  EXPECT_EQ("??", Utf8ToCp1252("\xC0\xAF"));                   // overlong form
}

}  // namespace
