#pragma once
// What a screen reader hears of a table's columns over the desktop's accessibility bus. Qt's
// own interface answers a column's description (what the bus hands a reader that asks a table
// for it) with the header's shown text only, while its header cells are named by the accessible
// text the model gives ("Intercept (kPa)" over a header that shows "(kPa)"): a reader then heard
// the unit alone for several columns. Here the description is that accessible text too, where
// the model gives one, read when asked, so it follows a change of units.
//
// Installed once for every table and tree view of the process; the interface is Qt's own for the
// rest (its cells, headers, selection and model changes), but that it gives no cell outside the
// table (Qt's would warn of each such question a reader asks).
void InstallAccessibleTables();
