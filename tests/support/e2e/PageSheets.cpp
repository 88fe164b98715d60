/*
 * Holds the widget names of two pages as constant lists, and two helpers that judge widgets by
 * their live state: one clicks boxes through the driver, the other climbs a table's parents.
 */
#include "PageSheets.h"

#include <QTableView>
#include <QWidget>

#include "WindowDriver.h"

namespace e2e {

const std::vector<std::string> kAnalysisTableSheets{"tbsht_R1Data",    "tbsht_S1Res",     "tbsht_S1Data",
                                                    "tbsht_FL1ResDat", "tbsht_FR1ResDat", "tbsht_D1ResDat",
                                                    "tbsht_M1ResDat",  "tbsht_C1ResDat"};
const std::vector<std::string> kAnalysisDisplayBoxes{"ckbx_RG1",  "ckbx_RD1",  "ckbx_SG1",  "ckbx_SR1",  "ckbx_SD1",
                                                     "ckbx_FLG1", "ckbx_FLR1", "ckbx_FLD1", "ckbx_FRG1", "ckbx_FRR1",
                                                     "ckbx_FRD1", "ckbx_DG1",  "ckbx_DR1",  "ckbx_DD1",  "ckbx_HG1",
                                                     "ckbx_HR1",  "ckbx_HD1"};
const std::vector<std::string> kComparisonTableSheets{"tbsht_FLCRes", "tbsht_FLCData", "tbsht_FRCRes",    "tbsht_FRCData",
                                                      "tbsht_DCRes",  "tbsht_DCData",  "tbsht_HopperComp"};
const std::vector<std::string> kComparisonDisplayBoxes{"ckbx_FLGC", "ckbx_FLRC", "ckbx_FLDC", "ckbx_FRGC", "ckbx_FRRC",
                                                       "ckbx_FRDC", "ckbx_DGC",  "ckbx_DRC",  "ckbx_DDC",  "ckbx_HRC"};

void TickAll(WindowDriver& w, const std::vector<std::string>& boxes) {
  for (const std::string& box : boxes) {
    QWidget* widget = w.Find(box);
    // State is read just before each click, so an earlier click that hides or disables a later box
    // is respected. A ticked box is skipped because a second click would clear it; a null result
    // is passed over silently.
    if (widget && widget->isVisible() && widget->isEnabled() && !w.Checked(box)) w.Click(box);
  }
}

bool TableShown(const QTableView& grid, const QWidget& sheet) {
  if (!grid.isVisible()) return false;
  // isVisible() can hold at zero size, so sizes are tested too: a 300 by 200 grid inside a panel 0
  // wide gives false. The sheet's own size is not tested.
  for (const QWidget* up = &grid; up && up != &sheet; up = up->parentWidget())
    if (up->width() <= 0 || up->height() <= 0) return false;
  return true;
}

}  // namespace e2e
