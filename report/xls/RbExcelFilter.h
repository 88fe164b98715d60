#pragma once
// The component a report form carries to offer the spreadsheet export in the preview's save
// dialog: while any such component exists the XLS filter is listed in ExportFilterLibrary.
#include "Component.h"

class TRbExcelFilter : public TComponent {
public:
  explicit TRbExcelFilter(TComponent* owner = nullptr);
  ~TRbExcelFilter() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};
