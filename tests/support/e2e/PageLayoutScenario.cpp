#include "Scenarios.h"

#include "DkItems.h"
#include "DkPopupMenu.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "toolwindows/ToolWindowWiring.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// Ticks the Custom page popup's item `name` as the operator does: the popup opens, the item
// is clicked.
void TickCustomItem(WindowDriver& w, const std::string& name) {
  ToolWindowWiring& tools = w.Window().ToolWindows();
  tools.CustomPopup()->Items()->FirePopup(nullptr, false);
  if (TDkCustomItem* item = tools.PopupItem(name)) item->Click();
  else w.Fail("the Custom page's popup has no item \"" + name + "\"");
}

}  // namespace

Scenario PageLayoutScenario() {
  Scenario s{"page-layouts",
             "the Tests page's step grid for a wall-friction and a bulk-density template, the Custom page with "
             "three graphs",
             InstrumentKind::None, {}};
  s.steps.push_back({"wall-friction-template", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Tests");
                       w.ClickItem("StandardGrp", "Standard Wall Friction Test");
                     }});
  s.steps.push_back({"bulk-density-template", [](Session&, WindowDriver& w) {
                       w.ClickItem("StandardGrp", "Standard Bulk Density Test");
                     }});
  s.steps.push_back({"custom-page-three-graphs", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Custom");
                       for (const char* graph : {"custompu_item3", "custompu_item5", "custompu_item8"})
                         TickCustomItem(w, graph);
                     }});
  return s;
}

}  // namespace e2e
