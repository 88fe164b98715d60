/*
 * Creates the report commands and template bars for the analysis, comparison and statistics
 * reports and connects buttons and menu items to them, so that a click passes through the guard
 * into a command or a bar. The constructor does the connecting, and the object then owns what the
 * handlers call. New and Delete items find their bar through a Tag number rather than a pointer.
 * FillTemplates puts the remembered template names into the bars, and CollectTemplateNames takes
 * the current ones out again.
 */
#include "AnalysisReportWiring.h"

#include <QAbstractButton>
#include <QAction>

#include "AnalysisReport.h"
#include "AnalysisReportCommands.h"
#include "AnalysisReportWidgetPage.h"
#include "AnalysisTemplateBar.h"
#include "CompareReport.h"
#include "ComparisonReportCommands.h"
#include "ComparisonTemplateBar.h"
#include "widgets/ControlInventory.h"
#include "DataModule.h"
#include "widgets/MainFormWidgets.h"
#include "StatisticsReportCommands.h"
#include "StatisticsTemplateBar.h"
#include "StatsReport.h"

// The click handlers are tied to `context` but hold `this` or references to the command objects,
// so this object must still exist whenever one of them can fire. The deferred callbacks also hold
// `widgets` by reference, so it must outlive them.
AnalysisReportWiring::AnalysisReportWiring(QObject& context, const MainFormWidgets& widgets, TData_Module& module,
                                           IProgressView& progress, TemplateSaveDialogs& templateDialogs,
                                           std::function<void()> analyze,
                                           std::function<void(const std::string&)> log, Guard guard,
                                           std::function<void(TResultIDArray&)> analyzeStatistics,
                                           std::function<void()> analyzeComparison)
    : guard_(guard) {
  page_ = std::make_unique<TAnalysisReportWidgetPage>(widgets, std::move(analyze), log);
  templates_ = std::make_unique<TAnalysisTemplateBar>(widgets, module.SX_Connect, templateDialogs, log);
  templates_->Wire(context, guard);
  comparisonTemplates_ = std::make_unique<TComparisonTemplateBar>(widgets, module.SX_Connect, templateDialogs, log);
  comparisonTemplates_->Wire(context, guard);
  statisticsTemplates_ = std::make_unique<TStatisticsTemplateBar>(widgets, module.SX_Connect, templateDialogs, log);
  statisticsTemplates_->Wire(context, guard);
  // New and Delete share one handler each among the bars, told apart by the item's Tag.
  for (const TReportTemplateBar* bar : {static_cast<TReportTemplateBar*>(templates_.get()),
                                        static_cast<TReportTemplateBar*>(comparisonTemplates_.get()),
                                        static_cast<TReportTemplateBar*>(statisticsTemplates_.get())}) {
    const std::pair<const char*, const char*> items[] = {{bar->Names().NewItem, "Create a New Report"},
                                                         {bar->Names().DeleteItem, "Delete Report Template"}};
    for (const auto& [name, hint] : items) {
      const ControlEntry* entry = FindControlEntry(name);
      if (!entry) continue;
      const int tag = entry->Tag;
      // This compares pointers, not text: `name` was copied from the bar's own NewItem, so the
      // flag is true for the first entry of `items`. Tag and flag are captured by value because
      // the click comes after the loop has ended.
      const bool isNew = name == bar->Names().NewItem;
      // The items of a page not built yet are wired when it is built.
      widgets.WhenBuilt(name, [this, &widgets, context = &context, guard, name, hint, tag, isNew] {
        QAction* action = widgets.Action(name);
        if (!action) return;
        action->setToolTip(QString::fromUtf8(hint));
        QObject::connect(action, &QAction::triggered, context, [this, guard, tag, isNew] {
          guard([this, tag, isNew] {
            if (isNew) NewRep_bitemClick(tag);
            else DelRep_bitemClick(tag);
          });
        });
      });
    }
  }
  // The commands work on the page object itself, so page_ has to be filled first. It is also
  // declared before commands_, and since members are destroyed in reverse order the page outlives
  // the commands.
  commands_ = std::make_unique<TAnalysisReportCommands>(module, *page_, progress);
  TAnalysisReportCommands& c = *commands_;
  if (auto* button = widgets.As<QAbstractButton>("btn_Report")) {
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QObject::connect(button, &QAbstractButton::clicked, &context, [guard, &c] { guard([&c] { c.ViewReport(); }); });
  }
  if (QAction* item = widgets.Action("export_bitem"))
    QObject::connect(item, &QAction::triggered, &context, [guard, &c] { guard([&c] { c.Export(); }); });
  for (const char* name : {"btn_CompRep", "btn_StatRep"})
    widgets.With<QAbstractButton>(name, [](QAbstractButton& button) {
      QFont bold = button.font();
      bold.setBold(true);
      button.setFont(bold);
    });
  statisticsCommands_ = std::make_unique<TStatisticsReportCommands>(module, progress, std::move(analyzeStatistics));
  TStatisticsReportCommands& s = *statisticsCommands_;
  // The callback can run after the constructor has returned. It therefore carries its own copy of
  // the guard and a pointer to the context, while `s` refers to the object owned by
  // statisticsCommands_, not to a local.
  widgets.With<QAbstractButton>("btn_StatRep", [context = &context, guard, &s](QAbstractButton& button) {
    QObject::connect(&button, &QAbstractButton::clicked, context, [guard, &s] { guard([&s] { s.ViewReport(); }); });
  });
  widgets.WhenBuilt("stat_exp_bitem", [&widgets, context = &context, guard, &s] {
    if (QAction* item = widgets.Action("stat_exp_bitem"))
      QObject::connect(item, &QAction::triggered, context, [guard, &s] { guard([&s] { s.Export(); }); });
  });
  comparisonPage_ = std::make_unique<TComparisonReportWidgetPage>(widgets, std::move(analyzeComparison));
  comparisonCommands_ = std::make_unique<TComparisonReportCommands>(module, *comparisonPage_, progress);
  TComparisonReportCommands& cc = *comparisonCommands_;
  if (auto* button = widgets.As<QAbstractButton>("btn_CompRep"))
    QObject::connect(button, &QAbstractButton::clicked, &context, [guard, &cc] { guard([&cc] { cc.ViewReport(); }); });
  if (QAction* item = widgets.Action("comp_exp_bitem"))
    QObject::connect(item, &QAction::triggered, &context, [guard, &cc] { guard([&cc] { cc.Export(); }); });
}

