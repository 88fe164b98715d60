/*
 * Turns a table of band rows, each with its control rows, into live report objects, or attaches
 * the same table to objects that already exist. Build creates each band and then its controls in
 * table order; Bind looks them up in the owner instead and raises std::logic_error when one is
 * absent. Both pass through BindBand and BindItem, so dataset links and the index of unnamed
 * captions come out the same either way. The datasets a table names must have been added before
 * either call.
 */
#include "ReportFormBuilder.h"

#include <stdexcept>

#include "Graphic.h"
#include "layout/RbBand.h"
#include "layout/RbControllerBand.h"
#include "controls/RbDBText.h"
#include "layout/RbGroup.h"
#include "controls/RbImage.h"
#include "controls/RbLabel.h"
#include "controls/RbRichText.h"
#include "controls/RbSysData.h"

namespace {
// Kinds that show data get regular Courier New; all others get bold Arial, with an underline added
// for headings only.
TFont ReportFont(RbItemKind kind, int size) {
  TFont font;
  const bool value = kind == RbItemKind::Value || kind == RbItemKind::Field || kind == RbItemKind::SysData ||
                     kind == RbItemKind::Memo;
  font.Name = value ? "Courier New" : "Arial";
  font.SetSize(size);
  font.Style = value ? 0u : (kind == RbItemKind::Heading ? fsBold | fsUnderline : static_cast<unsigned>(fsBold));
  return font;
}

// Pixels are selected before the four lengths are set, so the table's numbers are taken as pixels
// whatever unit the control had before.
void Place(TRbPrintable& control, const RbItemSpec& spec) {
  control.Size().SelectUnits(TRbUnit::Pixels);
  control.Size().Set(TRbPrintableSize::LeftIx, spec.left);
  control.Size().Set(TRbPrintableSize::TopIx, spec.top);
  control.Size().Set(TRbPrintableSize::WidthIx, spec.width);
  control.Size().Set(TRbPrintableSize::HeightIx, spec.height);
}

// Clip leaves both auto-size and auto-stretch off, so the control keeps the width and height of
// its row. The parent font is switched off before the row's own font is set.
void StyleText(TRbCustomLabel& label, const RbItemSpec& spec) {
  label.SetAutoSize(spec.fit == RbTextFit::Widen);
  label.SetAutoStretch(spec.fit == RbTextFit::Wrap);
  label.SetParentFont(false);
  label.SetFont(ReportFont(spec.kind, spec.fontSize));
  label.SetAlignment(spec.align);
  label.SetTransparent(true);
}
}  // namespace

// Adding a name again replaces its pair, but only for bindings made afterwards: bands and texts
// already bound keep the pointers they were given.
void ReportFormBuilder::AddDataSet(const std::string& name, IRbDataSet* rbData, TDataSet* data) {
  dataSets_[name] = {rbData, data};
}

TRbCustomBand* ReportFormBuilder::Band(const std::string& name) const {
  auto it = bands_.find(name);
  return it == bands_.end() ? nullptr : it->second;
}

IRbDataSet* ReportFormBuilder::DataView(const std::string& name) const {
  auto it = dataSets_.find(name);
  return it == dataSets_.end() ? nullptr : it->second.first;
}

// The key is the text written in the table, so a caption changed at run time is still found under
// its original text.
TRbCustomLabel* ReportFormBuilder::CaptionOf(const std::string& band, const std::string& text) const {
  auto it = captions_.find({band, text});
  return it == captions_.end() ? nullptr : it->second;
}

// Rows are handled strictly in order, and a band is registered before the next row is read. A
// child band must therefore come after the band it links to.
void ReportFormBuilder::Build(const std::vector<RbBandSpec>& bands) {
  for (const RbBandSpec& spec : bands) {
    TRbCustomBand* band = MakeBand(spec);
    band->SetName(spec.name);
    band->Size().SelectUnits(TRbUnit::Pixels);
    band->Size().SetHeight(spec.height);
    band->Frame().SetDrawTop(spec.rule);
    band->Frame().SetDrawBottom(spec.bottomRule);
    band->SetEnabled(!spec.disabled);
    bands_[spec.name] = band;
    BindBand(*band, spec);
    for (const RbItemSpec& item : spec.items) MakeItem(*band, spec, item);
  }
  // Footers are linked in a second pass because a group's footer band is listed after the group
  // and does not exist yet when the group is made.
  for (const RbBandSpec& spec : bands)
    if (spec.kind == RbBandKind::Group && spec.link) static_cast<TRbGroup*>(Band(spec.name))->SetFooterBand(Band(spec.link));
}

