/*
 * Passes building, loading and committing of an editor page on to the binding table that its kind
 * selects. The constructor only sets up that table, so Build has to create the controls before
 * Load or Commit can use them. CreatePlotEditorPage chooses the class for a kind.
 */
#include "PlotEditorPages.h"

#include "PlotComponent.h"
#include "PlotEditorAxisPage.h"
#include "PlotEditorChannelPage.h"

TxPlotEditorPage::TxPlotEditorPage(TxPlotEditorPageKind kind)
    : kind_(kind), binding_(PlotEditorPagePrefix(kind), PlotEditorPageRows(kind), PlotEditorPageTabs(kind)) {}

TxPlotEditorPage::~TxPlotEditorPage() = default;

void TxPlotEditorPage::Build(TComponent& owner, TxComponentEditorPageControl& host, TxPlotComponent& plot) {
  plot_ = &plot;
  // The controls exist only after this call, so hiding "Name" has to follow it.
  binding_.Build(owner, host);
  // These pages edit the one object creation or the layout page chose: no name to edit.
  if (kind_ == TxPlotEditorPageKind::Legend || kind_ == TxPlotEditorPageKind::ToolBar ||
      kind_ == TxPlotEditorPageKind::DataView)
    binding_.SetControlVisible("Name", false);
}

void TxPlotEditorPage::Load(TxPlotObject& object) { binding_.Load(object); }

bool TxPlotEditorPage::Commit(TxPlotObject& object) { return binding_.Commit(object); }

std::unique_ptr<TxPlotEditorPage> CreatePlotEditorPage(TxPlotEditorPageKind kind) {
  switch (kind) {
    case TxPlotEditorPageKind::Channel:
      return std::make_unique<TxPlotChannelPage>();
    case TxPlotEditorPageKind::XAxis:
    case TxPlotEditorPageKind::YAxis:
      return std::make_unique<TxPlotAxisPage>(kind == TxPlotEditorPageKind::YAxis);
    // The remaining kinds differ only in their tables.
    default:
      return std::make_unique<TxPlotEditorPage>(kind);
  }
}
