/*
 * Sorts the lines of a configuration text by head name and by numbered section, then gives them
 * back on request. SetText stores the text and File walks it once, keeping offsets into text_
 * instead of copies, so the offsets hold only until the next SetText. HeadLine and SectionLine cut
 * lines out at those offsets, while ForEachOtherLine walks the text again with the same Classify,
 * which makes both passes agree on each line.
 */
#include "PlotConfigSections.h"

#include <strings.h>

#include <string_view>

#include "Streams.h"

namespace {

// Marks a head name without a line; a real line's offset always lies below the text's size.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Section indices are read up to this many digits: any index a file may use has fewer.
constexpr int kMostIndexDigits = 9;

// The cast matters where char is signed: bytes from 0x80 up would be negative, count as blank, and
// UTF-8 letters at the edge of a name or value would be trimmed away.
bool BlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

TxPlotConfigSections::TxPlotConfigSections(std::vector<Kind> kinds, std::vector<std::string> headNames)
    : kinds_(std::move(kinds)), headNames_(std::move(headNames)) {}

void TxPlotConfigSections::LoadFromFile(const std::string& fileName) {
  std::string bytes;
  {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    bytes.resize(static_cast<std::size_t>(stream.Size()));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  SetText(std::move(bytes));
}

void TxPlotConfigSections::SetText(std::string text) {
  // A UTF-8 byte order mark, as editors write one, is no part of the first line.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  text_ = std::move(text);
  File();
}

// Lines end at CR, LF or CR LF.
std::size_t TxPlotConfigSections::LineEnd(std::size_t begin) const {
  const char* const text = text_.data();
  const std::size_t size = text_.size();
  while (begin < size && text[begin] != '\r' && text[begin] != '\n') ++begin;
  return begin;
}

// Empty lines, a run of line breaks, passed over in one go.
std::size_t TxPlotConfigSections::SkipLineBreaks(std::size_t at) const {
  const char* const text = text_.data();
  const std::size_t size = text_.size();
  while (at < size && (text[at] == '\r' || text[at] == '\n')) ++at;
  return at;
}

// Passes one line break at most, with CR LF as one; at the end of the text it returns end
// unchanged.
std::size_t TxPlotConfigSections::NextLine(std::size_t end) const {
  if (end < text_.size() && text_[end] == '\r') ++end;
  if (end < text_.size() && text_[end] == '\n') ++end;
  return end;
}

// Sets which only for Head, and kind and index only for Section. With a kind "Channel" whose most
// is above 3, " channel3.Color = 5" is trimmed to "channel3.Color" and gives Section with index 3,
// whatever the letter case.
TxPlotConfigSections::LineClass TxPlotConfigSections::Classify(std::size_t begin, std::size_t end, int& which,
                                                               int& kind, int& index) const {
  const std::string_view line(text_.data() + begin, end - begin);
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return LineClass::Skip;
  std::size_t b = 0, e = equals;
  while (b < e && BlankChar(line[b])) ++b;
  while (e > b && BlankChar(line[e - 1])) --e;
  if (b == e) return LineClass::Skip;
  const std::string_view name = line.substr(b, e - b);

  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    for (std::size_t n = 0; n < headNames_.size(); ++n)
      if (headNames_[n].size() == name.size() && strncasecmp(headNames_[n].data(), name.data(), name.size()) == 0) {
        which = static_cast<int>(n);
        return LineClass::Head;
      }
    return LineClass::Other;
  }
  // "Word<digits>" before the first point, the index written as the saver writes it.
  const std::string_view section = name.substr(0, dot);
  for (std::size_t k = 0; k < kinds_.size(); ++k) {
    const std::string& word = kinds_[k].word;
    // The first word that begins the section decides, so a kind whose word begins another kind's
    // word has to come after it in kinds_.
    if (section.size() <= word.size() || strncasecmp(word.data(), section.data(), word.size()) != 0) continue;
    const std::string_view digits = section.substr(word.size());
    // "Channel0" passes but "Channel03" does not, so one section cannot be reached by two
    // spellings. The length limit keeps the value at 999999999 or less, which fits an int.
    if (digits.size() > static_cast<std::size_t>(kMostIndexDigits) || (digits.size() > 1 && digits[0] == '0'))
      return LineClass::Other;
    long long value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return LineClass::Other;
      value = value * 10 + (c - '0');
    }
    // This limit also bounds the resize in File: a large index in the text cannot make the table
    // grow past most entries.
    if (value >= kinds_[k].most) return LineClass::Other;
    kind = static_cast<int>(k);
    index = static_cast<int>(value);
    return LineClass::Section;
  }
  return LineClass::Other;
}

