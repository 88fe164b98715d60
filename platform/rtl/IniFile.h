#pragma once
// Profile (INI) files: "[Section]" lines followed by "Key=Value" lines.
//
// Section and key names match without regard to case; names and values are trimmed of
// blanks. Everything the program does not know (other sections and keys, comments, blank
// lines, the byte-order mark, the line-end style) is kept as it was when the file is
// written. A written key keeps its place; a new key goes after the last key of its section
// and a new section at the end of the file. When a name occurs twice the first one counts.
//
// TMemIniFile holds the file in memory until UpdateFile; TIniFile writes the file after
// every change, as the profile-file calls did. Either way the file is replaced atomically
// (temporary file, then rename), so a failed write leaves the old file whole.
#include <string>
#include <vector>

#include "DateTimeType.h"
#include "Exceptions.h"

class TStringList;

class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

class TMemIniFile {
public:
  // A missing file reads as empty. An existing file that cannot be read raises EFOpenError.
  explicit TMemIniFile(std::string fileName);
  virtual ~TMemIniFile() = default;
  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
  // Whatever is not an integer (decimal, or hexadecimal after "$" or "0x") gives def.
  int ReadInteger(const std::string& section, const std::string& ident, int def) const;
  bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
  // The settings' decimal separator; a value written with the other mark ("1.5" where the
  // separator is ",") is read as well, so a file survives a change of locale.
  double ReadFloat(const std::string& section, const std::string& ident, double def) const;
  // The short date format (ReadDate), with the time (ReadDateTime), or a time (ReadTime);
  // unreadable text gives def.
  TDateTime ReadDate(const std::string& section, const std::string& ident, TDateTime def) const;
  TDateTime ReadDateTime(const std::string& section, const std::string& ident, TDateTime def) const;
  TDateTime ReadTime(const std::string& section, const std::string& ident, TDateTime def) const;

  // Line breaks in a value are written as blanks: a value never spills into a second line.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  void WriteFloat(const std::string& section, const std::string& ident, double value);
  void WriteDate(const std::string& section, const std::string& ident, TDateTime value);
  void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);
  void WriteTime(const std::string& section, const std::string& ident, TDateTime value);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  // Key names of a section, in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  void ReadSection(const std::string& section, TStringList& strings) const;
  std::vector<std::string> ReadSections() const;
  void ReadSections(TStringList& strings) const;
  // "Key=Value" lines of a section.
  void ReadSectionValues(const std::string& section, TStringList& strings) const;
  // Removes the section with its keys and comments.
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);

  // Writes the file atomically; raises EIniFileException when it cannot be written.
  virtual void UpdateFile();
  // The file as it would be written.
  std::string Text() const;

protected:
  // Called after each change.
  virtual void Changed() {}

private:
  struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
    std::string text;   // the line as stored
  };
  static Line ParseLine(std::string text);
  // Index of the section's header line, or -1.
  int FindSection(const std::string& section) const;
  // End (exclusive) of the section whose header is at index header.
  int SectionEnd(int header) const;
  int FindKey(const std::string& section, const std::string& ident) const;

  std::string fileName_;
  std::vector<Line> lines_;
  std::string lineEnd_ = "\n";
  bool bom_ = false;
  bool finalLineEnd_ = true;
};

class TIniFile : public TMemIniFile {
public:
  using TMemIniFile::TMemIniFile;

protected:
  void Changed() override { UpdateFile(); }
};
