/*
 * Codes and decodes JPEG in memory with libjpeg, turning its fatal errors into EInvalidGraphic.
 * The inner Compress and Decompress catch the library's jump, clean up and return false; the
 * public functions raise only after that, so no exception has to pass through the library. Pixels
 * cross the library boundary as RGB888 rows, and DecodeJpeg hands them out as RGB32. ReadJpegSize
 * uses the same decoder but stops after the header.
 */
#include "JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "UiExceptions.h"

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// to the coding function, which then raises. No C++ object with a destructor lives between
// the setjmp and the library calls that can jump.
struct ErrorManager {
  // Must stay the first member: the library knows only this part, and ErrorExit casts its address
  // back to the whole struct.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump, because the cleanup at the other end destroys cinfo. The
// jump is valid only while the function that called setjmp is still running.
void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Replaces the library's default, which prints warnings to stderr.
void SilentMessage(j_common_ptr) {}

// Compressed data goes into a growing vector.
struct VectorDestination {
  // First for the same reason as in ErrorManager: the callbacks cast from it.
  jpeg_destination_mgr pub;
  std::vector<std::uint8_t>* out;
};

// Starting size of the output; it doubles whenever it is full.
constexpr std::size_t kChunk = 64 * 1024;
// Largest picture decoded (pixels): 256 megapixels, about 768 MB of RGB.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->out->resize(kChunk);
  dest->pub.next_output_byte = dest->out->data();
  dest->pub.free_in_buffer = dest->out->size();
}

// Called when the buffer is full. The library expects the entire buffer to be taken, so the used
// size is the vector's size and not what free_in_buffer suggests. Growing may move the storage, so
// the write pointer is computed anew: after the first call it stands at offset 65536 of 131072.
// TRUE tells the library to go on.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  const std::size_t used = dest->out->size();
  dest->out->resize(used * 2);
  dest->pub.next_output_byte = dest->out->data() + used;
  dest->pub.free_in_buffer = dest->out->size() - used;
  return TRUE;
}

// Cuts off the unused tail: 131072 bytes with 31072 free leave 100000.
void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

// Input from memory; a stream that ends early is ended with an EOI marker, as the library's
// own file source does, so a truncated file decodes what it has.
struct MemorySource {
  jpeg_source_mgr pub;
  JOCTET eoi[2];
};

// Nothing to do, as SetMemorySource has already set the pointer and the count.
void InitSource(j_decompress_ptr) {}

// The whole data is handed over at the start, so a call here means it has run out. Every further
// call supplies the same two bytes again.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
  // The library's own warning for this case is "Premature end of JPEG file".
  cinfo->err->num_warnings++;
  src->eoi[0] = 0xFF;
  src->eoi[1] = JPEG_EOI;
  src->pub.next_input_byte = src->eoi;
  src->pub.bytes_in_buffer = 2;
  return TRUE;
}

// A skip may reach past the end. With 4 bytes left and 10 to skip, 6 remain after the real data
// and are taken from the two-byte end markers.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  if (count > 0) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

// Copies nothing, so `src` and `data` must outlive the decoding. Call it after
// jpeg_create_decompress, which clears the struct and would wipe the source.
void SetMemorySource(j_decompress_ptr cinfo, MemorySource& src, const std::vector<std::uint8_t>& data) {
  src.pub.init_source = InitSource;
  src.pub.fill_input_buffer = FillInputBuffer;
  src.pub.skip_input_data = SkipInputData;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = TermSource;
  src.pub.next_input_byte = data.data();
  src.pub.bytes_in_buffer = data.size();
  cinfo->src = &src.pub;
}

// jpeg_std_error fills in all the defaults, so the two replacements must follow it.
ErrorManager* InstallErrors(jpeg_error_mgr*& slot, ErrorManager& err) {
  slot = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilentMessage;
  err.message[0] = 0;
  return &err;
}

