#pragma once
// The choice of the trough and the lid fitted to the instrument, the lookups between part
// codes, table indices and combo items, and the range of the maximum stress entry that follows
// the lid. The combos and the entry are reached through IAccessoryView.
#include <string>
#include <vector>

class IAccessoryView {
public:
  virtual ~IAccessoryView() = default;
  // cbx_Trough
  virtual int TroughItemIndex() const = 0;
  // cbx_Lid: the items replace the old ones; -1 selects none.
  virtual void SetLidItems(const std::vector<std::string>& items) = 0;
  virtual void SetLidItemIndex(int index) = 0;
  virtual int LidItemIndex() const = 0;
  // nedt_MaxStress, in the display unit of the set-up stress.
  virtual bool MaxStressEnabled() const = 0;
  virtual std::string MaxStressText() const = 0;
  virtual void SetMaxStressRange(double minimum, double maximum) = 0;
  virtual void SetMaxStressText(const std::string& text) = 0;
};

class AccessorySelection {
public:
  explicit AccessorySelection(IAccessoryView& view) : view_(view) {}

  // OnSelect of cbx_Trough: TroughIndex follows the item, the lid list is refilled.
  void cbx_TroughSelect();
  // Lists the lids that fit the trough and the test type, selects the current lid (item 0
  // when it does not fit) and runs cbx_LidSelect.
  void FillLidList();
  // OnSelect of cbx_Lid: LidIndex follows the item; the maximum stress entry gets the lid's
  // range (half the stress of 5000 g to that stress) and its value limited to it.
  void cbx_LidSelect();

  // Lids index 1..8 of a cbx_Lid item's part code; 1 when none matches.
  int LidIndexOfItem(int itemIndex) const;
  // The cbx_Lid item of a lid; 0 when it is not listed.
  int LidItemIndex(int lidIndex) const;
  const std::vector<std::string>& LidItems() const { return lidItems_; }

  static int LidIndexOfPartNo(const std::string& partNo);
  static int TroughIndexOfPartNo(const std::string& partNo);
  // "PartNo: Description", the text of an accessory item.
  static std::string LidItemText(int lidIndex);
  static std::string TroughItemText(int troughIndex);

private:
  IAccessoryView& view_;
  std::vector<std::string> lidItems_;
};
