/*
 * Replays the records of an enhanced metafile as calls on a TCanvas, scaled into a target
 * rectangle. Play works out the scale, the allowed coordinate range and the object table, then
 * hands records to PlayRecord until the end-of-file record. Most setting records change only
 * state_, and a drawing record copies what it needs from there to the canvas just before it draws;
 * clip changes go to the canvas at once. Two private comment records carry an exact clip or a
 * focus rectangle and make the player pass over the ordinary records that repeat them. Playback
 * keeps its working data in members, so one player cannot run two Play calls at the same time.
 */
#include "MetafilePlayer.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "Bitmap.h"
#include "EmfFormat.h"
#include "Metafile.h"
#include "MetafileWalker.h"

namespace {

// Raster operation (1..16) -> pen mode.
constexpr TPenMode kPenModes[17] = {pmCopy, pmBlack, pmNotMerge, pmMaskNotPen, pmNotCopy, pmMaskPenNot,
                                    pmNot, pmXor, pmNotMask, pmMask, pmNotXor, pmNop,
                                    pmMergeNotPen, pmCopy, pmMergePenNot, pmMerge, pmWhite};

// An absent first rectangle means no limit, so the second is returned unchanged. Rectangles that
// don't overlap give one whose Left exceeds Right or Top exceeds Bottom; it is not normalized
// here.
TRect Intersect(const std::optional<TRect>& a, const TRect& b) {
  if (!a) return b;
  return TRect{std::max(a->Left, b.Left), std::max(a->Top, b.Top), std::min(a->Right, b.Right),
               std::min(a->Bottom, b.Bottom)};
}

// Narrows whatever clip the canvas has at the moment. A caller that wants to replace the clip must
// call ResetClip first.
void IntersectRegion(TCanvas& canvas, const TClipRegion& region) {
  if (region.Rect) canvas.IntersectClipRect(*region.Rect);
  for (const TRect& e : region.Ellipses) canvas.IntersectClipEllipse(e);
}

}  // namespace

// Keeps a reference, not a copy: the metafile must outlive the player. Its data and size are read
// anew in each Play.
TMetafilePlayer::TMetafilePlayer(const TMetafile& metafile) : metafile_(metafile) {}

namespace {
// Coordinates from the records are outside input: kept within a range the canvas handles.
constexpr double kCoordinateLimit = 1 << 24;
// A point is placed at most the target's size (kReachFactor times it, at least kMinimumReach
// pixels) beyond the target's edges: a damaged coordinate far outside the page then costs what a line across
// the page costs (a dotted line a billion pixels long would be drawn dot by dot). A page's own
// drawing stays on or near its target and is placed as recorded.
constexpr double kReachFactor = 1;
constexpr double kMinimumReach = 1000;
// Works in double, so origin plus value cannot overflow an int before the clamp. With origin 10,
// value 5 and scale 1.5 the offset 7.5 rounds to 8 and the result is 18. Requires low <= high, as
// std::clamp does.
int Place(int origin, std::int32_t value, double scale, bool identity, double low, double high) {
  const double v = identity ? double(origin) + value : origin + std::nearbyint(value * scale);
  return static_cast<int>(std::clamp(v, low, high));
}
}  // namespace

int TMetafilePlayer::X(std::int32_t x) const {
  return Place(rect_.Left, x, sx_, identity_, low_.X, high_.X);
}

int TMetafilePlayer::Y(std::int32_t y) const {
  return Place(rect_.Top, y, sy_, identity_, low_.Y, high_.Y);
}

// Reads 16 bytes as left, top, right, bottom. The caller must have checked that the record reaches
// that far. The edges are placed one by one, so a negative scale swaps their order.
TRect TMetafilePlayer::R(const std::uint8_t* p) const {
  return {X(emf::I32(p)), Y(emf::I32(p + 4)), X(emf::I32(p + 8)), Y(emf::I32(p + 12))};
}

