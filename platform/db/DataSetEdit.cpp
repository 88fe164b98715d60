// Editing, immediate and batch writes of TDataSet.
#include <algorithm>

#include "DataSet.h"
#include "Exceptions.h"
#include "ThreadCheck.h"

void TDataSet::CheckEditing() const {
  if (state_ != dsEdit && state_ != dsInsert) Error("Dataset not in edit or insert mode");
}

// Navigation, filter changes and UpdateBatch start here. If Post throws, the exception stops the
// caller before it moves, and a write refused by the source leaves the record open.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Post();
}

// A new version number makes the Locate index built for the earlier rows invalid.
void TDataSet::Changed() { ++version_; }

void TDataSet::Edit() {
  threadcheck::Check("TDataSet::Edit", Name);
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  const std::uint32_t row = CurrentRow();
  // With no record to edit, Edit starts a new one instead.
  if (row == kNoRow) {
    Append();
    return;
  }
  // The calculated fields hold the record as it was before the edit, as when computed on moving.
  if (calcStale_) ComputeCalcFields();
  // Edits go to a copy of the row; the store is untouched until Post, so Cancel has nothing to
  // undo there.
  editBuf_ = RowValues(row);
  editRow_ = row;
  state_ = dsEdit;
  DataEvent(deUpdateState);
}

// Sets up an empty buffer without adding a store row; Post does that.
void TDataSet::BeginInsert(bool append) {
  threadcheck::Check("TDataSet::Append", Name);
  CheckBrowseMode();
  editBuf_.assign(store_.ColumnCount(), Variant());
  editRow_ = kNoRow;
  const int count = static_cast<int>(Rows().size());
  // With 5 records and pos_ 2, Insert takes position 2 and Append position 5. Without a current
  // record both use the end.
  insertPos_ = append || pos_ < 0 ? count : pos_;
  state_ = dsInsert;
  for (const auto& f : fields_)
    if (f->Calculated) calcBuf_[f->index_] = Variant();
  calcStale_ = false;
  DataEvent(deUpdateState);
}

void TDataSet::Append() { BeginInsert(true); }
void TDataSet::Insert() { BeginInsert(false); }

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  state_ = dsBrowse;
  editBuf_.clear();
  editRow_ = kNoRow;
  LoadCurrent(deDataSetChange);
}

void TDataSet::StoreValues(std::uint32_t row, const std::vector<Variant>& values) {
  for (int c = 0; c < store_.ColumnCount(); ++c) store_.Set(row, c, values[c]);
}

void TDataSet::Post() {
  threadcheck::Check("TDataSet::Post", Name);
  CheckEditing();
  // immediate and verify need different lock types, so at most one of them is true.
  const bool immediate = LockType == ltOptimistic && Connected() && !disconnected_;
  const bool verify = VerifyOnPost && LockType == ltBatchOptimistic && Connected() && !disconnected_;
  if (state_ == dsEdit) {
    const std::uint32_t row = editRow_;
    std::vector<Variant> current = RowValues(row);
    bool changed = false;
    // An edit that changes nothing is not written and leaves the row's status and the version
    // alone.
    for (size_t c = 0; c < current.size() && !changed; ++c) changed = !current[c].SameAs(editBuf_[c]);
    if (changed && verify) {
      // A row still pending as inserted is unknown to the source, so it is tried as an insert. For
      // a modified row the source still holds the saved originals, not the values in the store.
      if (status_[row] == rsInserted) TrialApply(true, editBuf_, {});
      else TrialApply(false, editBuf_, status_[row] == rsModified ? originals_.at(row) : current);
    }
    if (changed) {
      if (immediate) {
        ApplyUpdate(editBuf_, current);  // throws and leaves the edit open on failure
      } else if (LockType == ltBatchOptimistic && status_[row] == rsUnchanged) {
        // Originals are saved on the first change only. A value going 5, 6, 7 over two posts keeps
        // 5 here, and UpdateBatch then passes 7 with original 5.
        originals_.emplace(row, current);
        status_[row] = rsModified;
      }
      StoreValues(row, editBuf_);
      Changed();
    }
  } else {
    // A copy, so that an assigned auto-number can be filled in before the row is stored.
    std::vector<Variant> values = editBuf_;
    if (verify) TrialApply(true, values, {});
    if (immediate) {
      if (auto id = ApplyInsert(values)) values[id->first] = Variant(id->second);
    }
    const std::uint32_t row = store_.AppendRow();
    // status_ is indexed by store row, so an entry has to be added with each appended row.
    status_.push_back(LockType == ltBatchOptimistic && !immediate ? rsInserted : rsUnchanged);
    StoreValues(row, values);
    const int pos = std::min<int>(insertPos_, static_cast<int>(Rows().size()));
    if (filtered_ && filter_) {
      // the new row goes to the filtered view at the insert position and to the full order
      // just before the row it was inserted in front of
      const std::uint32_t before = pos < static_cast<int>(view_.size()) ? view_[pos] : kNoRow;
      // With order_ {0, 1, 2, 3}, view_ {1, 3} and pos 1, new row 4 gives view_ {1, 4, 3} and
      // order_ {0, 1, 2, 4, 3}. The filter is not tested here, so the row stays visible until the
      // view is rebuilt.
      view_.insert(view_.begin() + pos, row);
      auto it = before == kNoRow ? order_.end() : std::find(order_.begin(), order_.end(), before);
      order_.insert(it, row);
    } else {
      order_.insert(order_.begin() + pos, row);
    }
    pos_ = pos;
    bof_ = eof_ = false;
    Changed();
  }
  state_ = dsBrowse;
  editBuf_.clear();
  editRow_ = kNoRow;
  LoadCurrent(deDataSetChange);
}

