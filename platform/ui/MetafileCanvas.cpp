/*
 * Records drawing calls as enhanced-metafile records in bytes_ and hands the finished picture to a
 * TMetafile. The constructor writes a header with zeros where totals belong; Close fills them in
 * and passes the bytes on, so the metafile changes only then. Drawing methods other than
 * DoSetPixel first flush the gathered pixels, which keeps the records in drawing order. They then
 * record the pen, brush, font or background settings they depend on, if these differ from the last
 * recorded ones, write their own record and widen the bounds.
 */
#include "MetafileCanvas.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "Bitmap.h"
#include "Metafile.h"
#include "MetafileWalker.h"

namespace {

// The raster operation of each pen mode, in TPenMode order.
constexpr std::uint32_t kRop2[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

// Mode is left out because SyncPen records it separately; a change of mode alone needs no new pen
// object.
bool SamePen(const TPen& a, const TPen& b) {
  return a.Color == b.Color && a.Width == b.Width && a.Style == b.Style;
}

bool SameBrush(const TBrush& a, const TBrush& b) {
  return a.Color == b.Color && a.Style == b.Style;
}

// Color is left out because SyncFont records the text colour separately, so recolouring text
// creates no new font.
bool SameFont(const TFont& a, const TFont& b) {
  return a.Name == b.Name && a.Height() == b.Height() && a.Style == b.Style && a.Orientation == b.Orientation &&
         a.Charset == b.Charset;
}

// True when all coordinates can go into the compact 16-bit point records. One coordinate of 32768
// is enough to make it false.
bool Fits16(const std::vector<TPoint>& points) {
  return std::all_of(points.begin(), points.end(), [](const TPoint& p) {
    return p.X >= -32768 && p.X <= 32767 && p.Y >= -32768 && p.Y <= 32767;
  });
}

}  // namespace

// Writes the header in the fixed field order of the format, then the description text straight
// behind it. The metafile is held by reference and is written to on closing, so it must outlive
// this canvas.
TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, const std::string& createdBy, const std::string& description)
    : metafile_(metafile), createdBy_(createdBy), description_(description), out_(bytes_) {
  bytes_.reserve(4096);
  std::u16string text;
  // Both strings are zero-terminated and one more zero ends the list: "A" and "B" become A, 0, B,
  // 0, 0, a count of 5 units. With only a description, the first string is empty, so the
  // description still comes second, where TMetafile::Description looks for it.
  if (!createdBy.empty() || !description.empty()) {
    text = Utf8ToUtf16(createdBy);
    text.push_back(0);
    text += Utf8ToUtf16(description);
    text.push_back(0);
    text.push_back(0);
  }
  out_.Begin(emf::EMR_HEADER);
  for (int i = 0; i < 8; ++i) out_.I(0);  // bounds and frame, set on closing
  out_.U(emf::kSignature);
  out_.U(emf::kVersion);
  out_.U(0);  // bytes
  out_.U(0);  // records
  out_.H(0);  // handles
  out_.H(0);
  out_.U(static_cast<std::uint32_t>(text.size()));
  out_.U(text.empty() ? 0 : emf::kHeaderSize);
  out_.U(0);  // palette entries
  out_.I(emf::kDevicePixelsX);
  out_.I(emf::kDevicePixelsY);
  out_.I(emf::kDeviceMillimetersX);
  out_.I(emf::kDeviceMillimetersY);
  out_.U(0);  // pixel format
  out_.U(0);
  out_.U(0);  // OpenGL
  out_.I(emf::kDeviceMillimetersX * 1000);
  out_.I(emf::kDeviceMillimetersY * 1000);
  for (char16_t c : text) out_.H(c);
  out_.End();
  out_.Record(emf::EMR_SETMAPMODE, emf::MM_TEXT);
  out_.Record(emf::EMR_SETTEXTALIGN, emf::TA_TOP | emf::TA_LEFT);
}

// Closing here means that letting the canvas go out of scope is enough to deliver the picture.
TMetafileCanvas::~TMetafileCanvas() {
  Close();
}