// For extents, which have no origin: widths, heights and corner sizes. They are limited only by
// kCoordinateLimit, not by the reach that bounds points.
int TMetafilePlayer::Scaled(int length, bool horizontal) const {
  const double v = identity_ ? double(length) : std::nearbyint(length * (horizontal ? sx_ : sy_));
  return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

void TMetafilePlayer::Play(TCanvas& canvas, const TRect& rect) {
  const std::vector<std::uint8_t>& data = metafile_.Data();
  if (data.empty()) return;
  TMetafileWalker walker(data.data(), data.size());
  canvas_ = &canvas;
  rect_ = rect;
  const int w = metafile_.Width(), h = metafile_.Height();
  // A metafile without a usable width or height is played unscaled along that axis rather than
  // dividing by zero.
  sx_ = w > 0 ? double(rect.Width()) / w : 1.0;
  sy_ = h > 0 ? double(rect.Height()) / h : 1.0;
  // When both scales are exactly 1, coordinates skip the multiplication and rounding, and text
  // keeps its recorded font height.
  identity_ = sx_ == 1.0 && sy_ == 1.0;
  const double reach =
      kReachFactor * std::max({kMinimumReach, std::abs(double(rect.Width())), std::abs(double(rect.Height()))});
  const auto bound = [](double v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); };
  // For a target from (0, 0) to (800, 600) the reach is 1000, so points stay between (-1000,
  // -1000) and (1800, 1600). Taking the smaller and larger edge keeps low_ below high_ for a
  // mirrored rectangle too.
  low_ = {bound(std::min(rect.Left, rect.Right) - reach), bound(std::min(rect.Top, rect.Bottom) - reach)};
  high_ = {bound(std::max(rect.Left, rect.Right) + reach), bound(std::max(rect.Top, rect.Bottom) + reach)};
  // The caller's clip is remembered because ApplyClip intersects every recorded clip with it; a
  // metafile that resets its own clip still cannot draw outside the caller's.
  baseClip_ = canvas.ClipRegion();
  skipRegion_ = false;
  skipInverts_ = 0;
  // The header's handle count fixes the size of the table. Records that name a handle beyond it
  // are ignored, so the table does not grow during play.
  const std::uint16_t handles = emf::U16(data.data() + emf::kHandlesAt);
  objects_.assign(handles, Object{});

  // Copies of the caller's settings, since shapes and text overwrite the canvas's own. They are
  // put back after the last record.
  const TPen pen = canvas.Pen;
  const TBrush brush = canvas.Brush;
  const TFont font = canvas.Font;
  const TBkMode bkMode = canvas.BkMode;
  const TColor bkColor = canvas.BkColor;
  const TPoint position = canvas.PenPos;
  // Starting from default state and an empty save stack makes a second Play independent of how the
  // first one ended.
  state_ = State{};
  saved_.clear();
  for (const TMetafileRecord& r : walker.Records()) {
    if (r.Type == emf::EMR_EOF) break;
    PlayRecord(r);
  }
  canvas.Pen = pen;
  canvas.Brush = brush;
  canvas.Font = font;
  canvas.BkMode = bkMode;
  canvas.BkColor = bkColor;
  canvas.PenPos = position;
  // The clip is rebuilt only if playing changed it. It has to be reset first because the intersect
  // calls can only make it smaller.
  if (!(canvas.ClipRegion() == baseClip_)) {
    canvas.ResetClip();
    IntersectRegion(canvas, baseClip_);
  }
}

void TMetafilePlayer::ApplyShape() {
  TCanvas& c = *canvas_;
  c.Pen = state_.pen;
  if (state_.pen.Width > 1) c.Pen.Width = std::clamp(Scaled(state_.pen.Width, true), 1, 1000);
  c.Brush = state_.brush;
  c.BkMode = state_.opaque ? bkOpaque : bkTransparent;
  c.BkColor = state_.bkColor;
}

// Rebuilds the clip from nothing, since a restored or reset state may have a wider clip than the
// canvas has now. state_.clip is already in canvas coordinates, so nothing is scaled here.
void TMetafilePlayer::ApplyClip() {
  canvas_->ResetClip();
  IntersectRegion(*canvas_, baseClip_);
  IntersectRegion(*canvas_, state_.clip);
}

// Copies the chosen object into state_, so deleting or replacing its table entry later does not
// affect what is selected. Pens keep the current Mode because the raster operation comes from its
// own record and must survive a change of pen.
void TMetafilePlayer::Select(std::uint32_t handle) {
  if (handle & emf::kStockObject) {
    switch (handle & ~emf::kStockObject) {
      case emf::WHITE_BRUSH: state_.brush = {clWhite, bsSolid}; break;
      case emf::LTGRAY_BRUSH: state_.brush = {RGB(192, 192, 192), bsSolid}; break;
      case emf::GRAY_BRUSH: state_.brush = {RGB(128, 128, 128), bsSolid}; break;
      case emf::DKGRAY_BRUSH: state_.brush = {RGB(64, 64, 64), bsSolid}; break;
      case emf::BLACK_BRUSH: state_.brush = {clBlack, bsSolid}; break;
      case emf::NULL_BRUSH: state_.brush = {clWhite, bsClear}; break;
      case emf::WHITE_PEN: state_.pen = TPen{clWhite, 1, psSolid, state_.pen.Mode}; break;
      case emf::BLACK_PEN: state_.pen = TPen{clBlack, 1, psSolid, state_.pen.Mode}; break;
      case emf::NULL_PEN: state_.pen = TPen{clBlack, 1, psClear, state_.pen.Mode}; break;
      default:
        // Numbers from 10 up, where the stock fonts begin, select a default TFont; other unlisted
        // numbers change nothing.
        if ((handle & ~emf::kStockObject) >= 10) state_.font = TFont{};
        break;
    }
    return;
  }
  // An unknown handle, or a slot that is empty or deleted, leaves the previous selection in place.
  if (handle >= objects_.size()) return;
  const Object& o = objects_[handle];
  switch (o.kind) {
    case Object::Pen: state_.pen = TPen{o.pen.Color, o.pen.Width, o.pen.Style, state_.pen.Mode}; break;
    case Object::Brush: state_.brush = o.brush; break;
    case Object::Font: state_.font = o.font; break;
    default: break;
  }
}

