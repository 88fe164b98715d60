#pragma once
// The Analysis and Comparison pages of the main window with the analysis behind them,
// assembled in this one place: the widget views, the analysis engine on the test database,
// the comparison, the result page layout and the controls' handlers. The window creates it
// once the data module exists. Until the open-data dialog exists, data sets come in through
// OpenDataSet and CompareDataSet (the harness and the tour).
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <cstdint>

#include "AnalysisDriver.h"
#include "ResultPagesView.h"

class AnalysisEngine;
class AnalysisMessages;
class AnalysisStore;
class ComparisonStore;
struct AnalysisPageInputs;
struct ComparisonPlots;
class MainFormWidgets;
class ProgramDisplayUnits;
class QObject;
class ResultGrids;
class ResultPages;
struct SampleInfoRow;
class TAnalysisPageWidgetReader;
class TAnalysisWidgetView;
class TData_Module;
class TResultPagesWidgetView;

// Until the window's tool-window rules are joined in: offering a pane shows its tool window,
// withdrawing hides it; the offered boxes are remembered.
class TPaneOffers : public IPaneRules {
public:
  explicit TPaneOffers(const MainFormWidgets& widgets) : widgets_(widgets) {}
  void EnablePaneBoxes(bool enable, const std::string& box) override;
  bool Offered(const std::string& box) const { return offered_.count(box) != 0; }

private:
  const MainFormWidgets& widgets_;
  std::set<std::string> offered_;
};

class TAnalysisPages : public IResultPageHandlers {
public:
  using Guard = std::function<void(const std::function<void()>&)>;

  // `panes` may be null: the window's stand-in (TPaneOffers) is used then.
  TAnalysisPages(const MainFormWidgets& widgets, TData_Module& dataModule, std::function<void(const std::string&)> log,
                 IPaneRules* panes = nullptr);
  ~TAnalysisPages() override;

  // Connects the pages' controls to their handlers; each handler runs inside `guard`.
  void Wire(QObject& context, Guard guard);

  // Loads the stored data set into slot 0, lays the pages out for its test type and analyses
  // it. False (with the message shown) when the data set is not found or an input is not a
  // number. `notStored`: what results the database does not take do (thrown as
  // EAnalysisNotStored without a box, or reported with the analysis's errors). `record`: the
  // result writes are recorded there, and kept when the database does not take them (see
  // AnalyzeDataSet).
  bool OpenDataSet(int sampleId, bool rawDataPresent = false, NotStored notStored = NotStored::Reported,
                   ResultWrites* record = nullptr);
  // Stores the kept result writes of the data set in slot 0 again (see StoreKeptResults in the
  // analysis driver), without a wait for a lock unless `wait`; once they are stored the grids,
  // labels and legends show them. A storage failure throws EAnalysisNotStored.
  ResultWrites::Replayed StoreKeptResults(ResultWrites& kept, bool wait);
  // Lays the pages out for a test type ahead of OpenDataSet, as a command that opens a data
  // set does (so that they are laid out also when the analysis cannot begin): the OpenDataSet
  // that follows, for that test type and raw data, lays them out no second time.
  void ConfigureResultPagesBeforeOpen(int testType);
  // Puts a stored data set into a comparison slot (1..8) and lays the Comparison page out.
  bool CompareDataSet(int slot, int sampleId);
  // Analyses every filled comparison slot again with the Comparison page's inputs (the
  // comparison report's step before it is built). Messages().UnstoredSlots lists the slots
  // whose results the database refused.
  void AnalyzeComparisonSlots();
  // Empties comparison slot 1..8: its result rows, its list row, its grids and its curves; the
  // group's stress follows, with the density slots compared at it again.
  void ClearComparisonSlot(int slot);
  // "Clear" (clearcomp_bitem): the slot of the list's selected row; nothing without one.
  void ClearSelectedComparisonSlot();
  // After data sets left or were rewritten in the working database: a slot whose data set is
  // gone is emptied (with a log line), a slot whose data set was rewritten is compared again.
  void StoredDataSetsChanged(const std::vector<int>& rewritten);
  // The statistics run over the statistics slots with the chosen results (ResultID order) and
  // the Statistics page's inputs: "Result Sets" and "Statistics" are written and `resultIds`
  // lists the chosen ids. A field without a valid number raises EConvertError naming it.
  void AnalyzeStatistics(const std::array<bool, 19>& chosen, std::vector<std::uint8_t>& resultIds);
  // A Calculate button (Tag 0..5).
  void CalculateClick(int tag);
  // After the Analysis page's template was put into its controls: an open data set is
  // analysed again with them, as Open does, so the results shown belong to the inputs shown.
  void TemplateApplied();
  // After a separate data set of the hopper design was chosen: the open data set is analysed
  // again with the page's inputs and that choice, its layout and other choices kept.
  void HopperFileChosen();
  // Analyses the open data set (slot 0) again with the inputs and choices on the page, the
  // chosen density and wall friction data sets included, and leaves the page's layout and
  // choices as they are (View Report's and Export's analysis). False (with the message shown)
  // when the data set is not found or an input is not a number.
  bool AnalyzeShownDataSet();
  // After the Comparison page's template was put into its controls: every filled slot is
  // analysed again with them and the grids and graphs show the new results.
  void ComparisonTemplateApplied();
  // Empties the Analysis page: the data of its plots, its result grids and the warning.
  void ClearAnalysisView();

