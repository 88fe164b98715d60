/*
 * Moves a plot's looks between a TGraphOptions working copy and a profile file. Saving fills the
 * copy from the plot and writes it key by key; loading fills the copy from the plot, overwrites it
 * from the file through ConfigReader and applies it to the plot last. Section and key names are
 * spelled out separately in the writer and the reader, so a change to one needs the same change in
 * the other.
 */
#include "PlotConfigFile.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "DatasetHelpers.h"
#include "IniFile.h"
#include "PlotComponent.h"

namespace {

constexpr const char* kTextKey = "TEXT";
constexpr const char* kGeneral = "GENERAL";

// Counting starts at 0, so the first axis is AXIS_0 and the first line LINE_0.
std::string AxisSection(std::size_t k) { return "AXIS_" + std::to_string(k); }
std::string LineSection(std::size_t k) { return "LINE_" + std::to_string(k); }

// Reads typed values and replaces unusable ones, reporting each replacement through Note. It keeps
// references to the file and the log function, so both must outlive it.
class ConfigReader {
public:
  ConfigReader(const TMemIniFile& ini, const TPlotConfigLog& log) : ini_(ini), log_(log) {}

  // A text of at most kMaxText bytes; a longer one (a damaged or foreign file) is cut at a
  // character boundary with a log line, so that no caption grows past what a plot can lay out.
  std::string Text(const std::string& section, const std::string& key, const std::string& def) const {
    std::string value = ini_.ReadString(section, key, def);
    if (value.size() <= kMaxText) return value;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back to a byte
    // that starts one. If a two-byte character fills bytes 254 and 255, the cut drops from 255 to
    // 254 and the whole character goes.
    std::size_t cut = kMaxText;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    Note(ShortFileName() + ": [" + section + "] " + key + " is " + std::to_string(value.size()) + " bytes long; its first " +
         std::to_string(cut) + " are used");
    value.resize(cut);
    return value;
  }
  bool Bool(const std::string& section, const std::string& key, bool def) const {
    return ini_.ReadBool(section, key, def);
  }
  int Integer(const std::string& section, const std::string& key, int def) const {
    return ini_.ReadInteger(section, key, def);
  }
  // An integer in low..high; anything else outside takes the default with a log line.
  int Ranged(const std::string& section, const std::string& key, int def, int low, int high) const {
    // A missing key yields `def` here, which passes the check without a log line as long as the
    // default lies within the range.
    const int value = ini_.ReadInteger(section, key, def);
    if (value >= low && value <= high) return value;
    Refused(section, key, std::to_string(value), std::to_string(def));
    return def;
  }
  double Float(const std::string& section, const std::string& key, double def) const {
    const double value = ini_.ReadFloat(section, key, def);
    // Refuses infinities and NaN, which would otherwise reach the plot as axis limits.
    if (std::isfinite(value)) return value;
    Refused(section, key, ini_.ReadString(section, key, ""), "0");
    return def;
  }
  // Missing keys fall back to DefaultGraphFont, not to what `font` held before, so every field
  // listed here is overwritten. The six suffixes must match those in WriteFontKeys.
  void Font(const std::string& section, const std::string& prefix, TGraphFont& font) const {
    const TGraphFont def = DefaultGraphFont();
    font.Font.Charset = Ranged(section, prefix + "_Charset", def.Font.Charset, 0, 255);
    font.Font.Color = Integer(section, prefix + "_Color", def.Font.Color);
    font.Font.Name = Text(section, prefix + "_Name", def.Font.Name);
    font.Pitch = Ranged(section, prefix + "_Pitch", def.Pitch, 0, 2);
    font.Font.SetSize(Ranged(section, prefix + "_Size", def.Font.Size(), 1, 1000));
    font.Font.Style = static_cast<TFontStyles>(Ranged(section, prefix + "_Style", 0, 0, 15));
  }

private:
  static constexpr std::size_t kMaxText = 255;

  std::string ShortFileName() const { return std::filesystem::path(ini_.FileName()).filename().string(); }
  // The quoted value is cut to kMaxText bytes to keep a damaged file from flooding the log.
  void Refused(const std::string& section, const std::string& key, const std::string& value,
               const std::string& def) const {
    Note(ShortFileName() + ": [" + section + "] " + key + " = " + value.substr(0, kMaxText) + " is out of range; " + def +
         " is used instead");
  }
  void Note(const std::string& line) const {
    // An empty log function sends the line to the program's log instead.
    if (log_)
      log_(line);
    else
      ProgramLog().LogLine(line);
  }

