/*
 * Measures an installed font for a PDF font dictionary. MeasurePdfFont lets Qt pick the font,
 * copies its raw tables and collects one advance per code-page byte; PdfFontRecFromData then
 * scales everything to 1000 units per em. The second step needs no installed font, only the
 * collected data, with the advances in font units.
 */
#include "RbPdfFontMetrics.h"

#include <QFont>
#include <QRawFont>
#include <QString>

#include <cmath>
#include <vector>

#include "Exceptions.h"
#include "common/RbError.h"
#include "RbPdfCodePage.h"

namespace {

int U16(const std::string& table, std::size_t at) {
  // Reading past the end gives 0, so an absent table reads as zeros.
  if (at + 2 > table.size()) return 0;
  return (static_cast<unsigned char>(table[at]) << 8) | static_cast<unsigned char>(table[at + 1]);
}

int S16(const std::string& table, std::size_t at) {
  const int v = U16(table, at);
  return v >= 0x8000 ? v - 0x10000 : v;
}

}  // namespace

TTFontrec PdfFontRecFromData(const TRbPdfFontData& data) {
  if (data.Head.size() < 54) throw ERbError("GetFontData error");
  const int unitsPerEm = U16(data.Head, 18) > 0 ? U16(data.Head, 18) : 1000;
  const auto scale = [unitsPerEm](double v) { return static_cast<int>(std::lround(v * 1000.0 / unitsPerEm)); };
  TTFontrec rec;
  for (int i = 0; i < 4; ++i) rec.FontBBox[static_cast<std::size_t>(i)] = scale(S16(data.Head, 36 + 2 * i));
  const std::string& os2 = data.Os2;
  if (os2.size() >= 78) {
    rec.Ascent = scale(S16(os2, 68));
    rec.Descent = scale(S16(os2, 70));
    // Byte 30 is the high byte of the OS/2 family class. The flags add descriptor bits: 2 serif, 4
    // symbolic, 8 script, 32 nonsymbolic; a script face thus gets 40.
    switch (static_cast<unsigned char>(os2[30])) {
      case 0: case 12: rec.Flags = 4; break;
      case 8: rec.Flags = 32; break;
      case 10: rec.Flags = 40; break;
      default: rec.Flags = 34; break;
    }
    // Stem width estimated from the weight class, as readers do for fonts that give none.
    const int weight = U16(os2, 4);
    // Weight 400 gives 10 + 220 * 350 / 900, rounded to 96; weight 700 gives 169.
    rec.StemV = static_cast<int>(std::lround(10 + 220.0 * std::max(0, weight - 50) / 900.0));
  } else {
    // Without a usable OS/2 table, the top and bottom of the bounding box stand in for ascent and
    // descent.
    rec.Ascent = rec.FontBBox[3];
    rec.Descent = rec.FontBBox[1];
    rec.Flags = 34;
    rec.StemV = 80;
  }
  // The cap height exists only from table version 2 on; otherwise the ascent is used.
  rec.CapHeight = U16(os2, 0) >= 2 && os2.size() >= 90 ? scale(S16(os2, 88)) : rec.Ascent;
  if (data.Post.size() >= 8) {
    // The angle is a signed 16.16 fixed-point number: FFF4 0000 becomes -12 degrees.
    const auto fixed = static_cast<std::int32_t>((static_cast<std::uint32_t>(U16(data.Post, 4)) << 16) |
                                                 static_cast<std::uint32_t>(U16(data.Post, 6)));
    rec.ItalicAngle = fixed / 65536.0;
  }
  for (std::size_t c = 0; c < 256; ++c) rec.Widths[c] = scale(data.Advances[c]);
  return rec;
}

TTFontrec MeasurePdfFont(const TRbPdfFont& font) {
  QFont qfont(QString::fromStdString(MapFontName(font.Name)));
  qfont.setBold(font.Bold);
  qfont.setItalic(font.Italic);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  QRawFont raw = QRawFont::fromFont(qfont);
  TRbPdfFontData data;
  if (raw.isValid()) {
    data.Head = raw.fontTable("head").toStdString();
    data.Os2 = raw.fontTable("OS/2").toStdString();
    data.Post = raw.fontTable("post").toStdString();
  }
  // An invalid raw font leaves the table empty and ends here too.
  if (data.Head.size() < 54) throw ERbError("GetFontData error");
  // At a pixel size equal to the units per em, one pixel is one font unit, so the advances come
  // out unscaled. This must precede the advance query.
  raw.setPixelSize(U16(data.Head, 18) > 0 ? U16(data.Head, 18) : 1000);

  std::array<std::int32_t, 256> unicode{};
  // Without a code page table, each byte stands for the character of the same number.
  if (!PdfCodePageTable(PdfCodePageOfCharset(font.Charset), unicode))
    for (std::size_t c = 0; c < 256; ++c) unicode[c] = static_cast<std::int32_t>(c);
  // Exactly one UTF-16 unit is appended per byte, so glyph c belongs to byte c; surrogates are
  // replaced because two could merge into one glyph and shift the rest.
  QString text;
  for (std::size_t c = 0; c < 256; ++c) {
    const std::int32_t u = unicode[c];
    // A byte that is no character alone is measured as the font's missing glyph.
    text.append(u > 0 && u < 0x10000 && !QChar::isSurrogate(static_cast<char32_t>(u)) ? QChar(static_cast<char16_t>(u))
                                                                                        : QChar(0xFFFF));
  }
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  const QList<QPointF> advances =
      glyphs.size() == 256 ? raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics) : QList<QPointF>();
  if (advances.size() != 256)
    throw ERangeError("Font widths for \"" + font.Name + "\" not obtainable (the font has no advances)");
  for (int c = 0; c < 256; ++c) data.Advances[static_cast<std::size_t>(c)] = advances[c].x();
  return PdfFontRecFromData(data);
}
