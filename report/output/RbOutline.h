#pragma once
// The outline of a page list: headings with their page and area, shown as a tree in the
// preview. The report engine adds no entries of its own; the list is kept for saved files and
// for code that adds headings.
#include <cstdint>
#include <string>
#include <vector>

#include "Geometry.h"

struct TRbOutlineEntry {
  std::string Title;  // at most 51 bytes, cut on a character boundary
  std::int32_t Level = 0;  // 0 = top
  TRect Area;
  std::int32_t Page = 0;
  std::int32_t Key = 0;
};

// The tree an outline fills (the preview's tree view implements it).
class IRbOutlineNodes {
public:
  virtual ~IRbOutlineNodes() = default;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void Clear() = 0;
  // Adds a node under `parent` (-1 for the top) and returns its id.
  virtual int Add(int parent, const std::string& caption) = 0;
};

class TRbOutline {
public:
  static constexpr std::size_t kMaxTitle = 51;

  // Appends an entry (the title cut to 51 bytes) and refreshes an attached tree.
  void AddEntry(TRbOutlineEntry entry);
  void ClearEntries();
  const std::vector<TRbOutlineEntry>& Entries() const { return entries_; }

  // Attaches the tree to fill (or none) and, when given, rebuilds it at once.
  void SetTreeNodes(IRbOutlineNodes* nodes);

  struct Found {
    TRect Area;
    std::int32_t Page = 0;
  };
  // Area and page of the first entry with this key; an empty area and page 0 when none has it.
  Found FindEntry(std::int32_t key) const;

private:
  // Each entry goes under the last entry before it with a lower level; an entry with no such
  // entry (the first one, whatever its level) goes to the top.
  void FillTree();

  std::vector<TRbOutlineEntry> entries_;
  IRbOutlineNodes* nodes_ = nullptr;
};
