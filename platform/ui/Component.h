#pragma once
// Components own the components created with them as owner and free them with themselves.
// Any component can ask to be told, through Notification, when another one goes away.
//
// Widgets that are components derive from their QWidget class first and TComponent second,
// so the notifications of ~TComponent run while the widget still exists.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Persistent.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
};

class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Publishes Name (not stored: streams carry it in the component's header) and Tag
  // (default 0).
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  // The owned component with this name (case-insensitive), or nullptr.
  TComponent* FindComponent(const std::string& name) const;

  // Moves ownership: the old owner forgets the component, the new one frees it.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  const std::string& Name() const { return name_; }
  // Raises EComponentError when another component of the same owner has the name.
  virtual void SetName(const std::string& name);
  std::intptr_t Tag = 0;

  unsigned ComponentState() const { return state_; }
  bool IsLoading() const { return (state_ & csLoading) != 0; }
  bool IsDesigning() const { return (state_ & csDesigning) != 0; }
  bool IsDestroying() const { return (state_ & csDestroying) != 0; }
  // Marks the component and its owned components as being loaded; EndLoading clears the
  // mark and calls Loaded on each of them.
  void BeginLoading();
  void EndLoading();
  // Marks the component and its owned components as being designed (or no longer).
  void SetDesigning(bool designing);

  // After this call, `component` receives Notification(this, opRemove) when this component
  // is destroyed (and this one when `component` is destroyed).
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Starts destruction: sets csDestroying and sends the remove notifications. Derived
  // classes whose state the listeners may still read call it first in their destructors;
  // ~TComponent calls it otherwise.
  void Destroying();

  // A function told at the start of Destroying, before any notification, while the derived
  // parts of a component whose destructor calls Destroying first are still whole. The window
  // layer announces a widget's teardown through it (WidgetTeardown.h).
  using TeardownHook = void (*)(TComponent* component);
  static void SetTeardownHook(TeardownHook hook);

  // Component streams. A writer writes, after a component's properties, the children that
  // GetChildren hands to `proc`; by default the root hands over the components it owns that
  // have no parent (HasParent false, or no parent component set), and other components have
  // no children. A reader
  // creates each child owned by the root and, when HasParent is true, calls
  // SetParentComponent with the component it was written under; a child that already
  // exists (found by name in the root) is read into and put in place with SetChildOrder.
  using TGetChildProc = std::function<void(TComponent* child)>;
  virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  virtual void SetChildOrder(TComponent*, int) {}

protected:
  virtual void Notification(TComponent* component, TOperation operation);
  virtual void Loaded() {}

private:
  void DetachNotifications();

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::string name_;
  unsigned state_ = 0;
  bool notified_ = false;
};
