#pragma once
// The plot configuration files "def~plt%d.cfg" (a plot's design, put there at every start)
// and "user~plt%d.cfg" (the operator's looks): profile files with the sections "TEXT",
// "GENERAL", "AXIS_k" (one per axis, X axes first) and "LINE_k" (one per listed line), each
// font as a group of six keys ("<prefix>_Charset", "_Color", "_Name", "_Pitch", "_Size",
// "_Style").
//
// Writing updates the file in place: keys and sections the program does not write (also the
// "LINE_k" sections of lines a plot no longer lists) stay as they are. Reading takes each
// key's default for a missing key or a value that does not convert; a value outside its range
// also takes the default, with a log line, so no file can stop the program.
#include <functional>
#include <string>
#include <vector>

#include "GraphOptions.h"

class TxXYPlot;

// Receives the log lines of values refused while reading.
using TPlotConfigLog = std::function<void(const std::string& line)>;

// Writes every key of the working copy; the file is replaced atomically, unless it holds every
// key as written already (then it is left as it is). Raises EIniFileException when the file
// cannot be written.
void WriteConfigFile(const TGraphOptions& options, const std::string& fileName);
// Reads every key into the working copy; the number of axis and line sections read is the
// number of axes and lines the working copy already has. A missing file reads as all defaults.
void ReadConfigFile(TGraphOptions& options, const std::string& fileName, const TPlotConfigLog& log = {});

// The working copy of `plot` written to `fileName`. Returns true.
bool SaveGraphSettings(TxXYPlot& plot, const std::vector<int>& lines, const std::string& fileName, bool autoScale);
// The file read into `plot` (the working copy filled from the plot, then from the file, then
// applied); `autoScale` receives the file's "Auto_scale". Returns true; a file that exists but
// cannot be read is logged, leaves the plot unchanged and returns false.
bool LoadGraphSettings(TxXYPlot& plot, const std::vector<int>& lines, const std::string& fileName, bool& autoScale,
                       const TPlotConfigLog& log = {});
