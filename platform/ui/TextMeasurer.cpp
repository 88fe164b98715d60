#include "TextMeasurer.h"

#include <QFontMetrics>

#include <cstring>
#include <unordered_map>

#include "QtGraphics.h"

namespace {

// A plot measures the same labels and titles at every layout and paint, and Qt shapes the
// text anew each time: a text's extent in a font is kept once measured (the installed fonts'
// metrics do not change while the program runs). Each thread keeps its own; a full store is
// emptied and fills again.
constexpr std::size_t kMaxKeptExtents = 4096;

// What the extent depends on: the font as ToQFont makes it at the resolution, and the text.
std::string ExtentKey(const TFont& font, int pixelsPerInch, const std::string& text) {
  const int numbers[] = {font.Height(), font.PixelsPerInch, pixelsPerInch, static_cast<int>(font.Style)};
  std::string key(sizeof numbers, '\0');
  std::memcpy(key.data(), numbers, sizeof numbers);
  key.reserve(key.size() + font.Name.size() + 1 + text.size());
  key += font.Name;
  key += '\0';
  key += text;
  return key;
}

}  // namespace

TTextMeasurer::~TTextMeasurer() = default;

int Utf8Length(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

TSize TFixedTextMeasurer::TextExtent(const TFont&, const std::string& text) const {
  return {Utf8Length(text) * CharWidth, LineHeight};
}

int TFixedTextMeasurer::Ascent(const TFont&) const {
  return AscentPixels;
}

TSize TQtTextMeasurer::TextExtent(const TFont& font, const std::string& text) const {
  thread_local std::unordered_map<std::string, TSize> kept;
  std::string key = ExtentKey(font, pixelsPerInch_, text);
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  const QFontMetrics fm(ToQFont(font, pixelsPerInch_));
  const TSize size{fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
  if (kept.size() >= kMaxKeptExtents) kept.clear();
  kept.emplace(std::move(key), size);
  return size;
}

int TQtTextMeasurer::Ascent(const TFont& font) const {
  return QFontMetrics(ToQFont(font, pixelsPerInch_)).ascent();
}

int TQtTextMeasurer::AverageCharWidth(const TFont& font) const {
  return QFontMetrics(ToQFont(font, pixelsPerInch_)).averageCharWidth();
}
