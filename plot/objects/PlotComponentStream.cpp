// The plot's stream-only properties: data-view rows, image lists, the object collections per
// kind and the translation table; reading and writing suspend placement and repaints.
#include "Filer.h"
#include "PlotComponent.h"
#include "Reader.h"
#include "Writer.h"

namespace {

// Ends what a write began (placement suspended, update) unless it was in force before the
// write; also when the write fails.
struct WriteBracket {
  TxPlotComponent& plot;
  bool active;
  bool wasSuspended;
  bool wasUpdating;
  ~WriteBracket() {
    if (!active) return;
    if (!wasSuspended) plot.ResumeLayout();
    if (!wasUpdating) plot.EndUpdate();
  }
};

}  // namespace

void TxPlotComponent::Loaded() {
  TxCustomComponent::Loaded();
  ResumeLayout();
  EndUpdate();
}

void TxPlotComponent::DefineProperties(TFiler& filer) {
  // Reading and writing run with placement suspended and repaints held back. A read ends
  // both in Loaded; a write has no Loaded, so it ends them itself when it is done.
  WriteBracket bracket{*this, filer.IsWriter(), LayoutSuspended(), Updating()};
  SuspendLayout();
  BeginUpdate();
  filer.DefineProperty(
      "DataViewZHorz", [this](TReader& r) { DataViewZHorz = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(DataViewZHorz); }, true);
  filer.DefineProperty(
      "DataViewZVert", [this](TReader& r) { DataViewZVert = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(DataViewZVert); }, true);
  for (int i = 0; i < 3; ++i) {
    TCustomImageList* list = imageLists_[static_cast<std::size_t>(i)].get();
    filer.DefineBinaryProperty(
        "ImageList" + std::to_string(i), [list](TStream& s) { list->ReadData(s); },
        [list](TStream& s) { list->WriteData(s); }, list->Count() > 0);
  }
  const std::pair<const char*, TxPlotObjectManagerCustom*> kinds[] = {
      {"ToolBarManager", master_->ToolBarManager()},       {"LegendManager", master_->LegendManager()},
      {"TableManager", master_->TableManager()},           {"XAxisManager", master_->XAxisManager()},
      {"YAxisManager", master_->YAxisManager()},           {"ChannelManager", master_->ChannelManager()},
      {"DataViewManager", master_->DataViewManager()},     {"DataCursorManager", master_->DataCursorManager()},
      {"LimitManager", master_->LimitManager()},           {"LabelManager", master_->LabelManager()}};
  for (const auto& [name, manager] : kinds) {
    filer.DefineProperty(
        name, [manager](TReader& r) { manager->ReadObjects(r); }, [manager](TWriter& w) { manager->WriteObjects(w); },
        manager->HasObjects());
  }
  filer.DefineProperty(
      "TranslationManager", [this](TReader& r) { translations_.ReadEntries(r); },
      [this](TWriter& w) { translations_.WriteEntries(w); }, translations_.HasEntries());
  TxCustomComponent::DefineProperties(filer);
  // The title and toolbar 0 never share a row.
  if (ToolBarCount() > 0 && LabelCount() > 0 && ToolBar(0)->Horizontal() == Label(0)->Horizontal() &&
      ToolBar(0)->ZOrder() == Label(0)->ZOrder())
    ToolBar(0)->SetZOrder(ToolBar(0)->ZOrder() + 1);
}