// r.Data points at the start of the record, so the first field after type and size is at offset 8.
// Each case checks the record's size before it reads; a record that is too short is skipped
// without ending playback.
void TMetafilePlayer::PlayRecord(const TMetafileRecord& r) {
  const std::uint8_t* d = r.Data;
  auto has = [&](std::uint32_t bytes) { return r.Size >= bytes; };
  TCanvas& c = *canvas_;
  switch (r.Type) {
    case emf::EMR_CREATEPEN:
      if (has(28)) {
        const std::uint32_t h = emf::U32(d + 8);
        if (h >= objects_.size()) break;
        Object o;
        o.kind = Object::Pen;
        // Only the low four bits hold the line style; the higher ones carry other pen attributes.
        // Styles past psInsideFrame become solid.
        const std::uint32_t style = emf::U32(d + 12) & 0xF;
        o.pen.Style = style <= psInsideFrame ? static_cast<TPenStyle>(style) : psSolid;
        o.pen.Width = std::clamp(emf::I32(d + 16), 0, 1000);
        o.pen.Color = static_cast<TColor>(emf::U32(d + 24) & 0xFFFFFF);
        objects_[h] = o;
      }
      break;
    case emf::EMR_CREATEBRUSHINDIRECT:
      if (has(24)) {
        const std::uint32_t h = emf::U32(d + 8);
        if (h >= objects_.size()) break;
        Object o;
        o.kind = Object::Brush;
        const std::uint32_t style = emf::U32(d + 12);
        const std::uint32_t hatch = emf::U32(d + 20);
        // Hatch numbers 0 to 5 are added to bsHorizontal, so the hatched members of TBrushStyle
        // must stay consecutive and in the metafile's order. A higher hatch number, or an unknown
        // style, gives a solid brush.
        o.brush.Style = style == emf::BS_NULL ? bsClear
                        : style == emf::BS_HATCHED && hatch <= 5 ? static_cast<TBrushStyle>(bsHorizontal + hatch)
                                                                 : bsSolid;
        o.brush.Color = static_cast<TColor>(emf::U32(d + 16) & 0xFFFFFF);
        objects_[h] = o;
      }
      break;
    case emf::EMR_EXTCREATEFONTINDIRECTW:
      if (has(104)) {
        const std::uint32_t h = emf::U32(d + 8);
        if (h >= objects_.size()) break;
        Object o;
        o.kind = Object::Font;
        o.font.SetHeight(std::clamp(emf::I32(d + 12), -2000, 2000));
        o.font.Orientation = std::clamp(emf::I32(d + 20), -36000, 36000);
        // TFont has just a bold flag, so the recorded numeric weight is cut at 600: 700 is bold,
        // 500 is not.
        o.font.Style = (emf::I32(d + 28) >= 600 ? fsBold : 0u) | (d[32] ? fsItalic : 0u) |
                       (d[33] ? fsUnderline : 0u) | (d[34] ? fsStrikeOut : 0u);
        o.font.Charset = d[35];
        std::u16string face;
        // The name field holds 32 UTF-16 units and may fill them without a terminator, so the loop
        // is bounded as well as stopping at zero. The size check of 104 covers the field: 40 + 2 *
        // 32.
        for (int i = 0; i < 32; ++i) {
          const char16_t ch = static_cast<char16_t>(emf::U16(d + 40 + 2 * i));
          if (ch == 0) break;
          face.push_back(ch);
        }
        o.font.Name = Utf16ToUtf8(face);
        objects_[h] = o;
      }
      break;
    case emf::EMR_SELECTOBJECT:
      if (has(12)) Select(emf::U32(d + 8));
      break;
    case emf::EMR_DELETEOBJECT:
      // Emptying the slot is enough, as state_ holds its own copy of a selected object.
      if (has(12) && emf::U32(d + 8) < objects_.size()) objects_[emf::U32(d + 8)] = Object{};
      break;
    case emf::EMR_SETBKMODE:
      if (has(12)) state_.opaque = emf::U32(d + 8) == emf::OPAQUE;
      break;
    case emf::EMR_SETBKCOLOR:
      if (has(12)) state_.bkColor = static_cast<TColor>(emf::U32(d + 8) & 0xFFFFFF);
      break;
    case emf::EMR_SETTEXTCOLOR:
      if (has(12)) state_.textColor = static_cast<TColor>(emf::U32(d + 8) & 0xFFFFFF);
      break;
    case emf::EMR_SETTEXTALIGN:
      if (has(12)) state_.align = emf::U32(d + 8);
      break;
    case emf::EMR_SETROP2:
      // Values above 16 are treated as 16, which keeps the index inside the table; 0 falls on the
      // table's first entry, pmCopy.
      if (has(12)) state_.pen.Mode = kPenModes[std::min<std::uint32_t>(emf::U32(d + 8), 16)];
      break;
    case emf::EMR_MOVETOEX:
      if (has(16)) state_.position = {emf::I32(d + 8), emf::I32(d + 12)};
      break;
    case emf::EMR_LINETO:
      if (has(16)) {
        ApplyShape();
        c.MoveTo(X(state_.position.X), Y(state_.position.Y));
        // The position is kept in the metafile's units and converted at each use, so rounding does
        // not build up along a chain of lines. It advances here so that the next line starts where
        // this one ends.
        state_.position = {emf::I32(d + 8), emf::I32(d + 12)};
        c.LineTo(X(state_.position.X), Y(state_.position.Y));
      }
      break;
    case emf::EMR_RECTANGLE:
      if (has(24)) {
        ApplyShape();
        c.Rectangle(R(d + 8));
      }
      break;
    case emf::EMR_ELLIPSE:
      if (has(24)) {
        ApplyShape();
        c.Ellipse(R(d + 8));
      }
      break;
    case emf::EMR_ROUNDRECT:
      if (has(32)) {
        ApplyShape();
        const TRect box = R(d + 8);
        c.RoundRect(box.Left, box.Top, box.Right, box.Bottom, Scaled(emf::I32(d + 24), true),
                    Scaled(emf::I32(d + 28), false));
      }
      break;
    case emf::EMR_ARC:
    case emf::EMR_PIE:
      if (has(40)) {
        ApplyShape();
        const TRect box = R(d + 8);
        const TPoint a = P(emf::I32(d + 24), emf::I32(d + 28));
        const TPoint b = P(emf::I32(d + 32), emf::I32(d + 36));
        if (r.Type == emf::EMR_ARC)
          c.Arc(box.Left, box.Top, box.Right, box.Bottom, a.X, a.Y, b.X, b.Y);
        else
          c.Pie(box.Left, box.Top, box.Right, box.Bottom, a.X, a.Y, b.X, b.Y);
      }
      break;
    case emf::EMR_POLYLINE16: Points(r, false, false); break;
    case emf::EMR_POLYLINE: Points(r, true, false); break;
    case emf::EMR_POLYGON16: Points(r, false, true); break;
    case emf::EMR_POLYGON: Points(r, true, true); break;
    case emf::EMR_SETPIXELV:
      if (has(20)) c.SetPixel(X(emf::I32(d + 8)), Y(emf::I32(d + 12)), static_cast<TColor>(emf::U32(d + 16) & 0xFFFFFF));
      break;
    case emf::EMR_BITBLT:
      if (has(44)) {
        const std::uint32_t rop = emf::U32(d + 40);
        // A record too short to hold the source fields counts as having no source. Records with a
        // source bitmap are left out below.
        const bool source = has(100) && emf::U32(d + 88) != 0;
        const int left = X(emf::I32(d + 24)), top = Y(emf::I32(d + 28));
        const TRect dest{left, top, left + Scaled(std::clamp(emf::I32(d + 32), -(1 << 24), 1 << 24), true),
                         top + Scaled(std::clamp(emf::I32(d + 36), -(1 << 24), 1 << 24), false)};
        if (source) break;
        // Inversions are not painted. Those that follow a focus comment repeat the rectangle
        // Comment has already drawn, and the counter runs down with them.
        if (rop == emf::DSTINVERT) {
          if (skipInverts_ > 0) --skipInverts_;
          break;
        }
        ApplyShape();
        if (rop == emf::PATCOPY) {
          // A clear brush paints nothing, so the fill is left out.
          if (state_.brush.Style != bsClear) c.FillRect(dest);
        } else if (rop == 0x00000042 || rop == 0x00FF0062) {
          // These two raster operations paint plain black or white whatever brush is selected.
          // Changing the canvas's brush alone is enough, since ApplyShape sets it again from
          // state_ before the next shape.
          c.Brush = {rop == 0x00000042 ? clBlack : clWhite, bsSolid};
          c.FillRect(dest);
        }
      }
      break;
    case emf::EMR_STRETCHDIBITS: StretchDib(r); break;
    case emf::EMR_ALPHABLEND: AlphaBlend(r); break;
    case emf::EMR_EXTTEXTOUTW:
    case emf::EMR_EXTTEXTOUTA: Text(r); break;
    case emf::EMR_INTERSECTCLIPRECT:
      if (has(24)) {
        // R gives canvas coordinates, matching state_.clip. Only the rectangle shrinks; ellipses
        // already in the clip stay and go on limiting it.
        state_.clip.Rect = Intersect(state_.clip.Rect, R(d + 8));
        ApplyClip();
      }
      break;
    case emf::EMR_EXTSELECTCLIPRGN:
      if (has(16)) {
        const std::uint32_t size = emf::U32(d + 8);
        // The preceding clip comment has already set the exact clip, so the region that repeats it
        // is dropped. An empty region does not use up the flag.
        if (skipRegion_ && size > 0) {
          skipRegion_ = false;
          break;
        }
        // A copy of an empty region removes the recorded clip, leaving just the caller's.
        if (emf::U32(d + 12) == emf::RGN_COPY && size == 0) {
          state_.clip = TClipRegion{};
        } else if (size >= 32 && has(16 + 32)) {
          // A region of another writer: its bounding rectangle.
          const TRect bound = R(d + 16 + 16);
          if (emf::U32(d + 12) == emf::RGN_COPY)
            state_.clip = TClipRegion{bound, {}};
          else
            state_.clip.Rect = Intersect(state_.clip.Rect, bound);
        }
        ApplyClip();
      }
      break;
    case emf::EMR_GDICOMMENT: Comment(r); break;
    case emf::EMR_SAVEDC:
      // The depth is capped at 1024 so that a long run of save records cannot use memory without
      // limit; saves beyond that are dropped.
      if (saved_.size() < 1024) saved_.push_back(state_);
      break;
    case emf::EMR_RESTOREDC:
      if (has(12)) {
        // A negative number counts back from the newest save, a positive one is an index starting
        // at 1. With three saves, -1 gives keep 2 and restores the third; 1 gives keep 0 and
        // restores the first. Zero and numbers outside the stack are ignored. Negating in 64 bits
        // keeps INT32_MIN from overflowing.
        const std::int32_t relative = emf::I32(d + 8);
        std::size_t keep = saved_.size();
        if (relative < 0 && static_cast<std::size_t>(-static_cast<std::int64_t>(relative)) <= saved_.size())
          keep = saved_.size() - static_cast<std::size_t>(-static_cast<std::int64_t>(relative));
        else if (relative > 0 && static_cast<std::size_t>(relative) <= saved_.size())
          keep = static_cast<std::size_t>(relative) - 1;
        else
          break;
        // The copy must come before the resize, which discards the restored entry along with the
        // newer ones. Only the clip is applied at once; pens, brushes and fonts reach the canvas
        // with the next drawing.
        state_ = saved_[keep];
        saved_.resize(keep);
        ApplyClip();
      }
      break;
    default:
      break;
  }
}

