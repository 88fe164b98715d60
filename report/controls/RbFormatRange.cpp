/*
 * Turns RTF into plain text, and lays plain text out in a QTextDocument so that it can be drawn or
 * measured one rectangle at a time. Format and FormatLines both go through Lay, which keeps the
 * layout while width, font and resolution stay the same and walks its lines from a start
 * character. The index returned is the start for the next rectangle; Length() means the text is
 * finished.
 */
#include "RbFormatRange.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cctype>

#include "Canvas.h"
#include "CodePage.h"
#include "QtGraphics.h"

namespace {

// Encodes one code as one, two or three bytes: 0x20AC, the euro sign, becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string RbRtfToPlainText(const std::string& text) {
  if (text.rfind("{\\rtf", 0) != 0) return text;
  std::string out;
  // Per group level: whether its text is skipped.
  std::vector<bool> skip{false};
  std::size_t i = 0;
  int skipChars = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '{') {
      // A group inherits its parent's state, so groups nested in a skipped one are skipped too;
      // the closing brace brings the outer state back.
      skip.push_back(skip.back());
      ++i;
      // RTF marks a destination that readers may ignore with "\*"; such a group is left out whole.
      if (i + 1 < n && text[i] == '\\' && text[i + 1] == '*') skip.back() = true;
      continue;
    }
    if (c == '}') {
      if (skip.size() > 1) skip.pop_back();
      ++i;
      continue;
    }
    // Line breaks in the RTF source are not text; "\par" and "\line" make the breaks.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (skipChars > 0)
        --skipChars;
      else if (!skip.back())
        out += c;
      ++i;
      continue;
    }
    // A control word or symbol.
    ++i;
    if (i >= n) break;
    const char d = text[i];
    if (d == '\\' || d == '{' || d == '}') {
      if (!skip.back()) out += d;
      ++i;
      continue;
    }
    if (d == '\'') {
      if (i + 2 < n + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        const char byte = static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        if (skipChars > 0)
          --skipChars;
        else if (!skip.back())
          out += Cp1252ToUtf8(std::string(1, byte));
        i += 3;
      } else {
        ++i;
      }
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(d))) {
      ++i;  // other control symbols carry no text
      continue;
    }
    std::string word;
    while (i < n && std::isalpha(static_cast<unsigned char>(text[i]))) word += text[i++];
    std::string number;
    if (i < n && (text[i] == '-' || std::isdigit(static_cast<unsigned char>(text[i])))) {
      number += text[i++];
      while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) number += text[i++];
    }
    // One space after a control word only ends the word and is not text: "\par Next" gives a line
    // break and "Next".
    if (i < n && text[i] == ' ') ++i;
    static const char* const destinations[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict",
                                               "header", "footer", "listtable", "listoverridetable"};
    // Marks the current group, so everything up to its closing brace is dropped: "{\fonttbl{\f0
    // Arial;}}Hi" leaves "Hi".
    for (const char* dest : destinations)
      if (word == dest) skip.back() = true;
    if (skip.back()) continue;
    if (word == "par" || word == "line") {
      out += '\n';
    } else if (word == "tab") {
      out += '\t';
    } else if (word == "u" && !number.empty() && number != "-") {
      int code = std::stoi(number);
      // RTF writes the number as a signed 16-bit value, so codes above 32767 arrive negative:
      // -4096 becomes 61440.
      if (code < 0) code += 65536;
      AppendUtf8(out, static_cast<unsigned>(code));
      skipChars = 1;
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TRbFormatRange::TRbFormatRange() : document_(std::make_unique<QTextDocument>()) {
  // Qt gives a document a margin by default, which would narrow the lines and shift them from the
  // rectangle's edge.
  document_->setDocumentMargin(0);
}

TRbFormatRange::~TRbFormatRange() = default;

void TRbFormatRange::SetText(const std::string& utf8) {
  document_->setPlainText(QString::fromStdString(utf8));
  // The layout key holds width, resolution and font but not the text, so a new text has to drop
  // it.
  Release();
}

std::string TRbFormatRange::Text() const { return document_->toPlainText().toStdString(); }

int TRbFormatRange::Length() const {
  // The document counts one paragraph separator after the last block as well.
  return std::max(0, document_->characterCount() - 1);
}

// Lay works with a width of at least 1, so -1 matches no request and forces a new layout.
void TRbFormatRange::Release() { layoutWidth_ = -1; }

int TRbFormatRange::Format(TCanvas* canvas, const TRect& rect, int startChar, const TFont& font, int dpi) {
  return Lay(canvas, nullptr, rect, startChar, font, dpi);
}

int TRbFormatRange::FormatLines(std::vector<Line>& lines, const TRect& rect, int startChar, const TFont& font,
                                int dpi) {
  return Lay(nullptr, &lines, rect, startChar, font, dpi);
}

int TRbFormatRange::Lay(TCanvas* canvas, std::vector<Line>* placed, const TRect& rect, int startChar,
                        const TFont& font, int dpi) {
  const int length = Length();
  // Nothing is left from here on, so the length is answered without a layout, and a caller looping
  // until Length() stops.
  if (startChar >= length) return length;
  const int width = std::max(1, rect.Right - rect.Left);
  const std::string fontKey = font.Name + "/" + std::to_string(font.Size()) + "/" + std::to_string(font.Style);
  if (layoutWidth_ != width || layoutDpi_ != dpi || layoutFont_ != fontKey) {
    document_->setDefaultFont(ToQFont(font, dpi));
    document_->setTextWidth(width);
    document_->documentLayout();  // lays the document out
    layoutWidth_ = width;
    layoutDpi_ = dpi;
    layoutFont_ = fontKey;
  }
  auto* layout = document_->documentLayout();
  const int height = rect.Bottom - rect.Top;
  double origin = -1;  // top of the line holding startChar
  if (canvas) {
    canvas->Font = font;
    canvas->Brush.Style = bsClear;
  }
  for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
    const QRectF blockRect = layout->blockBoundingRect(block);
    QTextLayout* lines = block.layout();
    for (int k = 0; k < lines->lineCount(); ++k) {
      const QTextLine line = lines->lineAt(k);
      const int first = block.position() + line.textStart();
      const int end = first + line.textLength();
      if (origin < 0) {
        // Passes over lines that end at or before startChar, except an empty line starting right
        // there. In "ab\n\ncd" with startChar 3 the blank line runs from 3 to 3 and must be kept,
        // or it would vanish at the top of the next rectangle.
        if (end <= startChar && !(end == first && first == startChar)) continue;
        origin = blockRect.top() + line.y();
      }
      const double bottom = blockRect.top() + line.y() + line.height() - origin;
      // Half a pixel of tolerance covers fractional line heights: in a height of 100 a bottom at
      // 100.4 fits and one at 100.6 does not. A rectangle lower than one line places nothing and
      // returns that line's own start.
      if (bottom > height + 0.5) return first;
      if (canvas || placed) {
        QString text = block.text().mid(line.textStart(), line.textLength());
        while (text.endsWith(QChar::LineSeparator) || text.endsWith(' ')) text.chop(1);
        const int x = rect.Left + static_cast<int>(line.x());
        const int y = rect.Top + static_cast<int>(blockRect.top() + line.y() - origin);
        if (!text.isEmpty() && canvas) canvas->TextOut(x, y, text.toStdString());
        if (!text.isEmpty() && placed) placed->push_back({x, y, text.toStdString()});
      }
    }
  }
  return length;
}
