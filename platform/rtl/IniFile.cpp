/*
 * Holds an INI file as a list of parsed lines and answers lookups, edits and saves from it. The
 * constructor splits the text and ParseLine labels the lines; FindSection, SectionEnd and FindKey
 * then scan the list afresh, so there is no index to keep in step with edits. Typed reads and
 * writes convert to and from text around ReadString and WriteString. An edit alters lines_ first
 * and calls Changed() afterwards, where a subclass may save at once. Text() joins the stored lines
 * again, and UpdateFile() writes the result.
 */
#include "IniFile.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "DateUtils.h"
#include "FileUtils.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "StrConvert.h"
#include "StringList.h"

namespace {

// A fixed ASCII set, so trimming does not vary with the C locale as isspace could.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
  std::size_t start = 0, end = s.size();
  while (start < end && IsBlank(s[start])) ++start;
  while (end > start && IsBlank(s[end - 1])) --end;
  return s.substr(start, end - start);
}

// Folding goes byte by byte, so texts of different length can be rejected at once. The casts are
// needed because tolower is undefined for the negative values a plain char may hold.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Each break character becomes one blank, so a "\r\n" pair leaves two blanks and the length stays
// the same.
std::string OneLine(const std::string& value) {
  std::string result = value;
  for (char& c : result)
    if (c == '\r' || c == '\n') c = ' ';
  return result;
}

const char kBom[] = "\xEF\xBB\xBF";

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  // Testing for existence first separates a missing file, which leaves the list empty, from one
  // that is there but cannot be opened.
  if (fileName_.empty() || !FileExists(fileName_)) return;
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + fileName_ + "\"");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // The mark must go before parsing: left in place, it would stand before a '[' on the first line
  // and that section would not be recognised.
  if (text.compare(0, 3, kBom) == 0) {
    bom_ = true;
    text.erase(0, 3);
  }
  std::size_t firstBreak = text.find('\n');
  // The first line break decides the style for the whole file. Since the loop below strips the
  // '\r' of each line, a file with mixed breaks is written back with the first kind throughout.
  if (firstBreak != std::string::npos && firstBreak > 0 && text[firstBreak - 1] == '\r') lineEnd_ = "\r\n";
  // Empty text counts as ending in a break, so a file built from nothing gets one after its last
  // line.
  finalLineEnd_ = text.empty() || text.back() == '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(ParseLine(std::move(line)));
    // Steps over the '\n'. For "a\n" this reaches the end of the text, so a final break adds no
    // empty line to the list.
    start = end + 1;
  }
}

TMemIniFile::Line TMemIniFile::ParseLine(std::string text) {
  Line line;
  std::string trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.front() == '[') {
    // The name ends at the first ']' and the rest is ignored: "[Main] x" is section "Main".
    // Without a ']' the line stays Other, even if it holds a '='.
    std::size_t close = trimmed.find(']');
    if (close != std::string::npos) {
      line.kind = Line::Section;
      line.name = Trim(trimmed.substr(1, close - 1));
    }
  } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
    // Only the first '=' splits, so "a=b=c" is key "a" with value "b=c". A line without one stays
    // Other.
    std::size_t eq = trimmed.find('=');
    if (eq != std::string::npos) {
      line.kind = Line::Key;
      line.name = Trim(trimmed.substr(0, eq));
      line.value = Trim(trimmed.substr(eq + 1));
    }
  }
  // The untrimmed text is kept because Text() writes this field, not name and value; untouched
  // lines thus keep their spacing.
  line.text = std::move(text);
  return line;
}

int TMemIniFile::FindSection(const std::string& section) const {
  std::string name = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Line::Section && SameText(lines_[i].name, name)) return static_cast<int>(i);
  return -1;
}

int TMemIniFile::SectionEnd(int header) const {
  int i = header + 1;
  while (i < static_cast<int>(lines_.size()) && lines_[i].kind != Line::Section) ++i;
  return i;
}

int TMemIniFile::FindKey(const std::string& section, const std::string& ident) const {
  int header = FindSection(section);
  if (header < 0) return -1;
  std::string name = Trim(ident);
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == Line::Key && SameText(lines_[i].name, name)) return i;
  return -1;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& def) const {
  int i = FindKey(section, ident);
  // A key that is present with nothing after the '=' gives the empty string, not def.
  return i < 0 ? def : lines_[i].value;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
  return StrToIntDef(ReadString(section, ident, ""), def);
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
  // Goes through the integer reader, so "2" is true, while a word such as "true" is no integer and
  // gives def.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const std::string& section, const std::string& ident, double def) const {
  std::string text = ReadString(section, ident, "");
  if (text.empty()) return def;
  double value = 0.0;
  // A local copy, so swapping the separator below does not touch the program-wide settings.
  TFormatSettings settings = FormatSettings();
  if (TryStrToFloat(text, value, settings)) return value;
  settings.DecimalSeparator = settings.DecimalSeparator == ',' ? '.' : ',';
  if (TryStrToFloat(text, value, settings)) return value;
  return def;
}

