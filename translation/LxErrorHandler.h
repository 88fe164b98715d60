#pragma once
// The engine's handler of the exceptions that reach the application: the message in the
// active language, in an error dialog with one OK button. The first dictionary created while
// the application has no handler of its own installs it; it stays after the dictionary goes.
#include <exception>
#include <string>

// `message` through the default dictionary while that is active, with a "." added when the
// text ends in a character that sorts after "." (a letter or a digit, not "!" or ".").
std::string LxErrorMessageText(const std::string& message);
void LxApplicationErrorHandler(const std::exception& error);
// Installs LxApplicationErrorHandler when there is an application without an exception handler.
void InstallLxApplicationErrorHandler();