// Takes the row out of both lists but leaves it in the store, so row numbers in status_ and
// originals_ keep their meaning.
void TDataSet::RemoveFromOrder(std::uint32_t row) {
  auto it = std::find(order_.begin(), order_.end(), row);
  if (it != order_.end()) order_.erase(it);
  auto vt = std::find(view_.begin(), view_.end(), row);
  if (vt != view_.end()) view_.erase(vt);
}

void TDataSet::Delete() {
  threadcheck::Check("TDataSet::Delete", Name);
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (state_ == dsEdit) Cancel();
  const std::uint32_t row = CurrentRow();
  if (row == kNoRow) Error("Cannot perform this operation on an empty dataset");
  const bool immediate = LockType == ltOptimistic && Connected() && !disconnected_;
  if (immediate) {
    // Runs before status and lists change, so if it throws the record stays in place.
    ApplyDelete(RowValues(row));
    status_[row] = rsDead;
  } else if (LockType == ltBatchOptimistic) {
    // The source has not seen this row, so it is dropped without a delete to write later.
    if (status_[row] == rsInserted) status_[row] = rsDead;
    else {
      // A modified row already has its originals from before the first change, and those are kept.
      if (status_[row] == rsUnchanged) originals_.emplace(row, RowValues(row));
      status_[row] = rsDeleted;
    }
  } else {
    status_[row] = rsDead;
  }
  RemoveFromOrder(row);
  const int count = static_cast<int>(Rows().size());
  // The cursor lands on the record that followed. Deleting the last of 5 moves pos_ from 4 to 3,
  // and deleting the only one gives -1.
  if (pos_ >= count) pos_ = count - 1;
  bof_ = count == 0;
  eof_ = count == 0;
  Changed();
  LoadCurrent(deDataSetChange);
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
  threadcheck::Check("TDataSet::AppendRecord", Name);
  // Outside the try, so that a failure to post an earlier edit does not cancel that edit.
  Append();
  try {
    size_t i = 0;
    for (const auto& f : fields_) {
      if (f->Calculated) continue;
      if (i >= values.size()) break;
      // A Null still uses up its place in the list. Surplus values are ignored, and fields beyond
      // the end of the list stay empty.
      if (!values[i].IsNull()) f->SetValue(values[i]);
      ++i;
    }
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

// ---------------------------------------------------------------- batch

bool TDataSet::UpdatesPending() const {
  for (auto s : status_)
    if (s == rsModified || s == rsInserted || s == rsDeleted) return true;
  return false;
}

// Writes the given rows between BeginApply and CommitApply, and touches statuses and originals
// after that, so a failed write leaves the whole batch pending. Callers must pass pending rows: a
// dead one would be marked unchanged.
void TDataSet::ApplyPending(const std::vector<std::uint32_t>& rows) {
  if (rows.empty()) return;
  // Assigned auto-numbers are held back until the commit, so a rolled back batch leaves none in
  // the store.
  std::vector<std::pair<std::uint32_t, std::pair<int, std::int64_t>>> ids;
  if (Connected() && !disconnected_) {
    BeginApply();
    try {
      // deletes first, so that a key deleted and added again is free when the insert runs
      for (auto row : rows)
        if (status_[row] == rsDeleted) ApplyDelete(originals_.at(row));
      for (auto row : rows)
        if (status_[row] == rsModified) ApplyUpdate(RowValues(row), originals_.at(row));
      for (auto row : rows)
        if (status_[row] == rsInserted)
          if (auto id = ApplyInsert(RowValues(row))) ids.push_back({row, *id});
      CommitApply();
    } catch (...) {
      RollbackApply();
      throw;
    }
  }
  for (auto row : rows) {
    status_[row] = status_[row] == rsDeleted ? rsDead : rsUnchanged;
    originals_.erase(row);
  }
  for (const auto& [row, id] : ids) store_.Set(row, id.first, Variant(id.second));
  Changed();
}

void TDataSet::UpdateBatch(TAffectRecords affect) {
  CheckBrowseMode();
  std::vector<std::uint32_t> rows;
  // Deleted rows are in neither list and so cannot be current; they are written with arAll.
  if (affect == arCurrent) {
    const std::uint32_t row = CurrentRow();
    if (row != kNoRow && status_[row] != rsUnchanged) rows.push_back(row);
  } else {
    for (std::uint32_t r = 0; r < status_.size(); ++r)
      if (status_[r] == rsModified || status_[r] == rsInserted || status_[r] == rsDeleted) rows.push_back(r);
  }
  ApplyPending(rows);
  LoadCurrent(deDataSetChange);
}

void TDataSet::CancelPending(const std::vector<std::uint32_t>& rows) {
  bool restored = false;
  for (auto row : rows) {
    switch (status_[row]) {
      case rsModified:
        StoreValues(row, originals_.at(row));
        status_[row] = rsUnchanged;
        break;
      case rsInserted:
        status_[row] = rsDead;
        RemoveFromOrder(row);
        break;
      case rsDeleted: {
        // The row may have been modified before it was deleted, so its values are restored as
        // well.
        StoreValues(row, originals_.at(row));
        status_[row] = rsUnchanged;
        // back in front of the first row that came after it
        auto it = std::find_if(order_.begin(), order_.end(), [row](std::uint32_t r) { return r > row; });
        order_.insert(it, row);
        restored = true;
        break;
      }
      default: break;
    }
    originals_.erase(row);
  }
  // Restored rows were put into order_ alone; the rebuild brings those that match the filter back
  // into view_.
  if (restored) RebuildView();
  Changed();
}

void TDataSet::CancelBatch(TAffectRecords affect) {
  CheckActive();
  Cancel();
  std::vector<std::uint32_t> rows;
  if (affect == arCurrent) {
    const std::uint32_t row = CurrentRow();
    if (row != kNoRow) rows.push_back(row);
  } else {
    for (std::uint32_t r = 0; r < status_.size(); ++r) rows.push_back(r);
  }
  // Remembered as a store row, since positions shift when rows leave or return. If the row is gone
  // afterwards, the cursor goes to the first record.
  const std::uint32_t keep = CurrentRow();
  CancelPending(rows);
  const auto& rs = Rows();
  auto it = std::find(rs.begin(), rs.end(), keep);
  pos_ = it != rs.end() ? static_cast<int>(it - rs.begin()) : (rs.empty() ? -1 : 0);
  bof_ = rs.empty() || pos_ == 0;
  eof_ = rs.empty();
  LoadCurrent(deDataSetChange);
}

// ---------------------------------------------------------------- no backend

void TDataSet::TrialApply(bool insert, const std::vector<Variant>& values, const std::vector<Variant>& originals) {
  // Rolls back on success too, so the caller learns just whether the write throws; an auto-number
  // from ApplyInsert is discarded.
  BeginApply();
  try {
    if (insert) ApplyInsert(values);
    else ApplyUpdate(values, originals);
  } catch (...) {
    RollbackApply();
    throw;
  }
  RollbackApply();
}

// Without a backend the writes do nothing, and the empty result means no auto-number was assigned.
std::optional<std::pair<int, std::int64_t>> TDataSet::ApplyInsert(const std::vector<Variant>&) { return {}; }
void TDataSet::ApplyUpdate(const std::vector<Variant>&, const std::vector<Variant>&) {}
void TDataSet::ApplyDelete(const std::vector<Variant>&) {}