// Returns false with the library's message in `err` on failure.
bool Compress(const QImage& rgb, const TJpegEncodeOptions& options, std::vector<std::uint8_t>& out,
              ErrorManager& err) {
  jpeg_compress_struct cinfo;
  VectorDestination dest;
  InstallErrors(cinfo.err, err);
  // setjmp returns 0 at first and nonzero when ErrorExit jumps back. It stands before the create
  // call because that call can already fail.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  dest.out = &out;
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;
  cinfo.dest = &dest.pub;
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs the input colour space set above, and resets the coding parameters, so quality, DCT and
  // progression have to come after it.
  jpeg_set_defaults(&cinfo);
  // TRUE keeps the quantization values within 255, as baseline JPEG requires.
  jpeg_set_quality(&cinfo, options.Quality, TRUE);
  cinfo.dct_method = options.BestQuality ? JDCT_ISLOW : JDCT_IFAST;
  if (options.Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library takes non-const rows but only reads them here. Each row is fetched by number
    // because QImage pads rows to 4 bytes: 5 pixels take 15 bytes but occupy 16.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Writes what is still buffered and calls TermDestination, which trims the vector to its real
  // length.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

bool Decompress(const std::vector<std::uint8_t>& data, bool headerOnly, QImage& image, int& width, int& height,
                ErrorManager& err) {
  jpeg_decompress_struct cinfo;
  MemorySource src;
  InstallErrors(cinfo.err, err);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  SetMemorySource(&cinfo, src, data);
  // TRUE makes a file that holds tables but no picture an error.
  jpeg_read_header(&cinfo, TRUE);
  width = static_cast<int>(cinfo.image_width);
  height = static_cast<int>(cinfo.image_height);
  if (!headerOnly) {
    // Reading the header picks a default output colour space, so this must stand between it and
    // the start of decoding.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // Checked before the pixels are allocated; 16384 x 16384 is exactly the limit and still
    // passes.
    if (static_cast<std::uint64_t>(cinfo.output_width) * cinfo.output_height > kMaxPixels) {
      std::snprintf(err.message, sizeof err.message, "JPEG image too large (%d x %d)", width, height);
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    // The image belongs to the caller, so an error jump from the loop below skips no destructor.
    image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                   QImage::Format_RGB888);
    if (image.isNull()) {
      // Too large to hold.
      std::snprintf(err.message, sizeof err.message, "JPEG image too large (%d x %d)", width, height);
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

// The RGB888 copy matches the three-component input that Compress declares. It and the output
// vector live here, outside the function that the error jump can cut short.
std::vector<std::uint8_t> EncodeJpeg(const QImage& image, const TJpegEncodeOptions& options) {
  if (image.isNull()) throw EInvalidGraphic("Cannot compress an empty image to JPEG");
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  std::vector<std::uint8_t> out;
  ErrorManager err;
  if (!Compress(rgb, options, out, err)) throw EInvalidGraphic(std::string("JPEG error: ") + err.message);
  return out;
}

// Checks no more than the header; `width` and `height` keep their old values when it raises.
void ReadJpegSize(const std::vector<std::uint8_t>& data, int& width, int& height) {
  QImage unused;
  ErrorManager err;
  if (data.empty() || !Decompress(data, true, unused, width, height, err))
    throw EInvalidGraphic(std::string("JPEG error: ") + (data.empty() ? "no data" : err.message));
}

// Data that ends early still gives a picture if the library can carry on; only a fatal error, an
// oversized picture or empty data raises.
QImage DecodeJpeg(const std::vector<std::uint8_t>& data) {
  QImage image;
  int width = 0, height = 0;
  ErrorManager err;
  if (data.empty() || !Decompress(data, false, image, width, height, err))
    throw EInvalidGraphic(std::string("JPEG error: ") + (data.empty() ? "no data" : err.message));
  return image.convertToFormat(QImage::Format_RGB32);
}
