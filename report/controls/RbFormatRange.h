#pragma once
// Lays a text out at a width on a device and renders or measures it, line by line, from a
// character index into a rectangle, answering the first character that did not fit. The
// rich-text controls print their text through it; it stands in for a rich-edit control's
// format-range request. Text is plain (paragraphs at line breaks); RbRtfToPlainText turns the
// text of a minimal RTF document into it.
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Graphics.h"

class QTextDocument;
class TCanvas;

// Keeps the text and the line breaks of an RTF document ("{\rtf..."): groups of destinations
// (font and colour tables, pictures and the like) are left out, "\par" and "\line" break the
// line, "\tab" is a tab, "\'hh" a Windows-1252 character, "\uN" a Unicode character (its
// substitute character skipped). Other text is returned as it is.
std::string RbRtfToPlainText(const std::string& text);

class TRbFormatRange {
public:
  TRbFormatRange();
  ~TRbFormatRange();
  TRbFormatRange(const TRbFormatRange&) = delete;
  TRbFormatRange& operator=(const TRbFormatRange&) = delete;

  void SetText(const std::string& utf8);
  std::string Text() const;
  // Characters of the text (UTF-16 units, as the indexes count them).
  int Length() const;

  // Lays the text out `rect`'s width wide with `font` at `dpi` pixels per inch, and finds the
  // lines from the one holding `startChar` that fit `rect`'s height. With `canvas` they are
  // drawn there (each line's text at its place, in the canvas' font as the given font). Answers
  // the first character not fitted: Length() when everything from startChar fits.
  int Format(TCanvas* canvas, const TRect& rect, int startChar, const TFont& font, int dpi);
  // One line Format placed: its top-left corner (device pixels, as the rectangle) and its text.
  struct Line {
    int X = 0, Y = 0;
    std::string Text;
  };
  // As Format, handing the lines that fit to `lines` (appended) instead of drawing them.
  int FormatLines(std::vector<Line>& lines, const TRect& rect, int startChar, const TFont& font, int dpi);
  // Forgets the layout (the next Format lays the text out again).
  void Release();

private:
  int Lay(TCanvas* canvas, std::vector<Line>* lines, const TRect& rect, int startChar, const TFont& font, int dpi);
  std::unique_ptr<QTextDocument> document_;
  int layoutWidth_ = -1;
  int layoutDpi_ = -1;
  std::string layoutFont_;
};
