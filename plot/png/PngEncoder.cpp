// Encoding of the image data: raw rows from the image, the row filter choice, deflation and
// the IDAT chunks.
#include <zlib.h>

#include <cstring>

#include "PNGObject.h"
#include "PngHeader.h"
#include "PngImageData.h"
#include "Streams.h"

namespace {

// Deflates into a buffer of `limit` bytes and writes every full buffer as one IDAT chunk.
// Every zlib result is checked: a failure raises EPNGZLIBError.
class IdatWriter {
public:
  // The limit is both the buffer size and the largest IDAT payload. If deflateInit fails, the
  // exception leaves the constructor and the destructor does not run, so deflateEnd is not called
  // on a stream that was never set up.
  IdatWriter(TStream& stream, int level, std::size_t limit) : stream_(stream), out_(limit) {
    const int rc = deflateInit(&z_, level);
    if (rc != Z_OK) throw EPNGZLIBError(pngmsg::CompressError + pngmsg::ZlibResultText(rc));
    Reset();
  }
  ~IdatWriter() { deflateEnd(&z_); }
  // Not copyable: zlib's internal state belongs to one z_stream, and two copies would both release
  // it.
  IdatWriter(const IdatWriter&) = delete;
  IdatWriter& operator=(const IdatWriter&) = delete;

  // Returns only when all input is consumed, so the caller may reuse its buffer at once. Flushing
  // whenever the output is full means each deflate call has room to work in. Compressed bytes may
  // stay in the buffer or inside zlib until a later call or Finish.
  void Feed(const std::uint8_t* data, std::size_t size) {
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(size);
    while (z_.avail_in > 0) {
      const int rc = deflate(&z_, Z_NO_FLUSH);
      if (rc != Z_OK) throw EPNGZLIBError(pngmsg::CompressError + pngmsg::ZlibResultText(rc));
      if (z_.avail_out == 0) Flush();
    }
  }

  // Must be called once after the last Feed. Z_OK here means the output ran out of room, so the
  // buffer is written and deflate called again until Z_STREAM_END. With a limit of 64, 150
  // compressed bytes leave as chunks of 64, 64 and 22.
  void Finish() {
    for (;;) {
      const int rc = deflate(&z_, Z_FINISH);
      if (rc == Z_STREAM_END) break;
      if (rc != Z_OK) throw EPNGZLIBError(pngmsg::CompressError + pngmsg::ZlibResultText(rc));
      Flush();
    }
    Flush();
  }

private:
  void Reset() {
    z_.next_out = out_.data();
    z_.avail_out = static_cast<uInt>(out_.size());
  }
  void Flush() {
    // The used part of the buffer. The zero check avoids an empty IDAT chunk when the stream ended
    // exactly at a flush.
    const std::size_t n = out_.size() - z_.avail_out;
    if (n > 0) TChunk::WriteChunk(stream_, "IDAT", out_.data(), n);
    Reset();
  }

