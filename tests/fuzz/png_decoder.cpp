// PNG files: the chunk reader and image decoder of the plot library's codec on the input as a
// file; a picture that loads is converted for display and encoded again.
#include <cstddef>
#include <cstdint>

#include "Exceptions.h"
#include "PNGObject.h"
#include "Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
  TPNGObject png;
  // Small enough that a header asking for a large image is refused quickly.
  png.ImageMemoryLimit = 16u << 20;
  try {
    png.LoadFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  // Display conversion and encoding take time by the pixel: only for pictures of up to a
  // million pixels (the decoder itself has seen every row by now).
  if (static_cast<std::int64_t>(png.Width()) * png.Height() > (1 << 20)) return 0;
  try {
    (void)png.ToQImage();
    (void)png.Pixel(png.Width() / 2, png.Height() / 2);
    png.DeflateLevel = 1;
    TMemoryStream out;
    png.SaveToStream(out);
    TPNGObject again;
    out.SetPosition(0);
    again.LoadFromStream(out);
  } catch (const Exception&) {
  }
  return 0;
}
