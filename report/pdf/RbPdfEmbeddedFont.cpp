/*
 * Finds installed TrueType files through fontconfig and reads one through HarfBuzz, for its glyph
 * numbers, measurements, outlines and a reduced copy of the font program. The two static lookups
 * give a file path, which the constructor opens; the blob, face and font it makes are held until
 * destruction. Glyph answers a character's number, Use records it, and SubsetProgram builds from
 * the recorded glyphs, so it must run after the last text is placed. Measurements are read in font
 * units and pass through Scaled, while OutlinePath scales straight to points.
 */
#include "RbPdfEmbeddedFont.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <cmath>
#include <cstdio>

#include "Graphics.h"
#include "common/RbError.h"

namespace {

// A pattern without a format entry counts as not TrueType.
bool IsTrueType(FcPattern* font) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  return std::string(reinterpret_cast<const char*>(format)) == "TrueType";
}

// The string belongs to the pattern, so it is copied into the result before the caller destroys
// the pattern.
std::string FileOf(FcPattern* font) {
  FcChar8* file = nullptr;
  if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(file);
}

// The best installed match of a pattern that is a TrueType font, or empty.
std::string Match(FcPattern* pattern, bool bold, bool italic) {
  // The wishes must be in the pattern before the substitutions run, since those fill in only what
  // is still open and apply the configured rules.
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Asking for TrueType only favours such fonts in fontconfig's ranking; the answer can still have
  // another format, which is why it is tested again below.
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  std::string file = font && IsTrueType(font) ? FileOf(font) : std::string();
  if (font) FcPatternDestroy(font);
  // The pattern is used up here: a caller creates it, hands it over and must neither use nor
  // destroy it afterwards.
  FcPatternDestroy(pattern);
  return file;
}

std::string FamilyMatch(const std::string& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  return Match(pattern, bold, italic);
}

}  // namespace

std::string TRbPdfEmbeddedFont::FileFor(const std::string& family, bool bold, bool italic) {
  // Repeated calls are harmless: fontconfig keeps the configuration it has already loaded.
  FcInit();
  std::string file = FamilyMatch(MapFontName(family), bold, italic);
  if (file.empty()) file = FamilyMatch("DejaVu Sans", bold, italic);
  return file;
}

std::string TRbPdfEmbeddedFont::FileWith(char32_t character, bool bold, bool italic) {
  FcInit();
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  FcCharSetAddChar(set, character);
  FcPatternAddCharSet(pattern, FC_CHARSET, set);
  // The pattern keeps its own reference to the set, so this one can be dropped before matching.
  FcCharSetDestroy(set);
  const std::string file = Match(pattern, bold, italic);
  if (file.empty()) return {};
  // The best match need not hold the character; only one that does is answered.
  TRbPdfEmbeddedFont font(file);
  // The font opened for this test is closed again on return; only the path leaves the method.
  std::uint32_t glyph = 0;
  return font.Glyph(character, glyph) ? file : std::string();
}

TRbPdfEmbeddedFont::TRbPdfEmbeddedFont(const std::string& file) : file_(file) {
  blob_ = hb_blob_create_from_file_or_fail(file.c_str());
  if (!blob_) throw ERbError("The font file " + file + " cannot be read");
  face_ = hb_face_create(blob_, 0);
  font_ = hb_font_create(face_);
  upem_ = hb_face_get_upem(face_);
  // Scaled and OutlinePath divide by this value, so it must not be zero.
  if (upem_ == 0) upem_ = 1000;
  // A longer name is cut to 127 bytes and its terminator. What remains goes into a PDF name, so
  // blanks, delimiters and bytes outside printable ASCII are dropped: "Foo (Bar)" becomes
  // "FooBar".
  char name[128] = {0};
  unsigned size = sizeof name;
  hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
  for (const char* c = name; *c; ++c)
    if (*c > ' ' && *c < 127 && std::string("()<>[]{}/%#").find(*c) == std::string::npos) name_ += *c;
  // A PDF name must not end up empty when the font has no usable name.
  if (name_.empty()) name_ = "Font";
}

// Each destroy gives back the one reference taken in the constructor; copying is disabled, so no
// second object can give it back again.
TRbPdfEmbeddedFont::~TRbPdfEmbeddedFont() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
  hb_blob_destroy(blob_);
}

// Glyph 0 is the missing-glyph box, so a mapping to it counts as not found. On false the caller's
// `glyph` is left unchanged.
bool TRbPdfEmbeddedFont::Glyph(char32_t character, std::uint32_t& glyph) const {
  hb_codepoint_t g = 0;
  if (!hb_font_get_nominal_glyph(font_, character, &g) || g == 0) return false;
  glyph = g;
  return true;
}

// Font units to thousandths of an em, rounded to nearest: with 2048 units per em, 1024 gives 500.
int TRbPdfEmbeddedFont::Scaled(double units) const { return static_cast<int>(std::lround(units * 1000.0 / upem_)); }

// No scale is set on the font, so HarfBuzz answers in font units, as Scaled expects.
int TRbPdfEmbeddedFont::Advance(std::uint32_t glyph) const { return Scaled(hb_font_get_glyph_h_advance(font_, glyph)); }

namespace {
// Collects a glyph's outline as PDF path operators: quadratic curves become cubic ones.
struct OutlineSink {
  // The origin in points and the points per font unit; every coordinate reaches the path through
  // Point.
  double x = 0, y = 0, scale = 1;
  std::string path;
  void Point(float px, float py) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f %.2f ", x + px * scale, y + py * scale);
    path += buffer;
  }
};

void OutlineMoveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float px, float py, void*) {
  auto& sink = *static_cast<OutlineSink*>(data);
  sink.Point(px, py);
  sink.path += "m ";
}

void OutlineLineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float px, float py, void*) {
  auto& sink = *static_cast<OutlineSink*>(data);
  sink.Point(px, py);
  sink.path += "l ";
}

void OutlineQuadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t* state, float cx, float cy, float px, float py,
                        void*) {
  auto& sink = *static_cast<OutlineSink*>(data);
  // HarfBuzz keeps the current point in font units, like the arguments, so the control points are
  // worked out before Point scales them.
  const float x0 = state->current_x, y0 = state->current_y;
  // The cubic controls lie two thirds of the way from each end point to the quadratic control. On
  // one axis, start 0, control 300 and end 600 give 200 and 400.
  sink.Point(x0 + 2.0f / 3.0f * (cx - x0), y0 + 2.0f / 3.0f * (cy - y0));
  sink.Point(px + 2.0f / 3.0f * (cx - px), py + 2.0f / 3.0f * (cy - py));
  sink.Point(px, py);
  sink.path += "c ";
}

void OutlineCubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y,
                    float px, float py, void*) {
  auto& sink = *static_cast<OutlineSink*>(data);
  sink.Point(c1x, c1y);
  sink.Point(c2x, c2y);
  sink.Point(px, py);
  sink.path += "c ";
}

// Closing takes no coordinates; the leading points of the other operators are already written
// before their letter.
void OutlineClose(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  static_cast<OutlineSink*>(data)->path += "h ";
}
}  // namespace

std::string TRbPdfEmbeddedFont::OutlinePath(std::uint32_t glyph, double x, double y, double size) const {
  hb_draw_funcs_t* funcs = hb_draw_funcs_create();
  hb_draw_funcs_set_move_to_func(funcs, OutlineMoveTo, nullptr, nullptr);
  hb_draw_funcs_set_line_to_func(funcs, OutlineLineTo, nullptr, nullptr);
  hb_draw_funcs_set_quadratic_to_func(funcs, OutlineQuadraticTo, nullptr, nullptr);
  hb_draw_funcs_set_cubic_to_func(funcs, OutlineCubicTo, nullptr, nullptr);
  hb_draw_funcs_set_close_path_func(funcs, OutlineClose, nullptr, nullptr);
  OutlineSink sink;
  sink.x = x;
  sink.y = y;
  // At 12 points and 2048 units per em, a coordinate of 1024 lies 6 points from the origin.
  sink.scale = size / upem_;
  hb_font_get_glyph_shape(font_, glyph, funcs, &sink);
  hb_draw_funcs_destroy(funcs);
  return sink.path;
}

int TRbPdfEmbeddedFont::Ascent() const {
  hb_position_t v = 0;
  // When the font lacks the metric, HarfBuzz supplies a substitute value, so the result is not
  // checked.
  hb_ot_metrics_get_position_with_fallback(font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v);
  return Scaled(v);
}

int TRbPdfEmbeddedFont::Descent() const {
  hb_position_t v = 0;
  hb_ot_metrics_get_position_with_fallback(font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v);
  // Keeps the font's sign: a descender below the baseline is negative, as a PDF descriptor wants
  // it.
  return Scaled(v);
}

int TRbPdfEmbeddedFont::CapHeight() const {
  hb_position_t v = 0;
  hb_ot_metrics_get_position_with_fallback(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &v);
  return Scaled(v);
}

void TRbPdfEmbeddedFont::BoundingBox(int box[4]) const {
  hb_blob_t* head = hb_face_reference_table(face_, HB_TAG('h', 'e', 'a', 'd'));
  unsigned length = 0;
  const char* data = hb_blob_get_data(head, &length);
  for (int i = 0; i < 4; ++i) {
    box[i] = 0;
    // A missing or short table leaves the whole box at zero instead of reading past its end.
    if (length >= 54) {
      // The four values are big-endian signed 16-bit numbers at bytes 36, 38, 40 and 42; the bytes
      // FF 00 read as 65280 and become -256.
      const auto at = static_cast<std::size_t>(36 + 2 * i);
      const int v = (static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]);
      box[i] = Scaled(v >= 0x8000 ? v - 0x10000 : v);
    }
  }
  hb_blob_destroy(head);
}

std::string TRbPdfEmbeddedFont::SubsetProgram() const {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) throw ERbError("The font " + name_ + " cannot be subset");
  // Both sets belong to the input and go away with it, so they are not destroyed separately.
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  hb_set_add(glyphs, 0);
  hb_set_t* characters = hb_subset_input_unicode_set(input);
  for (const auto& [glyph, character] : used_) {
    hb_set_add(glyphs, glyph);
    // A glyph recorded with character 0 keeps its outline but adds nothing to the subset's
    // character map.
    if (character != 0) hb_set_add(characters, character);
  }
  // Glyph numbers stay as they are: the page's text refers to them. Without the hinting
  // programs the glyphs are drawn as the readers draw their own fonts, and the file is smaller.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  hb_face_t* subset = hb_subset_or_fail(face_, input);
  hb_subset_input_destroy(input);
  if (!subset) throw ERbError("The font " + name_ + " cannot be subset");
  hb_blob_t* blob = hb_face_reference_blob(subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  // The bytes are copied because the blob owns them and is released next.
  std::string program(data ? data : "", length);
  hb_blob_destroy(blob);
  hb_face_destroy(subset);
  if (program.empty()) throw ERbError("The font " + name_ + " cannot be subset");
  return program;
}
