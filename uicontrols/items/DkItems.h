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
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

// The item class with every property published. Caption, Checked, Enabled, HelpContext, Hint,
// ImageIndex, ShortCut, Visible and AutoCheck are written to streams only when the action
// does not supply them.
class TDkItem : public TDkCustomItem {
public:
  using TDkCustomItem::TDkCustomItem;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

class TDkSeparatorItem : public TDkCustomItem {
public:
  explicit TDkSeparatorItem(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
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
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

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

// Puts the streamed item classes into the class registry; done once by the first item.
void RegisterDkItemClasses();
