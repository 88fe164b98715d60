/*
 * Copies the table chosen by the grid's Tag into one list of text pairs and fills both controls
 * from it, so combo item i and grid row fixed + i show the same accessory.
 */
#include "AccessoryGrid.h"

#include <string>
#include <vector>

#include "Accessories.h"

void FillAccessoryGrid(TStringGrid& grid, TComboBox& combo) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (grid.Tag == 1) {
    for (const LidRec& lid : Lids.items) rows.emplace_back(lid.PartNo, lid.Description);
  } else if (grid.Tag == 2) {
    for (const TrofRec& trough : Troughs.items) rows.emplace_back(trough.PartNo, trough.Description);
  } else {
    return;
  }
  const int fixed = grid.FixedRows();
  // The header rows count too: eight lids under one fixed row need nine rows.
  grid.SetRowCount(fixed + static_cast<int>(rows.size()));
  if (grid.ColCount() < 2) grid.SetColCount(2);
  grid.SetColWidths(0, 64);
  grid.SetColWidths(1, 220);
  if (fixed > 0) {
    grid.SetCells(0, 0, "Part No.");
    grid.SetCells(1, 0, "Description");
  }
  // Without this a second call would list the accessories twice.
  combo.ClearItems();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = fixed + static_cast<int>(i);
    grid.SetCells(0, row, rows[i].first);
    grid.SetCells(1, row, rows[i].second);
    combo.AddItem(rows[i].first + ": " + rows[i].second);
  }
  combo.SetItemIndex(-1);
  grid.SetTopRow(fixed);
}
