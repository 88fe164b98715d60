/*
 * Passes the run's requests on to the data-set commands, treating any answer but mrCancel as leave
 * to go on.
 */
#include "DataSetHooks.h"

#include "DataSetCommands.h"
#include "Dialogs.h"

bool TDataSetCommandHooks::PromptSaveData() { return commands_.PromptSaveData() != mrCancel; }

void TDataSetCommandHooks::ClearDataSet() {
  commands_.ClearDataSet();
  // Called after the commands have emptied the data set; may be unset.
  if (OnClear) OnClear();
}

void TDataSetCommandHooks::EnableDataSetItems(bool enable) { commands_.EnableDataSetItems(enable); }

void TDataSetCommandHooks::EnableSaveItems(bool enable, bool rawData) { commands_.EnableSaveItems(enable, rawData); }
