#include "MemoLog.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>

void TMemoLog::LogLine(const std::string& line) {
  const QString text = QString::fromStdString(line);
  if (QThread::currentThread() == memo_.thread()) {
    memo_.appendPlainText(text);
    return;
  }
  // A port's reader thread may log; a widget is only touched on its own thread, so the line
  // is handed over there (and dropped if the window is gone by then).
  QPointer<QPlainTextEdit> memo(&memo_);
  QMetaObject::invokeMethod(
      &memo_,
      [memo, text] {
        if (memo) memo->appendPlainText(text);
      },
      Qt::QueuedConnection);
}
