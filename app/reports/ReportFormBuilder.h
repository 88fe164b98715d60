#pragma once
// A small declarative builder for report forms made in code: each band is one row of a table
// (name, kind, link, height, rule, dataset) with its controls as rows beneath it, so a form
// reads as a table. The builder makes the bands and controls with the report's owner, in
// pixel coordinates of a 96-dpi screen, and looks them up by name afterwards.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"
#include "layout/RbBandReport.h"
#include "export/RbExportFilter.h"

class IRbDataSet;
class TDataSet;
class TRbCustomBand;
class TRbCustomLabel;
class TRbDBText;
class TRbImage;
class TRbLabel;
class TRbPrintable;

// RepeatedHeader: column titles over a sub-detail's rows (its link), printed before the first
// row and again at the top of each page the rows continue on.
// Group: a group band of the report's own loop, its footer band named by `link` (a Detail band
// listed after it, which becomes the group's footer).
enum class RbBandKind {
  PageHeader, Title, Child, SubDetail, GroupHeader, RepeatedHeader, GroupFooter, Summary, PageFooter, Detail, Group
};

// Text styles of the form: captions and column titles bold Arial, section titles bold and
// underlined, values (labels filled by code and database texts) regular Courier New.
enum class RbItemKind {
  Caption,   // fixed bold text
  Heading,   // section title, bold and underlined
  Value,     // label filled by code, Courier New
  Field,     // database text, Courier New
  Picture,   // symbol picture
  Notes,     // rich text of a memo field
  SysData,   // system data (page number, date)
  Memo,      // lines set by code, Courier New, word-wrapped
};

// What a text longer than its control's width does: it is cut at the edge (Clip), the control
// widens to it (Widen: for a text that has room reserved beside it), or it wraps onto further
// lines and the band grows for them (Wrap: for the last row of a band).
enum class RbTextFit { Clip, Widen, Wrap };

struct RbItemSpec {
  RbItemKind kind;
  const char* name;  // may be empty for fixed captions
  const char* text;  // caption, or the field of a database text / notes, or symbol name
  int left, top, width;
  int height = 17;
  TAlignment align = taLeftJustify;
  bool disabled = false;
  int fontSize = 10;
  bool underline = false;  // a line along the bottom edge
  RbTextFit fit = RbTextFit::Clip;
};

struct RbBandSpec {
  const char* name;
  RbBandKind kind;
  const char* link;     // parent band of a child; sub-detail of a group header or footer
  const char* dataSet;  // dataset of a sub-detail and of the band's database texts
  int height;
  bool rule;      // a line along the band's top edge
  bool disabled;  // disabled at design time
  std::vector<RbItemSpec> items;
  const char* expression = nullptr;  // of a group band
  bool bottomRule = false;           // a line along the band's bottom edge
};

// Draws a symbol picture by name (see SymbolPictures.h).
using RbPictureMaker = std::unique_ptr<TGraphic> (*)(const std::string& symbol, int width, int height);

class ReportFormBuilder {
public:
  ReportFormBuilder(TComponent& owner, TBandReport& report) : owner_(owner), report_(report) {}

  // Datasets by name for the bands and database texts; not owned.
  void AddDataSet(const std::string& name, IRbDataSet* rbData, TDataSet* data);
  RbPictureMaker Pictures = nullptr;

  void Build(const std::vector<RbBandSpec>& bands);
  // For a form read from the component stream: finds the bands and controls of the table by
  // name in the owner and binds them to the datasets, which the stream does not carry.
  void Bind(const std::vector<RbBandSpec>& bands);

  TRbCustomBand* Band(const std::string& name) const;
  // The report's view of a dataset added with AddDataSet; null for another name.
  IRbDataSet* DataView(const std::string& name) const;
  // Finds a fixed caption of a band by its text (unnamed captions).
  TRbCustomLabel* CaptionOf(const std::string& band, const std::string& text) const;

private:
  TRbCustomBand* MakeBand(const RbBandSpec& spec);
  TRbPrintable* MakeItem(TRbCustomBand& band, const RbBandSpec& bandSpec, const RbItemSpec& spec);
  std::string ItemName(const RbBandSpec& bandSpec, const RbItemSpec& spec);
  void BindItem(TRbPrintable& item, const RbBandSpec& bandSpec, const RbItemSpec& spec);
  void BindBand(TRbCustomBand& band, const RbBandSpec& spec);

  TComponent& owner_;
  TBandReport& report_;
  std::map<std::string, std::pair<IRbDataSet*, TDataSet*>> dataSets_;
  std::map<std::string, TRbCustomBand*> bands_;
  std::map<std::pair<std::string, std::string>, TRbCustomLabel*> captions_;
  int unnamed_ = 0;
};