TDateTime TMemIniFile::ReadDate(const std::string& section, const std::string& ident, TDateTime def) const {
  TDateTime value = 0.0;
  std::string text = ReadString(section, ident, "");
  return !text.empty() && TryStrToDate(text, value) ? value : def;
}

TDateTime TMemIniFile::ReadDateTime(const std::string& section, const std::string& ident, TDateTime def) const {
  TDateTime value = 0.0;
  std::string text = ReadString(section, ident, "");
  return !text.empty() && TryStrToDateTime(text, value) ? value : def;
}

TDateTime TMemIniFile::ReadTime(const std::string& section, const std::string& ident, TDateTime def) const {
  TDateTime value = 0.0;
  std::string text = ReadString(section, ident, "");
  return !text.empty() && TryStrToTime(text, value) ? value : def;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  std::string name = OneLine(Trim(ident));
  std::string lineText = name + "=" + OneLine(value);
  int key = FindKey(section, ident);
  if (key >= 0) {
    // Rebuilds the line from the caller's spelling, so "Key = 1" becomes "Key=2". Parsing the text
    // that will be saved makes the next read agree with a reload.
    lines_[key] = ParseLine(lineText);
  } else {
    int header = FindSection(section);
    if (header < 0) {
      // Sets the new section off with one blank line, unless the file is empty or already ends in
      // a blank line.
      if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(ParseLine(""));
      lines_.push_back(ParseLine("[" + OneLine(Trim(section)) + "]"));
      lines_.push_back(ParseLine(lineText));
    } else {
      // With no keys yet, the new one goes right under the header. Otherwise it follows the last
      // key, so blank lines and comments that close the section stay below it.
      int insertAt = header + 1;
      for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (lines_[i].kind == Line::Key) insertAt = i + 1;
      lines_.insert(lines_.begin() + insertAt, ParseLine(lineText));
    }
  }
  // Runs after lines_ is updated, so if a save started here throws, the edit remains in memory.
  Changed();
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TMemIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TMemIniFile::WriteDate(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

void TMemIniFile::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

void TMemIniFile::WriteTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

bool TMemIniFile::SectionExists(const std::string& section) const { return FindSection(section) >= 0; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  return FindKey(section, ident) >= 0;
}

std::vector<std::string> TMemIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> names;
  int header = FindSection(section);
  if (header < 0) return names;
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == Line::Key) names.push_back(lines_[i].name);
  return names;
}

void TMemIniFile::ReadSection(const std::string& section, TStringList& strings) const {
  strings.Clear();
  for (std::string& name : ReadSection(section)) strings.Add(std::move(name));
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_)
    if (line.kind == Line::Section) names.push_back(line.name);
  return names;
}

void TMemIniFile::ReadSections(TStringList& strings) const {
  strings.Clear();
  for (std::string& name : ReadSections()) strings.Add(std::move(name));
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStringList& strings) const {
  strings.Clear();
  int header = FindSection(section);
  if (header < 0) return;
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == Line::Key) strings.Add(lines_[i].name + "=" + lines_[i].value);
}

void TMemIniFile::EraseSection(const std::string& section) {
  bool erased = false;
  // The header is looked up again each round because erasing shifts the indexes. Repeating until
  // none is found also removes later sections of the same name, which would otherwise surface as
  // the first match.
  for (int header = FindSection(section); header >= 0; header = FindSection(section)) {
    lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
    erased = true;
  }
  // One notification however many sections went, and none when nothing matched.
  if (erased) Changed();
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  int key = FindKey(section, ident);
  if (key < 0) return;
  lines_.erase(lines_.begin() + key);
  Changed();
}

std::string TMemIniFile::Text() const {
  std::string text = bom_ ? kBom : "";
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].text;
    // Breaks go between lines, and after the last only if the file had one there.
    if (i + 1 < lines_.size() || finalLineEnd_) text += lineEnd_;
  }
  return text;
}

void TMemIniFile::UpdateFile() {
  try {
    WriteFileAtomic(fileName_, Text());
  } catch (const Exception& e) {
    throw EIniFileException("Unable to write to " + fileName_ + ": " + e.Message());
  }
}
