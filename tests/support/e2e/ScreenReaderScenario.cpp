// The screen-reader scenario: what a reader hears of the tables of the Analysis, Comparison and
// Statistics pages, with a data set of each test type open, the four compared and three in the
// statistics list, in the units of the first start and again in another system's units.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisDataSets.h"
#include "AccessibleNames.h"
#include "HeardControls.h"
#include "HeardTables.h"
#include "PageSheets.h"
#include "AccessibilityBus.h"
#include "ComboBox.h"
#include "Controls.h"
#include "Dialogs.h"
#include "QtDialogService.h"
#include "RecordingPrintDevice.h"
#include "PlotComponent.h"
#include "ShownPreview.h"
#include "editors/RbEnvironmentEditor.h"
#include "editors/RbExpressionBuilder.h"
#include "expressions/RbEvEnvironment.h"
#include "pages/AnalysisPages.h"
#include "pages/StatisticsPage.h"
#include "Scenarios.h"
#include "StatisticsDataSetList.h"
#include "StringGrid.h"
#include "window/MainForm.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// The critical arching and rat-hole values among the comparison's results.
const std::vector<std::string> kComparisonCriticalValueBoxes{"ckbx_Arch2", "ckbx_Rathole2"};
const std::vector<std::string> kStatisticsBoxes{"ckbx_FF_Slope", "ckbx_FF_Int", "ckbx_ZuriIndex", "ckbx_Arch_Dim", "ckbx_Rat_Dim"};

// Every table of the three pages heard: each test type's data set open (the hopper's rat-hole
// results with core flow too), the four compared, three in the statistics list.
void HearEveryTable(Session& session, WindowDriver& w, const std::array<int, 4>& ids, const std::string& units) {
  TAnalysisPages* pages = session.Window() ? session.Window()->Analysis() : nullptr;
  if (!pages) return w.Fail("the main window has no Analysis page");
  const char* types[] = {"flow function", "time flow function", "wall friction", "bulk density"};
  int columns = 0;
  w.ShowPage("tbsht_Analysis");
  for (int type = 0; type < 4; ++type) {
    if (!pages->OpenDataSet(ids.at(static_cast<std::size_t>(type)), false)) {
      w.Fail(std::string("the ") + types[type] + " data set did not open");
      continue;
    }
    TickAll(w, kAnalysisDisplayBoxes);
    const std::string label = std::string(types[type]) + ", " + units;
    columns += CheckHeardTables(w, kAnalysisTableSheets, label);
    if (QWidget* core = w.Find("rbtn_Core"); core && core->isVisible() && core->isEnabled()) {
      w.Click("rbtn_Core");
      columns += CheckHeardTables(w, {"tbsht_C1ResDat"}, label + ", core flow");
      w.Click("rbtn_Mass");
    }
  }
  // Two flow functions compared (their flow function, friction, density and hopper sheets), then
  // the four test types (the density sheets with each slot's data).
  w.ShowPage("tbsht_Comparison");
  for (const bool allFour : {false, true}) {
    for (int slot = 1; slot <= 4; ++slot)
      if (!allFour && slot > 2)
        pages->ClearComparisonSlot(slot);
      else if (!pages->CompareDataSet(slot, ids.at(static_cast<std::size_t>(slot - 1))))
        w.Fail("comparison slot " + std::to_string(slot) + " was not filled");
    TickAll(w, kComparisonDisplayBoxes);
    TickAll(w, kComparisonCriticalValueBoxes);
    columns += CheckHeardTables(w, kComparisonTableSheets,
                                std::string(allFour ? "the four test types" : "two flow functions") + " compared, " + units);
  }
  w.ShowPage("tbsht_Statistics");
  // The list keeps its data sets over a restart: filled once.
  auto* listed = dynamic_cast<TStringGrid*>(w.Find("FileListGrid"));
  if (StatisticsDataSetList* list = session.Window()->Statistics().List();
      list && listed && (listed->RowCount() < 2 || listed->Cells(1, 1).empty()))
    list->add_bitemClick({ids.begin(), ids.begin() + 3});
  TickAll(w, kStatisticsBoxes);
  columns += CheckHeardTables(w, {"tbsht_Statistics"}, "statistics of three, " + units);
  if (columns == 0) w.Fail("no table's columns were heard (" + units + ")");
}

// The controls of a window (a dialog) as a reader hears them, each told on a line of its own;
// their faults through `w`.
void HearWindow(QWidget& window, const std::string& where, WindowDriver& w, const std::vector<QWidget*>& only = {}) {
  std::vector<std::string> faults;
  const std::vector<HeardControl> heard = HearControls(window, faults, only);
  for (const HeardControl& control : heard)
    std::printf("screen reader: %s: %s \"%s\"%s (%s)\n", where.c_str(), control.role.c_str(), control.name.c_str(),
                control.checked.empty() ? "" : (", " + control.checked).c_str(), control.control.c_str());
  for (const std::string& fault : faults) w.Fail(where + ": " + fault);
  if (heard.empty()) w.Fail(where + ": no control was heard");
  std::fflush(stdout);
}

