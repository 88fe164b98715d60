/*
 * Reads the chosen data set's sample row before storing its ID, so a cancelled dialog or failed
 * look-up leaves both DensityFileID and HopperFileID as they were.
 */
#include "HopperFileChooser.h"

#include "DataSetRows.h"
#include "HopperDesign.h"
#include "datasets/OpenDataDlg.h"
#include "ProgramState.h"

std::optional<HopperFilePick> ChooseHopperFile(TOpenDataDlg& dialog, TDbConnection& connection, int tag,
                                               int currentTestType) {
  const std::vector<int> chosen = ChooseDataSets(dialog, HopperFileChoiceFor(tag, currentTestType));
  if (chosen.empty() || chosen.front() <= 0) return std::nullopt;
  const std::optional<SampleInfoRow> row = ReadSampleInfo(connection, chosen.front());
  if (!row) return std::nullopt;
  // Takes the same tag and test type as the dialog's choice above.
  HopperFilePick pick{HopperFileDialog(tag, currentTestType).Kind, chosen.front(), HopperFileCaption(*row)};
  (pick.Kind == 1 ? DensityFileID : HopperFileID) = pick.SampleID;
  return pick;
}
