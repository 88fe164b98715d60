/*
 * Stores expression functions by name and makes a new element from the factory on request;
 * RegisterExpressionFunction fills the shared FunctionLibrary().
 */
#include "RbFunctionLibrary.h"

#include "RbExprLibrary.h"
#include "common/RbResStrings.h"
#include "RbText.h"

void TRbLibrary::AddEntry(TRbEvFunctionClass functionClass, std::string name, std::string description,
                          std::string vendor, std::string argumentCodes) {
  auto entry = std::make_unique<TRbLibraryEntry>();
  entry->Description = std::move(description);
  entry->ArgumentCodes = std::move(argumentCodes);
  entry->FunctionClass = functionClass;
  entry->Name = std::move(name);
  entry->Vendor = std::move(vendor);
  // Names are not checked for duplicates. Entries are held by pointer, so one handed out earlier
  // stays valid when the vector grows.
  entries_.push_back(std::move(entry));
}

const TRbLibraryEntry* TRbLibrary::EntryAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].get();
}

// A linear search in registration order: of two entries whose names differ only in case, the first
// one wins.
const TRbLibraryEntry* TRbLibrary::Find(std::string_view name) const {
  for (const auto& entry : entries_)
    if (RbSameText(entry->Name, name)) return entry.get();
  return nullptr;
}

std::unique_ptr<TRbEvElement> TRbFunctionLibrary::NewElement(std::string_view name) const {
  const TRbLibraryEntry* entry = Find(name);
  // An unknown name still yields an element, so the failure reaches the caller as an error element
  // and not as a null.
  if (!entry) return std::make_unique<TRbEvElementError>(RbResFormat(rsRbEvUnknownFunction, {name}));
  return entry->FunctionClass();
}

void RegisterExpressionFunction(TRbEvFunctionClass functionClass, std::string name, std::string description,
                                std::string vendor, std::string argumentCodes) {
  FunctionLibrary().AddEntry(functionClass, std::move(name), std::move(description), std::move(vendor),
                             std::move(argumentCodes));
}
