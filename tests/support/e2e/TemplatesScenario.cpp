/*
 * Builds a scenario whose steps save a test template and a sample template on the Tests page and
 * then check that both names are still chosen. Each step leans on the one before: the first leaves
 * the Tests page in front, the second types on it without showing it again, and the last compares
 * the fields with the names the first two typed. A changed template name must therefore be changed
 * in the last step too.
 */
#include <QPlainTextEdit>
#include <QSpinBox>

#include <string>

#include "DataModule.h"
#include "Scenarios.h"
#include "WindowDriver.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"

namespace e2e {

Scenario TemplatesScenario() {
  Scenario s{"templates",
             "a custom test template and a sample template saved on the Tests page, chosen again after a restart",
             InstrumentKind::None, {}};
  s.steps.push_back({"custom-test-template", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Setup");
                       w.Click("ckbx_ShowCust");
                       w.ShowPage("tbsht_Tests");
                       w.Choose("cbx_TestMethod", "CUSTOM");
                       w.Type("cbx_TestName", "Cement 4 loci");
                       // Type() takes line edits and editable combo boxes and reports a spin box
                       // as a failure, so the count is set on the widget itself.
                       w.Window().Widgets().As<QSpinBox>("ConsLoad_spin")->setValue(4);
                       w.Click("savetest_bitem");
                       if (w.Text("cbx_TestName") != "Cement 4 loci") w.Fail("the saved test template is not chosen");
                     }});
  s.steps.push_back({"sample-template", [](Session& session, WindowDriver& w) {
                       // The two rows differ in BatchNumber alone, so the product name does not
                       // tell them apart and the batch typed below has to.
                       for (const char* batch : {"'B-1'", "'B-2'"})
                         session.DataModule()->SX_Connect.ExecuteRaw(
                             std::string("INSERT INTO \"Sample Information\" (ProductName, BatchNumber, SampleNumber) "
                                         "VALUES ('Cement CEM I', ") + batch + ", '1')");
                       w.Type("cbx_ProdName", "Cement CEM I");
                       w.Type("cbx_BatchNo", "B-2");
                       w.Window().Widgets().As<QPlainTextEdit>("NotesMemo")->setPlainText("Silo 3, dried 24 h");
                       w.Type("cbx_SampName", "Silo 3 cement");
                       w.Click("savesamp_bitem");
                     }});
  s.steps.push_back({"after-restart",
                     [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Tests");
                       if (w.Text("cbx_TestName") != "Cement 4 loci" || w.Text("cbx_SampName") != "Silo 3 cement")
                         w.Fail("the templates chosen last did not come back");
                     },
                     {},
                     true});
  return s;
}

}  // namespace e2e