// Finishes the recording once; further calls do nothing. The pixels are flushed first so that
// their records come before the end-of-file record.
void TMetafileCanvas::Close() {
  if (closed_) return;
  FlushPixels();
  closed_ = true;
  // The three values are no palette entries, their offset, and the record's own size: 8 bytes of
  // type and size plus 3 times 4 make 20.
  out_.Record(emf::EMR_EOF, 0, 16, 20);
  // Taken only after the last record is written, since appending may move the buffer. The byte and
  // record totals below also have to include the end-of-file record.
  std::uint8_t* h = bytes_.data();
  emf::Put32(h + emf::kBoundsAt, static_cast<std::uint32_t>(boundsLeft_));
  emf::Put32(h + emf::kBoundsAt + 4, static_cast<std::uint32_t>(boundsTop_));
  emf::Put32(h + emf::kBoundsAt + 8, static_cast<std::uint32_t>(boundsRight_));
  emf::Put32(h + emf::kBoundsAt + 12, static_cast<std::uint32_t>(boundsBottom_));
  emf::Put32(h + emf::kBytesAt, static_cast<std::uint32_t>(bytes_.size()));
  emf::Put32(h + emf::kRecordsAt, out_.Records());
  // The handle count is a 16-bit field, stored low byte first.
  h[emf::kHandlesAt] = handleCount_ & 0xFF;
  h[emf::kHandlesAt + 1] = (handleCount_ >> 8) & 0xFF;
  // A size set on the metafile beforehand wins. Otherwise the picture reaches from 0 to the last
  // drawn pixel: the bounds are inclusive, so a single pixel at (9, 4) gives 10 by 5. Drawing
  // wholly at negative coordinates gives 0.
  const int width = metafile_.Width() > 0 ? metafile_.Width() : std::max(boundsRight_ + 1, 0);
  const int height = metafile_.Height() > 0 ? metafile_.Height() : std::max(boundsBottom_ + 1, 0);
  metafile_.SetRecorded(std::move(bytes_), width, height);
  bytes_.clear();
}

// Made on first use and kept, at the 96 pixels per inch that metafile sizes are counted in.
const TTextMeasurer& TMetafileCanvas::DefaultMeasurer() const {
  if (!measurer_) measurer_ = std::make_unique<TQtTextMeasurer>(96);
  return *measurer_;
}

// Prefers the handle freed last, so the table stays small in a long recording. handleCount_ grows
// only when no handle is free and ends up in the header as the table size.
std::uint32_t TMetafileCanvas::NewHandle() {
  if (!freeHandles_.empty()) {
    const std::uint32_t h = freeHandles_.back();
    freeHandles_.pop_back();
    return h;
  }
  return handleCount_++;
}

// Selects the new object and deletes the one it replaces.
void TMetafileCanvas::ReplaceObject(std::uint32_t& current, std::uint32_t next) {
  // The order matters: an object must not be deleted while it is selected. A current handle of 0
  // means none of this kind has been recorded yet, so there is nothing to delete. As the new
  // handle is taken before the old one is freed, each change needs one spare: a pen going from 1
  // to 2 frees 1 for the next object.
  out_.Record(emf::EMR_SELECTOBJECT, next);
  if (current != 0) {
    out_.Record(emf::EMR_DELETEOBJECT, current);
    freeHandles_.push_back(current);
  }
  current = next;
}

// Compares the Pen field with the pen last recorded, so changing Pen costs nothing until something
// is drawn with it. penKnown_ forces the first pen out even if it equals the initial pen_.
void TMetafileCanvas::SyncPen() {
  if (!penKnown_ || !SamePen(pen_, Pen)) {
    const std::uint32_t h = NewHandle();
    out_.Record(emf::EMR_CREATEPEN, h, static_cast<std::uint32_t>(Pen.Style), Pen.Width, 0,
                ColorToRGB(Pen.Color) & 0xFFFFFF);
    ReplaceObject(penHandle_, h);
    pen_ = Pen;
    penKnown_ = true;
  }
  if (rop_ != Pen.Mode) {
    // The mask keeps the index inside the 16 entries of the table.
    out_.Record(emf::EMR_SETROP2, kRop2[Pen.Mode & 15]);
    rop_ = Pen.Mode;
  }
}

