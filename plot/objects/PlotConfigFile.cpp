// The plot configuration file and the annotations file: "Name = Value" lines, objects in
// sections named by kind and index ("Channel0.Color = ..."), the plot's own lines last. A
// load files every line under its section first (PlotConfigSections), so each object reads
// its own lines wherever they stand; numbers are checked against their ranges
// (PlotPropertyRanges) before they are set, and every refused value names its line.
//
// Loading converts the whole file on a scratch plot of the same class first; only when that
// succeeds is the plot itself rebuilt, so a bad value never leaves a half-deleted plot.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <limits>
#include <memory>
#include <vector>

#include "Exceptions.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "PlotAnnotation.h"
#include "PlotChannelCustom.h"
#include "PlotComponent.h"
#include "PlotConfigSections.h"
#include "PlotFileText.h"
#include "PersistentFont.h"
#include "PlotPropertyRanges.h"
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

// The most objects of each kind a file may ask for: more than a plot can lay out or tell apart
// on a screen. A larger count is refused before anything is built.
constexpr int kMaxOfKind[ckKindCount] = {256, 64, 64, 16, 16, 64, 256, 16, 64, 256};
constexpr int kMaxAnnotations = 1000;
// Lines of unknown names reported from one file.
constexpr int kSkippedLinesReported = 20;
// Corners of one polygon annotation.
constexpr int kMaxPolygonCorners = 10000;

// What the file says besides the sections, all converted before anything changes.
struct TxPlotConfigHead {
  int counts[ckKindCount] = {};
  bool hasZHorz = false, hasZVert = false;
  int zHorz = 0, zVert = 0;
};

[[noreturn]] void RefuseLine(const std::string& line, const std::string& why) {
  throw Exception("Line \"" + line + "\": " + why);
}

// A count line's value: refused, naming the line, when it does not convert, is negative or is
// more than `most`.
int CountValue(const std::string& line, const std::string& value, int most) {
  std::int64_t count = 0;
  if (!TryStrToInt64(value, count)) RefuseLine(line, "a count is a whole number from 0 to " + std::to_string(most));
  if (count > most) throw Exception("Line \"" + line + "\": a plot shows " + std::to_string(most) + " at most");
  if (count < 0) throw Exception("Line \"" + line + "\": a count is never negative");
  return static_cast<int>(count);
}

// A Z order from its head line, refused naming the line when it does not convert.
int HeadInteger(const std::string& line, const std::string& name, const std::string& value) {
  int v = 0;
  if (!TryStrToInt(value, v))
    RefuseLine(line, name + " is a whole number between " + std::to_string(std::numeric_limits<int>::min()) +
                         " and " + std::to_string(std::numeric_limits<int>::max()));
  return v;
}

// The head of the file: "File Type", the ten counts and the two Z orders. Each is the first
// line of its name anywhere in the file, as the saver writes them at the top.
constexpr int kHeadNames = 1 + ckKindCount + 2;
constexpr int kFileTypeLine = 0, kZHorzLine = 1 + ckKindCount, kZVertLine = 2 + ckKindCount;

std::string HeadName(int which) {
  if (which == kFileTypeLine) return "File Type";
  if (which == kZHorzLine) return "DataViewZHorz";
  if (which == kZVertLine) return "DataViewZVert";
  return std::string(kKindWords[which - 1]) + "Count";
}

TxPlotConfigSections ConfigSections() {
  std::vector<TxPlotConfigSections::Kind> kinds;
  for (int kind = 0; kind < ckKindCount; ++kind) kinds.push_back({kKindWords[kind], kMaxOfKind[kind]});
  std::vector<std::string> names;
  for (int n = 0; n < kHeadNames; ++n) names.push_back(HeadName(n));
  return TxPlotConfigSections(std::move(kinds), std::move(names));
}

