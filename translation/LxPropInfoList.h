#pragma once
// The published properties of an object whose kind is in a set of kinds, in the order the
// property registry lists them (inherited ones first).
#include <cstdint>
#include <vector>

#include "TypeInfo.h"

class TPersistent;

// A set of TTypeKind, bit n = kind n.
using TLxTypeKinds = std::uint32_t;
constexpr TLxTypeKinds LxKind(TTypeKind kind) { return 1u << static_cast<unsigned>(kind); }

class TLxPropInfoList {
public:
  // Empty for no object.
  TLxPropInfoList(const TPersistent* instance, TLxTypeKinds kinds);

  int Count() const { return static_cast<int>(items_.size()); }
  // ERangeError for an index outside the list.
  const TPropInfo& Items(int index) const;

private:
  std::vector<const TPropInfo*> items_;
};