// Takes the brush as a parameter because DoFillRect selects a changed copy of Brush. brush_
// remembers what was really selected, so the next shape brings Brush back if the two differ.
void TMetafileCanvas::SelectBrush(const TBrush& brush) {
  if (brushKnown_ && SameBrush(brush_, brush)) return;
  const std::uint32_t h = NewHandle();
  const std::uint32_t style = brush.Style == bsSolid   ? emf::BS_SOLID
                              : brush.Style == bsClear ? emf::BS_NULL
                                                       : emf::BS_HATCHED;
  // Hatches are numbered from bsHorizontal, which gives 0, the style after it 1, and so on. Solid
  // and clear brushes get 0.
  const std::uint32_t hatch = brush.Style >= bsHorizontal ? static_cast<std::uint32_t>(brush.Style - bsHorizontal) : 0;
  out_.Record(emf::EMR_CREATEBRUSHINDIRECT, h, style, ColorToRGB(brush.Color) & 0xFFFFFF, hatch);
  ReplaceObject(brushHandle_, h);
  brush_ = brush;
  brushKnown_ = true;
}

void TMetafileCanvas::SyncBackground() {
  // The player's canvas gets the same brush, so recording whether the background is filled
  // (and with which colour) reproduces the gaps of hatches, styled pens and text cells.
  const std::uint32_t mode = OpaqueBackground() ? emf::OPAQUE : emf::TRANSPARENT;
  // Mode and colour are compared separately, so a change of one writes one record.
  if (mode != bkMode_) {
    out_.Record(emf::EMR_SETBKMODE, mode);
    bkMode_ = mode;
  }
  const TColor color = ColorToRGB(BackgroundColor()) & 0xFFFFFF;
  if (color != bkColor_) {
    out_.Record(emf::EMR_SETBKCOLOR, color);
    bkColor_ = color;
  }
}

// Must run before the shape's own record is begun: the settings are records themselves and apply
// to what follows them.
void TMetafileCanvas::SyncShape(bool pen, bool brush) {
  if (pen) SyncPen();
  if (brush) SelectBrush(Brush);
  SyncBackground();
}

// Records the font as a new object when anything but its colour changed, then the colour by
// itself. DoTextOut calls it before writing the text.
void TMetafileCanvas::SyncFont() {
  if (!fontKnown_ || !SameFont(font_, Font)) {
    const std::uint32_t h = NewHandle();
    out_.Begin(emf::EMR_EXTCREATEFONTINDIRECTW);
    out_.U(h);
    out_.I(Font.Height());
    // A width of 0 leaves the character width to the font. The next two values, the angle of the
    // line and of the characters, are the same, so letters turn with their line.
    out_.I(0);
    out_.I(Font.Orientation);
    out_.I(Font.Orientation);
    out_.I((Font.Style & fsBold) ? 700 : 400);
    const std::uint8_t flags[8] = {static_cast<std::uint8_t>((Font.Style & fsItalic) ? 1 : 0),
                                   static_cast<std::uint8_t>((Font.Style & fsUnderline) ? 1 : 0),
                                   static_cast<std::uint8_t>((Font.Style & fsStrikeOut) ? 1 : 0),
                                   static_cast<std::uint8_t>(Font.Charset),
                                   0,
                                   0,
                                   3,  // non-antialiased quality
                                   0};
    out_.Raw(flags, 8);
    std::u16string face = Utf8ToUtf16(Font.Name);
    // The name field always takes 32 units: short names are filled up with zeros, long ones cut to
    // 31 so that the terminating zero fits.
    face.resize(32);
    face[31] = 0;
    for (char16_t c : face) out_.H(c);
    out_.End();
    ReplaceObject(fontHandle_, h);
    font_ = Font;
    fontKnown_ = true;
  }
  const TColor color = ColorToRGB(Font.Color) & 0xFFFFFF;
  if (color != textColor_) {
    out_.Record(emf::EMR_SETTEXTCOLOR, color);
    textColor_ = color;
  }
}

// Widens the picture's bounds, which include their right and bottom edges. A right edge left of
// the left one marks them as still empty, and the first point then replaces them instead of being
// merged.
void TMetafileCanvas::Include(int x, int y) {
  if (boundsRight_ < boundsLeft_) {
    boundsLeft_ = boundsRight_ = x;
    boundsTop_ = boundsBottom_ = y;
    return;
  }
  boundsLeft_ = std::min(boundsLeft_, x);
  boundsTop_ = std::min(boundsTop_, y);
  boundsRight_ = std::max(boundsRight_, x);
  boundsBottom_ = std::max(boundsBottom_, y);
}

// Accepts corners in either order. A rectangle's right and bottom edges lie outside it, hence the
// 1 taken off: {10, 10, 20, 15} includes (10, 10) and (19, 14).
void TMetafileCanvas::Include(const TRect& r) {
  Include(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom));
  Include(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1);
}

