/*
 * Compares and converts text: names byte by byte in ASCII, display text through QString for the
 * Unicode case rules.
 */
#include "RbText.h"

#include <QString>

std::string RbAsciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = RbAsciiUpper(c);
  return result;
}

bool RbSameText(std::string_view a, std::string_view b) {
  // ASCII upper-casing never changes the length, so texts of different size cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (RbAsciiUpper(a[i]) != RbAsciiUpper(b[i])) return false;
  return true;
}

namespace {
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }
}  // namespace

std::string RbUpperCase(std::string_view text) { return FromQString(ToQString(text).toUpper()); }

std::string RbLowerCase(std::string_view text) { return FromQString(ToQString(text).toLower()); }

// The lead byte gives the length: C0 to DF 2, E0 to EF 3, F0 to F7 4, any other byte 1.
std::size_t RbCharLength(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

std::string RbPrettyCase(std::string_view text) {
  if (text.empty()) return {};
  // The min guards against a character cut off at the end. For "éCOLE" head is 2 bytes, and the
  // result is "École".
  std::size_t head = std::min(RbCharLength(static_cast<unsigned char>(text[0])), text.size());
  return RbUpperCase(text.substr(0, head)) + RbLowerCase(text.substr(head));
}