  // IResultPageHandlers
  void rbtn_ZuriClick() override;
  void ckbx_HopperFileClick() override;
  void cbx_TestMethodChange() override;
  // The Tests page's test method handler, run when custom tests are switched off.
  std::function<void()> OnTestMethodChange;

  ResultPages& Pages() { return *pages_; }
  TResultPagesWidgetView& View() { return *view_; }
  TAnalysisWidgetView& AnalysisViews() { return *analysisView_; }
  TAnalysisPageWidgetReader& Reader() { return *reader_; }
  AnalysisEngine& Engine() { return *engine_; }
  AnalysisMessages& Messages() { return *messages_; }
  TPaneOffers* PaneOffers() { return ownPanes_.get(); }

private:
  // The test type and raw data the pages were laid out for by ConfigureResultPagesBeforeOpen,
  // until the next OpenDataSet (-1: none).
  int configuredBeforeOpen_ = -1;
  bool configuredWithRawData_ = false;
  void PrepareControls();
  // The engine takes the page's choices (the flow function axis, the wall angle axis, the
  // standard index lines, the separate density data set) and analyses the data set in slot 0;
  // the grids, labels and legends show the results.
  void ReadAnalysisChoices();
  void Analyze(int sampleId, const SampleInfoRow& info, const AnalysisPageInputs& inputs,
               NotStored notStored = NotStored::Reported, ResultWrites* record = nullptr);
  // The grids, labels and legends of the analysed data set.
  void ShowResults(int sampleId, const SampleInfoRow& info);
  void ShowLabels();
  ComparisonPlots ComparisonPlotSet();
  // The database refused the slot's results when it was last analysed (Messages().UnstoredSlots):
  // its rows in the tables are an earlier comparison's, so its grids, result rows and flow
  // function curve show none of them until it is analysed and stored again.
  bool SlotNotStored(int slot) const;
  void RedrawIfNotStored(const std::vector<int>& unstoredBefore);
  void DrawComparisonZuriGraph();
  void ShowStandardIndexBox(const char* box, int zuriChoice);
  void ShowGroupMaxStress();
  // The edits of page 1 (Analysis) or 2 (Comparison) show their numbers in their format.
  void FormatInputs(int page);
  // Every filled slot's grids, the result rows, the group stress and the flow function graph
  // from what the slots hold now.
  void RefreshComparisonResults();
  void PlotListChanged(int row);
  void LegendOfShownLoci();
  void LegendOfTimeLines(bool timeData);
  void LegendOfFilledSlots(const ComparisonPlots& plots);

  const MainFormWidgets& widgets_;
  TData_Module& dataModule_;
  std::unique_ptr<TResultPagesWidgetView> view_;
  std::unique_ptr<TAnalysisWidgetView> analysisView_;
  std::unique_ptr<TAnalysisPageWidgetReader> reader_;
  std::unique_ptr<TPaneOffers> ownPanes_;
  IPaneRules* panes_;
  std::unique_ptr<ResultPages> pages_;
  std::unique_ptr<AnalysisStore> store_;
  std::unique_ptr<ComparisonStore> comparison_;
  std::unique_ptr<AnalysisMessages> messages_;
  std::unique_ptr<ProgramDisplayUnits> units_;
  std::unique_ptr<AnalysisEngine> engine_;
  std::unique_ptr<ResultGrids> grids_;
  // The comparison slots whose curves are shown (slot s at s-1), as the list's tick boxes.
  std::array<bool, 8> slotShown_{};
};
