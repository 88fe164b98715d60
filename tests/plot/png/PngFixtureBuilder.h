#pragma once
// Builds PNG files for the codec tests with zlib and its own CRC, independent of the codec:
// samples come from a function, rows are written unfiltered (or with a chosen filter byte and
// the bytes left as they are), Adam7 when asked, chunks can be added around the image data and
// the image data split over several IDAT chunks.
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pngfixture {

inline std::uint32_t Crc(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

inline std::string Be32(std::uint32_t v) {
  return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

inline std::string Chunk(const std::string& name, const std::string& data) {
  return Be32(static_cast<std::uint32_t>(data.size())) + name + data + Be32(Crc(name + data));
}

inline std::string Compress(const std::string& raw, int level = 6) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
            level);
  out.resize(size);
  return out;
}

inline std::string Inflate(const std::string& data) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[4096];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&z);
  return out;
}

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

inline int Channels(int colorType) {
  switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

struct Fixture {
  std::uint32_t width = 8, height = 8;
  int depth = 8, colorType = 2, interlace = 0;
  // Sample value of channel c at (x, y), within 0 .. 2^depth - 1.
  std::function<unsigned(int x, int y, int c)> sample = [](int x, int y, int c) { return unsigned(x * 7 + y * 13 + c * 50); };
  std::string plte;  // PLTE payload (palette images get a default one when empty)
  std::vector<std::pair<std::string, std::string>> before;  // chunks between IHDR and IDAT
  std::vector<std::pair<std::string, std::string>> after;   // chunks between IDAT and IEND
  int idatPieces = 1;
  int filterByte = 0;  // written before every row; the row bytes are not filtered

  unsigned Max() const { return depth == 16 ? 65535u : (1u << depth) - 1; }

  std::string Row(int y, int start, int step, int pixels) const {
    const int channels = Channels(colorType);
    std::string row(1, char(filterByte));
    if (depth < 8) {
      std::string packed((pixels * depth + 7) / 8, '\0');
      for (int k = 0; k < pixels; ++k) {
        const unsigned v = sample(start + k * step, y, 0) & Max();
        // Bit by bit, high bits first (depths that do not divide 8 cross bytes).
        for (int b = 0; b < depth; ++b) {
          const int bit = k * depth + b;
          if ((v >> (depth - 1 - b)) & 1) packed[bit / 8] = char(packed[bit / 8] | (0x80 >> (bit % 8)));
        }
      }
      return row + packed;
    }
    for (int k = 0; k < pixels; ++k)
      for (int c = 0; c < channels; ++c) {
        const unsigned v = sample(start + k * step, y, c) & Max();
        if (depth == 16) row += char(v >> 8);
        row += char(v & 0xFF);
      }
    return row;
  }

  std::string RawImage() const {
    std::string raw;
    if (interlace == 0) {
      for (std::uint32_t y = 0; y < height; ++y) raw += Row(int(y), 0, 1, int(width));
      return raw;
    }
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) {
      const int pixels = int(width) <= p[0] ? 0 : (int(width) - p[0] + p[2] - 1) / p[2];
      if (pixels == 0) continue;
      for (int y = p[1]; y < int(height); y += p[3]) raw += Row(y, p[0], p[2], pixels);
    }
    return raw;
  }

  std::string Header() const {
    std::string ihdr = Be32(width) + Be32(height);
    ihdr += char(depth);
    ihdr += char(colorType);
    ihdr += '\0';
    ihdr += '\0';
    ihdr += char(interlace);
    return ihdr;
  }

  std::string DefaultPalette() const {
    std::string p;
    const int n = colorType == 3 ? (1 << std::min(depth, 8)) : 0;
    for (int i = 0; i < n; ++i) {
      p += char((i * 37) & 0xFF);
      p += char((i * 91 + 20) & 0xFF);
      p += char(255 - i);
    }
    return p;
  }

  std::string Build() const { return BuildWithData(Compress(RawImage())); }

  std::string BuildWithData(const std::string& data) const {
    std::string file = kSignature + Chunk("IHDR", Header());
    if (colorType == 3) file += Chunk("PLTE", plte.empty() ? DefaultPalette() : plte);
    for (const auto& [name, payload] : before) file += Chunk(name, payload);
    const std::size_t piece = (data.size() + idatPieces - 1) / idatPieces;
    for (std::size_t at = 0; at < data.size(); at += piece) file += Chunk("IDAT", data.substr(at, piece));
    for (const auto& [name, payload] : after) file += Chunk(name, payload);
    return file + Chunk("IEND", "");
  }
};

// The chunks of a PNG file: name and payload, in order.
inline std::vector<std::pair<std::string, std::string>> ChunksOf(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> chunks;
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + at);
    const std::uint32_t length = (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    chunks.emplace_back(file.substr(at + 4, 4), file.substr(at + 8, length));
    at += 12 + length;
  }
  return chunks;
}

}  // namespace pngfixture
