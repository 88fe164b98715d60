/*
 * Holds lines of text, each with an object pointer that nothing here frees, in one vector that may
 * be kept in order. Adding goes through AddObject, which asks Find for the place when the list is
 * sorted, and Compare decides order and equality for searching, sorting and name lookup alike.
 * While the list is sorted, calls that would put a line at a chosen place are refused, because
 * Find's binary search relies on the order. The text and comma forms are parsed back through Add,
 * so sorting and the duplicate setting apply to loaded lines too.
 */
#include "StringList.h"

#include <algorithm>

#include "Exceptions.h"
#include "FileUtils.h"
#include "Streams.h"

namespace {

// Folds a to z only; bytes of multi-byte characters stay as they are, so accented letters keep
// their case.
unsigned char FoldAsciiCase(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

[[noreturn]] void RaiseSortedListError() {
  throw EStringListError("Operation not allowed on sorted list");
}

}  // namespace

int TStringList::Compare(std::string_view a, std::string_view b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes above 127 come after ASCII. Folding is to upper case, which
    // puts "_" (95) after the letters: "ab" stands before "a_" without case sensitivity, and after
    // it with.
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (!caseSensitive_) {
      ca = FoldAsciiCase(ca);
      cb = FoldAsciiCase(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With an equal common part the shorter line comes first: "ab" before "abc".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Checks neither index nor order; callers must pass 0 to Count() and, in a sorted list, the place
// Find gave.
void TStringList::InsertItem(int index, std::string s, void* object) {
  items_.insert(items_.begin() + index, Item{std::move(s), object});
}

int TStringList::Add(std::string s) { return AddObject(std::move(s), nullptr); }

int TStringList::AddObject(std::string s, void* object) {
  int index = Count();
  if (sorted_) {
    // Find sets index even on a miss: adding "b" to "a", "c" gives 1. An accepted duplicate goes
    // in front of its equals. In an unsorted list the duplicate setting is not looked at.
    if (Find(s, index)) {
      // The line already there keeps its own object; the one passed in is dropped.
      if (duplicates_ == dupIgnore) return index;
      if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
    }
  }
  InsertItem(index, std::move(s), object);
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  // Copy first: `other` may be this list.
  const std::vector<Item> source = other.items_;
  for (const Item& item : source) AddObject(item.text, item.object);
}

void TStringList::Insert(int index, std::string s) { InsertObject(index, std::move(s), nullptr); }

void TStringList::InsertObject(int index, std::string s, void* object) {
  if (sorted_) RaiseSortedListError();
  // Count() itself is allowed here, unlike in CheckIndex, and appends.
  if (index < 0 || index > Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  InsertItem(index, std::move(s), object);
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

void TStringList::DeleteRange(int index, int count) {
  if (count <= 0) return;
  CheckIndex(index);
  // Both ends are checked before erasing, so a range running past the end raises with nothing
  // removed.
  CheckIndex(index + count - 1);
  items_.erase(items_.begin() + index, items_.begin() + index + count);
}

void TStringList::Exchange(int a, int b) {
  if (sorted_) RaiseSortedListError();
  CheckIndex(a);
  CheckIndex(b);
  std::swap(items_[a], items_[b]);
}

const std::string& TStringList::Strings(int index) const {
  CheckIndex(index);
  return items_[index].text;
}

void TStringList::SetString(int index, std::string s) {
  // Writing in place could break the order. SetObject needs no such refusal, since order depends
  // on the text alone.
  if (sorted_) RaiseSortedListError();
  CheckIndex(index);
  items_[index].text = std::move(s);
}

void* TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[index].object;
}

void TStringList::SetObject(int index, void* object) {
  CheckIndex(index);
  items_[index].object = object;
}

int TStringList::IndexOf(std::string_view s) const {
  int index = -1;
  // On a miss Find leaves the insertion place in index, so its result must decide, not the index.
  if (sorted_) return Find(s, index) ? index : -1;
  for (int i = 0; i < Count(); ++i)
    if (Compare(items_[i].text, s) == 0) return i;
  return -1;
}

int TStringList::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].object == object) return i;
  return -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
  if (!sorted_) {
    for (int i = 0; i < Count(); ++i)
      if (Compare(items_[i].text, s) == 0) {
        index = i;
        return true;
      }
    // A miss in an unsorted list answers the append position.
    index = Count();
    return false;
  }
  // Lower bound: the first line not below s, so a match is the first of equal lines.
  int low = 0;
  // Starts one past the last line, so the answer can be Count() when every line is below s. For
  // "c" in "a", "c", "c", "e", mid goes 2, 1, 0 and low ends at 1, the first "c".
  int high = Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (Compare(items_[mid].text, s) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  index = low;
  return low < Count() && Compare(items_[low].text, s) == 0;
}

void TStringList::Sort() {
  // Stable, so lines that compare equal, such as "A" and "a" without case sensitivity, keep their
  // relative order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
}

void TStringList::SetSorted(bool sorted) {
  // Sorts only when switched on; switching off leaves the lines where they are.
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == caseSensitive_) return;
  caseSensitive_ = value;
  // The new flag must be set before this, as Compare reads it. "a", "B" is in order without case
  // sensitivity but becomes "B", "a" with it.
  if (sorted_) Sort();
}

std::string TStringList::Names(int index) const {
  const std::string& s = Strings(index);
  const std::size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[i].text;
    const std::size_t eq = s.find('=');
    // A scan even in a sorted list, because whole lines are ordered, not names: "a-b=1" stands
    // before "a=1", though the name "a" is below "a-b". Lines without "=" have no name and are
    // passed over.
    if (eq != std::string::npos && Compare(std::string_view(s).substr(0, eq), name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view name) const {
  const int i = IndexOfName(name);
  // A missing name and a line "name=" both answer empty; IndexOfName tells them apart.
  return i < 0 ? std::string() : ValueFromIndex(i);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& s = Strings(index);
  const std::size_t eq = s.find('=');
  // Splits at the first "=" only, so "a=b=c" has the value "b=c".
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  const int i = IndexOfName(name);
  // An empty value removes the first line with that name, so no "name=" line is made here.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i < 0) {
    Add(std::move(line));
  } else if (sorted_) {
    // Keep the order: re-add the changed line.
    void* object = items_[i].object;
    Delete(i);
    AddObject(std::move(line), object);
  } else {
    items_[i].text = std::move(line);
  }
}

std::string TStringList::Text() const {
  std::string result;
  for (const Item& item : items_) {
    result += item.text;
    // The last line gets its break too, which lets SetText tell one empty line from an empty list.
    result += "\r\n";
  }
  return result;
}

void TStringList::SetText(std::string_view text) {
  Clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    Add(std::string(text.substr(pos, end - pos)));
    pos = end;
    // CR, LF and CR LF each count as one break. "a\n\nb" gives "a", "", "b", and a break at the
    // very end adds no further line.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
}

std::string TStringList::CommaText() const {
  // Without the quotes, one empty line would read the same as an empty list.
  if (Count() == 1 && items_[0].text.empty()) return "\"\"";
  std::string result;
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[i].text;
    const bool quote = std::any_of(s.begin(), s.end(), [](char c) {
      return IsBlankOrControl(c) || c == '"' || c == ',';
    });
    if (i > 0) result += ',';
    if (!quote) {
      result += s;
      continue;
    }
    result += '"';
    for (char c : s) {
      if (c == '"') result += '"';
      result += c;
    }
    result += '"';
  }
  return result;
}

void TStringList::SetCommaText(std::string_view text) {
  Clear();
  std::size_t p = 0;
  const std::size_t n = text.size();
  auto skipBlanks = [&] {
    while (p < n && text[p] != '\0' && IsBlankOrControl(text[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          // A doubled quote stands for one quote character, a single one closes the item: "c
          // ""d""" in quotes reads as c "d".
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const std::size_t start = p;
      while (p < n && !IsBlankOrControl(text[p]) && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    Add(std::move(item));
    skipBlanks();
    // Blanks alone also separate items, so "a b,c" gives three. In "a,,b" the second comma meets
    // an empty item, which is kept.
    if (p < n && text[p] == ',') {
      // A comma at the very end stands for one more, empty item.
      if (p + 1 == n) Add(std::string());
      ++p;
      skipBlanks();
    }
  }
}

void TStringList::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // The list is cleared only here, after the whole file was read, so a failed open or short read
  // leaves the old lines in place.
  SetText(bytes);
}

void TStringList::SaveToFile(const std::string& fileName) const { WriteFileAtomic(fileName, Text()); }
