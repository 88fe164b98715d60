/*
 * Decides what the administrator value in the per-machine store becomes and reports the result as
 * lines of text. SetupAdminKey first picks the value to store: the hash of a given password, the
 * no-password marker, or the hash of an old-form password. One shared tail then checks that there
 * is a value, checks the right to write, and writes it. A found value that needs no change returns
 * before that tail.
 */
#include "AdminKeySetup.h"

#include "admin/AdminKey.h"
#include "MachineRegistryWriter.h"
#include "Registry.h"

namespace {

bool HasAdminValue(const std::string& machineFile, std::string& stored) {
  TRegistry registry(TRegistryFiles{std::string(), machineFile}, [](const std::string&) {});
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(AdminKeyPath(kAdminSubKey)) || !registry.ValueExists(kAdminValueName)) return false;
  try {
    stored = registry.ReadString(kAdminValueName);
  } catch (const ERegistryException&) {
    stored.clear();  // a value of another type: kept as it is
  }
  return true;
}

std::string HowToWrite(const std::string& machineFile) {
  return "  to set it, run sarnix-setup as root (sudo), or point SARNIX_MACHINE_REGISTRY at a store you may "
         "write and run it again; without it the program starts in Secure Mode (" +
         machineFile + ")";
}

}  // namespace

AdminKeyOutcome SetupAdminKey(const AdminKeyRequest& request) {
  AdminKeyOutcome outcome;
  const std::string where = request.machineFile + " " + kAdminValueName;
  // The value to store; none when a password's hash could not be computed, and then what stays.
  std::optional<std::string> value;
  // Completes the message for a failed hash; only the old-form branch replaces it, because there a
  // usable value stays in the store.
  const char* kept = "nothing was changed";
  std::string done;
  if (request.adminPassword) {
    // Checked before the store is touched, so a refused password leaves an existing value alone.
    if (!IsStorablePassword(*request.adminPassword)) {
      outcome.lines.push_back("not usable: --admin-password: 1 to 10 printable characters without blanks");
      outcome.failed = true;
      return outcome;
    }
    value = HashPassword(*request.adminPassword);
    done = "set: " + where + " (administrator password)";
  } else {
    std::string existing;
    if (!HasAdminValue(request.machineFile, existing)) {
      value = kNoPasswordMarker;
      done = "created: " + where + " (no administrator password)";
    } else {
      outcome.lines.push_back("found: " + where);
      // A password in the old form can be read back by every account: stored again as its
      // hash, which accepts the same entries.
      if (!IsWellFormedStoredPassword(existing) || existing == kNoPasswordMarker) return outcome;
      // Leaves failed false: nobody asked for the conversion, so an ordinary account's run still
      // succeeds.
      if (!request.mayWrite) {
        outcome.lines.push_back("  the administrator password there is in the old form every account can read back; "
                                "run sarnix-setup as root (sudo) to store it as a one-way hash");
        return outcome;
      }
      value = HashedFormOfOldStoredPassword(existing);
      kept = "the old form was kept";
      done = "set: " + where + " (the administrator password, now as a one-way hash instead of the old form)";
    }
  }
  if (!value) {
    outcome.lines.push_back("not set: " + where + ": the password's hash could not be computed (not enough memory); " +
                            kept);
    outcome.failed = true;
    return outcome;
  }
  // Reached only with a value ready to store. A missing value is merely reported here, while a
  // password that was asked for and cannot be stored counts as a failure.
  if (!request.mayWrite) {
    outcome.lines.push_back((request.adminPassword ? "not set: " : "missing: ") + where);
    outcome.lines.push_back(HowToWrite(request.machineFile));
    outcome.failed = request.adminPassword.has_value();
    return outcome;
  }
  try {
    WriteMachineRegistryString(request.machineFile, AdminKeyPath(kAdminSubKey), kAdminValueName, *value);
    // The text was prepared earlier but is reported only once the write has returned without
    // throwing.
    outcome.lines.push_back(done);
  } catch (const ERegistryException& e) {
    outcome.lines.push_back("not usable: " + where + ": " + e.Message());
    outcome.lines.push_back(HowToWrite(request.machineFile));
    outcome.failed = true;
  }
  return outcome;
}