  TStream& stream_;
  z_stream z_{};
  std::vector<std::uint8_t> out_;
};

// The raw (unfiltered) row of the `n` pixels at columns start, start + step, ... of image row y.
void BuildRawRow(const TChunkIHDR& header, const TPngImageBuffer& image, const std::array<std::uint8_t, 256>& map,
                 std::uint8_t* raw, int n, int y, int start, int step) {
  const std::uint8_t* dib = image.Row(y);
  const std::uint8_t* alpha = image.AlphaRow(y);
  const int depth = header.BitDepth;
  switch (header.ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE:
      if (depth == 16) {
        for (int k = 0; k < n; ++k) {
          // PNG stores 16-bit samples high byte first. The pixel row holds the high byte, and the
          // second byte is written as 0, so 0xAB goes out as 0xAB00.
          raw[2 * k] = dib[start + k * step];
          raw[2 * k + 1] = 0;
        }
      } else if (step == 1) {
        // Step 1 is used only with start 0, and packed samples have the same bit order in both
        // layouts, so the row can be copied whole. RowByteCount leaves out the 4-byte padding of
        // the image row.
        std::memcpy(raw, dib, header.RowByteCount(static_cast<std::uint32_t>(n)));
      } else {
        // The buffer is reused from row to row and Put changes only its own bits, so clearing it
        // keeps old data out of the unused bits of the last byte.
        std::memset(raw, 0, header.RowByteCount(static_cast<std::uint32_t>(n)));
        for (int k = 0; k < n; ++k) pngbits::Put(raw, k, depth, pngbits::Get(dib, start + k * step, depth));
      }
      break;
    case COLOR_RGB:
      for (int k = 0; k < n; ++k) {
        const std::uint8_t* p = dib + 3 * (start + k * step);
        if (depth == 8) {
          // The image holds blue, green, red and PNG wants red first, hence the reversed indexes.
          // Each colour byte also passes through the encoding gamma map.
          raw[3 * k] = map[p[2]];
          raw[3 * k + 1] = map[p[1]];
          raw[3 * k + 2] = map[p[0]];
        } else {
          std::uint8_t* r = raw + 6 * k;
          r[0] = map[p[2]];
          r[1] = 0;
          r[2] = map[p[1]];
          r[3] = 0;
          r[4] = map[p[0]];
          r[5] = 0;
        }
      }
      break;
    case COLOR_GRAYSCALEALPHA:
      for (int k = 0; k < n; ++k) {
        const int x = start + k * step;
        if (depth == 8) {
          raw[2 * k] = dib[x];
          raw[2 * k + 1] = alpha[x];
        } else {
          std::uint8_t* r = raw + 4 * k;
          r[0] = dib[x];
          r[1] = 0;
          r[2] = alpha[x];
          r[3] = 0;
        }
      }
      break;
    case COLOR_RGBALPHA:
      for (int k = 0; k < n; ++k) {
        const int x = start + k * step;
        const std::uint8_t* p = dib + 3 * x;
        if (depth == 8) {
          std::uint8_t* r = raw + 4 * k;
          r[0] = map[p[2]];
          r[1] = map[p[1]];
          r[2] = map[p[0]];
          // Alpha comes from its own plane and is not passed through the gamma map.
          r[3] = alpha[x];
        } else {
          std::uint8_t* r = raw + 8 * k;
          r[0] = map[p[2]];
          r[1] = 0;
          r[2] = map[p[1]];
          r[3] = 0;
          r[4] = map[p[0]];
          r[5] = 0;
          r[6] = alpha[x];
          r[7] = 0;
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

int TPNGObject::ChooseEncodeFilter(const std::uint8_t* raw, std::array<std::vector<std::uint8_t>, 5>& out,
                                   std::size_t n, int stride) const {
  // On entry out[0] holds the previous raw row, or zeros for the first row; on return it holds the
  // current one. This way it serves both as the row above and as the output of filter type 0. Only
  // the buffers of enabled filters are written.
  const std::size_t s = static_cast<std::size_t>(stride);
  std::uint8_t* prev = out[0].data();
  if (RowFilters & RowFilterBit(rfSub)) {
    std::uint8_t* o = out[rfSub].data();
    // Differences wrap modulo 256, so 3 - 5 is stored as 254. The first s bytes have no left
    // neighbour and use 0.
    for (std::size_t i = 0; i < n; ++i) o[i] = static_cast<std::uint8_t>(raw[i] - (i >= s ? raw[i - s] : 0));
  }
  if (RowFilters & RowFilterBit(rfUp)) {
    std::uint8_t* o = out[rfUp].data();
    for (std::size_t i = 0; i < n; ++i) o[i] = static_cast<std::uint8_t>(raw[i] - prev[i]);
  }
  if (RowFilters & RowFilterBit(rfAverage)) {
    std::uint8_t* o = out[rfAverage].data();
    // The sum is formed as int, so it cannot overflow a byte before halving. Left 10 and above 13
    // predict 11, and a raw 20 is stored as 9.
    for (std::size_t i = 0; i < n; ++i)
      o[i] = static_cast<std::uint8_t>(raw[i] - (((i >= s ? raw[i - s] : 0) + prev[i]) >> 1));
  }
  if (RowFilters & RowFilterBit(rfPaeth)) {
    std::uint8_t* o = out[rfPaeth].data();
    for (std::size_t i = 0; i < n; ++i)
      o[i] = static_cast<std::uint8_t>(
          raw[i] - pngfilter::Paeth(i >= s ? raw[i - s] : 0, prev[i], i >= s ? prev[i - s] : 0));
  }
  // Must follow the filters above, which still need the previous row in this buffer.
  std::memcpy(prev, raw, n);
  if (RowFilters == 0 || RowFilters == RowFilterBit(rfNone)) return 0;
  int best = 0;
  std::size_t bestRun = 0;
  for (int type = 0; type < 5; ++type) {
    if (!(RowFilters & RowFilterBit(static_cast<TRowFilter>(type)))) continue;
    // With a single filter enabled there is nothing to compare.
    if (RowFilters == RowFilterBit(static_cast<TRowFilter>(type))) return type;
    const std::uint8_t* o = out[type].data();
    std::size_t run = 0;
    // Scores a filter by counting bytes equal to one of the two before them, as repetition tends
    // to deflate well: 1 2 1 2 scores 2 and 1 2 3 4 scores 0. Ties go to the lower type. If no
    // filter scores, type 0 is returned even when not enabled, which works because out[0] always
    // holds the raw row.
    for (std::size_t k = 2; k < n; ++k)
      if (o[k] == o[k - 1] || o[k] == o[k - 2]) ++run;
    if (run > bestRun) {
      best = type;
      bestRun = run;
    }
  }
  return best;
}

bool TChunkIDAT::WritePayload(TStream& stream) {
  TPNGObject& picture = OwnerImage();
  TChunkIHDR& header = picture.HeaderChunk();
  // The image already holds 4 bits per pixel for this depth, so the header must change before the
  // row geometry is taken from it.
  if (header.BitDepth == 2) header.BitDepth = 4;
  const TPngImageBuffer& image = header.Image();
  std::size_t rowBytes = 0;
  int stride = 0;
  picture.GetRowGeometry(rowBytes, stride);

  // Sized for a full-width row; the shorter rows of the interlace passes use just the beginning.
  std::vector<std::uint8_t> raw(rowBytes);
  std::array<std::vector<std::uint8_t>, 5> out;
  out[0].assign(rowBytes, 0);
  for (int f = 1; f < 5; ++f)
    if (picture.RowFilters & TPNGObject::RowFilterBit(static_cast<TRowFilter>(f))) out[f].assign(rowBytes, 0);

  IdatWriter writer(stream, picture.DeflateLevel, static_cast<std::size_t>(picture.IdatDataLimit()));
  const auto& map = picture.EncodeGammaMap;
  const int width = static_cast<int>(header.Width);
  const int height = static_cast<int>(header.Height);
  // Encodes one row or one pass row: gather the pixels, filter them, then feed the filter type
  // byte followed by the filtered bytes. Rows must come in file order, since each call leaves its
  // raw row as the predecessor of the next.
  auto encodeRow = [&](int pixels, int y, int start, int step) {
    const std::size_t n = header.RowByteCount(static_cast<std::uint32_t>(pixels));
    BuildRawRow(header, image, map, raw.data(), pixels, y, start, step);
    const auto f = static_cast<std::uint8_t>(picture.ChooseEncodeFilter(raw.data(), out, n, stride));
    writer.Feed(&f, 1);
    writer.Feed(out[f].data(), n);
  };
  if (picture.Interlacing == ilAdam7) {
    for (const auto& pass : pngfilter::kAdam7) {
      const int pixels = pngfilter::PassWidth(width, pass);
      // Small images have passes without pixels, and these write nothing, not even filter bytes.
      // The second pass starts at column 4, so a picture 4 pixels wide skips it.
      if (pixels == 0 || pass.RowStart >= height) continue;
      // Each pass is filtered as an image of its own, so its first row must see zeros above it and
      // not the last row of the previous pass.
      std::fill(out[0].begin(), out[0].end(), 0);
      for (int y = pass.RowStart; y < height; y += pass.RowStep) encodeRow(pixels, y, pass.ColumnStart, pass.ColumnStep);
    }
  } else {
    for (int y = 0; y < height; ++y) encodeRow(width, y, 0, 1);
  }
  // Writes what zlib still holds; without it the compressed stream would be cut short.
  writer.Finish();
  return true;
}
