/*
 * Passes an action's changes on to the item that shows it, one property at a time. Each setter
 * first asks its matching test, which compares the item's present value with the action's own; on
 * a difference the new value is dropped. The test reads the action as it stands, so a setter has
 * to run while the action still holds the old value.
 */
#include "DkItemActionLink.h"

#include "DkCustomItem.h"

bool TDkCustomItemActionLink::IsAutoCheckLinked() {
  // The base link has no test for AutoCheck to call first, so a missing custom action is ruled out
  // here and counts as not linked.
  const TCustomAction* a = CustomAction();
  return a && client_->AutoCheck() == a->AutoCheck();
}

bool TDkCustomItemActionLink::IsOnExecuteLinked() {
  // Works through Action(), not CustomAction(), because the handler is read from the basic action.
  return TActionLink::IsOnExecuteLinked() && Action() && client_->OnClick == Action()->OnExecute();
}

bool TDkCustomItemActionLink::IsCaptionLinked() {
  // The inherited test must stay on the left: CustomAction() is dereferenced only after it has
  // returned true. The tests below rely on the same order.
  return TActionLink::IsCaptionLinked() && client_->Caption() == CustomAction()->Caption();
}

bool TDkCustomItemActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && client_->Checked() == CustomAction()->Checked();
}

bool TDkCustomItemActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && client_->Enabled() == CustomAction()->Enabled();
}

bool TDkCustomItemActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && client_->HelpContext() == CustomAction()->HelpContext();
}

bool TDkCustomItemActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && client_->Hint() == CustomAction()->Hint();
}

bool TDkCustomItemActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && client_->ImageIndex() == CustomAction()->ImageIndex();
}

bool TDkCustomItemActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && client_->ShortCut() == CustomAction()->ShortCut();
}

bool TDkCustomItemActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && client_->Visible() == CustomAction()->Visible();
}

void TDkCustomItemActionLink::SetOnExecute(const TNotifyEvent& value) {
  if (IsOnExecuteLinked()) client_->OnClick = value;
}
void TDkCustomItemActionLink::SetAutoCheck(bool value) {
  if (IsAutoCheckLinked()) client_->SetAutoCheck(value);
}
void TDkCustomItemActionLink::SetCaption(const std::string& value) {
  // With "Save" on both sides a change to "Store" reaches the item; an item captioned "Save now"
  // keeps its text.
  if (IsCaptionLinked()) client_->SetCaption(value);
}
void TDkCustomItemActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) client_->SetChecked(value);
}
void TDkCustomItemActionLink::SetEnabled(bool value) {
  if (IsEnabledLinked()) client_->SetEnabled(value);
}
void TDkCustomItemActionLink::SetHelpContext(THelpContext value) {
  if (IsHelpContextLinked()) client_->SetHelpContext(value);
}
void TDkCustomItemActionLink::SetHint(const std::string& value) {
  if (IsHintLinked()) client_->SetHint(value);
}
void TDkCustomItemActionLink::SetImageIndex(TImageIndex value) {
  if (IsImageIndexLinked()) client_->SetImageIndex(value);
}
void TDkCustomItemActionLink::SetShortCut(TShortCut value) {
  if (IsShortCutLinked()) client_->SetShortCut(value);
}
void TDkCustomItemActionLink::SetVisible(bool value) {
  if (IsVisibleLinked()) client_->SetVisible(value);
}
