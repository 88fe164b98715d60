#pragma once
// The item classes a form creates: the root of a toolbar or popup menu, ordinary items,
// separators, and control items that host a widget (combo box, edit, label) in a toolbar.
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "DkCustomItem.h"

// The Items root of a toolbar or popup menu.
class TDkRootItem : public TDkCustomItem {
public:
  using TDkCustomItem::TDkCustomItem;
};

// The item class with every property published.
class TDkItem : public TDkCustomItem {
public:
  using TDkCustomItem::TDkCustomItem;
};

class TDkSeparatorItem : public TDkCustomItem {
public:
  explicit TDkSeparatorItem(TComponent* owner = nullptr);
  // An empty gap instead of a line.
  bool Blank() const { return blank_; }
  void SetBlank(bool value);

private:
  bool blank_ = false;
};

// Hosts a widget in a toolbar. The item owns the widget: freeing the item frees it. When the
// widget is freed elsewhere (by its form or its parent widget), Control becomes none. Widgets
// that are components are told apart before they are torn down; plain widgets when Qt
// destroys them.
class TDkControlItem : public TDkCustomItem {
public:
  explicit TDkControlItem(TComponent* owner = nullptr);
  // Wraps a control dropped on a toolbar.
  TDkControlItem(TComponent* owner, QWidget* control);
  ~TDkControlItem() override;

  QWidget* Control() const { return control_; }
  void SetControl(QWidget* value);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Forget();

  QPointer<QWidget> control_;
  TComponent* controlComponent_ = nullptr;  // the control as a component, when it is one
  QMetaObject::Connection destroyedConnection_;
};