// The file type checked and the counts and Z orders converted: the one reading of them that
// every caller shares.
TxPlotConfigHead ReadHead(const TxPlotConfigSections& file) {
  std::string line, value;
  if (!file.HeadLine(kFileTypeLine, line, value) || !SameText(value, "Plot Config"))
    throw Exception("Incompatible Plot Configuration File Type");
  TxPlotConfigHead head;
  for (int kind = 0; kind < ckKindCount; ++kind)
    if (file.HeadLine(1 + kind, line, value)) head.counts[kind] = CountValue(line, value, kMaxOfKind[kind]);
  if ((head.hasZHorz = file.HeadLine(kZHorzLine, line, value)))
    head.zHorz = HeadInteger(line, HeadName(kZHorzLine), value);
  if ((head.hasZVert = file.HeadLine(kZVertLine, line, value)))
    head.zVert = HeadInteger(line, HeadName(kZVertLine), value);
  return head;
}

// The published property a dotted name reaches from `object`, or nullptr; `at` is left at
// the object that holds it.
const TPropInfo* PropertyAt(const TPersistent& object, const std::string& name, const TPersistent*& at) {
  at = &object;
  std::size_t from = 0;
  for (std::size_t dot; (dot = name.find('.', from)) != std::string::npos; from = dot + 1) {
    at = GetObjectProperty(*at, name.substr(from, dot - from));
    if (!at) return nullptr;
  }
  return at->ClassInfo().FindProperty(name.substr(from));
}

// A number outside its property's range, not finite or not a number at all, and an ordinal
// outside the values its property takes, are refused naming the line.
void CheckValue(const TPersistent& object, const std::string& name, const std::string& value,
                const std::string& line) {
  const TPersistent* holder = nullptr;
  const TPropInfo* p = PropertyAt(object, name, holder);
  if (!p || !p->HasSetter()) return;
  const bool ordinal = p->Kind == tkInteger || p->Kind == tkChar || p->Kind == tkEnumeration;
  if (!ordinal && p->Kind != tkFloat) return;
  double lowest = ordinal ? static_cast<double>(p->MinValue) : -HUGE_VAL;
  double highest = ordinal ? static_cast<double>(p->MaxValue) : HUGE_VAL;
  TxPlotPropertyRange range;
  if (dynamic_cast<const TPersistentFont*>(holder)) {
    // A font's size, bounded as the editor's font dialog bounds it.
    const int limit = SameText(p->Name, "Height") ? kPlotFontHeightLimit
                      : SameText(p->Name, "Size") ? kPlotFontSizeLimit
                                                  : 0;
    if (limit > 0) {
      lowest = -limit;
      highest = limit;
    }
  } else if (PlotPropertyRange(p->Name, range)) {
    lowest = std::max(lowest, range.Lowest);
    highest = std::min(highest, range.Highest);
  }
  const std::string between = FloatToStr(lowest) + " and " + FloatToStr(highest);
  double v = 0;
  if (p->Kind == tkFloat) {
    std::string text = value;
    if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    if (!TryStrToFloat(text, v, plotfile::PointSettings()) || !std::isfinite(v))
      RefuseLine(line, p->Name + (std::isfinite(lowest) ? " is between " + between : " is a finite number"));
  } else {
    // 32 bits, as the setter reads it.
    int i = 0;
    if (!TryStrToInt(value, i)) RefuseLine(line, p->Name + " is a whole number between " + between);
    v = i;
  }
  if (!(v >= lowest && v <= highest)) RefuseLine(line, p->Name + " is between " + between);
}

// Sets the property; a value its setter refuses is refused naming the line.
void SetLine(TPersistent& object, const std::string& name, const std::string& value, const std::string& line) {
  try {
    SetPropertyFromText(object, name, value);
  } catch (const Exception& e) {
    RefuseLine(line, e.Message());
  }
}

// One "Name = Value" line set on `object`; in a section the name's first part (the section)
// is dropped.
void ApplyLine(TPersistent& object, const std::string& line, bool inSection) {
  std::string name, value;
  SplitAt(line, '=', name, value);
  if (inSection) name.erase(0, name.find('.') + 1);
  CheckValue(object, name, value, line);
  SetLine(object, name, value, line);
}