void TMetafileCanvas::DoLine(TPoint from, TPoint to) {
  if (!Open()) return;
  FlushPixels();
  SyncShape(true, true);
  // A line that starts where the last one ended needs no move: (0, 0) to (10, 0) and on to (10, 5)
  // is one move and two line records. position_ must therefore follow every record that moves the
  // current position.
  if (!positionKnown_ || !(position_ == from)) out_.Record(emf::EMR_MOVETOEX, from.X, from.Y);
  out_.Record(emf::EMR_LINETO, to.X, to.Y);
  position_ = to;
  positionKnown_ = true;
  Include(from.X, from.Y);
  Include(to.X, to.Y);
}

void TMetafileCanvas::DoRectangle(const TRect& r) {
  if (!Open()) return;
  FlushPixels();
  SyncShape(true, true);
  out_.Record(emf::EMR_RECTANGLE, r.Left, r.Top, r.Right, r.Bottom);
  Include(r);
}

// Fills with the given colour but in the style of Brush, so hatches stay hatches. The background
// settings come from Brush itself, not from the changed copy.
void TMetafileCanvas::DoFillRect(const TRect& r, TColor color) {
  if (!Open() || r.IsEmpty()) return;
  FlushPixels();
  SyncBackground();
  TBrush fill = Brush;
  fill.Color = color;
  // A clear brush would paint nothing, while a fill is expected to show its colour.
  if (fill.Style == bsClear) fill.Style = bsSolid;
  SelectBrush(fill);
  // A pattern fill of the selected brush (how a device records a filled rectangle).
  WriteBlt(r, emf::PATCOPY);
  Include(r);
}

// Writes a block transfer without a source bitmap, so it suits only raster operations that need
// none, such as PATCOPY and DSTINVERT. It does not touch the bounds; the callers include their own
// area.
void TMetafileCanvas::WriteBlt(const TRect& r, std::uint32_t rop) {
  out_.Begin(emf::EMR_BITBLT);
  out_.I(r.Left);
  out_.I(r.Top);
  // The record's bounds include their last pixel, while the destination below is given as a corner
  // with width and height.
  out_.I(r.Right - 1);
  out_.I(r.Bottom - 1);
  out_.I(r.Left);
  out_.I(r.Top);
  out_.I(r.Width());
  out_.I(r.Height());
  out_.U(rop);
  out_.I(0);
  out_.I(0);
  // The six floats are the identity transform.
  out_.F(1);
  out_.F(0);
  out_.F(0);
  out_.F(1);
  out_.F(0);
  out_.F(0);
  for (int i = 0; i < 6; ++i) out_.U(0);  // background colour, usage, no source bitmap
  out_.End();
}

void TMetafileCanvas::DoFrameRect(const TRect& r) {
  if (!Open() || r.IsEmpty()) return;
  FlushPixels();
  // Four one-pixel strips in the brush colour, solid whatever the brush's style.
  const TBrush saved = Brush;
  // DoFillRect takes the style, and SyncBackground the background, from Brush, so the field itself
  // is changed for the four calls and put back afterwards.
  Brush.Style = bsSolid;
  const TColor c = Brush.Color;
  // For {0, 0, 10, 5} the strips are row 0, row 4, column 0 and column 9. They overlap at the
  // corners, which does not show in a solid fill.
  DoFillRect({r.Left, r.Top, r.Right, r.Top + 1}, c);
  DoFillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
  DoFillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, c);
  DoFillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, c);
  Brush = saved;
}

void TMetafileCanvas::DoEllipse(const TRect& r) {
  if (!Open()) return;
  FlushPixels();
  SyncShape(true, true);
  out_.Record(emf::EMR_ELLIPSE, r.Left, r.Top, r.Right, r.Bottom);
  Include(r);
}

void TMetafileCanvas::DoArc(ArcKind kind, const TRect& box, TPoint start, TPoint end) {
  if (!Open()) return;
  FlushPixels();
  SyncShape(true, true);
  out_.Record(kind == ArcKind::Pie ? emf::EMR_PIE : emf::EMR_ARC, box.Left, box.Top, box.Right, box.Bottom, start.X,
              start.Y, end.X, end.Y);
  // The whole box counts towards the bounds, even where the arc or pie covers only part of it.
  Include(box);
}

void TMetafileCanvas::DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  if (!Open()) return;
  FlushPixels();
  SyncShape(true, true);
  out_.Record(emf::EMR_ROUNDRECT, r.Left, r.Top, r.Right, r.Bottom, cornerWidth, cornerHeight);
  Include(r);
}

