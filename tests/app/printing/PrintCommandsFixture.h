#pragma once
// The real main window printing to the test program's private print server: a flow function
// data set stored and opened on the Analysis page, the window's commands worked as the operator
// works them (mouse, keys, the report's preview), the print dialogs answered from the script,
// and what each queue received read back as jobs (title, pages, copies, paper, orientation).
//
// The program's application object is there as in the program: a failure escaping a command
// reaches the window's error box and log, and a report's run lets events through (the progress
// form's Cancel). The device's job files go to a temporary folder of the test's own, so that one
// left behind is seen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application.h"
#include "DataModule.h"
#include "FlowFunctionFixture.h"
#include "PdfPageCount.h"
#include "PlotComponent.h"
#include "PlotToolBar.h"
#include "PrintDevice.h"
#include "PrintServerTestMain.h"
#include "PrivateTempFolder.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Schema.h"
#include "ShownPreview.h"
#include "UiTestEnvironment.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "pages/AnalysisPages.h"
#include "output/RbPrinter.h"
#include "preview/RbProgressForm.h"
#include "preview/RbStandardPreview.h"
#include "reports/AnalysisReport.h"
#include "reports/CompareReport.h"
#include "reports/StatsReport.h"
#include "StatisticsDataSetList.h"
#include "pages/StatisticsPage.h"
#include "widgets/ControlLists.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainWindowFixture.h"

namespace printcommands {

namespace fs = std::filesystem;

// The title a report's job has in the queue: the report's own, or the program's name for a
// report without one (the queue shows no empty title).
inline std::string ReportJobTitle(const std::string& reportTitle) {
  return reportTitle.empty() ? "Sarnix Vuzi Pro" : reportTitle;
}

inline constexpr const char* kQueue = "LabQueue";

// A job as the queue received it.
struct QueuedJob {
  std::string title;
  int pages = 0;
  int copies = 0;
  std::string media;  // the paper asked for ("A4", "Letter")
  bool landscape = false;  // its first page is wider than high (the pages carry the orientation)
};

// Whether the first page of a PDF is wider than high, by its media box.
inline bool FirstPageLandscape(const std::string& pdf) {
  const std::size_t at = pdf.find("/MediaBox [");
  if (at == std::string::npos) return false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (std::sscanf(pdf.c_str() + at + 11, "%lf %lf %lf %lf", &x0, &y0, &x1, &y1) != 4) return false;
  return x1 - x0 > y1 - y0;
}

inline std::vector<QueuedJob> JobsOf(const std::vector<testsupport::PrivatePrintServer::PrintedJob>& printed) {
  std::vector<QueuedJob> jobs;
  for (const auto& job : printed)
    jobs.push_back({job.title, CountPdfPages(job.document), job.copies, job.Option("media"),
                    FirstPageLandscape(job.document)});
  return jobs;
}

inline std::string Describe(const std::vector<QueuedJob>& jobs) {
  std::string text;
  for (const QueuedJob& job : jobs)
    text += "\n  \"" + job.title + "\", " + std::to_string(job.pages) + " page(s), " + std::to_string(job.copies) +
            " copies, media " + job.media + (job.landscape ? ", landscape" : ", portrait");
  return text.empty() ? "\n  (none)" : text;
}

// The print dialog's answer: the printer (empty: the one shown) and the copies.
inline TScriptedDialogService::PrintAnswer Answer(std::string printer = {}, int copies = 1) {
  TScriptedDialogService::PrintAnswer answer;
  answer.Printer = std::move(printer);
  answer.Copies = copies;
  return answer;
}

// The scripted dialogs of the window, with a step run as a print dialog closes: what the print
// service does between the dialog and the print.
class DialogsWithPrintStep : public TDialogService {
public:
  explicit DialogsWithPrintStep(TScriptedDialogService& script) : script_(script) {}

  // Runs once, after the next print dialog.
  std::function<void()> AfterPrintDialog;

