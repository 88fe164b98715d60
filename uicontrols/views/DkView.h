#pragma once
// A view is what a toolbar or popup window shows: the viewers of one item's children, their
// layout in the window, painting and the current selection. Views form a chain: a popup's
// view has the view it dropped from as parent.
//
// On this desktop all drawing happens in the window's paint event: where a repaint must
// happen at once the view calls QWidget::repaint for the rectangle, else update.
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Clock.h"
#include "DkCustomItem.h"
#include "DkItemViewer.h"
#include "DkLayout.h"
#include "Graphics.h"

class TCanvas;
class TTextMeasurer;
struct TDkLoopState;

enum TDkViewStateFlag : unsigned {
  vsModalLoop = 1u << 0,
  vsMouseInWindow = 1u << 1,
  vsDrawInOrder = 1u << 2,
  vsOpenedLeftward = 1u << 3,
  vsIgnoreFirstButtonUp = 1u << 4,
  vsAccelsVisible = 1u << 5,
  vsDropdownMode = 1u << 6,
  vsChildClosed = 1u << 7,
};
enum TDkViewStyleFlag : unsigned {
  vstHideAccelsUntilKeyboard = 1u << 0,
  vstChevronHint = 1u << 1,
};
enum TDkViewTimer : int { dkvtOpen, dkvtClose, dkvtScrollUp, dkvtScrollDown };
// The classic timer id of a view timer.
constexpr int DkViewTimerId(TDkViewTimer t) { return 9000 + t; }

class TDkView : public TComponent {
public:
  TDkView(TComponent* owner, TDkView* parentView, TDkCustomItem* parentItem, QWidget* window, bool isToolbar,
          bool customizing, bool usePriorityList);
  ~TDkView() override;

  // ---- data ----
  TColor BackgroundColor = clDefault;
  TPoint BaseSize;
  bool Capture = false;
  int ChevronOffset = 0;
  int ChevronSize = 0;
  TDkView* ChevronSourceView = nullptr;
  int MaxHeight = 0;
  TRect MonitorRect;
  int ScrollOffset = 0;
  bool ShowUpArrow = false;
  bool ShowDownArrow = false;
  unsigned State = 0;
  unsigned Style = 0;
  int WrapOffset = 0;
  bool MouseOverSelected = false;

  bool IsToolbar() const { return isToolbar_; }
  bool IsPopup() const { return isPopup_; }
  void SetIsToolbar(bool value) { isToolbar_ = value; }
  bool Customizing() const { return customizing_; }
  // The colour behind the items: BackgroundColor, else a toolbar's face or the menu's.
  TColor WindowColor() const;
  TDkViewOrientation Orientation() const { return orientation_; }
  void SetOrientation(TDkViewOrientation value);
  TDkView* ParentView() const { return parentView_; }
  TDkCustomItem* ParentItem() const { return parentItem_; }
  TDkCustomItem* ShownItem() const { return shownItem_; }
  QWidget* Window() const { return window_; }
  bool Validated() const { return validated_; }
  TDkItemViewer* Selected() const { return selected_; }
  TDkItemViewer* OpenViewer() const { return openViewer_; }
  TDkView* OpenView() const { return openView_; }

  int ViewerCount() const { return static_cast<int>(viewers_.size()); }
  TDkItemViewer* Viewer(int index) const { return viewers_[static_cast<std::size_t>(index)].get(); }
  int IndexOfViewer(const TDkItemViewer* viewer) const;
  // The first viewer of `item`; none when it has none here.
  TDkItemViewer* Find(const TDkCustomItem* item) const;

  // Text metrics for measuring and painting (the installed fonts unless set; tests set a
  // fixed measurer). Not owned.
  void SetTextMeasurer(const TTextMeasurer* measurer) { measurer_ = measurer; }
  const TTextMeasurer* TextMeasurer() const { return measurer_; }

  // ---- virtual operations ----
  virtual void PositionsChanged(int width, int height);
  // Lays the viewers out; `size` comes in as a minimum and returns the laid-out size.
  virtual void UpdatePositions(TSize& size);
  virtual TDkCustomItem* ChevronItem() const { return nullptr; }
  virtual TRect GetMargins(TDkViewOrientation orientation) const;
  virtual TDkCustomItem* MDIButtonsItem() const { return nullptr; }
  virtual TDkCustomItem* MDISystemMenuItem() const { return nullptr; }
  virtual TFont GetFont() const;
  virtual void InvalidatePositions();
  // The viewer class for an item: separators get a separator viewer.
  virtual std::unique_ptr<TDkItemViewer> CreateViewer(TDkCustomItem* item);

  // ---- layout ----
  // Runs the layout; with apply false nothing of the view changes. Returns whether any
  // bounds, shown flag or state changed.
  bool LayoutViewers(bool apply, TDkViewOrientation orientation, int& lineCount, TSize& size, TPoint& baseSize,
                     int chevronSize, int chevronOffset, int wrapOffset);
  void BeginUpdate();
  void EndUpdate();
  void TryValidate();
  void ValidatePositions();
  void ImagesChanged();
  void RecreateAllViewers();
  // The last layout's size.
  TSize Size() const { return size_; }