// Needs at least one point, as points[0] starts the bounds; both callers return early on an empty
// list. If all points fit, each takes 4 bytes instead of 8; a single one out of range puts the
// whole list into 32 bits.
void TMetafileCanvas::WritePoints(std::uint32_t type16, std::uint32_t type32, const std::vector<TPoint>& points) {
  int l = points[0].X, t = points[0].Y, r = l, b = t;
  for (const TPoint& p : points) {
    l = std::min(l, p.X);
    t = std::min(t, p.Y);
    r = std::max(r, p.X);
    b = std::max(b, p.Y);
  }
  const bool small = Fits16(points);
  out_.Begin(small ? type16 : type32);
  out_.I(l);
  out_.I(t);
  out_.I(r);
  out_.I(b);
  out_.U(static_cast<std::uint32_t>(points.size()));
  for (const TPoint& p : points) {
    if (small) {
      // The cast keeps the low 16 bits, so -1 is stored as 0xFFFF and reads back as -1.
      out_.H(static_cast<std::uint16_t>(p.X));
      out_.H(static_cast<std::uint16_t>(p.Y));
    } else {
      out_.I(p.X);
      out_.I(p.Y);
    }
  }
  out_.End();
  Include(l, t);
  Include(r, b);
}

void TMetafileCanvas::DoPolygon(const std::vector<TPoint>& points) {
  if (!Open() || points.empty()) return;
  FlushPixels();
  SyncShape(true, true);
  WritePoints(emf::EMR_POLYGON16, emf::EMR_POLYGON, points);
}

// Like DoPolygon, this leaves position_ alone, because neither record uses or moves the current
// position.
void TMetafileCanvas::DoPolyline(const std::vector<TPoint>& points) {
  if (!Open() || points.empty()) return;
  FlushPixels();
  SyncShape(true, true);
  WritePoints(emf::EMR_POLYLINE16, emf::EMR_POLYLINE, points);
}

std::vector<int> TMetafileCanvas::CharacterAdvances(const std::string& text, std::uint32_t units, int width) {
  // Each character's advance is what it adds to the width of the text before it, so that
  // the advances add up to the text's width and keep the font's own spacing and kerning.
  // A character beyond the 16-bit range takes two units; the second advances nothing.
  std::vector<int> advances;
  advances.reserve(units);
  int before = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The first byte of a UTF-8 character gives its length. A stray continuation byte (0x80 to
    // 0xBF) counts as one, so the loop always moves forward.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    at = std::min(text.size(), at + length);
    // Measures the text up to and including this character. If "A" is 10 wide and "AV" 18, the
    // advances are 10 and 8.
    const int through = TextExtent(text.substr(0, at)).cx;
    advances.push_back(through - before);
    before = through;
    if (length == 4) advances.push_back(0);
  }
  // The text record needs exactly one advance per UTF-16 unit, so a list of another length cannot
  // be used.
  if (advances.size() == units) return advances;
  // Text that does not decode one unit per character as above: its width spread evenly.
  advances.assign(units, 0);
  // The last unit takes the remainder: a width of 10 over 3 units gives 3, 3 and 4. With no units
  // the loop does not run, so nothing is divided by zero.
  for (std::uint32_t i = 0; i < units; ++i)
    advances[i] = width / static_cast<int>(units) + (i + 1 == units ? width % static_cast<int>(units) : 0);
  return advances;
}

