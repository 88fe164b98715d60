/*
 * Converts registry text to a list of keys with their values and back, and searches that list. The
 * parser takes the text line by line, tries a line as a key and then as a value of the latest key,
 * and counts what fits neither instead of stopping. The formatter writes the forms the parser
 * accepts, but comments and bad lines are not in the list and so do not survive a rewrite.
 * Integers are held as four bytes, lowest first, on both sides. Lookups ignore case and answer
 * pointers into the list, which adding entries can invalidate.
 */
#include "RegistryStore.h"

#include <cctype>
#include <cstdio>

namespace registry_detail {
namespace {

// The cast matters: tolower is undefined for negative values, which a plain char can hold for
// bytes from 0x80 up.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kHex[] = "0123456789abcdef";

// Writes the escapes ReadQuoted undoes. Line ends must be escaped because the parser splits the
// text at them before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes become two hex digits, 0x1f giving \x1f. Since c is unsigned, bytes
        // from 0x80 up go out as they are and UTF-8 text stays readable.
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(std::string_view text, std::size_t& pos, std::string& result) {
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  result.clear();
  while (pos < text.size()) {
    char ch = text[pos++];
    if (ch == '"') return true;
    if (static_cast<unsigned char>(ch) < 0x20) return false;  // raw control bytes: not ours
    if (ch != '\\') {
      result += ch;
      continue;
    }
    if (pos >= text.size()) return false;
    char esc = text[pos++];
    switch (esc) {
      case '\\': result += '\\'; break;
      case '"': result += '"'; break;
      case 'n': result += '\n'; break;
      case 'r': result += '\r'; break;
      case 't': result += '\t'; break;
      case 'x': {
        // Exactly two digits are needed: \x41 gives 4 * 16 + 1 = 65, the letter A.
        if (pos + 2 > text.size()) return false;
        int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        result += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default: return false;
    }
  }
  // The text ended before a closing quote.
  return false;
}

// The start of the data decides its type; the prefixes are matched in lower case. On failure
// `value` may be partly filled, so the caller must drop it.
bool ParseData(std::string_view data, StoredValue& value) {
  if (!data.empty() && data.front() == '"') {
    std::size_t pos = 0;
    // Anything after the closing quote makes the line bad.
    if (!ReadQuoted(data, pos, value.data) || pos != data.size()) return false;
    value.kind = ValueKind::String;
    return true;
  }
  if (data.starts_with("dword:")) {
    std::string_view digits = data.substr(6);
    // Up to eight digits fit 32 bits, so the sum below cannot overflow. Fewer are fine: "dword:1f"
    // is 31.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t number = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      number = number * 16 + static_cast<std::uint32_t>(d);
    }
    value.kind = ValueKind::Integer;
    value.data.clear();
    for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xff);
    return true;
  }
  if (data.starts_with("hex:")) {
    std::string_view bytes = data.substr(4);
    value.kind = ValueKind::Binary;
    value.data.clear();
    // Pairs are separated by single commas: "0a,ff" gives two bytes, nothing after "hex:" gives an
    // empty value, and a comma at the end is refused.
    for (std::size_t pos = 0; pos < bytes.size();) {
      if (pos + 2 > bytes.size()) return false;
      int hi = HexDigit(bytes[pos]), lo = HexDigit(bytes[pos + 1]);
      if (hi < 0 || lo < 0) return false;
      value.data += static_cast<char>(hi * 16 + lo);
      pos += 2;
      if (pos == bytes.size()) break;
      if (bytes[pos] != ',' || pos + 1 == bytes.size()) return false;
      ++pos;
    }
    return true;
  }
  return false;
}

// Reading the quoted name first means a '=' inside it is not taken for the separator. No blanks
// are allowed around the '='.
bool ParseValueLine(std::string_view line, StoredValue& value) {
  std::size_t pos = 0;
  if (!ReadQuoted(line, pos, value.name)) return false;
  if (pos >= line.size() || line[pos] != '=') return false;
  return ParseData(line.substr(pos + 1), value);
}

// The last character closes the key, so "[A]B]" names "A]B". "[]" gives an empty path, the root
// key.
bool ParseKeyLine(std::string_view line, std::string& path) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  std::string_view inner = line.substr(1, line.size() - 2);
  for (char c : inner)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  path = NormalizeKeyPath(inner);
  return true;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Drops empty parts, so "\A\\B\" becomes "A\B" and different spellings of a path can be compared.
std::string NormalizeKeyPath(std::string_view path) {
  std::string result;
  std::size_t start = 0;
  // With `<=` a text ending in '\' gets one more, empty, round; start then passes the size and the
  // loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!result.empty()) result += '\\';
      result += path.substr(start, end - start);
    }
    start = end + 1;
  }
  return result;
}

