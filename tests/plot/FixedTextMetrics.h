#pragma once
// Text sizes of a monospaced font for layout tests: every character CharWidth wide, every
// line LineHeight high; lines split at CR, LF or CR LF, an empty text is one line.
#include <algorithm>
#include <string>

struct FixedTextMetrics {
  int CharWidth = 8;
  int LineHeight = 14;

  int Width(const std::string& text) const {
    int widest = 0, current = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        current = 0;
        continue;
      }
      widest = std::max(widest, ++current);
    }
    return widest * CharWidth;
  }
  int Height(const std::string& text) const {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (text[i] == '\r' || text[i] == '\n') ++lines;
    }
    return lines * LineHeight;
  }
};
