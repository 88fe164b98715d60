// The analysis scenario: stored data sets of every test type opened on the Analysis page, and
// two of them compared on the Comparison page.
#include <array>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "AnalysisDataSets.h"
#include "AnalysisDriver.h"
#include "pages/AnalysisPages.h"
#include "ProgramState.h"
#include "reports/AnalysisReportCommands.h"
#include "reports/AnalysisReportWiring.h"
#include "reports/AnalysisTemplateBar.h"
#include "pages/AnalysisWidgetView.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "window/MainForm.h"
#include "datasets/DataSetSelection.h"
#include "datasets/MoveFilesForm.h"
#include "datasets/ListDataForm.h"
#include "datasets/OpenDataDlg.h"
#include "datasets/OpenDataForm.h"
#include "Connection.h"
#include <QRadioButton>
#include "widgets/MainFormWidgets.h"
#include "pages/ResultPagesWidgetView.h"
#include "Scenarios.h"
#include "ShownNumbers.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// A copy of a data set under a new SampleID and another product name; its SampleID.
int CopyDataSet(TDbConnection& db, int id) {
  const std::string from = std::to_string(id);
  db.ExecuteRaw("CREATE TEMP TABLE moment_sample AS SELECT * FROM \"Sample Information\" WHERE SampleID = " + from);
  db.ExecuteRaw("UPDATE moment_sample SET SampleID = NULL, ProductName = 'Copied Flour', BatchNumber = 'C-1'");
  db.ExecuteRaw("INSERT INTO \"Sample Information\" SELECT * FROM moment_sample");
  const int copy = static_cast<int>(db.LastInsertRowId());
  db.ExecuteRaw("CREATE TEMP TABLE moment_steps AS SELECT * FROM \"Stress Data\" WHERE SampleID = " + from);
  db.ExecuteRaw("UPDATE moment_steps SET SampleID = " + std::to_string(copy));
  db.ExecuteRaw("INSERT INTO \"Stress Data\" SELECT * FROM moment_steps");
  db.ExecuteRaw("DROP TABLE moment_sample");
  db.ExecuteRaw("DROP TABLE moment_steps");
  return copy;
}

// Every sheet of the Analysis page, Graph before Results/Data, in tab order.
const std::vector<std::string> kAnalysisSheets{
    "tbsht_R1Graph",  "tbsht_R1Data",    "tbsht_S1Graph",  "tbsht_S1Res",       "tbsht_S1Data",
    "tbsht_FL1Graph", "tbsht_FL1ResDat", "tbsht_FR1Graph", "tbsht_FR1ResDat",   "tbsht_D1Graph",
    "tbsht_D1ResDat", "tbsht_M1Graph",   "tbsht_M1ResDat", "tbsht_C1Graph",     "tbsht_C1ResDat"};

// The sheets holding result panes.
constexpr const char* kResultSheets[] = {"tbsht_S1Res", "tbsht_FL1ResDat", "tbsht_FR1ResDat", "tbsht_D1ResDat",
                                         "tbsht_M1ResDat", "tbsht_C1ResDat"};

// The Comparison page's graphs, result tables and per-slot data.
const std::vector<std::string> kComparisonSheets{"tbsht_FLCGraph", "tbsht_FLCRes",  "tbsht_FLCData", "tbsht_FRCGraph",
                                                 "tbsht_FRCRes",   "tbsht_FRCData", "tbsht_DCGraph", "tbsht_DCRes",
                                                 "tbsht_DCData",   "tbsht_HopperComp"};

TAnalysisPages* Pages(Session& session, WindowDriver& w) {
  TAnalysisPages* pages = session.Window() ? session.Window()->Analysis() : nullptr;
  if (!pages) w.Fail("The main window has no Analysis page");
  return pages;
}

}  // namespace

