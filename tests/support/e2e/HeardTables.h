#pragma once
// What a screen reader hears of the window's tables against what the window shows: each column
// of a shown table by its title as it reads on the window, top down (the header rows of framed
// labels stacked over it, the table's own header row where it shows, a string grid's title row
// of cells), caption with unit ("Intercept (kPa)"); a comparison slot's table by the data set its
// name row shows. Read over the desktop's accessibility bus where the run has one, else through
// Qt's accessibility in the process.
#include <QString>

#include <string>
#include <vector>

class QTableView;

namespace e2e {

class WindowDriver;

// The title each column of `grid` that shows reads on the window, by column.
std::vector<std::pair<int, QString>> ShownColumnTitles(const QTableView& grid);

// Every shown table of each of `sheets` the page offers (each brought to the front) as a reader
// hears it: its columns' headers and descriptions against their titles as shown, and a slot's
// table by its data set. Reports through `w` after `label`; the number of columns checked.
int CheckHeardTables(WindowDriver& w, const std::vector<std::string>& sheets, const std::string& label);

}  // namespace e2e
