#pragma once
// The words of a page with their boxes, read two ways: from a preview page (the metafile the
// report printer recorded) and from a printed job (the PDF the queue got, read with poppler's
// command-line tools). Both give boxes in points from the page's top-left corner, so that a
// page shown and the same page printed can be compared word by word.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "EmfFormat.h"
#include "Metafile.h"
#include "MetafileWalker.h"

namespace printedpages {

// A word and its box in points, from the page's top-left corner.
struct PlacedWord {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  double Middle() const { return (top + bottom) / 2; }
};

inline std::string Describe(const PlacedWord& w) {
  char box[96];
  std::snprintf(box, sizeof box, " at (%.1f, %.1f)-(%.1f, %.1f) pt", w.left, w.top, w.right, w.bottom);
  return "\"" + w.text + "\"" + box;
}

// ---------------------------------------------------------------------------------------------
// The preview's side: the text records of a page metafile.

// Splits a text record into its words: each word's box runs from the advances of the characters
// before it to those after its last character; the text's cell gives the top and bottom.
// `scaleX` and `scaleY` turn metafile units into points.
inline std::vector<PlacedWord> PreviewWords(const TMetafile& page, double scaleX, double scaleY) {
  std::vector<PlacedWord> words;
  const std::vector<std::uint8_t>& data = page.Data();
  TMetafileWalker walker(data.data(), data.size());
  // The height of each font the page creates, by its handle, and that of the font selected.
  std::map<std::uint32_t, int> fontHeights;
  int fontHeight = 0;
  for (const TMetafileRecord& record : walker.Records()) {
    if (record.Type == emf::EMR_EXTCREATEFONTINDIRECTW && record.Size >= 16) {
      fontHeights[emf::U32(record.Data + 8)] = std::abs(static_cast<std::int32_t>(emf::U32(record.Data + 12)));
      continue;
    }
    if (record.Type == emf::EMR_SELECTOBJECT && record.Size >= 12) {
      if (const auto font = fontHeights.find(emf::U32(record.Data + 8)); font != fontHeights.end())
        fontHeight = font->second;
      continue;
    }
    if (record.Type != emf::EMR_EXTTEXTOUTW) continue;
    const std::u16string text = TMetafileWalker::RecordText(record);
    if (text.empty() || record.Size < 76) continue;
    const auto x = static_cast<std::int32_t>(emf::U32(record.Data + 36));
    const auto y = static_cast<std::int32_t>(emf::U32(record.Data + 40));
    const std::uint32_t options = emf::U32(record.Data + 52);
    // The cell: the record's bounds unless they are the opaque rectangle; then the font's height.
    const auto boundsTop = static_cast<std::int32_t>(emf::U32(record.Data + 12));
    const auto boundsBottom = static_cast<std::int32_t>(emf::U32(record.Data + 20));
    const int height = (options & emf::ETO_OPAQUE) ? fontHeight : boundsBottom - boundsTop + 1;
    const std::uint32_t advancesAt = emf::U32(record.Data + 72);
    std::vector<int> advances(text.size(), 0);
    if (advancesAt != 0 && advancesAt + 4 * text.size() <= record.Size)
      for (std::size_t i = 0; i < text.size(); ++i)
        advances[i] = static_cast<std::int32_t>(emf::U32(record.Data + advancesAt + 4 * i));
    int at = x;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n') {
        at += advances[i++];
        continue;
      }
      const int start = at;
      const std::size_t first = i;
      while (i < text.size() && text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r' && text[i] != u'\n')
        at += advances[i++];
      words.push_back({Utf16ToUtf8(text.substr(first, i - first)), start * scaleX, y * scaleY, at * scaleX,
                       (y + height) * scaleY});
    }
  }
  return words;
}

// ---------------------------------------------------------------------------------------------
// The printed job's side: poppler's pdfinfo, pdftotext and pdffonts on the job's document.

struct CommandOutput {
  int exitCode = -1;
  std::string text;
};

