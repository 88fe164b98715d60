/*
 * Implements field lookup, opening and closing, cursor movement, filtering, observer events and
 * reads by record index over rows held in a column store. order_ lists store row numbers in
 * display order, view_ the ones that pass the filter, and pos_ indexes whichever list Rows()
 * picks. Open, AdoptStore and CreateDataSet build a store and end in ResetRows, which attaches the
 * fields, rebuilds the view and places the cursor. Moves first post a pending edit through
 * CheckBrowseMode, then go through LoadCurrent, which refreshes the calculated fields or marks
 * them stale before observers hear of the change.
 */
#include "DataSet.h"

#include <algorithm>
#include <strings.h>

#include "DbFailure.h"
#include "Exceptions.h"
#include "ThreadCheck.h"

TDataSet::TDataSet(std::string name) : Name(std::move(name)) {}

TDataSet::~TDataSet() = default;

void TDataSet::Error(const std::string& message) const { throw EDataSetError(Name, message); }

// ---------------------------------------------------------------- fields

TField& TDataSet::AddField(const std::string& name, TFieldType type, int size) {
  if (Active()) Error("Cannot perform this operation on an open dataset");
  // Persistent and automatic fields do not mix: the first explicit field empties the list, and
  // from then on AttachFields leaves the list alone.
  if (!persistent_) fields_.clear();
  persistent_ = true;
  // Each field is its own heap object, so references handed out earlier stay valid when the vector
  // grows.
  fields_.push_back(std::make_unique<TField>(*this, name, type, size, false));
  fields_.back()->index_ = static_cast<int>(fields_.size() - 1);
  return *fields_.back();
}

TField& TDataSet::AddCalcField(const std::string& name, TFieldType type, int size) {
  if (Active()) Error("Cannot perform this operation on an open dataset");
  if (!persistent_) fields_.clear();
  persistent_ = true;
  fields_.push_back(std::make_unique<TField>(*this, name, type, size, true));
  fields_.back()->index_ = static_cast<int>(fields_.size() - 1);
  return *fields_.back();
}

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *fields_[index];
}

// Compares names without regard to case and returns the first match. Null means no such field,
// where FieldByName raises an error instead.
TField* TDataSet::FindField(const std::string& name) const {
  for (const auto& f : fields_)
    if (strcasecmp(f->FieldName.c_str(), name.c_str()) == 0) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
  if (TField* f = FindField(name)) return *f;
  Error("Field '" + name + "' not found");
}

// Callers run this on a new store before it replaces store_, so a missing column is found while
// the old data is still there. Calculated fields have no column to find, and automatic ones are
// made from the columns later.
void TDataSet::BindFields(const TRecordStore& store) const {
  if (!persistent_) return;
  for (const auto& f : fields_)
    if (!f->Calculated && store.FindColumn(f->FieldName) < 0) Error("Field '" + f->FieldName + "' not found");
}

void TDataSet::AttachFields() {
  if (!persistent_) {
    fields_.clear();
    for (const auto& c : store_.Columns) {
      fields_.push_back(std::make_unique<TField>(*this, c.Name, c.Type, c.Size, false));
      fields_.back()->index_ = static_cast<int>(fields_.size() - 1);
    }
  }
  // Looked up again for every new store, since a persistent field may sit at another position
  // there; -1 marks a calculated field.
  for (auto& f : fields_) f->column_ = f->Calculated ? -1 : store_.FindColumn(f->FieldName);
  // One slot per field, addressed by index_; the slots of data fields stay unused.
  calcBuf_.assign(fields_.size(), Variant());
  calcStale_ = false;
}

Variant TDataSet::GetFieldValue(const TField& field) const {
  threadcheck::Check("TDataSet field read", Name);
  if (field.Calculated) {
    // Inside OnCalcFields the state is dsCalcFields, so reading a calculated field there returns
    // what calcBuf_ holds so far instead of starting the handler again.
    if (calcStale_ && state_ != dsCalcFields) const_cast<TDataSet*>(this)->ComputeCalcFields();
    return calcBuf_.at(field.index_);
  }
  if (field.column_ < 0 || state_ == dsInactive) Error("Cannot perform this operation on a closed dataset");
  // With an override row set, data fields read that row instead of the cursor's record;
  // FieldValueAt and DisplayTextAt rely on this.
  if (readOverride_ != kNoRow) return store_.Get(readOverride_, field.column_);
  if (state_ == dsEdit || state_ == dsInsert) return editBuf_[field.column_];
  const std::uint32_t row = CurrentRow();
  if (row == kNoRow) return {};
  return store_.Get(row, field.column_);
}

