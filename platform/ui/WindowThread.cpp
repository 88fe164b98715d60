#include "WindowThread.h"

#include <QCoreApplication>

#include "Exceptions.h"

void PostToWindowThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) throw EInvalidOperation("No application to hand a call to");
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