  // ---- selection and painting ----
  TDkItemViewer* ViewerFromPoint(TPoint p);
  void GivePriority(TDkItemViewer* viewer);
  TDkItemViewer* HighestPriorityViewer();
  bool UsePriorityList() const { return usePriorityList_; }
  void SetUsePriorityList(bool value);
  void GetOffEdgeControls(std::vector<QWidget*>& list) const;
  void InvalidateViewer(TDkItemViewer* viewer);
  void SetAccelsVisibility(bool show);
  void Select(TDkItemViewer* viewer);
  // `screenPoint` none: the mouse is not considered.
  void UpdateSelection(std::optional<TPoint> screenPoint, bool allowNewSelection);
  void CloseChildPopup();
  // Draws every viewer, the selected one last (unless vsDrawInOrder).
  void DrawSubitems(TCanvas& canvas);
  void DrawItem(TDkItemViewer* viewer, TCanvas& canvas);

  // ---- timers: repeating timers on the default clock; their action is the menu loop's
  // (DkMenuLoop.h). Only a popup view whose window has a native window starts one. ----
  void StartTimer(TDkViewTimer timer, int ms);
  void StopTimer(TDkViewTimer timer);
  void StopAllTimers();
  bool TimerActive(TDkViewTimer timer) const { return (activeTimers_ & (1u << timer)) != 0; }

  // ---- the menu loop's keyboard and popups (DkViewKeys.cpp) ----
  // The view's keys while a menu loop runs; true when the key was handled.
  bool KeyDown(int key, Qt::KeyboardModifiers shift, TDkLoopState& state);
  // Opens the selected item's submenu unless it is open already (closing another one); true
  // when a popup of this view is open afterwards.
  bool OpenChildPopup(bool selectFirst);
  // Enter on the selection: opens its submenu (false: the loop goes on) or makes it the
  // click of the done action (true).
  bool ExecuteSelected(TDkLoopState& state);
  // Runs the menu loop on a toolbar's view (options: 1 started by a press, 2 drop-down mode,
  // 4 select first), then carries out what the loop ended with.
  void EnterToolbarLoop(unsigned options);
  void CancelCapture();
  void ScrollSelectedIntoView();
  void ScrollOneItem(bool down);
  TDkItemViewer* NextSelectable(TDkItemViewer* current, bool forward);
  TDkItemViewer* FirstSelectable();
  TDkItemViewer* NextViewerWithAccel(TDkItemViewer* current, char32_t key, bool requireEnabled, bool& isOnly);
  // Records the popup window opened from `viewer` (the view closes and frees it).
  void SetOpenPopup(QWidget* window, TDkView* view, TDkItemViewer* viewer);
  QWidget* OpenWindow() const { return openWindow_; }

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void ShownItemChanged();

private:
  void ItemChanged(TDkCustomItem* sender, bool relayed, TDkItemChangeKind action, int index, TDkCustomItem* item);
  void ParentItemChanged(TDkCustomItem* sender, bool relayed, TDkItemChangeKind action, int index,
                         TDkCustomItem* item);
  void InsertViewers(TDkCustomItem* sender, int index, TDkCustomItem* item);
  void DeleteViewers(TDkCustomItem* item);
  void AddViewer(int at, TDkCustomItem* item);
  void FreeViewer(int index);
  void RepaintViewer(TDkItemViewer* viewer);
  bool IsViewerControlItem(const TDkItemViewer* viewer) const;

  TDkView* parentView_;
  TDkCustomItem* parentItem_;
  TDkCustomItem* shownItem_ = nullptr;
  QPointer<QWidget> window_;
  bool isToolbar_;
  bool isPopup_;
  bool customizing_;
  bool usePriorityList_;
  TDkViewOrientation orientation_ = dkvoHorizontal;
  bool validated_ = false;
  int updating_ = 0;
  bool painting_ = false;  // DrawSubitems runs: a changed layout is not repainted at once
  std::vector<std::unique_ptr<TDkItemViewer>> viewers_;
  std::vector<TDkItemViewer*> priorityList_;
  int internalAtEnd_ = 0;
  int internalAtFront_ = 0;
  TDkItemViewer* selected_ = nullptr;
  TDkItemViewer* openViewer_ = nullptr;
  TDkView* openView_ = nullptr;
  QPointer<QWidget> openWindow_;
  TSize size_;
  unsigned activeTimers_ = 0;
  std::array<Clock::TimerId, 4> timers_{};
  Clock* timerClock_ = nullptr;
  const TTextMeasurer* measurer_ = nullptr;
  TDkItemChangedProc itemChangedProc_;
  TDkItemChangedProc parentItemChangedProc_;
};
