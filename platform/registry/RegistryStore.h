#pragma once
// One scope of the registry (per user or per machine) as a text file:
//
//   [Software\Maker\Program]
//   "Name"="text"            string value (escapes \\ \" \n \r \t \xHH)
//   "Count"=dword:0000002a   32-bit integer value
//   "Layout"=hex:18,00,ff    binary value
//
// Key paths and value names keep their spelling and are matched without regard to case.
// Loading is lenient: a line that does not parse (binary garbage, a last line cut short) is
// skipped and counted, so a damaged file yields what is still readable and never fails.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace registry_detail {

enum class ValueKind { String, Integer, Binary };

struct StoredValue {
  std::string name;
  ValueKind kind = ValueKind::Binary;
  std::string data;  // the text of a string, 4 little-endian bytes of an integer, or the bytes
};

struct StoredKey {
  std::string path;  // normalised: components joined by '\', no leading or trailing '\'
  std::vector<StoredValue> values;
};

struct ParseResult {
  std::vector<StoredKey> keys;
  int badLines = 0;
};

// Normalises a key path: components split at '\', empty components dropped.
std::string NormalizeKeyPath(std::string_view path);
bool SameText(std::string_view a, std::string_view b);

ParseResult ParseRegistryText(std::string_view text);
std::string FormatRegistryText(const std::vector<StoredKey>& keys);

StoredKey* FindKey(std::vector<StoredKey>& keys, std::string_view path);
const StoredKey* FindKey(const std::vector<StoredKey>& keys, std::string_view path);
// True when the key or any key below it exists; the root ("") always exists.
bool KeyOrChildExists(const std::vector<StoredKey>& keys, std::string_view path);
StoredValue* FindValue(StoredKey& key, std::string_view name);
const StoredValue* FindValue(const StoredKey& key, std::string_view name);

}  // namespace registry_detail
