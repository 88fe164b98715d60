#pragma once
// The eight per-slot grids of a comparison data pane (flow function, friction angle or
// density), stacked in a scroll area so that each keeps its room however many slots are
// filled. Per slot, top to bottom: the data set's name, a row of column titles, the unit row
// (the slot's header control) and the grid, as tall as its rows (at least three). A slot
// without a data set is hidden; a slot's title row and height follow its grid from the grid's
// completion on (CompleteSlot, when its model is in), before the slot is first shown.
#include <array>
#include <string>
#include <vector>

class HeaderGridLink;
class MainFormWidgets;
class QLabel;
class QTableView;
class QWidget;

class ComparisonSlotGrids {
public:
  static constexpr int kSlots = 8;
  static constexpr int kLeastRows = 3;

  // `pane`: the tool window; `header` and `grid`: the names of slot s's header control and
  // grid without the slot number. The titles start as the inventory names the header's sections.
  ComparisonSlotGrids(const MainFormWidgets& widgets, const std::string& pane, const std::string& header,
                      const std::string& grid);

  // Shows slot 1..8 under `name`; an empty name hides it. The slot's grid is completed first.
  void ShowSlot(int slot, const std::string& name);
  // Links the slot's title row to its grid and keeps the grid as tall as its rows (once, with
  // the grid's model in).
  void CompleteSlot(int slot);
  void SetTitle(int slot, int column, const std::string& title);
  std::string Title(int slot, int column) const;
  // The inventory's title of a column.
  std::string DefaultTitle(int column) const;
  QLabel* NameLabel(int slot) const;
  QWidget* TitleRow(int slot) const;
  // The link of the slot's title row to its grid (null until the slot is completed).
  HeaderGridLink* TitleLink(int slot) const;

private:
  std::array<QWidget*, kSlots> blocks_{};
  std::array<QLabel*, kSlots> names_{};
  std::array<QWidget*, kSlots> titleRows_{};
  std::array<std::vector<QLabel*>, kSlots> titles_;
  std::array<HeaderGridLink*, kSlots> titleLinks_{};  // owned by their title rows; null until completed
  std::array<QTableView*, kSlots> tables_{};
  std::vector<std::string> defaults_;
};
