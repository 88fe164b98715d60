#include "AdminLogin.h"

#include "AdminKey.h"
#include "Dialogs.h"
#include "PasswordDlg.h"

namespace {

constexpr int kTries = 3;

std::string ReadStoredPassword(const std::string& subKey, TRegistry& registry) {
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string stored;
  if (registry.OpenKeyReadOnly(AdminKeyPath(subKey))) {
    try {
      stored = registry.ReadString(kAdminValueName);
    } catch (const ERegistryException&) {
      stored.clear();  // a value of another type is as unusable as a missing one
    }
  }
  registry.CloseKey();
  return stored;
}

}  // namespace

bool AdminLogin(const std::string& subKey, TRegistry& registry, IPasswordDialog& dialog) {
  const std::string stored = ReadStoredPassword(subKey, registry);
  if (stored == kNoPasswordMarker) return true;
  // Neither a hash nor an old value that unscrambles (which would match an empty entry): as
  // corrupt as a missing one.
  if (!IsUsableStoredPassword(stored)) {
    MessageDlg(std::string(kCorruptKeyMessage) + "\n\n" + kSecureStartText, mtError, {mbOK});
    return false;
  }
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (dialog.ShowModal() != mrOk) return false;
    if (StoredPasswordAccepts(stored, dialog.Password())) return true;
    if (attempt < kTries) MessageDlg(kIncorrectPasswordMessage, mtError, {mbOK});
  }
  MessageDlg(std::string(kPasswordNeededMessage) + "\n\n" + kSecureStartText, mtError, {mbOK});
  return false;
}

bool AdminLogin(const std::string& subKey) {
  TPasswordDlg dialog;
  TRegistry registry;
  return AdminLogin(subKey, registry, dialog);
}