// The report form built last goes with the window, while the application still runs.
AnalysisReportWiring::~AnalysisReportWiring() {
  ReleaseAnalysisReportForm();
  ReleaseStatsReportForm();
  // The comparison form sits in a function-local static, so without this call it would live until
  // static destruction. If no form was built, the reset does nothing.
  ReleaseCompareReportForm();
}

void AnalysisReportWiring::FillTemplates(const INIinfoRec::TemplatesRec& names) {
  const std::pair<TReportTemplateBar*, std::string> bars[] = {{templates_.get(), names.Analysis},
                                                              {comparisonTemplates_.get(), names.Comparison},
                                                              {statisticsTemplates_.get(), names.Statistics}};
  // A kind whose template cannot be applied does not keep the others from theirs.
  for (const auto& [bar, name] : bars) {
    // Fill takes no argument, so the name has to be in the bar before it runs.
    bar->TemplateName = name;
    guard_([bar] { bar->Fill(); });
  }
}

TReportTemplateBar* AnalysisReportWiring::BarByTag(int tag) const {
  switch (tag) {
    // A Tag is the report type plus one: the analysis type 0 has Tag 1. A Tag of 0 therefore
    // matches no bar and gives null, which both callers test for.
    case kAnalysisReportType + 1: return templates_.get();
    case kComparisonReportType + 1: return comparisonTemplates_.get();
    case kStatisticsReportType + 1: return statisticsTemplates_.get();
    default: return nullptr;
  }
}

void AnalysisReportWiring::NewRep_bitemClick(int tag) {
  if (TReportTemplateBar* bar = BarByTag(tag)) bar->New();
}

bool AnalysisReportWiring::DelRep_bitemClick(int tag) {
  TReportTemplateBar* bar = BarByTag(tag);
  // False means either a Tag without a bar or a Delete that returned false; the menu handler
  // ignores the result.
  return bar && bar->Delete();
}

void AnalysisReportWiring::CollectTemplateNames(INIinfoRec::TemplatesRec& names) const {
  names.Analysis = templates_->TemplateName;
  names.Comparison = comparisonTemplates_->TemplateName;
  names.Statistics = statisticsTemplates_->TemplateName;
}
