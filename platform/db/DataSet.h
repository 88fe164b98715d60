#pragma once
// A client-side dataset: all rows held in a column store, a current record, persistent and
// calculated fields, navigation, Locate, a client filter, editing in immediate or
// batch-optimistic mode, notifications for bound views and persistence to a recordset file.
// Database-backed datasets (queries and tables) derive from TDbDataSet; a TDataSet on its
// own is an in-memory recordset (CreateDataSet or LoadFromFile).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Field.h"
#include "FilterExpr.h"
#include "RecordStore.h"
#include "Variant.h"

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum TLockType { ltOptimistic, ltBatchOptimistic };
enum TAffectRecords { arCurrent, arAll };
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;
enum TDataEvent { deDataSetChange, deRecordChange, deDataSetScroll, deUpdateState };

class IDataSetObserver {
public:
  virtual ~IDataSetObserver() = default;
  virtual void DataSetEvent(TDataSet& dataSet, TDataEvent event) = 0;
};

class TDataSet {
public:
  explicit TDataSet(std::string name = {});
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  std::string Name;  // component name, used in messages
  int Tag = 0;
  // ltOptimistic writes each Post and Delete at once; ltBatchOptimistic keeps them until
  // UpdateBatch.
  TLockType LockType = ltOptimistic;
  // Batch mode only: Post tries the record's write inside a savepoint that is always rolled
  // back, so that a key violation or another constraint fails at Post (leaving the record
  // open) rather than later at UpdateBatch.
  bool VerifyOnPost = false;
  std::function<void(TDataSet&)> OnCalcFields;
  // When set, the calculated fields of a record are computed at the first read of one of them
  // after the cursor moved (or the record changed) instead of at every move: a pass over many
  // records that reads only data fields then runs no OnCalcFields. The values read are the same.
  bool CalcFieldsOnRead = false;

  // --- fields. Fields added before Open are persistent: they bind to columns by name and
  // Open fails when one is missing. Without persistent fields, Open makes one per column.
  TField& AddField(const std::string& name, TFieldType type, int size = 0);
  TField& AddCalcField(const std::string& name, TFieldType type, int size = 0);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) const;
  TField* FindField(const std::string& name) const;
  TField& FieldByName(const std::string& name) const;  // EDatabaseError "Field 'X' not found"

  // --- state
  bool Active() const { return state_ != dsInactive; }
  TDataSetState State() const { return state_; }
  void Open();
  void Close();  // pending batch changes are dropped, as the original does
  void SetActive(bool active) { active ? Open() : Close(); }
  void Requery();
  // An empty in-memory recordset with the persistent data fields as columns.
  void CreateDataSet();

  // --- navigation (the original's rule: Eof after Next on the last record and after Last;
  // Bof after First and Prior on the first record; both on an empty dataset).
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecNo() const;  // 1-based; 0 when empty
  void SetRecNo(int recNo);
  int RecordCount() const;  // honours the filter
  bool IsEmpty() const { return RecordCount() == 0; }

  // Key fields separated by ";". Numbers compare on 15 significant digits, also when the key
  // is given as text. Moves to the first match and returns true; otherwise stays.
  bool Locate(const std::string& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options = 0);

  // --- editing
  void Edit();
  void Append();
  void Insert();
  void Post();
  void Cancel();
  void Delete();
  // Appends a record with the values for the data fields in field order (calculated fields
  // are skipped); a Null value leaves its field empty. Posts it.
  void AppendRecord(const std::vector<Variant>& values);
  void CheckBrowseMode();  // posts a pending edit

  // --- batch mode
  void UpdateBatch(TAffectRecords affect = arAll);
  void CancelBatch(TAffectRecords affect = arAll);
  bool UpdatesPending() const;

  // --- client filter: "Field op literal [AND ...]", op = < > <= >= <>, literal a number,
  // True, False or 'text'.
  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);

  // --- notifications
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  void AddObserver(IDataSetObserver* observer);
  void RemoveObserver(IDataSetObserver* observer);

  // --- random access for grids: record index 0..RecordCount()-1 in the current order,
  // without moving the cursor. Calculated fields are computed for that record.
  Variant FieldValueAt(int recIndex, int fieldIndex);
  std::string DisplayTextAt(int recIndex, int fieldIndex);
  // The number of a data field for the `count` records in view from the `first`, in order,
  // straight from the store: what FieldValueAt gives as a double, a null read as 0 and true as
  // 1. False (and `values` left alone) when the field is not a number column, is calculated, a
  // record is being edited (FieldValueAt reads such values), or the records reach beyond those
  // in view. Read a stretch at a time, without a copy of the whole column.
  bool NumbersInView(int fieldIndex, std::size_t first, std::size_t count, std::vector<double>& values) const;

  // --- persistence as a one-table recordset file (RecordsetFile.cpp). Save writes the
  // records in view (under the filter, if one is on); Load replaces the dataset's rows only
  // when the whole file is sound, and leaves the dataset disconnected (changes stay in memory).
  void SaveToFile(const std::string& fileName) const;
  void LoadFromFile(const std::string& fileName);

  // --- used by TField
  Variant GetFieldValue(const TField& field) const;
  void SetFieldValue(const TField& field, const Variant& value);

  const TRecordStore& Store() const { return store_; }
  std::size_t MemoryBytes() const;
  void Reserve(std::size_t rows);

