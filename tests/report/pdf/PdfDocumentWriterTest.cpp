// The document writer: object numbering, exact lengths and offsets, font dictionaries with
// their encodings and descriptors, the information object, and fonts that cannot be measured.
#include <gtest/gtest.h>

#include <zlib.h>

#include "DateUtils.h"
#include "Exceptions.h"
#include "PdfTestSupport.h"
#include "common/RbError.h"
#include "pdf/RbPdfDocumentWriter.h"
#include "pdf/RbPdfFontList.h"

using namespace pdftest;

namespace {

// Builds the document most tests here share. The text lines end with ET but have no BT, because
// the writer puts BT between the graphics and the text. Changing the number of pages or fonts
// shifts the object numbers the tests expect.
TRbPdfDocument TwoPagesOneFont() {
  TRbPdfDocument doc;
  for (int k = 0; k < 2; ++k) {
    TRbPdfPage page;
    page.Width = 595.27;
    page.Height = 841.88;
    page.AddGraphics("0.50 w");
    page.AddText("0.00 0.00 0.00 rg");
    page.AddText("/F00 10 Tf");
    page.AddText(" 1 0 0 1 56 780 Tm (Page " + std::to_string(k + 1) + ") Tj");
    page.AddText("ET");
    doc.Pages.push_back(page);
  }
  TRbPdfFontList fonts;
  TFont arial;
  arial.Name = "Arial";
  arial.Style = fsBold;
  // Registers the font; the returned number is not needed because the first font is named F00, the
  // name the page text uses.
  fonts.FontNumber(arial);
  doc.Fonts = fonts.Fonts();
  // A fixed time instead of the current one, so that the information object can be compared
  // literally.
  doc.CreationDate = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
  return doc;
}

}  // namespace

// The expected layout is 3 for the page tree, 4 and 6 for the pages, 5 and 7 for their contents, 8
// and 9 for the font and its descriptor, 10 for the information and 11 for the procedure set. The
// size of 12 also counts the table's entry 0, which belongs to no object.
TEST(PdfDocumentWriter, TwoPagesAndOneFontNumberTheObjects) {
  const std::string pdf = WriteDocument(TwoPagesOneFont());
  EXPECT_EQ(pdf.substr(0, 15), "%PDF-1.3\r\n%\xC5\xAD\x6F\x81");
  const Xref x = ReadXref(pdf);
  ASSERT_EQ(x.Size, 12);
  ASSERT_EQ(x.Offsets.size(), 11u);
  // Offsets leaves out entry 0, so object n is found at index n - 1, and the line at that offset
  // must be the object's own header.
  for (int n = 1; n <= 11; ++n)
    EXPECT_EQ(LineAt(pdf, static_cast<std::size_t>(x.Offsets[static_cast<std::size_t>(n - 1)])),
              std::to_string(n) + " 0 obj");
  EXPECT_EQ(LineAt(pdf, x.Start), "xref");
  // 12 entries of 20 bytes between "0 12" and "trailer".
  const auto table = pdf.find("0 12\r\n", x.Start) + 6;
  // The 6 added above skips "0 12" and its line end. PDF fixes each entry at 20 bytes so that a
  // reader can jump straight to one by its number.
  EXPECT_EQ(pdf.find("trailer", table) - table, 12u * 20u);

  const std::string pages = ObjectText(pdf, x, 3);
  // The page size is cut to whole points, not rounded: 841.88 becomes 841.
  EXPECT_NE(pages.find("/Count 2\r\n/Kids [4 0 R 6 0 R]\r\n/MediaBox [0 0 595 841]"), std::string::npos);
  EXPECT_NE(pages.find("  /F00 8 0 R \r\n"), std::string::npos);
  EXPECT_NE(pages.find("/ProcSet 11 0 R"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, x, 4).find("/Contents 5 0 R"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, x, 6).find("/Contents 7 0 R"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, x, 8).find("/FontDescriptor 9 0 R"), std::string::npos);
  EXPECT_NE(ObjectText(pdf, x, 11).find("[/PDF /Text]"), std::string::npos);
  EXPECT_NE(pdf.find("trailer\r\n<<\r\n/Size 12\r\n/Root 1 0 R\r\n/Info 10 0 R\r\n>>\r\nstartxref\r\n"),
            std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
}

TEST(PdfDocumentWriter, ContentLengthsAreExact) {
  const std::string pdf = WriteDocument(TwoPagesOneFont());
  const Xref x = ReadXref(pdf);
  // These are the content objects of the two pages.
  for (int object : {5, 7}) {
    const std::string text = ObjectText(pdf, x, object);
    const auto lengthAt = text.find("/Length ");
    ASSERT_NE(lengthAt, std::string::npos);
    // The 8 is the length of "/Length ", and stoul stops at the first character that is not a
    // digit.
    const std::size_t length = std::stoul(text.substr(lengthAt + 8));
    const auto data = text.find("stream\r\n") + 8;
    // The first "stream" line is the opening one, so data is the first content byte. Here
    // endstream follows the counted bytes directly, which means the line end of the last operator
    // belongs to the length.
    EXPECT_EQ(text.find("endstream"), data + length) << object;
    EXPECT_EQ(text.substr(data, 12), "0.50 w\r\nBT\r\n");
  }
}

TEST(PdfDocumentWriter, CompressedContentsInflateToTheSameOperatorsWithExactLengths) {
  const std::string plain = WriteDocument(TwoPagesOneFont());
  TRbPdfDocument doc = TwoPagesOneFont();
  doc.Compress = true;
  const std::string pdf = WriteDocument(doc);
  const Xref x = ReadXref(pdf);
  const Xref px = ReadXref(plain);
  for (int object : {5, 7}) {
    SCOPED_TRACE(object);
    const std::string text = ObjectText(pdf, x, object);
    // The dictionary has to begin right after the line with the object's header.
    ASSERT_EQ(text.find("<< /Length "), text.find("\r\n") + 2);
    EXPECT_NE(text.find(" /Filter /FlateDecode >>\r\nstream\r\n"), std::string::npos);
    const std::size_t length = std::stoul(text.substr(text.find("/Length ") + 8));
    const auto data = text.find("stream\r\n") + 8;
    // Compressed data is followed by a line end of its own that is not part of the length, unlike
    // the plain contents, where the last line end is counted.
    EXPECT_EQ(text.find("\r\nendstream"), data + length);
    std::string inflated(4096, '\0');
    // Goes in as the room in the buffer and comes back as the inflated size. 4096 bytes are plenty
    // for these few operators; if the contents outgrew them, uncompress would return an error and
    // the assertion would stop the test.
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                         reinterpret_cast<const Bytef*>(text.data() + data), length),
              Z_OK);
    inflated.resize(size);
    const std::string original = ObjectText(plain, px, object);
    const auto from = original.find("stream\r\n") + 8;
    // The plain data up to endstream includes its last line end, so the inflated text must have it
    // too.
    EXPECT_EQ(inflated, original.substr(from, original.find("endstream") - from));
  }
  // Every other object is written as before, at offsets that count the binary data.
  EXPECT_EQ(ObjectText(pdf, x, 8), ObjectText(plain, px, 8));
  EXPECT_EQ(x.Size, px.Size);
}

