// Decoding of the image data: inflation across IDAT chunks, unfiltering, Adam7 and the
// conversion of every colour type and bit depth into the in-memory image.
#include <zlib.h>

#include <cstring>

#include "PNGObject.h"
#include "PngCrc.h"
#include "PngHeader.h"
#include "PngImageData.h"
#include "Streams.h"

// Undoes one row filter in place, from left to right, so row[i - s] is already restored when it is
// used. The stride is the distance in bytes to the matching byte of the pixel on the left. Sums
// wrap modulo 256: 250 + 10 gives 4. Types outside 1 to 4, 0 among them, leave the row as it is.
void pngfilter::Unfilter(int type, std::uint8_t* row, const std::uint8_t* previous, std::size_t n, int stride) {
  const std::size_t s = static_cast<std::size_t>(stride);
  switch (type) {
    case 1:
      // The first pixel has no left neighbour and is already final, so the loop starts one stride
      // in.
      for (std::size_t i = s; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - s]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= s ? row[i - s] : 0;
        // The sum is made in int, so its ninth bit survives the halving: 255 and 254 average to
        // 254.
        row[i] = static_cast<std::uint8_t>(row[i] + ((left + previous[i]) >> 1));
      }
      break;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= s ? row[i - s] : 0;
        const int upperLeft = i >= s ? previous[i - s] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + Paeth(left, previous[i], upperLeft));
      }
      break;
    default:
      break;
  }
}

namespace {

constexpr std::size_t kInputBuffer = 65535;

// Inflates the image data chunk by chunk; keeps the running CRC of the current chunk.
class ImageStreamReader {
public:
  ImageStreamReader(TStream& stream, std::uint32_t size) : stream_(stream), input_(kInputBuffer) {
    // The CRC covers the chunk name too, and the caller has already consumed it from the stream,
    // so it is fed in by hand.
    crc_ = pngcrc::Update(pngcrc::Start, "IDAT", 4);
    // The stream stands at the first data byte here, so this is the position of the chunk's CRC.
    chunkEnd_ = stream.Position() + size;
    const int rc = inflateInit(&z_);
    if (rc != Z_OK) throw EPNGZLIBError(pngmsg::ZLIBError + pngmsg::ZlibResultText(rc));
  }
  ~ImageStreamReader() { inflateEnd(&z_); }
  ImageStreamReader(const ImageStreamReader&) = delete;
  ImageStreamReader& operator=(const ImageStreamReader&) = delete;

  bool Ended() const { return ended_; }

  // Fills `count` bytes; returns how many were produced (fewer when the file ends).
  std::size_t Read(std::uint8_t* buffer, std::size_t count) {
    if (ended_) return 0;
    z_.next_out = buffer;
    z_.avail_out = static_cast<uInt>(count);
    while (z_.avail_out > 0) {
      if (z_.avail_in == 0) {
        // A chunk boundary may fall anywhere in the compressed data, even inside a row. The
        // inflate state carries on across it, and only the CRC and the end position start anew.
        if (stream_.Position() >= chunkEnd_ && !NextChunk()) break;
        // A read stops at the chunk end, so that CRC bytes are not fed to inflate.
        const std::int64_t want = std::min<std::int64_t>(kInputBuffer, chunkEnd_ - stream_.Position());
        const std::int64_t got = stream_.Read(input_.data(), want);
        if (got <= 0) {
          ended_ = true;
          break;
        }
        crc_ = pngcrc::Update(crc_, input_.data(), static_cast<std::size_t>(got));
        z_.next_in = input_.data();
        z_.avail_in = static_cast<uInt>(got);
      }
      const uInt inBefore = z_.avail_in, outBefore = z_.avail_out;
      const int rc = inflate(&z_, Z_NO_FLUSH);
      // The compressed data ended while row bytes are still wanted. An end that falls exactly on
      // the last wanted byte is accepted.
      if (rc == Z_STREAM_END && z_.avail_out > 0) throw EPNGMissingMultipleIDAT(pngmsg::MissingMultipleIDAT);
      // Anything but progress is an error: a stream asking for a dictionary (2) would
      // otherwise be asked again forever.
      const bool progress = z_.avail_in != inBefore || z_.avail_out != outBefore;
      // Z_BUF_ERROR with no input left only means that more is needed, and the next turn of the
      // loop fetches it.
      if ((rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z_.avail_in == 0)) ||
          (!progress && z_.avail_in > 0))
        throw EPNGZLIBError(pngmsg::ZLIBError + pngmsg::ZlibResultText(rc));
    }
    return count - z_.avail_out;
  }

