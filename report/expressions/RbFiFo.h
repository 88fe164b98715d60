#pragma once
// The queue of a compiled expression: its elements in prefix order (owned), a read position
// and the aggregate-mode flag under which aggregate functions take in their arguments.
#include <memory>
#include <vector>

#include "RbEvElements.h"

class TRbFiFo {
public:
  void Append(std::unique_ptr<TRbEvElement> element) { elements_.push_back(std::move(element)); }
  // The element at the read position, which then advances; null when the queue is exhausted.
  TRbEvElement* Next() {
    return position_ < elements_.size() ? elements_[position_++].get() : nullptr;
  }
  void Rewind() { position_ = 0; }
  bool AggregateMode() const { return aggregateMode_; }
  void SetAggregateMode(bool on) { aggregateMode_ = on; }

  int Count() const { return static_cast<int>(elements_.size()); }
  TRbEvElement* At(int index) const { return elements_[static_cast<std::size_t>(index)].get(); }

private:
  bool aggregateMode_ = false;
  std::vector<std::unique_ptr<TRbEvElement>> elements_;
  std::size_t position_ = 0;
};
