/*
 * Puts a fixed list of named controls into the running or the idle state, with the stop controls
 * opposite to the rest, and shows alarm texts in a message box.
 */
#include "StatusPageView.h"

#include <QAction>
#include <QWidget>

#include "Dialogs.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "ProgressBox.h"

namespace {

void SetEnabled(const MainFormWidgets& widgets, const char* name, bool enabled) {
  // A widget and an action may share a name; both are set, and a name with neither is passed over.
  if (QWidget* widget = widgets.Widget(name)) widget->setEnabled(enabled);
  if (QAction* action = widgets.Action(name)) action->setEnabled(enabled);
}

}  // namespace

void TStatusPageView::LockUIForTest(bool lock) {
  SetEnabled(widgets_, "btn_StopTest", lock);
  SetEnabled(widgets_, "Stop_bitem", lock);
  for (const char* name : {"btn_RunTest", "sample_tlbr", "SampIDGrp", "test_tlbr", "pnl_Test", "pnl_ARepTemp",
                           "analysis_tlbr", "rawdata_tlbr", "pnl_AnalysisOpts", "pnl_WallFrict", "TestSpeedsGrp",
                           "CommGrp", "MeasGrp", "mni_Communication"})
    SetEnabled(widgets_, name, !lock);
  // Unlocking in Secure Mode leaves the group disabled: !(false || true) is false.
  SetEnabled(widgets_, "TestTypeGrp", !(lock || SecureMode));
}

void TStatusPageView::ShowAlarmMessage(const std::string& text) { MessageDlg(text, mtError, {mbOK}); }

void TStatusPageView::HideSplashScreen() { ::HideSplashScreen(); }
