#pragma once
// The Comparison page's controls below its graphs kept to a few rows: the report template's
// box, commands and View Report in one row, the list's commands and the hopper boxes in one
// row, and the list as tall as its eight slots. The graphs take the height this leaves; where
// that is too short for a graph's axis titles, the list gives up rows (TComparisonListFit).
class MainFormWidgets;

void CompactComparisonSheet(MainFormWidgets& widgets);
