// The plot configuration file and the annotations file: "Name = Value" lines, objects in
// sections named by kind and index ("Channel0.Color = ..."), the plot's own lines last.
//
// Loading converts the whole file on a scratch plot of the same class first; only when that
// succeeds is the plot itself rebuilt, so a bad value never leaves a half-deleted plot.
#include <strings.h>

#include <memory>

#include "Exceptions.h"
#include "PlotComponent.h"
#include "PlotFileText.h"
#include "PropertyText.h"
#include "StrConvert.h"
#include "StringList.h"
#include "TypeInfo.h"

namespace {

using plotfile::SameText;

// Kinds in file order: the word of their count line and sections.
enum TxConfigKind { ckChannel, ckXAxis, ckYAxis, ckToolBar, ckLegend, ckTable, ckLabel, ckDataView, ckDataCursor,
                    ckLimit, ckKindCount };
const char* const kKindWords[ckKindCount] = {"Channel", "XAxis",    "YAxis",      "ToolBar", "Legend",
                                             "Table",   "Label",    "DataView",   "DataCursor", "Limit"};

int KindCount(const TxPlotComponent& plot, int kind) {
  switch (kind) {
    case ckChannel: return plot.ChannelCount();
    case ckXAxis: return plot.XAxisCount();
    case ckYAxis: return plot.YAxisCount();
    case ckToolBar: return plot.ToolBarCount();
    case ckLegend: return plot.LegendCount();
    case ckTable: return plot.TableCount();
    case ckLabel: return plot.LabelCount();
    case ckDataView: return plot.DataViewCount();
    case ckDataCursor: return plot.DataCursorCount();
    default: return plot.LimitCount();
  }
}

TPersistent* KindObject(const TxPlotComponent& plot, int kind, int index) {
  switch (kind) {
    case ckChannel: return plot.Channel(index);
    case ckXAxis: return plot.XAxis(index);
    case ckYAxis: return plot.YAxis(index);
    case ckToolBar: return plot.ToolBar(index);
    case ckLegend: return plot.Legend(index);
    case ckTable: return plot.Table(index);
    case ckLabel: return plot.Label(index);
    case ckDataView: return plot.DataView(index);
    case ckDataCursor: return plot.DataCursor(index);
    default: return plot.Limit(index);
  }
}

int AddOfKind(TxPlotComponent& plot, int kind) {
  switch (kind) {
    case ckChannel: return plot.AddChannel();
    case ckXAxis: return plot.AddXAxis();
    case ckYAxis: return plot.AddYAxis();
    case ckLegend: return plot.AddLegend();
    case ckTable: return plot.AddTable();
    case ckLabel: return plot.AddLabel();
    case ckDataView: return plot.AddDataView();
    case ckDataCursor: return plot.AddDataCursor();
    default: return plot.AddLimit();
  }
}

// What the file says besides the sections, all converted before anything changes.
struct TxPlotConfigHead {
  int counts[ckKindCount] = {};
  bool hasZHorz = false, hasZVert = false;
  int zHorz = 0, zVert = 0;
};

// Removes the lines of a section that has no object to go to.
void DropSection(const std::string& section, TStringList& lines) {
  while (!lines.Empty()) {
    std::string name, value;
    SplitAt(lines[0], '=', name, value);
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || !SameText(name.substr(0, dot), section)) return;
    lines.Delete(0);
  }
}

// Deletes the plot's objects (toolbars and the title stay) and builds them again from the
// sections, then gives the remaining lines to the plot itself.
void Rebuild(TxPlotComponent& plot, const TxPlotConfigHead& head, TStringList lines) {
  if (head.hasZHorz) plot.DataViewZHorz = head.zHorz;
  if (head.hasZVert) plot.DataViewZVert = head.zVert;
  plot.DeleteAllLegends();
  plot.DeleteAllTables();
  plot.DeleteAllLabels();
  plot.DeleteAllLimits();
  plot.DeleteAllXAxes();
  plot.DeleteAllYAxes();
  plot.DeleteAllDataViews();
  plot.DeleteAllChannels();
  plot.DeleteAllAnnotations();
  plot.DeleteAllDataCursors();
  for (int kind = 0; kind < ckKindCount; ++kind) {
    for (int i = 0; i < head.counts[kind]; ++i) {
      const std::string section = kKindWords[kind] + std::to_string(i);
      TPersistent* object = nullptr;
      if (kind == ckToolBar) {
        // Toolbars are never created: each section goes to the toolbar of its index.
        if (i < plot.ToolBarCount()) object = plot.ToolBar(i);
      } else if (kind == ckLabel && i == 0) {
        if (plot.LabelCount() == 0) plot.AddLabel();
        object = plot.Label(0);
      } else {
        object = KindObject(plot, kind, AddOfKind(plot, kind));
      }
      if (object)
        ReadProperties(*object, section, lines);
      else
        DropSection(section, lines);
    }
  }
  ReadProperties(plot, "", lines);
}