void TDataSet::SetFieldValue(const TField& field, const Variant& value) {
  threadcheck::Check("TDataSet field write", Name);
  if (field.Calculated) {
    if (state_ == dsInactive) Error("Cannot perform this operation on a closed dataset");
    // A value set from outside OnCalcFields is kept: the others are computed first.
    if (calcStale_ && state_ != dsCalcFields) ComputeCalcFields();
    calcBuf_.at(field.index_) = value;
    return;
  }
  // dsCalcFields fails this test too, so OnCalcFields can set calculated fields but not data
  // fields.
  if (state_ != dsEdit && state_ != dsInsert) Error("Dataset not in edit or insert mode");
  editBuf_[field.column_] = value;
  DataEvent(deRecordChange);
}

// ---------------------------------------------------------------- state

void TDataSet::FetchRows(TRecordStore&) { Error("The dataset has no source of rows"); }

void TDataSet::Open() {
  threadcheck::Check("TDataSet::Open", Name);
  if (Active()) return;
  // Rows are fetched into a local store, so an exception from FetchRows or BindFields leaves the
  // dataset closed.
  TRecordStore store;
  FetchRows(store);
  BindFields(store);
  store_ = std::move(store);
  disconnected_ = false;
  ResetRows();
}

void TDataSet::AdoptStore(TRecordStore store, bool disconnected) {
  // Checked before Close, so a store that lacks a persistent field leaves the open rows and the
  // cursor as they were.
  BindFields(store);
  if (Active()) Close();
  store_ = std::move(store);
  disconnected_ = disconnected;
  ResetRows();
}

void TDataSet::CreateDataSet() {
  if (Active()) Close();
  TRecordStore store;
  // Automatic fields do not outlive Close, so the columns come from persistent data fields;
  // without one the call ends in the error below, with the dataset closed.
  for (const auto& f : fields_)
    if (!f->Calculated) {
      TStoreColumn c;
      c.Name = f->FieldName;
      c.Type = f->DataType;
      c.Size = f->Size;
      store.AddColumn(std::move(c));
    }
  if (store.ColumnCount() == 0) Error("No fields defined. Cannot create dataset");
  store_ = std::move(store);
  disconnected_ = true;
  ResetRows();
}

void TDataSet::ResetRows() {
  status_.assign(store_.RowCount(), rsUnchanged);
  originals_.clear();
  order_.resize(store_.RowCount());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // The state has to change before RebuildView, which returns early on an inactive dataset, and
  // the fields have to be attached before LoadCurrent, which writes to calcBuf_.
  state_ = dsBrowse;
  AttachFields();
  editBuf_.clear();
  ++version_;
  RebuildView();
  pos_ = Rows().empty() ? -1 : 0;
  bof_ = true;
  eof_ = Rows().empty();
  LoadCurrent(deDataSetChange);
}

void TDataSet::Close() {
  if (!Active()) return;
  state_ = dsInactive;
  calcStale_ = false;
  store_ = TRecordStore();
  status_.clear();
  originals_.clear();
  order_.clear();
  view_.clear();
  editBuf_.clear();
  pos_ = -1;
  bof_ = eof_ = true;
  // Automatic fields are destroyed here, so references to them end with Close. Persistent fields
  // survive and just lose their column number.
  if (!persistent_) fields_.clear();
  for (auto& f : fields_) f->column_ = -1;
  ++version_;
  DataEvent(deDataSetChange);
}

void TDataSet::Requery() {
  Close();
  Open();
}

void TDataSet::CheckActive() const {
  if (!Active()) Error("Cannot perform this operation on a closed dataset");
}

void TDataSet::Reserve(std::size_t rows) {
  store_.Reserve(rows);
  status_.reserve(rows);
  order_.reserve(rows);
}

std::size_t TDataSet::MemoryBytes() const {
  // Capacity is counted rather than size because it is what is allocated; row numbers take 4 bytes
  // each. Edit buffers and saved originals are left out.
  return store_.BytesUsed() + status_.capacity() + order_.capacity() * 4 + view_.capacity() * 4;
}

// ---------------------------------------------------------------- navigation

std::uint32_t TDataSet::CurrentRow() const {
  // With view_ holding {4, 7}, pos_ 1 gives row 7; a position outside the list gives kNoRow.
  const auto& rows = Rows();
  if (pos_ < 0 || pos_ >= static_cast<int>(rows.size())) return kNoRow;
  return rows[pos_];
}

std::vector<Variant> TDataSet::RowValues(std::uint32_t row) const {
  std::vector<Variant> v(store_.ColumnCount());
  for (int c = 0; c < store_.ColumnCount(); ++c) v[c] = store_.Get(row, c);
  return v;
}

