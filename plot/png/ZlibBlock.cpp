/*
 * Runs a whole buffer through zlib in 256-byte output passes, in either direction, and collects
 * the result in a string. Both directions loop until zlib reports Z_STREAM_END, and once the
 * stream is initialised they end it on success and on failure alike. A failure leaves the output
 * empty; the error is zlib's own message or, when it gives none, the text made from the result
 * code.
 */
#include "ZlibBlock.h"

#include <zlib.h>

#include "PngExceptions.h"

namespace {
constexpr std::size_t kPass = 256;
// Inflating a text is stopped at this size: a few bytes of input can expand without bound.
constexpr std::size_t kMaxInflated = 64u << 20;
}  // namespace

std::string pngmsg::ZlibResultText(int code) {
  switch (code) {
    case Z_VERSION_ERROR: return "incompatible version (-6)";
    case Z_BUF_ERROR: return "buffer error (-5)";
    case Z_MEM_ERROR: return "insufficient memory (-4)";
    case Z_DATA_ERROR: return "data error (-3)";
    case Z_STREAM_ERROR: return "stream error (-2)";
    case Z_ERRNO: return "file error (-1)";
    case Z_OK: return "(0)";
    case Z_STREAM_END: return "stream end (1)";
    case Z_NEED_DICT: return "need dictionary (2)";
    default: return "(" + std::to_string(code) + ")";
  }
}

bool zlibblock::Inflate(const std::uint8_t* data, std::size_t size, std::string& out, std::string& error) {
  out.clear();
  // The zeroed allocator fields make zlib use its own memory functions; inflateInit reads them
  // along with next_in.
  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) {
    error = pngmsg::ZlibResultText(rc);
    return false;
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  unsigned char buffer[kPass];
  for (;;) {
    z.next_out = buffer;
    z.avail_out = kPass;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(buffer), kPass - z.avail_out);
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR lands here when the input runs out before the stream's end, so cut-off data
    // fails instead of giving a partial text.
    if (rc != Z_OK || out.size() > kMaxInflated) {
      error = z.msg ? z.msg : pngmsg::ZlibResultText(rc);
      inflateEnd(&z);
      out.clear();
      return false;
    }
  }
  inflateEnd(&z);
  return true;
}

bool zlibblock::Deflate(const std::uint8_t* data, std::size_t size, int level, std::string& out, std::string& error) {
  out.clear();
  z_stream z{};
  int rc = deflateInit(&z, level);
  if (rc != Z_OK) {
    error = pngmsg::ZlibResultText(rc);
    return false;
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  unsigned char buffer[kPass];
  for (;;) {
    z.next_out = buffer;
    z.avail_out = kPass;
    // With Z_FINISH, Z_OK means that more output is waiting, so the loop goes on with an emptied
    // buffer.
    rc = deflate(&z, Z_FINISH);
    out.append(reinterpret_cast<char*>(buffer), kPass - z.avail_out);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) {
      error = z.msg ? z.msg : pngmsg::ZlibResultText(rc);
      deflateEnd(&z);
      out.clear();
      return false;
    }
  }
  deflateEnd(&z);
  return true;
}
