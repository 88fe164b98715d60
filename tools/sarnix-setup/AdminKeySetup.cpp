#include "AdminKeySetup.h"

#include "admin/AdminKey.h"
#include "MachineRegistryWriter.h"
#include "Registry.h"

namespace {

bool HasAdminValue(const std::string& machineFile) {
  TRegistry registry(TRegistryFiles{std::string(), machineFile}, [](const std::string&) {});
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  return registry.OpenKeyReadOnly(AdminKeyPath(kAdminSubKey)) && registry.ValueExists(kAdminValueName);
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
  std::string value;
  std::string done;
  if (request.adminPassword) {
    std::optional<std::string> stored = ScramblePassword(*request.adminPassword);
    if (!stored) {
      outcome.lines.push_back("not usable: --admin-password: 1 to 10 printable characters without blanks");
      outcome.failed = true;
      return outcome;
    }
    value = *stored;
    done = "set: " + where + " (administrator password)";
  } else {
    if (HasAdminValue(request.machineFile)) {
      outcome.lines.push_back("found: " + where);
      return outcome;
    }
    value = kNoPasswordMarker;
    done = "created: " + where + " (no administrator password)";
  }
  if (!request.mayWrite) {
    outcome.lines.push_back((request.adminPassword ? "not set: " : "missing: ") + where);
    outcome.lines.push_back(HowToWrite(request.machineFile));
    outcome.failed = request.adminPassword.has_value();
    return outcome;
  }
  try {
    WriteMachineRegistryString(request.machineFile, AdminKeyPath(kAdminSubKey), kAdminValueName, value);
    outcome.lines.push_back(done);
  } catch (const ERegistryException& e) {
    outcome.lines.push_back("not usable: " + where + ": " + e.Message());
    outcome.lines.push_back(HowToWrite(request.machineFile));
    outcome.failed = true;
  }
  return outcome;
}