void ReportFormBuilder::Bind(const std::vector<RbBandSpec>& bands) {
  // Generated names are counted from 1 again, so they match the names a new builder gave when it
  // built the same table.
  unnamed_ = 0;
  for (const RbBandSpec& spec : bands) {
    auto* band = dynamic_cast<TRbCustomBand*>(owner_.FindComponent(spec.name));
    if (!band) throw std::logic_error(std::string("The report form has no band ") + spec.name);
    bands_[spec.name] = band;
    BindBand(*band, spec);
    for (const RbItemSpec& item : spec.items) {
      const std::string name = ItemName(spec, item);
      auto* control = dynamic_cast<TRbPrintable*>(owner_.FindComponent(name));
      if (!control) throw std::logic_error("The report form has no control " + name);
      BindItem(*control, spec, item);
    }
  }
}

// Relies on the row's kind for the cast. A dataset name that was not added makes at() raise
// std::out_of_range; a sub-detail row without a dataset is left unbound.
void ReportFormBuilder::BindBand(TRbCustomBand& band, const RbBandSpec& spec) {
  if (spec.kind == RbBandKind::SubDetail && spec.dataSet)
    static_cast<TRbSubDetail&>(band).BandController().DataSet = dataSets_.at(spec.dataSet).first;
}

// The number runs on across bands: two unnamed items in band A and one in band B become A_text1,
// A_text2 and B_text3. Adding or removing an unnamed row therefore renames all later ones, and a
// form stored under the old names no longer matches in Bind. Each call advances the counter, so
// call it exactly once per item.
std::string ReportFormBuilder::ItemName(const RbBandSpec& bandSpec, const RbItemSpec& spec) {
  if (spec.name && *spec.name) return spec.name;
  return std::string(bandSpec.name) + "_text" + std::to_string(++unnamed_);
}

void ReportFormBuilder::BindItem(TRbPrintable& item, const RbBandSpec& bandSpec, const RbItemSpec& spec) {
  if (spec.kind == RbItemKind::Caption || spec.kind == RbItemKind::Heading || spec.kind == RbItemKind::Value) {
    // Named labels stay out of the index, as they can be found by name. emplace keeps the first
    // entry, so of two unnamed captions with the same text in one band, CaptionOf returns the one
    // listed first.
    if (!spec.name || !*spec.name)
      captions_.emplace(std::pair{std::string(bandSpec.name), std::string(spec.text)},
                        static_cast<TRbCustomLabel*>(&item));
  } else if (spec.kind == RbItemKind::Field) {
    // Database texts read through the report's view of the dataset, while notes below take the
    // dataset itself. Either way the band's row must name a dataset that was added, even if the
    // band is not a sub-detail.
    static_cast<TRbDBText&>(item).SetDataSet(dataSets_.at(bandSpec.dataSet).first);
  } else if (spec.kind == RbItemKind::Notes) {
    static_cast<TRbDBRichText&>(item).DataSet = dataSets_.at(bandSpec.dataSet).second;
  }
}

