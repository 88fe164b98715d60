#pragma once
// Page bodies for page-stream tests: byte strings shaped like a recorded metafile (a header
// record with the " EMF" signature and its own byte count at 48), filled with a pattern.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Metafile.h"
#include "MetafileCanvas.h"

inline std::vector<std::uint8_t> FakeMetafileBody(std::uint32_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> body(size);
  for (std::uint32_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 5));
  auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(body.data() + at, &v, 4); };
  put(0, 1);     // header record
  put(4, 88);    // its size
  put(40, 0x464D4520);  // " EMF"
  put(44, 0x10000);     // version
  put(48, size);        // the whole metafile's bytes
  return body;
}

inline std::int32_t Int32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A recorded metafile, as a report page is: a frame, a line and the text, so bodies differ.
inline std::vector<std::uint8_t> PictureBody(const std::string& text) {
  TMetafile page;
  page.SetWidth(200);
  page.SetHeight(100);
  {
    TMetafileCanvas canvas(page, "test", "");
    canvas.Rectangle(2, 2, 198, 98);
    canvas.TextOut(10, 10, text);
  }
  return page.Data();
}
