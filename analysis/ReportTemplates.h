#pragma once
// The analysis, comparison and statistics report templates: rows of "Report Templates"
// (ReportType 0, 1 and 2) with the page's options as bit sets and its inputs in base units, and for a
// statistics template its data-set list in "Report Data Sets".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ResultIds.h"

class TDbConnection;

inline constexpr int kAnalysisReportType = 0;
inline constexpr int kComparisonReportType = 1;
inline constexpr int kStatisticsReportType = 2;
inline constexpr const char* kTemplateNameRule = "The template name must start with a letter or number.";
inline constexpr const char* kOverwriteTemplate = "Are you sure you want to overwite the existing %s template?";
inline constexpr const char* kRecordNotFound = "Record Not Found";
inline constexpr const char* kDeleteTemplate = "Are you sure you want to delete the existing %s template?";
// The kind names of the three template kinds, by ReportType.
const char* TemplateKindName(int reportType);

// What the Analysis page keeps in a template (inputs in base units: intercepts and the flow
// index stress of unit entry 6, bin sizes of entry 4).
struct AnalysisTemplate {
  bool BetweenPointsWall = false;  // rbtn_btnpts0
  bool BetweenPointsFlow = false;  // rbtn_btnpts1
  bool Conical = true;             // rbtn_Conical1
  // The Display grid's boxes with Tag 3..19, each checked and enabled (index = Tag - 3).
  std::array<bool, 17> DisplayBoxes{};
  bool ArchingDiameterAxis = false;  // cbx_Zuri_Y shows item 1
  bool WallDepthAxis = false;        // cbx_WallFrict shows item 1
  bool Core = false;                 // rbtn_Core
  std::array<bool, 9> LocusBoxes{};      // ckbx_L1..ckbx_L8, ckbx_SS
  std::array<bool, 9> WallLocusBoxes{};  // ckbx_F1..ckbx_F8, ckbx_MW
  bool SecondYAxis = false, StandardIndices = false, HopperFile = false;
  int XAxis = 0, YAxis1 = 0, YAxis2 = 0;  // raw-data plot axis items, -1 stored as 0
  double SlopeMinimum = 0, SlopeMaximum = 0, InterceptMinimum = 0, InterceptMaximum = 0;
  double ArchZuriFactor = 0;
  double ZuriIndexStress = 0;
  double BinDiameter = 0, BinHeight = 0;
};
std::int32_t AnalysisReportOptions1(const AnalysisTemplate& t);
std::int32_t AnalysisReportOptions2(const AnalysisTemplate& t);
void ApplyAnalysisReportOptions(std::int32_t options1, std::int32_t options2, AnalysisTemplate& t);

// The Analysis page's number fields as typed (display units).
struct AnalysisTemplateFields {
  std::string SlopeMinimum, SlopeMaximum, InterceptMinimum, InterceptMaximum, ArchZuriFactor, ZuriIndexStress,
      BinDiameter, BinHeight;
};
// Reads the typed fields into t, converting intercepts and flow index stress with stressToBase
// and bin sizes with dimensionToBase. False, with t unchanged and a message naming the first
// field that holds no number (or an arching flow factor whose hundredfold does not fit 16
// bits), in `error`.
bool ReadAnalysisTemplateFields(const AnalysisTemplateFields& fields, double (*stressToBase)(double),
                                double (*dimensionToBase)(double), AnalysisTemplate& t, std::string& error);

// What the Statistics page keeps in a template (inputs in base units).
struct StatisticsTemplate {
  bool BetweenPoints = false;  // rbtn_btnpts3
  bool Conical = true;         // rbtn_Conical3
  std::array<bool, kResultCount> Results{};  // boxes ticked and enabled
  double ArchZuriFactor = 0;
  double BinDiameter = 0;
  double BinHeight = 0;
  double ZuriIndexStress = 0;
  double WallAngleStress = 0;
};

// ResultOpts1 of a statistics template: bit 0 between points, bit 1 conical, bit i + 2 box i.
std::int32_t StatisticsReportOptions(const StatisticsTemplate& t);
void ApplyStatisticsReportOptions(std::int32_t options, StatisticsTemplate& t);

