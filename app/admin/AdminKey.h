#pragma once
// The administrator password as the installation stores it: the value K1 under the program's
// per-machine key, either the no-password marker or a salted one-way hash of the password's
// upper-case form ("$argon2id$...", libsodium's crypto_pwhash_str), which every account may read
// without learning the password. Stores written before hold the old readable form instead: up
// to 30 decimal digits, ten groups of three, each group the code of one password character XOR
// one letter of a key every copy of the program carries; it is still accepted, and replaced by
// the hash whenever the installation tool writes K1 again.
#include <optional>
#include <string>

inline constexpr const char* kNoPasswordMarker = "418207396512834079652381047395";
inline constexpr const char* kScrambleKey = "QUILTMARSH";
inline constexpr const char* kAdminValueName = "K1";
// The program's own sub-key: its name and version.
inline constexpr const char* kAdminSubKey = "Sarnix Vuzi Pro\\1.3.23";
inline constexpr int kMaxPasswordLength = 10;

// "\SOFTWARE\Vantorq Engineering Labs, Inc.\" + subKey + "\" under the per-machine root.
std::string AdminKeyPath(const std::string& subKey);

// True when `stored` is the old readable form and unscrambles to a password: 1 to 30
// characters, all decimal digits, not all of them blanks once unscrambled (an empty entry would
// match that).
bool IsWellFormedStoredPassword(const std::string& stored);

// True when `stored` is a password hash libsodium can check an entry against.
bool IsHashedStoredPassword(const std::string& stored);

// True when `stored` holds a password an entry can be checked against: a hash or the old form.
bool IsUsableStoredPassword(const std::string& stored);

// True when the operator's entry, in upper case, is the password `stored` holds (hash or old
// form); false for anything else, the marker and unusable values included.
bool StoredPasswordAccepts(const std::string& stored, const std::string& entry);

// Pads `stored` on the left with "0" to 30 characters and turns each group of three digits
// into the character (key letter XOR group) & 0xFF; blanks are dropped. A group that is not
// a decimal number gives an empty result.
std::string UnscramblePassword(const std::string& stored);

// True when the password can be typed back into the dialog: 1 to 10 characters of printable
// ASCII, no blank.
bool IsStorablePassword(const std::string& password);

// The stored form of a password: the salted hash of its upper-case form. Nothing when the
// password is not storable, or when the hash cannot be computed (not enough memory).
std::optional<std::string> HashPassword(const std::string& password);

// For a value in the old readable form: the hash that accepts the same entries. Nothing for
// any other value, or when the hash cannot be computed.
std::optional<std::string> HashedFormOfOldStoredPassword(const std::string& stored);

// Upper case of ASCII letters, as the password comparison uses it.
std::string PasswordUpperCase(std::string text);
