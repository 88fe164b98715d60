// The binding tables of the object pages: per kind one row per control, rows in the order the
// page writes its properties back (which is not always the order the controls are shown in:
// a layout object's extent is written before its range, names before the references that
// name other objects, fonts last).
#include "PlotEditorPages.h"

namespace {

using K = TxBindKind;
using Items = std::vector<std::string>;
using Path = std::vector<std::string>;

// Items for a limit's line style. The marker and bar pens of a channel have their own list,
// kChannelPenStyles, which differs only in spelling the last entry as one word; an edit to one
// does not reach the other.
const Items kPenStyles = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "Inside Frame"};
const Items kChannelPenStyles = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};
// Shared by the marker, fill and bar brushes of a channel and by the fill style of a limit, so a
// change here reaches all four combos.
const Items kBrushStyles = {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"};
// One list serves the default labels and, through FormatRows, the Cursor and Legend sub-pages, so
// the three places offer the same six formats.
const Items kTextFormats = {"Value", "Exponent", "Prefix", "Date/Time", "Price 32nds", "Thousands"};
const Items kPrecisionStyles = {"Significant Digits", "Fixed Decimal Points"};
// These are suggestions rather than a closed choice, because the rows that use them are of the
// editable combo kind. In the patterns nn stands for the minutes, as m is taken by the month: m/d
// hh:nn:ss begins with month and day.
const Items kDateTimeFormats = {"hh:nn:ss",           "hh:nn:ss.zzz",          "m/d hh:nn:ss",
                                "d mmm h:nn:ss am/pm", "m/d/yy h:nn:ss am/pm", "m/d/yyyy h:nn:ss am/pm"};
const Items kGridLineStyles = {"Solid", "Dash", "Dot"};

// Makes a row whose choices are the names of other plot objects. Such names can change while the
// editor is open, so the item list stays empty and Source tells which objects to list instead.
// Everything else goes through BindingRow, as for the other rows.
TxBindingRow Names(Path tab, std::string caption, std::string property, TxNameSource source,
                   std::string group = {}) {
  TxBindingRow r = BindingRow(std::move(tab), K::NameCombo, std::move(caption), std::move(property), {}, std::move(group));
  r.Source = source;
  return r;
}

// ---- channels ----

std::vector<TxBindingRow> ChannelRows() {
  // Each path leads to the tab that holds a control; two parts mean a tab within a tab, as
  // Candlestick within High/Low. The same paths are listed for the channel in PlotEditorPageTabs,
  // so a tab renamed or added here has to change there as well.
  const Path g = {"General"}, t = {"Trace"}, m = {"Marker"}, io = {"File I/O"}, fill = {"Fill"}, bar = {"Bar"},
             hl = {"High/Low"}, oc = {"High/Low", "Open/Close"}, cs = {"High/Low", "Candlestick"},
             dig = {"Digital"}, st = {"Stats"};
  // Passed as the flags of the listed rows from Fill Enabled to Interpolation Style. Fast Draw and
  // Interpolation Style add xbrHiddenForXY to it with a bitwise or, so one row can carry both
  // flags.
  const unsigned s = xbrStripChart;
  // The path decides where a control is shown, the place in this list when its value is written.
  // So the marker font comes only after the File I/O rows, and Fast Draw and Clip To Axes, both on
  // General, stand near the end; grouping the rows by tab would change the write order. Captions
  // such as Color and Style repeat, so the property name identifies a row and the group separates,
  // for example, the marker's pen color from its brush color.
  std::vector<TxBindingRow> rows = {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Visible", "Visible"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(g, K::IntegerUpDown, "Layer", "Layer"),
      BindingRow(g, K::StringEdit, "Title", "TitleText"),
      BindingRow(g, K::CheckBox, "Visible in Legend", "VisibleInLegend"),
      BindingRow(g, K::CheckBox, "User Can Move Data Points", "UserCanMoveDataPoints"),
      BindingRow(g, K::Combo, "Style", "UserCanMoveDataPointsStyle", {"X and Y", "X Only", "Y Only"}),
      BindingRow(g, K::IntegerEdit, "Ring Buffer Size", "RingBufferSize"),
      BindingRow(g, K::Color, "Color", "Color"),
      Names(g, "X-Axis Name", "XAxisName", TxNameSource::XAxes),
      Names(g, "Y-Axis Name", "YAxisName", TxNameSource::YAxes),
      BindingRow(g, K::CheckBox, "X-Axis Tracking Enabled", "XAxisTrackingEnabled"),
      BindingRow(g, K::CheckBox, "Y-Axis Tracking Enabled", "YAxisTrackingEnabled"),
      BindingRow(g, K::Combo, "Data Style", "DataStyle", {"Standard", "Compact", "Compact Interval", "Full Feature"}),
      BindingRow(t, K::CheckBox, "Visible", "TraceVisible"),
      BindingRow(t, K::Combo, "Line Style", "TraceLineStyle", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"}),
      BindingRow(t, K::IntegerUpDown, "Line Width", "TraceLineWidth"),
      BindingRow(m, K::CheckBox, "Visible", "MarkersVisible"),
      BindingRow(m, K::CheckBox, "Allow Individual", "MarkersAllowIndividual"),
      BindingRow(m, K::IntegerUpDown, "Size", "MarkersSize"),
      BindingRow(m, K::Combo, "Style", "MarkersStyle",
          {"Circle", "Square", "Diamond", "Cross", "Plus", "Triangle Up", "Triangle Down", "Triangle Left",
           "Triangle Right", "Vertical Line", "Horizontal Line", "Character"}),
      BindingRow(m, K::Color, "Color", "MarkersPenColor", {}, "Pen"),
      BindingRow(m, K::CheckBox, "Use Channel Color", "MarkersPenUseChannelColor", {}, "Pen"),
      BindingRow(m, K::Combo, "Style", "MarkersPenStyle", kChannelPenStyles, "Pen"),
      BindingRow(m, K::IntegerUpDown, "Width", "MarkersPenWidth", {}, "Pen"),
      BindingRow(m, K::Color, "Color", "MarkersBrushColor", {}, "Brush"),
      BindingRow(m, K::CheckBox, "Use Channel Color", "MarkersBrushUseChannelColor", {}, "Brush"),
      BindingRow(m, K::Combo, "Style", "MarkersBrushStyle", kBrushStyles, "Brush"),
      BindingRow(m, K::IntegerEdit, "Turn Off Limit", "MarkersTurnOffLimit"),
      // While the channel logs, its log file name is shown but neither editable nor written.
      BindingRow(io, K::StringEdit, "File Name", "LogFileName", {}, "Log", xbrPage1),
      BindingAction(io, K::OpenPicker, "...", "ChannelLogFileNamePicker", "Log"),
      BindingRow(io, K::IntegerUpDown, "Buffer Size", "LogBufferSize", {}, "Log"),
      BindingAction(io, K::Button, "Activate", "ChannelLogActivateButton", "Log"),
      BindingAction(io, K::Button, "Deactivate", "ChannelLogDeactivateButton", "Log"),
      BindingAction(io, K::SavePicker, "Save", "ChannelPropertiesSavePicker", "Properties"),
      BindingAction(io, K::OpenPicker, "Load", "ChannelPropertiesLoadPicker", "Properties"),
      BindingAction(io, K::SavePicker, "Save", "ChannelDataSavePicker", "Data"),
      BindingAction(io, K::OpenPicker, "Load", "ChannelDataLoadPicker", "Data"),
      BindingRow(m, K::Font, "Font", "MarkersFont"),
      BindingRow(fill, K::CheckBox, "Enabled", "FillEnabled", {}, {}, s),
      BindingRow(fill, K::FloatEdit, "Reference", "FillReference", {}, {}, s),
      BindingRow(fill, K::Combo, "Style", "FillStyle", kBrushStyles, {}, s),
      BindingRow(fill, K::Color, "Color", "FillColor", {}, {}, s),
      BindingRow(fill, K::CheckBox, "Use Channel Color", "FillUseChannelColor", {}, {}, s),
      BindingRow(bar, K::CheckBox, "Enabled", "BarEnabled", {}, {}, s),
      BindingRow(bar, K::FloatConverter, "Width", "BarWidth", {}, {}, s),
      BindingRow(bar, K::FloatEdit, "Reference", "BarReference", {}, {}, s),
      BindingRow(bar, K::CheckBox, "Use Channel Color", "BarPenUseChannelColor", {}, "Pen", s),
      BindingRow(bar, K::Combo, "Style", "BarPenStyle", kChannelPenStyles, "Pen", s),
      BindingRow(bar, K::Color, "Color", "BarPenColor", {}, "Pen", s),
      BindingRow(bar, K::IntegerUpDown, "Width", "BarPenWidth", {}, "Pen", s),
      BindingRow(bar, K::CheckBox, "Use Channel Color", "BarBrushUseChannelColor", {}, "Brush", s),
      BindingRow(bar, K::Combo, "Style", "BarBrushStyle", kBrushStyles, "Brush", s),
      BindingRow(bar, K::Color, "Color", "BarBrushColor", {}, "Brush", s),
      BindingRow(hl, K::Combo, "Style", "HighLowStyle", {"Open/Close", "Candlestick"}, {}, s),
      BindingRow(hl, K::CheckBox, "Enabled", "HighLowEnabled", {}, {}, s),
      BindingRow(oc, K::Color, "Color", "HighLowBarColor", {}, "Bar", s),
      BindingRow(oc, K::FloatConverter, "Width", "HighLowBarWidth", {}, "Bar", s),
      BindingRow(oc, K::CheckBox, "Show", "HighLowOpenShow", {}, "Open", s),
      BindingRow(oc, K::Color, "Color", "HighLowOpenColor", {}, "Open", s),
      BindingRow(oc, K::FloatConverter, "Width", "HighLowOpenWidth", {}, "Open", s),
      BindingRow(oc, K::FloatConverter, "Height", "HighLowOpenHeight", {}, "Open", s),
      BindingRow(oc, K::CheckBox, "Show", "HighLowCloseShow", {}, "Close", s),
      BindingRow(oc, K::Color, "Color", "HighLowCloseColor", {}, "Close", s),
      BindingRow(oc, K::FloatConverter, "Width", "HighLowCloseWidth", {}, "Close", s),
      BindingRow(oc, K::FloatConverter, "Height", "HighLowCloseHeight", {}, "Close", s),
      BindingRow(cs, K::Color, "Shadow Color", "HighLowShadowColor", {}, {}, s),
      BindingRow(cs, K::Color, "Bullish Color", "HighLowBullishColor", {}, {}, s),
      BindingRow(cs, K::Color, "Bearish Color", "HighLowBearishColor", {}, {}, s),
      BindingRow(dig, K::CheckBox, "Enabled", "DigitalEnabled", {}, {}, s),
      BindingRow(dig, K::FloatEdit, "Reference High", "DigitalReferenceHigh", {}, {}, s),
      BindingRow(dig, K::FloatEdit, "Reference Low", "DigitalReferenceLow", {}, {}, s),
      BindingRow(dig, K::Combo, "Reference Style", "DigitalReferenceStyle", {"Scale", "Percent"}, {}, s),
      BindingRow(g, K::CheckBox, "Fast Draw", "FastDrawEnabled", {}, {}, s | xbrHiddenForXY),
      BindingRow(g, K::CheckBox, "Clip To Axes", "ClipToAxes", {}, {}, s),
      BindingRow(t, K::Combo, "Interpolation Style", "InterpolationStyle",
          {"Straight Line", "Cubic Spline", "Polynomial", "Rational", "Differential", "Differential Terminated"}, {},
          s | xbrHiddenForXY),
  };
  // These rows have a caption but an empty property name, since statistics are shown and not
  // written into the channel. The loop adds eleven of them, and as they carry no property, the
  // caption is what tells one from another.
  for (const char* caption : {"Point Count", "Point Capacity", "Memory Used", "Data Point Size", "Max Data Points",
                              "X-Min", "X-Max", "X-Mean", "Y-Min", "Y-Max", "Y-Mean"})
    rows.push_back(BindingRow(st, K::Display, caption, {}));
  // The name given to an action is that of its control, not of a property. It starts with Channel,
  // the word PlotEditorPagePrefix returns for this page; the form picks a control group by such a
  // name prefix, so a name that began otherwise would be left out when the group is disabled.
  rows.push_back(BindingAction(st, K::Button, "Refresh", "ChannelStatsRefreshButton"));
  return rows;
}

// ---- data cursors, limits, labels ----

std::vector<TxBindingRow> DataCursorRows() {
  const Path g = {"General"}, h = {"Hint"}, c = {"Channel"};
  // Style is written before the two pointer positions, so the positions reach a cursor that
  // already has its new style. The Hint rows stand between two runs of General rows, which affects
  // when they are written and not which tab shows them. The table holds both positions whatever
  // the style is.
  return {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(g, K::CheckBox, "Snap To Data Point", "SnapToDataPoint"),
      BindingRow(g, K::Combo, "Style", "Style", {"Value XY", "Value X", "Value Y", "Delta X", "Delta Y", "Inverse Delta X"}),
      BindingRow(g, K::Color, "Color", "Color"),
      BindingRow(g, K::CheckBox, "Use Channel Color", "UseChannelColor"),
      BindingRow(h, K::FloatEdit, "Position", "HintPosition"),
      BindingRow(h, K::CheckBox, "Show", "HintShow"),
      BindingRow(h, K::CheckBox, "Hide On Release", "HintHideOnRelease"),
      BindingRow(h, K::Combo, "Orientation Side", "HintOrientationSide", {"Bottom-Right", "Top-Left"}),
      BindingRow(g, K::FloatEdit, "Pointer 1 Position", "Pointer1Position"),
      BindingRow(g, K::FloatEdit, "Pointer 2 Position", "Pointer2Position"),
      BindingRow(g, K::IntegerUpDown, "Pointer Pen Width", "PointerPenWidth"),
      Names(c, "Name", "ChannelName", TxNameSource::ChannelsAll),
      BindingRow(c, K::CheckBox, "Allow All", "ChannelAllowAll"),
      BindingRow(c, K::CheckBox, "Show All In Legend", "ChannelShowAllInLegend"),
      BindingRow(g, K::Font, "Font", "Font"),
  };
}

// A limit has the single tab General. Its style comes before the two line positions, and the axis
// names come last, so by the time the limit is tied to its axes the style, positions and drawing
// settings have been written. Both positions have a row for every style, Line X as well as Band X.
std::vector<TxBindingRow> LimitRows() {
  const Path g = {"General"};
  return {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Visible", "Visible"),
      BindingRow(g, K::CheckBox, "User Can Move", "UserCanMove"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(g, K::CheckBox, "Clip To Axes", "ClipToAxes"),
      BindingRow(g, K::IntegerUpDown, "Layer", "Layer"),
      BindingRow(g, K::Combo, "Style", "Style", {"Line X", "Line Y", "Band X", "Band Y", "Poly Band X", "Poly Band Y"}),
      BindingRow(g, K::FloatEdit, "Line 1 Position", "Line1Position"),
      BindingRow(g, K::FloatEdit, "Line 2 Position", "Line2Position"),
      BindingRow(g, K::Combo, "Fill Style", "FillStyle", kBrushStyles),
      BindingRow(g, K::Combo, "Line Style", "LineStyle", kPenStyles),
      BindingRow(g, K::IntegerUpDown, "Line Width", "LineWidth"),
      BindingRow(g, K::Color, "Color", "Color"),
      Names(g, "X-Axis Name", "XAxisName", TxNameSource::XAxes),
      Names(g, "Y-Axis Name", "YAxisName", TxNameSource::YAxes),
  };
}

// A label is edited on one tab. The caption and margins are written before the alignment, the
// image indexes after it and the font at the end. An image is given by two numbers, one for the
// image list and one for the image, so both rows are needed.
std::vector<TxBindingRow> LabelRows() {
  const Path g = {"General"};
  return {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Visible", "Visible"),
      BindingRow(g, K::StringEdit, "Caption", "Caption"),
      BindingRow(g, K::FloatEdit, "Left", "MarginLeft", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Top", "MarginTop", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Right", "MarginRight", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Bottom", "MarginBottom", {}, "Margin"),
      BindingRow(g, K::Combo, "Alignment", "Alignment", {"Center", "Left", "Right"}),
      BindingRow(g, K::IntegerEdit, "Image List Index", "ImageListIndex"),
      BindingRow(g, K::IntegerEdit, "Image Index", "ImageIndex"),
      BindingRow(g, K::Font, "Font", "Font"),
  };
}

// ---- axes ----

// The seven format rows of the "Cursor" or "Legend" sub-page ("Cursor" or "Legend" leads the
// property names).
std::vector<TxBindingRow> FormatRows(const std::string& which) {
  // The same word picks the sub-page and starts the property names, so "Cursor" gives the tab
  // Labels/Cursor and properties from CursorUseDefaultFormat to CursorMinLengthAutoAdjust. The
  // word must therefore be the name of a tab below Labels in PlotEditorPageTabs.
  const Path p = {"Labels", which};
  return {
      BindingRow(p, K::CheckBox, "Use Default Format", which + "UseDefaultFormat"),
      BindingRow(p, K::Combo, "Format Style", which + "FormatStyle", kTextFormats),
      BindingRow(p, K::EditableCombo, "Date Time Format", which + "DateTimeFormat", kDateTimeFormats),
      BindingRow(p, K::Combo, "Precision Style", which + "PrecisionStyle", kPrecisionStyles),
      BindingRow(p, K::IntegerUpDown, "Precision", which + "Precision"),
      BindingRow(p, K::FloatEdit, "Min Length", which + "MinLength"),
      BindingRow(p, K::CheckBox, "Min Length Auto Adjust", which + "MinLengthAutoAdjust"),
  };
}

// Both axis directions share this table. The flag y selects the prefix of the action names, the
// sources of the two reference combos, the order of two pairs of rows, one further Precision row
// and the letter in the cursor note. The property names are the same for both, so a row added here
// shows up on the X and Y pages alike.
std::vector<TxBindingRow> AxisRows(bool y) {
  // Two tabs are called Cursor: cu is the one at the top level, with the scaler and the note,
  // while cur lies below Labels and takes the number format of the cursor.
  const Path g = {"General"}, ti = {"Title"}, def = {"Labels", "(Default)"}, cur = {"Labels", "Cursor"},
             leg = {"Labels", "Legend"}, tr = {"Tracking"}, cu = {"Cursor"}, sc = {"Scroll"}, scale = {"Scale"},
             ca = {"Cartesian"};
  // Goes only into control names, where it agrees with PlotEditorPagePrefix: for a Y axis the
  // button becomes YAxisCursorCopyDefaultButton. Properties get no prefix, so the same names serve
  // both directions.
  const std::string prefix = y ? "YAxis" : "XAxis";
  // The Cartesian child reference names an axis of the other direction, the align reference
  // one of the same direction.
  const TxNameSource same = y ? TxNameSource::YAxes : TxNameSource::XAxes;
  // For an X axis, Child Ref Axis Name thus lists the Y axes and Align Ref Axis Name the X axes.
  const TxNameSource other = y ? TxNameSource::XAxes : TxNameSource::YAxes;
  // These four rows are built beforehand because the two directions write them in opposite order.
  // An X axis takes Desired Start before Desired Increment and Format Style before Rotation; a Y
  // axis takes Desired Increment and Rotation first. Each pair is placed below by two conditionals
  // that must stay mirrored, or one row would appear twice and the other not at all.
  const TxBindingRow desiredStart = BindingRow(g, K::FloatConverter, "Desired Start", "DesiredStart");
  const TxBindingRow desiredIncrement = BindingRow(g, K::FloatConverter, "Desired Increment", "DesiredIncrement");
  const TxBindingRow formatStyle = BindingRow(def, K::Combo, "Format Style", "LabelsFormatStyle", kTextFormats);
  const TxBindingRow rotation = BindingRow(def, K::Combo, "Rotation", "LabelsRotation", {"0", "90", "180", "270"});

  std::vector<TxBindingRow> rows = {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Visible", "Visible"),
      BindingRow(g, K::CheckBox, "Grid Lines Visible", "GridLinesVisible"),
      BindingRow(g, K::CheckBox, "Enabled", "Enabled"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(ca, K::IntegerUpDown, "Layer", "Layer"),
      BindingRow(scale, K::FloatEdit, "Start Percent", "StartPercent"),
      BindingRow(scale, K::FloatEdit, "Stop Percent", "StopPercent"),
      BindingRow(g, K::FloatConverter, "Min", "Min"),
      BindingRow(g, K::FloatConverter, "Span", "Span"),
      y ? desiredIncrement : desiredStart,
      y ? desiredStart : desiredIncrement,
      BindingRow(g, K::CheckBox, "Reverse Scale", "ReverseScale"),
      BindingRow(g, K::CheckBox, "Restore Values On Resume", "RestoreValuesOnResume"),
      BindingRow(g, K::CheckBox, "Master UI Input", "MasterUIInput"),
      BindingRow(scale, K::IntegerEdit, "Inner Margin", "InnerMargin"),
      BindingRow(scale, K::IntegerEdit, "Outer Margin", "OuterMargin"),
      BindingRow(ti, K::StringEdit, "Text", "Title"),
      BindingRow(ti, K::FloatEdit, "Margin", "TitleMargin"),
      BindingRow(ti, K::CheckBox, "Show", "TitleShow"),
      BindingRow(ti, K::CheckBox, "Rotated", "TitleRotated"),
      BindingRow(scale, K::CheckBox, "Lines Show", "ScaleLinesShow"),
      BindingRow(scale, K::Color, "Lines Color", "ScaleLinesColor"),
      BindingRow(scale, K::IntegerEdit, "Major Length", "MajorLength"),
      BindingRow(scale, K::IntegerEdit, "Minor Length", "MinorLength"),
      BindingRow(scale, K::IntegerUpDown, "Minor Count", "MinorCount"),
      BindingRow(def, K::CheckBox, "Visible", "LabelsVisible"),
      BindingRow(def, K::FloatEdit, "Margin", "LabelsMargin"),
      y ? rotation : formatStyle,
      y ? formatStyle : rotation,
      BindingRow(def, K::EditableCombo, "Date Time Format", "DateTimeFormat", kDateTimeFormats),
      BindingRow(def, K::Combo, "Precision Style", "LabelsPrecisionStyle", kPrecisionStyles),
      BindingRow(def, K::IntegerUpDown, "Precision", "LabelsPrecision"),
      BindingRow(def, K::FloatEdit, "Min Length", "LabelsMinLength"),
      BindingRow(def, K::CheckBox, "Min Length Auto Adjust", "LabelsMinLengthAutoAdjust"),
  };
  for (auto& r : FormatRows("Cursor")) rows.push_back(r);
  rows.push_back(BindingAction(cur, K::Button, "Copy Default", prefix + "CursorCopyDefaultButton"));
  for (auto& r : FormatRows("Legend")) rows.push_back(r);
  rows.push_back(BindingAction(leg, K::Button, "Copy Default", prefix + "LegendCopyDefaultButton"));
  // The table is assembled in parts because the loops above and the conditional row below have to
  // fall between fixed runs of rows. The tracking settings in this part are written after the axis
  // has its range, and Scale Type closes the run, so it too is written after Min and Span.
  const std::vector<TxBindingRow> rest = {
      BindingRow(tr, K::CheckBox, "Enabled", "TrackingEnabled"),
      BindingRow(tr, K::Combo, "Style", "TrackingStyle",
          {"Scale Min & Max", "Scale Max", "Scale Min", "Scroll Smooth", "Scroll Page", "Expand Collapse",
           "Expand Collapse Fast", "Expand Min & Max"}),
      BindingRow(tr, K::Combo, "Increment Style", "TrackingIncrementStyle", {"Minimum", "Major", "Minor"}),
      BindingRow(tr, K::Combo, "Align First Style", "TrackingAlignFirstStyle", {"Min", "Max", "Auto", "None"}),
      BindingRow(tr, K::FloatEdit, "Scroll Compress Max", "TrackingScrollCompressMax"),
      BindingRow(tr, K::FloatEdit, "Span Minimum", "TrackingSpanMinimum"),
      BindingRow(tr, K::FloatEdit, "Max Margin", "TrackingMaxMargin"),
      BindingRow(tr, K::FloatEdit, "Min Margin", "TrackingMinMargin"),
      BindingRow(scale, K::FloatEdit, "Stacking Ends Margin", "StackingEndsMargin"),
      BindingRow(scale, K::CheckBox, "Force Stacking", "ForceStacking"),
      BindingRow(def, K::FloatEdit, "Label Separation", "LabelSeparation"),
      BindingRow(g, K::Combo, "Scale Type", "ScaleType", {"Linear", "Log10"}),
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  if (y) rows.push_back(BindingRow(cur, K::IntegerUpDown, "Precision", "CursorPrecision"));  // written once more
  // Cartesian Style is written before the reference axis and the reference value, so these reach
  // an axis that already has its new style. The align reference follows, and the two fonts close
  // the table. The note's text starts as a std::string because two character pointers cannot be
  // joined with +; for an X axis it names the X-Axes/Labels/Cursor page.
  const std::vector<TxBindingRow> tail = {
      BindingRow(cu, K::FloatEdit, "Scaler", "CursorScaler"),
      BindingAction(cu, K::Note,
             std::string("Note: See ") + (y ? "Y" : "X") + "-Axes/Labels/Cursor Page For Additional Settings",
             prefix + "CursorNote"),
      BindingRow(sc, K::CheckBox, "Min/Max Enabled", "ScrollMinMaxEnabled"),
      BindingRow(sc, K::FloatEdit, "Min", "ScrollMin"),
      BindingRow(sc, K::FloatEdit, "Max", "ScrollMax"),
      BindingRow(ca, K::Combo, "Style", "CartesianStyle", {"None", "Master", "Child"}),
      Names(ca, "Child Ref Axis Name", "CartesianChildRefAxisName", other),
      BindingRow(ca, K::FloatConverter, "Child Ref Value", "CartesianChildRefValue"),
      Names(scale, "Align Ref Axis Name", "AlignRefAxisName", same),
      BindingRow(ti, K::Font, "Font", "TitleFont"),
      BindingRow(def, K::Font, "Font", "LabelsFont"),
  };
  rows.insert(rows.end(), tail.begin(), tail.end());
  // An X axis ends with 74 rows: 35 in the first part, 16 for the two format blocks with their
  // buttons, 12 in the middle and 11 at the end. The added Precision row makes 75 for a Y axis.
  return rows;
}

// ---- legend, tables, toolbar, data view ----

std::vector<TxBindingRow> LegendRows() {
  const Path g = {"General"}, c = {"Columns"}, w = {"Wrap"};
  // On the Wrap tab the Col and Row groups repeat the same five captions, so only group and
  // property distinguish them. The margins run Top, Bottom, Left, Right here, whereas a table has
  // Top, Left, Right, Bottom and a label Left, Top, Right, Bottom; as this is the order of
  // writing, the runs are not interchangeable.
  return {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Visible", "Visible"),
      BindingRow(g, K::CheckBox, "Enabled", "Enabled"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(g, K::FloatEdit, "Top", "MarginTop", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Bottom", "MarginBottom", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Left", "MarginLeft", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Right", "MarginRight", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Max Width", "ChannelNameMaxWidth", {}, "Channel Name"),
      BindingRow(g, K::Combo, "Color Style", "ChannelNameColorStyle",
          {"Font", "ChannelColor", "XAxisFontColor ", "YAxisFontColor"}, "Channel Name"),
      BindingRow(g, K::IntegerEdit, "Width", "LineColumnWidth", {}, "Line Column"),
      BindingRow(g, K::IntegerEdit, "Height", "LineColumnHeight", {}, "Line Column"),
      BindingRow(g, K::FloatEdit, "Column Spacing", "ColumnSpacing"),
      BindingRow(g, K::CheckBox, "Transparent", "BackGroundTransparent", {}, "Background"),
      BindingRow(g, K::Color, "Color", "BackGroundColor", {}, "Background"),
      BindingRow(g, K::Color, "Background Color", "SelectedItemBackGroundColor", {}, "Selected Item"),
      BindingRow(c, K::CheckBox, "Line", "ShowColumnLine", {}, "Show"),
      BindingRow(c, K::CheckBox, "Marker", "ShowColumnMarker", {}, "Show"),
      BindingRow(c, K::CheckBox, "X-Axis Title", "ShowColumnXAxisTitle", {}, "Show"),
      BindingRow(c, K::CheckBox, "Y-Axis Title", "ShowColumnYAxisTitle", {}, "Show"),
      BindingRow(c, K::CheckBox, "X-Value", "ShowColumnXValue", {}, "Show"),
      BindingRow(c, K::CheckBox, "Y-Value", "ShowColumnYValue", {}, "Show"),
      BindingRow(c, K::CheckBox, "Y-Max", "ShowColumnYMax", {}, "Show"),
      BindingRow(c, K::CheckBox, "Y-Min", "ShowColumnYMin", {}, "Show"),
      BindingRow(c, K::CheckBox, "Y-Mean", "ShowColumnYMean", {}, "Show"),
      BindingRow(w, K::IntegerEdit, "Desired Count", "WrapColDesiredCount", {}, "Col"),
      BindingRow(w, K::CheckBox, "Auto Count Enabled", "WrapColAutoCountEnabled", {}, "Col"),
      BindingRow(w, K::IntegerEdit, "Auto Count Max", "WrapColAutoCountMax", {}, "Col"),
      BindingRow(w, K::FloatEdit, "Spacing Min", "WrapColSpacingMin", {}, "Col"),
      BindingRow(w, K::CheckBox, "Spacing Auto", "WrapColSpacingAuto", {}, "Col"),
      BindingRow(w, K::IntegerEdit, "Desired Count", "WrapRowDesiredCount", {}, "Row"),
      BindingRow(w, K::CheckBox, "Auto Count Enabled", "WrapRowAutoCountEnabled", {}, "Row"),
      BindingRow(w, K::IntegerEdit, "Auto Count Max", "WrapRowAutoCountMax", {}, "Row"),
      // The row group's spacing minimum is the legend's row spacing.
      BindingRow(w, K::FloatEdit, "Spacing Min", "RowSpacing", {}, "Row"),
      BindingRow(w, K::CheckBox, "Spacing Auto", "WrapRowSpacingAuto", {}, "Row"),
      BindingRow(c, K::CheckBox, "Visible", "ColumnTitlesVisible", {}, "Titles"),
      BindingRow(g, K::Font, "Font", "Font"),
      BindingRow(g, K::Font, "Selected Item Font", "SelectedItemFont"),
      BindingRow(c, K::Font, "Font", "ColumnTitlesFont", {}, "Titles"),
  };
}

// General holds two boxes captioned Visible: the one without a group is for the table itself, the
// one in the Column Titles group for its headings. The percents on the Layout tab are written
// after the margins and spacings, and the two fonts end the list.
std::vector<TxBindingRow> TableRows() {
  const Path g = {"General"}, gr = {"Grid"}, l = {"Layout"};
  return {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Visible", "Visible"),
      BindingRow(g, K::CheckBox, "Enabled", "Enabled"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(g, K::FloatEdit, "Top", "MarginTop", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Left", "MarginLeft", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Right", "MarginRight", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Bottom", "MarginBottom", {}, "Margin"),
      BindingRow(g, K::FloatEdit, "Column Spacing", "ColumnSpacing"),
      BindingRow(g, K::FloatEdit, "Row Spacing", "RowSpacing"),
      BindingRow(g, K::IntegerEdit, "Rows Max", "RowsMax"),
      BindingRow(g, K::CheckBox, "Visible", "ColumnTitlesVisible", {}, "Column Titles"),
      BindingRow(gr, K::CheckBox, "Show", "GridLinesShow", {}, "Lines"),
      BindingRow(gr, K::Color, "Color", "GridLinesColor", {}, "Lines"),
      BindingRow(l, K::FloatEdit, "Start Percent", "StartPercent"),
      BindingRow(l, K::FloatEdit, "Stop Percent", "StopPercent"),
      BindingRow(gr, K::CheckBox, "Transparent", "GridBackGroundTransparent", {}, "Background"),
      BindingRow(gr, K::Color, "Color", "GridBackGroundColor", {}, "Background"),
      BindingRow(g, K::Font, "Data Font", "DataFont"),
      BindingRow(g, K::Font, "Column Titles Font", "ColumnTitlesFont"),
  };
}

std::vector<TxBindingRow> ToolBarRows() {
  const Path g = {"General"};
  std::vector<TxBindingRow> rows = {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Visible", "Visible"),
      BindingRow(g, K::CheckBox, "Enabled", "Enabled"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(g, K::CheckBox, "Flat Border", "FlatBorder"),
      BindingRow(g, K::CheckBox, "Flat Buttons", "FlatButtons"),
      BindingRow(g, K::CheckBox, "Small Buttons", "SmallButtons"),
  };
  // Caption and property are paired by hand because one cannot be derived from the other by a
  // fixed pattern: Pause goes with ShowPauseButton, but the properties for Axes Mode and Zoom
  // In/Out end in Buttons.
  const std::pair<const char*, const char*> buttons[] = {
      {"Resume", "ShowResumeButton"}, {"Pause", "ShowPauseButton"},     {"Axes Mode", "ShowAxesModeButtons"},
      {"Zoom In/Out", "ShowZoomInOutButtons"}, {"Select", "ShowSelectButton"}, {"Zoom Box", "ShowZoomBoxButton"},
      {"Cursor", "ShowCursorButton"}, {"Edit", "ShowEditButton"},       {"Copy", "ShowCopyButton"},
      {"Save", "ShowSaveButton"},     {"Print", "ShowPrintButton"},     {"Preview", "ShowPreviewButton"},
  };
  for (const auto& [caption, property] : buttons) rows.push_back(BindingRow(g, K::CheckBox, caption, property, {}, "Show Button"));
  rows.push_back(BindingRow(g, K::FloatEdit, "Zoom In/Out Factor", "ZoomInOutFactor"));
  return rows;
}

std::vector<TxBindingRow> DataViewRows() {
  const Path g = {"General"}, gl = {"Grid Lines"};
  const Items axesStyles = {"X-Axis", "Y-Axis", "Both", "None"};
  // There is no Visible row for a data view, which agrees with the Layout page, where
  // LayoutVisibleClick leaves data views alone. The grid's two axis combos take the XAxesAll and
  // YAxesAll sources, while a channel or a limit uses XAxes and YAxes.
  std::vector<TxBindingRow> rows = {
      BindingRow(g, K::StringEdit, "Name", "Name"),
      BindingRow(g, K::CheckBox, "Enabled", "Enabled"),
      BindingRow(g, K::CheckBox, "Popup Enabled", "PopupEnabled"),
      BindingRow(gl, K::IntegerUpDown, "Layer", "Layer"),
      BindingRow(g, K::CheckBox, "Transparent", "BackgroundTransparent", {}, "Background"),
      BindingRow(g, K::Color, "Color", "BackgroundColor", {}, "Background"),
      BindingRow(g, K::CheckBox, "Show", "GridShow", {}, "Grid"),
      Names(g, "X-Axis Name", "GridXAxisName", TxNameSource::XAxesAll, "Grid"),
      Names(g, "Y-Axis Name", "GridYAxisName", TxNameSource::YAxesAll, "Grid"),
      BindingRow(g, K::CheckBox, "Enabled", "AxesControlEnabled", {}, "Axes Control"),
      BindingRow(g, K::CheckBox, "Allow In Select Mode", "AxesControlAllowInSelectMode", {}, "Axes Control"),
      BindingRow(g, K::Combo, "Mouse Style", "AxesControlMouseStyle", axesStyles, "Axes Control"),
      BindingRow(g, K::Combo, "Wheel Style", "AxesControlWheelStyle", axesStyles, "Axes Control"),
      BindingRow(gl, K::Color, "Color", "GridLineColor"),
      BindingRow(gl, K::CheckBox, "Left", "GridLineShowLeft", {}, "Show"),
      BindingRow(gl, K::CheckBox, "Right", "GridLineShowRight", {}, "Show"),
      BindingRow(gl, K::CheckBox, "Top", "GridLineShowTop", {}, "Show"),
      BindingRow(gl, K::CheckBox, "Bottom", "GridLineShowBottom", {}, "Show"),
  };
  // Each entry pairs a sub-tab of Grid Lines with the piece its property names contain. The
  // captions must agree letter for letter with the paths in PlotEditorPageTabs, since they serve
  // as the last part of the path.
  const std::pair<const char*, const char*> kinds[] = {
      {"X-Majors", "XMajor"}, {"X-Minors", "XMinor"}, {"Y-Majors", "YMajor"}, {"Y-Minors", "YMinor"}};
  // The four Show switches are written first, then the common styles, and only then the custom
  // settings, which is why kinds is walked twice; one merged loop would change the order. For
  // X-Minors this gives the tab Grid Lines/X-Minors and the property GridLineShowXMinors, with an
  // added s.
  for (const auto& [caption, part] : kinds)
    rows.push_back(BindingRow({"Grid Lines", caption}, K::CheckBox, "Show", std::string("GridLineShow") + part + "s"));
  rows.push_back(BindingRow(gl, K::Combo, "Major Style", "GridLineMajorStyle", kGridLineStyles));
  rows.push_back(BindingRow(gl, K::Combo, "Minor Style", "GridLineMinorStyle", kGridLineStyles));
  for (const auto& [caption, part] : kinds) {
    const Path p = {"Grid Lines", caption};
    // With YMinor as the part, the four properties become GridLineYMinorCustom,
    // GridLineYMinorColor, GridLineYMinorWidth and GridLineYMinorStyle. No s is added here, unlike
    // in the Show names.
    const std::string base = std::string("GridLine") + part;
    rows.push_back(BindingRow(p, K::CheckBox, "Custom", base + "Custom"));
    rows.push_back(BindingRow(p, K::Color, "Color", base + "Color", {}, "Custom Properties"));
    rows.push_back(BindingRow(p, K::IntegerUpDown, "Width", base + "Width", {}, "Custom Properties"));
    rows.push_back(BindingRow(p, K::Combo, "Style", base + "Style", kGridLineStyles, "Custom Properties"));
  }
  // Eighteen rows from the initial list, four Show boxes, two common styles and four times four
  // custom settings make forty.
  return rows;
}

}  // namespace

// The X and Y axis pages share their rows but not their prefix, so their controls can be addressed
// as separate groups. The result points to a string literal, so it stays valid for the whole run
// and must not be freed.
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

// Turns a page kind into its table. The vector is built anew on each call, so a caller may alter
// its copy without touching other pages. The two axis kinds go through the same function with a
// different flag. A new kind needs a case here, in PlotEditorPagePrefix and in PlotEditorPageTabs,
// and the paths of its rows should be among those the latter returns.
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

// Lists the tabs of a page as full paths, separately from the rows, because rows stand in write
// order and so cannot give the order of the tabs: an axis has its Layer row sixth, yet its tab
// Cartesian comes last. A parent path precedes its children, as Grid Lines does before Grid
// Lines/X-Majors.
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
      // Labels has an entry of its own although no row uses that path; it only holds the sub-tabs
      // (Default), Cursor and Legend.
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