  const TMemIniFile& ini_;
  const TPlotConfigLog& log_;
};

void WriteFontKeys(TMemIniFile& ini, const std::string& section, const std::string& prefix, const TGraphFont& font) {
  ini.WriteInteger(section, prefix + "_Charset", font.Font.Charset);
  ini.WriteInteger(section, prefix + "_Color", font.Font.Color);
  ini.WriteString(section, prefix + "_Name", font.Font.Name);
  ini.WriteInteger(section, prefix + "_Pitch", font.Pitch);
  ini.WriteInteger(section, prefix + "_Size", font.Font.Size());
  ini.WriteInteger(section, prefix + "_Style", static_cast<int>(font.Font.Style));
}

}  // namespace

// Starts from the file's present content, sets the keys in memory and writes to disk at the end,
// which is how unknown keys and sections survive.
void WriteConfigFile(const TGraphOptions& o, const std::string& fileName) {
  TMemIniFile ini(fileName);
  std::error_code absent;
  // The error_code overload does not throw; a path that cannot be examined counts as absent, and
  // the file is then written.
  const bool existed = std::filesystem::is_regular_file(fileName, absent);
  // Must be taken before the first Write call, as it is compared with the text after the last one.
  const std::string before = ini.Text();
  ini.WriteString(kTextKey, "Title_Text", o.TitleCaption);
  ini.WriteString(kTextKey, "Subtitle_text", o.SubtitleCaption);
  ini.WriteBool(kTextKey, "Title_vis", o.TitleVisible);
  ini.WriteBool(kTextKey, "Subtitle_vis", o.SubtitleVisible);
  ini.WriteBool(kTextKey, "Legend_vis", o.LegendVisible);
  ini.WriteBool(kTextKey, "Labels_vis", o.OtherLabelsVisible);
  WriteFontKeys(ini, kTextKey, "Title_font", o.TitleLabelFont);
  WriteFontKeys(ini, kTextKey, "Subtitle_font", o.SubtitleLabelFont);
  WriteFontKeys(ini, kTextKey, "Legend_font", o.LegendFont);
  WriteFontKeys(ini, kTextKey, "Labels_font", o.OtherLabelsFont);

  ini.WriteInteger(kGeneral, "Background", o.PlotBackColor);
  ini.WriteInteger(kGeneral, "Orientation", o.PlotOrientation);
  ini.WriteBool(kGeneral, "Grid_vis", o.GridVisible);
  ini.WriteInteger(kGeneral, "Grid_color", o.GridColor);
  ini.WriteBool(kGeneral, "Auto_scale", o.AutoScale);

  // Only as many sections are written as the working copy has axes; higher AXIS_k sections already
  // in the file are not removed.
  for (std::size_t k = 0; k < o.Axes.size(); ++k) {
    const AxisRec& axis = o.Axes[k];
    const std::string section = AxisSection(k);
    ini.WriteFloat(section, "Minimum", axis.Min);
    ini.WriteFloat(section, "Maximum", axis.Max);
    WriteFontKeys(ini, section, "Font", axis.Font);
    ini.WriteInteger(section, "Scale", axis.ScaleType);
  }
  for (std::size_t k = 0; k < o.LineRecs.size(); ++k) {
    const LineRec& line = o.LineRecs[k];
    const std::string section = LineSection(k);
    ini.WriteBool(section, "Line_vis", line.LineVisible);
    ini.WriteInteger(section, "LineColor", line.Color);
    ini.WriteInteger(section, "Line_size", line.LineWidth);
    ini.WriteBool(section, "Marker_vis", line.MarkersVisible);
    ini.WriteInteger(section, "Marker_size", line.MarkersSize);
    ini.WriteBool(section, "Marker_hollow", line.MarkersHollow);
    ini.WriteInteger(section, "Marker_shape", line.MarkersStyle);
  }
  // A file that holds these looks already (a plot's design at every start) is left alone.
  if (existed && ini.Text() == before) return;
  ini.UpdateFile();
}

