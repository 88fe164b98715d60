#pragma once
// IPlotCommandsView over the main window's widgets: the flow-function drawing choice
// (rbtn_overpts1/2), the "Color Printing" items (PrntColor<n>_bitem), the result pages' labels
// coloured like the plot lines, the comparison list lvw_plotlist and the data sets' identities
// from their "Sample Information" rows.
#include <functional>
#include <optional>

#include "BulkDensity.h"
#include "PlotCommands.h"

class MainFormWidgets;

class TPlotCommandsWidgetView final : public IPlotCommandsView {
public:
  using SampleLookup = std::function<std::optional<SampleInfoRow>(int sampleId)>;
  TPlotCommandsWidgetView(const MainFormWidgets& widgets, SampleLookup lookup);

  bool OverPointsChecked(int which) const override;
  bool ColorPrintChecked(int tag) const override;
  void SetPageLabelColor(const std::string& labelName, TColor color) override;
  bool PlotListChecked(int index) const override;
  bool SampleIdentity(int sampleId, std::string& product, std::string& batch, std::string& sample) override;

private:
  const MainFormWidgets& widgets_;
  SampleLookup lookup_;
};
