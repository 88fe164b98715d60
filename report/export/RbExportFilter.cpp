/*
 * Gives an export filter its default behaviour, which writes nothing: the descriptive texts come
 * from string resources, the output calls drop what they are given, and just the Running flag
 * changes between BeginExport and EndExport.
 */
#include "RbExportFilter.h"

#include "common/RbResStrings.h"

TRbExportFilter::TRbExportFilter(std::string fileName) : targetFileName_(std::move(fileName)) {}

std::string TRbExportFilter::GetDescription() const { return RbResString(rsRbAbstractFilterDescription); }
std::string TRbExportFilter::GetExtension() const { return {}; }
std::string TRbExportFilter::GetFilterName() const { return RbResString(rsRbAbstractFilterName); }
std::string TRbExportFilter::GetVendor() const { return RbResString(rsRbFilterVendor); }

// running_ is private, so an override has to call this method for Running to become true.
void TRbExportFilter::BeginExport(int, int, const TFont&) { running_ = true; }
void TRbExportFilter::EndExport() { running_ = false; }
void TRbExportFilter::PutGraphic(TRbPrintable*, double, double) {}
void TRbExportFilter::PutBand(TRbCustomBand*, double, double, double) {}
void TRbExportFilter::PutText(const TFont&, TColor, double, double, TAlignment, const std::string&) {}
