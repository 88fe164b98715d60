#pragma once
// A plot configuration or annotations file filed by section in one pass. A line
// "Kind<index>.Name = Value" goes under its section wherever it stands in the file; a head
// line ("File Type", a count) is the first line of its name anywhere; every other line with a
// name is the plot's own. Empty lines and lines without "=" or without a name cost nothing
// beyond reading them (a run of line breaks is passed over in one go); the file is held once,
// and each section line costs one offset.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TxPlotConfigSections {
public:
  struct Kind {
    std::string word;  // the section's word: "Channel" in "Channel3.Color"
    int most;          // sections of this kind with an index below it are filed
  };
  TxPlotConfigSections(std::vector<Kind> kinds, std::vector<std::string> headNames);

  // Reads the whole file; a file that cannot be read raises as a file stream does.
  void LoadFromFile(const std::string& fileName);
  void SetText(std::string text);

  // The first line named `headNames[which]`: its whole text and its value.
  bool HeadLine(int which, std::string& line, std::string& value) const;

  // The lines of one section in file order, their whole text.
  int SectionLineCount(int kind, int index) const;
  std::string SectionLine(int kind, int index, int at) const;

  // Every named line that is neither a head line taken above nor in a section of an index
  // below `used[kind]`, in file order: the plot's own lines, and those of sections it has no
  // object for (the plot then reports them skipped).
  void ForEachOtherLine(const std::vector<int>& used, const std::function<void(const std::string&)>& line) const;

private:
  enum class LineClass { Skip, Head, Section, Other };
  LineClass Classify(std::size_t begin, std::size_t end, int& which, int& kind, int& index) const;
  std::size_t LineEnd(std::size_t begin) const;
  std::size_t NextLine(std::size_t end) const;
  std::size_t SkipLineBreaks(std::size_t at) const;
  void File();

  std::vector<Kind> kinds_;
  std::vector<std::string> headNames_;
  std::string text_;
  std::vector<std::size_t> headAt_;                          // line begins; npos: none
  std::vector<std::vector<std::vector<std::size_t>>> lines_;  // [kind][index] line begins
};