// Handles the two private comments, told apart by the identifier at offset 12; other comments have
// no effect. The clip comment holds a rectangle flag, the rectangle, a count at offset 36 and then
// ellipses of 16 bytes each.
void TMetafilePlayer::Comment(const TMetafileRecord& r) {
  if (r.Size < 16) return;
  const std::uint8_t* d = r.Data;
  const std::uint32_t id = emf::U32(d + 12);
  if (id == emf::kClipComment && r.Size >= 40) {
    const std::uint32_t count = emf::U32(d + 36);
    // Dividing the space that is left, rather than multiplying the count, avoids overflow: a
    // 72-byte record has room for (72 - 40) / 16 = 2 ellipses.
    if (count > (r.Size - 40) / 16) return;
    TClipRegion region;
    if (emf::U32(d + 16)) region.Rect = R(d + 20);
    for (std::uint32_t i = 0; i < count; ++i) region.Ellipses.push_back(R(d + 40 + 16 * i));
    // Replaces the recorded clip instead of narrowing it, because the comment describes the whole
    // clip.
    state_.clip = region;
    skipRegion_ = true;
    ApplyClip();
  } else if (id == emf::kFocusComment && r.Size >= 36) {
    canvas_->DrawFocusRect(R(d + 16));
    // The record says how many inversion records belong to this rectangle.
    skipInverts_ = emf::U32(d + 32);
  }
}

