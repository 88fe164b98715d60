#pragma once
// The editor's Control page: the plot's own properties on the tabs "General", "Title",
// "Background", "Print", "Hints", "File I/O" and "Annotation Defaults", with the File I/O
// tab's file and log commands.
#include <string>

class TxPlotEditorForm;
class TxPlotComponent;
class TxPlotLabel;
class TxComponentEditorPageControl;

class TxPlotEditorControlPage {
public:
  TxPlotEditorControlPage(TxPlotEditorForm& form, TxComponentEditorPageControl& host);
  ~TxPlotEditorControlPage();

  // Every field silently from the plot, then the log controls' states.
  void Load();
  // Writes every property of the page into the plot (the master manager's ApplyEditor).
  bool Apply();
  // The Title tab silently from the title label.
  void LoadTitle(const TxPlotLabel& label);

private:
  TxPlotEditorForm& form_;
  TxComponentEditorPageControl& host_;
};