inline CommandOutput RunCommand(const std::string& command) {
  CommandOutput out;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
    const int status = ::pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

inline std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

struct PdfFont {
  std::string name, type;
  bool embedded = false;
};

struct PdfPage {
  double width = 0, height = 0;  // the MediaBox, points
  double mediaLeft = 0, mediaBottom = 0;
  std::vector<PlacedWord> words;  // as pdftotext found them, in its order
};

struct PdfDocument {
  std::string failure;  // what could not be read; empty when all was
  int pageCount = 0;
  std::vector<PdfPage> pages;
  std::vector<PdfFont> fonts;
};

inline std::string XmlAttribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

inline std::string XmlText(std::string text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += std::strlen(character))
      text.replace(at, std::strlen(entity), character);
  return text;
}

// The words of each page as `pdftotext -bbox` reads them (its boxes: points from the page's
// top-left corner).
inline std::vector<std::vector<PlacedWord>> PdfWords(const std::string& xhtml) {
  std::vector<std::vector<PlacedWord>> pages;
  std::size_t at = 0;
  while ((at = xhtml.find('<', at)) != std::string::npos) {
    const std::size_t end = xhtml.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = xhtml.substr(at, end - at + 1);
    if (tag.rfind("<page ", 0) == 0) {
      pages.emplace_back();
    } else if (tag.rfind("<word ", 0) == 0 && !pages.empty()) {
      const std::size_t close = xhtml.find("</word>", end);
      PlacedWord word;
      word.text = XmlText(xhtml.substr(end + 1, close - end - 1));
      word.left = std::stod(XmlAttribute(tag, "xMin"));
      word.top = std::stod(XmlAttribute(tag, "yMin"));
      word.right = std::stod(XmlAttribute(tag, "xMax"));
      word.bottom = std::stod(XmlAttribute(tag, "yMax"));
      pages.back().push_back(std::move(word));
    }
    at = end + 1;
  }
  return pages;
}

// pdffonts' table: its columns are as wide as the dashes under the heading.
inline std::vector<PdfFont> PdfFonts(const std::string& table) {
  std::vector<PdfFont> fonts;
  std::istringstream lines(table);
  std::vector<std::pair<std::size_t, std::size_t>> columns;
  for (std::string line; std::getline(lines, line);) {
    if (columns.empty()) {
      if (line.rfind("---", 0) != 0) continue;
      for (std::size_t from = 0; from < line.size();) {
        const std::size_t to = std::min(line.find(' ', from), line.size());
        columns.push_back({from, to - from});
        from = line.find('-', to);
        if (from == std::string::npos) break;
      }
      continue;
    }
    if (line.find_first_not_of(' ') == std::string::npos || columns.size() < 4) continue;
    const auto cell = [&line](const std::pair<std::size_t, std::size_t>& c) {
      std::string text = c.first < line.size() ? line.substr(c.first, c.second) : "";
      text.erase(text.find_last_not_of(' ') + 1);
      text.erase(0, text.find_first_not_of(' '));
      return text;
    };
    fonts.push_back({cell(columns[0]), cell(columns[1]), cell(columns[3]) == "yes"});
  }
  return fonts;
}

// Reads the PDF `bytes` (written to `file` for the tools).
inline PdfDocument ReadPdf(const std::string& bytes, const std::filesystem::path& file) {
  PdfDocument pdf;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  const CommandOutput info = RunCommand("pdfinfo -box -f 1 -l 9999 " + Quoted(file));
  if (info.exitCode != 0) {
    pdf.failure = "pdfinfo could not read the job's document: " + info.text;
    return pdf;
  }
  std::istringstream lines(info.text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Pages:", 0) == 0) pdf.pageCount = std::stoi(line.substr(6));
    int number = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(line.c_str(), "Page %d MediaBox: %lf %lf %lf %lf", &number, &x0, &y0, &x1, &y1) == 5 && number >= 1) {
      if (pdf.pages.size() < static_cast<std::size_t>(number)) pdf.pages.resize(static_cast<std::size_t>(number));
      PdfPage& page = pdf.pages[static_cast<std::size_t>(number - 1)];
      page.mediaLeft = x0;
      page.mediaBottom = y0;
      page.width = x1 - x0;
      page.height = y1 - y0;
    }
  }
  const CommandOutput words = RunCommand("pdftotext -bbox " + Quoted(file) + " -");
  if (words.exitCode != 0) {
    pdf.failure = "pdftotext could not read the job's document: " + words.text;
    return pdf;
  }
  std::vector<std::vector<PlacedWord>> pageWords = PdfWords(words.text);
  for (std::size_t p = 0; p < pageWords.size() && p < pdf.pages.size(); ++p) pdf.pages[p].words = std::move(pageWords[p]);
  const CommandOutput fonts = RunCommand("pdffonts " + Quoted(file));
  if (fonts.exitCode != 0) {
    pdf.failure = "pdffonts could not read the job's document: " + fonts.text;
    return pdf;
  }
  pdf.fonts = PdfFonts(fonts.text);
  return pdf;
}

