#pragma once
// An installed TrueType font whose glyphs a PDF shows by number (a CID font with the identity
// encoding): it answers the glyph of a character and its advance, remembers the glyphs used
// with the characters they show, and gives a subset of the font program holding only those
// glyphs (glyph numbers kept), for embedding with a map back to the characters.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

class TRbPdfEmbeddedFont {
public:
  // The installed font file of a report font (its name mapped to an installed family, bold,
  // italic), a TrueType file; DejaVu Sans when the family has none. Empty when there is none.
  static std::string FileFor(const std::string& family, bool bold, bool italic);
  // An installed TrueType file with a glyph for the character, preferring `bold`/`italic`;
  // empty when none has one.
  static std::string FileWith(char32_t character, bool bold, bool italic);

  // ERbError when the file cannot be read as a font.
  explicit TRbPdfEmbeddedFont(const std::string& file);
  ~TRbPdfEmbeddedFont();
  TRbPdfEmbeddedFont(const TRbPdfEmbeddedFont&) = delete;
  TRbPdfEmbeddedFont& operator=(const TRbPdfEmbeddedFont&) = delete;

  const std::string& File() const { return file_; }
  // The font's PostScript name, blanks and delimiters removed.
  const std::string& PostScriptName() const { return name_; }
  // The glyph showing the character; false when the font has none.
  bool Glyph(char32_t character, std::uint32_t& glyph) const;
  // The glyph's advance in 1000 units per em.
  int Advance(std::uint32_t glyph) const;
  // Records a glyph as used for the character it shows (the first character kept); character
  // 0 for a glyph that shows none (the missing-glyph box).
  void Use(std::uint32_t glyph, char32_t character) { used_.emplace(glyph, character); }
  const std::map<std::uint32_t, char32_t>& Used() const { return used_; }

  // The glyph's outline as PDF path operators (m, l, c, h), for a font `size` points high
  // with its origin at (x, y) in points; empty for a glyph without an outline.
  std::string OutlinePath(std::uint32_t glyph, double x, double y, double size) const;

  // In 1000 units per em.
  int Ascent() const;
  int Descent() const;
  int CapHeight() const;
  // xMin, yMin, xMax, yMax of the "head" table.
  void BoundingBox(int box[4]) const;
  // The font program with only the glyphs used (and glyph 0) and its character map for the
  // characters they show; ERbError when it cannot be made.
  std::string SubsetProgram() const;

private:
  int Scaled(double units) const;
  std::string file_;
  std::string name_;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  unsigned upem_ = 1000;
  std::map<std::uint32_t, char32_t> used_;
};
