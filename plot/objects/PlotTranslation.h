#pragma once
// The plot's translation table: texts shown in menus, hints and cursors pass through it.
// Exact and case-sensitive; the newest entry for a text wins; empty, every text passes.
#include <string>
#include <vector>

struct TxPlotTranslation {
  std::string OriginalString;
  std::string ReplacementString;
};

class TxPlotTranslationTable {
public:
  int Count() const { return static_cast<int>(entries_.size()); }
  // Newest first.
  const TxPlotTranslation& Item(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
  void Add(std::string original, std::string replacement) {
    entries_.insert(entries_.begin(), {std::move(original), std::move(replacement)});
  }
  void Delete(int index) { entries_.erase(entries_.begin() + index); }
  void Clear() { entries_.clear(); }
  std::string Translate(const std::string& text) const {
    for (const auto& entry : entries_)
      if (entry.OriginalString == text) return entry.ReplacementString;
    return text;
  }

private:
  std::vector<TxPlotTranslation> entries_;
};
