#pragma once
// Writes a whole PDF 1.3 file in one pass from what the PDF filter collected: catalog,
// outlines, page tree, one page object and content stream per page, a TrueType font dictionary
// with its descriptor per font (measured now, not embedded), the information object, the
// procedure set, the cross-reference table and the trailer. Every line ends with CR LF.
//
// Object numbers with P pages and F fonts: 1 catalog, 2 outlines, 3 pages; page k at 2k + 2
// with its contents at 2k + 3; font n at 2P + 4 + 2n with its descriptor after it; the
// information object at 2P + 2F + 4 and the procedure set at 2P + 2F + 5.
//
// With Compress the content streams are deflated (zlib) and marked /FlateDecode. Each
// embedded CID font takes five objects after the procedure set: the composite font, its
// descendant, the descriptor, the font program (deflated) and the map to Unicode.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DateTimeType.h"
#include "RbPdfEmbeddedFont.h"
#include "RbPdfFontMetrics.h"
#include "RbPdfPage.h"

class TStream;

struct TRbPdfDocument {
  std::vector<TRbPdfPage> Pages;
  std::vector<TRbPdfFont> Fonts;
  std::string Subject, Creator = "BandReports", Title, Author;  // UTF-8
  TDateTime CreationDate = 0;
  bool Compress = false;
  // Fonts shown by glyph number (/C00, /C01, ...), embedded as subsets with a map back to the
  // characters; written after the procedure set, five objects each.
  std::vector<std::shared_ptr<TRbPdfEmbeddedFont>> CidFonts;
};

// Deflates bytes as a zlib stream (ERbError when zlib fails).
std::string RbPdfDeflate(const std::string& bytes);
// Four upper-case hexadecimal digits (the lowest 16 bits).
std::string RbPdfHex4(std::uint32_t value);
// A character as UTF-16BE in hexadecimal: four digits, eight for a surrogate pair.
std::string RbPdfUtf16Hex(char32_t character);

class TRbPdfDocumentWriter {
public:
  using FontMeasurer = std::function<TTFontrec(const TRbPdfFont&)>;
  // Fonts are measured with `measurer` (the installed fonts by default).
  explicit TRbPdfDocumentWriter(TStream& target, FontMeasurer measurer = MeasurePdfFont);

  void Write(const TRbPdfDocument& document);

  // The "/Encoding" value of a character set: the differences from byte 2 on, named from the
  // glyph table (a control character "space", a character without a name "/uniXXXX", a byte
  // that is no character ".notdef"), or the standard Windows encoding when the system cannot
  // convert the code page.
  static std::string EncodingText(int charset);
  // "D:YYYYMMDDHHmmSS".
  static std::string PdfDate(TDateTime value);

private:
  void Line(const std::string& text);
  void Bytes(const std::string& bytes);
  void RecordOffset();
  void WriteFont(int number, const TRbPdfFont& font, int objectNumber);
  void WriteCidFont(int number, const TRbPdfEmbeddedFont& font, int objectNumber);
  void Stream(const std::string& dictionary, const std::string& data);

  TStream& target_;
  FontMeasurer measurer_;
  std::int64_t written_ = 0;
  std::vector<std::string> offsets_;
};