void TMetafileCanvas::DoTextOut(int x, int y, const std::string& text, const TRect* opaqueRect) {
  if (!Open()) return;
  FlushPixels();
  SyncFont();
  SyncBackground();
  const std::u16string units = Utf8ToUtf16(text);
  const TSize size = TextExtent(text);
  const TRect cell{x, y, x + size.cx, y + size.cy};
  const TRect bounds = opaqueRect ? *opaqueRect : cell;
  const std::uint32_t n = static_cast<std::uint32_t>(units.size());
  // Rounds the string up to whole 4-byte words, where the advances begin: 3 units are 6 bytes,
  // padded to 8, which puts the advances at 76 + 8 = 84. The Pad call after the string has to
  // produce the same gap.
  const std::uint32_t stringBytes = (n * 2 + 3) & ~3u;
  out_.Begin(emf::EMR_EXTTEXTOUTW);
  out_.I(bounds.Left);
  out_.I(bounds.Top);
  out_.I(bounds.Right - 1);
  out_.I(bounds.Bottom - 1);
  out_.U(emf::GM_COMPATIBLE);
  out_.F(0);
  out_.F(0);
  out_.I(x);
  out_.I(y);
  out_.U(n);
  // Offsets count from the start of the record. The fields before the string, type and size
  // included, take 76 bytes, so adding or removing a field changes this number and the advances
  // offset.
  out_.U(76);  // string offset
  out_.U(opaqueRect ? emf::ETO_OPAQUE : 0);
  out_.I(opaqueRect ? opaqueRect->Left : 0);
  out_.I(opaqueRect ? opaqueRect->Top : 0);
  out_.I(opaqueRect ? opaqueRect->Right : 0);
  out_.I(opaqueRect ? opaqueRect->Bottom : 0);
  out_.U(n > 0 ? 76 + stringBytes : 0);  // advances offset
  for (char16_t c : units) out_.H(c);
  out_.Pad();
  for (int advance : CharacterAdvances(text, n, size.cx)) out_.I(advance);
  out_.End();
  Include(bounds);
}

void TMetafileCanvas::WriteImage(const TRect& dest, const QImage& source) {
  if (source.isNull() || dest.IsEmpty()) return;
  // The mode stays in force during playback, so one record before the first image is enough.
  if (!stretchModeSet_) {
    out_.Record(emf::EMR_SETSTRETCHBLTMODE, emf::COLORONCOLOR);
    stretchModeSet_ = true;
  }
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  const int w = image.width(), h = image.height();
  // Bitmap rows are filled up to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as
  // 16.
  const std::uint32_t rowBytes = static_cast<std::uint32_t>((w * 3 + 3) & ~3);
  const std::uint32_t bits = rowBytes * static_cast<std::uint32_t>(h);
  out_.Begin(emf::EMR_STRETCHDIBITS);
  out_.I(dest.Left);
  out_.I(dest.Top);
  out_.I(dest.Right - 1);
  out_.I(dest.Bottom - 1);
  out_.I(dest.Left);
  out_.I(dest.Top);
  out_.I(0);
  out_.I(0);
  out_.I(w);
  out_.I(h);
  // The bitmap header starts at byte 80, behind the record's fixed fields, and is 40 bytes long,
  // so the pixels start at 120.
  out_.U(80);
  out_.U(40);
  out_.U(120);
  out_.U(bits);
  out_.U(0);  // RGB colours
  out_.U(emf::SRCCOPY);
  out_.I(dest.Width());
  out_.I(dest.Height());
  out_.U(40);
  out_.I(w);
  out_.I(h);
  out_.H(1);
  out_.H(24);
  out_.U(0);
  out_.U(bits);
  out_.I(3780);
  out_.I(3780);
  out_.U(0);
  out_.U(0);
  std::vector<std::uint8_t> row(rowBytes, 0);
  // A positive height in the bitmap header means that the bottom row comes first. Qt keeps red,
  // green, blue, the bitmap wants blue, green, red, so the outer two bytes are swapped. The
  // padding at the end of row stays zero from its creation.
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* src = image.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = src[3 * x + 2];
      row[3 * x + 1] = src[3 * x + 1];
      row[3 * x + 2] = src[3 * x];
    }
    out_.Raw(row.data(), rowBytes);
  }
  out_.End();
  Include(dest);
}

void TMetafileCanvas::DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) {
  if (!Open() || bitmap.Empty()) return;
  FlushPixels();
  WriteImage(dest, bitmap.Image());
}

// Stores a snapshot of the source, so later drawing on it does not alter the recording. A source
// canvas without a backing image records nothing.
void TMetafileCanvas::DoCopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  if (!Open()) return;
  FlushPixels();
  const QImage* image = source.BackingImage();
  if (!image || sourceRect.IsEmpty()) return;
  WriteImage(dest, image->copy(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()));
}

// A recording holds records, not a raster, so there is no pixel to read back.
TColor TMetafileCanvas::DoGetPixel(int, int) const {
  return CLR_INVALID;
}

