/*
 * Keeps a list of update groups registered with the OPC client library, streams it and paints the
 * design-time icon. Adding a group stores the handle the library returns, and deleting one gives
 * that handle back. The library reports updates by handle, which is turned into the group's name
 * for the events. Handle 0 marks a group that is not registered and is plain data only. Loaded
 * groups go through AddGroup, so they are registered under the same conditions as those added by
 * code.
 */
#include "OPCManager.h"

#include <strings.h>

#include "Canvas.h"
#include "Color.h"
#include "Filer.h"
#include "OpcLibrary.h"
#include "Reader.h"
#include "Writer.h"

void TxOPCGroupObject::SetUpdateRate(int value) {
  // An unchanged rate makes no library call.
  if (value == updateRate_) return;
  updateRate_ = value;
  if (handle_ != 0) OpcGroupSetUpdateRate(handle_, value);
}

const TClassInfo& TxOPCGroupStream::StaticClassInfo() {
  using S = TxOPCGroupStream;
  // The handle is left out of the stream: it belongs to one registration, and AddGroup obtains a
  // new one on loading.
  static const TClassInfo info = TClassBuilder<S>("TxOPCGroupStream", &TPersistent::StaticClassInfo())
                                     .String("Name", &S::Name, &S::Name)
                                     .String("ComputerName", &S::ComputerName, &S::ComputerName)
                                     .String("OPCServerName", &S::OPCServerName, &S::OPCServerName)
                                     .Integer("UpdateRate", &S::UpdateRate, &S::UpdateRate)
                                     .Build();
  return info;
}

const TClassInfo& TxOPCManager::StaticClassInfo() {
  using M = TxOPCManager;
  static const TClassInfo info = TClassBuilder<M>("TxOPCManager", &TComponent::StaticClassInfo())
                                     .Boolean("Visible", &M::Visible, &M::SetVisible)
                                     .Integer("Width", &M::Width, &M::SetWidth)
                                     .Integer("Height", &M::Height, &M::SetHeight)
                                     .Factory([](TComponent* owner) { return new TxOPCManager(owner); })
                                     .Build();
  return info;
}

TxOPCManager::TxOPCManager(TComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
  // Remembered so that the destructor reports the manager's end only if its creation was accepted.
  registered_ = OpcManagerCreated() != 0;
  setFixedSize(28, 28);
  TCustomControl::SetVisible(false);
}

TxOPCManager::~TxOPCManager() {
  try {
    // The groups go first, since they were registered with this object as their sink.
    ClearGroups();
    if (registered_) OpcManagerDestroyed();
  } catch (...) {
    // The library's complaints cannot stop the manager going.
  }
}

int TxOPCManager::AddGroup(const std::string& name, const std::string& computerName, int updateRate,
                           const std::string& serverName) {
  auto group = std::make_unique<TxOPCGroupObject>(name, computerName, serverName, updateRate);
  // Registered before it joins the list, so a call that throws leaves the list as it was. Without
  // the library, or while designing, the handle stays 0.
  if (OpcLibraryLoaded() && !IsDesigning())
    group->SetHandle(OpcGroupAdd(name, computerName, serverName, static_cast<IOPCGroupUpdateSink*>(this), updateRate));
  groups_.push_back(std::move(group));
  // The index is only a position: after DeleteGroup(0), the group at 2 is found at 1.
  return GroupCount() - 1;
}

void TxOPCManager::DeleteGroup(int index) {
  // Group checks the index and throws std::out_of_range before anything is removed; a negative
  // index turns into a huge one and fails the same way.
  TxOPCGroupObject* group = Group(index);
  if (group->Handle() != 0) OpcGroupDelete(group->Handle());
  groups_.erase(groups_.begin() + index);
}

// Goes through DeleteGroup because a group object does not unregister itself; emptying the vector
// alone would leave the library holding the handles.
void TxOPCManager::ClearGroups() {
  while (!groups_.empty()) DeleteGroup(0);
}

// Unregistered groups all hold 0, so asking for 0 finds the first of them.
TxOPCGroupObject* TxOPCManager::GroupByHandle(std::int32_t handle) const {
  for (const auto& g : groups_)
    if (g->Handle() == handle) return g.get();
  return nullptr;
}

