/*
 * Turns a symbol name into a bitmap graphic. The name is looked up in a fixed table of letter and
 * subscript, painted on an enlarged canvas, reduced to the asked size and kept in a cache. A call
 * returns a new graphic filled from the cached image, so repeated requests skip the painting. The
 * painting uses Qt fonts, so the GUI application object must exist before the first call.
 */
#include "SymbolPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <map>
#include <tuple>

#include "BitmapGraphic.h"

namespace {
struct Symbol {
  const char* letter;
  const char* subscript;
};

const std::map<std::string, Symbol>& Symbols() {
  static const std::map<std::string, Symbol> symbols{
      {"SigmaE", {"\u03C3", "E"}}, {"Sigma1", {"\u03C3", "1"}}, {"SigmaC", {"\u03C3", "C"}},
      {"SigmaCT", {"\u03C3", "CT"}}, {"Delta", {"\u03B4", ""}},  {"Theta", {"\u03B8", ""}},
      {"PhiW", {"\u03C6", "W"}},
  };
  return symbols;
}
}  // namespace

namespace {
QImage DrawSymbol(const std::string& symbol, int width, int height) {
  // Drawn at four times the size and scaled down, so that the letters keep their shape in print.
  constexpr int kScale = 4;
  // A box of 20 by 16 is painted on a canvas of 80 by 64, so pixel distances below are multiplied
  // by kScale.
  QImage image(width * kScale, height * kScale, QImage::Format_RGB32);
  image.fill(Qt::white);
  // A name outside the table skips the painting, and its white box is cached like any other
  // picture.
  auto it = Symbols().find(symbol);
  if (it != Symbols().end()) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    QFont letterFont("DejaVu Sans");
    letterFont.setPixelSize(13 * kScale);
    letterFont.setBold(true);
    QFont subFont(letterFont);
    subFont.setPixelSize(9 * kScale);
    const QString letter = QString::fromUtf8(it->second.letter);
    const QString sub = QString::fromUtf8(it->second.subscript);
    const int letterWidth = QFontMetrics(letterFont).horizontalAdvance(letter);
    const int subWidth = sub.isEmpty() ? 0 : QFontMetrics(subFont).horizontalAdvance(sub);
    // Leaves one final pixel free at the right: on a canvas 80 wide, a letter of 30 and a
    // subscript of 12 start at 80 - 30 - 12 - 4 = 34. A text too wide for the box starts at 0 and
    // is cut off at the right instead of losing its letter.
    int x = image.width() - letterWidth - subWidth - kScale;
    if (x < 0) x = 0;
    const int baseline = image.height() - 4 * kScale;
    painter.setFont(letterFont);
    painter.drawText(x, baseline, letter);
    painter.setFont(subFont);
    painter.drawText(x + letterWidth, baseline + 3 * kScale, sub);
  }
  return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}
}  // namespace

std::unique_ptr<TGraphic> DrawSymbolPicture(const std::string& symbol, int width, int height) {
  // Every report form asks for the same few pictures: each is drawn once.
  static std::map<std::tuple<std::string, int, int>, QImage> drawn;
  // The size belongs to the key because a picture is drawn for its box, not rescaled from another
  // one.
  auto key = std::make_tuple(symbol, width, height);
  auto it = drawn.find(key);
  if (it == drawn.end()) it = drawn.emplace(key, DrawSymbol(symbol, width, height)).first;
  auto graphic = std::make_unique<TBitmapGraphic>();
  graphic->Bitmap().SetImage(it->second);
  return graphic;
}
