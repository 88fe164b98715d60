/*
 * Keeps the state an action shares with its clients and pushes each change to them. The setters go
 * through one template, which ignores an equal value, tells the links, stores the value and then
 * calls Change. Execute uses the same path for its check mark.
 */
#include "Action.h"

TCustomAction::TCustomAction(TComponent* owner) : TBasicAction(owner) {}

template <class T, class Apply>
void TCustomAction::Set(T& field, const T& value, Apply apply) {
  if (field == value) return;
  // The links compare their clients with the old value, so they hear before it changes.
  const std::vector<TBasicActionLink*> links = Links();
  for (TBasicActionLink* link : links)
    if (auto* actionLink = dynamic_cast<TActionLink*>(link)) apply(*actionLink);
  field = value;
  Change();
}

bool TCustomAction::Execute() {
  // Update runs first, as it may change the enabled state tested next.
  Update();
  if (!enabled_) return false;
  // With group index 0 a checked action becomes unchecked; with index 2 it stays checked.
  // OnExecute already sees the new state.
  if (autoCheck_) SetChecked(!checked_ || groupIndex_ > 0);
  return TBasicAction::Execute();
}

void TCustomAction::SetAutoCheck(bool value) {
  Set(autoCheck_, value, [&](TActionLink& l) { l.SetAutoCheck(value); });
}
void TCustomAction::SetCaption(const std::string& value) {
  Set(caption_, value, [&](TActionLink& l) { l.SetCaption(value); });
}
void TCustomAction::SetChecked(bool value) {
  Set(checked_, value, [&](TActionLink& l) { l.SetChecked(value); });
}
void TCustomAction::SetEnabled(bool value) {
  Set(enabled_, value, [&](TActionLink& l) { l.SetEnabled(value); });
}
void TCustomAction::SetGroupIndex(int value) {
  // Links have no setter for this, so only Change reports it.
  Set(groupIndex_, value, [](TActionLink&) {});
}
void TCustomAction::SetHelpContext(THelpContext value) {
  Set(helpContext_, value, [&](TActionLink& l) { l.SetHelpContext(value); });
}
void TCustomAction::SetHint(const std::string& value) {
  Set(hint_, value, [&](TActionLink& l) { l.SetHint(value); });
}
void TCustomAction::SetImageIndex(TImageIndex value) {
  Set(imageIndex_, value, [&](TActionLink& l) { l.SetImageIndex(value); });
}
void TCustomAction::SetShortCut(TShortCut value) {
  Set(shortCut_, value, [&](TActionLink& l) { l.SetShortCut(value); });
}
void TCustomAction::SetVisible(bool value) {
  Set(visible_, value, [&](TActionLink& l) { l.SetVisible(value); });
}

bool TCustomAction::DoHint(std::string& hintText) {
  bool canShow = true;
  // Without a handler the text stays unchanged and is shown.
  if (OnHint) OnHint(hintText, canShow);
  return canShow;
}

TCustomAction* TActionLink::CustomAction() const {
  return dynamic_cast<TCustomAction*>(Action());
}
