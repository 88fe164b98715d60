#pragma once
// What the windows do while a database write waits for a lock another program holds: they keep
// their picture. Pending update requests are delivered at every turn of the wait, and every
// quarter second each visible window paints itself afresh, so a part another window uncovered
// is drawn again although the display's own requests (like timers and input) wait until the
// write is done: nothing of the program runs in the middle of the write. A wait on any other
// thread than the window's paints nothing.
#include <functional>

// The hook for SetDatabaseBusyHook (called with the milliseconds waited so far).
std::function<void(int waitedMs)> DatabaseWaitPainter();
