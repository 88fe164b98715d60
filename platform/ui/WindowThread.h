#pragma once
// The window's thread as other threads reach it.
#include <functional>

// Hands `fn` to the window's thread (the Qt application's), to run there later in its event
// loop or in any wait that handles messages; never runs it on the calling thread. The ports'
// reader threads reach the window only through this, with or without the application object.
// Raises EInvalidOperation when no Qt application exists.
void PostToWindowThread(std::function<void()> fn);
