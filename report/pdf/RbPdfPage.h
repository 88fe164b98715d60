#pragma once
// One PDF page as the filter collects it: its size in points and its graphics and text
// operators as lines, with their byte lengths counted as they are added (each line with the 2
// bytes of its line end), so that the content stream's length is known before it is written.
#include <cstdint>
#include <string>
#include <vector>

struct TRbPdfPage {
  double Width = 0;   // points
  double Height = 0;  // points
  std::vector<std::string> GraphicsLines;
  std::vector<std::string> TextLines;
  std::int64_t GraphicsLength = 0;
  std::int64_t TextLength = 0;

  void AddGraphics(std::string line) {
    GraphicsLength += static_cast<std::int64_t>(line.size()) + 2;
    GraphicsLines.push_back(std::move(line));
  }
  void AddText(std::string line) {
    TextLength += static_cast<std::int64_t>(line.size()) + 2;
    TextLines.push_back(std::move(line));
  }
  // The content stream: graphics lines, "BT", text lines (the last is "ET").
  std::int64_t ContentLength() const { return GraphicsLength + TextLength + 4; }
};