// "BT" and "ET" with their line ends make the 8 bytes of the length. One page less and no font
// take two objects each from the usual document, so the size falls from 12 to 8.
TEST(PdfDocumentWriter, EmptyReportHasOnlyBtAndEt) {
  TRbPdfDocument doc;
  TRbPdfPage page;
  page.Width = 595;
  page.Height = 842;
  page.AddText("ET");
  doc.Pages.push_back(page);
  const std::string pdf = WriteDocument(doc);
  EXPECT_NE(pdf.find("<< /Length 8 >>\r\nstream\r\nBT\r\nET\r\nendstream"), std::string::npos);
  EXPECT_NE(pdf.find("/Font << \r\n  >>\r\n"), std::string::npos);
  const Xref x = ReadXref(pdf);
  EXPECT_EQ(x.Size, 8);
}

TEST(PdfDocumentWriter, FontDictionaryAndDescriptor) {
  const std::string pdf = WriteDocument(TwoPagesOneFont());
  const Xref x = ReadXref(pdf);
  const std::string font = ObjectText(pdf, x, 8);
  EXPECT_NE(font.find("/Subtype /TrueType\r\n/Name /F00\r\n/BaseFont /Arial,Bold\r\n/FirstChar 0\r\n/LastChar 255\r\n"),
            std::string::npos);
  // The 12 skips "/Widths [ " and its line end, so the position is the start of the line with the
  // numbers.
  const auto widths = font.find("/Widths [ \r\n") + 12;
  const std::string widthLine = LineAt(font, widths);
  EXPECT_EQ(widthLine.size(), 256u * 4u + 2u);  // "500 " each, then " ]"
  EXPECT_EQ(widthLine.substr(widthLine.size() - 6), "500  ]");
  EXPECT_NE(font.find("/Encoding  <</Type/Encoding /Differences [ 2 /space/space"), std::string::npos);
  EXPECT_NE(font.find("/A/B/C"), std::string::npos);
  EXPECT_NE(font.find("/Euro/"), std::string::npos);
  const std::string descriptor = ObjectText(pdf, x, 9);
  // Each entry is sought together with its line end, so a longer number such as "/Flags 320" could
  // not pass for "/Flags 32".
  for (const char* line : {"/Type /FontDescriptor", "/Ascent 905", "/Descent -212", "/CapHeight 716", "/Flags 32",
                           "/FontBBox [ -665 -325 2000 1006 ]", "/FontName /Arial,Bold", "/ItalicAngle 0",
                           "/StemV 80"})
    EXPECT_NE(descriptor.find(std::string(line) + "\r\n"), std::string::npos) << line;
}

