#pragma once
// The administrator value K1 in the per-machine registry store, as the installation sets it.
#include <optional>
#include <string>
#include <vector>

struct AdminKeyRequest {
  std::string machineFile;                  // the per-machine store
  bool mayWrite = false;                    // root, or the store named by the environment
  std::optional<std::string> adminPassword; // --admin-password: stored hashed
};

struct AdminKeyOutcome {
  std::vector<std::string> lines;  // what was found or done, one line each
  bool failed = false;             // something asked for could not be done
};

// Without a password: writes the no-password marker when K1 is missing and the store may be
// written, else says how to; an existing K1 is kept, but one in the old readable form is stored
// again as the hash that accepts the same entries. With one: stores the salted hash of its
// upper-case form (replacing any K1) when the store may be written.
AdminKeyOutcome SetupAdminKey(const AdminKeyRequest& request);