// Names need not be unique; the first match in list order is returned.
int TxOPCManager::GroupIndexByName(const std::string& name) const {
  for (int i = 0; i < GroupCount(); ++i)
    if (strcasecmp(Group(i)->Name().c_str(), name.c_str()) == 0) return i;
  return -1;
}

std::string TxOPCManager::GroupNameOf(std::int32_t handle) const {
  const TxOPCGroupObject* group = GroupByHandle(handle);
  // An unknown handle gives an empty name, and the event is still raised with it.
  return group ? group->Name() : std::string();
}

void TxOPCManager::BeforeGroupUpdate(std::int32_t groupHandle) {
  if (OnBeforeGroupUpdate) OnBeforeGroupUpdate(this, GroupNameOf(groupHandle));
}

void TxOPCManager::AfterGroupUpdate(std::int32_t groupHandle) {
  if (OnAfterGroupUpdate) OnAfterGroupUpdate(this, GroupNameOf(groupHandle));
}

void TxOPCManager::DefineProperties(TFiler& filer) {
  TCustomControl::DefineProperties(filer);
  filer.DefineProperty(
      "Groups",
      [this](TReader& reader) {
        ClearGroups();
        // Owns the temporary objects until the whole collection is read, as the reader gets only
        // raw pointers.
        std::vector<std::unique_ptr<TxOPCGroupStream>> read;
        reader.ReadCollection(
            [&read]() -> TPersistent* {
              read.push_back(std::make_unique<TxOPCGroupStream>());
              return read.back().get();
            },
            [this](TPersistent* item) {
              const auto& g = static_cast<const TxOPCGroupStream&>(*item);
              // The rate comes before the server name here, unlike in the TxOPCGroupObject
              // constructor.
              AddGroup(g.Name, g.ComputerName, g.UpdateRate, g.OPCServerName);
            });
      },
      [this](TWriter& writer) {
        // Owns the copies while the writer uses the raw pointers. Each copy has its own
        // allocation, so those pointers stay valid as this vector grows.
        std::vector<std::unique_ptr<TxOPCGroupStream>> items;
        std::vector<TPersistent*> pointers;
        for (const auto& g : groups_) {
          auto s = std::make_unique<TxOPCGroupStream>();
          s->Name = g->Name();
          s->ComputerName = g->ComputerName();
          s->OPCServerName = g->OPCServerName();
          s->UpdateRate = g->UpdateRate();
          pointers.push_back(s.get());
          items.push_back(std::move(s));
        }
        writer.WriteCollection(pointers);
      },
      !groups_.empty());
}

void TxOPCManager::Paint() {
  TCanvas& canvas = Canvas();
  const int w = width(), h = height();
  // Light on the left and top, shadow on the right and bottom, which makes the control look
  // raised.
  canvas.Pen.Color = clBtnHighlight;
  canvas.MoveTo(0, h - 1);
  canvas.LineTo(0, 0);
  canvas.LineTo(w - 1, 0);
  canvas.Pen.Color = clBtnShadow;
  canvas.MoveTo(w - 1, 1);
  canvas.LineTo(w - 1, h - 1);
  canvas.LineTo(0, h - 1);
  // The 24 x 24 icon at (2, 2): a server box linked to two group boxes, grey when disabled.
  const TColor ink = Enabled() ? TColor(0x804000) : clBtnShadow;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = ink;
  canvas.Pen.Color = ink;
  // Coordinates are the control's, so they include the icon's offset of 2.
  canvas.Rectangle(9, 3, 19, 11);
  canvas.Rectangle(3, 17, 11, 25);
  canvas.Rectangle(17, 17, 25, 25);
  // The lines meet the boxes at their middles: (9 + 19) / 2 = 14 for the server, (3 + 11) / 2 = 7
  // and (17 + 25) / 2 = 21 for the groups. Moving a box means moving its line.
  canvas.MoveTo(14, 11);
  canvas.LineTo(14, 14);
  canvas.MoveTo(7, 14);
  canvas.LineTo(21, 14);
  canvas.MoveTo(7, 14);
  canvas.LineTo(7, 17);
  canvas.MoveTo(21, 14);
  canvas.LineTo(21, 17);
}
