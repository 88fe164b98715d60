/*
 * Offers each request about a control to the registered modules in the order they were added. The
 * first module that answers true ends the search, so an earlier module takes precedence and later
 * ones are not asked; false tells the caller that no module took the work.
 */
#include "LxModules.h"

// The base answers decline every request, so a derived module overrides just the ones it handles.
bool TLxModule::CustomTranslate(TComponent*, TComponent*) { return false; }
bool TLxModule::MirrorControl(TComponent*, TComponent*, TLxBidirectionalState&) { return false; }
bool TLxModule::UnmirrorControl(TComponent*, TComponent*, TLxBidirectionalState&) { return false; }
bool TLxModule::SetReadingOrder(TComponent*, TComponent*) { return false; }

bool TLxModules::CustomTranslate(TComponent* translator, TComponent* control) const {
  for (const auto& m : modules_)
    if (m->CustomTranslate(translator, control)) return true;
  return false;
}

bool TLxModules::MirrorControl(TComponent* translator, TComponent* control, TLxBidirectionalState& state) const {
  for (const auto& m : modules_)
    if (m->MirrorControl(translator, control, state)) return true;
  return false;
}

bool TLxModules::UnmirrorControl(TComponent* translator, TComponent* control, TLxBidirectionalState& state) const {
  for (const auto& m : modules_)
    if (m->UnmirrorControl(translator, control, state)) return true;
  return false;
}

bool TLxModules::SetReadingOrder(TComponent* translator, TComponent* control) const {
  for (const auto& m : modules_)
    if (m->SetReadingOrder(translator, control)) return true;
  return false;
}

TLxModules& LxModules() {
  // Created on first use; the list owns its modules until the process ends.
  static TLxModules modules;
  return modules;
}