// Plain bands, groups and sub-details are created here with the form as owner. Child, header and
// footer bands are instead switched on in the band they belong to and then fetched from it.
TRbCustomBand* ReportFormBuilder::MakeBand(const RbBandSpec& spec) {
  auto plain = [this](TRbBandType type) {
    auto* band = new TRbBand(&owner_);
    band->SetParent(&report_);
    band->SetBandType(type);
    return band;
  };
  auto subDetail = [this](const std::string& name) {
    // A group header listed before its sub-detail makes the sub-detail; the sub-detail's own
    // row then gives it its dataset (BindBand).
    auto* band = static_cast<TRbSubDetail*>(Band(name));
    // One sub-detail is shared by its own row and by all header and footer rows that link to it,
    // whichever comes first. It is named and registered at once so that the next of these rows
    // finds it instead of making a second one.
    if (!band) {
      band = new TRbSubDetail(&owner_);
      band->SetName(name);
      band->SetParent(&report_);
      band->SetMaster(&report_);
      band->BandController().PrintIfEmpty = true;
      bands_[name] = band;
    }
    return band;
  };
  switch (spec.kind) {
    case RbBandKind::PageHeader: return plain(rbPageHeader);
    case RbBandKind::Title: return plain(rbTitle);
    case RbBandKind::Summary: return plain(rbSummary);
    case RbBandKind::PageFooter: return plain(rbPageFooter);
    case RbBandKind::Detail: return plain(rbDetail);
    case RbBandKind::Group: {
      auto* group = new TRbGroup(&owner_);
      group->Expression = spec.expression ? spec.expression : "";
      group->SetParent(&report_);
      return group;
    }
    case RbBandKind::Child: {
      TRbCustomBand* parent = Band(spec.link);
      parent->SetHasChild(true);
      return parent->FindChildBand();
    }
    case RbBandKind::SubDetail: return subDetail(spec.name);
    case RbBandKind::GroupHeader: {
      TRbSubDetail* sub = subDetail(spec.link);
      sub->Bands().SetHasHeader(true);
      return sub->HeaderBand();
    }
    case RbBandKind::RepeatedHeader: {
      // A group over the rows whose value never changes: it prints once before the first row,
      // and reprints on each new page while the rows last.
      TRbSubDetail* sub = subDetail(spec.link);
      auto* group = new TRbGroup(&owner_);
      group->SetParent(&report_);
      group->SetMaster(sub);
      group->Expression = "1";
      group->ReprintOnNewPage = true;
      return group;
    }
    case RbBandKind::GroupFooter: {
      TRbSubDetail* sub = subDetail(spec.link);
      sub->Bands().SetHasFooter(true);
      return sub->FooterBand();
    }
  }
  return nullptr;
}

// Creates the control, gives it its parent, style and content by kind, then does the steps common
// to all kinds. The lengths are set after font and text, so the row's position and size are the
// last ones written here.
TRbPrintable* ReportFormBuilder::MakeItem(TRbCustomBand& band, const RbBandSpec& bandSpec, const RbItemSpec& spec) {
  TRbPrintable* made = nullptr;
  switch (spec.kind) {
    case RbItemKind::Caption:
    case RbItemKind::Heading:
    case RbItemKind::Value: {
      auto* label = new TRbLabel(&owner_);
      label->SetParent(&band);
      StyleText(*label, spec);
      label->SetCaption(spec.text ? spec.text : "");
      made = label;
      break;
    }
    case RbItemKind::Field: {
      auto* text = new TRbDBText(&owner_);
      text->SetParent(&band);
      StyleText(*text, spec);
      text->SetDataField(spec.text);
      made = text;
      break;
    }
    case RbItemKind::SysData: {
      auto* data = new TRbSysData(&owner_);
      data->SetParent(&band);
      StyleText(*data, spec);
      // Only the exact text "date" gives the date; any other text gives the page number.
      data->SetData(std::string(spec.text) == "date" ? rbsDate : rbsPageNumber);
      made = data;
      break;
    }
    case RbItemKind::Picture: {
      auto* image = new TRbImage(&owner_);
      image->SetParent(&band);
      // Without a picture maker the image is still created and placed, just empty, so lookups by
      // name keep working. The drawn picture belongs to this block and is freed at its end.
      if (Pictures) {
        std::unique_ptr<TGraphic> picture = Pictures(spec.text, spec.width, spec.height);
        image->SetGraphic(picture.get());
      }
      made = image;
      break;
    }
    case RbItemKind::Memo: {
      auto* memo = new TRbMemo(&owner_);
      memo->SetParent(&band);
      StyleText(*memo, spec);
      // The row's text is not used for a memo; its lines are filled in later by code.
      memo->SetWordWrap(true);
      made = memo;
      break;
    }
    // StyleText is not applied to notes, so the row's font size, alignment and fit have no effect
    // on them.
    case RbItemKind::Notes: {
      auto* notes = new TRbDBRichText(&owner_);
      notes->SetParent(&band);
      notes->DataField = spec.text;
      made = notes;
      break;
    }
  }
  made->SetName(ItemName(bandSpec, spec));
  BindItem(*made, bandSpec, spec);
  Place(*made, spec);
  if (spec.underline) made->Frame().SetDrawBottom(true);
  made->SetEnabled(!spec.disabled);
  return made;
}
