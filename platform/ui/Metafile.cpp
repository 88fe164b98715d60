/*
 * Holds an enhanced metafile as raw bytes with its pixel size cached beside them, and moves it
 * between streams, canvases and other graphics. Outside bytes enter through LoadFromStream and
 * SetData, where a TMetafileWalker goes over them before they replace data_; recorded ones come
 * from TMetafileCanvas through SetRecorded. UpdateFrame writes a changed size back into the
 * header, so SaveToStream can write the bytes as they stand.
 */
#include "Metafile.h"

#include <algorithm>
#include <cmath>

#include "EmfFormat.h"
#include "MetafilePlayer.h"
#include "MetafileWalker.h"
#include "Streams.h"
#include "UiExceptions.h"

namespace {

// Pixels at 96 per inch <-> hundredths of a millimetre.
int ToFrame(int pixels) {
  // 96 pixels give 2540. One pixel gives 26.46, stored as 26, which FromFrame turns back into 0.98
  // and rounds to 1.
  return static_cast<int>(std::lround(pixels * 2540.0 / 96.0));
}
// The frame comes from outside data: its extent is taken in 64 bits and the size kept to
// what a picture can have.
constexpr int kMaxPixels = 32767;
int FromFrame(std::int64_t hundredths) {
  return static_cast<int>(std::clamp<double>(std::nearbyint(hundredths * 96.0 / 2540.0), 0, kMaxPixels));
}

}  // namespace

void TMetafile::SetWidth(int width) {
  width_ = std::clamp(width, 0, kMaxPixels);
  UpdateFrame();
}

void TMetafile::SetHeight(int height) {
  height_ = std::clamp(height, 0, kMaxPixels);
  UpdateFrame();
}

void TMetafile::UpdateFrame() {
  // Without a header there is nowhere to write. The size then lives only in width_ and height_,
  // where TMetafileCanvas::Close finds it and prefers it to the drawn extent.
  if (data_.size() < emf::kMinHeaderSize) return;
  std::uint8_t* frame = data_.data() + emf::kFrameAt;
  // The origin goes to 0, so the right and bottom edges alone carry the size.
  emf::Put32(frame, 0);
  emf::Put32(frame + 4, 0);
  emf::Put32(frame + 8, static_cast<std::uint32_t>(ToFrame(width_)));
  emf::Put32(frame + 12, static_cast<std::uint32_t>(ToFrame(height_)));
}

void TMetafile::SetRecorded(std::vector<std::uint8_t> data, int width, int height) {
  data_ = std::move(data);
  width_ = width;
  height_ = height;
  UpdateFrame();
}

void TMetafile::SetData(std::vector<std::uint8_t> data) {
  TMetafileWalker walker(data.data(), data.size());
  data.resize(walker.Bytes());
  const std::uint8_t* frame = data.data() + emf::kFrameAt;
  // The edges are signed 32-bit values whose difference may not fit 32 bits, hence the widening
  // before the subtraction.
  const int width = FromFrame(std::int64_t(emf::I32(frame + 8)) - emf::I32(frame));
  const int height = FromFrame(std::int64_t(emf::I32(frame + 12)) - emf::I32(frame + 4));
  // The members change only from here on, so an exception raised above leaves the old picture
  // whole.
  data_ = std::move(data);
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  TMetafilePlayer(*this).Play(canvas, rect);
}

void TMetafile::LoadFromStream(TStream& stream) {
  std::vector<std::uint8_t> head(emf::kMinHeaderSize);
  const std::int64_t got = stream.Read(head.data(), static_cast<std::int64_t>(head.size()));
  if (got < static_cast<std::int64_t>(head.size())) throw EInvalidGraphic("Metafile is not valid: too short for a header");
  const std::uint32_t bytes = TMetafileWalker::HeaderBytes(head.data(), head.size());
  // Compared before the buffer grows, so a header that claims far more than the stream holds fails
  // without the large allocation.
  const std::int64_t remaining = stream.Size() - stream.Position();
  if (static_cast<std::int64_t>(bytes - head.size()) > remaining)
    throw EInvalidGraphic("Metafile is not valid: byte count beyond the data");
  head.resize(bytes);
  stream.ReadBuffer(head.data() + emf::kMinHeaderSize, bytes - emf::kMinHeaderSize);
  SetData(std::move(head));
}

void TMetafile::SaveToStream(TStream& stream) const {
  if (!data_.empty()) stream.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TMetafile::Assign(const TGraphic* source) {
  if (auto* other = dynamic_cast<const TMetafile*>(source)) {
    data_ = other->data_;
    width_ = other->width_;
    height_ = other->height_;
    return;
  }
  TGraphic::Assign(source);
}

bool TMetafile::AssignTo(TGraphic& dest) const {
  if (auto* other = dynamic_cast<TMetafile*>(&dest)) {
    other->Assign(this);
    return true;
  }
  return false;
}

void TMetafile::Clear() {
  data_.clear();
  width_ = 0;
  height_ = 0;
}

std::vector<std::string> TMetafile::DescriptionParts() const {
  std::vector<std::string> parts;
  if (data_.size() < emf::kMinHeaderSize) return parts;
  const std::uint32_t count = emf::U32(data_.data() + emf::kDescriptionCountAt);
  const std::uint32_t offset = emf::U32(data_.data() + emf::kDescriptionOffsetAt);
  // The count is in UTF-16 units, so the text takes twice as many bytes. The sum is made in
  // size_t, not in 32 bits.
  if (count == 0 || offset + std::size_t(count) * 2 > data_.size()) return parts;
  std::u16string part;
  for (std::uint32_t i = 0; i < count; ++i) {
    const char16_t c = static_cast<char16_t>(emf::U16(data_.data() + offset + 2 * i));
    // A zero ends a part: A, 0, B, 0, 0 gives "A", "B" and an empty third part. Units after the
    // last zero are dropped.
    if (c == 0) {
      parts.push_back(Utf16ToUtf8(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  return parts;
}

std::string TMetafile::CreatedBy() const {
  const auto parts = DescriptionParts();
  return parts.empty() ? std::string() : parts[0];
}

std::string TMetafile::Description() const {
  const auto parts = DescriptionParts();
  return parts.size() < 2 ? std::string() : parts[1];
}

std::vector<std::string> TMetafile::Texts() const {
  std::vector<std::string> texts;
  if (data_.empty()) return texts;
  TMetafileWalker walker(data_.data(), data_.size());
  for (const TMetafileRecord& r : walker.Records())
    if (r.Type == emf::EMR_EXTTEXTOUTW || r.Type == emf::EMR_EXTTEXTOUTA)
      texts.push_back(Utf16ToUtf8(TMetafileWalker::RecordText(r)));
  return texts;
}
