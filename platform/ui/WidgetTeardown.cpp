#include "WidgetTeardown.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "Component.h"

namespace {

struct TeardownListener {
  int id;
  TWidgetTeardownListener fn;
};

thread_local std::vector<TeardownListener> tListeners;
thread_local int tNextId = 0;
// Widgets announced and not yet gone; a widget announced by its own destructor and again by
// the component part's destruction is told only once.
thread_local std::vector<const QWidget*> tAnnounced;

void AnnounceComponent(TComponent* component) {
  if (auto* widget = dynamic_cast<QWidget*>(component)) AnnounceWidgetTeardown(widget);
}

// Component destruction reaches the announcement through TComponent's teardown hook.
const bool kHooked = (TComponent::SetTeardownHook(&AnnounceComponent), true);

}  // namespace

int AddWidgetTeardownListener(TWidgetTeardownListener listener) {
  (void)kHooked;
  const int id = ++tNextId;
  tListeners.push_back({id, std::move(listener)});
  return id;
}

void RemoveWidgetTeardownListener(int id) {
  tListeners.erase(std::remove_if(tListeners.begin(), tListeners.end(),
                                  [id](const TeardownListener& l) { return l.id == id; }),
                   tListeners.end());
}

void AnnounceWidgetTeardown(QWidget* widget) {
  if (!widget) return;
  if (std::find(tAnnounced.begin(), tAnnounced.end(), widget) != tAnnounced.end()) return;
  tAnnounced.push_back(widget);
  // The entry goes with the widget's QObject, so a later widget at the same address is new.
  QObject::connect(widget, &QObject::destroyed, [widget] {
    tAnnounced.erase(std::remove(tAnnounced.begin(), tAnnounced.end(), widget), tAnnounced.end());
  });
  // Work on the ids, so listeners added or removed during the walk do no harm.
  std::vector<int> ids;
  for (const TeardownListener& l : tListeners) ids.push_back(l.id);
  for (int id : ids) {
    auto it = std::find_if(tListeners.begin(), tListeners.end(), [id](const TeardownListener& l) { return l.id == id; });
    if (it == tListeners.end()) continue;
    TWidgetTeardownListener fn = it->fn;
    try {
      fn(widget);
    } catch (...) {
    }
  }
}
