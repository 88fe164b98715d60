#pragma once
// The hopper design's file buttons (btn_HopperFilesClick): the open-data dialog offers the one
// test type the button asks for (tag 1 bulk density, 2 wall friction; on a wall friction data
// set density asks for wall friction and wall friction for a flow function) and the chosen
// data set becomes DensityFileID (kind 1) or HopperFileID (kinds 2 and 3); the window then
// analyses the open data set with it.
#include <optional>
#include <string>

class TDbConnection;
class TOpenDataDlg;

struct HopperFilePick {
  int Kind = 0;       // 1 density, 2 wall friction, 3 flow function
  int SampleID = 0;
  std::string Caption;  // "Product /Batch /Sample", for lbl_DensFile or lbl_HopperFile
};

// Chooses through the dialog and sets DensityFileID or HopperFileID; nothing for Cancel, an
// empty choice or a data set that is not found.
std::optional<HopperFilePick> ChooseHopperFile(TOpenDataDlg& dialog, TDbConnection& connection, int tag,
                                               int currentTestType);
