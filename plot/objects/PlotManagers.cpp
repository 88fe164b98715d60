/*
 * Holds plot objects in ordered lists and gives new ones their names, colours and axes. The base
 * class covers lookup, default names and streaming; other managers add deletion, removal notices
 * and the forwarding of input to focused objects. The lists hold plain pointers, and several loops
 * walk a copy because a call into an object may come back and alter the list. Reading replaces the
 * whole content: the old objects are deleted, then new ones are created, filled and inserted one
 * by one.
 */
#include "PlotManagers.h"

#include <algorithm>
#include <cstdlib>

#include "Exceptions.h"
#include "Reader.h"
#include "StrConvert.h"
#include "Writer.h"

namespace {
// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Red sits in the lowest byte: Rgb(255, 128, 0) is 255 + 128 * 256 = 33023.
constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The rest of a name after its stem as a whole number (leading blanks allowed).
bool NumberAfterStem(const std::string& rest, long long& value) {
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  std::size_t j = i;
  if (j < rest.size() && (rest[j] == '-' || rest[j] == '+')) ++j;
  if (j == rest.size()) return false;
  for (std::size_t k = j; k < rest.size(); ++k)
    if (rest[k] < '0' || rest[k] > '9') return false;
  // Nine digits at most, not counting the sign, keep stoll from throwing on overflow. " 12" gives
  // 12, while a ten-digit number is treated as no number at all.
  if (rest.size() - j > 9) return false;
  value = std::stoll(rest.substr(i));
  return true;
}
}  // namespace

const std::vector<TColor>& ChannelPalette() {
  static const std::vector<TColor> palette = {
      Rgb(255, 0, 0),     Rgb(255, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 0, 255),   Rgb(0, 255, 255),
      Rgb(0, 255, 0),     Rgb(255, 255, 255), Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),
      Rgb(0, 0, 128),     Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(128, 128, 128), Rgb(192, 0, 0),
      Rgb(0, 192, 0),     Rgb(192, 192, 0),   Rgb(0, 0, 192),     Rgb(192, 0, 192),   Rgb(0, 192, 192),
      Rgb(192, 192, 192), Rgb(255, 128, 0),   Rgb(255, 0, 128),   Rgb(255, 128, 128), Rgb(128, 0, 255),
      Rgb(0, 128, 255),   Rgb(128, 128, 255), Rgb(128, 255, 0),   Rgb(0, 255, 128),   Rgb(128, 255, 128)};
  return palette;
}

// ---- TxPlotObjectManagerCustom ----

TxPlotObjectManagerCustom::TxPlotObjectManagerCustom(TxPlotComponent* owner, TxPlotNotify onChange,
                                                     TxPlotNotify onInsert, TxPlotNotify onRemove,
                                                     TxPlotNotify onRename) {
  if (!owner) throw Exception("Owner must be Assigned");
  if (!onChange) throw Exception("OnChange event handler can not be null");
  if (!onInsert) throw Exception("OnInsert event handler can not be null");
  if (!onRemove) throw Exception("OnRemove event handler can not be null");
  if (!onRename) throw Exception("AOnRename event handler can not be null");
  owner_ = owner;
  onChange_ = std::move(onChange);
  onInsert_ = std::move(onInsert);
  onRemove_ = std::move(onRemove);
  onRename_ = std::move(onRename);
  // Comes last so that the callback finds the owner and all handlers stored. The derived part of
  // the manager is not constructed yet, so the callback must not rely on it.
  onInsert_(this);
}

void TxPlotObjectManagerCustom::Destroy() {
  DeleteAll();
  if (onRemove_) onRemove_(this);
}

// The entry is gone before ObjectRemovedFromList and Changed run, so both see the shortened list.
// An object that is not in the list causes no notification.
void TxPlotObjectManagerCustom::RemoveObject(TxPlotObject* object) {
  for (int i = Count() - 1; i >= 0; --i) {
    if (list_[static_cast<std::size_t>(i)] == object) {
      list_.erase(list_.begin() + i);
      ObjectRemovedFromList(object);
      Changed();
      return;
    }
  }
}

void TxPlotObjectManagerCustom::NotifyNameChanged(TxPlotObject* object) {
  // The copy keeps the loop valid when an item adds or removes entries in response. It holds bare
  // pointers, so an item must not be freed while its turn is still to come.
  const auto copy = list_;
  for (TxPlotObject* item : copy) item->ObjectNameChanged(object);
}

void TxPlotObjectManagerCustom::NotifyFocused(TxPlotObject* object) {
  const auto copy = list_;
  for (TxPlotObject* item : copy) item->ObjectFocused(object);
}