// An EFOpenError from here is handled in LoadGraphSettings; other callers must expect it. By then
// the working copy may be partly overwritten.
void ReadConfigFile(TGraphOptions& o, const std::string& fileName, const TPlotConfigLog& log) {
  const TMemIniFile ini(fileName);
  const ConfigReader r(ini, log);
  o.TitleCaption = r.Text(kTextKey, "Title_Text", "Vantorq Engineering Labs");
  o.SubtitleCaption = r.Text(kTextKey, "Subtitle_text", "");
  o.TitleVisible = r.Bool(kTextKey, "Title_vis", true);
  o.SubtitleVisible = r.Bool(kTextKey, "Subtitle_vis", true);
  o.LegendVisible = r.Bool(kTextKey, "Legend_vis", true);
  o.OtherLabelsVisible = r.Bool(kTextKey, "Labels_vis", true);
  r.Font(kTextKey, "Title_font", o.TitleLabelFont);
  r.Font(kTextKey, "Subtitle_font", o.SubtitleLabelFont);
  r.Font(kTextKey, "Legend_font", o.LegendFont);
  // Written as "Labels_font": names match without regard to case.
  r.Font(kTextKey, "Labels_Font", o.OtherLabelsFont);

  o.PlotBackColor = r.Integer(kGeneral, "Background", 12615680);
  o.PlotOrientation = r.Ranged(kGeneral, "Orientation", 1, 0, 1);
  o.GridVisible = r.Bool(kGeneral, "Grid_vis", true);
  o.GridColor = r.Integer(kGeneral, "Grid_color", 0);
  o.AutoScale = r.Bool(kGeneral, "Auto_scale", true);

  // The loop bounds come from the working copy, not from the file: with empty Axes and LineRecs no
  // axis or line section would be read.
  for (std::size_t k = 0; k < o.Axes.size(); ++k) {
    AxisRec& axis = o.Axes[k];
    const std::string section = AxisSection(k);
    axis.Min = r.Float(section, "Minimum", 0);
    // With both keys missing, minimum and maximum are both 0.
    axis.Max = r.Float(section, "Maximum", 0);
    r.Font(section, "Font", axis.Font);
    axis.ScaleType = static_cast<std::uint8_t>(r.Ranged(section, "Scale", 0, 0, 1));
  }
  for (std::size_t k = 0; k < o.LineRecs.size(); ++k) {
    LineRec& line = o.LineRecs[k];
    const std::string section = LineSection(k);
    line.LineVisible = r.Bool(section, "Line_vis", true);
    line.Color = r.Integer(section, "LineColor", 0);
    // The range check comes before the narrowing cast: a Line_size of 300 would wrap to 44 in
    // eight bits, but it is refused and 2 is used.
    line.LineWidth = static_cast<std::uint8_t>(r.Ranged(section, "Line_size", 2, 0, 255));
    line.MarkersVisible = r.Bool(section, "Marker_vis", true);
    line.MarkersSize = static_cast<std::uint8_t>(r.Ranged(section, "Marker_size", 3, 0, 255));
    line.MarkersHollow = r.Bool(section, "Marker_hollow", false);
    line.MarkersStyle = static_cast<std::uint8_t>(r.Ranged(section, "Marker_shape", 0, 0, 11));
  }
}

// The result is always true; a file that cannot be written shows up as an exception from
// WriteConfigFile.
bool SaveGraphSettings(TxXYPlot& plot, const std::vector<int>& lines, const std::string& fileName, bool autoScale) {
  TGraphOptions options;
  options.LoadFromPlot(plot, lines, autoScale);
  WriteConfigFile(options, fileName);
  return true;
}

bool LoadGraphSettings(TxXYPlot& plot, const std::vector<int>& lines, const std::string& fileName, bool& autoScale,
                       const TPlotConfigLog& log) {
  TGraphOptions options;
  // Gives the working copy its axes and lines, which ReadConfigFile needs to know how many
  // sections to read.
  options.LoadFromPlot(plot, lines, autoScale);
  try {
    // Only EFOpenError is caught; any other exception passes on to the caller.
    ReadConfigFile(options, fileName, log);
  } catch (const EFOpenError& e) {
    // A file that exists but cannot be read leaves the plot as it is.
    const std::string line = "Plot settings not read: " + e.Message();
    if (log)
      log(line);
    else
      ProgramLog().LogLine(line);
    return false;
  }
  // Reached only after the whole file was read, so on failure neither the plot nor `autoScale` has
  // changed.
  options.ApplyToPlot(plot, lines, autoScale);
  return true;
}
