#pragma once
// The plot's object managers: one list per kind of object (owning its objects, naming new
// ones "<Kind> N" and giving them their first settings), the object manager (every object;
// routes input to focused objects) and their collection streaming.
#include <string>
#include <type_traits>
#include <vector>

#include "Color.h"
#include "PlotObjectKinds.h"

class TReader;
class TWriter;

class TxPlotObjectManagerCustom : public TPersistent {
public:
  // Raises "Owner must be Assigned", then the four callback messages of TxPlotManagerObject;
  // announces itself through onInsert.
  TxPlotObjectManagerCustom(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                            TxPlotNotify onRemove, TxPlotNotify onRename);
  // Call Destroy() from the most derived destructor: DeleteAll, then OnRemove.
  ~TxPlotObjectManagerCustom() override = default;

  virtual TxPlotObject* CreateObject() = 0;
  virtual std::string BaseName() const = 0;
  virtual void ObjectRemovedFromList(TxPlotObject*) {}
  virtual void RemoveObject(TxPlotObject* object);
  virtual void AddObject(TxPlotObject* object) = 0;
  void NotifyNameChanged(TxPlotObject* object);
  void NotifyFocused(TxPlotObject* object);
  virtual void DeleteAll() {}
  // EListError for an index outside 0..Count-1.
  void DeleteIndex(int index) {
    Items(index);
    list_.erase(list_.begin() + index);
  }

  int Count() const { return static_cast<int>(list_.size()); }
  // EListError for an index outside 0..Count-1.
  TxPlotObject* Items(int index) const;
  bool HasObjects() const { return !list_.empty(); }
  int IndexOf(const TxPlotObject* object) const;
  // Without regard to case.
  TxPlotObject* FindByName(const std::string& name) const;
  int IndexOfName(const std::string& name) const;
  void Add(TxPlotObject* object);
  void Changed() { if (onChange_) onChange_(this); }
  // BaseName + " " + one more than the highest number in use after the stem.
  std::string DefaultName() const;

  void WriteObjects(TWriter& writer);
  void ReadObjects(TReader& reader);

  TxPlotComponent* Owner() const { return owner_; }

protected:
  void Destroy();
  const std::vector<TxPlotObject*>& List() const { return list_; }
  TxPlotNotify onChange_, onInsert_, onRemove_, onRename_;

private:
  std::vector<TxPlotObject*> list_;
  TxPlotComponent* owner_;
};

// Owns its objects: DeleteAll frees them; a removal is told to the remaining objects.
class TxPlotObjectOwnedManager : public TxPlotObjectManagerCustom {
public:
  using TxPlotObjectManagerCustom::TxPlotObjectManagerCustom;
  void RemoveObject(TxPlotObject* object) override;
  void DeleteAll() override;
};

class TxPlotObjectManager : public TxPlotObjectManagerCustom {
public:
  TxPlotObjectManager(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                      TxPlotNotify onRename)
      : TxPlotObjectManagerCustom(owner, std::move(onChange), std::move(onInsert), std::move(onRemove),
                                  std::move(onRename)) {}
  ~TxPlotObjectManager() override { Destroy(); }
  TxPlotObject* CreateObject() override;
  std::string BaseName() const override { return "n/a"; }
  void AddObject(TxPlotObject* object) override { Add(object); }

  void ClearFocus();
  void SetShiftStates(std::uint8_t shift);
  void MouseDownFocused(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int sx, int sy, TxPopupMenu& m);
  void MouseMoveFocused(TxHintData& hint, std::uint8_t shift, int x, int y, int sx, int sy, bool dbl);
  void MouseUpFocused(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int sx, int sy, bool dbl,
                      TxPopupMenu& m);
  void KeyDownFocused(int key, std::uint8_t shift, TxPopupMenu& menu);
  bool MouseWheelFocused(int delta, std::uint8_t shift, int x, int y);
  void DetachEvents();
};

class TxPlotXAxisManager;
class TxPlotYAxisManager;
class TxPlotChannelManager;
class TxPlotDataViewManager;

// One manager per kind; Prepare gives a new object without a name its name and settings.
template <class T>
class TxPlotKindManager : public TxPlotObjectOwnedManager {
public:
  TxPlotKindManager(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                    TxPlotNotify onRename, std::string baseName)
      : TxPlotObjectOwnedManager(owner, std::move(onChange), std::move(onInsert), std::move(onRemove),
                                 std::move(onRename)),
        baseName_(std::move(baseName)) {}
  ~TxPlotKindManager() override { Destroy(); }
  T* Item(int index) const { return static_cast<T*>(Items(index)); }
  std::string BaseName() const override { return baseName_; }
  // A kind whose base class is abstract (the channels) creates through its own manager.
  TxPlotObject* CreateObject() override {
    if constexpr (std::is_abstract_v<T>)
      return nullptr;
    else
      return new T(Owner(), onChange_, onInsert_, onRemove_, onRename_);
  }
  void AddObject(TxPlotObject* object) override {
    T* typed = dynamic_cast<T*>(object);
    if (!typed) return;
    Add(object);
    if (object->Name().empty()) Prepare(*typed);
  }

protected:
  virtual void Prepare(T& object) { object.SetName(DefaultName()); }

private:
  std::string baseName_;
};

