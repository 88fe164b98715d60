#pragma once
// Lists the lids or the troughs in a grid and a combo box.
#include "ComboBox.h"
#include "StringGrid.h"

// The grid's Tag chooses the table: 1 lids, 2 troughs (any other tag leaves both controls
// unchanged). The grid gets one row per accessory below its fixed rows with the part code
// ("Part No.", 64 pixels) and the description ("Description", 220 pixels); the combo gets
// "part code: description" per accessory and no selection.
void FillAccessoryGrid(TStringGrid& grid, TComboBox& combo);
