#pragma once
// A scope in which the connection tries its statements at once, without its usual wait for a
// lock held elsewhere (BusyTimeoutMs 0), when `on`: for a write that must not hold up whoever
// runs it (a run's steps, the analysis started from one). The wait comes back when the scope is
// left, also by an exception.
#include "Connection.h"

class NoLockWait {
public:
  NoLockWait(TDbConnection& c, bool on) : c_(c), was_(c.BusyTimeoutMs) {
    if (on) c.BusyTimeoutMs = 0;
  }
  ~NoLockWait() { c_.BusyTimeoutMs = was_; }
  NoLockWait(const NoLockWait&) = delete;
  NoLockWait& operator=(const NoLockWait&) = delete;

private:
  TDbConnection& c_;
  int was_;
};