using TxPlotToolBarManager = TxPlotKindManager<TxPlotToolBar>;
using TxPlotLegendManager = TxPlotKindManager<TxPlotLegend>;
using TxPlotTableManager = TxPlotKindManager<TxPlotTable>;

class TxPlotAnnotationManager : public TxPlotKindManager<TxPlotAnnotation> {
public:
  using TxPlotKindManager::TxPlotKindManager;

protected:
  void Prepare(TxPlotAnnotation&) override {}  // annotations keep an empty name
};

template <class Axis>
class TxPlotAxisManager : public TxPlotKindManager<Axis> {
public:
  using TxPlotKindManager<Axis>::TxPlotKindManager;

protected:
  void Prepare(Axis& axis) override {
    axis.SetName(this->DefaultName());
    axis.SetTitle(axis.Name());
  }
};
class TxPlotXAxisManager : public TxPlotAxisManager<TxPlotXAxis> {
public:
  using TxPlotAxisManager::TxPlotAxisManager;
};
class TxPlotYAxisManager : public TxPlotAxisManager<TxPlotYAxis> {
public:
  using TxPlotAxisManager::TxPlotAxisManager;
};

using TxPlotChannelFactory = TxPlotChannelCustom* (*)(TxPlotComponent*, TxPlotNotify, TxPlotNotify, TxPlotNotify,
                                                      TxPlotNotify);

class TxPlotChannelManager : public TxPlotKindManager<TxPlotChannelCustom> {
public:
  using TxPlotKindManager::TxPlotKindManager;
  TxPlotObject* CreateObject() override;
  void SetChannelClass(TxPlotChannelFactory factory) { channelClass_ = factory; }
  TxPlotChannelFactory ChannelClass() const { return channelClass_; }
  void Link(TxPlotXAxisManager* x, TxPlotYAxisManager* y) { xAxes_ = x; yAxes_ = y; }
  // Red below two channels; else the first palette entry used by the fewest channels.
  TColor NextChannelColor() const;

protected:
  void Prepare(TxPlotChannelCustom& channel) override;

private:
  TxPlotChannelFactory channelClass_ = nullptr;
  TxPlotXAxisManager* xAxes_ = nullptr;
  TxPlotYAxisManager* yAxes_ = nullptr;
};

class TxPlotDataViewManager : public TxPlotKindManager<TxPlotDataView> {
public:
  using TxPlotKindManager::TxPlotKindManager;
  void Link(TxPlotXAxisManager* x, TxPlotYAxisManager* y) { xAxes_ = x; yAxes_ = y; }

protected:
  void Prepare(TxPlotDataView& view) override;

private:
  TxPlotXAxisManager* xAxes_ = nullptr;
  TxPlotYAxisManager* yAxes_ = nullptr;
};

class TxPlotDataCursorManager : public TxPlotKindManager<TxPlotDataCursor> {
public:
  using TxPlotKindManager::TxPlotKindManager;
  void Link(TxPlotChannelManager* c, TxPlotDataViewManager* v) { channels_ = c; views_ = v; }

protected:
  void Prepare(TxPlotDataCursor& cursor) override;

private:
  TxPlotChannelManager* channels_ = nullptr;
  TxPlotDataViewManager* views_ = nullptr;
};

class TxPlotLimitManager : public TxPlotKindManager<TxPlotLimit> {
public:
  using TxPlotKindManager::TxPlotKindManager;
  void Link(TxPlotXAxisManager* x, TxPlotYAxisManager* y) { xAxes_ = x; yAxes_ = y; }

protected:
  void Prepare(TxPlotLimit& limit) override;

private:
  TxPlotXAxisManager* xAxes_ = nullptr;
  TxPlotYAxisManager* yAxes_ = nullptr;
};

class TxPlotLabelManager : public TxPlotKindManager<TxPlotLabel> {
public:
  using TxPlotKindManager::TxPlotKindManager;

protected:
  void Prepare(TxPlotLabel& label) override {
    label.SetName(DefaultName());
    label.SetCaption(label.Name());
  }
};

// The 30 colours new channels take, least used first.
const std::vector<TColor>& ChannelPalette();
