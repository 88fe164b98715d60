#pragma once
// Sizes a result grid by its content: as tall as its title row (when shown), its rows (at
// least `leastRows`) and its frame, so that every row shows without scrolling. The height
// follows the rows the grid's model gains or loses.
class QTableView;

// The height that shows the title row and `rows` rows of `grid`.
int GridHeightForRows(const QTableView& grid, int rows);
// Fixes the grid's height to its rows from now on (`fixed`), or only keeps it at least that
// tall (the grid may take more room than its rows need).
void KeepGridHeightToRows(QTableView& grid, int leastRows, bool fixed);
