/*
 * Carries the data set settings from one use to the next and turns a command's request into a list
 * of SampleIDs. ChooseDataSets loads the request into the dialog and calls Execute, which connects
 * a source, runs a fresh form and copies the result back only after OK. The form takes the
 * settings first, then the last product, batch and sample, and fills its lists at the end, because
 * the fill reads both.
 */
#include "OpenDataDlg.h"

#include "Connection.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DateUtils.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "HopperDesign.h"
#include "OpenDataForm.h"
#include "Schema.h"

std::string LastProduct;
std::string LastBatch;
std::string LastSample;

TOpenDataDlg::TOpenDataDlg(TDbConnection& connection, TDbQuery& products, TDbQuery& batches, TDbQuery& samples)
    : FromDate(EncodeDate(2008, 9, 1)),
      ToDate(Date()),
      connection_(connection),
      products_(products),
      batches_(batches),
      samples_(samples) {}

TOpenDataDlg::~TOpenDataDlg() = default;

int TOpenDataDlg::GetSampleID(int index) const {
  return index >= 0 && index < static_cast<int>(sampleIDs_.size()) ? sampleIDs_[index] : -1;
}

bool TOpenDataDlg::Execute() {
  const TDateTime today = Today ? Today() : Date();
  TOpenDataSource source(connection_, products_, batches_, samples_);
  try {
    source.Connect(SrcDB.empty() ? connection_.FileName() : SrcDB);
  } catch (const EDatabaseError& e) {
    // No form exists yet, so the settings and the last result stay as they were.
    ReportDataError(e.what());
    return false;
  }
  // Declared after the source because the form's logic keeps a reference to it; the form is
  // therefore destroyed first.
  Topen_data_frm form(source);
  OpenDataFilter filter;
  filter.FromChecked = FromDateChecked;
  filter.FromDate = FromDate;
  filter.ToChecked = ToDateChecked;
  filter.ToDate = ToDate;
  filter.Types = TestTypes;
  form.Prepare(Title, MultiFile, filter);
  TOpenDataFormLogic& logic = form.Logic();
  logic.LastProduct = LastProduct;
  logic.LastBatch = LastBatch;
  logic.LastSample = LastSample;
  form.Prepared(today);

  const bool ok = Runner ? Runner(form) : form.ShowModal() == mrOk;
  // The results below come from the form's controls and the logic's own members, so the source can
  // be closed here for OK and Cancel alike.
  source.Disconnect();
  if (!ok) return false;
  sampleIDs_ = form.Chosen();
  SampleID = sampleIDs_.empty() ? -1 : sampleIDs_.front();
  const OpenDataFilter shown = form.ControlsFilter();
  FromDate = shown.FromDate;
  FromDateChecked = shown.FromChecked;
  ToDate = shown.ToDate;
  ToDateChecked = shown.ToChecked;
  TestTypes = shown.Types;
  LastProduct = logic.LastProduct;
  LastBatch = logic.LastBatch;
  LastSample = logic.LastSample;
  return true;
}

std::vector<int> ChooseDataSets(TOpenDataDlg& dialog, const DataSetChoice& choice) {
  dialog.Title = choice.Title;
  dialog.MultiFile = choice.MultiSelect;
  dialog.SrcDB = choice.SourceDatabase;
  // A command that offers only some test types (the hopper design's data sets) does so for
  // its own use: the next Open lists the types the operator had ticked before.
  const TTestTypes kept = dialog.TestTypes;
  if (choice.TestTypes) dialog.TestTypes = *choice.TestTypes;
  const bool ok = dialog.Execute();
  // After OK, Execute has stored the ticked boxes in TestTypes, so the earlier set can only go
  // back once the call has returned.
  if (choice.TestTypes) dialog.TestTypes = kept;
  if (!ok) return {};
  std::vector<int> ids = dialog.SampleIDs();
  if (!choice.MultiSelect && ids.size() > 1) ids.resize(1);
  return ids;
}

DataSetChoice OpenDataSetChoice() { return {"Open Stress Data File", false, std::nullopt, {}}; }
DataSetChoice ComparisonSlotChoice() { return {"Open Stress Data File", false, std::nullopt, {}}; }
DataSetChoice StatisticsAddChoice() { return {"Add Data Files to List", true, std::nullopt, {}}; }

// TestTypeBit makes a set holding just the one type, so the form opens with only that box ticked.
DataSetChoice HopperFileChoiceFor(int tag, int currentTestType) {
  const HopperFileChoice hopper = HopperFileDialog(tag, currentTestType);
  return {hopper.Title, false, TestTypeBit(hopper.TestType), {}};
}
