// The report scenario: a stored flow-function data set opened on the Analysis page, its report
// viewed page by page in the preview, exported to a spreadsheet, and an analysis template
// saved and applied back.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "AnalysisDataSets.h"
#include "pages/AnalysisPages.h"
#include "pages/AnalysisWidgetView.h"
#include "reports/AnalysisReport.h"
#include "reports/AnalysisReportWiring.h"
#include "reports/AnalysisTemplateBar.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "window/MainForm.h"
#include "ProgramState.h"
#include "export/RbExportFilterLibrary.h"
#include "output/RbPrinter.h"
#include "preview/RbStandardPreview.h"
#include "Connection.h"
#include "DataModule.h"
#include "Schema.h"
#include "Scenarios.h"
#include "ShownNumbers.h"
#include "StatisticsDataSetList.h"
#include "pages/StatisticsPage.h"
#include "ShownPreview.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// Looks for the shown preview until its pages are made, hands each page to the session's
// window listener (the tour takes a picture of it), then closes it.
void WalkPreviewPages(Session& session, std::shared_ptr<int> pagesSeen, const std::string& pdfName) {
  // The walk does not run here but later, from the timer, so a caller must call this before the
  // click that shows the preview and may read `pagesSeen` once that click has returned. The name
  // and the shared count are captured by value because this function has returned by then; the
  // session is held by reference and must outlive the timer.
  auto timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [&session, timer, pagesSeen, pdfName] {
    TRbStandardPreview* preview = ShownPreviewWithPages();
    if (!preview) return;
    // Stopped before the pages are walked: the walk handles events itself, and a timer still
    // running would fire inside it and start a second walk over the same preview.
    timer->stop();
    for (int page = 1; page <= preview->PreviewedPrinter()->PageTotal(); ++page) {
      preview->ShowPageNumber(page);
      // The page is drawn and the status updated before the picture is taken.
      QElapsedTimer drawn;
      // Events are handled for at least 300 ms on each page, in turns of at most 50 ms, so the
      // paint events that `ShowPageNumber` leaves in the queue are dealt with.
      drawn.start();
      while (drawn.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
      // The listener is optional. The page is counted with or without one, so the count tells how
      // many pages were shown, not how many pictures were taken.
      if (session.OnWindowOpened) session.OnWindowOpened(*preview);
      ++*pagesSeen;
    }
    // Saved as PDF from the preview, into the tour's pictures folder when it names one.
    const char* shots = std::getenv("SARNIX_TOUR_SHOTS");
    // A folder named by the environment variable wins over the session's personal folder. The
    // folder is made first, as it may not exist yet.
    const std::string pdf = (shots ? std::string(shots) : session.Roots().Personal()) + "/" + pdfName;
    std::filesystem::create_directories(std::filesystem::path(pdf).parent_path());
    const auto& filters = ExportFilterLibrary().Filters();
    // The dialog's answer carries the filter's place in the library plus 2: a PDF filter at place
    // 0 is answered as 2, one at place 3 as 5. The extension is compared as written, so both
    // spellings are listed. No answer is queued when the library has no PDF filter.
    for (std::size_t i = 0; i < filters.size(); ++i)
      if (filters[i].FileExt == "PDF" || filters[i].FileExt == "pdf")
        session.Dialogs().ExpectFileDialog("", {pdf}, static_cast<int>(i) + 2);
    // The answer to the file dialog has to be queued by now. The file is looked for as soon as the
    // call returns, so saving must be complete by then.
    preview->SaveClick();
    if (!std::filesystem::exists(pdf)) session.Failures()("The preview saved no PDF: " + pdf);
    // The preview is closed last, after its pages and its PDF are done. The timer is deleted
    // through the event loop because this code still runs inside the timer's own signal, where a
    // plain delete would destroy the sender and this lambda under it.
    preview->ExitClick();
    timer->deleteLater();
  });
  // Asked every 50 ms; a tick that finds no preview with pages does nothing and leaves the timer
  // running for the next one.
  timer->start(50);
}

// The page toolbar's Export with the save dialog answered: a spreadsheet in the tour's pictures
// folder (or the personal folder).
void ExportReportSheet(Session& session, WindowDriver& w, const char* toolbar, const std::string& name) {
  const char* shots = std::getenv("SARNIX_TOUR_SHOTS");
  const std::string file = (shots ? std::string(shots) : session.Roots().Personal()) + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // A spreadsheet left by an earlier run would satisfy the check at the end, so it is removed
  // first; after that the file can exist only if this export wrote it.
  std::filesystem::remove(file);
  // Queued before the click, since the click is what brings the dialog up.
  session.Dialogs().ExpectFileDialog("Export Data", {file});
  w.ClickItem(toolbar, "Export");
  if (!std::filesystem::exists(file)) w.Fail(std::string(toolbar) + " Export wrote no spreadsheet");
}