void TMetafileCanvas::DoSetPixel(int x, int y, TColor color) {
  if (!Open()) return;
  // Pixels set one after another in rows (an image drawn pixel by pixel) are gathered and
  // written as one image; a pixel that goes back up, back left in its row or off to the right
  // of the group starts a new group.
  if (!pixels_.empty()) {
    // Within a group, pixels only move right in a row or down to a later one, so no position
    // occurs twice. Setting the same pixel again starts a new group, which is written later and so
    // wins.
    const PendingPixel& last = pixels_.back();
    const bool continues = (y == last.Y && x > last.X) ||
                           (y > last.Y && y <= last.Y + kPixelRowGap && x <= pixelBounds_.Right + kPixelRowGap);
    // Only the lower edge needs a check for height, because a pixel above the last one has already
    // ended the group.
    const bool fits = std::max(pixelBounds_.Right, x) - std::min(pixelBounds_.Left, x) < kPixelGroupSize &&
                      y - pixelBounds_.Top < kPixelGroupSize;
    if (!continues || !fits) FlushPixels();
  }
  // Unlike the rectangles passed to the other methods, pixelBounds_ includes its right and bottom
  // edges; one pixel has equal edges.
  if (pixels_.empty()) pixelBounds_ = TRect{x, y, x, y};
  pixelBounds_.Left = std::min(pixelBounds_.Left, x);
  pixelBounds_.Right = std::max(pixelBounds_.Right, x);
  pixelBounds_.Bottom = std::max(pixelBounds_.Bottom, y);
  pixels_.push_back({x, y, static_cast<std::uint32_t>(ColorToRGB(color) & 0xFFFFFF)});
  // The bounds grow at once, so FlushPixels does not have to widen them.
  Include(x, y);
}

// Writes the gathered pixels and empties the list. It does not ask whether the canvas is open, so
// Close can rely on it. Any new method that writes records should call it first, or older pixels
// would be drawn over newer shapes.
void TMetafileCanvas::FlushPixels() {
  if (pixels_.empty()) return;
  const int w = pixelBounds_.Right - pixelBounds_.Left + 1, h = pixelBounds_.Bottom - pixelBounds_.Top + 1;
  // A few scattered pixels stay pixel records; a group that covers at least a sixteenth of its
  // rectangle (a picture, even a thin outline) becomes one image with the unset pixels
  // transparent.
  if (pixels_.size() < 2 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > 16 * pixels_.size()) {
    // Two pixels in a 10 by 4 box stay single records, since 40 is more than 16 * 2; three in the
    // same box become an image, as 40 is not more than 48.
    for (const PendingPixel& p : pixels_) out_.Record(emf::EMR_SETPIXELV, p.X, p.Y, p.Rgb);
    pixels_.clear();
    return;
  }
  // 32-bit bottom-up rows, blue, green, red, alpha; alpha 255 or 0 (premultiplied as is).
  const std::uint32_t bits = static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h) * 4;
  // Zero bytes mean alpha 0, so positions without a pixel stay transparent and let the picture
  // below show through.
  std::vector<std::uint8_t> image(bits, 0);
  for (const PendingPixel& p : pixels_) {
    // Rows run from the bottom up: in a group 3 rows high, the top row gets index 2.
    const std::size_t row = static_cast<std::size_t>(h - 1 - (p.Y - pixelBounds_.Top));
    std::uint8_t* px = image.data() + (row * static_cast<std::size_t>(w) + static_cast<std::size_t>(p.X - pixelBounds_.Left)) * 4;
    // Rgb holds red in its lowest byte and blue in its third, so pure red, 0x0000FF, becomes the
    // bytes 0, 0, 255, 255.
    px[0] = (p.Rgb >> 16) & 0xFF;
    px[1] = (p.Rgb >> 8) & 0xFF;
    px[2] = p.Rgb & 0xFF;
    px[3] = 0xFF;
  }
  out_.Begin(emf::EMR_ALPHABLEND);
  out_.I(pixelBounds_.Left);
  out_.I(pixelBounds_.Top);
  // No 1 is taken off here, because pixelBounds_ already includes its last column and row.
  out_.I(pixelBounds_.Right);
  out_.I(pixelBounds_.Bottom);
  out_.I(pixelBounds_.Left);  // destination
  out_.I(pixelBounds_.Top);
  out_.I(w);
  out_.I(h);
  out_.U(emf::kBlendSourceAlpha);
  out_.I(0);  // source origin
  out_.I(0);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) out_.F(f);  // source transform
  out_.U(0);  // background colour
  out_.U(0);  // RGB colours
  // The fixed fields of this record end at byte 108; the 40-byte bitmap header follows and the
  // pixels start at 148.
  out_.U(108);
  out_.U(40);
  out_.U(148);
  out_.U(bits);
  out_.I(w);  // source size
  out_.I(h);
  out_.U(40);
  out_.I(w);
  out_.I(h);
  out_.H(1);
  out_.H(32);
  out_.U(0);
  out_.U(bits);
  out_.I(3780);
  out_.I(3780);
  out_.U(0);
  out_.U(0);
  out_.Raw(image.data(), bits);
  out_.End();
  pixels_.clear();
}

