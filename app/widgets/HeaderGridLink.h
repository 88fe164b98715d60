#pragma once
// Keeps a row of header sections (the labels of a header control) standing over the columns
// of the grid below it: section i takes the width of column i, a hidden column or a collapsed
// section takes none, and the row starts where the grid's cells start. Follows column
// resizes, hidden columns and sideways scrolling; the owner calls Align after giving the grid
// a new model. A column is at least as wide as its title broken into two lines; the titles
// wrap and the row takes the height of the tallest.
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QLabel;
class QTableView;
class QWidget;

class HeaderGridLink : public QObject {
public:
  // `sections` in column order; the link belongs to the header row.
  HeaderGridLink(QWidget* header, std::vector<QLabel*> sections, QTableView* grid);

  // Lays the sections out again (after a section was collapsed or shown).
  void Align();
  // Section i stands over model column columns[i]; -1 (or a section past the list) over none,
  // taking no room. Without a map section i stands over column i.
  void SetColumns(std::vector<int> columns);
  // The title of the section standing over model column `column` ("" when none does), in one
  // line: what a screen reader hears of it.
  QString TitleOver(int column) const;

  // The property a collapsed section carries.
  static constexpr const char* kCollapsed = "sarnixCollapsed";

  // The width a section needs to show its title whole in at most two lines.
  static int TitleWidth(const QLabel& section);
  // The height the section's title takes in `width` (its label's heightForWidth), kept per
  // font, title, width and frame: the same titles are laid out again on every Align.
  static int TitleHeight(const QLabel& section, int width);

private:
  static constexpr int kTitlePadding = 8;
  bool aligning_ = false;
  QWidget* header_;
  std::vector<QLabel*> sections_;
  QPointer<QTableView> grid_;
  std::vector<int> columns_;
  bool mapped_ = false;
  int ColumnOf(std::size_t section) const;
};
