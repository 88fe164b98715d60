/*
 * Builds the store, the view and the commands in that order, since the view's lookup reads the
 * store and the commands work through the view. Wire then ties each plot's menu items to the
 * commands by names made from the plot's tag, and items that are not found are skipped.
 */
#include "PlotCommandsWiring.h"

#include <QAction>
#include <QObject>

#include "AnalysisStore.h"
#include "Format.h"
#include "widgets/MainFormWidgets.h"
#include "PlotCommands.h"
#include "PlotCommandsWidgetView.h"
#include "ProgramState.h"

PlotCommandsWiring::PlotCommandsWiring(const MainFormWidgets& widgets, TDbConnection& connection,
                                       const std::string& settingsFolder)
    : widgets_(widgets), store_(std::make_unique<AnalysisStore>(connection)) {
  view_ = std::make_unique<TPlotCommandsWidgetView>(
      widgets, [this](int sampleId) { return store_->FindSampleInfo(sampleId); });
  commands_ = std::make_unique<TPlotCommands>(*view_, Graphs, settingsFolder);
}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
PlotCommandsWiring::~PlotCommandsWiring() = default;

void PlotCommandsWiring::PrepareItems(const MainFormWidgets& widgets) {
  for (int tag = GraphTable::kLow; tag <= GraphTable::kHigh; ++tag)
    if (QAction* item = widgets.Action(Format("PrntColor%d_bitem", {tag}))) item->setCheckable(true);
}

// To be called once: a second call would connect every item again and run each command twice per
// click.
void PlotCommandsWiring::Wire(QObject& context, Guard guard) {
  auto connectItem = [&](const std::string& name, std::function<void()> handler) {
    QAction* item = widgets_.Action(name);
    if (!item) return;
    // Guard and handler are copied into the connection, which ends when `context` is destroyed;
    // the handlers refer to `*commands_`, so this object must live as long as they can fire.
    QObject::connect(item, &QAction::triggered, &context, [guard, handler] { guard(handler); });
  };
  for (int tag = GraphTable::kLow; tag <= GraphTable::kHigh; ++tag) {
    TPlotCommands& commands = *commands_;
    connectItem(Format("btn_EditGraph%d", {tag}), [&commands, tag] { commands.EditGraph(tag); });
    connectItem(Format("btn_SaveGraph%d", {tag}), [&commands, tag] { commands.SaveGraph(tag); });
    connectItem(Format("plt%ddef_bitem", {tag}), [&commands, tag] { commands.DefaultPlotSettings(tag); });
  }
  commands_->ConnectPrintHandlers();
}