// Opens a stored data set through the data-set commands, as the open-data dialog's choice.
void OpenThroughCommands(TMainForm& window, int sampleId) {
  // Stands in for the open-data dialog: whatever text it is handed, it answers with the one id it
  // was made with.
  struct Pick : IDataSetChooser {
    int id;
    explicit Pick(int i) : id(i) {}
    int ChooseDataSet(const std::string&) override { return id; }
  } pick{sampleId};
  TDataSetCommands& commands = window.DataSets()->Commands();
  // The former chooser is kept and put back after Open. `pick` lives on this function's stack, so
  // leaving it in place would leave the commands with a dangling pointer.
  IDataSetChooser* chooser = commands.Chooser;
  commands.Chooser = &pick;
  commands.Open();
  commands.Chooser = chooser;
}

}  // namespace

Scenario ReportScenario() {
  Scenario s{"report",
             "the analysis reports of a wall-friction and a flow-function data set viewed page by page in the preview, exported to a "
             "spreadsheet, and an analysis template saved and applied",
             InstrumentKind::None, {}};
  // The ids are known only once `prepare` has written the data sets, which is after the steps
  // below have been built. The steps therefore share this array and read it when they run, not
  // when they are made.
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](Session& session) {
    *ids = WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  struct DataSet {
    const char* name;
    int testType;
  };
  // The flow function last, so that the export and the template work on it.
  for (const DataSet& set : {DataSet{"wall-friction", 2}, DataSet{"flow-function", 0}}) {
    const std::string name = set.name;
    // The test type is also the index into the written ids: 2 picks the wall-friction data set, 0
    // the flow function.
    const int type = set.testType;
  s.steps.push_back({"open-" + name, [ids, type](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       TMainForm* window = session.Window();
                       if (!window || !window->DataSets()) return w.Fail("The main window has no data-set commands");
                       OpenThroughCommands(*window, ids->at(type));
                       // Open reports nothing back here, so the sample id in slot 0 is compared
                       // with the one asked for to see that the data set really opened.
                       if (SlotSampleIDs.at(0) != ids->at(type)) w.Fail("The data set of test type " + std::to_string(type) + " did not open");
                     }});
  s.steps.push_back({"view-report-" + name, [name](Session& session, WindowDriver& w) {
                       // A new count for each step, so pages seen in an earlier preview cannot
                       // hide one that showed none.
                       auto pagesSeen = std::make_shared<int>(0);
                       WalkPreviewPages(session, pagesSeen, "analysis-report-" + name + ".pdf");
                       w.Click("btn_Report");
                       if (*pagesSeen == 0) w.Fail("The report's preview showed no page");
                     }});
  }
  s.steps.push_back({"export-spreadsheet", [](Session& session, WindowDriver& w) {
                       // Works on the data set opened last, the flow function. The file goes to
                       // the personal folder even when a pictures folder is named.
                       const std::string file = session.Roots().Personal() + "/flow-function.XLS";
                       std::filesystem::create_directories(session.Roots().Personal());
                       session.Dialogs().ExpectFileDialog("Export Data", {file});
                       w.ClickItem("analysis_tlbr", "Export");
                       if (!std::filesystem::exists(file)) w.Fail("The export wrote no spreadsheet");
                     }});
  s.steps.push_back({"template", [](Session& session, WindowDriver& w) {
                       TMainForm* window = session.Window();
                       if (!window || !window->Reports()) return w.Fail("The main window has no report commands");
                       TAnalysisTemplateBar& bar = window->Reports()->Templates();
                       // Typed as 1.4 and compared as "1.40" at the end, because the field shows
                       // two decimals.
                       w.Type("nedt_ArchFF1", "1.4");
                       if (auto* combo = dynamic_cast<QComboBox*>(w.Find("cbx_AnalysisRep")))
                         combo->setEditText("Tour template");
                       // Any result but Added fails the step, so the roots must not already hold a
                       // template of this name.
                       if (bar.Save() != TemplateSaveResult::Added) w.Fail("The template was not added");
                       // The saved template is left before it is chosen again, so that Apply has
                       // something to bring back. If the name is missing from the list, `findText`
                       // gives -1, which clears the choice in the combo box.
                       bar.New();
                       if (auto* combo = dynamic_cast<QComboBox*>(w.Find("cbx_AnalysisRep")))
                         combo->setCurrentIndex(combo->findText("Tour template"));
                       if (!bar.Apply() || w.Text("nedt_ArchFF1") != "1.40")
                         w.Fail("The saved template did not come back: " + w.Text("nedt_ArchFF1"));
                     }});
  return s;
}

