/*
 * Packs a point's Null and Empty flags, marker visibility and marker style into one 16-bit word
 * beside X and Y. Adding points builds that word from the channel's Attributes as they are at the
 * call, the setters change parts of it through SetFlagBits, and the readers mask the parts out
 * again. AddValues and GetPoints can run over the records directly, so they rely on the base
 * class's rules for count_ and head_.
 */
#include "PlotDataNullList.h"

namespace {
constexpr std::uint16_t kNull = 1u << 0;
constexpr std::uint16_t kEmpty = 1u << 1;
constexpr std::uint16_t kMarkerVisible = 1u << 2;
constexpr int kStyleShift = 3;
// The mask is 0x78. A Null point with a visible diamond marker (style 2) has the word 1 + 4 + 16 =
// 21.
constexpr std::uint16_t kStyleMask = 0xFu << kStyleShift;

std::uint16_t StyleBits(TxPlotMarkerStyle style) {
  return static_cast<std::uint16_t>((static_cast<unsigned>(style) & 0xFu) << kStyleShift);
}
}  // namespace

static_assert(sizeof(TxPlotDataNullList::Record) == 24, "the standard store keeps 24 bytes a point");

TxPlotDataNullList::TxPlotDataNullList() {
  SetItemSize(sizeof(Record));
}

double TxPlotDataNullList::GetX(int index) const { return At(index).X; }
double TxPlotDataNullList::GetY(int index) const { return At(index).Y; }
bool TxPlotDataNullList::GetEmpty(int index) const { return (At(index).Flags & kEmpty) != 0; }
bool TxPlotDataNullList::GetNull(int index) const { return (At(index).Flags & kNull) != 0; }
void TxPlotDataNullList::SetX(int index, double value) { At(index).X = value; }
void TxPlotDataNullList::SetY(int index, double value) { At(index).Y = value; }

// Clears the masked bits before setting the new ones, so the rest of the word survives. Changing
// the style in 21 to 3 leaves 5 after clearing, then gives 5 + 24 = 29.
void TxPlotDataNullList::SetFlagBits(int index, std::uint16_t mask, std::uint16_t bits) {
  Record& r = At(index);
  r.Flags = static_cast<std::uint16_t>((r.Flags & ~mask) | (bits & mask));
}

void TxPlotDataNullList::SetEmpty(int index, bool value) { SetFlagBits(index, kEmpty, value ? kEmpty : 0); }
void TxPlotDataNullList::SetNull(int index, bool value) { SetFlagBits(index, kNull, value ? kNull : 0); }

bool TxPlotDataNullList::GetMarkersVisible(int index) const {
  return (At(index).Flags & kMarkerVisible) != 0;
}

TxPlotMarkerStyle TxPlotDataNullList::GetMarkersStyle(int index) const {
  return static_cast<TxPlotMarkerStyle>((At(index).Flags & kStyleMask) >> kStyleShift);
}

void TxPlotDataNullList::SetMarkersVisible(int index, bool value) {
  SetFlagBits(index, kMarkerVisible, value ? kMarkerVisible : 0);
}

void TxPlotDataNullList::SetMarkersStyle(int index, TxPlotMarkerStyle value) {
  SetFlagBits(index, kStyleMask, StyleBits(value));
}

int TxPlotDataNullList::Add(bool null, bool empty, double x, double y) {
  std::uint16_t flags = StyleBits(Attributes.MarkersStyle);
  if (null) flags |= kNull;
  if (empty) flags |= kEmpty;
  if (Attributes.MarkersVisible) flags |= kMarkerVisible;
  const Record record{x, y, flags};
  *RecordAt<Record>(PlaceForNewPoint()) = record;
  return count_ - 1;
}

void TxPlotDataNullList::AddValues(const double* x, const double* y, std::size_t count, std::size_t stride) {
  // A ring may have to overwrite its oldest points and a list short of room has to grow, so both
  // cases go through Add point by point.
  if (ringMode_ || count > static_cast<std::size_t>(capacity_ - count_)) {
    TxPlotDataCustomList::AddValues(x, y, count, stride);
    return;
  }
  std::uint16_t flags = StyleBits(Attributes.MarkersStyle);
  if (Attributes.MarkersVisible) flags |= kMarkerVisible;
  // Outside ring mode head_ is 0, so place count_ is the first free record.
  Record* out = RecordAt<Record>(count_);
  for (std::size_t i = 0; i < count; ++i) out[i] = Record{x[i * stride], y[i * stride], flags};
  count_ += static_cast<int>(count);
}

TxPlotDataPoint TxPlotDataNullList::GetPoint(int index) const {
  const Record& r = At(index);
  return {r.X, r.Y, (r.Flags & kEmpty) != 0, (r.Flags & kNull) != 0};
}

void TxPlotDataNullList::GetPoints(int first, int count, TxPlotDataPoint* out) const {
  // A stretch of no points returns before any index is checked.
  if (count <= 0) return;
  int place = MapIndex(first);
  // first is known to be valid here, so count_ - first cannot overflow, as first + count could.
  if (count > count_ - first) MapIndex(count_);  // a stretch past the last point raises as GetPoint would
  const Record* records = RecordAt<Record>(0);
  for (int k = 0; k < count; ++k) {
    const Record& r = records[place];
    out[k] = {r.X, r.Y, (r.Flags & kEmpty) != 0, (r.Flags & kNull) != 0};
    // With 5 points, head_ 3 and first 1, three points are read from places 4, 0 and 1. In an
    // unwrapped block, place reaches count_ only after the last point.
    if (++place == count_) place = 0;
  }
}
