/*
 * Writes a finished document as a PDF file in one pass from front to back, never going back to
 * patch a value. Write works out the object numbers beforehand from the counts of pages and fonts,
 * so that an object can refer to one that comes later. Output goes through Line and Bytes, which
 * keep the running byte count; RecordOffset stores that count for each object, and the
 * cross-reference table at the end is made from the stored list. Adding an object therefore means
 * changing the numbering, the writing order and the RecordOffset calls together.
 */
#include "RbPdfDocumentWriter.h"

#include <algorithm>
#include <array>

#include <zlib.h>

#include "CodePage.h"
#include "DateUtils.h"
#include "RbPdfCodePage.h"
#include "RbPdfGlyphs.h"
#include "RbPdfText.h"
#include "common/RbError.h"
#include "Streams.h"

namespace {

// Info strings are PDFDocEncoding text, which agrees with Windows-1252 for what reports use.
std::string InfoText(const std::string& utf8) { return PdfEscape(Utf8ToCp1252(utf8)); }

std::string ObjectLine(int number) { return PdfFormat("%d 0 obj", {number}); }

std::string Real(double value) {
  // Whole values are written without a decimal point; others get two decimals with trailing zeros
  // removed, so -12.5 goes from "-12.50" to "-12.5".
  if (value == static_cast<double>(PdfTrunc(value))) return PdfFormat("%d", {PdfTrunc(value)});
  std::string text = PdfFormat("%.2f", {value});
  while (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

// The page's content stream: graphics lines, "BT", text lines, each with its line end.
std::string ContentOf(const TRbPdfPage& page) {
  std::string content;
  content.reserve(static_cast<std::size_t>(page.ContentLength()));
  for (const std::string& line : page.GraphicsLines) content += line + "\r\n";
  content += "BT\r\n";
  for (const std::string& line : page.TextLines) content += line + "\r\n";
  return content;
}

}  // namespace

// Fills the digits from the right and keeps just the low 16 bits; 0x1A3 gives "01A3". Larger
// characters have to go through RbPdfUtf16Hex.
std::string RbPdfHex4(std::uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return text;
}

std::string RbPdfUtf16Hex(char32_t character) {
  if (character < 0x10000) return RbPdfHex4(character);
  // Beyond U+FFFF a surrogate pair is needed: for U+1F600, v is 0xF600, its upper bits 0x3D give
  // D83D and its low ten bits 0x200 give DE00.
  const char32_t v = character - 0x10000;
  return RbPdfHex4(0xD800 + (v >> 10)) + RbPdfHex4(0xDC00 + (v & 0x3FF));
}

std::string RbPdfDeflate(const std::string& bytes) {
  // compressBound gives the worst-case size, so the buffer cannot be too small; compress2 then
  // sets size to the bytes really used, and the string is cut to that.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw ERbError("The page contents could not be compressed");
  packed.resize(size);
  return packed;
}

TRbPdfDocumentWriter::TRbPdfDocumentWriter(TStream& target, FontMeasurer measurer)
    : target_(target), measurer_(std::move(measurer)) {}

// Everything written has to pass through here or through Bytes. A direct write to the target would
// leave written_ behind and make every later offset wrong.
void TRbPdfDocumentWriter::Line(const std::string& text) {
  std::string line = text;
  line += "\r\n";
  target_.WriteBuffer(line.data(), static_cast<std::int64_t>(line.size()));
  written_ += static_cast<std::int64_t>(line.size());
}

void TRbPdfDocumentWriter::Bytes(const std::string& bytes) {
  target_.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  written_ += static_cast<std::int64_t>(bytes.size());
}

// Call it right before an object's "n 0 obj" line, once per object and in rising object number:
// the position in offsets_ is the only link between an offset and its object. Ten zero-padded
// digits are what the cross-reference table requires; object 1 follows 17 bytes of header and gets
// "0000000017".
void TRbPdfDocumentWriter::RecordOffset() { offsets_.push_back(PdfFormat("%-10.10d", {written_})); }

std::string TRbPdfDocumentWriter::PdfDate(TDateTime value) {
  int year, month, day, hour, minute, second, millisecond;
  DecodeDateTime(value, year, month, day, hour, minute, second, millisecond);
  return PdfFormat("D:%.4d%.2d%.2d%.2d%.2d%.2d", {year, month, day, hour, minute, second});
}

// The /Differences array numbers its names consecutively from 2, so each code has to add exactly
// one name, even an undefined one. Skipping a code would shift all the names after it.
std::string TRbPdfDocumentWriter::EncodingText(int charset) {
  std::array<std::int32_t, 256> unicode{};
  if (!PdfCodePageTable(PdfCodePageOfCharset(charset), unicode))
    return "<< /Type/Encoding /BaseEncoding /WinAnsiEncoding >>";
  std::string names;
  for (std::size_t c = 2; c < 256; ++c) {
    const std::int32_t u = unicode[c];
    names += "/";
    // Also keeps the value within 16 bits for the glyph name lookup below.
    if (u < 0 || u > 0xFFFF) {
      names += ".notdef";
    } else if (const char* name = GlyphNameOf(static_cast<std::uint16_t>(u))) {
      names += name;
    } else if (u < 256) {
      names += "space";
    } else {
      names += PdfFormat("uni%.4x", {u});
    }
  }
  return " <</Type/Encoding /Differences [ 2 " + names + "]>>";
}

// Takes two object numbers: the font at objectNumber and its descriptor right after it. The caller
// has already recorded the offset of the first; the RecordOffset at the end is for whatever object
// follows. No font file is referenced, so the reader has to supply the typeface itself, guided by
// the name, widths and descriptor.
void TRbPdfDocumentWriter::WriteFont(int number, const TRbPdfFont& font, int objectNumber) {
  const TTFontrec rec = measurer_(font);
  const std::string baseName = PdfNameText(font.BaseName);
  Line(ObjectLine(objectNumber));
  Line("<<");
  Line("/Type /Font");
  Line("/Subtype /TrueType");
  Line(PdfFormat("/Name /F%-2.2d", {number}));
  Line("/BaseFont /" + baseName);
  Line("/FirstChar 0");
  Line("/LastChar 255");
  Line("/Widths [ ");
  std::string widths;
  // FirstChar 0 and LastChar 255 promise 256 widths, so the measurer has to deliver one for each
  // code.
  for (int w : rec.Widths) widths += PdfFormat("%-d ", {w});
  Line(widths + " ]");
  Line("/Encoding " + EncodingText(font.Charset));
  Line(PdfFormat("/FontDescriptor %d 0 R", {objectNumber + 1}));
  Line(">>");
  Line("endobj");
  RecordOffset();
  Line(ObjectLine(objectNumber + 1));
  Line("<<");
  Line("/Type /FontDescriptor");
  Line(PdfFormat("/Ascent %d", {rec.Ascent}));
  Line(PdfFormat("/Descent %d", {rec.Descent}));
  Line(PdfFormat("/CapHeight %d", {rec.CapHeight}));
  Line(PdfFormat("/Flags %d", {rec.Flags}));
  Line(PdfFormat("/FontBBox [ %-d %-d %-d %-d ]", {rec.FontBBox[0], rec.FontBBox[1], rec.FontBBox[2], rec.FontBBox[3]}));
  Line("/FontName /" + baseName);
  Line("/ItalicAngle " + Real(rec.ItalicAngle));
  Line(PdfFormat("/StemV %d", {rec.StemV}));
  Line(">>");
  Line("endobj");
  RecordOffset();
}

// Writes the rest of an object whose "n 0 obj" line is already out. The length is that of the data
// as passed, thus after compression; the line end added behind the data is not part of it.
void TRbPdfDocumentWriter::Stream(const std::string& dictionary, const std::string& data) {
  Line("<< " + dictionary + PdfFormat(" /Length %d >>", {static_cast<std::int64_t>(data.size())}));
  Line("stream");
  Bytes(data);
  Line("");
  Line("endstream");
  Line("endobj");
}

// Takes five consecutive numbers: the Type0 font, its CIDFontType2 descendant, the descriptor, the
// font program and the map to Unicode. Offsets are recorded for the last four only, since the
// caller records the first and there is nothing to record after the fifth.
void TRbPdfDocumentWriter::WriteCidFont(int number, const TRbPdfEmbeddedFont& font, int objectNumber) {
  // A subset's name starts with six capitals and "+", different for each subset of the file.
  std::string tag = "SXAAAA";
  // The last two letters count in base 26: font 0 gets SXAAAA, font 27 gets SXAABB. Tags repeat
  // after 676 fonts.
  tag[4] = static_cast<char>('A' + number / 26 % 26);
  tag[5] = static_cast<char>('A' + number % 26);
  const std::string name = tag + "+" + font.PostScriptName();
  Line(ObjectLine(objectNumber));
  Line("<<");
  Line("/Type /Font");
  Line("/Subtype /Type0");
  Line(PdfFormat("/Name /C%-2.2d", {number}));
  Line("/BaseFont /" + name);
  // Identity-H together with the identity CIDToGIDMap below makes each two-byte code in a page's
  // text a glyph number of the embedded program, with no table in between. Widths and Unicode map
  // are keyed by the same numbers.
  Line("/Encoding /Identity-H");
  Line(PdfFormat("/DescendantFonts [%d 0 R]", {objectNumber + 1}));
  Line(PdfFormat("/ToUnicode %d 0 R", {objectNumber + 4}));
  Line(">>");
  Line("endobj");
  RecordOffset();
  Line(ObjectLine(objectNumber + 1));
  Line("<<");
  Line("/Type /Font");
  Line("/Subtype /CIDFontType2");
  Line("/BaseFont /" + name);
  Line("/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
  Line(PdfFormat("/FontDescriptor %d 0 R", {objectNumber + 2}));
  Line("/CIDToGIDMap /Identity");
  std::string widths;
  for (const auto& [glyph, character] : font.Used())
    widths += PdfFormat("%d [%d] ", {static_cast<std::int64_t>(glyph), font.Advance(glyph)});
  Line("/W [ " + widths + "]");
  Line(">>");
  Line("endobj");
  RecordOffset();
  int box[4];
  font.BoundingBox(box);
  Line(ObjectLine(objectNumber + 2));
  Line("<<");
  Line("/Type /FontDescriptor");
  Line("/FontName /" + name);
  Line("/Flags 4");
  Line(PdfFormat("/FontBBox [ %-d %-d %-d %-d ]", {box[0], box[1], box[2], box[3]}));
  Line("/ItalicAngle 0");
  Line(PdfFormat("/Ascent %d", {font.Ascent()}));
  Line(PdfFormat("/Descent %d", {font.Descent()}));
  Line(PdfFormat("/CapHeight %d", {font.CapHeight()}));
  Line("/StemV 80");
  Line(PdfFormat("/FontFile2 %d 0 R", {objectNumber + 3}));
  Line(">>");
  Line("endobj");
  RecordOffset();
  // Kept uncompressed in a variable because /Length1 states the size after decoding, while Stream
  // writes the compressed size as /Length.
  const std::string program = font.SubsetProgram();
  Line(ObjectLine(objectNumber + 3));
  Stream(PdfFormat("/Length1 %d /Filter /FlateDecode", {static_cast<std::int64_t>(program.size())}),
         RbPdfDeflate(program));
  RecordOffset();
  // The characters each glyph shows, for searching and copying the text.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::string> entries;
  for (const auto& [glyph, character] : font.Used()) {
    if (character == 0) continue;  // the missing-glyph box shows no character
    entries.push_back("<" + RbPdfHex4(glyph) + "> <" + RbPdfUtf16Hex(character) + ">");
  }
  // A bfchar block may hold at most 100 entries, so 250 glyphs are written as blocks of 100, 100
  // and 50. Without entries no block is written.
  for (std::size_t i = 0; i < entries.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
    cmap += PdfFormat("%d beginbfchar\n", {static_cast<std::int64_t>(n)});
    for (std::size_t k = i; k < i + n; ++k) cmap += entries[k] + "\n";
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CIDInit /ProcSet findresource end pop\nend\nend\n";
  Line(ObjectLine(objectNumber + 4));
  Stream("", cmap);
}

// Offsets count from the first byte written here, so the target has to stand at its beginning.
// Numbering: 1 to 3 are catalog, outlines and page tree, then two per page, two per plain font,
// the info object, the procedure set, and five per embedded font. One page and one embedded font
// give page 4, contents 5, info 6, procedure set 7 and font objects 8 to 12.
void TRbPdfDocumentWriter::Write(const TRbPdfDocument& document) {
  written_ = 0;
  offsets_.clear();
  const int pages = static_cast<int>(document.Pages.size());
  const int fonts = static_cast<int>(document.Fonts.size());
  const int objects = 2 * pages + 2 * fonts + 5;
  const int infoObject = objects - 1;

  Line("%PDF-1.3");
  Line("%\xC5\xAD\x6F\x81");
  RecordOffset();
  for (const char* text : {"1 0 obj", "<<", "/Type /Catalog", "/Pages 3 0 R", "/Outlines 2 0 R",
                           "/ViewerPreferences << /HideToolbar false /FitWindow true >>", ">>", "endobj"})
    Line(text);
  RecordOffset();
  for (const char* text : {"2 0 obj", "<<", "/Type /Outlines", "/Count 0", ">>", "endobj"}) Line(text);
  RecordOffset();

  Line("3 0 obj");
  Line("<<");
  Line("/Type /Pages");
  Line(PdfFormat("/Count %d", {pages}));
  std::string kids;
  // Pages take the even numbers from 4 on, each followed by its content stream: page 1 is 4 with
  // contents 5, page 2 is 6 with contents 7.
  for (int k = 1; k <= pages; ++k) kids += PdfFormat("%d 0 R ", {2 * k + 2});
  if (!kids.empty()) kids.pop_back();
  Line("/Kids [" + kids + "]");
  // An empty document falls back to a default page's size. The box is only an inherited default,
  // as each page writes its own.
  const TRbPdfPage first = pages > 0 ? document.Pages.front() : TRbPdfPage{};
  Line(PdfFormat("/MediaBox [0 0 %d %d]", {PdfTrunc(first.Width), PdfTrunc(first.Height)}));
  // The page objects carry no resources of their own and inherit these, so every font of the
  // document has to be listed here.
  Line("/Resources << ");
  Line("/Font << ");
  for (int n = 0; n < fonts; ++n) Line(PdfFormat("  /F%-2.2d %d 0 R ", {n, 2 * pages + 4 + 2 * n}));
  const int cidFonts = static_cast<int>(document.CidFonts.size());
  for (int n = 0; n < cidFonts; ++n) Line(PdfFormat("  /C%-2.2d %d 0 R ", {n, objects + 1 + 5 * n}));
  Line("  >>");
  Line(PdfFormat("/ProcSet %d 0 R", {objects}));
  Line(">>");
  Line(">>");
  Line("endobj");
  RecordOffset();

  for (int k = 1; k <= pages; ++k) {
    const TRbPdfPage& page = document.Pages[static_cast<std::size_t>(k - 1)];
    Line(ObjectLine(2 * k + 2));
    Line("<<");
    Line("/Type /Page");
    Line("/Parent 3 0 R");
    Line(PdfFormat("/Contents %d 0 R", {2 * k + 3}));
    Line(PdfFormat("/MediaBox [0 0 %d %d]", {PdfTrunc(page.Width), PdfTrunc(page.Height)}));
    Line(">>");
    Line("endobj");
    RecordOffset();
    Line(ObjectLine(2 * k + 3));
    if (document.Compress) {
      const std::string packed = RbPdfDeflate(ContentOf(page));
      Line(PdfFormat("<< /Length %d /Filter /FlateDecode >>", {static_cast<std::int64_t>(packed.size())}));
      Line("stream");
      Bytes(packed);
      Line("");
    } else {
      // The stated length has to equal the bytes of the lines that follow, line ends included;
      // they are the same sequence ContentOf builds for the compressed case.
      Line(PdfFormat("<< /Length %d >>", {page.ContentLength()}));
      Line("stream");
      for (const std::string& line : page.GraphicsLines) Line(line);
      Line("BT");
      for (const std::string& line : page.TextLines) Line(line);
    }
    Line("endstream");
    Line("endobj");
    RecordOffset();
  }

  for (int n = 0; n < fonts; ++n) WriteFont(n, document.Fonts[static_cast<std::size_t>(n)], 2 * pages + 4 + 2 * n);

  Line(ObjectLine(infoObject));
  Line("<<");
  Line("/CreationDate (" + PdfDate(document.CreationDate) + ")");
  Line("/Producer (BandReports PDF Export)");
  Line("/Subject (" + InfoText(document.Subject) + " )");
  Line("/Creator (" + InfoText(document.Creator) + ")");
  Line("/Title (" + InfoText(document.Title) + ")");
  Line("/Author (" + InfoText(document.Author) + ")");
  Line(">>");
  Line("endobj");
  RecordOffset();
  Line(ObjectLine(objects));
  Line("[/PDF /Text]");
  Line("endobj");
  // The offset is recorded before each font and not after the procedure set, because without
  // embedded fonts no object follows and an extra entry would end up in the table.
  for (int n = 0; n < cidFonts; ++n) {
    RecordOffset();
    WriteCidFont(n, *document.CidFonts[static_cast<std::size_t>(n)], objects + 1 + 5 * n);
  }
  const int total = objects + 5 * cidFonts;

  // Taken before the "xref" line is written, since startxref has to point at that keyword.
  const std::int64_t xref = written_;
  Line("xref");
  // One more than the number of objects, because the table begins with the free entry for object
  // 0; /Size counts the same way.
  Line(PdfFormat("0 %d", {total + 1}));
  Line("0000000000 65535 f");
  // Readers find entries by position, so each must be exactly 20 bytes: ten digits, a space, five
  // digits, a space, the letter and the two-byte line end.
  for (const std::string& offset : offsets_) Line(offset + " 00000 n");
  Line("trailer");
  Line("<<");
  Line(PdfFormat("/Size %d", {total + 1}));
  Line("/Root 1 0 R");
  Line(PdfFormat("/Info %d 0 R", {infoObject}));
  Line(">>");
  Line("startxref");
  Line(PdfFormat("%d", {xref}));
  Line("%%EOF");
}
