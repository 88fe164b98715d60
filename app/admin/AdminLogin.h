#pragma once
// The administrator lock: decides once per run whether the editing functions are available.
// The stored password is read from the per-machine registry store (read only) and the
// operator's entry in the password dialog is checked against it.
#include <string>

#include "Registry.h"

inline constexpr const char* kCorruptKeyMessage =
    "Corrupt Registry Key: Please reinstall software to restore full functionality.";
inline constexpr const char* kSecureStartText = "Application will now start in Secure mode.";
inline constexpr const char* kIncorrectPasswordMessage = "Incorrect Password, please try again!";
inline constexpr const char* kPasswordNeededMessage = "Correct password is needed to access editing functions.";

// The dialog the operator types the password into ("Log In" = mrOk, "Secure Mode" = mrCancel).
class IPasswordDialog {
public:
  virtual ~IPasswordDialog() = default;
  virtual int ShowModal() = 0;
  virtual std::string Password() const = 0;
};

// True: all functions; false: secure mode. Messages go through the dialog service.
// A missing key or value, an empty value and a value that is neither a password hash nor 1 to
// 30 decimal digits all count as a corrupt key: its message is shown and the result is false.
bool AdminLogin(const std::string& subKey, TRegistry& registry, IPasswordDialog& dialog);
// On the per-machine store named by the environment, with the program's password dialog.
bool AdminLogin(const std::string& subKey);
