#pragma once
// The plot library's colour, font, open and save dialogs. Each Execute shows a fresh dialog
// through the dialog service (tests script the answers) and returns True when the user
// confirmed. The save dialog adds the extension of the chosen filter to a name that lacks it,
// which the plot's image export relies on.
//
// The file name buffer limits, the NUL-separated multi-selection text and the retry with an
// older dialog structure of the original system dialogs have no meaning here: the dialog
// service hands back the list of chosen files as full names.
#include <string>

#include "Component.h"
#include "Graphics.h"
#include "StringList.h"

class TxColorDialog : public TComponent {
public:
  explicit TxColorDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  TColor Color() const { return color_; }
  void SetColor(TColor value) {
    if (value != color_) color_ = value;
  }
  // Shows the colour dialog with Color as its initial colour; on OK Color := the choice.
  // An owner that is no window is no reason to fail: the dialog then has no parent.
  bool Execute();

private:
  TColor color_ = clBlack;
};

class TxFontDialog : public TComponent {
public:
  explicit TxFontDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }
  // On OK takes colour, name, height and style of the choice, and its character set only
  // when the face name changed.
  bool Execute();

private:
  TFont font_;
};

class TxOpenDialog : public TComponent {
public:
  explicit TxOpenDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  std::string FileName;
  std::string Filter;
  std::string DefaultExt;
  bool FileMustExist = false;
  bool AllowMultiSelect = false;
  const TStringList& Files() const { return files_; }
  // Clears Files; without a window among its owners shows nothing and returns False. On OK
  // Files holds the chosen files in order and FileName the first.
  bool Execute();

private:
  TStringList files_;
};

class TxSaveDialog : public TComponent {
public:
  explicit TxSaveDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  std::string FileName;
  std::string Filter;
  std::string DefaultExt;
  int FilterIndex = 1;
  // When set, a typed extension that one of the filter's patterns names is kept whatever
  // filter was chosen ("plot.png" with the bitmap filter stays "plot.png").
  bool KeepKnownExtension = false;
  // The extension of the chosen filter's pattern with its dot (".jpg"); '' when the filter
  // has no such pattern.
  const std::string& ReturnExt() const { return returnExt_; }
  // Without a window among its owners shows nothing and returns False. On OK: FileName,
  // FilterIndex and ReturnExt from the choice; when ReturnExt is neither '' nor ".*", a name
  // whose extension does not match the chosen pattern (case-insensitively) gets ReturnExt
  // appended.
  bool Execute();

  // The patterns of a filter: the parts between "|" that begin with "*", in order.
  static TStringList FilterPatterns(const std::string& filter);
  // The save rule on its own: `fileName` with `returnExt` appended unless it already ends in
  // the extension of `pattern`.
  static std::string ApplyReturnExt(const std::string& fileName, const std::string& returnExt,
                                    const std::string& pattern);

private:
  std::string returnExt_;
};
