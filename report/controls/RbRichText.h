#pragma once
// Text controls whose text may run over the band and the next pages: TRbCustomRichText lays
// its text out at the box width (TRbFormatRange) and prints the lines that fit from
// ResumeCharIndex; with AutoStretch it grows the band in steps of 50 units until the text fits
// or the page is full, and the rest continues on the next page. TRbDBRichText takes its text
// from a memo field for every record; an RTF text is reduced to its text and line breaks.
// While the report exports, each print's lines go to the filter as text lines in the control's
// font, at their places in the box as it grew (a label's lines go the same way).
#include <string>

#include "PersistentFont.h"
#include "RbFormatRange.h"
#include "RbPrintable.h"

class TDataSet;
class TField;

class TRbCustomRichText : public TRbPrintable {
public:
  explicit TRbCustomRichText(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  void SetText(const std::string& text) { range_.SetText(text); }
  std::string Text() const { return range_.Text(); }
  TFont Font;
  bool AutoStretch = false;
  int ResumeCharIndex = 0;

  void PrintAt(int offsetX, int offsetY) override;
  // Where the text stands: a print that placed characters moves it on.
  long Progress() const override { return ResumeCharIndex; }
  // Called when a print on a page of its own placed nothing: raises ERbError naming the
  // control, since the rest of the text would be lost.
  void PrintClipped(int offsetX, int offsetY) override;
  bool GrowsWithContent() const override { return true; }
  // The height the whole text needs at the box width, in screen pixels, at most the page's
  // printable height.
  void GetExpandedHeight(double& height) override;
  void PaintDesign(TCanvas& canvas) override;

  // The stream face of Font ("Font.Name" ...), brought up to date with Font when asked for.
  TPersistentFont* FontObject() const;

protected:
  TRbFormatRange& Range() { return range_; }

private:
  void ExportLines(const TRect& target, int startChar);
  TRbFormatRange range_;
  mutable TPersistentFont fontData_;
};

class TRbDBRichText : public TRbCustomRichText {
public:
  explicit TRbDBRichText(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TDataSet* DataSet = nullptr;
  std::string DataField;
  TField* BoundField() const { return boundField_; }

  void PrepareToPrint() override;
  void EndPrinting() override;
  void PrintAt(int offsetX, int offsetY) override;
  void GetExpandedHeight(double& height) override;
  void GetFieldString(std::string& text) override;

private:
  void LoadField();
  TField* boundField_ = nullptr;
};