protected:
  // Fills a store with the rows of the dataset's source; called by Open.
  virtual void FetchRows(TRecordStore& store);
  // True when Post, Delete and UpdateBatch write somewhere.
  virtual bool Connected() const { return false; }
  // The writes of one change. Values and originals are per store column.
  // ApplyInsert returns the store column and value of an auto-number it assigned.
  virtual std::optional<std::pair<int, std::int64_t>> ApplyInsert(const std::vector<Variant>& values);
  virtual void ApplyUpdate(const std::vector<Variant>& values, const std::vector<Variant>& originals);
  virtual void ApplyDelete(const std::vector<Variant>& originals);
  // Runs the write of one record and undoes it; raises what the write raises.
  virtual void TrialApply(bool insert, const std::vector<Variant>& values, const std::vector<Variant>& originals);
  virtual void BeginApply() {}
  virtual void CommitApply() {}
  virtual void RollbackApply() {}
  // Replaces the open data by a store read from elsewhere (a recordset file).
  void AdoptStore(TRecordStore store, bool disconnected);
  bool Disconnected() const { return disconnected_; }
  [[noreturn]] void Error(const std::string& message) const;
  void DataEvent(TDataEvent event);

private:
  enum RowStatus : std::uint8_t { rsUnchanged, rsModified, rsInserted, rsDeleted, rsDead };
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;

  const std::vector<std::uint32_t>& Rows() const { return filtered_ && filter_ ? view_ : order_; }
  std::uint32_t CurrentRow() const;
  std::vector<Variant> RowValues(std::uint32_t row) const;
  void BindFields(const TRecordStore& store) const;  // throws when a persistent field is missing
  void AttachFields();
  void ResetRows();
  void LoadCurrent(TDataEvent event);
  void ComputeCalcFields();
  void CheckActive() const;
  void CheckEditing() const;
  void BeginInsert(bool append);
  void RebuildView();
  bool RowMatchesFilter(std::uint32_t row) const;
  void RemoveFromOrder(std::uint32_t row);
  void StoreValues(std::uint32_t row, const std::vector<Variant>& values);
  void ApplyPending(const std::vector<std::uint32_t>& rows);
  void CancelPending(const std::vector<std::uint32_t>& rows);
  void Changed();
  std::string LocateKey(const std::vector<int>& cols, std::uint32_t row, bool caseInsensitive) const;
  bool KeyFromValues(const std::vector<int>& cols, const std::vector<Variant>& values, bool caseInsensitive,
                     std::string& key) const;

  std::vector<std::unique_ptr<TField>> fields_;
  bool persistent_ = false;
  TDataSetState state_ = dsInactive;
  TRecordStore store_;
  std::vector<std::uint8_t> status_;
  std::unordered_map<std::uint32_t, std::vector<Variant>> originals_;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> view_;
  int pos_ = -1;
  bool bof_ = true, eof_ = true;
  bool disconnected_ = false;

  std::vector<Variant> editBuf_;
  std::uint32_t editRow_ = kNoRow;
  int insertPos_ = 0;

  std::vector<Variant> calcBuf_;
  // CalcFieldsOnRead: calcBuf_ still holds another record's values.
  bool calcStale_ = false;
  std::uint32_t readOverride_ = kNoRow;

  std::string filterText_;
  std::unique_ptr<TFilterExpr> filter_;
  bool filtered_ = false;

  int disableCount_ = 0;
  std::vector<IDataSetObserver*> observers_;

  // Locate index: normalised key -> first record index, valid while version_ is unchanged.
  std::uint64_t version_ = 0;
  struct LocateIndex {
    std::string fields;
    bool caseInsensitive = false;
    std::uint64_t version = ~0ull;
    std::unordered_map<std::string, int> first;
  };
  mutable LocateIndex locateIndex_;
};