// Serves the four polyline and polygon records. wide selects 32-bit coordinates (8 bytes a point)
// over 16-bit ones (4 bytes). The count is checked against the record before the vector is
// allocated: a 40-byte record holds at most 3 narrow points or 1 wide one.
void TMetafilePlayer::Points(const TMetafileRecord& r, bool wide, bool polygon) {
  if (r.Size < 28) return;
  const std::uint32_t count = emf::U32(r.Data + 24);
  const std::uint32_t unit = wide ? 8 : 4;
  if (count > (r.Size - 28) / unit) return;
  std::vector<TPoint> points(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* p = r.Data + 28 + unit * i;
    points[i] = wide ? P(emf::I32(p), emf::I32(p + 4)) : P(emf::I16(p), emf::I16(p + 2));
  }
  ApplyShape();
  if (polygon)
    canvas_->Polygon(points);
  else
    canvas_->Polyline(points);
}

// Sets up the font first, since the extent and ascent used for alignment are measured with it. The
// text is placed by the canvas's own measurement, not by the advances in the record.
void TMetafilePlayer::Text(const TMetafileRecord& r) {
  if (r.Size < 72) return;
  const std::uint8_t* d = r.Data;
  const std::string text = Utf16ToUtf8(TMetafileWalker::RecordText(r));
  TCanvas& c = *canvas_;
  // The played height is in the target's own pixels: the font keeps the canvas's resolution,
  // or the canvas would scale it a second time on a device that is not 96 dpi.
  const int devicePpi = c.Font.PixelsPerInch;
  c.Font = state_.font;
  c.Font.PixelsPerInch = devicePpi;
  c.Font.Color = state_.textColor;
  // The font follows the vertical scale. Its height may be negative, so the limits are symmetric.
  if (!identity_) c.Font.SetHeight(std::clamp(Scaled(state_.font.Height(), false), -2000, 2000));
  int x = X(emf::I32(d + 36));
  int y = Y(emf::I32(d + 40));
  const std::uint32_t options = emf::U32(d + 52);
  const TRect box = R(d + 56);
  const TSize size = c.TextExtent(text);
  // The alignment values share bits: TA_CENTER (6) contains TA_RIGHT (2), so centring is tested
  // first and against its full mask. Otherwise centred text would be taken for right-aligned.
  if ((state_.align & emf::TA_CENTER) == emf::TA_CENTER)
    x -= size.cx / 2;
  else if (state_.align & emf::TA_RIGHT)
    x -= size.cx;
  // The same overlap exists here: TA_BASELINE contains the bit of TA_BOTTOM. The canvas draws from
  // the top of the text, so y moves up by the ascent or by the full height.
  if ((state_.align & emf::TA_BASELINE) == emf::TA_BASELINE)
    y -= c.Measurer().Ascent(c.Font);
  else if (state_.align & emf::TA_BOTTOM)
    y -= size.cy;
  c.Brush = {state_.bkColor, bsSolid};
  const TRect cell{x, y, x + size.cx, y + size.cy};
  if ((options & emf::ETO_OPAQUE) && !(options & emf::ETO_CLIPPED) && box == cell) {
    // The cell of the text itself: drawn as the canvas draws an opaque text (rotated too).
    c.BkMode = bkOpaque;
    c.BkColor = state_.bkColor;
    c.TextOut(x, y, text);
    return;
  }
  // When the box is not the text's own cell, it is filled first and the text drawn transparently,
  // so that no second background is painted around the letters.
  if (options & emf::ETO_OPAQUE) c.FillRect(box);
  c.BkMode = bkTransparent;
  if (options & emf::ETO_CLIPPED)
    c.TextRect(box, x, y, text);
  else
    c.TextOut(x, y, text);
}

