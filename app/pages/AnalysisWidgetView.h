#pragma once
// The analysis' views over the main window's widgets: the log, the error box and the warning
// label with its icon (AnalysisView), the locus and wall-locus boxes, the questions of a
// template save, and the page inputs read from the edits (AnalysisPageReader). A field that
// holds no number raises EConvertError naming the field, so nothing is analysed with it.
#include <functional>
#include <string>

#include "AnalysisEngine.h"
#include "CalculateButtons.h"
#include "ReportTemplates.h"

class MainFormWidgets;

class TAnalysisWidgetView : public AnalysisView, public LocusBoxes, public WallAngleBoxes, public TemplateSaveDialogs {
public:
  TAnalysisWidgetView(const MainFormWidgets& widgets, std::function<void(const std::string&)> log)
      : widgets_(widgets), log_(std::move(log)) {}

  void AddLogLine(const std::string& line) override;
  void ShowErrorMessage(const std::string& text) override;
  void ShowWarning(const std::string& caption) override;
  void HideWarning() override;

  void SetLocusBox(int tag, bool checked, bool enabled) override;
  void EnableSteadyStateBox() override;
  bool LocusBoxChecked(int tag) const override;
  void SetWallAngleBox(int tag, bool checked, bool enabled) override;
  bool WallAngleBoxChecked(int tag) const override;

  void ShowError(const std::string& text) override;
  bool ConfirmOverwrite(const std::string& text) override;

  // While `held` is set, error boxes are not shown: their texts are added to `*held`, one a line
  // (see AnalyzeForReport). Null shows them again.
  void HoldErrorBoxes(std::string* held) { held_ = held; }

private:
  const MainFormWidgets& widgets_;
  std::function<void(const std::string&)> log_;
  std::string* held_ = nullptr;
};

// Runs the analysis a report is made from, so that one failure is said in one box: the view's
// error boxes are held back meanwhile. When `analyze` refuses the report (raises an Exception),
// what the analysis would have shown is put on the line after the refusal's text (unless it is
// the analysis error text the window's error box adds anyway), and the refusal goes on; when it
// does not, the held boxes are shown as the analysis would have shown them.
void AnalyzeForReport(TAnalysisWidgetView& view, const std::function<void()>& analyze);

// The Statistics page's inputs (base units): those it shares with the other pages, and the
// stress at which the maximum wall locus gives its friction angle.
struct StatisticsPageInputs {
  AnalysisPageInputs Shared;
  double WallAngleStress = kDefaultWallAngleStress;  // kPa
};

// The edits and buttons of the Analysis, Comparison and Statistics pages, in base units.
class TAnalysisPageWidgetReader : public AnalysisPageReader {
public:
  explicit TAnalysisPageWidgetReader(const MainFormWidgets& widgets) : widgets_(widgets) {}
  AnalysisPageInputs AnalysisPage() const override;
  AnalysisPageInputs ComparisonPage() const override;
  // nedt_ArchFF3, nedt_BinDim3, nedt_BinHt3, nedt_ZuriIndex3, rbtn_btnpts3 (BetweenPointsFlow),
  // rbtn_Conical3 and nedt_WAngle.
  StatisticsPageInputs StatisticsPage() const;
  // Shows `inputs` (base units) in the edits of the page (index 0 analysis, 1 comparison,
  // 2 statistics).
  void ShowInputs(const AnalysisPageInputs& inputs, int index) const;
  void ShowStatisticsInputs(const StatisticsPageInputs& inputs) const;

private:
  double Number(const char* edit, const char* field, int unitEntry) const;
  bool Checked(const char* name) const;
  const MainFormWidgets& widgets_;
};

// The captions of the fields, as the messages name them.
inline constexpr const char* kFieldArchingFactor = "Arching Vuzi Factor";
inline constexpr const char* kFieldBinDiameter = "Bin Diameter";
inline constexpr const char* kFieldBinHeight = "Bin Height";
inline constexpr const char* kFieldIndexStress = "Vuzi Index Stress";
inline constexpr const char* kFieldWallAngleStress = "Wall Angle Stress";
