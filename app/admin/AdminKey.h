#pragma once
// The administrator password as the installation stores it: the value K1 under the program's
// per-machine key, either the no-password marker or up to 30 decimal digits, ten groups of
// three, each group the code of one password character XOR one letter of the key.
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

// True when `stored` can be unscrambled to a password: 1 to 30 characters, all decimal digits,
// not all of them blanks once unscrambled (an empty entry would match that).
bool IsWellFormedStoredPassword(const std::string& stored);

// Pads `stored` on the left with "0" to 30 characters and turns each group of three digits
// into the character (key letter XOR group) & 0xFF; blanks are dropped. A group that is not
// a decimal number gives an empty result.
std::string UnscramblePassword(const std::string& stored);

// The stored form of a password: its upper-case form scrambled, padded with blanks to ten
// characters. Nothing when the password cannot be typed back (longer than ten characters, a
// blank or a character outside printable ASCII), or when it is empty.
std::optional<std::string> ScramblePassword(const std::string& password);

// Upper case of ASCII letters, as the password comparison uses it.
std::string PasswordUpperCase(std::string text);
