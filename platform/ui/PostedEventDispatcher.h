#pragma once
// Calls posted to the current thread's event loop: a call posted now runs when the thread
// next handles its events, inside the guard (an exception goes to the application's
// handler). Each thread has its own dispatcher object, made on the first post; releasing it
// drops the calls still waiting. Needs a QCoreApplication.
#include <functional>

class TPostedEventDispatcher {
public:
  // Posts `fn` to this thread's dispatcher, making the dispatcher when there is none.
  static void Post(std::function<void()> fn);
  // Whether this thread has a dispatcher at the moment.
  static bool Exists();
  // Destroys this thread's dispatcher; calls posted to it and not yet run never run.
  static void Release();
};
