#pragma once
// A page's report template bar: the templates of one ReportType in a combo box, applied to the
// page's controls when chosen, saved from them with "Save Report", and the shared "New Report" /
// "Delete Report". Item 0, the blank template, is never saved over nor deleted. The kinds
// (analysis, comparison, statistics) differ only in the controls a template covers.
#include <functional>
#include <memory>
#include <string>

#include "ReportTemplates.h"

class MainFormWidgets;
class QObject;
class TDbConnection;

// The bar's controls: the combo box and the items "New Report", "Delete Report", "Save Report".
// New and Delete are wired by the window, which shares one handler of each among the bars by
// the items' Tag (ReportType + 1).
struct TemplateBarNames {
  const char* Combo;
  const char* NewItem;     // Tag = ReportType + 1
  const char* DeleteItem;  // Tag = ReportType + 1
  const char* SaveItem;
};

class TReportTemplateBar {
public:
  using Guard = std::function<void(const std::function<void()>&)>;
  using Log = std::function<void(const std::string&)>;
  TReportTemplateBar(int reportType, TemplateBarNames names, const MainFormWidgets& widgets, TDbConnection& connection,
                     TemplateSaveDialogs& dialogs, Log log);
  virtual ~TReportTemplateBar();

  int ReportType() const { return reportType_; }
  const TemplateBarNames& Names() const { return names_; }
  // Connects the combo box and the Save item; each handler runs inside `guard`.
  void Wire(QObject& context, Guard guard);
  // The first show's step: lists the templates, selects TemplateName (item 0 when it is not
  // listed) and applies the choice. An empty list selects nothing and applies nothing.
  void Fill();
  // The combo box's selection handler: puts the chosen template into the controls. False,
  // with "Record Not Found", when it is not stored.
  bool Apply();
  // "Save Report": item 0 ignored; the name checked; a new name added, listed and applied
  // back; an existing one overwritten after the confirmation.
  TemplateSaveResult Save();
  // NewRep_bitemClick: back to item 0, applied.
  void New();
  // DelRep_bitemClick: item 0 kept; a name not stored goes back to item 0; otherwise deleted
  // after the confirmation, then item 0 applied. True when a template was deleted.
  bool Delete();

  // The template last applied (kept with the settings).
  std::string TemplateName;
  // Run after a template was put into the controls (the page analyses again with them).
  std::function<void()> OnApplied;
  // Kept (true) while a template is applied and let go (false) after: the panes it withdraws
  // and offers again change the sheets offered, not the one the operator has in front.
  std::function<void(bool keep)> KeepSheetsInFront;

protected:
  // Puts the stored template `name` into the page's controls; false when it is not stored.
  virtual bool PutIntoControls(const std::string& name) = 0;
  // Reads the page's controls and stores them under `name` (asking before an overwrite). A
  // field without a valid number gives Invalid after its message; nothing is stored then.
  virtual TemplateSaveResult StoreControls(const std::string& name) = 0;

  const MainFormWidgets& Widgets() const { return widgets_; }
  ReportTemplateStore& Store() { return *store_; }
  TemplateSaveDialogs& Dialogs() { return dialogs_; }
  void LogLine(const std::string& line) const { log_(line); }

private:
  void WireSave(QObject& context, const Guard& guard);
  bool ApplyNamed(const std::string& name);
  std::string CurrentName() const;
  int CurrentIndex() const;
  // Lists the templates again and selects `name` (item 0 when it is not listed).
  void Select(const std::string& name);

  int reportType_;
  TemplateBarNames names_;
  const MainFormWidgets& widgets_;
  std::unique_ptr<ReportTemplateStore> store_;
  TemplateSaveDialogs& dialogs_;
  Log log_;
};
