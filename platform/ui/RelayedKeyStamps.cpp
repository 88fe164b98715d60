/*
 * Watches key events on their way to windows and puts lost time stamps back, without ever
 * consuming an event. Stamps enter kept_ at a shortcut check and leave it when the real press
 * arrives, when a copy takes them, or when the queue is full.
 */
#include "RelayedKeyStamps.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {
// The class has no Q_OBJECT of its own, so this name is what lets findChild recognise the filter.
constexpr const char* kFilterName = "RelayedKeyStamps";
}  // namespace

void TRelayedKeyStamps::Install() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->findChild<TRelayedKeyStamps*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly)) return;
  auto* filter = new TRelayedKeyStamps;
  filter->setObjectName(QLatin1String(kFilterName));
  filter->setParent(app);
  app->installEventFilter(filter);
}

bool TRelayedKeyStamps::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Both the window system's keys and the bridge's copies come to a window first.
  if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched || !watched->isWindowType())
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (event->spontaneous()) {
    if (type == QEvent::ShortcutOverride && key->timestamp() != 0) Keep(*key);
    // A press that comes from the window system itself has not been held back: it needs its
    // stamp no longer.
    if (type == QEvent::KeyPress) Forget(*key);
  } else if (type == QEvent::KeyPress && key->timestamp() == 0) {
    Restamp(*key);
  }
  return false;
}

void TRelayedKeyStamps::Keep(const QKeyEvent& check) {
  kept_.push_back({check.key(), check.nativeScanCode(), check.timestamp()});
  while (kept_.size() > kKept) kept_.pop_front();
}

void TRelayedKeyStamps::Forget(const QKeyEvent& press) {
  for (auto kept = kept_.begin(); kept != kept_.end(); ++kept)
    if (kept->Key == press.key() && kept->Stamp == press.timestamp()) {
      kept_.erase(kept);
      return;
    }
}

void TRelayedKeyStamps::Restamp(QKeyEvent& copy) {
  // Searches from the oldest stamp. Scan codes are compared only when both are known, so a copy
  // with scan code 0 matches by key alone.
  for (auto press = kept_.begin(); press != kept_.end(); ++press) {
    if (press->Key != copy.key()) continue;
    if (press->ScanCode != 0 && copy.nativeScanCode() != 0 && press->ScanCode != copy.nativeScanCode()) continue;
    copy.setTimestamp(press->Stamp);
    // Each stamp serves one copy; a second copy of the same key gets the next one.
    kept_.erase(press);
    return;
  }
}