  // After the last row: the rest of the current chunk and its CRC.
  void Finish() {
    // After a truncated read there is no complete chunk left whose CRC could be checked.
    if (ended_) return;
    std::uint8_t buffer[4096];
    // Bytes already in the input buffer were counted into the CRC when they were read, even if
    // inflate did not use them, so only the unread part of the chunk is added.
    while (stream_.Position() < chunkEnd_) {
      const std::int64_t want = std::min<std::int64_t>(sizeof buffer, chunkEnd_ - stream_.Position());
      const std::int64_t got = stream_.Read(buffer, want);
      if (got <= 0) {
        ended_ = true;
        return;
      }
      crc_ = pngcrc::Update(crc_, buffer, static_cast<std::size_t>(got));
    }
    CheckCrc();
  }

private:
  // Reads the CRC of the chunk just consumed; false when the file ends there.
  bool CheckCrc() {
    std::uint8_t bytes[4];
    // A file ending inside the CRC is recorded rather than thrown, so the rows decoded so far are
    // kept.
    if (stream_.Read(bytes, 4) != 4) {
      ended_ = true;
      return false;
    }
    if (pngbe::Get32(bytes) != pngcrc::Finish(crc_)) throw EPngInvalidCRC(pngmsg::InvalidCRC);
    return true;
  }

  bool NextChunk() {
    // The finished chunk is checked before the next header is read, because the CRC register is
    // about to be restarted.
    if (!CheckCrc()) return false;
    std::uint8_t head[8];
    if (stream_.Read(head, 8) != 8) {
      ended_ = true;
      return false;
    }
    // This is reached only when rows still need data, so another chunk type here means the image
    // data is incomplete.
    if (std::memcmp(head + 4, "IDAT", 4) != 0) throw EPNGMissingMultipleIDAT(pngmsg::MissingMultipleIDAT);
    crc_ = pngcrc::Update(pngcrc::Start, "IDAT", 4);
    chunkEnd_ = stream_.Position() + pngbe::Get32(head);
    return true;
  }

  TStream& stream_;
  z_stream z_{};
  std::vector<std::uint8_t> input_;
  std::uint32_t crc_;
  // Stream position just past the current chunk's data, where its CRC begins.
  std::int64_t chunkEnd_;
  // Set when the file runs out; Read then returns 0 and Finish does nothing.
  bool ended_ = false;
};

