#pragma once
// The Analysis page's template bar: the analysis templates ("Report Templates", ReportType 0)
// in cbx_AnalysisRep, applied to the page's controls when chosen, saved from them with "Save
// Report", and "New Report" / "Delete Report". Item 0, the blank template, is never saved
// over nor deleted.
#include <functional>
#include <memory>
#include <string>

#include "ReportTemplates.h"

class MainFormWidgets;
class QObject;
class TDbConnection;

class TAnalysisTemplateBar {
public:
  using Guard = std::function<void(const std::function<void()>&)>;
  TAnalysisTemplateBar(const MainFormWidgets& widgets, TDbConnection& connection, TemplateSaveDialogs& dialogs,
                       std::function<void(const std::string&)> log);
  ~TAnalysisTemplateBar();

  // Connects the combo box and the three items; each handler runs inside `guard`.
  void Wire(QObject& context, Guard guard);
  // Lists the templates and selects TemplateName (item 0 when it is not listed). The choice
  // is not applied here: the page's boxes keep the state the window opened with.
  void Fill();
  // cbx_AnalysisRepSelect: puts the chosen template into the controls. False when it is not stored.
  bool Apply();
  // SaveOneRep_bitemClick.
  TemplateSaveResult Save();
  // NewRep_bitemClick: back to item 0, applied.
  void New();
  // DelRep_bitemClick. True when a template was deleted.
  bool Delete();

  // The template last applied (kept with the settings).
  std::string TemplateName;

private:
  std::string CurrentName() const;
  int CurrentIndex() const;
  void Select(const std::string& name);
  void PutIntoControls(const AnalysisTemplate& t);

  const MainFormWidgets& widgets_;
  std::unique_ptr<ReportTemplateStore> store_;
  TemplateSaveDialogs& dialogs_;
  std::function<void(const std::string&)> log_;
};
