#pragma once
// The process-wide list of export filters the preview offers in its save dialog. A filter
// component adds its filter class while it exists and removes it when destroyed.
#include <string>
#include <vector>

#include "RbExportFilter.h"

struct TRbExportFilterLibraryEntry {
  TRbExportFilterClass FilterClass;
  std::string DisplayName;  // the filter's GetFilterName
  std::string FileExt;      // its GetExtension
};

class TRbExportFilterLibrary {
public:
  // Appends the class unless a class of the same name is already listed.
  void AddFilter(const TRbExportFilterClass& filterClass);
  // Removes the first entry showing the same filter name; an unknown class changes nothing.
  void RemoveFilter(const TRbExportFilterClass& filterClass);
  // "BandReport file(*.RBP)|*.RBP" then "|<name> (*.<ext>)|*.<ext>" per entry.
  std::string SaveDialogFilter() const;
  const std::vector<TRbExportFilterLibraryEntry>& Filters() const { return filters_; }

private:
  std::vector<TRbExportFilterLibraryEntry> filters_;
};

// The process-wide library.
TRbExportFilterLibrary& ExportFilterLibrary();
