#pragma once
// The pages of written PDF bytes, counted without a PDF reader.
#include <string>

// Its "/Type /Page" objects (not the "/Type /Pages" tree).
inline int CountPdfPages(const std::string& bytes) {
  int pages = 0;
  const std::string key = "/Type /Page";
  for (auto at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + key.size())) {
    if (at + key.size() < bytes.size() && bytes[at + key.size()] != 's') ++pages;
  }
  return pages;
}