// A modal window the program opens on `open`, heard as it shows, then closed.
void HearModal(Session& session, WindowDriver& w, const std::string& caption, const std::function<void()>& open) {
  auto heard = std::make_shared<bool>(false);
  session.ExpectModal(caption, [heard, caption, &w](QWidget& window) {
    *heard = true;
    QApplication::processEvents();
    HearWindow(window, caption, w);
    if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->reject();
    else if (auto* form = dynamic_cast<TForm*>(&window)) form->SetModalResult(mrCancel);
    else window.close();
  });
  open();
  w.WaitFor([heard] { return *heard && QApplication::activeModalWidget() == nullptr; }, 5000);
  if (!*heard) w.Fail(caption + " did not open");
}

}  // namespace

Scenario ScreenReaderScenario() {
  Scenario s{"screen-reader",
             "what a screen reader hears of every results and data table of the Analysis, Comparison and "
             "Statistics pages, in two systems of units",
             InstrumentKind::None, {}};
  auto ids = std::make_shared<std::array<int, 4>>();
  s.prepare = [ids](Session& session) { *ids = WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures()); };
  s.steps.push_back({"heard-tables", [ids](Session& session, WindowDriver& w) { HearEveryTable(session, w, *ids, "SI units"); }});
  // The flow function's graph: its Graph Options and its editor, every control heard by what it
  // is and does.
  s.steps.push_back({"heard-graph-dialogs", [ids](Session& session, WindowDriver& w) {
                       TAnalysisPages* pages = session.Window() ? session.Window()->Analysis() : nullptr;
                       w.ShowPage("tbsht_Analysis");
                       if (!pages || !pages->OpenDataSet(ids->at(0), false)) return w.Fail("the flow function did not open");
                       w.ShowSheet("tbsht_FL1Graph");
                       HearModal(session, w, "Graph Options", [&w] { w.Click("btn_EditGraph3"); });
                       auto* plot = dynamic_cast<TxXYPlot*>(w.Find("ZuriCurve_Plot"));
                       if (!plot) return w.Fail("no flow function graph");
                       HearModal(session, w, "Plot", [plot] { plot->MasterManager().ShowEditor(); });
                       // The point choices of the flow function's results: radio buttons, the chosen one
                       // checked.
                       w.ShowSheet("tbsht_FL1ResDat");
                       std::vector<QWidget*> points;
                       for (const char* name : {"rbtn_btnpts0", "rbtn_overpts0", "rbtn_btnpts1", "rbtn_overpts1", "rbtn_btnpts2",
                                                "rbtn_overpts2", "rbtn_btnpts3", "rbtn_overpts3"})
                         if (QWidget* choice = w.Find(name); choice && choice->isVisible()) points.push_back(choice);
                       if (points.empty()) w.Fail("no point choice shows with the flow function's results");
                       else HearWindow(w.Window(), "Analysis page", w, points);
                     }});
  // The report's preview (its page buttons by what they do) and the report designer's
  // Expression Builder (its pages behind the one in front not heard).
  s.steps.push_back({"heard-preview", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Analysis");
                       auto heard = std::make_shared<bool>(false);
                       QTimer look;
                       QObject::connect(&look, &QTimer::timeout, [&look, heard, &w] {
                         TRbStandardPreview* preview = ShownPreviewWithPages();
                         if (!preview) return;
                         look.stop();
                         *heard = true;
                         HearWindow(*preview, "Print Preview", w);
                         preview->close();
                       });
                       look.start(50);
                       w.Click("btn_Report");
                       w.WaitFor([heard] { return *heard && !ShownPreviewWithPages(); }, 30000);
                       if (!*heard) w.Fail("View Report showed no preview");
                     }});
  // The print dialog of the desktop (with two printers known): the page-set chooser by its
  // caption, the options button by what it shows after each click, and in the printer's
  // properties the unit of the paper's size.
  s.steps.push_back({"heard-print-dialog", [](Session& session, WindowDriver& w) {
                       TQtDialogService qt;
                       TRecordingPrintDevice device;
                       device.PrinterNames = {"Office", "Lab Laser"};
                       TPrintDialog dialog;
                       dialog.Printer = &device;
                       dialog.PageNumbers = true;
                       auto heard = std::make_shared<bool>(false);
                       session.ExpectModal("Print", [heard, &w](QWidget& box) {
                         *heard = true;
                         QApplication::processEvents();
                         auto* pageSet = box.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
                         if (!pageSet) w.Fail("Print: no page-set chooser");
                         HearWindow(box, "Print", w);
                         QPushButton* more = nullptr;
                         for (QPushButton* button : box.findChildren<QPushButton*>())
                           if (button->isVisible() && button->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Options")))
                             more = button;
                         if (!more) {
                           w.Fail("Print: no options button");
                         } else {
                           more->click();
                           QApplication::processEvents();
                           // Its options show (the page-set chooser among them): all heard again.
                           HearWindow(box, "Print, " + more->text().remove(QLatin1Char('&')).toStdString(), w);
                           if (!pageSet || !pageSet->isVisible()) w.Fail("Print: the page-set chooser does not show with the options");
                         }
                         auto* properties = box.findChild<QPushButton*>(QStringLiteral("properties"));
                         if (properties && properties->isEnabled()) {
                           auto seen = std::make_shared<bool>(false);
                           QTimer::singleShot(0, [seen, &box, &w] {
                             QWidget* shown = QApplication::activeModalWidget();
                             if (!shown || shown == &box) return;
                             *seen = true;
                             QApplication::processEvents();
                             // The unit of the paper's size (the desktop's own dialog names the rest).
                             auto* unit = shown->findChild<QComboBox*>(QStringLiteral("unitCombo"));
                             if (!unit) w.Fail("Printer Properties: no unit chooser");
                             else HearWindow(*shown, "Printer Properties", w, {unit});
                             shown->close();
                           });
                           properties->click();
                           if (!*seen) w.Fail("Print: Properties showed no window");
                         }
                         if (auto* d = qobject_cast<QDialog*>(&box)) d->reject();
                       });
                       qt.ExecutePrintDialog(dialog);
                       if (!*heard) w.Fail("the print dialog did not show");
                     }});
  s.steps.push_back({"heard-expression-builder", [](Session& session, WindowDriver& w) {
                       HearModal(session, w, "Expression Builder", [] {
                         std::string expression;
                         ShowExpressionBuilder("Price:", expression, nullptr, nullptr, nullptr);
                       });
                       // The functions editor: its "New entry" page hidden until an entry is added.
                       HearModal(session, w, "User Defined Functions", [] {
                         TRbEvEnvironment local;
                         ShowEnvironmentEditor(&local, false, nullptr);
                       });
                     }});
  // A chooser whose list is emptied and filled again while a reader listens (as a port list is
  // refreshed): heard with its new items, the one it shows selected, after the reader had met the
  // old ones.
  s.steps.push_back({"heard-refilled-chooser", [](Session&, WindowDriver& w) {
                       QWidget window;
                       window.setWindowTitle(QStringLiteral("Ports"));
                       auto* caption = new QLabel(QStringLiteral("&Port"), &window);
                       auto* ports = new TComboBox(nullptr, &window);
                       caption->setBuddy(ports);
                       auto* column = new QVBoxLayout(&window);
                       column->addWidget(caption);
                       column->addWidget(ports);
                       ports->addItems({QStringLiteral("COM1"), QStringLiteral("COM3"), QStringLiteral("COM4")});
                       ports->setCurrentIndex(1);
                       window.show();
                       w.WaitFor([&window] { return window.isVisible(); }, 2000);
                       const auto hear = [&w, ports](const std::string& when) {
                         std::string error;
                         if (!AccessibilityBusInUse()) {
                           for (const std::string& fault : SpokenFaults(*ports)) w.Fail("Port " + when + ": " + fault);
                           return;
                         }
                         const std::optional<HeardWindow> heard = ReadAccessibilityBus(error);
                         if (!heard) return w.Fail("Port " + when + ": " + error);
                         for (const std::string& fault : HeardFaults(*ports, *heard)) w.Fail("Port " + when + ": " + fault);
                       };
                       hear("as made");
                       ports->clear();
                       ports->addItems({QStringLiteral("COM2"), QStringLiteral("COM5"), QStringLiteral("COM7"), QStringLiteral("COM9")});
                       ports->setCurrentIndex(2);
                       hear("refilled");
                       std::printf("screen reader: a chooser refilled heard as showing %s\n", ports->currentText().toStdString().c_str());
                     }});
  // Units of another system chosen (in force from the next start).
  s.steps.push_back({"other-units", [](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Setup");
                       const std::pair<const char*, const char*> units[] = {{"cbx_StressUnits", "pounds/foot² (lb/ft²)"},
                                                                            {"cbx_DistUnits", "feet (ft)"},
                                                                            {"cbx_DensUnits", "pounds/ft³ (lb/ft³)"}};
                       for (const auto& [combo, unit] : units) {
                         session.Dialogs().ExpectMessage("must be restarted", mrNo);
                         w.Choose(combo, unit);
                       }
                     }});
  ScenarioStep otherUnits{"heard-tables-other-units", [ids](Session& session, WindowDriver& w) {
                            if (w.Text("lbl_DistUnit7") != "ft") w.Fail("the units chosen are not in force");
                            HearEveryTable(session, w, *ids, "US units");
                          }};
  otherUnits.restartBefore = true;
  s.steps.push_back(std::move(otherUnits));
  return s;
}

}  // namespace e2e