Scenario AnalysisScenario() {
  Scenario s{"analysis",
             "one simulator-made data set of each test type analysed on the Analysis page, then two "
             "flow functions compared",
             InstrumentKind::None, {}};
  // The sample ids by test type, known once the data sets are written.
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](Session& session) {
    *ids = WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures());
  };
  struct DataSet {
    const char* step;
    int testType;
  };
  for (const DataSet& set : {DataSet{"flow-function", 0}, DataSet{"time-flow-function", 1},
                             DataSet{"wall-friction", 2}, DataSet{"bulk-density", 3}}) {
    const int type = set.testType;
    s.steps.push_back({set.step,
                       [ids, type](Session& session, WindowDriver& w) {
                         w.ShowPage("tbsht_Analysis");
                         // The flow function is drawn with the standard flowability lines.
                         if (type == 0) w.Click("ckbx_StandInd1");
                         TAnalysisPages* pages = Pages(session, w);
                         // Without its raw data: that file comes in with the open-data dialog.
                         if (pages && !pages->OpenDataSet(ids->at(type), false))
                           w.Fail("The data set of test type " + std::to_string(type) + " did not open");
                         // The blank report template leaves the stress data and friction angle
                         // rows out; the operator asks for them once (the boxes stay ticked).
                         if (type == 0)
                           for (const char* box : {"ckbx_SG1", "ckbx_SR1", "ckbx_SD1"}) w.Click(box);
                         if (type == 2)
                           w.Click("ckbx_FRG1");  // the only friction pane a wall friction test offers
                         // The blank template applied at the start: what the page shows is
                         // what it analysed with.
                         if (pages && session.DataModule()) {
                           CheckAnalysisNumbers(*pages, session.DataModule()->SX_Connect, w, "fresh start");
                           if (type == 0) CheckReportNumbers(*pages, *session.DataModule(), w, "fresh start report");
                         }
                       },
                       kAnalysisSheets});
    // Every control of the result panes whole, none laid over another (a pane shorter than
    // its controls scrolls to them).
    if (type <= 1)
      s.steps.push_back({std::string(set.step) + "-result-panes", [](Session&, WindowDriver& w) {
                           w.ShowPage("tbsht_Analysis");
                           for (const char* sheet : kResultSheets) {
                             if (!w.SheetOffered(sheet)) continue;
                             w.ShowSheet(sheet);
                             CheckPaneControlsWhole(w, sheet);
                           }
                         }});
  }
  // A template of the operator's own numbers saved, the blank one put back, the own one
  // applied: the flow function is analysed with the numbers the template shows.
  s.steps.push_back({"template-numbers",
                     [ids](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       TAnalysisPages* pages = Pages(session, w);
                       AnalysisReportWiring* reports = session.Window() ? session.Window()->Reports() : nullptr;
                       auto* combo = session.Window()->Widgets().As<QComboBox>("cbx_AnalysisRep");
                       if (!pages || !reports || !combo || !session.DataModule()) return w.Fail("no template bar");
                       TAnalysisTemplateBar& bar = reports->Templates();
                       combo->setEditText("Silo 3");
                       w.Type("nedt_BinDim1", "3.5");
                       w.Type("nedt_BinHt1", "12");
                       w.Type("nedt_ZuriIndex1", "4.5");
                       w.Type("nedt_ArchFF1", "1.6");
                       w.Type("nedt_PFMaxInt1", "2.5");
                       if (bar.Save() != TemplateSaveResult::Added) w.Fail("the template was not saved");
                       bar.New();
                       combo->setCurrentIndex(combo->findText("Silo 3"));
                       if (!bar.Apply()) w.Fail("the template was not applied");
                       if (!pages->OpenDataSet(ids->at(0), false)) w.Fail("The flow function did not open");
                       CheckAnalysisNumbers(*pages, session.DataModule()->SX_Connect, w, "saved template");
                       CheckReportNumbers(*pages, *session.DataModule(), w, "saved template report");
                       const AnalysisPageInputs in = pages->Reader().AnalysisPage();
                       if (in.BinDiameter == AnalysisPageInputs{}.BinDiameter || in.ArchZuriFactor != 1.6)
                         w.Fail("the applied template's numbers are not the ones in force");
                     },
                     {"tbsht_FL1ResDat", "tbsht_M1ResDat"}});
  s.steps.push_back({"comparison",
                     [ids](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Comparison");
                       TAnalysisPages* pages = Pages(session, w);
                       if (!pages) return;
                       // A flow function and a time-consolidated one side by side, with their
                       // critical arching and rat-hole values.
                       for (int slot : {1, 2})
                         if (!pages->CompareDataSet(slot, ids->at(slot - 1)))
                           w.Fail("Comparison slot " + std::to_string(slot) + " was not filled");
                       for (const char* box : {"ckbx_Arch2", "ckbx_Rathole2"})
                         if (!w.Checked(box)) w.Click(box);
                       // The blank template leaves the friction angle panes out; the operator
                       // asks for them.
                       for (const char* box : {"ckbx_FRGC", "ckbx_FRRC", "ckbx_FRDC"})
                         if (!w.Checked(box)) w.Click(box);
                       if (session.DataModule())
                         CheckComparisonNumbers(*pages, session.DataModule()->SX_Connect, w, "comparison");
                     },
                     kComparisonSheets});
  // A wall friction and a bulk density data set join them: the flow function results go (they
  // compare flow functions only); the friction and density grids show what each slot has.
  s.steps.push_back({"comparison-mixed",
                     [ids](Session& session, WindowDriver& w) {
                       TAnalysisPages* pages = Pages(session, w);
                       if (!pages) return;
                       for (int slot : {3, 4})
                         if (!pages->CompareDataSet(slot, ids->at(slot - 1)))
                           w.Fail("Comparison slot " + std::to_string(slot) + " was not filled");
                       if (session.DataModule())
                         CheckComparisonNumbers(*pages, session.DataModule()->SX_Connect, w, "mixed comparison");
                       TResultPagesWidgetView& view = pages->View();
                       if (view.ColumnShown("FRCDataGrid3", 1) || view.ColumnShown("DCDataGrid3", 1) ||
                           view.ColumnShown("DCDataGrid4", 1))
                         w.Fail("a wall friction or bulk density slot shows a major principal stress column");
                       if (!view.ColumnShown("FRCDataGrid2", 1)) w.Fail("a flow function slot lost its major principal stress");
                       // The comparison report prints their stress data in place of the flow
                       // function tables.
                       if (session.DataModule()) CheckCompareReportNumbers(*session.DataModule(), w, "mixed comparison report");
                     },
                     kComparisonSheets});
  // Every action that changes an input or a result, one after another on the open data sets and
  // the filled comparison; after each the numbers shown are checked against the check's own
  // analysis with the inputs shown, and where marked against sarnix-analyze and the report.
  s.steps.push_back({"every-moment", [ids](Session& session, WindowDriver& w) {
                       TAnalysisPages* pages = Pages(session, w);
                       AnalysisReportWiring* reports = session.Window() ? session.Window()->Reports() : nullptr;
                       if (!pages || !reports || !session.DataModule()) return;
                       TDbConnection& db = session.DataModule()->SX_Connect;
                       auto copy = std::make_shared<int>(0);
                       // A size typed in the display unit of the page's dimensions.
                       auto size = [&w](int millimetres) {
                         const std::string unit = w.Text("lbl_DistUnit7");
                         if (unit == "mm") return std::to_string(millimetres);
                         if (unit != "m") w.Fail("no size typed in " + unit);
                         char text[32];
                         std::snprintf(text, sizeof text, "%g", millimetres / 1000.0);
                         return std::string(text);
                       };
                       auto chooseTemplate = [&](const char* combo, const std::string& name) {
                         auto* box = session.Window()->Widgets().As<QComboBox>(combo);
                         const int index = box ? box->findText(QString::fromStdString(name)) : -1;
                         if (index < 0) return w.Fail("no template \"" + name + "\" in " + combo);
                         box->setCurrentIndex(index);
                         emit box->activated(index);  // as the operator's choice in the list
                         QApplication::processEvents();
                       };
                       struct Action {
                         const char* name;
                         std::function<void()> act;
                         bool tool = false;    // sarnix-analyze too
                         bool report = false;  // the analysis report too
                       };
                       const Action actions[] = {
                           {"open the flow function", [&] {
                              w.ShowPage("tbsht_Analysis");
                              if (!pages->OpenDataSet(ids->at(0), false)) w.Fail("the flow function did not open");
                            }},
                           {"flow function Calculate (5 kPa, between points)", [&] {
                              w.Type("nedt_ZuriIndex1", "5");
                              w.Click("rbtn_btnpts1");
                              w.Click("btn_Calculate1");
                            }},
                           {"hopper Calculate with a new bin size", [&] {
                              w.Type("nedt_BinDim1", size(3000));
                              w.Type("nedt_BinHt1", size(10000));
                              w.Click("btn_Calculate2");
                            }, true, true},
                           {"plane hopper, Calculate", [&] {
                              w.Click("rbtn_Plane1");
                              w.Click("btn_Calculate2");
                            }},
                           {"core flow", [&] { w.Click("rbtn_Core"); }},
                           {"core Calculate with a new bin height", [&] {
                              w.Type("nedt_BinHt1", size(9000));
                              w.Click("btn_Calculate3");
                            }},
                           {"mass flow", [&] { w.Click("rbtn_Mass"); }},
                           {"a separate density data set chosen, then View Report and Export", [&] {
                              // "Use Separate Density Data Set" ticked, Hopper Design > Results/Data >
                              // Density File: the bulk density data set. View Report and Export work
                              // with it and leave the page, the file and its name as they were.
                              // The flow function opened again through Open (which offers Export).
                              if (!w.Checked("ckbx_ShowDensFile")) w.Click("ckbx_ShowDensFile");
                              TOpenDataDlg* dialog = w.Window().OpenData();
                              if (!dialog) return w.Fail("no open-data dialog");
                              std::string product = "Limestone";
                              dialog->Runner = [&w, &product](Topen_data_frm& form) {
                                const int index = form.cbx_ProdNames->findText(QString::fromStdString(product));
                                if (index < 0) {
                                  w.Fail("the open-data dialog does not offer " + product);
                                  return false;
                                }
                                form.cbx_ProdNames->setCurrentIndex(index);
                                form.btn_Open->click();
                                return form.ModalResult() == mrOk;
                              };
                              w.Click("opendata_bitem");
                              if (SlotSampleIDs.at(0) != ids->at(0)) return w.Fail("Open did not open the flow function");
                              product = "Salt";
                              w.ShowSheet("tbsht_M1ResDat");
                              w.ClickItem("tlbr_DensFile", "Density File");
                              dialog->Runner = nullptr;
                              if (DensityFileID != ids->at(3)) return w.Fail("the chosen density file is not the hopper design's");
                              const std::string name = w.Text("lbl_DensFile");
                              if (name.empty()) w.Fail("the chosen density file is not named on the page");
                              QTableView* arching = pages->View().Grid("M1ResGrid");
                              auto archingRow = [&] {
                                std::string row;
                                for (int c = 0; arching && c < arching->model()->columnCount(); ++c)
                                  row += arching->model()->index(0, c).data().toString().toStdString() + "|";
                                return row;
                              };
                              const std::string before = archingRow();
                              auto unchanged = [&](const std::string& after) {
                                if (DensityFileID != ids->at(3)) w.Fail(after + " dropped the chosen density file");
                                if (w.Text("lbl_DensFile") != name)
                                  w.Fail(after + " changed the density file's name to \"" + w.Text("lbl_DensFile") + "\"");
                                if (archingRow() != before) w.Fail(after + " changed the arching values to " + archingRow());
                              };
                              TAnalysisReportCommands& commands = reports->Commands();
                              const bool preview = commands.Preview;
                              commands.Preview = false;
                              w.Click("btn_Report");
                              commands.Preview = preview;
                              unchanged("View Report");
                              const std::string sheet = session.Roots().Personal() + "/density-file.XLS";
                              std::filesystem::create_directories(session.Roots().Personal());
                              session.Dialogs().ExpectFileDialog("Export Data", {sheet});
                              w.ClickItem("analysis_tlbr", "Export");
                              if (!std::filesystem::exists(sheet)) w.Fail("Export with a density file wrote no spreadsheet");
                              unchanged("Export");
                            }, false, true},
                           {"a Display box toggled", [&] {
                              w.Click("ckbx_HR1");
                              w.Click("ckbx_HR1");
                            }},
                           {"own template saved", [&] {
                              session.Window()->Widgets().As<QComboBox>("cbx_AnalysisRep")->setEditText("Every Moment");
                              if (reports->Templates().Save() != TemplateSaveResult::Added) w.Fail("the template was not saved");
                            }},
                           {"blank template applied with the data set open", [&] {
                              chooseTemplate("cbx_AnalysisRep", "(blank report template)");
                            }, true, true},
                           {"own template applied with the data set open", [&] {
                              chooseTemplate("cbx_AnalysisRep", "Every Moment");
                            }, true, true},
                           {"the time consolidated data set, conical, Calculate", [&] {
                              if (!pages->OpenDataSet(ids->at(1), false)) w.Fail("the data set did not open");
                              w.Click("rbtn_Conical1");
                              w.Click("btn_Calculate2");
                            }, true, true},
                           {"the wall friction data set, wall lines between points", [&] {
                              if (!pages->OpenDataSet(ids->at(2), false)) w.Fail("the data set did not open");
                              w.Click("rbtn_btnpts0");
                              w.Click("btn_Calculate0");
                            }},
                           {"a flow function file chosen for the wall friction data set", [&] {
                              // Hopper Design, Results/Data, "Choose": the time consolidated
                              // flow function. The wall hopper angles are worked out with it at once.
                              TOpenDataDlg* dialog = w.Window().OpenData();
                              if (!dialog) return w.Fail("no open-data dialog");
                              dialog->Runner = [&w](Topen_data_frm& form) {
                                // The dialog offers flow functions; the operator ticks the time
                                // consolidated ones too.
                                form.ckbx_Time->setChecked(true);
                                const int index = form.cbx_ProdNames->findText("Flour");
                                if (index < 0) {
                                  w.Fail("the flow function file's dialog does not offer Flour");
                                  return false;
                                }
                                form.cbx_ProdNames->setCurrentIndex(index);
                                form.btn_Open->click();
                                return form.ModalResult() == mrOk;
                              };
                              // The arching flow factor of the operator's silo, typed beside the
                              // flow function (a low one leaves no wall angle to be found).
                              w.Type("nedt_ArchFF1", "6");
                              w.ShowSheet("tbsht_M1ResDat");
                              w.Click("btn_HopperFile");
                              dialog->Runner = nullptr;
                              if (HopperFileID != ids->at(1)) w.Fail("the chosen flow function file is not the hopper design's");
                              // Hopper angles were found (the numbers check then compares them).
                              QTableView* angles = pages->View().Grid("H1WallResGrid");
                              bool found = false;
                              for (int row = 0; angles && row < angles->model()->rowCount(); ++row)
                                found = found || angles->model()->index(row, 1).data().toString() != "0.0";
                              if (!found) w.Fail("the wall hopper angles are all 0.0 after the flow function file was chosen");
                              // The shape and its Calculate stand on the sheet, whole.
                              QApplication::processEvents();
                              for (const char* name : {"rbtn_Plane1", "btn_Calculate2"}) {
                                QWidget* control = w.Find(name);
                                if (!control || !control->isVisible() ||
                                    control->visibleRegion().boundingRect().height() < control->sizeHint().height() - 2)
                                  w.Fail(std::string(name) + " cannot be reached on the wall friction data set's hopper sheet");
                              }
                            }},
                           {"the wall friction data set, a flow factor typed on its hopper sheet, Calculate", [&] {
                              // With "Set Arching Flow Factor" ticked the factor the wall hopper
                              // angles use stands on their sheet; a new one typed there is used.
                              const bool ticked = w.Checked("ckbx_ShowArchFF");
                              if (!ticked) w.Click("ckbx_ShowArchFF");
                              w.ShowSheet("tbsht_M1ResDat");
                              QApplication::processEvents();
                              QWidget* factor = w.Find("nedt_ArchFF1");
                              if (!factor || !factor->isVisible() ||
                                  factor->visibleRegion().boundingRect().height() < factor->sizeHint().height() - 2)
                                return w.Fail("the arching flow factor cannot be reached on the wall friction data set's hopper sheet");
                              if (w.Text("nedt_ArchFF1") != "6") w.Fail("the hopper sheet shows the flow factor " + w.Text("nedt_ArchFF1") + ", not the 6 typed");
                              w.Type("nedt_ArchFF1", "4");
                              w.Click("btn_Calculate2");
                              // The option goes back as it was: the later steps see the Setup they had.
                              if (!ticked) w.Click("ckbx_ShowArchFF");
                            }},
                           {"the wall friction data set, plane hopper, Calculate", [&] {
                              w.Click("rbtn_Plane1");
                              w.Click("btn_Calculate2");
                            }},
                           {"the wall friction data set, conical hopper, Calculate", [&] {
                              w.Click("rbtn_Conical1");
                              w.Click("btn_Calculate2");
                            }},
                           {"the bulk density data set", [&] {
                              if (!pages->OpenDataSet(ids->at(3), false)) w.Fail("the data set did not open");
                            }},
                           {"comparison flow function Calculate (5 kPa, between points)", [&] {
                              w.ShowPage("tbsht_Comparison");
                              w.Type("nedt_ZuriIndex2", "5");
                              w.Click("rbtn_btnpts2");
                              w.Click("btn_Calculate4");
                            }, true},
                           {"comparison hopper Calculate with a new bin size", [&] {
                              w.Type("nedt_BinDim2", size(3000));
                              w.Click("btn_Calculate5");
                            }, true},
                           {"comparison plane hopper, Calculate", [&] {
                              w.Click("rbtn_Plane2");
                              w.Click("btn_Calculate5");
                            }, true},
                           {"blank comparison template applied with the comparison filled", [&] {
                              chooseTemplate("cbx_CompRep", "(blank report template)");
                            }, true},
                           {"comparison slot 2 cleared", [&] { pages->ClearComparisonSlot(2); }},
                           {"a copy of the flow function compared in slot 5", [&] {
                              *copy = CopyDataSet(db, ids->at(0));
                              if (!pages->CompareDataSet(5, *copy)) w.Fail("slot 5 was not filled");
                            }, true},
                           {"the data set of slot 5 archived", [&] {
                              // Through the Data File Management wizard: the slot's data set
                              // leaves the database, and its slot with it.
                              std::unique_ptr<Tmove_files_frm> wizard = w.Window().CreateDataManagementWizard();
                              if (!wizard) return w.Fail("no data management wizard");
                              wizard->rbtn_archive->setChecked(true);
                              const int archived = *copy;
                              wizard->ListRunner = [archived](Tlist_data_frm& list) {
                                list.Selection().Add({archived});
                                list.NumberRows();
                                list.ok_bitemClick();
                                return true;
                              };
                              session.Dialogs().ExpectFileDialog("Copy Data",
                                                                 {session.Roots().Personal() + "/every-moment.MDB"});
                              session.Dialogs().ExpectMessage("Are you sure you want to archive", mrYes);
                              wizard->btn_NextClick();
                              if (SlotSampleIDs.at(5) != 0) w.Fail("the archived data set stayed in slot 5");
                            }},
                       };
                       for (const Action& a : actions) {
                         a.act();
                         QApplication::processEvents();
                         const std::string step = std::string("after ") + a.name;
                         if (SlotSampleIDs.at(0) > 0) CheckAnalysisNumbers(*pages, db, w, step);
                         CheckComparisonNumbers(*pages, db, w, step);
                         if (a.tool) CheckToolAgrees(*pages, db, w, step);
                         if (a.report && SlotTestTypes.at(0) < 2) {
                           // The report with the flow function and hopper results the page
                           // offers (the operator ticks them where a template left them out).
                           for (const char* box : {"ckbx_FLR1", "ckbx_HR1"})
                             if (!w.Checked(box)) w.Click(box);
                           CheckReportNumbers(*pages, *session.DataModule(), w, step + ", report");
                         }
                       }
                     },
                     {"tbsht_FL1ResDat", "tbsht_M1ResDat", "tbsht_FLCRes", "tbsht_HopperComp"}});
  // Units of another system chosen (they take effect at the next start): after the restart the
  // pages show and analyse every data set in those units.
  s.steps.push_back({"other-units", [](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Setup");
                       const std::pair<const char*, const char*> units[] = {
                           {"cbx_StressUnits", "pounds/foot² (lb/ft²)"},
                           {"cbx_DistUnits", "feet (ft)"},
                           {"cbx_DensUnits", "pounds/ft³ (lb/ft³)"}};
                       for (const auto& [combo, unit] : units) {
                         session.Dialogs().ExpectMessage("must be restarted", mrNo);
                         w.Choose(combo, unit);
                       }
                     }});
  ScenarioStep otherUnits{"other-units-analysis",
                          [ids](Session& session, WindowDriver& w) {
                            w.ShowPage("tbsht_Analysis");
                            TAnalysisPages* pages = Pages(session, w);
                            if (!pages || !session.DataModule()) return;
                            if (w.Text("lbl_DistUnit7") != "ft") w.Fail("the units chosen are not in force");
                            for (int type = 0; type < 4; ++type) {
                              if (!pages->OpenDataSet(ids->at(type), false))
                                w.Fail("The data set of test type " + std::to_string(type) + " did not open");
                              CheckAnalysisNumbers(*pages, session.DataModule()->SX_Connect, w,
                                                   "other units, test type " + std::to_string(type));
                              if (type == 0) CheckReportNumbers(*pages, *session.DataModule(), w, "other units report");
                              if (type < 2)
                                CheckToolAgrees(*pages, session.DataModule()->SX_Connect, w,
                                                "other units, sarnix-analyze, test type " + std::to_string(type));
                            }
                            // The four compared in those units too.
                            for (int slot = 1; slot <= 4; ++slot)
                              if (!pages->CompareDataSet(slot, ids->at(slot - 1)))
                                w.Fail("Comparison slot " + std::to_string(slot) + " was not filled");
                            CheckComparisonNumbers(*pages, session.DataModule()->SX_Connect, w, "other units comparison");
                            // The last one opened is the bulk density data set; the flow
                            // function's sheets are pictured.
                            if (!pages->OpenDataSet(ids->at(0), false)) w.Fail("The flow function did not open");
                            // The template in force (saved while a bulk density data set was
                            // open) leaves the result panes out; the operator asks for them.
                            for (const char* box : {"ckbx_SR1", "ckbx_FLR1", "ckbx_FLD1", "ckbx_HR1", "ckbx_HD1"})
                              if (!w.Checked(box)) w.Click(box);
                          },
                          {"tbsht_S1Res", "tbsht_FL1ResDat", "tbsht_M1ResDat"}};
  otherUnits.restartBefore = true;
  s.steps.push_back(std::move(otherUnits));
  // The time-consolidated data set again with core flow chosen: the rat-hole pages.
  s.steps.push_back({"core-flow",
                     [ids](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       TAnalysisPages* pages = Pages(session, w);
                       if (pages && !pages->OpenDataSet(ids->at(1), false)) w.Fail("The data set did not open");
                       w.Click("rbtn_Core");
                     },
                     {"tbsht_C1Graph", "tbsht_C1ResDat"}});
  s.steps.push_back({"core-flow-result-panes", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       if (!w.SheetOffered("tbsht_C1ResDat")) return w.Fail("the rat-hole results are not offered");
                       w.ShowSheet("tbsht_C1ResDat");
                       CheckPaneControlsWhole(w, "tbsht_C1ResDat");
                     }});
  return s;
}

}  // namespace e2e
