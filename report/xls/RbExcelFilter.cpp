/*
 * Ties the XLS filter's registration to a count of live components: constructing one adds the
 * filter and raises the count, destroying one lowers it.
 */
#include "RbExcelFilter.h"

#include "export/RbExportFilterLibrary.h"
#include "RbXLSFilter.h"
#include "TypeInfo.h"

namespace {

TRbExportFilterClass XlsFilterClass() { return RbFilterClass<TRbXLSFilter>("TRbXLSFilter"); }

int& LiveExcelComponents() {
  static int count = 0;
  return count;
}

}  // namespace

TRbExcelFilter::TRbExcelFilter(TComponent* owner) : TComponent(owner) {
  ExportFilterLibrary().AddFilter(XlsFilterClass());
  ++LiveExcelComponents();
}

TRbExcelFilter::~TRbExcelFilter() {
  // With two components alive, the first destroyed leaves 1 and the filter stays; the second
  // reaches 0 and removes it.
  if (--LiveExcelComponents() == 0) ExportFilterLibrary().RemoveFilter(XlsFilterClass());
}

const TClassInfo& TRbExcelFilter::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRbExcelFilter>("TRbExcelFilter", &TComponent::StaticClassInfo())
                                     .Factory([](TComponent* owner) { return new TRbExcelFilter(owner); })
                                     .Build();
  return info;
}
