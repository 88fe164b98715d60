/*
 * These item classes set their style in the constructor, and the control item also ties its life
 * to a hosted widget. SetControl, the widget's destroyed signal and a component's free
 * notification each drop the links before telling the viewers of a size change.
 */
#include "DkItems.h"

TDkSeparatorItem::TDkSeparatorItem(TComponent* owner) : TDkCustomItem(owner) {
  SetItemStyle(dksSeparator | dksMouseTransparent);
}

void TDkSeparatorItem::SetBlank(bool value) {
  if (value == blank_) return;
  blank_ = value;
  NotifyChanged(false);
}

TDkControlItem::TDkControlItem(TComponent* owner) : TDkCustomItem(owner) {
  SetItemStyle(static_cast<TDkItemStyle>((ItemStyle() & ~dksSelectable) | dksMouseTransparent));
}

TDkControlItem::TDkControlItem(TComponent* owner, QWidget* control) : TDkControlItem(owner) {
  SetControl(control);
}

TDkControlItem::~TDkControlItem() {
  QWidget* control = control_;
  // Forget disconnects the destroyed signal first, so deleting the widget does not call back into
  // a half-destroyed item.
  Forget();
  delete control;
}

void TDkControlItem::Forget() {
  if (controlComponent_) RemoveFreeNotification(controlComponent_);
  controlComponent_ = nullptr;
  QObject::disconnect(destroyedConnection_);
  control_ = nullptr;
}

void TDkControlItem::SetControl(QWidget* value) {
  if (value == control_) return;
  Forget();
  control_ = value;
  if (value) {
    // Null for a plain Qt widget, which is then watched through the destroyed signal alone.
    controlComponent_ = dynamic_cast<TComponent*>(value);
    if (controlComponent_) controlComponent_->FreeNotification(this);
    destroyedConnection_ = QObject::connect(value, &QObject::destroyed, [this] {
      destroyedConnection_ = {};
      controlComponent_ = nullptr;
      control_ = nullptr;
      NotifyChanged(true);
    });
  }
  NotifyChanged(true);
}

void TDkControlItem::Notification(TComponent* component, TOperation operation) {
  TDkCustomItem::Notification(component, operation);
  if (operation == opRemove && controlComponent_ && component == controlComponent_) {
    Forget();
    NotifyChanged(true);
  }
}