// Deletes the plot's objects (toolbars and the title stay) and builds them again, each from
// its own section wherever its lines stand in the file, then gives the remaining lines to the
// plot itself.
void Rebuild(TxPlotComponent& plot, const TxPlotConfigHead& head, const TxPlotConfigSections& file) {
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
  std::vector<int> used(ckKindCount, 0);
  for (int kind = 0; kind < ckKindCount; ++kind) {
    for (int i = 0; i < head.counts[kind]; ++i) {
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
      if (!object) break;
      used[static_cast<std::size_t>(kind)] = i + 1;
      for (int at = 0; at < file.SectionLineCount(kind, i); ++at) ApplyLine(*object, file.SectionLine(kind, i, at), true);
    }
  }
  file.ForEachOtherLine(used, [&plot](const std::string& line) { ApplyLine(plot, line, false); });
}

TFormatSettings PointDecimals() {
  TFormatSettings settings = DefaultFormatSettings();
  settings.DecimalSeparator = '.';
  return settings;
}

// A polygon annotation's corners follow its properties, two lines each:
// "Annotation0.Corner0.X = 1.5" and "Annotation0.Corner0.Y = 2".
void WriteCorners(const TxPlotAnnotation& annotation, const std::string& section, TStringList& lines) {
  const TFormatSettings decimals = PointDecimals();
  for (int k = 0; k < annotation.PolygonPointCount(); ++k) {
    const std::string corner = section + ".Corner" + std::to_string(k);
    lines.Add(corner + ".X = " + FloatToStr(annotation.PolygonPoint(k).X, decimals));
    lines.Add(corner + ".Y = " + FloatToStr(annotation.PolygonPoint(k).Y, decimals));
  }
}

// "Corner<k>.X" or "Corner<k>.Y": k and the axis; false for any other name.
bool CornerName(const std::string& name, long long& index, bool& isX) {
  if (name.size() < 9 || strncasecmp(name.c_str(), "Corner", 6) != 0) return false;
  std::size_t at = 6;
  index = 0;
  while (at < name.size() && isdigit(static_cast<unsigned char>(name[at])) && index < 1000000000)
    index = index * 10 + (name[at++] - '0');
  if (at == 6 || at + 2 != name.size() || name[at] != '.') return false;
  const char axis = static_cast<char>(toupper(static_cast<unsigned char>(name[at + 1])));
  if (axis != 'X' && axis != 'Y') return false;
  isX = axis == 'X';
  return true;
}

// Applies one annotation's section, its corners included.
void ReadAnnotationSection(TxPlotAnnotation& annotation, const TxPlotConfigSections& file, int index) {
  const TFormatSettings decimals = PointDecimals();
  std::vector<TxPlotAnnotationPoint> corners;
  for (int at = 0; at < file.SectionLineCount(0, index); ++at) {
    const std::string line = file.SectionLine(0, index, at);
    std::string name, value;
    SplitAt(line, '=', name, value);
    name.erase(0, name.find('.') + 1);
    long long cornerIndex = 0;
    bool isX = false;
    if (!CornerName(name, cornerIndex, isX)) {
      CheckValue(annotation, name, value, line);
      SetLine(annotation, name, value, line);
      continue;
    }
    const auto have = static_cast<long long>(corners.size());
    if (cornerIndex > have || cornerIndex < have - 1 || cornerIndex >= kMaxPolygonCorners)
      throw Exception("Line \"" + line + "\": corners are numbered from 0 in order, " +
                      std::to_string(kMaxPolygonCorners) + " at most");
    if (cornerIndex == have) corners.push_back({0, 0});
    std::string text = value;
    if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    double v = 0;
    if (!TryStrToFloat(text, v, decimals) || !std::isfinite(v)) RefuseLine(line, "a corner is a finite number");
    (isX ? corners.back().X : corners.back().Y) = v;
  }
  if (!corners.empty() || annotation.PolygonPointCount() > 0) {
    annotation.ClearPolygonPoints();
    for (const TxPlotAnnotationPoint& corner : corners) annotation.AddPoint(corner.X, corner.Y);
  }
}

// The points of each channel, with the channel's class.
struct KeptPoints {
  std::string className;
  std::vector<TxPlotDataPoint> points;
};