void TxPlotConfigSections::File() {
  headAt_.assign(headNames_.size(), kNone);
  lines_.assign(kinds_.size(), {});
  const std::size_t size = text_.size();
  for (std::size_t begin = SkipLineBreaks(0); begin < size; begin = SkipLineBreaks(begin)) {
    const std::size_t end = LineEnd(begin);
    int which = 0, kind = 0, index = 0;
    switch (Classify(begin, end, which, kind, index)) {
      case LineClass::Head:
        // The first line of a name wins; a later one is not stored, and ForEachOtherLine knows it
        // by its different offset.
        if (headAt_[static_cast<std::size_t>(which)] == kNone) headAt_[static_cast<std::size_t>(which)] = begin;
        break;
      case LineClass::Section: {
        auto& sections = lines_[static_cast<std::size_t>(kind)];
        // Sections may come in any order: if index 5 comes first, entries 0 to 4 are made empty
        // and count zero lines.
        if (sections.size() <= static_cast<std::size_t>(index)) sections.resize(static_cast<std::size_t>(index) + 1);
        sections[static_cast<std::size_t>(index)].push_back(begin);
        break;
      }
      default:
        break;
    }
    begin = NextLine(end);
  }
}

bool TxPlotConfigSections::HeadLine(int which, std::string& line, std::string& value) const {
  const std::size_t begin = headAt_[static_cast<std::size_t>(which)];
  if (begin == kNone) return false;
  line.assign(text_, begin, LineEnd(begin) - begin);
  // Certain to be found, as Classify saw it in this same line. Only the first one splits, so "A =
  // b=c" has the value "b=c".
  const std::size_t equals = line.find('=');
  std::size_t b = equals + 1, e = line.size();
  while (b < e && BlankChar(line[b])) ++b;
  while (e > b && BlankChar(line[e - 1])) --e;
  value.assign(line, b, e - b);
  return true;
}

int TxPlotConfigSections::SectionLineCount(int kind, int index) const {
  const auto& sections = lines_[static_cast<std::size_t>(kind)];
  if (index < 0 || static_cast<std::size_t>(index) >= sections.size()) return 0;
  return static_cast<int>(sections[static_cast<std::size_t>(index)].size());
}

// Nothing is checked here: at must be below SectionLineCount for the same kind and index.
std::string TxPlotConfigSections::SectionLine(int kind, int index, int at) const {
  const std::size_t begin =
      lines_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(index)][static_cast<std::size_t>(at)];
  return text_.substr(begin, LineEnd(begin) - begin);
}

void TxPlotConfigSections::ForEachOtherLine(const std::vector<int>& used,
                                            const std::function<void(const std::string&)>& line) const {
  const std::size_t size = text_.size();
  for (std::size_t begin = SkipLineBreaks(0); begin < size; begin = SkipLineBreaks(begin)) {
    const std::size_t end = LineEnd(begin);
    int which = 0, kind = 0, index = 0;
    bool other = false;
    switch (Classify(begin, end, which, kind, index)) {
      case LineClass::Head:
        other = headAt_[static_cast<std::size_t>(which)] != begin;
        break;
      case LineClass::Section:
        // A kind beyond the end of used counts as having no objects. With used {2}, sections 0 and
        // 1 of kind 0 are held back and section 2 is passed on.
        other = static_cast<std::size_t>(kind) >= used.size() || index >= used[static_cast<std::size_t>(kind)];
        break;
      case LineClass::Other:
        other = true;
        break;
      default:
        break;
    }
    if (other) line(text_.substr(begin, end - begin));
    begin = NextLine(end);
  }
}
