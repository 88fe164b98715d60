/*
 * Copies each wrapper's values into a temporary dialog, has DialogService show it, and copies the
 * answer back once the user confirms. Cancelling therefore leaves the colour, the font and the
 * file names as they were, though the open dialog's file list is emptied beforehand. Opening and
 * saving first need an owner window, while the colour and font dialogs do not look for one. After
 * a save, the chosen filter index is matched with the patterns from FilterPatterns, and
 * ApplyReturnExt decides whether the name gets that pattern's extension.
 */
#include "xDialogs.h"

#include <algorithm>
#include <cctype>

#include "Dialogs.h"
#include "FileUtils.h"
#include "PlotControls.h"
#include "PlotPropertyRanges.h"

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char above 127 may be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool TxColorDialog::Execute() {
  TColorDialog dialog;
  dialog.Color = ColorToRGB(color_);
  if (!DialogService().ExecuteColorDialog(dialog)) return false;
  color_ = dialog.Color;
  return true;
}

bool TxFontDialog::Execute() {
  TFontDialog dialog;
  dialog.Font = font_;
  // Kept before font_.Name is overwritten, as the character set test below needs the old name.
  const std::string faceName = font_.Name;
  if (!DialogService().ExecuteFontDialog(dialog)) return false;
  const TFont& chosen = dialog.Font;
  font_.Color = chosen.Color;
  font_.Name = chosen.Name;
  // The height is passed through BoundedPlotFontHeight, so the stored height can differ from the
  // one picked.
  font_.SetHeight(BoundedPlotFontHeight(chosen.Height()));
  // Case is ignored, so going from "Arial" to "ARIAL" keeps the present character set.
  if (Lower(chosen.Name) != Lower(faceName)) font_.Charset = chosen.Charset;
  font_.Style = chosen.Style;
  return true;
}

bool TxOpenDialog::Execute() {
  files_.Clear();
  if (!OwnerWindow(*this)) return false;
  TOpenDialog dialog;
  dialog.FileName = FileName;
  dialog.Filter = Filter;
  dialog.FilterIndex = 1;
  dialog.InitialDir = ".";
  dialog.DefaultExt = DefaultExt;
  dialog.Options = ofHideReadOnly | ofPathMustExist;
  if (FileMustExist) dialog.Options |= ofFileMustExist;
  if (AllowMultiSelect) dialog.Options |= ofAllowMultiSelect;
  if (!DialogService().ExecuteFileDialog(dialog)) return false;
  // An answer that fills just FileName still yields one entry, which makes front() below valid and
  // keeps resize(1) from adding an empty name.
  if (dialog.Files.empty()) dialog.Files.push_back(dialog.FileName);
  if (!AllowMultiSelect) dialog.Files.resize(1);
  for (const std::string& f : dialog.Files) files_.Add(f);
  FileName = dialog.Files.front();
  return true;
}

// "Bitmap|*.bmp|JPEG|*.jpg" gives "*.bmp" and "*.jpg". An empty filter passes through the loop
// once, with an empty part, and gives an empty list.
TStringList TxSaveDialog::FilterPatterns(const std::string& filter) {
  TStringList patterns;
  std::size_t start = 0;
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    const std::string part = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!part.empty() && part[0] == '*') patterns.Add(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return patterns;
}

std::string TxSaveDialog::ApplyReturnExt(const std::string& fileName, const std::string& returnExt,
                                         const std::string& pattern) {
  if (returnExt.empty() || returnExt == ".*") return fileName;
  const std::string ext = ExtractFileExt(fileName);
  // With returnExt ".jpg" and pattern "*.jpg", "plot.JPG" stays as it is, while "plot.v2" has the
  // extension ".v2" and becomes "plot.v2.jpg".
  if (!ext.empty() && Lower("*" + ext) == Lower(pattern)) return fileName;
  return fileName + returnExt;
}

bool TxSaveDialog::Execute() {
  if (!OwnerWindow(*this)) return false;
  TSaveDialog dialog;
  dialog.FileName = FileName;
  dialog.Filter = Filter;
  dialog.FilterIndex = FilterIndex;
  dialog.InitialDir = ".";
  dialog.DefaultExt = DefaultExt;
  dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
  if (!DialogService().ExecuteFileDialog(dialog)) return false;
  FileName = dialog.FileName;
  FilterIndex = dialog.FilterIndex;
  const TStringList patterns = FilterPatterns(Filter);
  returnExt_.clear();
  std::string pattern;
  // FilterIndex counts from 1: index 2 takes patterns[1], and "*.jpg" without its star becomes
  // ".jpg". An index outside the list leaves both strings empty, and ApplyReturnExt then returns
  // the name unchanged.
  if (FilterIndex >= 1 && patterns.Count() >= FilterIndex) {
    pattern = patterns[FilterIndex - 1];
    returnExt_ = pattern.substr(1);
  }
  const std::string typed = Lower("*" + ExtractFileExt(FileName));
  bool known = false;
  // A name without an extension gives "*" and skips the search, as does KeepKnownExtension being
  // off; known then stays false and the chosen filter decides.
  for (int i = 0; KeepKnownExtension && typed != "*" && i < patterns.Count(); ++i)
    known = known || Lower(patterns[i]) == typed;
  if (!known) FileName = ApplyReturnExt(FileName, returnExt_, pattern);
  return true;
}
