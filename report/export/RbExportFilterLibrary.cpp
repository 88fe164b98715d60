/*
 * Lists filter classes together with the name and extension each one reports, read from a
 * temporary instance when the class is added, and builds the save dialog's filter text from these
 * stored copies.
 */
#include "RbExportFilterLibrary.h"

#include "common/RbResStrings.h"

void TRbExportFilterLibrary::AddFilter(const TRbExportFilterClass& filterClass) {
  for (const auto& entry : filters_) {
    if (entry.FilterClass.ClassName == filterClass.ClassName) return;
  }
  const auto instance = filterClass.Create(std::string());
  filters_.push_back({filterClass, instance->GetFilterName(), instance->GetExtension()});
}

void TRbExportFilterLibrary::RemoveFilter(const TRbExportFilterClass& filterClass) {
  try {
    const auto instance = filterClass.Create(std::string());
    const std::string name = instance->GetFilterName();
    for (auto it = filters_.begin(); it != filters_.end(); ++it) {
      if (it->DisplayName == name) {
        filters_.erase(it);
        // erase invalidates the iterator, so the loop has to end here.
        return;
      }
    }
  } catch (...) {
    // A filter that cannot be made is not in the list either.
  }
}

std::string TRbExportFilterLibrary::SaveDialogFilter() const {
  std::string filter = RbResString(rsRbBandReportFile) + "(*.RBP)|*.RBP";
  for (const auto& entry : filters_) {
    filter += "|" + entry.DisplayName + " (*." + entry.FileExt + ")|*." + entry.FileExt;
  }
  return filter;
}

TRbExportFilterLibrary& ExportFilterLibrary() {
  // Made on the first call, so code that runs during static initialization can already use it.
  static TRbExportFilterLibrary library;
  return library;
}
