#pragma once
// The editor form's owner-drawn list box: each item may carry an object and is drawn with an
// optional colour box before its text (OnGetData chooses box, colour and text). Items can be
// dragged within the list to a new place (OnItemMove).
#include <QListWidget>
#include <functional>
#include <string>

#include "Canvas.h"
#include "Component.h"

// Index; var DrawColorBox; var AColor; var AText.
using TxListBoxGetDataEvent =
    std::function<void(int index, bool& drawColorBox, TColor& color, std::string& text)>;

class TxComponentEditorListBox : public QListWidget, public TComponent {
public:
  explicit TxComponentEditorListBox(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxComponentEditorListBox() override { Destroying(); }

  // Adds an item; `object` (may be nullptr) goes with it and is freed by DeleteSelected.
  int AddItem(const std::string& text, TPersistent* object = nullptr);
  int Count() const { return count(); }
  std::string Items(int index) const;
  TPersistent* Objects(int index) const;
  int ItemIndex() const { return currentRow(); }
  // Selects from code: OnClick does not fire.
  void SetItemIndex(int index);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);

  // ItemIndex := Count - 1.
  void SelectLast();
  // Frees the selected item's object and deletes the item; the same index, or the last item,
  // is selected after it.
  void DeleteSelected();
  // Deletes the item that carries `object` without freeing it; the selected index stays when
  // it is still valid, else the last item is selected.
  void RemoveObject(TPersistent* object);

  // A drop at height y (in the list's viewport) moves the selected item to the row there
  // (at most the last), selects it and fires OnItemMove; a drop on its own row does nothing.
  void DropAt(int y);

  // Draws item `index` into `rect` as the list shows it (OnDrawItem replaces this).
  void DrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected) const;

  TxListBoxGetDataEvent OnGetData;
  std::function<void(TxComponentEditorListBox* sender, TCanvas& canvas, int index, const TRect& rect, bool selected)>
      OnDrawItem;
  std::function<void(TxComponentEditorListBox* sender)> OnItemMove;
  // The user changed the selection (by mouse or key).
  std::function<void(TxComponentEditorListBox* sender)> OnClick;
  std::function<void(TxComponentEditorListBox* sender)> OnDblClick;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  int itemHeight_ = 16;
  bool selectingFromCode_ = false;
};
