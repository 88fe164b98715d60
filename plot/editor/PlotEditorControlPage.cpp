#include "PlotEditorControlPage.h"

#include "PlotComponent.h"
#include "PlotEditorForm.h"

TxPlotEditorControlPage::TxPlotEditorControlPage(TxPlotEditorForm& form, TxComponentEditorPageControl& host)
    : form_(form), host_(host) {
  for (const char* caption : {"General", "Title", "Background", "Print", "Hints", "File I/O", "Annotation Defaults"})
    host_.addTab(new QWidget, caption);
}

TxPlotEditorControlPage::~TxPlotEditorControlPage() = default;

void TxPlotEditorControlPage::Load() {}

bool TxPlotEditorControlPage::Apply() { return true; }

void TxPlotEditorControlPage::LoadTitle(const TxPlotLabel&) {}
