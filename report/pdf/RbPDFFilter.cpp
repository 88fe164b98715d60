/*
 * Ties the PDF filter's listing in ExportFilterLibrary to the lifetime of TRbPDFFilter components.
 * Constructor and destructor share one process-wide count, and the last component to go takes the
 * listing with it.
 */
#include "RbPDFFilter.h"

#include "export/RbExportFilterLibrary.h"
#include "RbPDFDocumentFilter.h"
#include "TypeInfo.h"

namespace {

TRbExportFilterClass PdfFilterClass() { return RbFilterClass<TRbPDFDocumentFilter>("TRbPDFDocumentFilter"); }

// Several report forms may carry the component at once; the filter stays listed until the
// last of them goes.
int& LiveComponents() {
  static int count = 0;
  return count;
}

}  // namespace

TRbPDFFilter::TRbPDFFilter(TComponent* owner) : TComponent(owner) {
  ExportFilterLibrary().AddFilter(PdfFilterClass());
  ++LiveComponents();
}

TRbPDFFilter::~TRbPDFFilter() {
  // With two components alive, the first destructor takes the count from 2 to 1 and leaves the
  // filter listed; the second reaches 0 and removes it.
  if (--LiveComponents() == 0) ExportFilterLibrary().RemoveFilter(PdfFilterClass());
}

const TClassInfo& TRbPDFFilter::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TRbPDFFilter>("TRbPDFFilter", &TComponent::StaticClassInfo())
                                     .Boolean("CompressionOn", &TRbPDFFilter::CompressionOn, &TRbPDFFilter::CompressionOn)
                                     .Default(0)
                                     .Factory([](TComponent* owner) { return new TRbPDFFilter(owner); })
                                     .Build();
  return info;
}
