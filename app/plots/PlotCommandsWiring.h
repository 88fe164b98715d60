#pragma once
// Joins the plot commands to the main window: the view over the window's widgets, the
// TPlotCommands on `Graphs` and the settings folder, and the ten plots' "Properties",
// "Save To File", "Default Plot Settings" and "Color Printing" items. Built once the plots are
// in `Graphs` (the first show); it installs the plots' print handlers then.
#include <functional>
#include <memory>
#include <string>

class AnalysisStore;
class MainFormWidgets;
class QObject;
class TDbConnection;
class TPlotCommands;
class TPlotCommandsWidgetView;

class PlotCommandsWiring {
public:
  using Guard = std::function<void(const std::function<void()>&)>;

  // `connection` answers the "Sample Information" look-ups of the headers; `settingsFolder`
  // ends with "/".
  PlotCommandsWiring(const MainFormWidgets& widgets, TDbConnection& connection, const std::string& settingsFolder);
  ~PlotCommandsWiring();

  // Makes the "Color Printing" items check themselves when clicked, so that the settings can
  // set them as soon as the widgets exist.
  static void PrepareItems(const MainFormWidgets& widgets);

  // Connects the items of the ten plots (each handler runs inside `guard`) and installs the
  // print handlers on the plots of `Graphs`.
  void Wire(QObject& context, Guard guard);

  TPlotCommands& Commands() { return *commands_; }
  TPlotCommandsWidgetView& View() { return *view_; }

private:
  const MainFormWidgets& widgets_;
  std::unique_ptr<AnalysisStore> store_;
  std::unique_ptr<TPlotCommandsWidgetView> view_;
  std::unique_ptr<TPlotCommands> commands_;
};
