#pragma once
// The registry of expression functions: per name its description ("call syntax|explanation"),
// its argument codes (a category digit and one letter per argument: N numeric, S text,
// B logical, V any value), its vendor and the factory that makes a new element for a call.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RbEvElements.h"

// The "class" of a function: makes a new element of it.
using TRbEvFunctionClass = std::unique_ptr<TRbEvElementFunction> (*)();

template <class T>
std::unique_ptr<TRbEvElementFunction> RbFunctionClass() {
  return std::make_unique<T>();
}

struct TRbLibraryEntry {
  std::string Description;
  std::string ArgumentCodes;
  TRbEvFunctionClass FunctionClass = nullptr;
  std::string Name;
  std::string Vendor;
};

class TRbLibrary {
public:
  virtual ~TRbLibrary() = default;
  void AddEntry(TRbEvFunctionClass functionClass, std::string name, std::string description, std::string vendor,
                std::string argumentCodes);
  // The entry at index, or null when index is not below the entry count.
  virtual const TRbLibraryEntry* EntryAt(int index) const;
  int Count() const { return static_cast<int>(entries_.size()); }
  // The entry of that name (compared regardless of case), or null.
  const TRbLibraryEntry* Find(std::string_view name) const;

private:
  std::vector<std::unique_ptr<TRbLibraryEntry>> entries_;
};

class TRbFunctionLibrary : public TRbLibrary {
public:
  // A new element of the named function (owned by the caller); for a name without entry an
  // error element "Unknown function : <name>".
  std::unique_ptr<TRbEvElement> NewElement(std::string_view name) const;
};

// Adds a function to FunctionLibrary().
void RegisterExpressionFunction(TRbEvFunctionClass functionClass, std::string name, std::string description,
                                std::string vendor, std::string argumentCodes);
