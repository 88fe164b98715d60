#pragma once
// The application's current long hint: the status-line text of whatever the pointer or the
// keyboard is on (a menu item while a menu is open). The main window shows it through the
// handler it installs.
#include <functional>
#include <string>

void SetApplicationHint(const std::string& hint);
const std::string& ApplicationHint();
// Called when the hint changes; returns the previous handler.
using TApplicationHintHandler = std::function<void(const std::string& hint)>;
TApplicationHintHandler SetApplicationHintHandler(TApplicationHintHandler handler);
