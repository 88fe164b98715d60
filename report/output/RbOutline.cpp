/*
 * Keeps headings in the order they were added and mirrors them into an attached tree, which is
 * rebuilt whole after every change. Lookups by key go through the list, not the tree.
 */
#include "RbOutline.h"

#include <utility>

#include "expressions/RbText.h"

void TRbOutline::AddEntry(TRbOutlineEntry entry) {
  if (entry.Title.size() > kMaxTitle) {
    // Cut on a character boundary.
    std::size_t cut = kMaxTitle;
    while (cut > 0 && RbIsContinuationByte(static_cast<unsigned char>(entry.Title[cut]))) --cut;
    entry.Title.resize(cut);
  }
  entries_.push_back(std::move(entry));
  if (nodes_) FillTree();
}

void TRbOutline::ClearEntries() {
  entries_.clear();
  if (nodes_) FillTree();
}

void TRbOutline::SetTreeNodes(IRbOutlineNodes* nodes) {
  nodes_ = nodes;
  if (nodes_) FillTree();
}

TRbOutline::Found TRbOutline::FindEntry(std::int32_t key) const {
  for (const auto& entry : entries_) {
    if (entry.Key == key) return {entry.Area, entry.Page};
  }
  return {};
}

void TRbOutline::FillTree() {
  nodes_->Clear();
  nodes_->BeginUpdate();
  // The open branch: (level, node) from the top down.
  std::vector<std::pair<std::int32_t, int>> branch;
  // Popping every level not below the new one leaves its parent on top. With levels 0, 1, 2, 1 the
  // last entry drops the 2 and the earlier 1 and goes under the 0.
  for (const auto& entry : entries_) {
    while (!branch.empty() && branch.back().first >= entry.Level) branch.pop_back();
    const int parent = branch.empty() ? -1 : branch.back().second;
    branch.emplace_back(entry.Level, nodes_->Add(parent, entry.Title));
  }
  nodes_->EndUpdate();
}
