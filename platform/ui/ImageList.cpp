/*
 * Keeps equally sized images with alpha, cuts new ones out of wider strips, paints them pixel by
 * pixel and moves them to and from a stream. AddMasked turns a colour into a mask and hands over
 * to Add, which leaves alpha 0 in the cut-out pixels, so drawing and streaming need no separate
 * mask. Changes to the images end in Change, which tells the registered links and then OnChange. A
 * link and its list point at each other, and the destructor of either one breaks the tie.
 */
#include "ImageList.h"

#include <algorithm>
#include <cstring>

#include "Canvas.h"
#include "Exceptions.h"
#include "Filer.h"

namespace {

constexpr char kImageSignature[4] = {'S', 'X', 'I', 'L'};
constexpr std::uint8_t kImageVersion = 1;
constexpr int kMaxSide = 4096;

void CheckSide(int side) {
  if (side < 1 || side > kMaxSide) throw EInvalidOperation("Invalid image size");
}

// The channels are moved one by one because a TColor keeps red in its low byte and a QRgb keeps
// blue there. The result has alpha 255, so callers mask it off before comparing.
QRgb ToRgb(TColor color) {
  const TColor c = ColorToRGB(color);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor ToColor(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// Shifting, not copying memory, fixes the order whatever the host's: 0x11223344 is stored as 44 33
// 22 11.
void PutU32(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t GetU32(const unsigned char* in) {
  // Each byte is widened to unsigned before its shift; as a plain int, a high byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

[[noreturn]] void ReadFailed() { throw EReadError("Failed to read ImageList data from stream"); }

}  // namespace

void TChangeLink::Change() {
  if (OnChange) OnChange();
}

TChangeLink::~TChangeLink() {
  if (sender_) sender_->UnRegisterChanges(this);
}

QRgb GreyedColor(QRgb pixel) {
  // The weights add up to 256, so the shift keeps L within 0 to 255. Pure red gives 77 * 255 >> 8
  // = 76, and so a grey of 128 + 38 = 166.
  const int luminance = (77 * qRed(pixel) + 150 * qGreen(pixel) + 29 * qBlue(pixel)) >> 8;
  const int grey = 128 + luminance / 2;
  return qRgba(grey, grey, grey, qAlpha(pixel));
}

const TClassInfo& TCustomImageList::StaticClassInfo() {
  using L = TCustomImageList;
  // The two defaults repeat the initialisers of width_ and height_; change them together.
  static const TClassInfo info = TClassBuilder<L>("TCustomImageList", &TComponent::StaticClassInfo())
                                     .Integer("Width", &L::Width, &L::SetWidth)
                                     .Default(16)
                                     .Integer("Height", &L::Height, &L::SetHeight)
                                     .Default(16)
                                     .Factory([](TComponent* owner) { return new TCustomImageList(owner); })
                                     .Build();
  return info;
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() {
  Destroying();
  // A link may outlive the list; with its sender cleared, its destructor does not call back into a
  // dead object.
  for (TChangeLink* link : links_) link->sender_ = nullptr;
  links_.clear();
}

void TCustomImageList::SetWidth(int width) { SetSize(width, height_); }
void TCustomImageList::SetHeight(int height) { SetSize(width_, height); }

void TCustomImageList::SetSize(int width, int height) {
  CheckSide(width);
  CheckSide(height);
  // Setting the present size again keeps the images and tells nobody.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // Images of the old size must go, because WriteData reads width_ by height_ pixels from each
  // one.
  images_.clear();
  Change();
}

int TCustomImageList::Add(const QImage& image, const QImage& mask) {
  if (image.isNull() || image.width() < width_ || image.height() < height_)
    throw EInvalidOperation("Invalid image size");
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  const QImage maskImage = mask.isNull() ? QImage() : mask.convertToFormat(QImage::Format_RGB32);
  const int first = Count();
  // Columns left over at the right are dropped: a strip 40 wide with Width 16 gives pieces at 0
  // and 16, and the last 8 columns are lost.
  for (int left = 0; left + width_ <= source.width(); left += width_) {
    QImage piece = source.copy(left, 0, width_, height_);
    if (!maskImage.isNull()) {
      // A pixel the mask does not reach counts as unmasked and keeps its own alpha.
      for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
          if (maskImage.valid(left + x, y) && (maskImage.pixel(left + x, y) & 0xFFFFFF) == 0xFFFFFF)
            piece.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    images_.push_back(std::move(piece));
  }
  // Clients are told once for the whole strip, not once per piece.
  Change();
  return first;
}

int TCustomImageList::AddMasked(const QImage& image, TColor maskColor) {
  if (image.isNull()) throw EInvalidOperation("Invalid image size");
  const QRgb key = ToRgb(maskColor) & 0xFFFFFF;
  QImage mask(image.size(), QImage::Format_RGB32);
  const QImage source = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      mask.setPixel(x, y, (source.pixel(x, y) & 0xFFFFFF) == key ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  // The unconverted image is passed on, so pixels that differ from the key colour keep any alpha
  // they had.
  return Add(image, mask);
}

void TCustomImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  Change();
}

// The reference points into images_, so hold it no longer than until the next change to the list.
const QImage& TCustomImageList::Image(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return images_[static_cast<std::size_t>(index)];
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  const QImage& image = images_[static_cast<std::size_t>(index)];
  for (int row = 0; row < image.height(); ++row) {
    for (int col = 0; col < image.width(); ++col) {
      QRgb p = image.pixel(col, row);
      const int alpha = qAlpha(p);
      if (alpha == 0) continue;
      // Greying comes before blending, so the canvas colour showing through is not greyed.
      if (!enabled) p = GreyedColor(p);
      if (alpha < 255) {
        const QRgb under = ToRgb(canvas.Pixels(x + col, y + row));
        // Adding 127 rounds the division to nearest: 200 over 100 at alpha 128 gives (25600 +
        // 12700 + 127) / 255 = 150.
        auto mix = [alpha](int over, int back) { return (over * alpha + back * (255 - alpha) + 127) / 255; };
        p = qRgb(mix(qRed(p), qRed(under)), mix(qGreen(p), qGreen(under)), mix(qBlue(p), qBlue(under)));
      }
      canvas.SetPixel(x + col, y + row, ToColor(p));
    }
  }
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  // Together with the next step this keeps a link in at most one list, and there only once.
  if (!link || link->sender_ == this) return;
  if (link->sender_) link->sender_->UnRegisterChanges(link);
  link->sender_ = this;
  links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  // A link that is not in this list is left alone, with its sender untouched.
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it == links_.end()) return;
  links_.erase(it);
  link->sender_ = nullptr;
}

void TCustomImageList::Change() {
  if (IsDestroying()) return;
  // A copy: a client may unregister while being told.
  const std::vector<TChangeLink*> links = links_;
  for (TChangeLink* link : links) link->Change();
  if (OnChange) OnChange();
}

void TCustomImageList::WriteData(TStream& stream) const {
  // The header takes 17 bytes: signature 4, version 1, and three numbers of 4 each. ReadData
  // relies on the same offsets.
  std::vector<unsigned char> out(4 + 1 + 12);
  std::memcpy(out.data(), kImageSignature, 4);
  out[4] = kImageVersion;
  PutU32(&out[5], static_cast<std::uint32_t>(width_));
  PutU32(&out[9], static_cast<std::uint32_t>(height_));
  PutU32(&out[13], static_cast<std::uint32_t>(images_.size()));
  for (const QImage& image : images_)
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        unsigned char b[4];
        PutU32(b, image.pixel(x, y));
        out.insert(out.end(), b, b + 4);
      }
  stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

void TCustomImageList::ReadData(TStream& stream) {
  const std::int64_t available = stream.Size() - stream.Position();
  unsigned char header[17];
  if (available < 17) ReadFailed();
  stream.ReadBuffer(header, 17);
  if (std::memcmp(header, kImageSignature, 4) != 0 || header[4] != kImageVersion) ReadFailed();
  const std::uint32_t width = GetU32(&header[5]);
  const std::uint32_t height = GetU32(&header[9]);
  const std::uint32_t count = GetU32(&header[13]);
  // These bounds also keep imageBytes from being zero, which the division below needs.
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) ReadFailed();
  const std::uint64_t imageBytes = std::uint64_t{width} * height * 4;
  // Dividing avoids an overflowing product and rejects a false count before any image is
  // allocated. With 16 x 16 images of 1024 bytes, 3000 remaining bytes allow a count of 2 but not
  // 3.
  if (count > static_cast<std::uint64_t>(available - 17) / imageBytes) ReadFailed();

  // The images are gathered in a local vector, so a read that throws halfway leaves the members as
  // they were.
  std::vector<QImage> images;
  std::vector<unsigned char> row(width * 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    for (std::uint32_t y = 0; y < height; ++y) {
      stream.ReadBuffer(row.data(), static_cast<std::int64_t>(row.size()));
      for (std::uint32_t x = 0; x < width; ++x)
        image.setPixel(static_cast<int>(x), static_cast<int>(y), GetU32(&row[x * 4]));
    }
    images.push_back(std::move(image));
  }
  // Nothing is read from the stream past this point; size and images are replaced together, before
  // clients are told.
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  images_ = std::move(images);
  Change();
}

void TCustomImageList::DefineProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, Count() > 0);
}
