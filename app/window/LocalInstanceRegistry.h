#pragma once
// The copies of the program that run for this user: the first copy holds a lock file and
// listens on a local socket beside it, in the user's runtime folder. A later copy finds the
// lock taken, counts the holder as the other copy and asks it over the socket to come forward.
// A lock left by a copy that ended without releasing it (a crash) is taken over.
#include <functional>
#include <memory>
#include <string>

#include "MgPrevInstance.h"

class TLocalInstanceRegistry final : public IInstanceRegistry {
public:
  // `folder`: where the lock and the socket live; empty: the user's runtime folder.
  explicit TLocalInstanceRegistry(std::string folder = {});
  ~TLocalInstanceRegistry() override;
  TLocalInstanceRegistry(const TLocalInstanceRegistry&) = delete;
  TLocalInstanceRegistry& operator=(const TLocalInstanceRegistry&) = delete;

  // Takes the lock when free (this copy is then the only one and starts listening).
  std::vector<std::string> Instances() override;
  void ActivateOther() override;

  // Run in the copy that holds the lock when a later copy asks it to come forward.
  std::function<void()> OnActivate;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Brings the program's main window forward: restored when minimised, raised and activated,
// and a dialog it shows raised above it.
void BringMainWindowForward();
