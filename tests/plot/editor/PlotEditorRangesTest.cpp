// The editor's numeric fields and the range table walked together: a field whose property has
// no range, or a range no field edits, is either on the short lists below (with the reason)
// or a fault.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <set>
#include <string>
#include <vector>

#include "PlotComponent.h"
#include "PlotEditorBinding.h"
#include "PlotEditorControlPage.h"
#include "PlotEditorForm.h"
#include "PlotEditorPages.h"
#include "PlotObjectKinds.h"
#include "PlotPropertyRanges.h"
#include "UiTestEnvironment.h"

namespace {

// Numeric fields whose every value draws: positions and references on an axis (any value the
// axis may show), buffer sizes and limits counted in points, times, layers and indices that
// select rather than size, factors the drawing divides out, and print margins the printer
// clamps to its page.
const std::set<std::string> kFieldsWithoutRange = {
    "BarReference", "DigitalReferenceHigh", "DigitalReferenceLow", "FillReference", "Line1Position",
    "Line2Position", "Pointer1Position", "Pointer2Position",
    "RingBufferSize", "LogBufferSize", "MarkersTurnOffLimit", "TrackingScrollCompressMax",
    "HintsPause", "HintsHidePause", "UpdateFrameRate",
    "Layer", "ImageIndex", "ImageListIndex", "HintPosition",
    "CursorScaler", "ZoomInOutFactor", "BarWidth", "HighLowBarWidth", "HighLowCloseHeight", "HighLowCloseWidth",
    "HighLowOpenHeight", "HighLowOpenWidth",
    "PrintMarginLeft", "PrintMarginTop", "PrintMarginRight", "PrintMarginBottom"};

// Ranges of properties no field edits: they come only from files (and code).
const std::set<std::string> kRangesWithoutField = {"PenWidth", "TextHorzMargin", "TextVertMargin",
                                                   "WrapRowSpacingMin"};

bool NumericField(TxBindKind kind) {
  return kind == TxBindKind::IntegerEdit || kind == TxBindKind::IntegerUpDown || kind == TxBindKind::FloatEdit ||
         kind == TxBindKind::FloatConverter;
}

TEST(PlotEditorRanges, EveryNumericFieldAndEveryRangeGoTogether) {
  TxXYPlot plot;
  plot.EditorFormStyle = 1;
  plot.MasterManager().ShowEditor();
  TxPlotEditorForm* form = plot.MasterManager().EditorForm();
  ASSERT_NE(form, nullptr);

  std::set<std::string> fields;
  const auto walk = [&](const std::vector<TxBindingRow>& rows) {
    for (const TxBindingRow& row : rows)
      if (NumericField(row.Kind) && !row.Property.empty()) fields.insert(row.Property);
  };
  for (TxPlotEditorPageKind kind :
       {TxPlotEditorPageKind::Channel, TxPlotEditorPageKind::DataCursor, TxPlotEditorPageKind::Limit,
        TxPlotEditorPageKind::Label, TxPlotEditorPageKind::XAxis, TxPlotEditorPageKind::YAxis,
        TxPlotEditorPageKind::Legend, TxPlotEditorPageKind::Table, TxPlotEditorPageKind::ToolBar,
        TxPlotEditorPageKind::DataView})
    walk(PlotEditorPageRows(kind));
  walk(form->ControlPage().General().Rows());
  walk(form->ControlPage().Title().Rows());

  std::set<std::string> ranged;
  for (const std::string& name : PlotPropertyRangeNames()) ranged.insert(name);

  std::vector<std::string> withoutRange, withoutField;
  for (const std::string& f : fields)
    if (!ranged.count(f) && !kFieldsWithoutRange.count(f)) withoutRange.push_back(f);
  for (const std::string& r : ranged)
    if (!fields.count(r) && !kRangesWithoutField.count(r)) withoutField.push_back(r);
  EXPECT_EQ(withoutRange, std::vector<std::string>{}) << "numeric fields without a range";
  EXPECT_EQ(withoutField, std::vector<std::string>{}) << "ranges no field edits";
  // The lists above stay true: each unranged field is a field without a range, each range
  // without a field is in the table and edited nowhere.
  for (const std::string& f : kFieldsWithoutRange) {
    EXPECT_TRUE(fields.count(f)) << f << " is no numeric field";
    EXPECT_FALSE(ranged.count(f)) << f << " has a range";
  }
  for (const std::string& r : kRangesWithoutField) {
    EXPECT_TRUE(ranged.count(r)) << r << " has no range";
    EXPECT_FALSE(fields.count(r)) << r << " has a field";
  }

  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
