#pragma once
// Where the instrument layer writes its log lines; the main window appends them to its log.
#include <functional>
#include <string>

using InstrumentLogSink = std::function<void(const std::string&)>;
