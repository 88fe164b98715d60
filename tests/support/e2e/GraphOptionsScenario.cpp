#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>

#include <filesystem>
#include <memory>

#include "pages/AnalysisPages.h"
#include "DataModule.h"
#include "tests/support/FlowFunctionFixture.h"
#include "Format.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "Scenarios.h"
#include "Session.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// The graph sheet of each plot (Tag 1..10) and the main page it lies on.
struct PlotSheet {
  const char* page;
  const char* sheet;
};
constexpr PlotSheet kPlotSheets[10] = {
    {"tbsht_Analysis", "tbsht_R1Graph"},     {"tbsht_Analysis", "tbsht_S1Graph"},
    {"tbsht_Analysis", "tbsht_FL1Graph"},    {"tbsht_Analysis", "tbsht_FR1Graph"},
    {"tbsht_Analysis", "tbsht_D1Graph"},     {"tbsht_Analysis", "tbsht_M1Graph"},
    {"tbsht_Analysis", "tbsht_C1Graph"},     {"tbsht_Comparison", "tbsht_FLCGraph"},
    {"tbsht_Comparison", "tbsht_FRCGraph"},  {"tbsht_Comparison", "tbsht_DCGraph"},
};

// Brings a sheet to the front through every page control above it.
void ShowSheet(WindowDriver& w, const std::string& page, const std::string& sheet) {
  w.ShowPage(page);
  // A page of a tab widget sits in the widget's page stack.
  for (QWidget* page = w.Find(sheet); page; page = page->parentWidget()) {
    QWidget* stack = page->parentWidget();
    auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
    if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
  }
  QApplication::processEvents();
}

// Where the enlarged image is saved, and a window that shows it so the tour pictures it.
std::string SavedImageFile(Session& s) { return s.Roots().Personal() + "/flow-function-plot.png"; }
std::unique_ptr<QLabel> savedImageWindow;

}  // namespace

Scenario GraphOptionsScenario() {
  Scenario s{"graph-options",
             "the Graph Options dialog on each page's plot, a plot before and after Default Plot Settings, the "
             "enlarged image Save To File writes",
             InstrumentKind::None, {}};
  s.steps.push_back({"flow-function-data-set", [](Session& session, WindowDriver& w) {
                       const int id = AddFlowFunctionDataSet(session.DataModule()->SX_Connect);
                       if (!w.Window().Analysis()->OpenDataSet(id)) w.Click("open-data-set-failed");
                       ShowSheet(w, "tbsht_Analysis", "tbsht_FL1Graph");
                     }});
  for (int tag = 1; tag <= 10; ++tag)
    s.steps.push_back({Format("options-plot-%d", {tag}), [tag](Session& session, WindowDriver& w) {
                         ShowSheet(w, kPlotSheets[tag - 1].page, kPlotSheets[tag - 1].sheet);
                         // The tour pictures the dialog as it opens; then the operator cancels.
                         session.ExpectModal("Graph Options", [](QWidget& dialog) {
                           if (auto* d = qobject_cast<QDialog*>(&dialog)) d->reject();
                         });
                         w.Click(Format("btn_EditGraph%d", {tag}));
                         w.WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 2000);
                       }});
  s.steps.push_back({"plot-3-changed", [](Session&, WindowDriver& w) {
                       ShowSheet(w, "tbsht_Analysis", "tbsht_FL1Graph");
                       TxXYPlot& plot = *Graphs[3].Plot;
                       for (int c = 0; c < plot.ChannelCount(); ++c) {
                         plot.Channel(c)->SetColor(0x0080FF);
                         plot.Channel(c)->SetTraceLineWidth(5);
                       }
                       plot.SetBackGroundColor(0x303030);
                       QApplication::processEvents();
                     }});
  s.steps.push_back({"default-plot-settings", [](Session&, WindowDriver& w) {
                       w.Click("plt3def_bitem");
                       QApplication::processEvents();
                     }});
  s.steps.push_back({"save-to-file", [](Session& session, WindowDriver& w) {
                       // The operator types a PNG name with the dialog's first filter, bitmap, still chosen.
                       const std::string file = SavedImageFile(session);
                       std::filesystem::create_directories(std::filesystem::path(file).parent_path());
                       TxXYPlot& plot = *Graphs[3].Plot;
                       const QRect place = plot.geometry();
                       session.Dialogs().ExpectFileDialog("", {file}, 1);
                       w.Click("btn_SaveGraph3");
                       QApplication::processEvents();
                       // The plot has its place on the sheet back: it covers none of the sheet's other controls.
                       if (plot.geometry() != place) w.Fail("the plot did not get its place back after Save To File");
                       for (QWidget* other : plot.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                         if (other != &plot && other->isVisible() && other->geometry().intersects(plot.geometry()))
                           w.Fail("after Save To File the plot covers " + other->objectName().toStdString());
                       // A typed extension the filter list knows decides the file's type.
                       QPixmap image;
                       if (!image.load(QString::fromStdString(file), "PNG")) {
                         w.Fail("Save To File did not write the PNG file " + file);
                         return;
                       }
                       if (std::filesystem::exists(file + ".bmp")) w.Fail("Save To File added the filter's extension");
                       savedImageWindow = std::make_unique<QLabel>();
                       savedImageWindow->setWindowTitle(QStringLiteral("Saved image %1 (%2 x %3)")
                                                            .arg(QString::fromStdString(std::filesystem::path(file).filename().string()))
                                                            .arg(image.width())
                                                            .arg(image.height()));
                       // Shown at 80 % so that the whole image fits a small screen.
                       savedImageWindow->setPixmap(image.scaledToWidth(image.width() * 4 / 5, Qt::SmoothTransformation));
                       savedImageWindow->show();
                       QApplication::processEvents();
                     }});
  s.steps.push_back({"after-save", [](Session&, WindowDriver& w) {
                       // The operator goes on working on the same sheet: another sheet and back, a
                       // smaller window; the plot keeps to its place.
                       savedImageWindow.reset();
                       ShowSheet(w, "tbsht_Analysis", "tbsht_S1Graph");
                       ShowSheet(w, "tbsht_Analysis", "tbsht_FL1Graph");
                       w.Window().resize(w.Window().width() - 40, w.Window().height() - 40);
                       QApplication::processEvents();
                       TxXYPlot& plot = *Graphs[3].Plot;
                       for (QWidget* other : plot.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                         if (other != &plot && other->isVisible() && other->geometry().intersects(plot.geometry()))
                           w.Fail("after Save To File and a resize the plot covers " + other->objectName().toStdString());
                     }});
  s.steps.push_back({"done", [](Session&, WindowDriver&) { savedImageWindow.reset(); }});
  return s;
}

}  // namespace e2e
