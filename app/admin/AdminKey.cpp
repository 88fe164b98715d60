#include "AdminKey.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kGroups = 10;
constexpr int kStoredLength = 3 * kGroups;

bool AllDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string AdminKeyPath(const std::string& subKey) {
  return "\\SOFTWARE\\Vantorq Engineering Labs, Inc.\\" + subKey + "\\";
}

bool IsWellFormedStoredPassword(const std::string& stored) {
  // A value that unscrambles to blanks alone would be matched by an empty entry.
  return !stored.empty() && stored.size() <= kStoredLength && AllDigits(stored) && !UnscramblePassword(stored).empty();
}

std::string UnscramblePassword(const std::string& stored) {
  std::string padded = stored;
  if (padded.size() < kStoredLength) padded.insert(0, kStoredLength - padded.size(), '0');
  std::string result;
  for (int i = 0; i < kGroups; ++i) {
    const std::string group = padded.substr(3 * i, 3);
    if (!AllDigits(group)) return std::string();
    const int n = std::stoi(group);
    result += static_cast<char>((static_cast<unsigned char>(kScrambleKey[i]) ^ n) & 0xFF);
  }
  std::string withoutBlanks;
  for (char c : result)
    if (c != ' ') withoutBlanks += c;
  return withoutBlanks;
}

std::string PasswordUpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::optional<std::string> ScramblePassword(const std::string& password) {
  if (password.empty() || password.size() > static_cast<std::size_t>(kMaxPasswordLength)) return std::nullopt;
  for (char c : password)
    if (c <= ' ' || c > '~') return std::nullopt;
  std::string upper = PasswordUpperCase(password);
  upper.resize(kGroups, ' ');
  std::string stored;
  for (int i = 0; i < kGroups; ++i) {
    char group[8];
    std::snprintf(group, sizeof group, "%03d",
                  static_cast<unsigned char>(kScrambleKey[i]) ^ static_cast<unsigned char>(upper[i]));
    stored += group;
  }
  // The marker means "no password"; a password that scrambles to it could never be asked for.
  if (stored == kNoPasswordMarker) return std::nullopt;
  return stored;
}
