/*
 * Builds small component classes that describe their own published properties, so generic code can
 * read, write and create them. Each class makes its table once, linked to its base's table, and
 * returns it through the virtual ClassInfo, so a base pointer still reaches the table of the real
 * class. Values outside the table, a blob and a list of items, go through DefineProperties.
 * Containers and children point at each other, and SetParentComponent and the two destructors keep
 * both ends in step. RegisterAll has to run before the classes can be found by name.
 */
#pragma once
// Small registered classes for the registry, property-text and stream tests: one of every
// property kind, a nested font, a defined binary property, a collection and parented
// children.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Component.h"
#include "Filer.h"
#include "PersistentFont.h"
#include "Reader.h"
#include "Writer.h"

namespace streamtest {

// The values are positions in the name list given to Enumeration for Style, so both must keep the
// same order.
enum TStyle : int { stNone, stLine, stBar };

class TBase : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClassInfo() {
    // Built on the first call, which also builds the base's table if needed, so the order of
    // static initialisation does not matter. A Default applies to the property declared just
    // before it. With no Factory here, the class cannot be created through its table.
    static const TClassInfo info = TClassBuilder<TBase>("TStreamTestBase", &TComponent::StaticClassInfo())
                                       .Integer("Width", &TBase::width, &TBase::width)
                                       .Default(100)
                                       .Boolean("Visible", &TBase::visible, &TBase::visible)
                                       .Default(1)
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Has to equal the Default declared for Width, or a fresh object would not count as unchanged.
  int width = 100;
  bool visible = true;
};

class TItem : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TItem>("TStreamTestItem", &TPersistent::StaticClassInfo())
                                       .Integer("Number", &TItem::number, &TItem::number)
                                       .String("Label", &TItem::label, &TItem::label)
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int number = 0;
  std::string label;
};

class TObject : public TBase {
public:
  explicit TObject(TComponent* owner = nullptr) : TBase(owner) {}
  // The items belong to this object. The buddy does not and is left alone.
  ~TObject() override {
    for (TItem* i : items) delete i;
  }
  static const TClassInfo& StaticClassInfo() {
    using T = TObject;
    // Default and Stored each refer to the property right before them, so moving a line changes
    // what they apply to. The Font getter exposes the member itself, while its setter copies into
    // it and ignores null, so the font object is never replaced. Computed has a null setter and is
    // read-only. Limit is stored only while it differs from Width: with both at 100 it is skipped,
    // with Width at 120 it is kept.
    static const TClassInfo info =
        TClassBuilder<T>("TStreamTestObject", &TBase::StaticClassInfo())
            .Char("Separator", &T::separator, &T::separator)
            .Default('.')
            .Enumeration("Style", {"stNone", "stLine", "stBar"}, &T::style, &T::style)
            .Default(stNone)
            .Set("Options", {"opA", "opB", "opC"}, &T::options, &T::options)
            .Default(0)
            .Float("Factor", &T::factor, &T::factor)
            .String("Caption", &T::caption, &T::caption)
            .Object("Font", [](const T& o) { return &o.font; },
                    [](T& o, TPersistentFont* f) { if (f) o.font.Assign(*f); })
            .Method("OnChange")
            .Variant("Value", &T::value, &T::value)
            .Int64("Big", &T::big, &T::big)
            .Default(0)
            .Integer("Hidden", &T::hidden, &T::hidden)
            .Stored(false)
            .Integer("Computed", [](const T& o) { return o.width * 2; }, nullptr)
            .Integer("Limit", &T::limit, &T::limit)
            .Stored([](const T& o) { return o.limit != o.width; })
            .Object("Buddy", &T::buddy, &T::buddy)
            .Factory([](TComponent* owner) { return new TObject(owner); })
            .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  void DefineProperties(TFiler& filer) override {
    // The last argument says whether there is anything to write, so an empty blob is left out. On
    // reading, the blob is sized from the stream first, because ReadBuffer needs the room to be
    // there.
    filer.DefineBinaryProperty(
        "Blob", [this](TStream& s) { blob.resize(static_cast<std::size_t>(s.Size())); s.ReadBuffer(blob.data(), s.Size()); },
        [this](TStream& s) { s.WriteBuffer(blob.data(), static_cast<std::int64_t>(blob.size())); }, !blob.empty());
    filer.DefineProperty(
        "Items",
        [this](TReader& r) {
          // Reading replaces the list instead of adding to it. Clearing it right after the deletes
          // leaves no dead pointers for the destructor, should the read below throw.
          for (TItem* i : items) delete i;
          items.clear();
          // The first callback puts each new item into the list at once, so it is owned even if
          // reading it fails. The second notes the number the item has at the moment of the call.
          r.ReadCollection([this] { return items.emplace_back(new TItem); },
                           [this](TPersistent* item) { itemsRead.push_back(static_cast<TItem*>(item)->number); });
        },
        [this](TWriter& w) { w.WriteCollection(std::vector<TPersistent*>(items.begin(), items.end())); },
        !items.empty());
  }

  // A count and not a flag, so a second call for the same object can be seen.
  void Loaded() override { ++loaded; }

  char separator = '.';
  TStyle style = stNone;
  unsigned options = 0;
  double factor = 0;
  std::string caption;
  TPersistentFont font;
  TPropVariant value;
  std::int64_t big = 0;
  int hidden = 0;
  int limit = 100;
  TComponent* buddy = nullptr;
  std::string blob;
  std::vector<TItem*> items;
  std::vector<int> itemsRead;  // numbers seen by the read callback, in order
  int loaded = 0;
};

class TContainer;

// A child that lives in its container's list (streamed under it, not under the root).
class TChild : public TComponent {
public:
  explicit TChild(TComponent* owner = nullptr) : TComponent(owner) {}
  // Defined below the container, because detaching needs that class to be complete.
  ~TChild() override;
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TChild>("TStreamTestChild", &TComponent::StaticClassInfo())
                                       .Integer("Size", &TChild::size, &TChild::size)
                                       .Factory([](TComponent* owner) { return new TChild(owner); })
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // True even while the parent pointer is null: it tells what kind of component this is, not its
  // present state.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  void Loaded() override { ++loaded; }