// Decodes an uncompressed bitmap of 1, 4, 8, 24 or 32 bits into a top-down RGB32 image, cuts out
// the source rectangle and stretches it into the destination. A header or size that does not fit
// the record ends the method before any pixel is read.
void TMetafilePlayer::StretchDib(const TMetafileRecord& r) {
  if (r.Size < 80) return;
  const std::uint8_t* d = r.Data;
  const std::int32_t xSrc = emf::I32(d + 32), ySrc = emf::I32(d + 36);
  const std::int32_t cxSrc = emf::I32(d + 40), cySrc = emf::I32(d + 44);
  const std::uint32_t offBmi = emf::U32(d + 48), cbBmi = emf::U32(d + 52);
  const std::uint32_t offBits = emf::U32(d + 56), cbBits = emf::U32(d + 60);
  const std::int32_t cxDest = emf::I32(d + 72), cyDest = emf::I32(d + 76);
  // The lengths are compared with what remains after the offset, because offset plus length could
  // wrap around in 32 bits.
  if (cbBmi < 40 || offBmi > r.Size || cbBmi > r.Size - offBmi || offBits > r.Size || cbBits > r.Size - offBits) return;
  const std::uint8_t* bmi = d + offBmi;
  const std::uint32_t headerSize = emf::U32(bmi);
  const std::int32_t width = emf::I32(bmi + 4), rawHeight = emf::I32(bmi + 8);
  const std::uint16_t bitCount = emf::U16(bmi + 14);
  const std::uint32_t compression = emf::U32(bmi + 16);
  std::uint32_t colors = emf::U32(bmi + 32);
  // A negative height marks rows stored from the top. INT32_MIN is refused since its positive
  // counterpart does not fit the int that QImage takes.
  if (compression != 0 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || headerSize < 40) return;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return;
  const bool bottomUp = rawHeight > 0;
  const std::int64_t height = bottomUp ? rawHeight : -static_cast<std::int64_t>(rawHeight);
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which round up to 128 bits,
  // or 16 bytes.
  const std::uint64_t rowBytes = ((std::uint64_t(width) * bitCount + 31) / 32) * 4;
  if (rowBytes * std::uint64_t(height) > cbBits) return;
  // Zero colours stands for a full table: 16 entries at 4 bits. An excessive count is cut to the
  // same number, and the table must then fit behind the header.
  if (bitCount <= 8 && (colors == 0 || colors > (1u << bitCount))) colors = 1u << bitCount;
  if (bitCount > 8) colors = 0;
  if (headerSize > cbBmi || (cbBmi - headerSize) / 4 < colors) return;
  const std::uint8_t* table = bmi + headerSize;
  const std::uint8_t* bits = d + offBits;
  QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return;
  for (std::int64_t y = 0; y < height; ++y) {
    // Bottom-up rows are read in reverse, so the image has its first row at the top either way.
    const std::uint8_t* row = bits + rowBytes * static_cast<std::uint64_t>(bottomUp ? height - 1 - y : y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::int32_t x = 0; x < width; ++x) {
      if (bitCount == 24) {
        out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      } else if (bitCount == 32) {
        out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
      } else {
        const int bit = x * bitCount;
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 shifts by 4 and takes
        // the high half of the byte, pixel 1 shifts by 0 and takes the low half. An index past a
        // short table uses its last colour.
        const unsigned index = (row[bit >> 3] >> (8 - bitCount - (bit & 7))) & ((1u << bitCount) - 1);
        const std::uint8_t* q = table + 4 * std::min<std::uint32_t>(index, colors - 1);
        out[x] = qRgb(q[2], q[1], q[0]);
      }
    }
  }
  // Source rectangle: the bitmap's y runs from the bottom row for bottom-up bitmaps.
  // Only the part of the source rectangle that lies on the bitmap is taken.
  const std::int64_t top = bottomUp ? height - std::int64_t(ySrc) - cySrc : std::int64_t(ySrc);
  // For a 100-row bottom-up bitmap, ySrc 0 and cySrc 30 give top 70, so image rows 70 to 99 are
  // taken. The sums are 64-bit because the recorded values can be near the int limits.
  const std::int64_t left = std::max<std::int64_t>(xSrc, 0), right = std::min<std::int64_t>(std::int64_t(xSrc) + cxSrc, width);
  const std::int64_t upper = std::max<std::int64_t>(top, 0), lower = std::min<std::int64_t>(top + cySrc, height);
  // Also catches zero or negative source extents, for which nothing is drawn.
  if (right <= left || lower <= upper) return;
  const QImage part = (left == 0 && upper == 0 && right == width && lower == height)
                          ? image
                          : image.copy(static_cast<int>(left), static_cast<int>(upper), static_cast<int>(right - left),
                                       static_cast<int>(lower - upper));
  if (part.isNull() || cxDest <= 0 || cyDest <= 0) return;
  TBitmap bitmap;
  bitmap.SetImage(part);
  const std::int32_t xDest = emf::I32(d + 24), yDest = emf::I32(d + 28);
  const int destLeft = X(xDest), destTop = Y(yDest);
  canvas_->StretchDraw({destLeft, destTop, destLeft + Scaled(std::min(cxDest, 1 << 24), true),
                        destTop + Scaled(std::min(cyDest, 1 << 24), false)},
                       bitmap);
}