std::unique_ptr<TxPlotComponent> ScratchPlot(TxPlotComponent& plot) {
  std::unique_ptr<TxPlotComponent> scratch;
  if (plot.ClassInfo().CanCreate())
    scratch.reset(dynamic_cast<TxPlotComponent*>(plot.ClassInfo().Create(nullptr)));
  if (!scratch) {
    // A class without a factory: a plain plot making the same channels.
    scratch = std::make_unique<TxPlotComponent>();
    scratch->MasterManager().SetChannelClass(plot.MasterManager().ChannelClass());
  }
  // The same toolbars as the plot: their sections go only where a toolbar exists.
  while (scratch->ToolBarCount() > plot.ToolBarCount()) scratch->DeleteToolBar(scratch->ToolBarCount() - 1);
  while (scratch->ToolBarCount() < plot.ToolBarCount()) scratch->AddToolBar();
  return scratch;
}

// Closes the layout and update brackets a load opened, also when it fails.
struct LoadBracket {
  TxPlotComponent& plot;
  explicit LoadBracket(TxPlotComponent& p) : plot(p) {
    plot.SuspendLayout();
    plot.BeginUpdate();
  }
  ~LoadBracket() {
    plot.ResumeLayout();
    plot.EndUpdate();
  }
  LoadBracket(const LoadBracket&) = delete;
  LoadBracket& operator=(const LoadBracket&) = delete;
};

}  // namespace

void TxPlotComponent::SavePlotConfig(const std::string& fileName) {
  try {
    TStringList excluded;
    excluded.Add("Name");
    if (!OptionSaveAllProperties()) {
      for (const char* name : {"Left", "Top", "Width", "Height", "Align", "Cursor", "ShowHint", "Tag", "Visible",
                               "Enabled", "Hint", "HelpContext", "HelpKeyword"})
        excluded.Add(name);
    }
    TStringList lines;
    lines.Add("File Type = Plot Config");
    for (int kind = 0; kind < ckKindCount; ++kind)
      lines.Add(std::string(kKindWords[kind]) + "Count = " + std::to_string(KindCount(*this, kind)));
    lines.Add("DataViewZHorz = " + std::to_string(DataViewZHorz));
    lines.Add("DataViewZVert = " + std::to_string(DataViewZVert));
    for (int kind = 0; kind < ckKindCount; ++kind)
      for (int i = 0; i < KindCount(*this, kind); ++i)
        WriteProperties(*KindObject(*this, kind, i), kKindWords[kind] + std::to_string(i), lines);
    WriteProperties(*this, "", lines, &excluded);
    lines.SaveToFile(fileName);
    propertiesFileName_ = fileName;
    if (OnAfterSaveProperties) OnAfterSaveProperties(this);
  } catch (Exception& e) {
    e.SetMessage("Error Saving Properties - " + e.Message());
    throw;
  }
}

void TxPlotComponent::LoadPlotConfig(const std::string& fileName) {
  if (OnBeforeLoadProperties) OnBeforeLoadProperties(this);
  try {
    TStringList lines;
    lines.LoadFromFile(fileName);
    for (int i = lines.Count() - 1; i >= 0; --i)
      if (lines[i].empty()) lines.Delete(i);
    std::string value;
    if (!FindValue("File Type", value, lines) || !SameText(value, "Plot Config"))
      throw Exception("Incompatible Plot Configuration File Type");
    TxPlotConfigHead head;
    for (int kind = 0; kind < ckKindCount; ++kind)
      if (FindValue(std::string(kKindWords[kind]) + "Count", value, lines)) head.counts[kind] = StrToInt(value);
    if ((head.hasZHorz = FindValue("DataViewZHorz", value, lines))) head.zHorz = StrToInt(value);
    if ((head.hasZVert = FindValue("DataViewZVert", value, lines))) head.zVert = StrToInt(value);

    // Every value converts on a plot nobody sees before this one loses anything.
    Rebuild(*ScratchPlot(*this), head, lines);

    LoadBracket bracket(*this);
    // The log follows channels that are about to be replaced.
    if (LoggingActive()) StopLogging();
    Rebuild(*this, head, lines);
  } catch (Exception& e) {
    e.SetMessage("Error Loading Properties - " + e.Message());
    throw;
  }
  propertiesFileName_ = fileName;
  if (OnAfterLoadProperties) OnAfterLoadProperties(this);
}

void TxPlotComponent::SaveAnnotationsToFile(const std::string& fileName) {
  try {
    TStringList lines;
    lines.Add("AnnotationCount = " + std::to_string(AnnotationCount()));
    for (int i = 0; i < AnnotationCount(); ++i) WriteProperties(*Annotation(i), "Annotation" + std::to_string(i), lines);
    lines.SaveToFile(fileName);
  } catch (Exception& e) {
    e.SetMessage("Error Saving Annotations - " + e.Message());
    throw;
  }
}

void TxPlotComponent::LoadAnnotationsFromFile(const std::string& fileName) {
  try {
    TStringList lines;
    lines.LoadFromFile(fileName);
    std::string value;
    int count = 0;
    const bool hasCount = FindValue("AnnotationCount", value, lines);
    if (hasCount) count = StrToInt(value);
    const auto apply = [&](TxPlotComponent& plot, TStringList list) {
      plot.DeleteAllAnnotations();
      for (int i = 0; i < count; ++i)
        ReadProperties(*plot.Annotation(plot.AddAnnotation()), "Annotation" + std::to_string(i), list);
    };
    apply(*ScratchPlot(*this), lines);
    BeginUpdate();
    try {
      apply(*this, lines);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (Exception& e) {
    e.SetMessage("Error Loading Annotations - " + e.Message());
    throw;
  }
}
