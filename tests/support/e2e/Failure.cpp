#include "Failure.h"

#include "AccessibilityBus.h"

#include <QString>
#include <QtGlobal>

#include <mutex>

namespace e2e {

namespace {

std::mutex sinkMutex;
FailureSink* activeSink = nullptr;
QtMessageHandler previousHandler = nullptr;

void ForwardQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const std::string text = message.toStdString();
  // What the offscreen platform says about raising or sizing windows concerns the platform.
  if (text.find("This plugin does not support") != std::string::npos) return;
  // Where a listener follows the program over the accessibility bus, Qt's bridge gives the bus a
  // tenth of a second to answer for each key and says so when it did not (a busy machine); the
  // key is handed on all the same.
  if (text.find("QSpiApplication::") != std::string::npos && AccessibilityBusInUse()) return;
  std::lock_guard lock(sinkMutex);
  if (activeSink && *activeSink) (*activeSink)("Unexpected Qt message: " + text);
}

}  // namespace

QtWarningCheck::QtWarningCheck(FailureSink sink) {
  std::lock_guard lock(sinkMutex);
  activeSink = new FailureSink(std::move(sink));
  previousHandler = qInstallMessageHandler(ForwardQtMessage);
}

QtWarningCheck::~QtWarningCheck() {
  qInstallMessageHandler(previousHandler);
  std::lock_guard lock(sinkMutex);
  delete activeSink;
  activeSink = nullptr;
}

}  // namespace e2e