ParseResult ParseRegistryText(std::string_view text) {
  ParseResult result;
  // Null until the first key line, so a value before it counts as bad. It points into result.keys,
  // which may move when a key is added, and is therefore set again after each push_back.
  StoredKey* current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // A last line without its line end was cut short: nothing on it can be trusted.
      ++result.badLines;
      break;
    }
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Files with CR LF line ends are read as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;

    std::string path;
    StoredValue value;
    if (ParseKeyLine(line, path)) {
      // A key that appears twice is merged into its first entry, and for a repeated value the
      // later line wins.
      current = FindKey(result.keys, path);
      if (!current) {
        result.keys.push_back({path, {}});
        current = &result.keys.back();
      }
    } else if (current && ParseValueLine(line, value)) {
      if (StoredValue* existing = FindValue(*current, value.name))
        *existing = std::move(value);
      else
        current->values.push_back(std::move(value));
    } else {
      ++result.badLines;
    }
  }
  return result;
}

std::string FormatRegistryText(const std::vector<StoredKey>& keys) {
  std::string out = "; Sarnix registry store. Written by the program.\n";
  for (const StoredKey& key : keys) {
    out += "\n[" + key.path + "]\n";
    for (const StoredValue& value : key.values) {
      AppendQuoted(out, value.name);
      out += '=';
      switch (value.kind) {
        case ValueKind::String: AppendQuoted(out, value.data); break;
        case ValueKind::Integer: {
          std::uint32_t number = 0;
          // Missing bytes count as zero, so data shorter than four bytes still gives a number.
          for (std::size_t i = 0; i < 4 && i < value.data.size(); ++i)
            number |= static_cast<std::uint32_t>(static_cast<unsigned char>(value.data[i])) << (8 * i);
          char buffer[16];
          // Padded to eight digits: 300 is written as dword:0000012c. With the ending zero that
          // takes 15 of the 16 bytes.
          std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
          out += buffer;
          break;
        }
        case ValueKind::Binary:
          out += "hex:";
          for (std::size_t i = 0; i < value.data.size(); ++i) {
            if (i) out += ',';
            unsigned char c = static_cast<unsigned char>(value.data[i]);
            out += kHex[c >> 4];
            out += kHex[c & 15];
          }
          break;
      }
      out += '\n';
    }
  }
  return out;
}

const StoredKey* FindKey(const std::vector<StoredKey>& keys, std::string_view path) {
  for (const StoredKey& key : keys)
    if (SameText(key.path, path)) return &key;
  return nullptr;
}

// Casting const away is allowed here because the list passed in is not const.
StoredKey* FindKey(std::vector<StoredKey>& keys, std::string_view path) {
  return const_cast<StoredKey*>(FindKey(static_cast<const std::vector<StoredKey>&>(keys), path));
}

// Answers true for the root, for a stored key and for a parent of one. "A\B" exists when "A\B\C"
// is stored, but not through "A\BC", because the character after the prefix must be '\'.
bool KeyOrChildExists(const std::vector<StoredKey>& keys, std::string_view path) {
  if (path.empty()) return true;
  for (const StoredKey& key : keys) {
    if (SameText(key.path, path)) return true;
    if (key.path.size() > path.size() && key.path[path.size()] == '\\' &&
        SameText(std::string_view(key.path).substr(0, path.size()), path))
      return true;
  }
  return false;
}

// The first match is enough, since the parser and the writing code replace a value of the same
// name instead of adding a second.
const StoredValue* FindValue(const StoredKey& key, std::string_view name) {
  for (const StoredValue& value : key.values)
    if (SameText(value.name, name)) return &value;
  return nullptr;
}

StoredValue* FindValue(StoredKey& key, std::string_view name) {
  return const_cast<StoredValue*>(FindValue(static_cast<const StoredKey&>(key), name));
}

}  // namespace registry_detail