// Samples the source once per target pixel, taking the nearest one. On a canvas with a backing
// image it blends against the present picture; elsewhere it paints sufficiently opaque pixels as
// small filled cells.
void TMetafilePlayer::AlphaBlend(const TMetafileRecord& r) {
  // Blends a 32-bit image with premultiplied alpha over the picture (the only kind written
  // here); other source formats are skipped.
  if (r.Size < 108) return;
  const std::uint8_t* d = r.Data;
  const std::int32_t xDest = emf::I32(d + 24), yDest = emf::I32(d + 28);
  const std::int32_t cxDest = emf::I32(d + 32), cyDest = emf::I32(d + 36);
  const std::uint32_t blend = emf::U32(d + 40);
  const std::int32_t xSrc = emf::I32(d + 44), ySrc = emf::I32(d + 48);
  const std::uint32_t offBmi = emf::U32(d + 84), cbBmi = emf::U32(d + 88);
  const std::uint32_t offBits = emf::U32(d + 92), cbBits = emf::U32(d + 96);
  const std::int32_t cxSrc = emf::I32(d + 100), cySrc = emf::I32(d + 104);
  if (cbBmi < 40 || offBmi > r.Size || cbBmi > r.Size - offBmi || offBits > r.Size || cbBits > r.Size - offBits) return;
  const std::uint8_t* bmi = d + offBmi;
  const std::int32_t width = emf::I32(bmi + 4), rawHeight = emf::I32(bmi + 8);
  if (emf::U16(bmi + 14) != 32 || emf::U32(bmi + 16) != 0 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
    return;
  const bool bottomUp = rawHeight > 0;
  const std::int64_t height = bottomUp ? rawHeight : -static_cast<std::int64_t>(rawHeight);
  if (std::uint64_t(width) * std::uint64_t(height) * 4 > cbBits) return;
  // The source rectangle must lie wholly on the bitmap, unlike in StretchDib, which trims it. The
  // sampling below relies on this and does no further range check.
  if (xSrc < 0 || ySrc < 0 || cxSrc <= 0 || cySrc <= 0 || xSrc + std::int64_t(cxSrc) > width ||
      ySrc + std::int64_t(cySrc) > height || cxDest <= 0 || cyDest <= 0)
    return;
  // The top byte of the blend value says whether the pixels carry alpha; without it they count as
  // opaque. The byte below is a constant opacity for the whole image.
  const bool sourceAlpha = ((blend >> 24) & 0xFF) != 0;
  const unsigned constant = (blend >> 16) & 0xFF;
  const std::uint8_t* bits = d + offBits;
  // Premultiplied colour and alpha of source pixel (x, y), y from the top.
  const auto source = [&](std::int64_t x, std::int64_t y, unsigned rgba[4]) {
    const std::int64_t row = bottomUp ? height - 1 - y : y;
    const std::uint8_t* p = bits + (row * width + x) * 4;
    const unsigned a = sourceAlpha ? p[3] : 255;
    // Colours already include the pixel's alpha, so only the constant is applied to them. With
    // constant 128, a colour of 200 becomes 100 and an alpha of 255 becomes 128.
    rgba[0] = p[2] * constant / 255;
    rgba[1] = p[1] * constant / 255;
    rgba[2] = p[0] * constant / 255;
    rgba[3] = a * constant / 255;
  };
  const int left = X(xDest), top = Y(yDest);
  const int w = Scaled(std::min(cxDest, 1 << 24), true), h = Scaled(std::min(cyDest, 1 << 24), false);
  // The work grows with the target area, not the source, so the area is capped at 2^26 pixels.
  // Multiplying in 64 bits keeps the test itself from overflowing.
  if (w <= 0 || h <= 0 || std::int64_t(w) * h > (1 << 26)) return;
  const TRect dest{left, top, left + w, top + h};
  // Spreads source columns over the target: 3 columns across 6 pixels give 0, 0, 1, 1, 2, 2.
  const auto sourceX = [&](int i) { return xSrc + std::min<std::int64_t>(cxSrc - 1, std::int64_t(i) * cxSrc / w); };
  const auto sourceY = [&](int j) { return ySrc + std::min<std::int64_t>(cySrc - 1, std::int64_t(j) * cySrc / h); };
  if (canvas_->BackingImage()) {
    TBitmap work(w, h);
    work.Canvas().CopyRect({0, 0, w, h}, *canvas_, dest);
    // Converted so that a scan line can be addressed as an array of QRgb.
    QImage image = work.Image().convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < h; ++j) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(j));
      for (int i = 0; i < w; ++i) {
        unsigned s[4];
        source(sourceX(i), sourceY(j), s);
        if (s[3] == 0) continue;
        // Source over destination: colour 100 with alpha 128 over 200 gives 100 + 200 * 127 / 255
        // = 199. The limit of 255 matters when a recorded colour is larger than its alpha.
        const auto over = [&](unsigned c, int under) { return std::min(255u, c + unsigned(under) * (255 - s[3]) / 255); };
        row[i] = qRgb(over(s[0], qRed(row[i])), over(s[1], qGreen(row[i])), over(s[2], qBlue(row[i])));
      }
    }
    work.SetImage(image);
    canvas_->StretchDraw(dest, work);
    return;
  }
  // A device that cannot be read back: the pixels at least half covered, each as a cell.
  const TBrush brush = canvas_->Brush;
  canvas_->Brush.Style = bsSolid;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      unsigned s[4];
      source(sourceX(i), sourceY(j), s);
      // Dropping lower alphas also keeps the divisions below from dividing by zero.
      if (s[3] < 128) continue;
      // The cell is painted opaque, so the alpha is divided out again: colour 100 at alpha 200
      // becomes 127. Colours larger than their alpha are held at 255.
      canvas_->Brush.Color = RGB(std::min(255u, s[0] * 255 / s[3]), std::min(255u, s[1] * 255 / s[3]),
                                 std::min(255u, s[2] * 255 / s[3]));
      canvas_->FillRect({left + i, top + j, left + i + 1, top + j + 1});
    }
  canvas_->Brush = brush;
}