std::vector<KeptPoints> TakePoints(const TxPlotComponent& plot) {
  std::vector<KeptPoints> kept(static_cast<std::size_t>(plot.ChannelCount()));
  for (int i = 0; i < plot.ChannelCount(); ++i) {
    const TxPlotChannelCustom& channel = *plot.Channel(i);
    KeptPoints& k = kept[static_cast<std::size_t>(i)];
    k.className = channel.ClassName();
    k.points.reserve(static_cast<std::size_t>(channel.Count()));
    for (int p = 0; p < channel.Count(); ++p) k.points.push_back(channel.GetPoint(p));
  }
  return kept;
}

void GivePoints(TxPlotComponent& plot, const std::vector<KeptPoints>& kept) {
  const int both = std::min(plot.ChannelCount(), static_cast<int>(kept.size()));
  for (int i = 0; i < both; ++i) {
    TxPlotChannelCustom& channel = *plot.Channel(i);
    const KeptPoints& k = kept[static_cast<std::size_t>(i)];
    if (k.points.empty() || channel.ClassName() != k.className) continue;
    for (const TxPlotDataPoint& p : k.points) channel.AddPoint(p.Null, p.Empty, p.X, p.Y);
  }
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
    TxPlotConfigSections file = ConfigSections();
    file.LoadFromFile(fileName);
    const TxPlotConfigHead head = ReadHead(file);

    // Every value converts on a plot nobody sees before this one loses anything. The lines
    // skipped there are reported (a few of them); the same lines again on the plot are not.
    {
      TPropertyTextLogLimit fewLines(kSkippedLinesReported);
      Rebuild(*ScratchPlot(*this), head, file);
    }
    TPropertyTextLogLimit quiet(0, false);

    LoadBracket bracket(*this);
    // The log follows channels that are about to be replaced.
    if (LoggingActive()) StopLogging();
    // The file holds no points: a channel it keeps (same index, same class) keeps its own.
    std::vector<KeptPoints> kept = TakePoints(*this);
    Rebuild(*this, head, file);
    GivePoints(*this, kept);
  } catch (Exception& e) {
    e.SetMessage("Error Loading Properties - " + e.Message());
    throw;
  }
  propertiesFileName_ = fileName;
  if (OnAfterLoadProperties) OnAfterLoadProperties(this);
}

int TxPlotComponent::PlotConfigChannelCount(const std::string& fileName) {
  TxPlotConfigSections file = ConfigSections();
  file.LoadFromFile(fileName);
  return ReadHead(file).counts[ckChannel];
}

void TxPlotComponent::SaveAnnotationsToFile(const std::string& fileName) {
  try {
    TStringList lines;
    lines.Add("AnnotationCount = " + std::to_string(AnnotationCount()));
    for (int i = 0; i < AnnotationCount(); ++i) {
      const std::string section = "Annotation" + std::to_string(i);
      WriteProperties(*Annotation(i), section, lines);
      WriteCorners(*Annotation(i), section, lines);
    }
    lines.SaveToFile(fileName);
  } catch (Exception& e) {
    e.SetMessage("Error Saving Annotations - " + e.Message());
    throw;
  }
}

void TxPlotComponent::LoadAnnotationsFromFile(const std::string& fileName) {
  try {
    TxPlotConfigSections file({{"Annotation", kMaxAnnotations}}, {"AnnotationCount"});
    file.LoadFromFile(fileName);
    std::string line, value;
    int count = 0;
    if (file.HeadLine(0, line, value)) count = CountValue(line, value, kMaxAnnotations);
    const auto apply = [&](TxPlotComponent& plot) {
      plot.DeleteAllAnnotations();
      for (int i = 0; i < count; ++i) ReadAnnotationSection(*plot.Annotation(plot.AddAnnotation()), file, i);
    };
    {
      TPropertyTextLogLimit fewLines(kSkippedLinesReported);
      apply(*ScratchPlot(*this));
    }
    TPropertyTextLogLimit quiet(0, false);
    BeginUpdate();
    try {
      apply(*this);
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
