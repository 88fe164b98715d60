/*
 * Builds the page adapter, the template bar and the report commands, then connects the report
 * button and the export action to them. Each click passes through the caller's guard, which
 * decides how the command runs. Templates are not listed during construction; that waits for
 * FillTemplates.
 */
#include "AnalysisReportWiring.h"

#include <QAbstractButton>
#include <QAction>

#include "AnalysisReport.h"
#include "AnalysisReportCommands.h"
#include "AnalysisReportWidgetPage.h"
#include "AnalysisTemplateBar.h"
#include "DataModule.h"
#include "MainFormWidgets.h"

AnalysisReportWiring::AnalysisReportWiring(QObject& context, const MainFormWidgets& widgets, TData_Module& module,
                                           IProgressView& progress, TemplateSaveDialogs& templateDialogs,
                                           std::function<void()> analyze,
                                           std::function<void(const std::string&)> log, Guard guard) {
  // log is copied here, not moved, because the template bar below needs it too.
  page_ = std::make_unique<TAnalysisReportWidgetPage>(widgets, std::move(analyze), log);
  templates_ = std::make_unique<TAnalysisTemplateBar>(widgets, module.SX_Connect, templateDialogs, log);
  templates_->Wire(context, guard);
  // Needs page_ to exist already; the member order also destroys the commands before the page they
  // were given.
  commands_ = std::make_unique<TAnalysisReportCommands>(module, *page_, progress);
  // Refers to the object on the heap, so the handlers can keep this reference after the
  // constructor returns.
  TAnalysisReportCommands& c = *commands_;
  if (auto* button = widgets.As<QAbstractButton>("btn_Report")) {
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QObject::connect(button, &QAbstractButton::clicked, &context, [guard, &c] { guard([&c] { c.ViewReport(); }); });
  }
  if (QAction* item = widgets.Action("export_bitem"))
    QObject::connect(item, &QAction::triggered, &context, [guard, &c] { guard([&c] { c.Export(); }); });
}

// The report form built last goes with the window, while the application still runs.
AnalysisReportWiring::~AnalysisReportWiring() { ReleaseAnalysisReportForm(); }

void AnalysisReportWiring::FillTemplates() { templates_->Fill(); }
