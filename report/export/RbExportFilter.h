#pragma once
// The export filter interface: a report run hands every piece of page content to a filter,
// which writes a file of its own format. The report calls BeginExport once (unless the filter
// is still Running from an earlier report), then per page FinishPage (for the page that ends)
// and StartPage, the page's PutText, PutGraphic and PutBand calls, and at the end FinishPage
// and EndExport. The caller creates the filter with its file name and frees it afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Graphics.h"

class TCustomBandReport;
class TRbCustomBand;
class TRbPrintable;
class TRbPrinter;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

class TRbExportFilter {
public:
  explicit TRbExportFilter(std::string fileName);
  virtual ~TRbExportFilter() = default;
  TRbExportFilter(const TRbExportFilter&) = delete;
  TRbExportFilter& operator=(const TRbExportFilter&) = delete;

  virtual std::string GetDescription() const;  // "Abstract non-working export filter"
  virtual std::string GetExtension() const;    // without the dot
  virtual std::string GetFilterName() const;   // "Abstract filter"
  virtual std::string GetVendor() const;       // "Built-in"
  // True: the report breaks pages only where a band needs more than a paper length or its
  // own code asks for one.
  virtual bool GetUnpaged() const { return false; }
  // After an export: what the file could not hold as the report printed it, for the user;
  // empty when nothing was lost.
  virtual std::string Warning() const { return {}; }

  // Paper width and length in tenths of a millimetre.
  virtual void BeginExport(int paperWidth, int paperLength, const TFont& font);
  virtual void FinishPage() {}
  virtual void EndExport();
  virtual void StartPage() {}
  // X and Y: the control's position on the page canvas.
  virtual void PutGraphic(TRbPrintable* control, double x, double y);
  // X and Y: the band's start position; expansion: its extra height.
  virtual void PutBand(TRbCustomBand* band, double x, double y, double expansion);
  // X and Y in tenths of a millimetre on the page.
  virtual void PutText(const TFont& font, TColor color, double x, double y, TAlignment alignment,
                       const std::string& text);
  // A line of a text value (a name, an identifier, a note as written): a format that tells
  // numbers from texts keeps it a text even where it reads as a number. The others take it as
  // any text.
  virtual void PutTextValue(const TFont& font, TColor color, double x, double y, TAlignment alignment,
                            const std::string& text) {
    PutText(font, color, x, y, alignment, text);
  }

  bool Running() const { return running_; }
  const std::string& TargetFileName() const { return targetFileName_; }
  TCustomBandReport* OwnerReport = nullptr;
  TRbPrinter* OriginalPrinter = nullptr;

private:
  bool running_ = false;
  std::string targetFileName_;
};

// A filter class: its name and its constructor, so the library and the preview can make one.
struct TRbExportFilterClass {
  std::string ClassName;
  std::function<std::unique_ptr<TRbExportFilter>(const std::string& fileName)> Create;
};

template <class T>
TRbExportFilterClass RbFilterClass(std::string className) {
  return {std::move(className), [](const std::string& fileName) { return std::make_unique<T>(fileName); }};
}