TxPlotObject* TxPlotObjectManagerCustom::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return list_[static_cast<std::size_t>(index)];
}

int TxPlotObjectManagerCustom::IndexOf(const TxPlotObject* object) const {
  const auto it = std::find(list_.begin(), list_.end(), object);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

TxPlotObject* TxPlotObjectManagerCustom::FindByName(const std::string& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? nullptr : list_[static_cast<std::size_t>(index)];
}

// Ignores case and returns the first match, so the list order decides between equal names.
int TxPlotObjectManagerCustom::IndexOfName(const std::string& name) const {
  const std::string wanted = LowerCase(name);
  for (int i = 0; i < Count(); ++i)
    if (LowerCase(list_[static_cast<std::size_t>(i)]->Name()) == wanted) return i;
  return -1;
}

void TxPlotObjectManagerCustom::Add(TxPlotObject* object) {
  if (IndexOf(object) < 0) list_.push_back(object);
}

// Numbers continue after the highest one in use and gaps are not filled. With the stem "Limit" and
// the names "Limit 1", "limit 7" and "Limit x", the result is "Limit 8"; an empty list gives
// "Limit 1".
std::string TxPlotObjectManagerCustom::DefaultName() const {
  const std::string stem = BaseName();
  const std::string lowerStem = LowerCase(stem);
  long long highest = 0;
  for (const TxPlotObject* object : list_) {
    const std::string& name = object->Name();
    if (name.size() < stem.size() || LowerCase(name.substr(0, stem.size())) != lowerStem) continue;
    long long value = 0;
    if (NumberAfterStem(name.substr(stem.size()), value) && value > highest) highest = value;
  }
  return stem + " " + std::to_string(highest + 1);
}

void TxPlotObjectManagerCustom::WriteObjects(TWriter& writer) {
  writer.WriteCollectionMarker();
  for (TxPlotObject* object : list_) {
    writer.WriteListBegin();
    writer.WriteProperties(*object);
    writer.WriteListEnd();
  }
  // Closes the collection itself; the outer loop in ReadObjects stops at this mark.
  writer.WriteListEnd();
}

void TxPlotObjectManagerCustom::ReadObjects(TReader& reader) {
  // Happens before the stored value is looked at, so a value that is not a collection is skipped
  // and leaves the manager empty.
  DeleteAll();
  if (reader.NextValue() != TValueType::Collection) {
    reader.SkipValue();
    return;
  }
  reader.ReadValue();
  while (!reader.EndOfList()) {
    // The pointer owns the object while its properties are read, so an exception there frees it.
    // Ownership is given up just before Insert, when the properties are already set.
    std::unique_ptr<TxPlotObject> object(CreateObject());
    reader.ReadListBegin();
    while (!reader.EndOfList()) reader.ReadProperty(*object);
    reader.ReadListEnd();
    object.release()->Insert();
  }
  reader.ReadListEnd();
}

// ---- TxPlotObjectOwnedManager ----

void TxPlotObjectOwnedManager::RemoveObject(TxPlotObject* object) {
  // If the manager itself is passed in, no item is told. Otherwise the other items hear of the
  // removal before the entry goes, even if the object is not in this list, so they can drop
  // pointers to it as TxPlotLimit does with its axes.
  if (static_cast<TPersistent*>(object) != static_cast<TPersistent*>(this)) {
    const auto copy = List();
    for (TxPlotObject* item : copy)
      if (item != object) item->ObjectRemoved(object);
  }
  TxPlotObjectManagerCustom::RemoveObject(object);
}

void TxPlotObjectOwnedManager::DeleteAll() {
  // The loop erases no entries itself. It needs the copy because destroying an object may take it
  // out of the list.
  const auto copy = List();
  for (TxPlotObject* object : copy) delete object;
}

// ---- TxPlotObjectManager ----

TxPlotObject* TxPlotObjectManager::CreateObject() {
  // A manager that keeps this version can still read an empty collection, since ReadObjects calls
  // it once per stored object.
  throw Exception("Object Manager does not support creation of objects");
}

void TxPlotObjectManager::ClearFocus() {
  const auto copy = List();
  for (TxPlotObject* object : copy) object->SetFocused(false);
}

void TxPlotObjectManager::SetShiftStates(std::uint8_t shift) {
  for (TxPlotObject* object : List()) object->SetShiftState(shift);
}

void TxPlotObjectManager::MouseDownFocused(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int sx,
                                           int sy, TxPopupMenu& menu) {
  // Focus is tested when an object's turn comes, not up front. An object that loses it through an
  // earlier handler is passed over, and one that gains it further down the list gets the event
  // too.
  const auto copy = List();
  for (TxPlotObject* object : copy)
    if (object->Focused()) object->MouseDown(button, shift, x, y, sx, sy, menu);
}

void TxPlotObjectManager::MouseMoveFocused(TxHintData& hint, std::uint8_t shift, int x, int y, int sx, int sy,
                                           bool dbl) {
  const auto copy = List();
  for (TxPlotObject* object : copy)
    if (object->Focused()) object->MouseMove(hint, shift, x, y, sx, sy, dbl);
}

void TxPlotObjectManager::MouseUpFocused(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int sx, int sy,
                                         bool dbl, TxPopupMenu& menu) {
  const auto copy = List();
  for (TxPlotObject* object : copy)
    if (object->Focused()) object->MouseUp(button, shift, x, y, sx, sy, dbl, menu);
}

void TxPlotObjectManager::KeyDownFocused(int key, std::uint8_t shift, TxPopupMenu& menu) {
  const auto copy = List();
  for (TxPlotObject* object : copy)
    if (object->Focused()) object->KeyDown(key, shift, menu);
}

bool TxPlotObjectManager::MouseWheelFocused(int delta, std::uint8_t shift, int x, int y) {
  bool any = false;
  const auto copy = List();
  // Does not stop at the first object that handles the wheel; each focused one gets it, and one
  // true answer is enough for the result.
  for (TxPlotObject* object : copy)
    if (object->Focused() && object->MouseWheel(delta, shift, x, y)) any = true;
  return any;
}

void TxPlotObjectManager::DetachEvents() {
  for (TxPlotObject* object : List()) {
    object->OnRemove = nullptr;
    object->OnLayoutChange = nullptr;
    object->OnChange = nullptr;
  }
}

// ---- per-kind managers ----

TxPlotObject* TxPlotChannelManager::CreateObject() {
  if (channelClass_) return channelClass_(Owner(), onChange_, onInsert_, onRemove_, onRename_);
  return new TxXYPlotChannel(Owner(), onChange_, onInsert_, onRemove_, onRename_);
}

// Picks the least used palette colour, the earliest on a tie. Channels in red, yellow and red give
// counts of 2, 1 and 0 for the rest, so the third entry, blue, is next. Colours outside the
// palette are not counted.
TColor TxPlotChannelManager::NextChannelColor() const {
  if (Count() < 2) return ChannelPalette().front();
  const auto& palette = ChannelPalette();
  std::vector<int> counts(palette.size(), 0);
  for (std::size_t p = 0; p < palette.size(); ++p)
    for (int i = 0; i < Count(); ++i)
      if (Item(i)->Color() == palette[p]) ++counts[p];
  const int least = *std::min_element(counts.begin(), counts.end());
  for (std::size_t p = 0; p < palette.size(); ++p)
    if (counts[p] == least) return palette[p];
  return palette.front();
}

void TxPlotChannelManager::Prepare(TxPlotChannelCustom& channel) {
  // The name has to be set first, because the title is copied from it. Without an axis manager, or
  // with an empty one, the axis name is left as it was.
  channel.SetName(DefaultName());
  channel.SetTitleText(channel.Name());
  channel.SetColor(NextChannelColor());
  if (xAxes_ && xAxes_->Count() > 0) channel.SetXAxisName(xAxes_->Items(0)->Name());
  if (yAxes_ && yAxes_->Count() > 0) channel.SetYAxisName(yAxes_->Items(0)->Name());
}

void TxPlotDataViewManager::Prepare(TxPlotDataView& view) {
  view.SetName(DefaultName());
  if (xAxes_ && xAxes_->Count() > 0) view.SetGridXAxisName(xAxes_->Items(0)->Name());
  if (yAxes_ && yAxes_->Count() > 0) view.SetGridYAxisName(yAxes_->Items(0)->Name());
}

void TxPlotDataCursorManager::Prepare(TxPlotDataCursor& cursor) {
  cursor.SetName(DefaultName());
  // The view is handed over as an object but the channel by name, each being the first in its
  // manager.
  if (views_ && views_->Count() > 0) cursor.SetDataView(views_->Item(0));
  if (channels_ && channels_->Count() > 0) cursor.SetChannelName(channels_->Items(0)->Name());
}

void TxPlotLimitManager::Prepare(TxPlotLimit& limit) {
  limit.SetName(DefaultName());
  // Only the name is stored; the limit looks the axis up when it first needs it.
  if (xAxes_ && xAxes_->Count() > 0) limit.SetXAxisName(xAxes_->Items(0)->Name());
  if (yAxes_ && yAxes_->Count() > 0) limit.SetYAxisName(yAxes_->Items(0)->Name());
}
