#pragma once
// The draw order of the objects inside the data view. Each entry's key is the object's
// six-digit layer key followed by its group letter; entries sort by key as text. With every
// layer at its default the order is filled limits, the data view (grid), other limits,
// Cartesian Y axes, Cartesian X axes, channels, annotations.
#include <string>
#include <vector>

enum class TxPaintGroup : char {
  FilledLimit = 'A',
  DataView = 'B',
  Limit = 'C',
  CartesianYAxis = 'D',
  CartesianXAxis = 'E',
  Channel = 'F',
  Annotation = 'G',
};

class TxPlotPaintList {
 public:
  void Clear() { entries_.clear(); }
  // Adds object (an index or id of the caller's) before every entry with an equal key.
  void Add(const std::string& layerKey, TxPaintGroup group, int object);
  // The objects in draw order.
  std::vector<int> Objects() const;
  static std::string Key(const std::string& layerKey, TxPaintGroup group);

 private:
  struct Entry {
    std::string Key;
    int Object;
  };
  std::vector<Entry> entries_;
};
