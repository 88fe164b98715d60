#pragma once
// The plot's translation table: texts shown in menus, hints and cursors pass through it.
// Exact and case-sensitive; the newest entry for a text wins; empty, every text passes.
// Streamed as "TranslationManager": a collection of entries, newest first, read back in the
// order written, so equal originals keep their winner.
#include <memory>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "Persistent.h"

class TReader;
class TWriter;

// One entry; both texts start as "Unknown".
class TxPlotTranslationObject : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  std::string OriginalString = "Unknown";
  std::string ReplacementString = "Unknown";
};

class TxPlotTranslationManager {
public:
  int Count() const { return static_cast<int>(entries_.size()); }
  bool HasEntries() const { return !entries_.empty(); }
  // Newest first. EListError for an index outside 0..Count-1 (also Delete).
  TxPlotTranslationObject& Items(int index) const { return *entries_[Checked(index)]; }
  // A new entry in front of all others.
  TxPlotTranslationObject& Add();
  void Delete(int index) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
  void Clear() { entries_.clear(); }
  std::string Translate(const std::string& text) const;

  void WriteEntries(TWriter& writer);
  // Replaces the table; a value that is no collection leaves it empty.
  void ReadEntries(TReader& reader);

private:
  std::size_t Checked(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return static_cast<std::size_t>(index);
  }
  std::vector<std::unique_ptr<TxPlotTranslationObject>> entries_;
};
