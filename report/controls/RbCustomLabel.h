#pragma once
// The text pipeline every text control shares: the text (PrintText, or the Lines of a memo) is
// broken into lines that fit the control's width on the reference device, the control may
// widen itself to its longest line (AutoSize), the lines print one below the other from the
// top of their cells, a band grows for lines that do not fit (AutoStretch) and the rest
// continues on the next page; an export filter gets a background shape and every line.
#include <functional>
#include <string>
#include <vector>

#include "PersistentFont.h"
#include "RbPrintable.h"

enum TRbBiDiMode : std::uint8_t { rbBdLeftToRight, rbBdRightToLeft };

class TRbCustomLabel : public TRbPrintable {
public:
  explicit TRbCustomLabel(TComponent* owner = nullptr);
  ~TRbCustomLabel() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return caption_; }
  // Stores the text as Caption and PrintText, rebuilds the lines and repaints.
  void SetCaption(const std::string& caption);
  // The text the next print prints.
  std::string PrintText;
  // The source lines of a memo or of a DB text bound to a memo field.
  std::vector<std::string> Lines;
  // The lines after breaking (WrapLines).
  std::vector<std::string> WrappedLines;
  // The next line to print while the control continues on a following page.
  int NextLine = 0;

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  // Stores the flag alone: no new layout until the text or the size changes.
  void StoreAutoSize(bool value) { autoSize_ = value; }
  bool AutoStretch() const { return autoStretch_; }
  void SetAutoStretch(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TRbBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TRbBiDiMode value);

  const TFont& Font() const { return font_.Value(); }
  TPersistentFont* FontObject() const { return const_cast<TPersistentFont*>(&font_); }
  void SetFont(const TFont& font);
  void SetFontObject(TPersistentFont* font) {
    if (font) SetFont(font->Value());
  }
  // Takes the report's font when the control joins a report; setting the font clears it.
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);

  // May replace the text just before it prints (this print only).
  std::function<void(TRbCustomLabel& sender, std::string& value)> OnPrint;

  // A "FontSize" read from a stored form (0 until one is read); applied after loading.
  int StoredFontSize = 0;

  // The text is a text value as written (a name, an identifier, a note): an export that tells
  // numbers from texts keeps it a text even where it reads as a number ("007", "3,5", "1E5").
  // Set for a label filled with such a text; a DB text bound to a stored text or memo field is
  // one by itself. Not stored with the form.
  bool HoldsTextValue = false;
  virtual bool PrintsTextValue() const { return HoldsTextValue; }

  // True when the control prints PrintText, false when it prints Lines.
  virtual bool UsesCaptionText() const { return true; }
  // Rebuilds WrappedLines (nothing while the control has no parent).
  virtual void WrapLines();
  // Breaks one text into lines as wide as the control at most (appended to `lines`).
  void BreakText(const std::string& text, std::vector<std::string>& lines) const;
  // The alignment the text prints with: mirrored under right-to-left reading.
  TAlignment DrawAlignment() const;

  void SetName(const std::string& name) override;
  void SetParent(TRbControl* parent) override;
  void SetAlignment(TAlignment alignment) override;
  void PrepareToPrint() override;
  void PrintAt(int offsetX, int offsetY) override;
  long Progress() const override { return progress_; }
  void PrintClipped(int offsetX, int offsetY) override;
  void PaintDesign(TCanvas& canvas) override;
  void DefineProperties(TFiler& filer) override;

protected:
  void Loaded() override;
  // Whether the control's alignment is mirrored under right-to-left reading.
  virtual bool MirrorsAlignment() const { return true; }
  // The text width as the wrapping measures it (design pixels at the report's zoom).
  int MeasureWidth(const std::string& text) const;
  // The height of a line as the band measures it: "W" at the report's zoom.
  int LineHeightPixels() const;
  // What a print of the label does (the controls that set PrintText first call it).
  void PrintLabel(int offsetX, int offsetY);

private:
  void BreakParagraph(std::string text, std::vector<std::string>& lines) const;
  void RefreshLines();
  // Sets one of the size's lengths in design pixels.
  void SetPixelLength(int index, int pixels);

  std::string caption_;
  TPersistentFont font_;
  bool parentFont_ = true;
  bool autoSize_ = true;
  bool autoStretch_ = false;
  bool wordWrap_ = true;
  TRbBiDiMode biDiMode_ = rbBdLeftToRight;
  bool sizingInProgress_ = false;
  bool settingFont_ = false;
  bool printOneLine_ = false;  // the next line prints whether it fits or not
  long progress_ = 0;
};