// What the Comparison page keeps in a template.
struct ComparisonTemplate {
  bool BetweenPoints = false;             // rbtn_btnpts2
  bool Conical = true;                    // rbtn_Conical2
  std::array<bool, 10> DisplayBoxes{};    // ckbx_FLGC .. ckbx_HRC, checked and enabled
  bool ArchingDiameterAxis = false;       // cbx_CZuri_Y shows item 1
  bool Arch = false, Rathole = false, StandardIndices = false;  // ckbx_Arch2, ckbx_Rathole2, ckbx_StandInd2
  double SlopeMinimum = 0, SlopeMaximum = 0, InterceptMinimum = 0, InterceptMaximum = 0;
  double ArchZuriFactor = 0;
  double ZuriIndexStress = 0;
  double BinDiameter = 0, BinHeight = 0;
};
std::int32_t ComparisonReportOptions1(const ComparisonTemplate& t);
std::int32_t ComparisonReportOptions2(const ComparisonTemplate& t);
void ApplyComparisonReportOptions(std::int32_t options1, std::int32_t options2, ComparisonTemplate& t);

// The flow factor as stored: x 100 rounded, which must fit 16 bits (ERangeError otherwise).
std::int16_t StoredZuriFactor(double zuriFactor);

// Answers the questions a save asks.
class TemplateSaveDialogs {
public:
  virtual ~TemplateSaveDialogs() = default;
  virtual void ShowError(const std::string& text) = 0;
  // OK / Cancel; true on OK.
  virtual bool ConfirmOverwrite(const std::string& text) = 0;
};

// Ignored: the first (blank) entry of the template list was selected, nothing happened.
enum class TemplateSaveResult { Ignored, Invalid, Cancelled, Overwritten, Added };

// A data set of a statistics template's list as the grid shows it.
struct ReportDataSet {
  int SampleID = 0;
  std::string ProductName, BatchNumber, SampleNumber;
  int TestType = 0;
};

// True when the first character is a letter or a digit.
bool ValidTemplateName(const std::string& name);

class ReportTemplateStore {
public:
  explicit ReportTemplateStore(TDbConnection& connection);

  // Saves over an existing template of the same name only after the confirmation; the list
  // of data sets is replaced in the same transaction as the template row. With the first
  // (blank) entry of the combo box selected nothing happens, not even the name check.
  TemplateSaveResult SaveStatisticsTemplate(const std::string& name, const StatisticsTemplate& t,
                                            const std::vector<int>& sampleIds, TemplateSaveDialogs& dialogs,
                                            bool blankEntrySelected = false);

  // The "Add" and "Delete" buttons of the statistics data-set list write "Report Data Sets"
  // of the template at once. Add: each stored data set not yet listed for the name gets a row
  // (unknown ones are skipped); returns the SampleIDs taken, in the order given, a listed one
  // included (the grid shows it again). Delete: the row of the data set goes.
  std::vector<int> AddReportDataSets(const std::string& templateName, const std::vector<int>& sampleIds);
  void DeleteReportDataSet(const std::string& templateName, int sampleId);
  // The list of a template name joined with "Sample Information", by SampleID.
  std::vector<ReportDataSet> ReportDataSets(const std::string& templateName);
  // The template and, in sampleIds, its data sets in SampleID order (only those still in
  // "Sample Information"). nullopt when there is no such template.
  std::optional<StatisticsTemplate> LoadStatisticsTemplate(const std::string& name, std::vector<int>& sampleIds);

  TemplateSaveResult SaveComparisonTemplate(const std::string& name, const ComparisonTemplate& t,
                                            TemplateSaveDialogs& dialogs);
  std::optional<ComparisonTemplate> LoadComparisonTemplate(const std::string& name);

  // With the blank entry (item 0) selected nothing happens. A new name adds a row (rathole
  // factor, wall-angle stress and the file fields 0); an existing analysis template of the
  // name is overwritten after the confirmation, keeping its rathole factor and wall-angle
  // stress. Templates of other kinds with the same name are not touched.
  TemplateSaveResult SaveAnalysisTemplate(const std::string& name, const AnalysisTemplate& t,
                                          TemplateSaveDialogs& dialogs, bool blankEntrySelected = false);
  std::optional<AnalysisTemplate> LoadAnalysisTemplate(const std::string& name);
  // Deletes the template of that kind after the confirmation; item 0 is never deleted. False
  // when nothing was deleted (item 0, not found, or cancelled).
  bool DeleteTemplate(const std::string& name, int reportType, TemplateSaveDialogs& dialogs,
                      bool blankEntrySelected = false);

  // The names of one report type in name order (the combo box's items).
  std::vector<std::string> TemplateNames(int reportType);

private:
  bool Exists(const std::string& name, int reportType);
  // Sets `exists`; when the template is stored, asks before it is overwritten (`kind` names it
  // in the question). False when the operator declined.
  bool ConfirmIfStored(const std::string& name, int reportType, const char* kind, TemplateSaveDialogs& dialogs,
                       bool& exists);
  TDbConnection& connection_;
};