  // Not owned. The container sets it to null when it goes first.
  TContainer* parent = nullptr;
  int size = 0;
  int loaded = 0;
};

class TContainer : public TComponent {
public:
  explicit TContainer(TComponent* owner = nullptr) : TComponent(owner) {}
  // The children are not deleted here, only cut loose, so that a child destroyed later does not
  // reach into a list that is gone.
  ~TContainer() override {
    Destroying();
    for (TChild* c : children) c->parent = nullptr;
  }
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TContainer>("TStreamTestContainer", &TComponent::StaticClassInfo())
                                       .String("Title", &TContainer::title, &TContainer::title)
                                       .Factory([](TComponent* owner) { return new TContainer(owner); })
                                       .Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    // What the base class reports comes first, then the children of this list in their own order.
    TComponent::GetChildren(proc, root);
    for (TChild* c : children) proc(c);
  }
  // Does nothing for a component that is not in the list. The position counts after the child is
  // taken out and is capped at the end: in a, b, c, moving a to 9 leaves two entries, so it goes
  // to 2 and gives b, c, a. The order must not be negative, as only the upper end is limited.
  void SetChildOrder(TComponent* child, int order) override {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    children.erase(it);
    children.insert(children.begin() + std::min<std::ptrdiff_t>(order, static_cast<std::ptrdiff_t>(children.size())),
                    static_cast<TChild*>(child));
  }
  void Loaded() override { ++loaded; }

  std::string title;
  std::vector<TChild*> children;
  int loaded = 0;
};

// Leaving the container's list here keeps it from holding a pointer to a destroyed child.
inline TChild::~TChild() {
  Destroying();
  SetParentComponent(nullptr);
}
inline TComponent* TChild::GetParentComponent() const { return parent; }
inline void TChild::SetParentComponent(TComponent* value) {
  // Leaving the old list first means a child is never listed twice. Setting the same parent again
  // just moves it to the end.
  if (parent) parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), this),
                                     parent->children.end());
  // Null, or a component that is not a container, leaves the child without a parent.
  parent = dynamic_cast<TContainer*>(value);
  if (parent) parent->children.push_back(this);
}

// TBase is left out, as it has no factory to create it with.
inline void RegisterAll() {
  RegisterClass(TObject::StaticClassInfo());
  RegisterClass(TChild::StaticClassInfo());
  RegisterClass(TContainer::StaticClassInfo());
}

}  // namespace streamtest