// The Differences list starts at code 2 and gives one name per byte, so a name left out would move
// all later bytes to the wrong letter. The name of byte b is at index b - 2.
TEST(PdfDocumentWriter, EncodingDifferencesFollowTheCodePage) {
  const std::string cyrillic = TRbPdfDocumentWriter::EncodingText(204);
  // Byte 2 is the first name; byte 192 (C0) is the 191st name.
  const auto list = cyrillic.find("[ 2 ") + 4;
  std::vector<std::string> names;
  // Each round starts on a slash and takes the name up to the next slash or the closing bracket;
  // the bracket ends the loop.
  for (std::size_t at = list; cyrillic[at] == '/';) {
    const auto next = cyrillic.find_first_of("/]", at + 1);
    names.push_back(cyrillic.substr(at + 1, next - at - 1));
    at = next;
  }
  // Codes 2 to 255 make 254 names. It is an assertion because the checks below index into the
  // list.
  ASSERT_EQ(names.size(), 254u);
  EXPECT_EQ(names[192 - 2], "afii10017");
  EXPECT_EQ(names[0xB0 - 2], "degree");
  EXPECT_EQ(names[0x98 - 2], ".notdef");  // undefined in Windows-1251
  EXPECT_EQ(cyrillic.substr(cyrillic.size() - 3), "]>>");
  // Thai letters have no name in the list: /uniXXXX keeps every later byte in its place.
  const std::string thai = TRbPdfDocumentWriter::EncodingText(222);
  EXPECT_NE(thai.find("/uni0E01/uni0E02"), std::string::npos);
  // Windows-1256 has letters the glyph list never named.
  EXPECT_NE(TRbPdfDocumentWriter::EncodingText(178).find("/uni06A9"), std::string::npos);
}

TEST(PdfDocumentWriter, InformationObject) {
  TRbPdfDocument doc = TwoPagesOneFont();
  // The C++ literal holds a single backslash. In the file it must be doubled and the parentheses
  // escaped, since these characters have a meaning of their own inside a PDF string.
  doc.Title = "Flow (test) \\ 1";
  const std::string pdf = WriteDocument(doc);
  const std::string info = ObjectText(pdf, ReadXref(pdf), 10);
  EXPECT_NE(info.find("/CreationDate (D:20260304050607)\r\n/Producer (BandReports PDF Export)\r\n/Subject ( )\r\n"
                      "/Creator (BandReports)\r\n/Title (Flow \\(test\\) \\\\ 1)\r\n/Author ()\r\n"),
            std::string::npos)
      << info;
}

TEST(PdfDocumentWriter, FontsThatCannotBeMeasured) {
  TRbPdfFontData data;
  // Twenty bytes are too short for a head table, which has 54, so the fields at the higher offsets
  // cannot be read and the function must throw.
  data.Head = std::string(20, '\0');
  try {
    PdfFontRecFromData(data);
    FAIL() << "no error";
  } catch (const ERbError& e) {
    EXPECT_STREQ(e.what(), "GetFontData error");
  }
  // Metrics scale to 1000 units per em.
  data.Head = std::string(54, '\0');
  // The table is big-endian, so setting the high byte at offset 18 gives 0x0800 = 2048. In the
  // same way 0x10 at offset 40 gives 0x1000 = 4096.
  data.Head[18] = 0x08;  // 2048 units per em
  data.Head[40] = 0x10;  // xMax 4096
  data.Advances.fill(1024);
  const TTFontrec rec = PdfFontRecFromData(data);
  // 4096 * 1000 / 2048 = 2000 for the box, and 1024 * 1000 / 2048 = 500 for each width.
  EXPECT_EQ(rec.FontBBox[2], 2000);
  EXPECT_EQ(rec.Widths[65], 500);
  EXPECT_EQ(rec.LastChar, 255);
}