// ---------------------------------------------------------------------------------------------
// Comparing.

// Reading order: lines top to bottom, words left to right in a line. The lines are those of
// the page shown: a run of its words whose middles lie within `spread` points of the first
// one's. The other page's words join the line whose middles lie nearest theirs, when that is
// within `spread` points, so that a word a little higher or lower on one page than on the other
// still comes in the same place of the order; a word near no line is a line of its own.
struct TextLine {
  double first = 0, last = 0;  // the middles of its highest and lowest words
};

inline std::vector<TextLine> LinesOf(std::vector<PlacedWord> words, double spread) {
  std::sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) { return a.Middle() < b.Middle(); });
  std::vector<TextLine> lines;
  for (const PlacedWord& word : words) {
    if (lines.empty() || word.Middle() - lines.back().first > spread) lines.push_back({word.Middle(), word.Middle()});
    lines.back().last = word.Middle();
  }
  return lines;
}

inline std::vector<PlacedWord> InReadingOrder(std::vector<PlacedWord> words, const std::vector<TextLine>& lines,
                                              double spread) {
  // Each word's line, as the middle of that line's highest word (its own middle when near none).
  const auto lineOf = [&lines, spread](const PlacedWord& word) {
    double line = word.Middle(), nearest = spread;
    for (const TextLine& l : lines) {
      const double off = word.Middle() < l.first ? l.first - word.Middle() : word.Middle() > l.last ? word.Middle() - l.last : 0;
      if (off <= nearest) {
        nearest = off;
        line = l.first;
      }
    }
    return line;
  };
  std::vector<std::pair<double, PlacedWord>> keyed;
  for (PlacedWord& word : words) keyed.emplace_back(lineOf(word), std::move(word));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.left < b.second.left;
  });
  std::vector<PlacedWord> ordered;
  for (auto& [line, word] : keyed) ordered.push_back(std::move(word));
  return ordered;
}

// The first difference between the words shown and those printed, both in reading order: a word
// missing, another word, or the same word more than `tolerance` points away on an edge. Empty
// when they agree.
inline std::string FirstDifference(const std::vector<PlacedWord>& shown, const std::vector<PlacedWord>& printed,
                                   double tolerance) {
  const std::size_t n = std::min(shown.size(), printed.size());
  for (std::size_t i = 0; i < n; ++i) {
    const PlacedWord& s = shown[i];
    const PlacedWord& p = printed[i];
    const double off = std::max({std::abs(s.left - p.left), std::abs(s.right - p.right), std::abs(s.top - p.top),
                                 std::abs(s.bottom - p.bottom)});
    if (s.text != p.text || off > tolerance) {
      char far[48];
      std::snprintf(far, sizeof far, " (%.1f pt off)", off);
      return "word " + std::to_string(i + 1) + ": the preview shows " + Describe(s) + ", the job has " + Describe(p) +
             (s.text == p.text ? far : "");
    }
  }
  if (shown.size() > n) return "word " + std::to_string(n + 1) + ": the preview shows " + Describe(shown[n]) + ", the job has no more words";
  if (printed.size() > n)
    return "word " + std::to_string(n + 1) + ": the job has " + Describe(printed[n]) + ", the preview shows no more words";
  return {};
}

}  // namespace printedpages