// The steps build on one another and must keep their order: the reports need the slots and the
// list filled before them, and the last step adds a third data set to the two that the first one
// put in slots 1 and 2.
Scenario CompareStatsScenario() {
  Scenario s{"compare-stats",
             "two flow functions compared and three in the statistics list, the comparison and statistical reports "
             "viewed page by page in the preview and exported, and the raw data exported to a spreadsheet",
             InstrumentKind::None, {}};
  // The flow function, the time flow function and a copy of the flow function under another
  // product name.
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](Session& session) {
    const std::array<int, 4> made = WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
    TDbConnection db;
    db.Open(session.Roots().SharedFolder() + "/" + kDatabaseFileName);
    // The row is copied through a temporary table, so that its key and names can be changed before
    // it goes back, without listing the columns. A table made this way does not carry over the
    // key's constraint, so the key can be set to NULL.
    db.ExecuteRaw("CREATE TEMP TABLE s AS SELECT * FROM \"Sample Information\" WHERE SampleID = " +
                  std::to_string(made[0]));
    // With no id of its own, the row gets a new one from the database when it is inserted.
    db.ExecuteRaw("UPDATE s SET SampleID = NULL, ProductName = 'Starch', BatchNumber = 'S-2'");
    db.ExecuteRaw("INSERT INTO \"Sample Information\" SELECT * FROM s");
    // Read straight after this insert: the insert into the stress table further down would replace
    // the last row id with one of its own.
    const int copy = static_cast<int>(db.LastInsertRowId());
    db.ExecuteRaw("CREATE TEMP TABLE d AS SELECT * FROM \"Stress Data\" WHERE SampleID = " + std::to_string(made[0]));
    // The copied readings are tied to the new sample and their shear stress raised by a tenth, 2.0
    // becoming 2.2 for example, so the copy's results differ from those of its source.
    db.ExecuteRaw("UPDATE d SET SampleID = " + std::to_string(copy) + ", ShearStress = ShearStress * 1.1");
    db.ExecuteRaw("INSERT INTO \"Stress Data\" SELECT * FROM d");
    // Closed before the program starts on the same roots. The ids are then put in the order the
    // steps use: places 0 to 2 hold the flow function, the time flow function and the copy, place
    // 3 the wall friction data set, which was written at index 2.
    db.Close();
    *ids = {made[0], made[1], copy, made[2]};
  };
  s.steps.push_back({"compare", [ids](Session& session, WindowDriver& w) {
                       TMainForm* window = session.Window();
                       if (!window || !window->Analysis()) return w.Fail("The main window has no analysis pages");
                       w.ShowPage("tbsht_Comparison");
                       // Slots count from 1 and the ids from 0, so slot 1 takes `ids[0]` and slot
                       // 2 `ids[1]`. A slot that fails does not keep the other from being tried.
                       for (int slot = 1; slot <= 2; ++slot)
                         if (!window->Analysis()->CompareDataSet(slot, ids->at(static_cast<std::size_t>(slot - 1))))
                           w.Fail("Slot " + std::to_string(slot) + " was not filled");
                     }});
  s.steps.push_back({"view-comparison-report", [](Session& session, WindowDriver& w) {
                       auto pagesSeen = std::make_shared<int>(0);
                       WalkPreviewPages(session, pagesSeen, "comparison-report.pdf");
                       w.Click("btn_CompRep");
                       if (*pagesSeen == 0) w.Fail("The comparison report's preview showed no page");
                       CheckCompareReportNumbers(*session.DataModule(), w, "comparison report");
                     }});
  s.steps.push_back({"export-comparison-report", [](Session& session, WindowDriver& w) {
                       ExportReportSheet(session, w, "comp_tlbr", "comparison-report.XLS");
                     }});
  s.steps.push_back({"statistics-list", [ids](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Statistics");
                       StatisticsDataSetList* list = session.Window()->Statistics().List();
                       if (!list) return w.Fail("The Statistics page has no data-set list");
                       // The first three ids only, the flow functions; the wall friction data set
                       // at place 3 is left out of the statistics.
                       list->add_bitemClick({ids->begin(), ids->begin() + 3});
                       // A click toggles a box, so only those not ticked yet are clicked; clicking
                       // a ticked one would switch its part of the statistics off.
                       for (const char* box : {"ckbx_FF_Slope", "ckbx_FF_Int", "ckbx_ZuriIndex", "ckbx_Arch_Dim",
                                               "ckbx_Rat_Dim"})
                         if (!w.Checked(box)) w.Click(box);
                       // The page's own inputs: a smaller bin and another flow-index stress.
                       w.Type("nedt_BinDim3", "1.5");
                       // Both typed values are looked for again in the report step, so a change
                       // here needs the same change there.
                       w.Type("nedt_ZuriIndex3", "4");
                     }});
  s.steps.push_back({"view-statistics-report", [](Session& session, WindowDriver& w) {
                       auto pagesSeen = std::make_shared<int>(0);
                       WalkPreviewPages(session, pagesSeen, "statistics-report.pdf");
                       w.Click("btn_StatRep");
                       if (*pagesSeen < 2) w.Fail("The statistical report's preview showed fewer than two pages");
                       CheckStatsReportNumbers(*session.DataModule(), w, "statistical report");
                       // The statistics ran with the inputs the Statistics page shows.
                       const StatisticsPageInputs page = session.Window()->Analysis()->Reader().StatisticsPage();
                       // The values the statistics used are compared with what the page reads now.
                       // They sit at index 2 of their arrays, except the between-points flag at
                       // index 3. The page's wall angle stress is cast to float first, because a
                       // value such as 0.1 differs between float and double and would never
                       // compare equal.
                       if (ArchZuriFactors[2] != page.Shared.ArchZuriFactor || BinDiameters[2] != page.Shared.BinDiameter ||
                           BinHeights[2] != page.Shared.BinHeight || ZuriIndexStresses[2] != page.Shared.ZuriIndexStress ||
                           ConicalFlags[2] != page.Shared.Conical || BetweenPointsFlags[3] != page.Shared.BetweenPointsFlow ||
                           StatWallAngleStress != static_cast<float>(page.WallAngleStress))
                         w.Fail("The statistics ran with other inputs than the Statistics page shows");
                       // The comparison above would also pass if the page and the statistics
                       // agreed on values nobody typed, so the typed ones are checked by number:
                       // 1.5 in the diameter field is read as 1500, and the stress of 4 stays 4.
                       if (page.Shared.BinDiameter != 1500 || page.Shared.ZuriIndexStress != 4)
                         w.Fail("The Statistics page's typed inputs did not take");
                     }});
  s.steps.push_back({"export-statistics-report", [](Session& session, WindowDriver& w) {
                       ExportReportSheet(session, w, "stat_tlbr", "statistics-report.XLS");
                     }});
  s.steps.push_back({"export-raw-data", [ids](Session& session, WindowDriver& w) {
                       TMainForm* window = session.Window();
                       w.ShowPage("tbsht_Analysis");
                       // Opening the data set asks this question, so the answer is queued before
                       // Open. Yes is what brings the raw readings in, and the export below needs
                       // them.
                       session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
                       OpenThroughCommands(*window, ids->at(0));
                       TDataSetCommands& commands = window->DataSets()->Commands();
                       const char* shots = std::getenv("SARNIX_TOUR_SHOTS");
                       const std::string file =
                           (shots ? std::string(shots) : session.Roots().Personal()) + "/raw-data.XLS";
                       std::filesystem::create_directories(std::filesystem::path(file).parent_path());
                       session.Dialogs().ExpectFileDialog("Export Data", {file});
                       // Checked before the export, so that a data set opened without readings is
                       // told apart from an export that failed.
                       if (session.DataModule()->Qry_RawData.IsEmpty()) w.Fail("The data set opened without raw readings");
                       commands.ExportRawData();
                       if (!std::filesystem::exists(file)) w.Fail("Export Raw Data wrote no spreadsheet");
                     }});
  // A wall friction data set beside the two flow functions: the report prints their stress
  // data (each row's stress, density and angle) in place of the flow function tables.
  s.steps.push_back({"compare-wall-friction", [ids](Session& session, WindowDriver& w) {
                       TMainForm* window = session.Window();
                       if (!window || !window->Analysis()) return w.Fail("The main window has no analysis pages");
                       w.ShowPage("tbsht_Comparison");
                       // Slots 1 and 2 still hold the flow functions from the "compare" step; only
                       // the third is filled here, from place 3 of the ids.
                       if (!window->Analysis()->CompareDataSet(3, ids->at(3))) w.Fail("Slot 3 was not filled");
                       auto pagesSeen = std::make_shared<int>(0);
                       WalkPreviewPages(session, pagesSeen, "comparison-report-wall.pdf");
                       w.Click("btn_CompRep");
                       if (*pagesSeen == 0) w.Fail("The comparison report's preview showed no page");
                       CheckCompareReportNumbers(*session.DataModule(), w, "comparison report with a wall friction data set");
                     }});
  return s;
}

}  // namespace e2e
