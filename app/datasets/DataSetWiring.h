#pragma once
// Assembles the data-set commands for the main window: the view over the analysis toolbar's
// items, the status bar current_stat and DebugMemo, the details window, and the items'
// handlers (Open, Details, Clear, Delete, Import, Save, Save Log). What belongs to the
// Analysis and Comparison pages (clearing their grids and plots, redrawing the raw-data plot,
// the result pages, the analysis, the comparison list) and the open-data dialog come through
// the hooks and the chooser that the window's assembly binds.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataSetCommands.h"
#include "Variant.h"

class MainFormWidgets;
class QObject;
class QStatusBar;
class QLabel;
class TData_Module;
class TPageChangeHold;
class Tfrm_Details;
class QWidget;

// IDataSetView over the built widgets; the page contents through its hooks.
class TDataSetWidgetView : public IDataSetView {
public:
  explicit TDataSetWidgetView(MainFormWidgets& widgets);
  ~TDataSetWidgetView() override;

  std::function<void()> OnClearAnalysisView, OnWithdrawRawDataPanes, OnRedrawRawData, OnAnalyzeDataSet;
  std::function<void(int testType)> OnConfigureResultPages;
  std::function<int()> OnSelectedComparisonItem;
  std::function<void(int sampleID, const std::string& caption)> OnShowDataDetails;
  std::function<void(bool keep)> OnKeepSheetsInFront;
  std::function<void(bool hold)> OnHoldSettingsWrites;

  void SetItemEnabled(const std::string& name, bool enabled) override;
  bool SaveRawDataChecked() const override;
  void SetSaveRawDataChecked(bool checked) override;
  void SetStatusPanel(int panel, const std::string& text) override;
  std::string StatusPanel(int panel) const override;
  void ClearAnalysisView() override;
  void WithdrawRawDataPanes() override;
  void RedrawRawData() override;
  void ConfigureResultPages(int testType) override;
  void AnalyzeDataSet() override;
  void AppendLog(const std::string& line) override;
  std::vector<std::string> LogLines() const override;
  int SelectedComparisonItem() const override;
  void ShowDataDetails(int sampleID, const std::string& caption) override;
  void KeepSheetsInFront(bool keep) override;
  void HoldSettingsWrites(bool hold) override;
  void HoldPaints(bool hold) override;

private:
  MainFormWidgets& widgets_;
  QLabel* panels_[4] = {};
  int paintsHeld_ = 0;
  std::unique_ptr<TPageChangeHold> pageHold_;  // while paints are held
};

class DataSetWiring {
public:
  // `guard` runs a handler so that what it raises reaches the application-wide handler.
  DataSetWiring(QWidget& window, MainFormWidgets& widgets, TData_Module& module, IProgressView& progress,
                std::function<void(const std::function<void()>&)> guard);
  ~DataSetWiring();

  TDataSetWidgetView& View() { return *view_; }
  TDataSetCommands& Commands() { return *commands_; }
  // Given to the details window (Tfrm_Details::KeptDataSet and KeepNotes).
  std::function<const std::vector<std::pair<std::string, Variant>>*(int sampleID)> KeptDataSet;
  std::function<void(int sampleID, const std::string& notes)> KeepNotes;

private:
  using Guard = std::function<void(const std::function<void()>&)>;
  // Open runs from the event loop once the click or key that asked for it has returned: a
  // button repaints the window at once when its click returns, which would paint the page
  // filled by the Open there and what changes after it again from the loop. Asked again
  // before it ran or while it runs (a double click), it runs once; not at all when the window
  // was closed meanwhile or the wiring is gone.
  void QueueOpen(QWidget& window, const Guard& guard);

  std::unique_ptr<TDataSetWidgetView> view_;
  std::unique_ptr<TDataSetCommands> commands_;
  std::unique_ptr<Tfrm_Details> details_;  // made at the first Details
  bool openQueued_ = false;
  std::unique_ptr<QObject> queue_;  // the queued Open's receiver: goes first, and the Open with it
};
