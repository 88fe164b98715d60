#pragma once
// The Channels page: the channel binding table, the strip-chart tabs and controls hidden on an
// XY plot, the log, properties and data file actions of the "File I/O" tab and the statistics
// of the "Stats" tab.
#include <functional>

#include "PlotEditorPages.h"

class TxPlotChannelCustom;

class TxPlotChannelPage : public TxPlotEditorPage {
public:
  TxPlotChannelPage();

  // Hides the strip-chart tabs ("Fill", "Bar", "High/Low", "Digital"), "Fast Draw" and
  // "Interpolation Style" when the plot is no strip-chart plot; wires the actions.
  void Build(TComponent& owner, TxComponentEditorPageControl& host, TxPlotComponent& plot) override;
  // The strip-chart rows only for a strip-chart channel. The log buttons follow the channel's
  // logging state; while it logs, the log file name shows the name but cannot be edited.
  void Load(TxPlotObject& object) override;
  // While the channel logs its log file name is not written (it could not change then), so
  // the rows after it are written all the same. The log "..." picker takes the name after.
  bool Commit(TxPlotObject& object) override;

  // The channel the actions work on (the form's selected channel; nullptr when none).
  std::function<TxPlotChannelCustom*()> Selected;
  // The channel list must be repainted (a properties file was loaded).
  std::function<void()> OnRepaintList;

  // Every statistics display "Click Refresh", or empty without a selected channel.
  void ClearStats();
  // The selected channel's statistics (cleared without one).
  void RefreshStats();

  // The File I/O actions on the selected channel (the pickers call them after their dialog).
  void ChooseLogFileName(const std::string& fileName);
  void ActivateLog();
  void DeactivateLog();
  void SaveProperties(const std::string& fileName);
  void LoadProperties(const std::string& fileName);
  void SaveData(const std::string& fileName);
  void LoadData(const std::string& fileName);

  static bool IsStripChartPlot(const TxPlotComponent& plot);

private:
  void SetLogControls(const TxPlotChannelCustom& channel);
  void SetDisplay(const char* caption, const std::string& text);
};
