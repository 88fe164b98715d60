// The glyph-name table and the keyed text table of the PDF export.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "pdf/RbDictionary.h"
#include "pdf/RbPdfGlyphs.h"

// Several names stand for two values, such as "space" for 0x0020 and 0x00A0, so the lookup is only
// checked from value to name.
TEST(PdfGlyphs, QuotedRows) {
  const std::map<std::uint16_t, std::string> rows{
      {0x0041, "A"},          {0x0410, "afii10017"}, {0x0627, "afii57415"}, {0x05D0, "afii57664"},
      {0x20AC, "Euro"},       {0xFB01, "fi"},        {0xF730, "zerooldstyle"}, {0x00A0, "space"},
      {0x00AD, "hyphen"},     {0x0020, "space"},     {0x002D, "hyphen"},    {0x00B0, "degree"},
      {0x0394, "Delta"},      {0x2206, "Delta"},     {0x03BC, "mu"},        {0x00B5, "mu"},
      {0xFB4B, "afii57700"},
  };
  for (const auto& [value, name] : rows) {
    const char* found = GlyphNameOf(value);
    // Stops the test on a missing row, because the next line compares with a std::string and must
    // not be given a null pointer.
    ASSERT_NE(found, nullptr) << std::hex << value;
    EXPECT_EQ(found, name) << std::hex << value;
  }
}

TEST(PdfGlyphs, ValuesOutsideTheListHaveNoName) {
  EXPECT_EQ(GlyphNameOf(0x0E01), nullptr);  // Thai ko kai
  // One below the table's lowest value, 0x0020; 0xFFFD lies above its highest, 0xFB4B, and 0x0E01
  // falls in a gap between them.
  EXPECT_EQ(GlyphNameOf(0x001F), nullptr);
  EXPECT_EQ(GlyphNameOf(0xFFFD), nullptr);
}

TEST(PdfGlyphs, TableOrderAndDoubleNames) {
  std::set<std::uint16_t> values;
  std::map<std::string, int> uses;
  // Both start at the opposite extreme, so the first row replaces them.
  std::uint16_t lowest = 0xFFFF, highest = 0;
  for (std::size_t i = 0; i < GlyphNameTable.size(); ++i) {
    const UniGlyph& row = GlyphNameTable[i];
    EXPECT_TRUE(values.insert(row.UnicodeValue).second) << "value twice: " << std::hex << row.UnicodeValue;
    ++uses[row.GlyphName];
    if (i > 0) {
      // Equal neighbours are allowed because a name with two values fills two adjacent rows;
      // strcmp puts capitals before small letters.
      EXPECT_LE(std::strcmp(GlyphNameTable[i - 1].GlyphName, row.GlyphName), 0) << row.GlyphName;
    }
    lowest = std::min(lowest, row.UnicodeValue);
    highest = std::max(highest, row.UnicodeValue);
  }
  EXPECT_EQ(lowest, 0x0020);
  EXPECT_EQ(highest, 0xFB4B);
  std::set<std::string> twice;
  for (const auto& [name, count] : uses)
    if (count == 2) twice.insert(name);
  EXPECT_EQ(twice, (std::set<std::string>{"Delta", "Omega", "Scedilla", "Tcommaaccent", "fraction", "hyphen", "macron",
                                          "mu", "periodcentered", "scedilla", "space", "tcommaaccent"}));
}

TEST(PdfDictionary, LookupIgnoresCaseAndKeepsTheFirstValue) {
  TDictionary d;
  d.Add("Arial", "widths-a");
  d.Add("ARIAL", "ignored");
  d.Add("Times", "widths-t");
  // Three adds leave two entries, since "ARIAL" meets the key "Arial".
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Lookup("arial"), "widths-a");
  EXPECT_EQ(d.Lookup("TIMES"), "widths-t");
  // An absent key yields an empty string, not an error.
  EXPECT_EQ(d.Lookup("Courier"), "");
}