// Places the `n` pixels of an unfiltered row into image row y at columns start, start + step...
void ConvertRow(const TChunkIHDR& header, TPngImageBuffer& image, const std::array<std::uint8_t, 256>& map,
                const std::uint8_t* d, int n, int y, int start, int step) {
  std::uint8_t* dib = image.Row(y);
  std::uint8_t* alpha = image.AlphaRow(y);
  std::uint8_t* low = image.LowRow(y);
  const int depth = header.BitDepth;
  switch (header.ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE:
      if (depth == 16) {
        for (int k = 0; k < n; ++k) {
          const int x = start + k * step;
          // The high byte goes to the main row and the low byte to the parallel one: sample 0x1234
          // is split into 0x12 and 0x34.
          dib[x] = d[2 * k];
          low[x] = d[2 * k + 1];
        }
      } else if (depth == 2) {
        // 2-bit samples are held as 4-bit ones; grey level k becomes 5k (the 4-bit grey of
        // the same brightness), palette indices stay as they are.
        const unsigned scale = header.ColorType == COLOR_GRAYSCALE ? 5 : 1;
        // Grey levels 0, 1, 2, 3 become 0, 5, 10, 15, which spans the full 4-bit range.
        for (int k = 0; k < n; ++k) pngbits::Put(dib, start + k * step, 4, pngbits::Get(d, k, 2) * scale);
      } else if (step == 1) {
        // With step 1 the pixels fill the row from column 0 in the same packing, so the bytes can
        // be copied whole.
        std::memcpy(dib, d, header.RowByteCount(static_cast<std::uint32_t>(n)));
      } else {
        for (int k = 0; k < n; ++k) pngbits::Put(dib, start + k * step, depth, pngbits::Get(d, k, depth));
      }
      break;
    case COLOR_RGB:
      if (depth == 8) {
        for (int k = 0; k < n; ++k) {
          std::uint8_t* p = dib + 3 * (start + k * step);
          // The file stores red, green, blue; the image row holds blue first, so the order is
          // reversed.
          p[0] = map[d[3 * k + 2]];
          p[1] = map[d[3 * k + 1]];
          p[2] = map[d[3 * k]];
        }
      } else {
        for (int k = 0; k < n; ++k) {
          const int x = 3 * (start + k * step);
          const std::uint8_t* s = d + 6 * k;
          dib[x] = map[s[4]];
          dib[x + 1] = map[s[2]];
          dib[x + 2] = map[s[0]];
          low[x] = map[s[5]];
          low[x + 1] = map[s[3]];
          low[x + 2] = map[s[1]];
        }
      }
      break;
    case COLOR_GRAYSCALEALPHA:
      for (int k = 0; k < n; ++k) {
        const int x = start + k * step;
        if (depth == 8) {
          dib[x] = d[2 * k];
          alpha[x] = d[2 * k + 1];
        } else {
          // A 16-bit pixel is grey high, grey low, alpha high, alpha low. Only the high byte of
          // the alpha is kept.
          dib[x] = d[4 * k];
          alpha[x] = d[4 * k + 2];
          low[x] = d[4 * k + 1];
        }
      }
      break;
    case COLOR_RGBALPHA:
      for (int k = 0; k < n; ++k) {
        const int x = start + k * step;
        std::uint8_t* p = dib + 3 * x;
        if (depth == 8) {
          const std::uint8_t* s = d + 4 * k;
          p[0] = map[s[2]];
          p[1] = map[s[1]];
          p[2] = map[s[0]];
          alpha[x] = s[3];
        } else {
          const std::uint8_t* s = d + 8 * k;
          p[0] = map[s[4]];
          p[1] = map[s[2]];
          p[2] = map[s[0]];
          // Alpha is stored without the gamma map, which applies to the colour samples, and only
          // its high byte is kept.
          alpha[x] = s[6];
          std::uint8_t* l = low + 3 * x;
          l[0] = map[s[5]];
          l[1] = map[s[3]];
          l[2] = map[s[1]];
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Decodes straight from the stream without TChunk::ReadPayload, so the compressed bytes are not
// kept in the payload. One call consumes the following IDAT chunks as well, as far as the rows
// need them. The header must be read before, and gamma too if it is to count, since samples are
// mapped as they are stored.
bool TChunkIDAT::ReadPayload(TStream& stream, const std::string&, std::uint32_t size) {
  TPNGObject& picture = OwnerImage();
  TChunkIHDR& header = picture.HeaderChunk();
  TPngImageBuffer& image = header.Image();
  // Grey samples are stored unmapped, as indices into the colour table, so the table needs its
  // grey ramp.
  if (image.HasColorTable && (header.ColorType == COLOR_GRAYSCALE || header.ColorType == COLOR_GRAYSCALEALPHA))
    picture.SetPalette(picture.GreyRamp(image.BitCount));

  const int stride = header.PixelStride();
  const std::size_t fullRow = header.RowByteCount(header.Width);
  // Each row has its filter type in front, hence the extra byte. The previous row starts as zeros,
  // which is what the filters expect above the first row. Interlace passes are never wider than
  // the image, so these buffers fit them too.
  std::vector<std::uint8_t> current(fullRow + 1), previous(fullRow + 1, 0);
  ImageStreamReader reader(stream, size);
  const auto& map = picture.DecodeGammaMap;
  const int width = static_cast<int>(header.Width);
  const int height = static_cast<int>(header.Height);

  // Reads, unfilters and converts one row of `pixels` pixels; false when the data ran out.
  auto row = [&](int pixels, int y, int start, int step) {
    const std::size_t n = header.RowByteCount(static_cast<std::uint32_t>(pixels));
    // An incomplete row is dropped whole, and its pixels in the image are not touched.
    if (reader.Read(current.data(), n + 1) < n + 1) return false;
    pngfilter::Unfilter(current[0], current.data() + 1, previous.data() + 1, n, stride);
    ConvertRow(header, image, map, current.data() + 1, pixels, y, start, step);
    // The restored row becomes the reference for the next one without a copy; the old buffer is
    // overwritten by the next read.
    std::swap(current, previous);
    return true;
  };

  if (picture.Interlacing == ilAdam7) {
    for (const auto& pass : pngfilter::kAdam7) {
      const int pixels = pngfilter::PassWidth(width, pass);
      // An empty pass has no bytes in the data, not even filter types, so reading for it would
      // shift the later rows. The second pass starts at column 4, so an image 4 pixels wide has
      // nothing in it.
      if (pixels == 0 || pass.RowStart >= height) continue;
      // Filters do not look back across passes: each pass starts below a row of zeros.
      std::fill(previous.begin(), previous.end(), 0);
      bool ok = true;
      for (int y = pass.RowStart; y < height && ok; y += pass.RowStep) ok = row(pixels, y, pass.ColumnStart, pass.ColumnStep);
      if (reader.Ended()) break;
    }
  } else {
    for (int y = 0; y < height; ++y)
      if (!row(width, y, 0, 1)) break;
  }
  // Leaves the stream just after the last CRC, at the start of the next chunk.
  reader.Finish();
  truncated_ = reader.Ended();
  return true;
}