void TDataSet::ComputeCalcFields() {
  calcStale_ = false;
  bool any = false;
  for (const auto& f : fields_)
    if (f->Calculated) {
      // Blanked first, so that a field the handler leaves unset does not show the previous
      // record's value.
      calcBuf_[f->index_] = Variant();
      any = true;
    }
  if (!any || !OnCalcFields || (CurrentRow() == kNoRow && readOverride_ == kNoRow)) return;
  const TDataSetState saved = state_;
  // In this state data fields are read from the store, not from the edit buffer. The old state is
  // put back on an exception as well, or the dataset would stay in dsCalcFields.
  state_ = dsCalcFields;
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = saved;
    throw;
  }
  state_ = saved;
}

// Ends every cursor move. Calculated values are refreshed or marked stale before the event goes
// out, so an observer that reads the record gets values for the new position.
void TDataSet::LoadCurrent(TDataEvent event) {
  threadcheck::Check("TDataSet move", Name);
  if (CalcFieldsOnRead && OnCalcFields)
    calcStale_ = true;
  else
    ComputeCalcFields();
  DataEvent(event);
}

void TDataSet::First() {
  CheckBrowseMode();
  pos_ = Rows().empty() ? -1 : 0;
  bof_ = true;
  eof_ = Rows().empty();
  LoadCurrent(deDataSetScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  // An empty list gives -1, the position for no record.
  pos_ = static_cast<int>(Rows().size()) - 1;
  eof_ = true;
  bof_ = Rows().empty();
  LoadCurrent(deDataSetScroll);
}

void TDataSet::Next() {
  CheckBrowseMode();
  if (pos_ + 1 < static_cast<int>(Rows().size())) {
    ++pos_;
    bof_ = eof_ = false;
    LoadCurrent(deDataSetScroll);
  } else {
    // The cursor stays on the last record, whose values remain readable while Eof is true.
    eof_ = true;
    bof_ = Rows().empty();
  }
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (pos_ > 0) {
    --pos_;
    bof_ = eof_ = false;
    LoadCurrent(deDataSetScroll);
  } else {
    bof_ = true;
    eof_ = Rows().empty();
  }
}

// Returns the records really passed, negative when going back. From record 2 of 3, MoveBy(5) moves
// once, then the second Next just sets eof_ and ends the loop, so the result is 1.
int TDataSet::MoveBy(int distance) {
  int moved = 0;
  while (distance > 0 && !eof_) {
    const int before = pos_;
    Next();
    if (pos_ != before) ++moved;
    --distance;
  }
  while (distance < 0 && !bof_) {
    const int before = pos_;
    Prior();
    if (pos_ != before) --moved;
    ++distance;
  }
  return moved;
}

int TDataSet::RecNo() const {
  // A record being inserted has no place in the list until Post, so it has no number yet.
  if (!Active() || Rows().empty() || state_ == dsInsert) return 0;
  return pos_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  // Numbers out of range are ignored. The test follows CheckBrowseMode because posting an insert
  // changes the record count.
  if (recNo < 1 || recNo > RecordCount()) return;
  pos_ = recNo - 1;
  bof_ = eof_ = false;
  LoadCurrent(deDataSetScroll);
}

int TDataSet::RecordCount() const { return Active() ? static_cast<int>(Rows().size()) : 0; }

// ---------------------------------------------------------------- filter

void TDataSet::SetFilter(const std::string& text) {
  // Parsing and binding work on a local expression, so an exception from either leaves the old
  // filter and its text in place.
  auto expr = std::make_unique<TFilterExpr>(TFilterExpr::Parse(text));
  if (Active() && filtered_) expr->Bind(store_);
  // A text without conditions becomes a null filter_, which makes Rows() use order_ even while
  // filtered_ is on.
  filter_ = expr->Conditions().empty() ? nullptr : std::move(expr);
  filterText_ = text;
  if (Active() && filtered_) {
    CheckBrowseMode();
    ++version_;
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetFiltered(bool on) {
  if (on == filtered_) return;
  if (on && filter_ && Active()) filter_->Bind(store_);
  // Posted before filtered_ changes, because Post places a new row in the lists according to the
  // setting in force.
  if (Active()) CheckBrowseMode();
  filtered_ = on;
  if (Active()) {
    ++version_;
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

bool TDataSet::RowMatchesFilter(std::uint32_t row) const { return !filter_ || filter_->Matches(store_, row); }

// Keeps the sequence of order_: with order_ {0, 1, 2, 3} and rows 1 and 3 matching, view_ becomes
// {1, 3}. Without an active filter view_ stays empty, as Rows() then returns order_.
void TDataSet::RebuildView() {
  view_.clear();
  if (!filtered_ || !filter_ || !Active()) return;
  filter_->Bind(store_);
  for (std::uint32_t row : order_)
    if (RowMatchesFilter(row)) view_.push_back(row);
}

// ---------------------------------------------------------------- notifications

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  // Calls nest, and events suppressed meanwhile are not replayed: a single deDataSetChange from
  // the outermost call stands in for them.
  if (--disableCount_ == 0) DataEvent(deDataSetChange);
}

void TDataSet::AddObserver(IDataSetObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void TDataSet::RemoveObserver(IDataSetObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TDataSet::DataEvent(TDataEvent event) {
  threadcheck::Check("TDataSet notification", Name);
  if (disableCount_ > 0 || observers_.empty()) return;
  // Handlers may add or remove observers, which would invalidate iterators into observers_, so the
  // loop runs over a copy.
  const auto copy = observers_;
  for (auto* o : copy) o->DataSetEvent(*this, event);
}

// ---------------------------------------------------------------- random access

Variant TDataSet::FieldValueAt(int recIndex, int fieldIndex) {
  threadcheck::Check("TDataSet::FieldValueAt", Name);
  CheckActive();
  const auto& rows = Rows();
  if (recIndex < 0 || recIndex >= static_cast<int>(rows.size())) return {};
  // The record under edit is read through its field, so that unsaved values show.
  if (recIndex == pos_ && state_ != dsBrowse) return Fields(fieldIndex).Value();
  TField& f = Fields(fieldIndex);
  if (!f.Calculated) return store_.Get(rows[recIndex], f.column_);
  if (recIndex == pos_) return f.Value();
  // Another record's calculated values are worked out in the shared calcBuf_, so the cursor
  // record's values and stale flag are saved here and put back on both ways out.
  const std::vector<Variant> saved = calcBuf_;
  const bool savedStale = calcStale_;
  readOverride_ = rows[recIndex];
  Variant v;
  try {
    ComputeCalcFields();
    v = f.Value();
  } catch (...) {
    readOverride_ = kNoRow;
    calcBuf_ = saved;
    calcStale_ = savedStale;
    throw;
  }
  readOverride_ = kNoRow;
  calcBuf_ = saved;
  calcStale_ = savedStale;
  return v;
}

bool TDataSet::NumbersInView(int fieldIndex, std::size_t first, std::size_t count, std::vector<double>& values) const {
  threadcheck::Check("TDataSet::NumbersInView", Name);
  CheckActive();
  if (state_ != dsBrowse) return false;
  const TField& f = Fields(fieldIndex);
  if (f.Calculated) return false;
  const TStoreColumn& c = store_.Columns[f.column_];
  const auto& rows = Rows();
  // Written as a subtraction so that first + count cannot overflow. With 10 records in view and
  // first 8, a count of 3 exceeds the 2 left and is refused.
  if (first > rows.size() || count > rows.size() - first) return false;
  const std::uint32_t* row = rows.data() + first;
  switch (c.Kind) {
    case TColKind::Float:
    case TColKind::DateTime:
      values.resize(count);
      for (std::size_t i = 0; i < count; ++i) values[i] = c.Nulls[row[i]] ? 0.0 : c.Doubles[row[i]];
      return true;
    case TColKind::Int:
    case TColKind::Bool:
      values.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        values[i] = c.Nulls[row[i]] ? 0.0 : static_cast<double>(c.Ints[row[i]]);
      return true;
    default: return false;
  }
}

std::string TDataSet::DisplayTextAt(int recIndex, int fieldIndex) {
  CheckActive();
  const auto& rows = Rows();
  if (recIndex < 0 || recIndex >= static_cast<int>(rows.size())) return {};
  TField& f = Fields(fieldIndex);
  if (recIndex == pos_) return f.DisplayText();
  // Saves what FieldValueAt saves, plus state_, which is switched below while the text is made.
  const std::vector<Variant> saved = calcBuf_;
  const bool savedStale = calcStale_;
  const TDataSetState savedState = state_;
  readOverride_ = rows[recIndex];
  std::string text;
  try {
    ComputeCalcFields();
    if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;  // read the row, not the edit buffer
    text = f.DisplayText();
  } catch (...) {
    state_ = savedState;
    readOverride_ = kNoRow;
    calcBuf_ = saved;
    calcStale_ = savedStale;
    throw;
  }
  state_ = savedState;
  readOverride_ = kNoRow;
  calcBuf_ = saved;
  calcStale_ = savedStale;
  return text;
}
