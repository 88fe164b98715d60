#pragma once
// A list of text lines, each with an optional attached object pointer. Kept sorted on request,
// with name=value access and the classic line-text and comma-text forms.
#include <string>
#include <string_view>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
  TStringList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  // Appends (or, when sorted, inserts in order) and returns the line's index. On a sorted list
  // a duplicate is dropped (dupIgnore, returning the existing index) or refused (dupError).
  int Add(std::string s);
  int AddObject(std::string s, void* object);
  void AddStrings(const TStringList& other);
  // Not allowed on a sorted list.
  void Insert(int index, std::string s);
  void InsertObject(int index, std::string s, void* object);
  void Delete(int index);
  // Deletes `count` lines from `index` on in one step (index + count <= Count).
  void DeleteRange(int index, int count);
  // Deletes, in one pass, every line for which drop(index, text) is true (indexes as before
  // the call); returns how many went.
  template <class Drop>
  int DeleteIf(Drop drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (drop(static_cast<int>(i), static_cast<const std::string&>(items_[i].text))) continue;
      if (kept != i) items_[kept] = std::move(items_[i]);
      ++kept;
    }
    const int dropped = static_cast<int>(items_.size() - kept);
    items_.resize(kept);
    return dropped;
  }
  void Clear() { items_.clear(); }
  void Exchange(int a, int b);

  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  // Not allowed on a sorted list.
  void SetString(int index, std::string s);
  void* Objects(int index) const;
  void SetObject(int index, void* object);

  // Index of the first line equal to s under the list's case rule, -1 when none.
  int IndexOf(std::string_view s) const;
  int IndexOfObject(const void* object) const;
  // On a sorted list a binary search: true when found; index is the match or the place
  // where s would go. On an unsorted list a linear search (index = Count when not found).
  bool Find(std::string_view s, int& index) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void Sort();
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);

  // Name=value lines. Names(i) is the text before the first '=' (empty when there is none).
  std::string Names(int index) const;
  int IndexOfName(std::string_view name) const;
  // The text after '=' of the first line named `name`; empty when there is none.
  std::string Values(std::string_view name) const;
  // Replaces the value of the named line, appends a line when there is none, and deletes the
  // line when the new value is empty.
  void SetValue(std::string_view name, std::string_view value);
  std::string ValueFromIndex(int index) const;

  // Every line followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, CR or LF; a final line break adds no empty line.
  void SetText(std::string_view text);
  // Lines separated by commas; a line with blanks, control characters, commas or quotes is
  // written in double quotes (inner quotes doubled); a single empty line is written "".
  std::string CommaText() const;
  // Reads comma text: items separated by commas or blanks, quoted items may hold both.
  void SetCommaText(std::string_view text);

  // Reads a text file (CR LF or LF line ends). Raises EFOpenError when it cannot be opened.
  void LoadFromFile(const std::string& fileName);
  // Writes Text() to the file, replacing it in one step. Raises EFCreateError on failure.
  void SaveToFile(const std::string& fileName) const;

  int Compare(std::string_view a, std::string_view b) const;

private:
  struct Item {
    std::string text;
    void* object = nullptr;
  };
  void CheckIndex(int index) const;
  void InsertItem(int index, std::string s, void* object);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
};
