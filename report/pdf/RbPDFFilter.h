#pragma once
// The component a report form carries to offer PDF in the preview's save dialog: while it
// exists the PDF document filter is listed in ExportFilterLibrary. CompressionOn is stored with
// the form; a PDF exported from a report of that form then has its page contents deflated
// (images are always compressed).
#include "Component.h"

class TRbPDFFilter : public TComponent {
public:
  explicit TRbPDFFilter(TComponent* owner = nullptr);
  ~TRbPDFFilter() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  bool CompressionOn = false;
};
