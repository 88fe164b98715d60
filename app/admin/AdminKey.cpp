#include "AdminKey.h"

#include <sodium.h>

#include <cstring>

namespace {

constexpr int kGroups = 10;
constexpr int kStoredLength = 3 * kGroups;

bool AllDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The salted hash of `text` as it stands. The limits are libsodium's for a login a person waits
// for (about a tenth of a second and 64 MiB on a PC): every guess costs an attacker as much.
std::optional<std::string> HashText(const std::string& text) {
  if (::sodium_init() < 0) return std::nullopt;
  char hashed[crypto_pwhash_STRBYTES];
  if (::crypto_pwhash_str(hashed, text.data(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  return std::string(hashed);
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

bool IsHashedStoredPassword(const std::string& stored) {
  // libsodium reads the value as a C string of fewer than crypto_pwhash_STRBYTES bytes; it
  // answers -1 for one it cannot read as a hash.
  if (stored.empty() || stored.front() != '$' || stored.size() >= crypto_pwhash_STRBYTES ||
      stored.find('\0') != std::string::npos || ::sodium_init() < 0)
    return false;
  return ::crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool IsUsableStoredPassword(const std::string& stored) {
  return IsHashedStoredPassword(stored) || IsWellFormedStoredPassword(stored);
}

bool StoredPasswordAccepts(const std::string& stored, const std::string& entry) {
  const std::string upper = PasswordUpperCase(entry);
  if (IsHashedStoredPassword(stored))
    return ::crypto_pwhash_str_verify(stored.c_str(), upper.data(), upper.size()) == 0;
  return stored != kNoPasswordMarker && IsWellFormedStoredPassword(stored) && upper == UnscramblePassword(stored);
}

bool IsStorablePassword(const std::string& password) {
  if (password.empty() || password.size() > static_cast<std::size_t>(kMaxPasswordLength)) return false;
  for (char c : password)
    if (c <= ' ' || c > '~') return false;
  return true;
}

std::optional<std::string> HashPassword(const std::string& password) {
  if (!IsStorablePassword(password)) return std::nullopt;
  return HashText(PasswordUpperCase(password));
}

std::optional<std::string> HashedFormOfOldStoredPassword(const std::string& stored) {
  if (stored == kNoPasswordMarker || !IsWellFormedStoredPassword(stored)) return std::nullopt;
  // The entry's upper-case form is compared with the unscrambled text as it stands, so the
  // hash of that text accepts exactly the entries the old value accepted.
  return HashText(UnscramblePassword(stored));
}
