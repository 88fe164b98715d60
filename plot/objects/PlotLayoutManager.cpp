/*
 * Works out the rows of the plot's layout objects on plain copies and writes the result back
 * through the objects' setters. Place, CloseGap and ReorientAxes refresh the records, build the
 * entries, let a row function change them and hand them to Apply, which ends in Rebuild, where the
 * four side lists are sorted anew. Changes made to the objects from elsewhere come back through
 * OnLayoutChange. Entry i belongs to record i and the two placeholders follow at the end, so
 * records and entries have to be kept in step.
 */
#include "PlotLayoutManager.h"

#include "Exceptions.h"
#include "PlotComponent.h"
#include "PlotLayoutPass.h"

namespace {

const TxPlotNotify kIgnore = [](TPersistent*) {};

// Axes, labels, legends and the rest all become the kind Object; the two axis flags are what still
// tells X and Y axes apart from them.
TxLayoutRowEntry RowOf(const TxPlotLayoutObject& object) {
  TxLayoutRowEntry row;
  row.Horizontal = object.Horizontal();
  row.ZOrder = object.ZOrder();
  row.StartPercent = object.StartPercent();
  row.StopPercent = object.StopPercent();
  switch (object.ObjectKind()) {
    case xokDataView: row.Kind = TxLayoutRowKind::DataView; break;
    case xokPlaceholder: row.Kind = TxLayoutRowKind::Placeholder; break;
    default: row.Kind = TxLayoutRowKind::Object; break;
  }
  row.XAxis = object.ObjectKind() == xokXAxis;
  row.YAxis = object.ObjectKind() == xokYAxis;
  return row;
}

}  // namespace

TxPlotDataViewLayout::TxPlotDataViewLayout(TxPlotComponent* owner, bool horizontal)
    : TxPlotLayoutObject(owner, kIgnore, kIgnore, kIgnore, kIgnore) {
  SetObjectKind(xokPlaceholder);
  SetHorizontal(horizontal);
  // A starting row only: with an owner, PullPlaceholders replaces it by the plot's stored row
  // before the sides are sorted.
  SetZOrder(1);
  SetName("Data View");
}

TxPlotLayoutManager::TxPlotLayoutManager(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                                         TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotObjectManagerCustom(owner, std::move(onChange), std::move(onInsert), std::move(onRemove),
                                std::move(onRename)) {
  horizontal_ = new TxPlotDataViewHorz(owner);
  vertical_ = new TxPlotDataViewVert(owner);
  // Set last, because a rebuild reads both placeholders.
  active_ = true;
}

TxPlotLayoutManager::~TxPlotLayoutManager() {
  // Has to come first: should Destroy take objects off the list, ObjectRemovedFromList then just
  // erases their records and does not touch the placeholders deleted below.
  active_ = false;
  delete horizontal_;
  delete vertical_;
  Destroy();
}

TxPlotObject* TxPlotLayoutManager::CreateObject() {
  throw Exception("Layout Manager does not support creation of objects");
}

void TxPlotLayoutManager::AddObject(TxPlotObject* object) {
  auto* layout = dynamic_cast<TxPlotLayoutObject*>(object);
  // A null pointer fails the cast and is ignored too. A second record for the same object would
  // break the lookup by pointer.
  if (!layout || IndexOf(object) >= 0) return;
  Add(object);
  // The record is made before the callback and the setters below, since Remember and Place find
  // the object through it.
  records_.push_back({object, RowOf(*layout)});
  switch (object->ObjectKind()) {
    case xokXAxis: case xokYAxis: case xokToolBar: case xokLegend: case xokDataView: case xokLabel:
      object->OnLayoutChange = [this](TPersistent*) { Rebuild(); };
      break;
    default:
      // Tables re-sort only at the next rebuild; their row is still remembered for removal.
      object->OnLayoutChange = [this](TPersistent* sender) { Remember(static_cast<TxPlotObject*>(sender)); };
      break;
  }
  if (object->ObjectKind() == xokXAxis) layout->SetHorizontal(!axesReversed_);
  if (object->ObjectKind() == xokYAxis) layout->SetHorizontal(axesReversed_);
  // Takes in the orientation set above even when the manager is inactive and Place does not run.
  Remember(object);
  if (active_) Place(layout, 0, 0);
}

void TxPlotLayoutManager::ObjectRemovedFromList(TxPlotObject* object) {
  // The object is being destroyed: only its pointer is compared and its remembered row used.
  for (TxLayoutSideList* list : {&top_, &bottom_, &left_, &right_})
    std::erase_if(*list, [object](const TxLayoutSideEntry& e) { return static_cast<TxPlotObject*>(e.Object) == object; });
  const int at = IndexOfRecord(object);
  if (at < 0) return;
  if (active_) {
    // RememberAll cannot be used here, as it would also read the object that is going away.
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (static_cast<int>(i) != at) Remember(records_[i].Object);
    std::vector<TxLayoutRowEntry> entries = RowEntries();
    CloseLayoutGap(entries, at);
    // The leaving row must still be among the entries while the gap is closed; afterwards it is
    // dropped from both lists. Example: 5 records and 7 entries become 4 and 6, so Apply finds the
    // placeholders at 4 and 5.
    records_.erase(records_.begin() + at);
    entries.erase(entries.begin() + at);
    Apply(entries);
  } else {
    records_.erase(records_.begin() + at);
  }
}

void TxPlotLayoutManager::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  // Objects added while inactive keep the rows they came with; activating sorts them but does not
  // place them.
  if (value) Rebuild();
}

void TxPlotLayoutManager::SetXYAxesReverse(bool value) {
  if (value == axesReversed_) return;
  // While inactive the value is just stored, and AddObject uses it for axes added later.
  axesReversed_ = value;
  if (active_) ReorientAxes();
}

