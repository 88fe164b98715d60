#pragma once
// The log DebugMemo as the program's log sink: core's ILogSink and the instrument layer's
// InstrumentLogSink both append their lines to it. Lines from other threads (a port's reader)
// are appended on the window's thread.
#include <string>

#include "DatasetHelpers.h"
#include "InstrumentLog.h"

class QPlainTextEdit;

class TMemoLog : public ILogSink {
public:
  explicit TMemoLog(QPlainTextEdit& memo) : memo_(memo) {}
  void LogLine(const std::string& line) override;
  // The same lines for the instrument layer.
  InstrumentLogSink Sink() {
    return [this](const std::string& line) { LogLine(line); };
  }

private:
  QPlainTextEdit& memo_;
};
