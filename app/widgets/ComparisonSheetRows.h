#pragma once
// The Comparison page's controls below its graphs kept to a few rows: the report template's
// box, commands and View Report in one row, the list's commands and the hopper boxes in one
// row, and the list as tall as its eight slots. The graphs take the height this leaves.
class MainFormWidgets;

void CompactComparisonSheet(MainFormWidgets& widgets);
