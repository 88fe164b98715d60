/*
 * Appends each log line to the text box as a new paragraph.
 */
#include "MemoLog.h"

#include <QPlainTextEdit>

void TMemoLog::LogLine(const std::string& line) { memo_.appendPlainText(QString::fromStdString(line)); }