void TxPlotLayoutManager::Place(TxPlotLayoutObject* object, int row, int mode) {
  const int at = IndexOfRecord(object);
  if (at < 0) return;
  // The objects may have changed since their rows were last remembered, so the copies are
  // refreshed before the placement is computed.
  RememberAll();
  std::vector<TxLayoutRowEntry> entries = RowEntries();
  PlaceLayoutRow(entries, at, row, mode);
  Apply(entries);
}

void TxPlotLayoutManager::CloseGap(TxPlotLayoutObject* object) {
  const int at = IndexOfRecord(object);
  if (at < 0) return;
  RememberAll();
  std::vector<TxLayoutRowEntry> entries = RowEntries();
  CloseLayoutGap(entries, at);
  Apply(entries);
}

void TxPlotLayoutManager::ReorientAxes() {
  RememberAll();
  std::vector<TxLayoutRowEntry> entries = RowEntries();
  ReorientLayoutAxes(entries, axesReversed_);
  Apply(entries);
}

void TxPlotLayoutManager::Rebuild() {
  // The setters called in Apply can lead back here while some objects still have their old rows;
  // applying_ holds that off until Apply makes its own call at the end.
  if (!active_ || applying_) return;
  PullPlaceholders();
  RememberAll();
  top_.clear();
  bottom_.clear();
  left_.clear();
  right_.clear();
  TxLayoutInput input;
  input.DataViewZHorz = horizontal_->ZOrder();
  input.DataViewZVert = vertical_->ZOrder();
  std::vector<TxPlotLayoutObject*> objects;
  for (int i = 0; i < Count(); ++i) {
    TxPlotLayoutObject* object = Item(i);
    // Skipping data views shifts the numbering against the manager's list, so objects is filled in
    // step with input.Items and the sorted indexes refer to it.
    if (object->ObjectKind() == xokDataView) continue;
    TxLayoutItem item;
    item.Horizontal = object->Horizontal();
    item.ZOrder = object->ZOrder();
    item.StartPercent = object->StartPercent();
    input.Items.push_back(item);
    objects.push_back(object);
  }
  const TxLayoutSides sides = SortLayoutSides(input);
  auto fill = [&](TxLayoutSideList& list, const std::vector<int>& order, bool far) {
    for (int i : order) {
      TxPlotLayoutObject* object = objects[static_cast<std::size_t>(i)];
      object->SetFarSide(far);
      list.push_back({object->ZOrderKey() + object->StartPercentKey(), object});
    }
  };
  fill(top_, sides.Top, true);
  fill(bottom_, sides.Bottom, false);
  fill(left_, sides.Left, false);
  fill(right_, sides.Right, true);
  leftRows_ = RowCount(left_);
  rightRows_ = RowCount(right_);
  bottomRows_ = RowCount(bottom_);
  topRows_ = RowCount(top_);
}

int TxPlotLayoutManager::RowCount(const TxLayoutSideList& list) {
  std::vector<std::string> keys;
  for (const TxLayoutSideEntry& entry : list) keys.push_back(entry.Key);
  return LayoutRowCount(keys);
}

// ---- rows ----

void TxPlotLayoutManager::Remember(TxPlotObject* object) {
  const int at = IndexOfRecord(object);
  if (at >= 0) records_[static_cast<std::size_t>(at)].Row = RowOf(*static_cast<TxPlotLayoutObject*>(object));
}

void TxPlotLayoutManager::RememberAll() {
  for (Record& record : records_) record.Row = RowOf(*static_cast<TxPlotLayoutObject*>(record.Object));
}

std::vector<TxLayoutRowEntry> TxPlotLayoutManager::RowEntries() const {
  std::vector<TxLayoutRowEntry> entries;
  for (const Record& record : records_) entries.push_back(record.Row);
  TxLayoutRowEntry horizontal = RowOf(*horizontal_);
  TxLayoutRowEntry vertical = RowOf(*vertical_);
  if (Owner()) {
    // The plot's values win over the placeholders' own, which may lag behind until the next
    // PullPlaceholders.
    horizontal.ZOrder = Owner()->DataViewZHorz;
    vertical.ZOrder = Owner()->DataViewZVert;
  }
  entries.push_back(horizontal);
  entries.push_back(vertical);
  return entries;
}

void TxPlotLayoutManager::Apply(const std::vector<TxLayoutRowEntry>& entries) {
  applying_ = true;
  try {
    for (std::size_t i = 0; i < records_.size(); ++i) {
      auto* object = static_cast<TxPlotLayoutObject*>(records_[i].Object);
      object->SetHorizontal(entries[i].Horizontal);
      object->SetZOrder(entries[i].ZOrder);
    }
  } catch (...) {
    // Left set, the flag would make every later Rebuild return at once.
    applying_ = false;
    throw;
  }
  applying_ = false;
  const TxLayoutRowEntry& horizontal = entries[records_.size()];
  const TxLayoutRowEntry& vertical = entries[records_.size() + 1];
  if (Owner()) {
    Owner()->DataViewZHorz = horizontal.ZOrder;
    Owner()->DataViewZVert = vertical.ZOrder;
  }
  // Rebuild pulls the rows as well, but not while inactive; doing it here keeps placeholders and
  // records current in that case too.
  PullPlaceholders();
  RememberAll();
  Rebuild();
}

void TxPlotLayoutManager::PullPlaceholders() {
  if (!Owner()) return;
  horizontal_->SetZOrder(Owner()->DataViewZHorz);
  vertical_->SetZOrder(Owner()->DataViewZVert);
}

int TxPlotLayoutManager::IndexOfRecord(const TxPlotObject* object) const {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Object == object) return static_cast<int>(i);
  // Callers take -1 as an unknown object and do nothing.
  return -1;
}
