// The editor's object pages built standalone on a plot: the order each page writes its
// properties back in, which sub-page shows which property, a commit without changes that
// changes nothing, and the pages' own behaviour (strip-chart tabs, channel statistics and
// files, the log file name while logging, "Copy Default", the legend's row spacing).
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "Exceptions.h"
#include "PersistentFont.h"
#include "PlotComponent.h"
#include "PlotEditorAxisPage.h"
#include "PlotEditorChannelPage.h"
#include "PlotEditorPages.h"
#include "PlotInput.h"
#include "PlotStripChannel.h"
#include "ScriptedDialogService.h"
#include "TypeInfo.h"
#include "UiTestEnvironment.h"
#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"
#include "xEditorForm.h"

namespace {

using namespace plottest;
using Kind = TxPlotEditorPageKind;
using Names = std::vector<std::string>;

// ---- the write orders and sub-pages the pages must have, written out independently of the tables ----

Names Concat(std::initializer_list<Names> parts) {
  // Parts are joined in argument order and repeats are kept. AxisOrder depends on both: the
  // sequence is compared name by name, and the Y axis lists CursorPrecision twice.
  Names all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Builds the seven names of one number format block from its prefix, so "Cursor" gives
// CursorUseDefaultFormat up to CursorMinLengthAutoAdjust. The axis labels' own format can't come
// from here, because DateTimeFormat has no prefix there and there is no use-default flag.
Names FormatNames(const std::string& w) {
  return {w + "UseDefaultFormat", w + "FormatStyle",     w + "DateTimeFormat",     w + "PrecisionStyle",
          w + "Precision",        w + "MinLength",       w + "MinLengthAutoAdjust"};
}

// Shared by AxisOrder, where the sequence matters, and by AxisSubPages, where only membership of
// the Tracking sub-page is checked. A reordering here therefore changes the write order expected
// of both axes.
const Names kTracking = {"TrackingEnabled",           "TrackingStyle",       "TrackingIncrementStyle",
                         "TrackingAlignFirstStyle",   "TrackingScrollCompressMax", "TrackingSpanMinimum",
                         "TrackingMaxMargin",         "TrackingMinMargin"};

// The two axes differ in three places: the Y axis writes DesiredIncrement before DesiredStart,
// LabelsRotation before LabelsFormatStyle, and CursorPrecision a second time after ScaleType. That
// makes 71 entries for X and 72 for Y, while both have the same 71 distinct names.
Names AxisOrder(bool y) {
  return Concat({{"Name", "Visible", "GridLinesVisible", "Enabled", "PopupEnabled", "Layer", "StartPercent",
                  "StopPercent", "Min", "Span"},
                 y ? Names{"DesiredIncrement", "DesiredStart"} : Names{"DesiredStart", "DesiredIncrement"},
                 {"ReverseScale", "RestoreValuesOnResume", "MasterUIInput", "InnerMargin", "OuterMargin", "Title",
                  "TitleMargin", "TitleShow", "TitleRotated", "ScaleLinesShow", "ScaleLinesColor", "MajorLength",
                  "MinorLength", "MinorCount", "LabelsVisible", "LabelsMargin"},
                 y ? Names{"LabelsRotation", "LabelsFormatStyle"} : Names{"LabelsFormatStyle", "LabelsRotation"},
                 {"DateTimeFormat", "LabelsPrecisionStyle", "LabelsPrecision", "LabelsMinLength",
                  "LabelsMinLengthAutoAdjust"},
                 FormatNames("Cursor"), FormatNames("Legend"), kTracking,
                 {"StackingEndsMargin", "ForceStacking", "LabelSeparation", "ScaleType"},
                 y ? Names{"CursorPrecision"} : Names{},
                 {"CursorScaler", "ScrollMinMaxEnabled", "ScrollMin", "ScrollMax", "CartesianStyle",
                  "CartesianChildRefAxisName", "CartesianChildRefValue", "AlignRefAxisName", "TitleFont",
                  "LabelsFont"}});
}

// This is the whole write order of a channel on an XY plot. MarkersFont stands last and
// LogFileName comes shortly before it; the logging test uses that to show that a commit goes on
// past the log file name.
const Names kChannelCommon = {
    "Name", "Visible", "PopupEnabled", "Layer", "TitleText", "VisibleInLegend", "UserCanMoveDataPoints",
    "UserCanMoveDataPointsStyle", "RingBufferSize", "Color", "XAxisName", "YAxisName", "XAxisTrackingEnabled",
    "YAxisTrackingEnabled", "DataStyle", "TraceVisible", "TraceLineStyle", "TraceLineWidth", "MarkersVisible",
    "MarkersAllowIndividual", "MarkersSize", "MarkersStyle", "MarkersPenColor", "MarkersPenUseChannelColor",
    "MarkersPenStyle", "MarkersPenWidth", "MarkersBrushColor", "MarkersBrushUseChannelColor", "MarkersBrushStyle",
    "MarkersTurnOffLimit", "LogFileName", "LogBufferSize", "MarkersFont"};
// Follows the common names when the plot is a strip chart. Not all of these sit on the strip-chart
// tabs: FastDrawEnabled and ClipToAxes are shown on General and InterpolationStyle on Trace, so on
// an XY plot the page has to handle them one by one.
const Names kChannelStrip = {
    "FillEnabled", "FillReference", "FillStyle", "FillColor", "FillUseChannelColor", "BarEnabled", "BarWidth",
    "BarReference", "BarPenUseChannelColor", "BarPenStyle", "BarPenColor", "BarPenWidth", "BarBrushUseChannelColor",
    "BarBrushStyle", "BarBrushColor", "HighLowStyle", "HighLowEnabled", "HighLowBarColor", "HighLowBarWidth",
    "HighLowOpenShow", "HighLowOpenColor", "HighLowOpenWidth", "HighLowOpenHeight", "HighLowCloseShow",
    "HighLowCloseColor", "HighLowCloseWidth", "HighLowCloseHeight", "HighLowShadowColor", "HighLowBullishColor",
    "HighLowBearishColor", "DigitalEnabled", "DigitalReferenceHigh", "DigitalReferenceLow", "DigitalReferenceStyle",
    "FastDrawEnabled", "ClipToAxes", "InterpolationStyle"};

Names DataViewOrder() {
  Names n = {"Name", "Enabled", "PopupEnabled", "Layer", "BackgroundTransparent", "BackgroundColor", "GridShow",
             "GridXAxisName", "GridYAxisName", "AxesControlEnabled", "AxesControlAllowInSelectMode",
             "AxesControlMouseStyle", "AxesControlWheelStyle", "GridLineColor", "GridLineShowLeft",
             "GridLineShowRight", "GridLineShowTop", "GridLineShowBottom", "GridLineShowXMajors",
             "GridLineShowXMinors", "GridLineShowYMajors", "GridLineShowYMinors", "GridLineMajorStyle",
             "GridLineMinorStyle"};
  // The outer loop runs over the line group, so the four names of one group stay together:
  // GridLineXMajorCustom, Color, Width and Style come before GridLineXMinorCustom. With the 24
  // names above, this gives 40 in all.
  for (const char* part : {"XMajor", "XMinor", "YMajor", "YMinor"})
    for (const char* what : {"Custom", "Color", "Width", "Style"}) n.push_back(std::string("GridLine") + part + what);
  return n;
}

// The strip flag matters for a channel alone; the other kinds have one order for both plot types.
// The sequences are compared exactly, so a property added to a page must be entered here at the
// position where it is written, not just at the end.
Names WriteOrder(Kind kind, bool strip) {
  switch (kind) {
    case Kind::Channel: return strip ? Concat({kChannelCommon, kChannelStrip}) : kChannelCommon;
    case Kind::DataCursor:
      return {"Name", "PopupEnabled", "SnapToDataPoint", "Style", "Color", "UseChannelColor", "HintPosition",
              "HintShow", "HintHideOnRelease", "HintOrientationSide", "Pointer1Position", "Pointer2Position",
              "PointerPenWidth", "ChannelName", "ChannelAllowAll", "ChannelShowAllInLegend", "Font"};
    case Kind::Limit:
      return {"Name", "Visible", "UserCanMove", "PopupEnabled", "ClipToAxes", "Layer", "Style", "Line1Position",
              "Line2Position", "FillStyle", "LineStyle", "LineWidth", "Color", "XAxisName", "YAxisName"};
    case Kind::Label:
      return {"Name", "Visible", "Caption", "MarginLeft", "MarginTop", "MarginRight", "MarginBottom", "Alignment",
              "ImageListIndex", "ImageIndex", "Font"};
    case Kind::XAxis: return AxisOrder(false);
    case Kind::YAxis: return AxisOrder(true);
    case Kind::Legend:
      return {"Name", "Visible", "Enabled", "PopupEnabled", "MarginTop", "MarginBottom", "MarginLeft", "MarginRight",
              "ChannelNameMaxWidth", "ChannelNameColorStyle", "LineColumnWidth", "LineColumnHeight", "ColumnSpacing",
              "BackGroundTransparent", "BackGroundColor", "SelectedItemBackGroundColor", "ShowColumnLine",
              "ShowColumnMarker", "ShowColumnXAxisTitle", "ShowColumnYAxisTitle", "ShowColumnXValue",
              "ShowColumnYValue", "ShowColumnYMax", "ShowColumnYMin", "ShowColumnYMean", "WrapColDesiredCount",
              "WrapColAutoCountEnabled", "WrapColAutoCountMax", "WrapColSpacingMin", "WrapColSpacingAuto",
              "WrapRowDesiredCount", "WrapRowAutoCountEnabled", "WrapRowAutoCountMax", "RowSpacing",
              "WrapRowSpacingAuto", "ColumnTitlesVisible", "Font", "SelectedItemFont", "ColumnTitlesFont"};
    case Kind::Table:
      return {"Name", "Visible", "Enabled", "PopupEnabled", "MarginTop", "MarginLeft", "MarginRight", "MarginBottom",
              "ColumnSpacing", "RowSpacing", "RowsMax", "ColumnTitlesVisible", "GridLinesShow", "GridLinesColor",
              "StartPercent", "StopPercent", "GridBackGroundTransparent", "GridBackGroundColor", "DataFont",
              "ColumnTitlesFont"};
    case Kind::ToolBar:
      return {"Name", "Visible", "Enabled", "PopupEnabled", "FlatBorder", "FlatButtons", "SmallButtons",
              "ShowResumeButton", "ShowPauseButton", "ShowAxesModeButtons", "ShowZoomInOutButtons",
              "ShowSelectButton", "ShowZoomBoxButton", "ShowCursorButton", "ShowEditButton", "ShowCopyButton",
              "ShowSaveButton", "ShowPrintButton", "ShowPreviewButton", "ZoomInOutFactor"};
    case Kind::DataView: return DataViewOrder();
  }
  // Reached only by a value that none of the cases names. The empty list then differs from any
  // order in which a page has written something.
  return {};
}

// The properties each sub-page shows, as the page tables list them.
using SubPages = std::vector<std::pair<std::vector<std::string>, Names>>;

// Each entry is a path of tab captions, outermost first, with the properties that must lie
// directly on that sheet. One table serves both axes. Their order inside an entry is not checked,
// and CursorPrecision stands here once although the Y axis writes it twice.
SubPages AxisSubPages() {
  return {
      {{"General"},
       {"Name", "Visible", "GridLinesVisible", "Enabled", "PopupEnabled", "Min", "Span", "DesiredStart",
        "DesiredIncrement", "ReverseScale", "RestoreValuesOnResume", "MasterUIInput", "ScaleType"}},
      {{"Title"}, {"Title", "TitleMargin", "TitleShow", "TitleRotated", "TitleFont"}},
      {{"Labels", "(Default)"},
       {"LabelsVisible", "LabelsMargin", "LabelsFormatStyle", "LabelsRotation", "DateTimeFormat",
        "LabelsPrecisionStyle", "LabelsPrecision", "LabelsMinLength", "LabelsMinLengthAutoAdjust", "LabelSeparation",
        "LabelsFont"}},
      {{"Labels", "Cursor"}, FormatNames("Cursor")},
      {{"Labels", "Legend"}, FormatNames("Legend")},
      {{"Tracking"}, kTracking},
      {{"Cursor"}, {"CursorScaler"}},
      {{"Scroll"}, {"ScrollMinMaxEnabled", "ScrollMin", "ScrollMax"}},
      {{"Scale"},
       {"ScaleLinesShow", "ScaleLinesColor", "MajorLength", "MinorLength", "MinorCount", "InnerMargin", "OuterMargin",
        "StartPercent", "StopPercent", "StackingEndsMargin", "ForceStacking", "AlignRefAxisName"}},
      {{"Cartesian"}, {"CartesianStyle", "CartesianChildRefAxisName", "CartesianChildRefValue", "Layer"}},
  };
}

// Describes the pages as built on a strip-chart plot, so the channel includes its strip-chart
// tabs. A path such as {"High/Low"} names the outer sheet itself, and {"High/Low", "Candlestick"}
// a sheet nested in it; a property must be listed under the innermost sheet that holds it.
SubPages ExpectedSubPages(Kind kind) {
  switch (kind) {
    case Kind::Channel:
      return {
          {{"General"},
           {"Name", "Visible", "PopupEnabled", "Layer", "TitleText", "VisibleInLegend", "UserCanMoveDataPoints",
            "UserCanMoveDataPointsStyle", "RingBufferSize", "Color", "XAxisName", "YAxisName", "XAxisTrackingEnabled",
            "YAxisTrackingEnabled", "DataStyle", "FastDrawEnabled", "ClipToAxes"}},
          {{"Trace"}, {"TraceVisible", "TraceLineStyle", "TraceLineWidth", "InterpolationStyle"}},
          {{"Marker"},
           {"MarkersVisible", "MarkersAllowIndividual", "MarkersSize", "MarkersStyle", "MarkersPenColor",
            "MarkersPenUseChannelColor", "MarkersPenStyle", "MarkersPenWidth", "MarkersBrushColor",
            "MarkersBrushUseChannelColor", "MarkersBrushStyle", "MarkersTurnOffLimit", "MarkersFont"}},
          {{"File I/O"}, {"LogFileName", "LogBufferSize"}},
          {{"Fill"}, {"FillEnabled", "FillReference", "FillStyle", "FillColor", "FillUseChannelColor"}},
          {{"Bar"},
           {"BarEnabled", "BarWidth", "BarReference", "BarPenUseChannelColor", "BarPenStyle", "BarPenColor",
            "BarPenWidth", "BarBrushUseChannelColor", "BarBrushStyle", "BarBrushColor"}},
          {{"High/Low"}, {"HighLowStyle", "HighLowEnabled"}},
          {{"High/Low", "Open/Close"},
           {"HighLowBarColor", "HighLowBarWidth", "HighLowOpenShow", "HighLowOpenColor", "HighLowOpenWidth",
            "HighLowOpenHeight", "HighLowCloseShow", "HighLowCloseColor", "HighLowCloseWidth", "HighLowCloseHeight"}},
          {{"High/Low", "Candlestick"}, {"HighLowShadowColor", "HighLowBullishColor", "HighLowBearishColor"}},
          {{"Digital"}, {"DigitalEnabled", "DigitalReferenceHigh", "DigitalReferenceLow", "DigitalReferenceStyle"}},
      };
    case Kind::DataCursor:
      return {
          {{"General"},
           {"Name", "PopupEnabled", "SnapToDataPoint", "Style", "Color", "UseChannelColor", "Pointer1Position",
            "Pointer2Position", "PointerPenWidth", "Font"}},
          {{"Hint"}, {"HintPosition", "HintShow", "HintHideOnRelease", "HintOrientationSide"}},
          {{"Channel"}, {"ChannelName", "ChannelAllowAll", "ChannelShowAllInLegend"}},
      };
    case Kind::XAxis:
    case Kind::YAxis: return AxisSubPages();
    case Kind::Legend:
      return {
          {{"General"},
           {"Name", "Visible", "Enabled", "PopupEnabled", "MarginTop", "MarginBottom", "MarginLeft", "MarginRight",
            "ChannelNameMaxWidth", "ChannelNameColorStyle", "LineColumnWidth", "LineColumnHeight", "ColumnSpacing",
            "BackGroundTransparent", "BackGroundColor", "SelectedItemBackGroundColor", "SelectedItemFont", "Font"}},
          {{"Columns"},
           {"ShowColumnLine", "ShowColumnMarker", "ShowColumnXAxisTitle", "ShowColumnYAxisTitle", "ShowColumnXValue",
            "ShowColumnYValue", "ShowColumnYMax", "ShowColumnYMin", "ShowColumnYMean", "ColumnTitlesVisible",
            "ColumnTitlesFont"}},
          {{"Wrap"},
           {"WrapColDesiredCount", "WrapColAutoCountEnabled", "WrapColAutoCountMax", "WrapColSpacingMin",
            "WrapColSpacingAuto", "WrapRowDesiredCount", "WrapRowAutoCountEnabled", "WrapRowAutoCountMax",
            "RowSpacing", "WrapRowSpacingAuto"}},
      };
    case Kind::Table:
      return {
          {{"General"},
           {"Name", "Visible", "Enabled", "PopupEnabled", "MarginTop", "MarginLeft", "MarginRight", "MarginBottom",
            "ColumnSpacing", "RowSpacing", "RowsMax", "ColumnTitlesVisible", "ColumnTitlesFont", "DataFont"}},
          {{"Grid"}, {"GridLinesShow", "GridLinesColor", "GridBackGroundTransparent", "GridBackGroundColor"}},
          {{"Layout"}, {"StartPercent", "StopPercent"}},
      };
    case Kind::DataView: {
      SubPages pages = {
          {{"General"},
           {"Name", "Enabled", "PopupEnabled", "BackgroundTransparent", "BackgroundColor", "GridShow", "GridXAxisName",
            "GridYAxisName", "AxesControlEnabled", "AxesControlAllowInSelectMode", "AxesControlMouseStyle",
            "AxesControlWheelStyle"}},
          {{"Grid Lines"},
           {"GridLineColor", "GridLineShowLeft", "GridLineShowRight", "GridLineShowTop", "GridLineShowBottom",
            "GridLineMajorStyle", "GridLineMinorStyle", "Layer"}},
      };
      // The first text of a pair is the tab caption, the second the piece used in property names:
      // the tab "X-Majors" goes with "XMajor".
      const std::pair<const char*, const char*> parts[] = {
          {"X-Majors", "XMajor"}, {"X-Minors", "XMinor"}, {"Y-Majors", "YMajor"}, {"Y-Minors", "YMinor"}};
      for (const auto& [caption, part] : parts) {
        const std::string b = std::string("GridLine") + part;
        // The visibility property uses the plural and the others the singular. For "XMajor" the
        // five names are GridLineShowXMajors, GridLineXMajorCustom, GridLineXMajorColor,
        // GridLineXMajorWidth and GridLineXMajorStyle.
        pages.push_back({{"Grid Lines", caption}, {"GridLineShow" + std::string(part) + "s", b + "Custom", b + "Color",
                                                   b + "Width", b + "Style"}});
      }
      return pages;
    }
    case Kind::Limit:
    case Kind::Label:
    case Kind::ToolBar: {
      // These pages have a single tab, so the properties they write are also the ones that tab
      // must show. The strip flag has no effect for these kinds.
      Names all = WriteOrder(kind, false);
      return {{{"General"}, all}};
    }
  }
  return {};
}

// Every published value of an object and of the fonts it holds, floats to the last bit.
std::map<std::string, std::string> Dump(const TPersistent& object, const std::string& prefix = "") {
  // The map is keyed by property name, so two dumps compare equal only if the same properties
  // carry the same values. A failed comparison prints the entries, which shows the property that
  // changed.
  std::map<std::string, std::string> out;
  for (const TPropInfo* p : object.ClassInfo().Properties()) {
    // A property without a getter can't be read back, so it takes no part in the comparison.
    if (!p->HasGetter()) continue;
    const std::string key = prefix + p->Name;
    char buffer[64];
    switch (p->Kind) {
      case tkFloat:
        // Hexadecimal notation carries the full value of the double. With "%f", 1.0 / 3.0 would
        // print as 0.333333 and a change in the last bits would go unnoticed.
        std::snprintf(buffer, sizeof buffer, "%a", p->GetFloat(object));
        out[key] = buffer;
        break;
      case tkString: out[key] = p->GetString(object); break;
      case tkClass:
        // Fonts are dumped recursively under a prefix such as "TitleFont.", which keeps their
        // properties apart from the object's own. The cast gives null for a null object or for
        // another class, and such a property adds nothing to the map.
        if (auto* nested = dynamic_cast<TPersistentFont*>(p->GetObject(object)))
          for (auto& [k, v] : Dump(*nested, key + ".")) out[k] = v;
        break;
      case tkMethod:
      case tkVariant: break;
      // The remaining kinds, such as integers and enumerations, are compared by ordinal value.
      // Methods and variants were left out above.
      default: out[key] = std::to_string(p->GetOrdinal(object));
    }
  }
  return out;
}

// The names the form offers a page's name combos.
void OfferNames(TxPlotEditorBinding& binding, TxPlotComponent& plot) {
  // The plot is captured by reference, so the binding must not ask for names once the plot is
  // gone. ChannelsAll gives channels, XAxes and XAxesAll give X axes, and any other source gets
  // the Y axes.
  binding.NameSource = [&plot](TxNameSource source) {
    Names names;
    if (source == TxNameSource::ChannelsAll)
      for (int i = 0; i < plot.ChannelCount(); ++i) names.push_back(plot.Channel(i)->Name());
    else if (source == TxNameSource::XAxes || source == TxNameSource::XAxesAll)
      for (int i = 0; i < plot.XAxisCount(); ++i) names.push_back(plot.XAxis(i)->Name());
    else
      for (int i = 0; i < plot.YAxisCount(); ++i) names.push_back(plot.YAxis(i)->Name());
    return names;
  };
}

// ---- fixture: one page built into a host page control on a plot ----

class PlotEditorPagesTest : public testing::Test {
protected:
  // Puts a fresh page of the given kind into a fresh form and wires it to the fixture. It may be
  // called repeatedly in one test. It doesn't fill the controls; Open does that with Load after
  // this returns.
  template <class Plot>
  void Build(Plot& plot, Kind kind) {
    // The old page goes first because it was built into the old form's controls. The assignment
    // below destroys that form, and with the page still alive its binding would be left pointing
    // at dead widgets.
    page.reset();
    host = nullptr;
    form = std::make_unique<TxCustomEditorForm>();
    host = new TxComponentEditorPageControl(form.get(), form.get());
    page = CreatePlotEditorPage(kind);
    OfferNames(page->Binding(), plot);
    // Notes the name of each property as it is written, in sequence. The list keeps growing over
    // several commits, so a test that looks at a single commit clears it first.
    page->Binding().OnWrite = [this](const std::string& p) { written.push_back(p); };
    // Runs when a control of the page asks for a commit, for instance on Return in an edit. The
    // object is looked up at that moment and not at Build, so it must be set before any control
    // can commit. A direct page->Commit bypasses this and leaves the counter alone.
    page->Binding().OnCommit = [this] {
      ++commits;
      page->Commit(*object);
    };
    page->Build(*form, *host, plot);
  }
  // Gives the object a page of this kind edits. Limits and tables are added when the plot has
  // none, so a second call returns the same one instead of adding another. The other kinds are
  // taken at index 0 and must already exist in a new plot.
  static TxPlotObject* ObjectOf(TxPlotComponent& plot, Kind kind) {
    switch (kind) {
      case Kind::Channel: return plot.Channel(0);
      case Kind::DataCursor: return plot.DataCursor(0);
      case Kind::Limit: return plot.LimitCount() ? plot.Limit(0) : plot.Limit(plot.AddLimit());
      case Kind::Label: return plot.Label(0);
      case Kind::XAxis: return plot.XAxis(0);
      case Kind::YAxis: return plot.YAxis(0);
      case Kind::Legend: return plot.Legend(0);
      case Kind::Table: return plot.TableCount() ? plot.Table(0) : plot.Table(plot.AddTable());
      case Kind::ToolBar: return plot.ToolBar(0);
      case Kind::DataView: return plot.DataView(0);
    }
    return nullptr;
  }
  template <class Plot>
  void Open(Plot& plot, Kind kind) {
    // The object is fetched before the page is built, since fetching may add a limit or table to
    // the plot, and it must be set before a control can commit. Load comes last because it fills
    // controls that Build has created.
    object = ObjectOf(plot, kind);
    Build(plot, kind);
    page->Load(*object);
  }
  // Finds an edit by its property name, or by its own name for a display such as
  // ChannelPointCountDisplay. Type uses the result without a check, so the name must belong to an
  // edit on the current page.
  TxComponentEditorEdit* Edit(const std::string& p) { return page->Binding().Control<TxComponentEditorEdit>(p); }
  // Setting the text alone writes nothing to the plot; the Return key makes the edit commit. The
  // commit covers the whole page and not just this field, so other controls changed beforehand are
  // written along with it.
  void Type(const std::string& p, const std::string& text) {
    Edit(p)->setText(QString::fromStdString(text));
    Key(*Edit(p), Qt::Key_Return, Qt::NoModifier, "\r");
  }
  // The cast is unchecked and valid only while the open page is of kind Channel.
  TxPlotChannelPage& ChannelPage() { return static_cast<TxPlotChannelPage&>(*page); }

  // Declaration order matters here: useClock refers to clock, and useDialogs to dialogs, so each
  // target is built first and destroyed last. Both pairs also stand before the form and page and
  // outlive them.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  std::unique_ptr<TxCustomEditorForm> form;
  TxComponentEditorPageControl* host = nullptr;
  // Declared after the form so that it is destroyed before it, the same order Build keeps when it
  // replaces both.
  std::unique_ptr<TxPlotEditorPage> page;
  // Not owned: it points into a plot that belongs to the test body. Once that plot is gone the
  // pointer dangles until the next Open sets it, as happens between the rounds of tests that open
  // a page in a loop.
  TxPlotObject* object = nullptr;
  Names written;
  int commits = 0;
};

// The loops over all pages take their kinds from here. A new kind needs an entry in this list and
// a case in ObjectOf, WriteOrder and ExpectedSubPages, otherwise it is either not covered or
// compared with an empty table.
const Kind kAllKinds[] = {Kind::Channel, Kind::DataCursor, Kind::Limit, Kind::Label, Kind::XAxis,
                          Kind::YAxis,   Kind::Legend,     Kind::Table, Kind::ToolBar, Kind::DataView};

// Loads each page and commits it untouched. The full sequence is expected even though no value has
// changed, so a page writes its properties unconditionally and their order can be read off a
// single commit.
TEST_F(PlotEditorPagesTest, EveryPageWritesItsPropertiesInItsOrder) {
  for (bool strip : {false, true}) {
    for (Kind kind : kAllKinds) {
      SCOPED_TRACE(std::string(PlotEditorPagePrefix(kind)) + (strip ? " strip chart" : " XY"));
      TxXYPlot xy;
      TxPlot sc;
      // The cast on one branch gives the conditional a common type, since the two plot classes
      // differ. Both plots exist in each round, and only the one referred to here is used.
      TxPlotComponent& plot = strip ? static_cast<TxPlotComponent&>(sc) : xy;
      object = ObjectOf(plot, kind);
      TxCustomEditorForm owner;
      TxComponentEditorPageControl pages{&owner, &owner};
      // Declared after the plot, the form and the page control, so it is destroyed before all
      // three.
      auto p = CreatePlotEditorPage(kind);
      OfferNames(p->Binding(), plot);
      Names order;
      p->Binding().OnWrite = [&](const std::string& name) { order.push_back(name); };
      p->Build(owner, pages, plot);
      p->Load(*object);
      // A failure here ends the whole test, not just this round, so the kinds that follow are not
      // checked.
      ASSERT_TRUE(p->Commit(*object));
      EXPECT_EQ(order, WriteOrder(kind, strip));
    }
  }
}

// Works in two steps: each expected property is looked up on its sheet, then the number of
// expected properties is compared with the write order, which exposes a property that is written
// but listed on no sheet. Nothing is loaded, so no names need to be offered.
TEST_F(PlotEditorPagesTest, EverySubPageShowsItsProperties) {
  for (Kind kind : kAllKinds) {
    SCOPED_TRACE(PlotEditorPagePrefix(kind));
    TxPlot plot;
    TxCustomEditorForm owner;
    TxComponentEditorPageControl pages{&owner, &owner};
    auto p = CreatePlotEditorPage(kind);
    p->Build(owner, pages, plot);
    const SubPages expected = ExpectedSubPages(kind);
    std::size_t shown = 0;
    for (const auto& [path, properties] : expected) {
      SCOPED_TRACE(path.back());
      QWidget* sheet = p->Binding().TabSheet(path);
      ASSERT_NE(sheet, nullptr);
      for (const auto& property : properties) {
        QWidget* w = p->Binding().Widget(property);
        ASSERT_NE(w, nullptr) << property;
        // On this sub-page, and not on one nested below it.
        EXPECT_TRUE(sheet->isAncestorOf(w)) << property;
        // isAncestorOf accepts any depth, so the check above would also pass for a widget on a
        // nested sheet. HighLowStyle, for example, must lie on High/Low itself and not on its
        // Candlestick tab. A sheet without nested tabs gives null and skips this.
        if (TxComponentEditorPageControl* nested = p->Binding().SubPages(path)) {
          EXPECT_FALSE(nested->isAncestorOf(w));
        }
      }
      shown += properties.size();
    }
    // Every property the page writes is shown somewhere (a property written twice once).
    Names order = WriteOrder(kind, true);
    // std::unique removes only neighbouring duplicates, so the names are sorted first. For the Y
    // axis this turns 72 names into 71, the sum over its sub-pages.
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(shown, order.size());
  }
}

// Takes a dump before and after an untouched load and commit. The values set below are chosen so
// that a round trip through rounded display text, or a setter with side effects, would show up as
// a difference.
TEST_F(PlotEditorPagesTest, ACommitWithoutChangesLeavesEveryPropertyAsItWas) {
  for (bool strip : {false, true}) {
    for (Kind kind : kAllKinds) {
      SCOPED_TRACE(std::string(PlotEditorPagePrefix(kind)) + (strip ? " strip chart" : " XY"));
      TxXYPlot xy;
      TxPlot sc;
      TxPlotComponent& plot = strip ? static_cast<TxPlotComponent&>(sc) : xy;
      TxPlotObject* o = ObjectOf(plot, kind);
      // Values a short text would not carry, and an extent off its default.
      if (auto* axis = dynamic_cast<TxPlotAxis*>(o)) {
        // Neither value survives a short decimal text: the first has 17 significant digits and one
        // third has no finite decimal form. A commit that parsed the displayed text back would
        // change them, and the dump would reveal it.
        axis->SetMin(46012.123456789012);
        axis->SetSpan(1.0 / 3.0);
      }
      if (auto* layout = dynamic_cast<TxPlotLayoutObject*>(o)) {
        layout->SetStopPercent(70);
        layout->SetStartPercent(20);
      }
      auto* channel = dynamic_cast<TxPlotChannelCustom*>(o);
      if (channel) {
        channel->SetTitleText("Shear stress");
        channel->SetRingBufferSize(50);
        // The buffer holds 50 points, so the first 10 of the 60 drop out and the oldest one left
        // is i = 10 with y = 100. The checks after the commit rely on these numbers.
        for (int i = 0; i < 60; ++i) channel->AddXY(i, i * i);
      }
      const auto before = Dump(*o);
      TxCustomEditorForm owner;
      TxComponentEditorPageControl pages{&owner, &owner};
      auto p = CreatePlotEditorPage(kind);
      OfferNames(p->Binding(), plot);
      p->Build(owner, pages, plot);
      p->Load(*o);
      ASSERT_TRUE(p->Commit(*o));
      EXPECT_EQ(Dump(*o), before);
      if (channel) {  // the points stay too
        // The dump covers published properties and not the points. RingBufferSize is among the
        // properties written back, so this shows that writing the same size neither empties nor
        // refills the buffer.
        ASSERT_EQ(channel->Count(), 50);
        EXPECT_EQ(channel->YValue(0), 100);
      }
    }
  }
}

TEST_F(PlotEditorPagesTest, AnXYPlotShowsNoStripChartTabsAndItsChannelKeepsClipToAxes) {
  TxXYPlot plot;
  Open(plot, Kind::Channel);
  for (const char* tab : {"Fill", "Digital", "High/Low", "Bar"}) EXPECT_FALSE(page->Binding().TabVisible({tab})) << tab;
  for (const char* tab : {"General", "Trace", "Marker", "File I/O", "Stats"})
    EXPECT_TRUE(page->Binding().TabVisible({tab})) << tab;
  // These two controls lie on tabs that stay visible, so hiding the strip-chart tabs doesn't cover
  // them. isHidden reports an explicit hide even though the form is not on screen, where isVisible
  // would be false for any widget.
  EXPECT_TRUE(page->Binding().Widget("FastDrawEnabled")->isHidden());
  EXPECT_TRUE(page->Binding().Widget("InterpolationStyle")->isHidden());
  EXPECT_TRUE(page->Binding().Find("InterpolationStyle")->Label->isHidden());

  auto* clip = page->Binding().Control<TxComponentEditorCheckBox>("ClipToAxes");
  const bool was = plot.Channel(0)->ClipToAxes();
  // The box is set against the property without starting a commit, whatever the default is. The
  // commit below then has a difference it could write, and the property must still keep its old
  // value.
  clip->SetCheckedSilently(!was);
  written.clear();
  Type("TitleText", "Torque");  // any commit of the page
  EXPECT_EQ(plot.Channel(0)->TitleText(), "Torque");
  EXPECT_EQ(plot.Channel(0)->ClipToAxes(), was);
  EXPECT_EQ(std::count(written.begin(), written.end(), "ClipToAxes"), 0);
}

TEST_F(PlotEditorPagesTest, AStripChartPlotShowsItsFourTabsAndItsChannelTakesClipToAxes) {
  TxPlot plot;
  Open(plot, Kind::Channel);
  for (const char* tab : {"Fill", "Digital", "High/Low", "Bar"}) EXPECT_TRUE(page->Binding().TabVisible({tab})) << tab;
  EXPECT_FALSE(page->Binding().Widget("FastDrawEnabled")->isHidden());
  auto* clip = page->Binding().Control<TxComponentEditorCheckBox>("ClipToAxes");
  const bool was = plot.Channel(0)->ClipToAxes();
  clip->SetCheckedSilently(!was);
  // Commits directly and not through a control, so here the changed check box is the only
  // difference between page and channel, and it has to reach the property.
  page->Commit(*object);
  EXPECT_EQ(plot.Channel(0)->ClipToAxes(), !was);
}

TEST_F(PlotEditorPagesTest, TypedNumbersReachTheirProperties) {
  struct Case {
    Kind kind;
    const char* property;
    const char* text;
    double expected;
    // Reads the property back through the object's own class. Each cast below fits because
    // ObjectOf returns an object of that class for the kind in the same row.
    std::function<double(TxPlotObject&)> read;
  };
  const Case cases[] = {
      {Kind::Table, "StartPercent", "30", 30, [](TxPlotObject& o) { return static_cast<TxPlotTable&>(o).StartPercent(); }},
      // The legend's row group spacing minimum is its row spacing.
      {Kind::Legend, "RowSpacing", "0.75", 0.75, [](TxPlotObject& o) { return static_cast<TxPlotLegend&>(o).RowSpacing(); }},
      {Kind::YAxis, "Span", "250", 250, [](TxPlotObject& o) { return static_cast<TxPlotAxis&>(o).Span(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    TxXYPlot plot;
    Open(plot, c.kind);
    Type(c.property, c.text);
    // An exact comparison is sound here because 30, 0.75 and 250 are all represented exactly in
    // binary.
    EXPECT_EQ(c.read(*object), c.expected);
  }
  TxXYPlot plot;
  Open(plot, Kind::Legend);
  auto* rowMin = page->Binding().Find("RowSpacing");
  ASSERT_NE(rowMin->Label, nullptr);
  EXPECT_EQ(rowMin->Label->text().toStdString(), "Spacing Min");
  // Find gives null for a name that has no row, so the legend page has no separate field for a row
  // spacing minimum.
  EXPECT_EQ(page->Binding().Find("WrapRowSpacingMin"), nullptr);
}

TEST_F(PlotEditorPagesTest, LettersInAMarkerSizeAreRefusedAndTheSizeKept) {
  TxXYPlot plot;
  Open(plot, Kind::Channel);
  plot.Channel(0)->SetMarkersSize(4);
  // The size was set on the channel after Open, so the page is loaded again. Without this the
  // field would still show the old size, and the restored text checked below would not be "4".
  page->Load(*object);
  written.clear();
  Type("MarkersSize", "big");
  EXPECT_EQ(dialogs.Messages(), Names{"Size: 'big' is not a number."});
  EXPECT_EQ(plot.Channel(0)->MarkersSize(), 4);
  EXPECT_EQ(Edit("MarkersSize")->AsString(), "4");
  // The refusal stops the commit as a whole: the page's other fields, valid as they are, are not
  // written either. The message uses the field's caption "Size", not the property name.
  EXPECT_TRUE(written.empty());
}

TEST_F(PlotEditorPagesTest, CopyDefaultCopiesTheLabelFormatAndKeepsUseDefaultFormat) {
  TxXYPlot plot;
  Open(plot, Kind::XAxis);
  auto& axis = static_cast<TxPlotAxis&>(*object);
  // Flipping the flag gives it a value other than the one it started with, so the last check on it
  // can't pass merely because copying put the default back.
  const bool useDefault = !axis.CursorUseDefaultFormat();
  axis.SetCursorUseDefaultFormat(useDefault);
  axis.SetLabelsPrecision(5);
  // The axis was changed behind the page's back. Without this reload the commit below would write
  // the old precision from the field over the 5 just set.
  page->Load(axis);

  auto* style = page->Binding().Control<TxComponentEditorComboBox>("LabelsFormatStyle");
  // The style is chosen by its position in the list, and the next line makes sure that position 3
  // still means "Date/Time". Neither silent setter commits, so both reach the axis together with
  // the explicit Commit.
  style->SetItemIndexSilently(3);
  ASSERT_EQ(style->Text(), "Date/Time");
  auto* format = page->Binding().Control<TxComponentEditorComboBox>("DateTimeFormat");
  format->SetTextSilently("hh:nn:ss.zzz");
  page->Commit(axis);
  ASSERT_EQ(axis.LabelsFormatStyle(), xptfDateTime);

  commits = 0;
  // The button fills the cursor controls from the label controls and then commits once through
  // OnCommit. That is why the checks look at both sides, the texts on the page and the values on
  // the axis. The precision of 5 comes from the label precision set above.
  page->Binding().Control<TxComponentEditorButton>("XAxisCursorCopyDefaultButton")->click();
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(page->Binding().Control<TxComponentEditorComboBox>("CursorFormatStyle")->Text(), "Date/Time");
  EXPECT_EQ(page->Binding().Control<TxComponentEditorComboBox>("CursorDateTimeFormat")->Text(), "hh:nn:ss.zzz");
  EXPECT_EQ(axis.CursorFormatStyle(), xptfDateTime);
  EXPECT_EQ(axis.CursorDateTimeFormat(), "hh:nn:ss.zzz");
  EXPECT_EQ(axis.CursorPrecision(), 5);
  EXPECT_EQ(axis.CursorUseDefaultFormat(), useDefault);
  // The legend sub-page is left alone.
  EXPECT_NE(axis.LegendFormatStyle(), xptfDateTime);
}

TEST_F(PlotEditorPagesTest, StatisticsShowCountsMemoryAndValuesAfterRefresh) {
  TxXYPlot plot;
  Open(plot, Kind::Channel);
  auto* channel = plot.Channel(0);
  // The statistics ask this callback for their channel each time and don't use the object passed
  // to Load. Replacing the callback further down is therefore enough to switch to no channel.
  ChannelPage().Selected = [&]() -> TxPlotChannelCustom* { return channel; };
  // X runs from 0 to 999 and Y is twice X, so the X maximum is 999 and the Y mean is (0 + 1998) /
  // 2 = 999. The numbers agree by the choice of data; the expected texts are still formatted by
  // two different axes.
  for (int i = 0; i < 1000; ++i) channel->AddXY(i, 2 * i);
  auto display = [&](const char* name) { return Edit(name)->AsString(); };

  ChannelPage().ClearStats();
  EXPECT_EQ(display("ChannelPointCountDisplay"), "Click Refresh");
  page->Binding().Control<TxComponentEditorButton>("ChannelStatsRefreshButton")->click();
  EXPECT_EQ(display("ChannelPointCountDisplay"), "1000");
  const std::string memory = display("ChannelMemoryUsedDisplay");
  // Guards the subtraction below: size() is unsigned, so a text shorter than the six characters of
  // " Bytes" would wrap round and make substr throw. The amount of memory itself is not checked.
  ASSERT_GT(memory.size(), 6u);
  EXPECT_EQ(memory.substr(memory.size() - 6), " Bytes");
  EXPECT_EQ(display("ChannelXMaxDisplay"), plot.XAxis(0)->FormatLabelValue(999));
  EXPECT_EQ(display("ChannelYMeanDisplay"), plot.YAxis(0)->FormatLabelValue(999));

  ChannelPage().Selected = [] { return static_cast<TxPlotChannelCustom*>(nullptr); };
  // With no selected channel a refresh blanks the displays instead of leaving the figures of the
  // previous channel.
  ChannelPage().RefreshStats();
  EXPECT_EQ(display("ChannelPointCountDisplay"), "");
}

TEST_F(PlotEditorPagesTest, LoadingChannelDataReplacesThePointsAndABrokenFileLeavesThem) {
  QTemporaryDir dir;
  const std::string good = dir.filePath("good.dat").toStdString();
  const std::string broken = dir.filePath("broken.dat").toStdString();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement and
  // complete before anything reads it. Each line holds X, a tab and Y.
  std::ofstream(good) << "1\t10\n2\t20\n";
  std::ofstream(broken) << "1\t10\n2\tabc\n";
  TxXYPlot plot;
  Open(plot, Kind::Channel);
  auto* channel = plot.Channel(0);
  ChannelPage().Selected = [&]() -> TxPlotChannelCustom* { return channel; };
  for (int i = 0; i < 5; ++i) channel->AddXY(i, i);

  // The answer must be in place before the click, because the click opens the dialog and needs the
  // file name at once. The five points added above are gone afterwards: the count is 2, not 7.
  dialogs.AnswerFiles({good});
  page->Binding().Control<TxComponentEditorOpenPicker>("ChannelDataLoadPicker")->click();
  ASSERT_EQ(channel->Count(), 2);
  EXPECT_EQ(channel->YValue(1), 20);

  // The first line of this file is valid and the second is not. A loader that cleared the channel
  // and added points while reading would leave one point, and one that appended would leave three;
  // the count of 2 rules out both.
  EXPECT_THROW(ChannelPage().LoadData(broken), Exception);
  EXPECT_EQ(channel->Count(), 2);
  EXPECT_EQ(channel->YValue(0), 10);
}

TEST_F(PlotEditorPagesTest, WhileAChannelLogsItsFileNameIsShownKeptAndTheRestIsWritten) {
  QTemporaryDir dir;
  const std::string log = dir.filePath("run.log").toStdString();
  TxXYPlot plot;
  Open(plot, Kind::Channel);
  auto* channel = plot.Channel(0);
  ChannelPage().Selected = [&]() -> TxPlotChannelCustom* { return channel; };
  channel->SetLogFileName(log);
  // The name was set on the channel directly, so the page is loaded again to bring it into the
  // field before logging starts.
  page->Load(*channel);
  page->Binding().Control<TxComponentEditorButton>("ChannelLogActivateButton")->click();
  ASSERT_TRUE(channel->LoggingActive());

  EXPECT_EQ(Edit("LogFileName")->AsString(), log);
  EXPECT_FALSE(Edit("LogFileName")->isEnabled());
  EXPECT_FALSE(page->Binding().Widget("ChannelLogFileNamePicker")->isEnabled());
  EXPECT_FALSE(page->Binding().Widget("ChannelLogActivateButton")->isEnabled());
  EXPECT_TRUE(page->Binding().Widget("ChannelLogDeactivateButton")->isEnabled());

  // A later control of the page commits: everything but the log file name is written.
  TFont bold = page->Binding().Control<TxComponentEditorFontPicker>("MarkersFont")->Font();
  bold.Style = {fsBold};
  page->Binding().Control<TxComponentEditorFontPicker>("MarkersFont")->SetFont(bold);
  written.clear();
  Type("MarkersSize", "7");
  EXPECT_EQ(channel->MarkersSize(), 7);
  EXPECT_EQ(channel->MarkersFont()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(channel->LogFileName(), log);
  EXPECT_EQ(std::count(written.begin(), written.end(), "LogFileName"), 0);
  // The font is the last name in the order of an XY channel, so finding it at the end shows that
  // the commit ran through to its end.
  EXPECT_EQ(written.back(), "MarkersFont");

  page->Binding().Control<TxComponentEditorButton>("ChannelLogDeactivateButton")->click();
  EXPECT_FALSE(channel->LoggingActive());
  EXPECT_TRUE(Edit("LogFileName")->isEnabled());
  EXPECT_TRUE(page->Binding().Widget("ChannelLogActivateButton")->isEnabled());
}

}  // namespace

namespace {

// A table fault shows here: a number field of the wrong type (an integer field would refuse
// "0.5" for a float property), a list shorter or longer than the enumeration it picks from, a
// property the object does not publish.
TEST_F(PlotEditorPagesTest, EveryRowFitsThePropertyItEdits) {
  // Works on the row tables and the type information alone; no page is built. A strip-chart plot
  // is used so that the channel also publishes the properties of the strip-chart rows.
  TxPlot plot;
  plot.AddTable();
  plot.AddLimit();
  for (Kind kind : kAllKinds) {
    SCOPED_TRACE(PlotEditorPagePrefix(kind));
    const TPersistent* o = ObjectOf(plot, kind);
    for (const TxBindingRow& row : PlotEditorPageRows(kind)) {
      // Rows without a property have nothing to look up in the type information.
      if (row.Property.empty()) continue;
      const TPropInfo* p = o->ClassInfo().FindProperty(row.Property);
      ASSERT_NE(p, nullptr) << row.Property;
      // Compares the spelling as well, so a row that differs only in case is reported even if the
      // lookup should accept it.
      EXPECT_EQ(p->Name, row.Property) << "spelled as registered";
      switch (row.Kind) {
        case TxBindKind::IntegerEdit:
        case TxBindKind::IntegerUpDown: EXPECT_EQ(p->Kind, tkInteger) << row.Property; break;
        case TxBindKind::FloatEdit:
        case TxBindKind::FloatConverter: EXPECT_EQ(p->Kind, tkFloat) << row.Property; break;
        case TxBindKind::CheckBox: EXPECT_TRUE(p->IsBoolean) << row.Property; break;
        case TxBindKind::Combo:
        case TxBindKind::RadioGroup:
          EXPECT_EQ(p->Kind, tkEnumeration) << row.Property;
          EXPECT_EQ(row.Items.size(), p->EnumNames.size()) << row.Property;
          break;
        // Colours are published as plain integers, so a colour row is held to the same kind as an
        // integer field.
        case TxBindKind::Color: EXPECT_EQ(p->Kind, tkInteger) << row.Property; break;
        case TxBindKind::Font: EXPECT_EQ(p->Kind, tkClass) << row.Property; break;
        // Any row kind not named above must edit a string property. A new kind for another type
        // needs its own case, or it will be reported here.
        default: EXPECT_EQ(p->Kind, tkString) << row.Property;
      }
    }
  }
}

TEST_F(PlotEditorPagesTest, ChannelFileActionsWorkOnTheSelectedChannel) {
  QTemporaryDir dir;
  const std::string config = dir.filePath("channel.cfg").toStdString();
  const std::string data = dir.filePath("channel.dat").toStdString();
  const std::string log = dir.filePath("chosen.log").toStdString();
  TxXYPlot plot;
  Open(plot, Kind::Channel);
  auto* channel = plot.Channel(0);
  int repaints = 0;
  ChannelPage().Selected = [&]() -> TxPlotChannelCustom* { return channel; };
  ChannelPage().OnRepaintList = [&] { ++repaints; };
  auto& b = page->Binding();

  // The log "..." picker: the chosen name goes into the field and the page commits.
  dialogs.AnswerFiles({log});
  b.Control<TxComponentEditorOpenPicker>("ChannelLogFileNamePicker")->click();
  EXPECT_EQ(dialogs.LastQuestion().fileDialog.Filter, "Log (*.log)|*.log|All Files (*.*)|*.*");
  EXPECT_EQ(channel->LogFileName(), log);
  // Opening the page commits nothing, so the counter goes from 0 to exactly 1: the picker leads to
  // one commit, which also carries the file name to the channel.
  EXPECT_EQ(commits, 1);

  // Properties: saved, changed, loaded back; the list is repainted, the page not reloaded.
  channel->SetColor(clBlue);
  dialogs.AnswerFiles({config});
  b.Control<TxComponentEditorSavePicker>("ChannelPropertiesSavePicker")->click();
  channel->SetColor(clGreen);
  dialogs.AnswerFiles({config});
  b.Control<TxComponentEditorOpenPicker>("ChannelPropertiesLoadPicker")->click();
  EXPECT_EQ(channel->Color(), clBlue);
  // Saving leaves the list alone; the one repaint belongs to the load, which may have changed the
  // colour shown there.
  EXPECT_EQ(repaints, 1);

  // Data: saved and loaded back in place of the points.
  channel->AddXY(1, 5);
  channel->AddXY(2, 6);
  dialogs.AnswerFiles({data});
  b.Control<TxComponentEditorSavePicker>("ChannelDataSavePicker")->click();
  // Added after saving, so it is not in the file. Loading replaces the three points by the two
  // saved ones; appending would give 5.
  channel->AddXY(3, 7);
  dialogs.AnswerFiles({data});
  b.Control<TxComponentEditorOpenPicker>("ChannelDataLoadPicker")->click();
  EXPECT_EQ(channel->Count(), 2);

  // Without a selected channel the actions do nothing.
  ChannelPage().Selected = [] { return static_cast<TxPlotChannelCustom*>(nullptr); };
  EXPECT_NO_THROW(ChannelPage().ActivateLog());
  // The channel still has its log file name from the picker, so logging stays off because no
  // channel is selected and not because a name is missing.
  EXPECT_FALSE(channel->LoggingActive());
}

}  // namespace

namespace {

TEST_F(PlotEditorPagesTest, LegendToolBarAndDataViewHideTheirNameField) {
  for (Kind kind : kAllKinds) {
    SCOPED_TRACE(PlotEditorPagePrefix(kind));
    TxXYPlot plot;
    plot.AddTable();
    plot.AddLimit();
    Open(plot, kind);
    // On these three pages the field is hidden but not left out. It still takes part in load and
    // commit, so the page needs its control, and the check below confirms that it holds the
    // object's name.
    const bool hidden = kind == Kind::Legend || kind == Kind::ToolBar || kind == Kind::DataView;
    EXPECT_EQ(page->Binding().Widget("Name")->isHidden(), hidden);
    EXPECT_EQ(Edit("Name")->AsString(), object->Name()) << "loaded and written all the same";
  }
}

TEST_F(PlotEditorPagesTest, TheYAxisChildReferenceListIsFilledOnlyWhenThePageLoads) {
  TxXYPlot plot;
  Open(plot, Kind::YAxis);
  auto* child = page->Binding().Control<TxComponentEditorComboBox>("CartesianChildRefAxisName");
  auto* align = page->Binding().Control<TxComponentEditorComboBox>("AlignRefAxisName");
  // The two lists are filled in different ways: the alignment list has a handler that fills it
  // when it is opened, while the child reference list has none and changes only with Load.
  EXPECT_FALSE(child->OnDropDown);
  EXPECT_TRUE(align->OnDropDown);
  EXPECT_EQ(child->count(), 1 + plot.XAxisCount());  // "<None>" and the X axes
  plot.AddXAxis();
  // Calls the handler directly, as opening the list would. The new X axis must not appear in the
  // child list through this: it stays at 2, which is "<None>" and the first axis, and becomes 3
  // after the next Load.
  align->OnDropDown(align);
  EXPECT_EQ(child->count(), 2);
  page->Load(*object);
  EXPECT_EQ(child->count(), 3);
}

}  // namespace
