// The binding tables of the object pages: per kind one row per control, rows in the order the
// page writes its properties back (which is not always the order the controls are shown in:
// a layout object's extent is written before its range, names before the references that
// name other objects, fonts last).
#include "PlotEditorPages.h"

namespace {

using K = TxBindKind;
using Items = std::vector<std::string>;
using Path = std::vector<std::string>;

const Items kPenStyles = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "Inside Frame"};
const Items kChannelPenStyles = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};
const Items kBrushStyles = {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"};
const Items kTextFormats = {"Value", "Exponent", "Prefix", "Date/Time", "Price 32nds", "Thousands"};
const Items kPrecisionStyles = {"Significant Digits", "Fixed Decimal Points"};
const Items kDateTimeFormats = {"hh:nn:ss",           "hh:nn:ss.zzz",          "m/d hh:nn:ss",
                                "d mmm h:nn:ss am/pm", "m/d/yy h:nn:ss am/pm", "m/d/yyyy h:nn:ss am/pm"};
const Items kGridLineStyles = {"Solid", "Dash", "Dot"};

TxBindingRow Row(Path tab, K kind, std::string caption, std::string property, Items items = {},
                 std::string group = {}, unsigned flags = 0) {
  TxBindingRow r;
  r.Tab = std::move(tab);
  r.Kind = kind;
  r.Caption = std::move(caption);
  r.Property = std::move(property);
  r.Items = std::move(items);
  r.Group = std::move(group);
  r.Flags = flags;
  return r;
}

TxBindingRow Names(Path tab, std::string caption, std::string property, TxNameSource source,
                   std::string group = {}) {
  TxBindingRow r = Row(std::move(tab), K::NameCombo, std::move(caption), std::move(property), {}, std::move(group));
  r.Source = source;
  return r;
}

// A row without a property, with its own component name.
TxBindingRow Action(Path tab, K kind, std::string caption, std::string name, std::string group = {}) {
  TxBindingRow r = Row(std::move(tab), kind, std::move(caption), {}, {}, std::move(group));
  r.Name = std::move(name);
  return r;
}

// ---- channels ----

std::vector<TxBindingRow> ChannelRows() {
  const Path g = {"General"}, t = {"Trace"}, m = {"Marker"}, io = {"File I/O"}, fill = {"Fill"}, bar = {"Bar"},
             hl = {"High/Low"}, oc = {"High/Low", "Open/Close"}, cs = {"High/Low", "Candlestick"},
             dig = {"Digital"}, st = {"Stats"};
  const unsigned s = xbrStripChart;
  std::vector<TxBindingRow> rows = {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Visible", "Visible"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(g, K::IntegerUpDown, "Layer", "Layer"),
      Row(g, K::StringEdit, "Title", "TitleText"),
      Row(g, K::CheckBox, "Visible in Legend", "VisibleInLegend"),
      Row(g, K::CheckBox, "User Can Move Data Points", "UserCanMoveDataPoints"),
      Row(g, K::Combo, "Style", "UserCanMoveDataPointsStyle", {"X and Y", "X Only", "Y Only"}),
      Row(g, K::IntegerEdit, "Ring Buffer Size", "RingBufferSize"),
      Row(g, K::Color, "Color", "Color"),
      Names(g, "X-Axis Name", "XAxisName", TxNameSource::XAxes),
      Names(g, "Y-Axis Name", "YAxisName", TxNameSource::YAxes),
      Row(g, K::CheckBox, "X-Axis Tracking Enabled", "XAxisTrackingEnabled"),
      Row(g, K::CheckBox, "Y-Axis Tracking Enabled", "YAxisTrackingEnabled"),
      Row(g, K::Combo, "Data Style", "DataStyle", {"Standard", "Compact", "Compact Interval", "Full Feature"}),
      Row(t, K::CheckBox, "Visible", "TraceVisible"),
      Row(t, K::Combo, "Line Style", "TraceLineStyle", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"}),
      Row(t, K::IntegerUpDown, "Line Width", "TraceLineWidth"),
      Row(m, K::CheckBox, "Visible", "MarkersVisible"),
      Row(m, K::CheckBox, "Allow Individual", "MarkersAllowIndividual"),
      Row(m, K::IntegerUpDown, "Size", "MarkersSize"),
      Row(m, K::Combo, "Style", "MarkersStyle",
          {"Circle", "Square", "Diamond", "Cross", "Plus", "Triangle Up", "Triangle Down", "Triangle Left",
           "Triangle Right", "Vertical Line", "Horizontal Line", "Character"}),
      Row(m, K::Color, "Color", "MarkersPenColor", {}, "Pen"),
      Row(m, K::CheckBox, "Use Channel Color", "MarkersPenUseChannelColor", {}, "Pen"),
      Row(m, K::Combo, "Style", "MarkersPenStyle", kChannelPenStyles, "Pen"),
      Row(m, K::IntegerUpDown, "Width", "MarkersPenWidth", {}, "Pen"),
      Row(m, K::Color, "Color", "MarkersBrushColor", {}, "Brush"),
      Row(m, K::CheckBox, "Use Channel Color", "MarkersBrushUseChannelColor", {}, "Brush"),
      Row(m, K::Combo, "Style", "MarkersBrushStyle", kBrushStyles, "Brush"),
      Row(m, K::IntegerEdit, "Turn Off Limit", "MarkersTurnOffLimit"),
      // While the channel logs, its log file name is shown but neither editable nor written.
      Row(io, K::StringEdit, "File Name", "LogFileName", {}, "Log", xbrPage1),
      Action(io, K::OpenPicker, "...", "ChannelLogFileNamePicker", "Log"),
      Row(io, K::IntegerUpDown, "Buffer Size", "LogBufferSize", {}, "Log"),
      Action(io, K::Button, "Activate", "ChannelLogActivateButton", "Log"),
      Action(io, K::Button, "Deactivate", "ChannelLogDeactivateButton", "Log"),
      Action(io, K::SavePicker, "Save", "ChannelPropertiesSavePicker", "Properties"),
      Action(io, K::OpenPicker, "Load", "ChannelPropertiesLoadPicker", "Properties"),
      Action(io, K::SavePicker, "Save", "ChannelDataSavePicker", "Data"),
      Action(io, K::OpenPicker, "Load", "ChannelDataLoadPicker", "Data"),
      Row(m, K::Font, "Font", "MarkersFont"),
      Row(fill, K::CheckBox, "Enabled", "FillEnabled", {}, {}, s),
      Row(fill, K::FloatEdit, "Reference", "FillReference", {}, {}, s),
      Row(fill, K::Combo, "Style", "FillStyle", kBrushStyles, {}, s),
      Row(fill, K::Color, "Color", "FillColor", {}, {}, s),
      Row(fill, K::CheckBox, "Use Channel Color", "FillUseChannelColor", {}, {}, s),
      Row(bar, K::CheckBox, "Enabled", "BarEnabled", {}, {}, s),
      Row(bar, K::FloatConverter, "Width", "BarWidth", {}, {}, s),
      Row(bar, K::FloatEdit, "Reference", "BarReference", {}, {}, s),
      Row(bar, K::CheckBox, "Use Channel Color", "BarPenUseChannelColor", {}, "Pen", s),
      Row(bar, K::Combo, "Style", "BarPenStyle", kChannelPenStyles, "Pen", s),
      Row(bar, K::Color, "Color", "BarPenColor", {}, "Pen", s),
      Row(bar, K::IntegerUpDown, "Width", "BarPenWidth", {}, "Pen", s),
      Row(bar, K::CheckBox, "Use Channel Color", "BarBrushUseChannelColor", {}, "Brush", s),
      Row(bar, K::Combo, "Style", "BarBrushStyle", kBrushStyles, "Brush", s),
      Row(bar, K::Color, "Color", "BarBrushColor", {}, "Brush", s),
      Row(hl, K::Combo, "Style", "HighLowStyle", {"Open/Close", "Candlestick"}, {}, s),
      Row(hl, K::CheckBox, "Enabled", "HighLowEnabled", {}, {}, s),
      Row(oc, K::Color, "Color", "HighLowBarColor", {}, "Bar", s),
      Row(oc, K::FloatConverter, "Width", "HighLowBarWidth", {}, "Bar", s),
      Row(oc, K::CheckBox, "Show", "HighLowOpenShow", {}, "Open", s),
      Row(oc, K::Color, "Color", "HighLowOpenColor", {}, "Open", s),
      Row(oc, K::FloatConverter, "Width", "HighLowOpenWidth", {}, "Open", s),
      Row(oc, K::FloatConverter, "Height", "HighLowOpenHeight", {}, "Open", s),
      Row(oc, K::CheckBox, "Show", "HighLowCloseShow", {}, "Close", s),
      Row(oc, K::Color, "Color", "HighLowCloseColor", {}, "Close", s),
      Row(oc, K::FloatConverter, "Width", "HighLowCloseWidth", {}, "Close", s),
      Row(oc, K::FloatConverter, "Height", "HighLowCloseHeight", {}, "Close", s),
      Row(cs, K::Color, "Shadow Color", "HighLowShadowColor", {}, {}, s),
      Row(cs, K::Color, "Bullish Color", "HighLowBullishColor", {}, {}, s),
      Row(cs, K::Color, "Bearish Color", "HighLowBearishColor", {}, {}, s),
      Row(dig, K::CheckBox, "Enabled", "DigitalEnabled", {}, {}, s),
      Row(dig, K::FloatEdit, "Reference High", "DigitalReferenceHigh", {}, {}, s),
      Row(dig, K::FloatEdit, "Reference Low", "DigitalReferenceLow", {}, {}, s),
      Row(dig, K::Combo, "Reference Style", "DigitalReferenceStyle", {"Scale", "Percent"}, {}, s),
      Row(g, K::CheckBox, "Fast Draw", "FastDrawEnabled", {}, {}, s | xbrHiddenForXY),
      Row(g, K::CheckBox, "Clip To Axes", "ClipToAxes", {}, {}, s),
      Row(t, K::Combo, "Interpolation Style", "InterpolationStyle",
          {"Straight Line", "Cubic Spline", "Polynomial", "Rational", "Differential", "Differential Terminated"}, {},
          s | xbrHiddenForXY),
  };
  for (const char* caption : {"Point Count", "Point Capacity", "Memory Used", "Data Point Size", "Max Data Points",
                              "X-Min", "X-Max", "X-Mean", "Y-Min", "Y-Max", "Y-Mean"})
    rows.push_back(Row(st, K::Display, caption, {}));
  rows.push_back(Action(st, K::Button, "Refresh", "ChannelStatsRefreshButton"));
  return rows;
}

// ---- data cursors, limits, labels ----

std::vector<TxBindingRow> DataCursorRows() {
  const Path g = {"General"}, h = {"Hint"}, c = {"Channel"};
  return {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(g, K::CheckBox, "Snap To Data Point", "SnapToDataPoint"),
      Row(g, K::Combo, "Style", "Style", {"Value XY", "Value X", "Value Y", "Delta X", "Delta Y", "Inverse Delta X"}),
      Row(g, K::Color, "Color", "Color"),
      Row(g, K::CheckBox, "Use Channel Color", "UseChannelColor"),
      Row(h, K::FloatEdit, "Position", "HintPosition"),
      Row(h, K::CheckBox, "Show", "HintShow"),
      Row(h, K::CheckBox, "Hide On Release", "HintHideOnRelease"),
      Row(h, K::Combo, "Orientation Side", "HintOrientationSide", {"Bottom-Right", "Top-Left"}),
      Row(g, K::FloatEdit, "Pointer 1 Position", "Pointer1Position"),
      Row(g, K::FloatEdit, "Pointer 2 Position", "Pointer2Position"),
      Row(g, K::IntegerUpDown, "Pointer Pen Width", "PointerPenWidth"),
      Names(c, "Name", "ChannelName", TxNameSource::ChannelsAll),
      Row(c, K::CheckBox, "Allow All", "ChannelAllowAll"),
      Row(c, K::CheckBox, "Show All In Legend", "ChannelShowAllInLegend"),
      Row(g, K::Font, "Font", "Font"),
  };
}

std::vector<TxBindingRow> LimitRows() {
  const Path g = {"General"};
  return {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Visible", "Visible"),
      Row(g, K::CheckBox, "User Can Move", "UserCanMove"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(g, K::CheckBox, "Clip To Axes", "ClipToAxes"),
      Row(g, K::IntegerUpDown, "Layer", "Layer"),
      Row(g, K::Combo, "Style", "Style", {"Line X", "Line Y", "Band X", "Band Y", "Poly Band X", "Poly Band Y"}),
      Row(g, K::FloatEdit, "Line 1 Position", "Line1Position"),
      Row(g, K::FloatEdit, "Line 2 Position", "Line2Position"),
      Row(g, K::Combo, "Fill Style", "FillStyle", kBrushStyles),
      Row(g, K::Combo, "Line Style", "LineStyle", kPenStyles),
      Row(g, K::IntegerUpDown, "Line Width", "LineWidth"),
      Row(g, K::Color, "Color", "Color"),
      Names(g, "X-Axis Name", "XAxisName", TxNameSource::XAxes),
      Names(g, "Y-Axis Name", "YAxisName", TxNameSource::YAxes),
  };
}

std::vector<TxBindingRow> LabelRows() {
  const Path g = {"General"};
  return {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Visible", "Visible"),
      Row(g, K::StringEdit, "Caption", "Caption"),
      Row(g, K::FloatEdit, "Left", "MarginLeft", {}, "Margin"),
      Row(g, K::FloatEdit, "Top", "MarginTop", {}, "Margin"),
      Row(g, K::FloatEdit, "Right", "MarginRight", {}, "Margin"),
      Row(g, K::FloatEdit, "Bottom", "MarginBottom", {}, "Margin"),
      Row(g, K::Combo, "Alignment", "Alignment", {"Center", "Left", "Right"}),
      Row(g, K::IntegerEdit, "Image List Index", "ImageListIndex"),
      Row(g, K::IntegerEdit, "Image Index", "ImageIndex"),
      Row(g, K::Font, "Font", "Font"),
  };
}

// ---- axes ----

// The seven format rows of the "Cursor" or "Legend" sub-page ("Cursor" or "Legend" leads the
// property names).
std::vector<TxBindingRow> FormatRows(const std::string& which) {
  const Path p = {"Labels", which};
  return {
      Row(p, K::CheckBox, "Use Default Format", which + "UseDefaultFormat"),
      Row(p, K::Combo, "Format Style", which + "FormatStyle", kTextFormats),
      Row(p, K::EditableCombo, "Date Time Format", which + "DateTimeFormat", kDateTimeFormats),
      Row(p, K::Combo, "Precision Style", which + "PrecisionStyle", kPrecisionStyles),
      Row(p, K::IntegerUpDown, "Precision", which + "Precision"),
      Row(p, K::FloatEdit, "Min Length", which + "MinLength"),
      Row(p, K::CheckBox, "Min Length Auto Adjust", which + "MinLengthAutoAdjust"),
  };
}

std::vector<TxBindingRow> AxisRows(bool y) {
  const Path g = {"General"}, ti = {"Title"}, def = {"Labels", "(Default)"}, cur = {"Labels", "Cursor"},
             leg = {"Labels", "Legend"}, tr = {"Tracking"}, cu = {"Cursor"}, sc = {"Scroll"}, scale = {"Scale"},
             ca = {"Cartesian"};
  const std::string prefix = y ? "YAxis" : "XAxis";
  // The Cartesian child reference names an axis of the other direction, the align reference
  // one of the same direction.
  const TxNameSource same = y ? TxNameSource::YAxes : TxNameSource::XAxes;
  const TxNameSource other = y ? TxNameSource::XAxes : TxNameSource::YAxes;
  const TxBindingRow desiredStart = Row(g, K::FloatConverter, "Desired Start", "DesiredStart");
  const TxBindingRow desiredIncrement = Row(g, K::FloatConverter, "Desired Increment", "DesiredIncrement");
  const TxBindingRow formatStyle = Row(def, K::Combo, "Format Style", "LabelsFormatStyle", kTextFormats);
  const TxBindingRow rotation = Row(def, K::Combo, "Rotation", "LabelsRotation", {"0", "90", "180", "270"});

  std::vector<TxBindingRow> rows = {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Visible", "Visible"),
      Row(g, K::CheckBox, "Grid Lines Visible", "GridLinesVisible"),
      Row(g, K::CheckBox, "Enabled", "Enabled"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(ca, K::IntegerUpDown, "Layer", "Layer"),
      Row(scale, K::FloatEdit, "Start Percent", "StartPercent"),
      Row(scale, K::FloatEdit, "Stop Percent", "StopPercent"),
      Row(g, K::FloatConverter, "Min", "Min"),
      Row(g, K::FloatConverter, "Span", "Span"),
      y ? desiredIncrement : desiredStart,
      y ? desiredStart : desiredIncrement,
      Row(g, K::CheckBox, "Reverse Scale", "ReverseScale"),
      Row(g, K::CheckBox, "Restore Values On Resume", "RestoreValuesOnResume"),
      Row(g, K::CheckBox, "Master UI Input", "MasterUIInput"),
      Row(scale, K::IntegerEdit, "Inner Margin", "InnerMargin"),
      Row(scale, K::IntegerEdit, "Outer Margin", "OuterMargin"),
      Row(ti, K::StringEdit, "Text", "Title"),
      Row(ti, K::FloatEdit, "Margin", "TitleMargin"),
      Row(ti, K::CheckBox, "Show", "TitleShow"),
      Row(ti, K::CheckBox, "Rotated", "TitleRotated"),
      Row(scale, K::CheckBox, "Lines Show", "ScaleLinesShow"),
      Row(scale, K::Color, "Lines Color", "ScaleLinesColor"),
      Row(scale, K::IntegerEdit, "Major Length", "MajorLength"),
      Row(scale, K::IntegerEdit, "Minor Length", "MinorLength"),
      Row(scale, K::IntegerUpDown, "Minor Count", "MinorCount"),
      Row(def, K::CheckBox, "Visible", "LabelsVisible"),
      Row(def, K::FloatEdit, "Margin", "LabelsMargin"),
      y ? rotation : formatStyle,
      y ? formatStyle : rotation,
      Row(def, K::EditableCombo, "Date Time Format", "DateTimeFormat", kDateTimeFormats),
      Row(def, K::Combo, "Precision Style", "LabelsPrecisionStyle", kPrecisionStyles),
      Row(def, K::IntegerUpDown, "Precision", "LabelsPrecision"),
      Row(def, K::FloatEdit, "Min Length", "LabelsMinLength"),
      Row(def, K::CheckBox, "Min Length Auto Adjust", "LabelsMinLengthAutoAdjust"),
  };
  for (auto& r : FormatRows("Cursor")) rows.push_back(r);
  rows.push_back(Action(cur, K::Button, "Copy Default", prefix + "CursorCopyDefaultButton"));
  for (auto& r : FormatRows("Legend")) rows.push_back(r);
  rows.push_back(Action(leg, K::Button, "Copy Default", prefix + "LegendCopyDefaultButton"));
  const std::vector<TxBindingRow> rest = {
      Row(tr, K::CheckBox, "Enabled", "TrackingEnabled"),
      Row(tr, K::Combo, "Style", "TrackingStyle",
          {"Scale Min & Max", "Scale Max", "Scale Min", "Scroll Smooth", "Scroll Page", "Expand Collapse",
           "Expand Collapse Fast", "Expand Min & Max"}),
      Row(tr, K::Combo, "Increment Style", "TrackingIncrementStyle", {"Minimum", "Major", "Minor"}),
      Row(tr, K::Combo, "Align First Style", "TrackingAlignFirstStyle", {"Min", "Max", "Auto", "None"}),
      Row(tr, K::FloatEdit, "Scroll Compress Max", "TrackingScrollCompressMax"),
      Row(tr, K::FloatEdit, "Span Minimum", "TrackingSpanMinimum"),
      Row(tr, K::FloatEdit, "Max Margin", "TrackingMaxMargin"),
      Row(tr, K::FloatEdit, "Min Margin", "TrackingMinMargin"),
      Row(scale, K::FloatEdit, "Stacking Ends Margin", "StackingEndsMargin"),
      Row(scale, K::CheckBox, "Force Stacking", "ForceStacking"),
      Row(def, K::FloatEdit, "Label Separation", "LabelSeparation"),
      Row(g, K::Combo, "Scale Type", "ScaleType", {"Linear", "Log10"}),
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  if (y) rows.push_back(Row(cur, K::IntegerUpDown, "Precision", "CursorPrecision"));  // written once more
  const std::vector<TxBindingRow> tail = {
      Row(cu, K::FloatEdit, "Scaler", "CursorScaler"),
      Action(cu, K::Note,
             std::string("Note: See ") + (y ? "Y" : "X") + "-Axes/Labels/Cursor Page For Additional Settings",
             prefix + "CursorNote"),
      Row(sc, K::CheckBox, "Min/Max Enabled", "ScrollMinMaxEnabled"),
      Row(sc, K::FloatEdit, "Min", "ScrollMin"),
      Row(sc, K::FloatEdit, "Max", "ScrollMax"),
      Row(ca, K::Combo, "Style", "CartesianStyle", {"None", "Master", "Child"}),
      Names(ca, "Child Ref Axis Name", "CartesianChildRefAxisName", other),
      Row(ca, K::FloatConverter, "Child Ref Value", "CartesianChildRefValue"),
      Names(scale, "Align Ref Axis Name", "AlignRefAxisName", same),
      Row(ti, K::Font, "Font", "TitleFont"),
      Row(def, K::Font, "Font", "LabelsFont"),
  };
  rows.insert(rows.end(), tail.begin(), tail.end());
  return rows;
}

// ---- legend, tables, toolbar, data view ----

std::vector<TxBindingRow> LegendRows() {
  const Path g = {"General"}, c = {"Columns"}, w = {"Wrap"};
  return {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Visible", "Visible"),
      Row(g, K::CheckBox, "Enabled", "Enabled"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(g, K::FloatEdit, "Top", "MarginTop", {}, "Margin"),
      Row(g, K::FloatEdit, "Bottom", "MarginBottom", {}, "Margin"),
      Row(g, K::FloatEdit, "Left", "MarginLeft", {}, "Margin"),
      Row(g, K::FloatEdit, "Right", "MarginRight", {}, "Margin"),
      Row(g, K::FloatEdit, "Max Width", "ChannelNameMaxWidth", {}, "Channel Name"),
      Row(g, K::Combo, "Color Style", "ChannelNameColorStyle",
          {"Font", "ChannelColor", "XAxisFontColor ", "YAxisFontColor"}, "Channel Name"),
      Row(g, K::IntegerEdit, "Width", "LineColumnWidth", {}, "Line Column"),
      Row(g, K::IntegerEdit, "Height", "LineColumnHeight", {}, "Line Column"),
      Row(g, K::FloatEdit, "Column Spacing", "ColumnSpacing"),
      Row(g, K::CheckBox, "Transparent", "BackGroundTransparent", {}, "Background"),
      Row(g, K::Color, "Color", "BackGroundColor", {}, "Background"),
      Row(g, K::Color, "Background Color", "SelectedItemBackGroundColor", {}, "Selected Item"),
      Row(c, K::CheckBox, "Line", "ShowColumnLine", {}, "Show"),
      Row(c, K::CheckBox, "Marker", "ShowColumnMarker", {}, "Show"),
      Row(c, K::CheckBox, "X-Axis Title", "ShowColumnXAxisTitle", {}, "Show"),
      Row(c, K::CheckBox, "Y-Axis Title", "ShowColumnYAxisTitle", {}, "Show"),
      Row(c, K::CheckBox, "X-Value", "ShowColumnXValue", {}, "Show"),
      Row(c, K::CheckBox, "Y-Value", "ShowColumnYValue", {}, "Show"),
      Row(c, K::CheckBox, "Y-Max", "ShowColumnYMax", {}, "Show"),
      Row(c, K::CheckBox, "Y-Min", "ShowColumnYMin", {}, "Show"),
      Row(c, K::CheckBox, "Y-Mean", "ShowColumnYMean", {}, "Show"),
      Row(w, K::IntegerEdit, "Desired Count", "WrapColDesiredCount", {}, "Col"),
      Row(w, K::CheckBox, "Auto Count Enabled", "WrapColAutoCountEnabled", {}, "Col"),
      Row(w, K::IntegerEdit, "Auto Count Max", "WrapColAutoCountMax", {}, "Col"),
      Row(w, K::FloatEdit, "Spacing Min", "WrapColSpacingMin", {}, "Col"),
      Row(w, K::CheckBox, "Spacing Auto", "WrapColSpacingAuto", {}, "Col"),
      Row(w, K::IntegerEdit, "Desired Count", "WrapRowDesiredCount", {}, "Row"),
      Row(w, K::CheckBox, "Auto Count Enabled", "WrapRowAutoCountEnabled", {}, "Row"),
      Row(w, K::IntegerEdit, "Auto Count Max", "WrapRowAutoCountMax", {}, "Row"),
      // The row group's spacing minimum is the legend's row spacing.
      Row(w, K::FloatEdit, "Spacing Min", "RowSpacing", {}, "Row"),
      Row(w, K::CheckBox, "Spacing Auto", "WrapRowSpacingAuto", {}, "Row"),
      Row(c, K::CheckBox, "Visible", "ColumnTitlesVisible", {}, "Titles"),
      Row(g, K::Font, "Font", "Font"),
      Row(g, K::Font, "Selected Item Font", "SelectedItemFont"),
      Row(c, K::Font, "Font", "ColumnTitlesFont", {}, "Titles"),
  };
}

std::vector<TxBindingRow> TableRows() {
  const Path g = {"General"}, gr = {"Grid"}, l = {"Layout"};
  return {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Visible", "Visible"),
      Row(g, K::CheckBox, "Enabled", "Enabled"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(g, K::FloatEdit, "Top", "MarginTop", {}, "Margin"),
      Row(g, K::FloatEdit, "Left", "MarginLeft", {}, "Margin"),
      Row(g, K::FloatEdit, "Right", "MarginRight", {}, "Margin"),
      Row(g, K::FloatEdit, "Bottom", "MarginBottom", {}, "Margin"),
      Row(g, K::FloatEdit, "Column Spacing", "ColumnSpacing"),
      Row(g, K::FloatEdit, "Row Spacing", "RowSpacing"),
      Row(g, K::IntegerEdit, "Rows Max", "RowsMax"),
      Row(g, K::CheckBox, "Visible", "ColumnTitlesVisible", {}, "Column Titles"),
      Row(gr, K::CheckBox, "Show", "GridLinesShow", {}, "Lines"),
      Row(gr, K::Color, "Color", "GridLinesColor", {}, "Lines"),
      Row(l, K::FloatEdit, "Start Percent", "StartPercent"),
      Row(l, K::FloatEdit, "Stop Percent", "StopPercent"),
      Row(gr, K::CheckBox, "Transparent", "GridBackGroundTransparent", {}, "Background"),
      Row(gr, K::Color, "Color", "GridBackGroundColor", {}, "Background"),
      Row(g, K::Font, "Data Font", "DataFont"),
      Row(g, K::Font, "Column Titles Font", "ColumnTitlesFont"),
  };
}

std::vector<TxBindingRow> ToolBarRows() {
  const Path g = {"General"};
  std::vector<TxBindingRow> rows = {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Visible", "Visible"),
      Row(g, K::CheckBox, "Enabled", "Enabled"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(g, K::CheckBox, "Flat Border", "FlatBorder"),
      Row(g, K::CheckBox, "Flat Buttons", "FlatButtons"),
      Row(g, K::CheckBox, "Small Buttons", "SmallButtons"),
  };
  const std::pair<const char*, const char*> buttons[] = {
      {"Resume", "ShowResumeButton"}, {"Pause", "ShowPauseButton"},     {"Axes Mode", "ShowAxesModeButtons"},
      {"Zoom In/Out", "ShowZoomInOutButtons"}, {"Select", "ShowSelectButton"}, {"Zoom Box", "ShowZoomBoxButton"},
      {"Cursor", "ShowCursorButton"}, {"Edit", "ShowEditButton"},       {"Copy", "ShowCopyButton"},
      {"Save", "ShowSaveButton"},     {"Print", "ShowPrintButton"},     {"Preview", "ShowPreviewButton"},
  };
  for (const auto& [caption, property] : buttons) rows.push_back(Row(g, K::CheckBox, caption, property, {}, "Show Button"));
  rows.push_back(Row(g, K::FloatEdit, "Zoom In/Out Factor", "ZoomInOutFactor"));
  return rows;
}

std::vector<TxBindingRow> DataViewRows() {
  const Path g = {"General"}, gl = {"Grid Lines"};
  const Items axesStyles = {"X-Axis", "Y-Axis", "Both", "None"};
  std::vector<TxBindingRow> rows = {
      Row(g, K::StringEdit, "Name", "Name"),
      Row(g, K::CheckBox, "Enabled", "Enabled"),
      Row(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      Row(gl, K::IntegerUpDown, "Layer", "Layer"),
      Row(g, K::CheckBox, "Transparent", "BackgroundTransparent", {}, "Background"),
      Row(g, K::Color, "Color", "BackgroundColor", {}, "Background"),
      Row(g, K::CheckBox, "Show", "GridShow", {}, "Grid"),
      Names(g, "X-Axis Name", "GridXAxisName", TxNameSource::XAxesAll, "Grid"),
      Names(g, "Y-Axis Name", "GridYAxisName", TxNameSource::YAxesAll, "Grid"),
      Row(g, K::CheckBox, "Enabled", "AxesControlEnabled", {}, "Axes Control"),
      Row(g, K::CheckBox, "Allow In Select Mode", "AxesControlAllowInSelectMode", {}, "Axes Control"),
      Row(g, K::Combo, "Mouse Style", "AxesControlMouseStyle", axesStyles, "Axes Control"),
      Row(g, K::Combo, "Wheel Style", "AxesControlWheelStyle", axesStyles, "Axes Control"),
      Row(gl, K::Color, "Color", "GridLineColor"),
      Row(gl, K::CheckBox, "Left", "GridLineShowLeft", {}, "Show"),
      Row(gl, K::CheckBox, "Right", "GridLineShowRight", {}, "Show"),
      Row(gl, K::CheckBox, "Top", "GridLineShowTop", {}, "Show"),
      Row(gl, K::CheckBox, "Bottom", "GridLineShowBottom", {}, "Show"),
  };
  const std::pair<const char*, const char*> kinds[] = {
      {"X-Majors", "XMajor"}, {"X-Minors", "XMinor"}, {"Y-Majors", "YMajor"}, {"Y-Minors", "YMinor"}};
  for (const auto& [caption, part] : kinds)
    rows.push_back(Row({"Grid Lines", caption}, K::CheckBox, "Show", std::string("GridLineShow") + part + "s"));
  rows.push_back(Row(gl, K::Combo, "Major Style", "GridLineMajorStyle", kGridLineStyles));
  rows.push_back(Row(gl, K::Combo, "Minor Style", "GridLineMinorStyle", kGridLineStyles));
  for (const auto& [caption, part] : kinds) {
    const Path p = {"Grid Lines", caption};
    const std::string base = std::string("GridLine") + part;
    rows.push_back(Row(p, K::CheckBox, "Custom", base + "Custom"));
    rows.push_back(Row(p, K::Color, "Color", base + "Color", {}, "Custom Properties"));
    rows.push_back(Row(p, K::IntegerUpDown, "Width", base + "Width", {}, "Custom Properties"));
    rows.push_back(Row(p, K::Combo, "Style", base + "Style", kGridLineStyles, "Custom Properties"));
  }
  return rows;
}

}  // namespace

const char* PlotEditorPagePrefix(TxPlotEditorPageKind kind) {
  switch (kind) {
    case TxPlotEditorPageKind::Channel: return "Channel";
    case TxPlotEditorPageKind::DataCursor: return "DataCursor";
    case TxPlotEditorPageKind::Limit: return "Limit";
    case TxPlotEditorPageKind::Label: return "Label";
    case TxPlotEditorPageKind::XAxis: return "XAxis";
    case TxPlotEditorPageKind::YAxis: return "YAxis";
    case TxPlotEditorPageKind::Legend: return "Legend";
    case TxPlotEditorPageKind::Table: return "Table";
    case TxPlotEditorPageKind::ToolBar: return "ToolBar";
    case TxPlotEditorPageKind::DataView: return "DataView";
  }
  return "";
}

std::vector<TxBindingRow> PlotEditorPageRows(TxPlotEditorPageKind kind) {
  switch (kind) {
    case TxPlotEditorPageKind::Channel: return ChannelRows();
    case TxPlotEditorPageKind::DataCursor: return DataCursorRows();
    case TxPlotEditorPageKind::Limit: return LimitRows();
    case TxPlotEditorPageKind::Label: return LabelRows();
    case TxPlotEditorPageKind::XAxis: return AxisRows(false);
    case TxPlotEditorPageKind::YAxis: return AxisRows(true);
    case TxPlotEditorPageKind::Legend: return LegendRows();
    case TxPlotEditorPageKind::Table: return TableRows();
    case TxPlotEditorPageKind::ToolBar: return ToolBarRows();
    case TxPlotEditorPageKind::DataView: return DataViewRows();
  }
  return {};
}

std::vector<std::vector<std::string>> PlotEditorPageTabs(TxPlotEditorPageKind kind) {
  switch (kind) {
    case TxPlotEditorPageKind::Channel:
      return {{"General"}, {"Trace"}, {"Marker"}, {"File I/O"}, {"Fill"}, {"Bar"}, {"High/Low"},
              {"High/Low", "Open/Close"}, {"High/Low", "Candlestick"}, {"Digital"}, {"Stats"}};
    case TxPlotEditorPageKind::DataCursor: return {{"General"}, {"Hint"}, {"Channel"}};
    case TxPlotEditorPageKind::Limit:
    case TxPlotEditorPageKind::Label:
    case TxPlotEditorPageKind::ToolBar: return {{"General"}};
    case TxPlotEditorPageKind::XAxis:
    case TxPlotEditorPageKind::YAxis:
      return {{"General"}, {"Title"}, {"Labels"}, {"Labels", "(Default)"}, {"Labels", "Cursor"},
              {"Labels", "Legend"}, {"Tracking"}, {"Cursor"}, {"Scroll"}, {"Scale"}, {"Cartesian"}};
    case TxPlotEditorPageKind::Legend: return {{"General"}, {"Columns"}, {"Wrap"}};
    case TxPlotEditorPageKind::Table: return {{"General"}, {"Grid"}, {"Layout"}};
    case TxPlotEditorPageKind::DataView:
      return {{"General"}, {"Grid Lines"}, {"Grid Lines", "X-Majors"}, {"Grid Lines", "X-Minors"},
              {"Grid Lines", "Y-Majors"}, {"Grid Lines", "Y-Minors"}};
  }
  return {};
}