// Flushing first makes earlier pixels play under the clip they were set with. A clip draws
// nothing, so the bounds stay as they are.
void TMetafileCanvas::DoSetClip(const TClipRegion& clip) {
  if (!Open()) return;
  FlushPixels();
  if (!clip.Active()) {
    out_.Record(emf::EMR_EXTSELECTCLIPRGN, 0, emf::RGN_COPY);
    return;
  }
  if (clip.Ellipses.empty()) {
    // The intersect record can only narrow the current clip, so the old one is removed first;
    // without that, a clip of columns 0 to 10 followed by one of 20 to 30 would leave nothing.
    // Reading clip.Rect relies on an active clip without ellipses having a rectangle.
    out_.Record(emf::EMR_EXTSELECTCLIPRGN, 0, emf::RGN_COPY);
    out_.Record(emf::EMR_INTERSECTCLIPRECT, clip.Rect->Left, clip.Rect->Top, clip.Rect->Right, clip.Rect->Bottom);
    return;
  }
  // The exact region for our player, then the region as rectangles for any reader.
  out_.Begin(emf::EMR_GDICOMMENT);
  // The byte count covers the identifier, the rectangle flag, the rectangle, the ellipse count and
  // 16 bytes per ellipse: 44 for one ellipse. It must match what is written below.
  out_.U(static_cast<std::uint32_t>(4 + 4 + 16 + 4 + 16 * clip.Ellipses.size()));
  out_.U(emf::kClipComment);
  const TRect none{0, 0, 0, 0};
  const TRect& rect = clip.Rect ? *clip.Rect : none;
  // The flag tells a missing rectangle from an empty one, as both are written as four numbers.
  out_.U(clip.Rect ? 1 : 0);
  out_.I(rect.Left);
  out_.I(rect.Top);
  out_.I(rect.Right);
  out_.I(rect.Bottom);
  out_.U(static_cast<std::uint32_t>(clip.Ellipses.size()));
  for (const TRect& e : clip.Ellipses) {
    out_.I(e.Left);
    out_.I(e.Top);
    out_.I(e.Right);
    out_.I(e.Bottom);
  }
  out_.End();
  const std::vector<TRect> rects = clip.Rectangles();
  const std::optional<TRect> bounds = clip.Bounds();
  const TRect b = bounds ? *bounds : none;
  out_.Begin(emf::EMR_EXTSELECTCLIPRGN);
  // 32 bytes of region header plus 16 per rectangle: three rectangles make 80.
  out_.U(static_cast<std::uint32_t>(32 + 16 * rects.size()));
  out_.U(emf::RGN_COPY);
  out_.U(32);  // region header: size, type (rectangles), count, bytes, bounds
  out_.U(1);
  out_.U(static_cast<std::uint32_t>(rects.size()));
  out_.U(static_cast<std::uint32_t>(16 * rects.size()));
  out_.I(b.Left);
  out_.I(b.Top);
  out_.I(b.Right);
  out_.I(b.Bottom);
  for (const TRect& r : rects) {
    out_.I(r.Left);
    out_.I(r.Top);
    out_.I(r.Right);
    out_.I(r.Bottom);
  }
  out_.End();
}

void TMetafileCanvas::DoFocusRect(const TRect& rect) {
  if (!Open()) return;
  FlushPixels();
  // Our player draws the focus rectangle itself; other readers invert its pixels one by one.
  const std::vector<TPoint> pixels = FocusRectPixels(rect);
  // The 24 bytes are the identifier, the four edges and the pixel count. The count says how many
  // one-pixel records follow, so nothing may be written between this comment and them.
  out_.Record(emf::EMR_GDICOMMENT, 24, emf::kFocusComment, rect.Left, rect.Top, rect.Right, rect.Bottom,
              static_cast<std::uint32_t>(pixels.size()));
  for (const TPoint& p : pixels) WriteBlt({p.X, p.Y, p.X + 1, p.Y + 1}, emf::DSTINVERT);
  Include(rect);
}
