/*
 * Turns a test run's requests into message boxes, focus changes, status panel texts and the lock
 * of the set-up controls. The lock goes through the run page once Page is set and through the
 * status view's own list until then. Panel texts and locks pass a thread check before they touch a
 * widget. A new run is prepared through the joined data-set hooks and the result-page callback.
 */
#include "RunPageView.h"

#include <QTabWidget>
#include <QWidget>

#include "ComboBox.h"
#include "Dialogs.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "TestSetupWidgetView.h"
#include "ThreadCheck.h"

bool TRunPageView::AskOkCancel(const std::string& text) {
  return MessageDlg(text, mtConfirmation, {mbOK, mbCancel}) == mrOk;
}

void TRunPageView::ShowErrorMessage(const std::string& text) { MessageDlg(text, mtError, {mbOK}); }

void TRunPageView::ShowInformation(const std::string& text) { MessageDlg(text, mtInformation, {mbOK}); }

bool TRunPageView::AskYesNo(const std::string& text) { return MessageDlg(text, mtWarning, {mbYes, mbNo}) == mrYes; }

void TRunPageView::FocusControl(const std::string& name) {
  if (QWidget* widget = widgets_.Widget(name)) widget->setFocus();
}

void TRunPageView::EmptySampleNumber() {
  if (auto* combo = widgets_.As<TComboBox>("cbx_SampNo")) combo->setCurrentText(QString());
}

// The sample group is enabled before the focus call because Qt gives no focus to a disabled
// widget, and the status view's test lock disables this group. HideWeightEntry puts both back.
void TRunPageView::ShowWeightEntry() {
  if (auto* pages = widgets_.As<QTabWidget>("pgctrl_main")) pages->setCurrentIndex(0);
  if (QWidget* identity = widgets_.Widget("SampIDGrp")) identity->setEnabled(true);
  if (QWidget* button = widgets_.Widget("btn_Weight")) button->show();
  FocusControl("nedt_Weight");
}

void TRunPageView::HideWeightEntry() {
  if (QWidget* button = widgets_.Widget("btn_Weight")) button->hide();
  if (QWidget* identity = widgets_.Widget("SampIDGrp")) identity->setEnabled(false);
}

void TRunPageView::ShowProgress(const std::string& text, int seconds) {
  ShowSplashScreen(nullptr, text, seconds, true);
}

void TRunPageView::SetPanel(int panel, const std::string& text) {
  threadcheck::Check("Run status panel");
  setup_.SetRunStatusText(panel, text);
}

void TRunPageView::LockUIForTest(bool lock) {
  threadcheck::Check("Run page lock");
  // CustomMethod is asked at the moment of the call, so the lock follows the present choice; while
  // it is unset the answer counts as false.
  if (Page) Page->LockUIForTest(lock, CustomMethod && CustomMethod());
  else status_.LockUIForTest(lock);
}

void TRunPageView::UnlockAfterLinkLoss() {
  threadcheck::Check("Run page lock");
  if (Page) Page->UnlockKeepingEntries(CustomMethod && CustomMethod());
  else status_.LockUIForTest(false);
}

void TRunPageView::PrepareDataSet(std::uint8_t testType) {
  DataSets->ClearDataSet();
  // The run collects raw readings: the result pages offer the raw-data panes again, which
  // clearing the data set has just withdrawn.
  RawDataPresent = true;
  // RawDataPresent is already true when the callback runs; without a callback the item enabling
  // below still takes place.
  if (ConfigureResultPages) ConfigureResultPages(testType);
  DataSets->EnableDataSetItems(true);
  DataSets->EnableSaveItems(true, true);
}
