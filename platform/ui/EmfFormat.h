#pragma once
// Record types, constants and little-endian byte helpers of the enhanced-metafile subset the
// metafile recorder writes and the player reads.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace emf {

enum RecordType : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_PIE = 47,
  EMR_LINETO = 54,
  EMR_GDICOMMENT = 70,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_ALPHABLEND = 114,
};

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kVersion = 0x10000;
constexpr std::uint32_t kHeaderSize = 108;  // with both header extensions
constexpr std::uint32_t kMinHeaderSize = 88;
// Byte offsets of the header fields.
constexpr std::size_t kBoundsAt = 8, kFrameAt = 24, kSignatureAt = 40, kBytesAt = 48, kRecordsAt = 52,
                      kHandlesAt = 56, kDescriptionCountAt = 60, kDescriptionOffsetAt = 64, kDeviceAt = 72,
                      kMillimetersAt = 80;
// Text records: character count and string offset.
constexpr std::size_t kTextCountAt = 44, kTextOffsetAt = 48;

constexpr std::uint32_t kStockObject = 0x80000000u;
enum StockObject : std::uint32_t {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
  WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14, DEFAULT_GUI_FONT = 17
};

constexpr std::uint32_t TRANSPARENT = 1, OPAQUE = 2;
constexpr std::uint32_t MM_TEXT = 1;
constexpr std::uint32_t COLORONCOLOR = 3;
constexpr std::uint32_t RGN_COPY = 5;
constexpr std::uint32_t TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
                        TA_UPDATECP = 1;
constexpr std::uint32_t ETO_OPAQUE = 2, ETO_CLIPPED = 4;
constexpr std::uint32_t GM_COMPATIBLE = 1;
// BLENDFUNCTION: add over, constant alpha 255, the source's own alpha.
constexpr std::uint32_t kBlendSourceAlpha = 0x01FF0000;
constexpr std::uint32_t SRCCOPY = 0x00CC0020, PATCOPY = 0x00F00021, DSTINVERT = 0x00550009;
// Our own comment records: the exact clip region (rectangle and ellipses) and a focus
// rectangle, each followed by the records other readers use instead.
constexpr std::uint32_t kClipComment = 0x5A435653;   // "SVCZ"
constexpr std::uint32_t kFocusComment = 0x46435653;  // "SVCF"
constexpr std::uint32_t BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2;
constexpr std::uint32_t PS_NULL = 5;

// A reference device of 1920 x 1080 pixels at 96 pixels per inch.
constexpr int kDevicePixelsX = 1920, kDevicePixelsY = 1080;
constexpr int kDeviceMillimetersX = 508, kDeviceMillimetersY = 286;

inline std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
inline std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  p[2] = (v >> 16) & 0xFF;
  p[3] = v >> 24;
}

// Appends records to a byte buffer; each record's size is set when it is ended.
class RecordWriter {
public:
  explicit RecordWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void Begin(std::uint32_t type) {
    start_ = bytes_.size();
    U(type);
    U(0);
  }
  void U(std::uint32_t v) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 4);
    Put32(bytes_.data() + at, v);
  }
  void I(std::int32_t v) { U(static_cast<std::uint32_t>(v)); }
  void H(std::uint16_t v) {
    bytes_.push_back(v & 0xFF);
    bytes_.push_back(v >> 8);
  }
  void F(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    U(u);
  }
  void Raw(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  void Pad() {
    while ((bytes_.size() - start_) % 4) bytes_.push_back(0);
  }
  std::size_t Offset() const { return bytes_.size() - start_; }
  void End() {
    Pad();
    Put32(bytes_.data() + start_ + 4, static_cast<std::uint32_t>(bytes_.size() - start_));
    ++records_;
  }
  // Shortcut for a record of 32-bit values.
  template <class... Args>
  void Record(std::uint32_t type, Args... values) {
    const std::size_t at = bytes_.size();
    constexpr std::size_t n = sizeof...(values);
    bytes_.resize(at + 8 + 4 * n);
    std::uint8_t* p = bytes_.data() + at;
    Put32(p, type);
    Put32(p + 4, static_cast<std::uint32_t>(8 + 4 * n));
    std::size_t k = 8;
    ((Put32(p + k, static_cast<std::uint32_t>(values)), k += 4), ...);
    ++records_;
  }
  std::uint32_t Records() const { return records_; }

private:
  std::vector<std::uint8_t>& bytes_;
  std::size_t start_ = 0;
  std::uint32_t records_ = 0;
};

}  // namespace emf
