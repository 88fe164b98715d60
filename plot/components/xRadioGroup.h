#pragma once
// TxRadioGroup: the plot library's owner-drawn group of mutually exclusive radio items in an
// etched frame, laid out in Columns. A left click released on the item it was pressed on
// selects it; the arrow keys step through the items, wrapping at either end. Changes are
// reported through OnChange (and OnChangeUser for a mouse selection).
#include <functional>
#include <string>
#include <vector>

#include "PersistentFont.h"
#include "StringList.h"
#include "xWinComponent.h"

class TxRadioGroup : public TxCustomComponent {
public:
  explicit TxRadioGroup(TComponent* owner = nullptr, QWidget* parent = nullptr);

  // Publishes Caption, ItemIndex, Columns, Font, BackGroundColor and TabStop besides the
  // base's properties.
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  const TStringList& Items() const { return items_; }
  // Copies the items; ItemIndex is clamped to the new count without DoChange.
  void SetItems(const TStringList& items);
  void SetItems(const std::vector<std::string>& items);
  int ItemIndex() const { return itemIndex_; }
  // Clamped to -1 .. count - 1; a different index is stored, repainted and DoChange runs.
  void SetItemIndex(int value);
  int Columns() const { return columns_; }
  // Only values above 0 are taken.
  void SetColumns(int value);
  TPersistentFont* Font() const { return &font_; }
  void SetFont(TPersistentFont* font);
  bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

  std::function<void(TxRadioGroup* sender)> OnChange;
  std::function<void(TxRadioGroup* sender)> OnChangeUser;

  // The item at (x, y) by the layout of the last paint; -1 before the first paint and while
  // the layout has no room for a row or a column. The result is not checked against Items.
  int ItemAt(int x, int y) const;
  // The layout of the last paint.
  int RowsPerColumn() const { return rowsPerColumn_; }
  double RowHeight() const { return rowHeight_; }
  int ItemTop() const { return itemTop_; }
  int ColumnLeft() const { return columnLeft_; }
  double ColumnWidth() const { return columnWidth_; }
  // The centre of item i's button by the layout of the last paint.
  TPoint ButtonCenter(int index) const;

  void PaintToCanvas(TCanvas& canvas) override;

  void MouseDownHook(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMoveHook(TShiftState shift, int x, int y) override;
  void MouseUpHook(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDownHook(int& key, TShiftState shift) override;
  void KeyUpHook(int& key, TShiftState shift) override;
  void WantSpecialKeyHook(int& charCode, int& result) override;
  void GotFocusHook() override;
  void LostFocusHook() override;

protected:
  // OnPropertyChanged("ItemIndex"), OnChange, then OnChangeUser while a user change is
  // applied; nothing while loading.
  virtual void DoChange();
  void ItemsOrFontChanged();
  void DrawButton(TCanvas& canvas, int x, int y, bool pressed);

  bool mouseDownActive_ = false;
  bool keyDownActive_ = false;
  bool userChange_ = false;
  int pressedIndex_ = 0;
  int downIndex_ = -1;  // the item the mouse press began on

private:
  std::string caption_ = "Radio Group";
  TStringList items_;
  int itemIndex_ = 0;
  int columns_ = 1;
  mutable TPersistentFont font_;
  bool laidOut_ = false;
  int rowsPerColumn_ = 0;
  double rowHeight_ = 0;
  int itemTop_ = 0;
  int columnLeft_ = 0;
  double columnWidth_ = 0;
};
