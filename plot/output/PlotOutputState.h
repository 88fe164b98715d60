#pragma once
// What a plot's output operations keep: the save picker, the paper and page of the current
// print job, the X range remembered when printing began, the retained metafile and picture,
// and the paper a print preview asks for.
#include <memory>
#include <optional>
#include <vector>

#include "Metafile.h"
#include "Picture.h"

class TxComponentEditorSavePicker;
class TxPlotComponent;

struct TxPlotOutputState {
  // Owned by the plot (a component it owns), made on first use.
  TxComponentEditorSavePicker* SavePicker = nullptr;
  double PaperWidth = 0, PaperHeight = 0;  // inches
  int PageWidth = 0, PageHeight = 0;       // printer pixels
  double PrintRangeStart = 0, PrintRangeEnd = 0;
  std::unique_ptr<TMetafile> RetainedMetafile;
  std::unique_ptr<TPicture> RetainedPicture;
  // The paper code the next print job uses instead of the printer's (the preview's choice).
  std::optional<int> PaperCode;
};

// Records the plot's image at its own size into `metafile` (creator "Kelvra").
void RecordPlotMetafile(TxPlotComponent& plot, TMetafile& metafile, const std::string& description);

// The toolbars' own Visible flags, and hiding / giving them back.
std::vector<bool> ToolBarVisibility(const TxPlotComponent& plot);
void HideToolBars(TxPlotComponent& plot);
void RestoreToolBars(TxPlotComponent& plot, const std::vector<bool>& visible);
