#pragma once
// The comparison list's double click (lvw_plotlistDblClick): the open-data dialog chooses a data
// set for the selected slot, which then takes it and lays the Comparison page out.
#include <functional>

class QListWidget;
class TAnalysisPages;
class TOpenDataDlg;

// `selectedRow` is the list's selected row (-1: none, which means slot 1). True when a data
// set went into the slot; Cancel, an empty choice or a data set that is not found change
// nothing.
bool ChooseComparisonSlot(TOpenDataDlg& dialog, TAnalysisPages& pages, int selectedRow);

// Runs `handler` with the selected row when the list is double-clicked anywhere, also on its
// empty part (an empty list has no row to click yet).
void OnListDoubleClick(QListWidget& list, std::function<void(int selectedRow)> handler);
