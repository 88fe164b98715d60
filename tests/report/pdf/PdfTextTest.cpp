// Text pieces of the PDF file: ASCII85, string escaping, colour operands, font keys, code-page
// conversion and numbers that keep their point under a comma locale.
#include <gtest/gtest.h>

#include <string>

#include "FormatSettings.h"
#include "pdf/RbPdfCodePage.h"
#include "pdf/RbPdfFontList.h"
#include "pdf/RbPdfText.h"

TEST(PdfText, Ascii85Vectors) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", "~>"},
      {std::string(4, '\0'), "z~>"},
      {"Man ", "9jqo^~>"},
      {"Ma", "9jn~>"},
      {std::string(3, '\0'), "!!!!~>"},  // a short zero group is not "z"
      {"Man sure", "9jqo^F*2M7~>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ASCII85Encode(c.in), c.out) << c.in;
}

TEST(PdfText, Ascii85BreaksLinesAfterTwoHundredBytes) {
  const std::string data(400, 'x');
  const std::string coded = ASCII85Encode(data);
  // 41 groups count 205 > 200: a line end after the 41st group, that is 205 characters.
  ASSERT_GT(coded.size(), 207u);
  EXPECT_EQ(coded.substr(205, 2), "\r\n");
  EXPECT_EQ(coded.find("\r\n"), 205u);
}

TEST(PdfText, EscapesDelimitersAndBackslash) {
  EXPECT_EQ(PdfEscape("a(b)c\\d"), "a\\(b\\)c\\\\d");
  EXPECT_EQ(PdfEscape("plain"), "plain");
}

TEST(PdfText, ColourOperands) {
  EXPECT_EQ(PdfColorText(clRed), "1.00 0.00 0.00");
  EXPECT_EQ(PdfColorText(clBlack), "0.00 0.00 0.00");
  EXPECT_EQ(PdfColorText(RGB(128, 255, 51)), "0.50 1.00 0.20");
}

TEST(PdfText, NumbersKeepThePointUnderACommaLocale) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  ScopedFormatSettings scoped(comma);
  EXPECT_EQ(PdfFormat("%4.2f %6.1f %f", {0.5, 12.25, 2.0}), "0.50   12.3 2.00");
  EXPECT_EQ(PdfColorText(clRed), "1.00 0.00 0.00");
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
}

TEST(PdfText, NamesEscapeDelimitersAndNonAscii) {
  EXPECT_EQ(PdfNameText("Arial,Bold"), "Arial,Bold");
  EXPECT_EQ(PdfNameText("A(b)/c#\xC3\xA9"), "A#28b#29#2Fc#23#C3#A9");
}

TEST(PdfFontList, KeysBaseNamesAndNumbers) {
  TRbPdfFontList list;
  TFont arialBold;
  arialBold.Name = "Arial";
  arialBold.Style = fsBold;
  TFont times;
  times.Name = " Times New Roman ";
  times.Style = fsBold | fsItalic;
  times.Charset = 204;
  EXPECT_EQ(list.FontNumber(arialBold), 0);
  EXPECT_EQ(list.FontNumber(times), 1);
  EXPECT_EQ(list.FontNumber(arialBold), 0);
  TFont arialCyrillic = arialBold;
  arialCyrillic.Charset = 204;
  EXPECT_EQ(list.FontNumber(arialCyrillic), 2);
  EXPECT_EQ(list[0].Key, "Arial\tB\t1\tArial,Bold");
  EXPECT_EQ(list[0].BaseName, "Arial,Bold");
  EXPECT_EQ(list[1].Name, "Times New Roman");
  EXPECT_EQ(list[1].BaseName, "TimesNewRoman,BoldItalic");
  EXPECT_EQ(list[1].Key, "Times New Roman\tBI\t204\tTimesNewRoman,BoldItalic");
}

TEST(PdfCodePage, CharsetsAndConversion) {
  EXPECT_EQ(PdfCodePageOfCharset(1), 1252);
  EXPECT_EQ(PdfCodePageOfCharset(0), 1252);
  EXPECT_EQ(PdfCodePageOfCharset(204), 1251);
  EXPECT_EQ(PdfCodePageOfCharset(238), 1250);
  EXPECT_EQ(PdfCodePageOfCharset(222), 874);
  EXPECT_EQ(PdfCodePageOfCharset(255), 437);
  // "°" is one byte (B0) in Windows-1252 and in Windows-1251; "Привет" six bytes in 1251.
  EXPECT_EQ(Utf8ToPdfCodePage("20 \xC2\xB0" "C", 1252), "20 \xB0" "C");
  EXPECT_EQ(Utf8ToPdfCodePage("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1251), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(Utf8ToPdfCodePage("\xC2\xB0", 1251), "\xB0");
  // What the page cannot hold, and broken UTF-8, become "?" one for one.
  EXPECT_EQ(Utf8ToPdfCodePage("a\xE2\x82\xAC" "b", 1251), "a\x88" "b");
  EXPECT_EQ(Utf8ToPdfCodePage("a\xE4\xB8\xAD" "b\xFF", 1251), "a?b?");
  std::array<std::int32_t, 256> table{};
  ASSERT_TRUE(PdfCodePageTable(1251, table));
  EXPECT_EQ(table[0xC0], 0x0410);
  EXPECT_EQ(table[0x41], 0x41);
}
