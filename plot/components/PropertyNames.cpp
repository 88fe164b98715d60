/*
 * Compares property names byte by byte, ignoring case.
 */
#include "PropertyNames.h"

#include <algorithm>
#include <cctype>

bool SamePropertyName(const std::string& a, const std::string& b) {
  // The size check must come first: std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