  int MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                 int helpContext) override {
    return script_.MessageDlg(caption, message, type, buttons, helpContext);
  }
  int Ask(const TQuestion& question) override { return script_.Ask(question); }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    return script_.InputQuery(caption, prompt, value);
  }
  bool ExecuteFileDialog(TOpenDialog& dialog) override { return script_.ExecuteFileDialog(dialog); }
  bool ExecuteColorDialog(TColorDialog& dialog) override { return script_.ExecuteColorDialog(dialog); }
  bool ExecuteFontDialog(TFontDialog& dialog) override { return script_.ExecuteFontDialog(dialog); }
  bool ExecutePrintDialog(TPrintDialog& dialog) override {
    const bool chosen = script_.ExecutePrintDialog(dialog);
    if (auto step = std::exchange(AfterPrintDialog, nullptr)) step();
    return chosen;
  }

private:
  TScriptedDialogService& script_;
};

class PrintWindowFixture : public apptest::MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    server = &testsupport::FreshPrintServer(kQueue);
    jobFolder_ = testsupport::MakePrivateTempFolder("print-jobs");
    const char* tmp = std::getenv("TMPDIR");
    previousTmp_ = tmp ? std::optional<std::string>(tmp) : std::nullopt;
    ::setenv("TMPDIR", jobFolder_.c_str(), 1);
    // The process's printer starts each test on the default printer with its own settings, as
    // at a program start.
    ProcessPrinter()->Refresh();
    ProcessPrinter()->SetPrinterIndex(-1);
    if (!Application) application_ = std::make_unique<TApplication>();
  }

  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* preview = dynamic_cast<TRbStandardPreview*>(widget); preview && preview->isVisible()) preview->close();
    progressWatch_.reset();
    ReleaseAnalysisReportForm();
    ReleaseCompareReportForm();
    ReleaseStatsReportForm();
    MainWindowFixture::TearDown();
    application_.reset();
    if (previousTmp_)
      ::setenv("TMPDIR", previousTmp_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ignored;
    fs::remove_all(jobFolder_, ignored);
  }

  // The window with a flow function data set opened on the Analysis page, with its raw
  // readings shown (so that the raw data graph is there too) and every graph box ticked: the
  // page shows its graphs, and its report prints them after itself.
  void StartWithDataSet() {
    Start();
    sampleId = AddFlowFunctionDataSet(module->SX_Connect);
    WriteRawData(sampleId);
    dialogs.AnswerMessage(mrYes);  // "Do you want to display the Raw Data?"
    OpenDataSet(sampleId);
    ASSERT_EQ(SlotSampleIDs.at(0), sampleId);
    Tick({"ckbx_RG1", "ckbx_SG1", "ckbx_FLG1", "ckbx_FRG1", "ckbx_DG1", "ckbx_HG1"});
    dialogs.Clear();
  }

  // Ticks the boxes that are not ticked yet.
  void Tick(std::initializer_list<const char*> boxes) {
    for (const char* name : boxes) {
      auto* box = W().As<QAbstractButton>(name);
      ASSERT_NE(box, nullptr) << name;
      if (!box->isChecked()) box->click();
    }
  }

  // A second flow function data set beside the opened one in the comparison's slots 1 and 2.
  void FillComparison() {
    if (!otherId) otherId = AddFlowFunctionDataSet(module->SX_Connect);
    ShowPage("tbsht_Comparison");
    ASSERT_TRUE(form->Analysis()->CompareDataSet(1, sampleId));
    ASSERT_TRUE(form->Analysis()->CompareDataSet(2, otherId));
    Tick({"ckbx_FLGC", "ckbx_FRGC", "ckbx_DGC"});
  }

  // The statistics list of the data sets `ids` (with the opened one and the comparison's
  // second when none are given) and `results` of the flow function results ticked.
  void FillStatistics(std::vector<int> ids = {}, std::size_t results = 3) {
    if (ids.empty()) {
      if (!otherId) otherId = AddFlowFunctionDataSet(module->SX_Connect);
      ids = {sampleId, otherId};
    }
    ShowPage("tbsht_Statistics");
    StatisticsDataSetList* list = form->Statistics().List();
    ASSERT_NE(list, nullptr);
    list->ShowStoredList();
    list->add_bitemClick(ids);
    std::size_t ticked = 0;
    for (const std::string& name : MainFormControlList("FResultBoxes").Members) {
      auto* box = W().As<QAbstractButton>(name);
      if (ticked < results && box && box->isEnabled()) {
        if (!box->isChecked()) box->click();
        ++ticked;
      }
    }
  }

  void ShowPage(const std::string& page) { W().As<QTabWidget>("pgctrl_main")->setCurrentWidget(W().Widget(page)); }

  // A raw-data file of the fixture's data set: a reading every 0.1 s, ten per step.
  static void WriteRawData(int id, int readings = 40) {
    TDataSet raw("Raw Data");
    for (const TSchemaColumn& c : SchemaColumns("Raw Data")) raw.AddField(c.Name, c.Type, c.Size);
    raw.CreateDataSet();
    for (int i = 0; i < readings; ++i)
      raw.AppendRecord({id, i * 0.1, 1 + i / 10, 2.0, 1, 2.0, 1000.0 + 10 * i, 0.01 * i, 5.0 + 0.1 * i, 0.02 * i, 21.0, 40.0,
                        i % 10 > 4});
    raw.SaveToFile(DbRunDataStore::RawDataFile("Fixture", "B1", "S1"));
  }

  MainFormWidgets& W() { return form->Widgets(); }

  // Brings the page and the sheets `widget` lies on to the front, outermost first.
  void BringToFront(QWidget* widget) {
    std::vector<std::pair<QTabWidget*, QWidget*>> sheets;
    for (QWidget* up = widget; up; up = up->parentWidget())
      if (QWidget* stack = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(up) >= 0)
          sheets.insert(sheets.begin(), {tabs, up});
    for (const auto& [tabs, sheet] : sheets) tabs->setCurrentWidget(sheet);
    QApplication::processEvents();
  }

  TxXYPlot* Plot(const std::string& name) {
    auto* plot = W().As<TxXYPlot>(name);
    if (plot) BringToFront(plot);
    return plot;
  }

  // The centre of toolbar button `type` of the plot, as the last paint placed it.
  static QPoint ButtonCentre(TxXYPlot& plot, TxPlotToolBarButtonType type) {
    plot.repaint();
    QApplication::processEvents();
    const TRect r = plot.ToolBar(0)->Button(type)->GetRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  // Clicks toolbar button `type` of the plot with the mouse.
  static void ClickToolBarButton(TxXYPlot& plot, TxPlotToolBarButtonType type) {
    const QPoint at = ButtonCentre(plot, type);
    QTest::mouseMove(&plot, at);
    QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }

  // The plot's keyboard menu (Shift+F10, or the menu key) with the focus on the plot, and
  // `command` chosen in it with the arrow keys and Enter. False when the menu does not offer it.
  static bool ChooseFromKeyboardMenu(TxXYPlot& plot, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                     const QString& command) {
    plot.window()->activateWindow();
    plot.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(&plot, key, modifiers);
    QMenu* menu = plot.PopupMenuWindow();
    if (!menu || !menu->isVisible()) return false;
    QAction* wanted = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == command) wanted = action;
    if (!wanted) {
      menu->hide();
      return false;
    }
    // Down from the top until the command is the active one.
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != wanted; ++i) QTest::keyClick(menu, Qt::Key_Down);
    if (menu->activeAction() != wanted) {
      menu->hide();
      return false;
    }
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
    return true;
  }

  // Clicks `button` (View Report of a page) and runs `work` on the report's preview once its
  // pages are made; the preview is closed afterwards (the click returns when it has). False
  // when no preview with pages came within 20 s, or `work` did not run to its end (a failure
  // that escaped a command of the preview).
  bool WithPreview(const std::string& button, const std::function<void(TRbStandardPreview&)>& work) {
    bool seen = false;
    QElapsedTimer waited;
    waited.start();
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      TRbStandardPreview* preview = ShownPreviewWithPages();
      if (!preview) {
        if (waited.elapsed() > 20000) {
          timer.stop();
          for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* other = dynamic_cast<TRbStandardPreview*>(widget); other && other->isVisible()) other->close();
        }
        return;
      }
      timer.stop();
      preview->activateWindow();
      QApplication::processEvents();
      work(*preview);
      seen = true;
      if (preview->isVisible()) preview->close();
    });
    timer.start();
    W().As<QAbstractButton>(button)->click();
    QApplication::processEvents();
    return seen;
  }

  // Clicks the preview's tool button of `action` with the mouse.
  static void ClickPreviewButton(TRbStandardPreview& preview, QAction* action) {
    QWidget* button = preview.ToolBar1->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }

  // The jobs of `queue` once it holds `count`, the file of each read.
  std::vector<QueuedJob> WaitForJobs(std::size_t count, const std::string& queue = kQueue) {
    return JobsOf(server->WaitForJobs(queue, count));
  }

  // The jobs `queue` holds after the last print, once the service has none of them still to print
  // (a job handed over is written by the backend a little later): every job the print sent.
  std::vector<QueuedJob> SettledJobs(const std::string& queue = kQueue) { return JobsOf(server->SettledJobs(queue)); }

  // Whether `queue` (every queue with "") holds no job still to print within 10 s.
  bool QueueDrains(const std::string& queue = {}) {
    QElapsedTimer waited;
    waited.start();
    while (!server->QueuedJobs(queue).empty()) {
      if (waited.elapsed() > 10000) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // The job files of the printer device left in the temporary folder.
  std::vector<fs::path> LeftJobFiles() const {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(jobFolder_, ignored))
      if (entry.path().filename().string().rfind("sarnix-print-", 0) == 0) files.push_back(entry.path());
    return files;
  }

  // The texts of the message boxes shown so far (an error box is one).
  std::vector<std::string> ErrorBoxes() const {
    std::vector<std::string> boxes;
    for (const auto& q : dialogs.Questions())
      if (q.kind == TScriptedDialogService::Kind::Message || q.kind == TScriptedDialogService::Kind::Question)
        boxes.push_back(q.text);
    return boxes;
  }

  // Whether a report's printing progress form is on the screen.
  static bool ProgressFormShown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (dynamic_cast<TRbProgressForm*>(widget) && widget->isVisible()) return true;
    return false;
  }

  // Runs `step` once, as soon as a report's printing progress form shows (and `ready` holds of
  // it); `progressSeen` tells whether it did.
  void OnProgressForm(std::function<void(TRbProgressForm&)> step,
                      std::function<bool(TRbProgressForm&)> ready = nullptr) {
    progressSeen = false;
    progressWatch_ = std::make_unique<QTimer>();
    progressWatch_->setInterval(1);
    QObject::connect(progressWatch_.get(), &QTimer::timeout, [this, step = std::move(step), ready = std::move(ready)] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<TRbProgressForm*>(widget);
            progress && progress->isVisible() && (!ready || ready(*progress))) {
          progressWatch_->stop();
          progressSeen = true;
          step(*progress);
          return;
        }
    });
    progressWatch_->start();
  }

  testsupport::PrivatePrintServer* server = nullptr;
  int sampleId = 0;
  int otherId = 0;
  DialogsWithPrintStep printSteps{dialogs};
  bool progressSeen = false;

private:
  ScopedDialogService usePrintSteps_{printSteps};
  std::unique_ptr<QTimer> progressWatch_;
  fs::path jobFolder_;
  std::optional<std::string> previousTmp_;
  std::unique_ptr<TApplication> application_;
};

}  // namespace printcommands
