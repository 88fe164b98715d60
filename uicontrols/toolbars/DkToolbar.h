#pragma once
// A toolbar: a dockable window that shows an item tree through its view. Docked, floating or
// placed on any container (the menu bar is placed at the top of the main window and wraps its
// items). Items that do not fit go behind the chevron (or onto more lines when it wraps);
// controls put on the toolbar are hosted by control items. A menu bar also takes the form's
// Alt keys, accelerators and shortcuts (DkToolbarKeys.cpp).
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DkDockableWindow.h"
#include "DkItems.h"
#include "DkToolbarRules.h"
#include "Graphics.h"
#include "ShortCut.h"

class TDkChevronItem;
class TDkToolbarView;
class TDkView;
class TCustomImageList;

// Runs the toolbar loop on a toolbar's view: options 1 started by a press, 2 drop-down mode,
// 4 select the first item. The menu tracking loop installs it; none: a press or key only
// selects. Returns the previous one.
using TDkToolbarLoopEntry = std::function<void(TDkView* view, unsigned options)>;
constexpr unsigned kDkLoopStartedByMouse = 1u, kDkLoopDropdown = 2u, kDkLoopSelectFirst = 4u;
TDkToolbarLoopEntry SetDkToolbarLoopEntry(TDkToolbarLoopEntry entry);
// Runs the installed toolbar loop (nothing when none is).
void DkEnterToolbarLoop(TDkView* view, unsigned options);

class TDkCustomToolbar : public TDkCustomDockableWindow, public IDkItemsOwner {
public:
  // (sender, shortcut, handled)
  using TShortCutEvent = std::function<void(TDkCustomToolbar* sender, TShortCut shortCut, bool& handled)>;

  explicit TDkCustomToolbar(TComponent* owner = nullptr);
  ~TDkCustomToolbar() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TDkRootItem* Items() const { return items_; }
  TDkToolbarView* View() const { return view_; }
  TDkChevronItem* Chevron() const { return chevron_; }
  // Extra items the view may show; never set by this library.
  TDkCustomItem* MDIButtons = nullptr;
  TDkCustomItem* MDISystemMenu = nullptr;

  // The view's last laid-out base size; lines of the last measurement.
  TPoint ViewSize;
  int WrappedLineCount = 1;
  // > 0 while the view moves controls: aligning the toolbar's controls then does nothing.
  int AlignLock() const { return alignLock_; }
  // A mouse-leave keeps the hot item (while a press runs the toolbar loop).
  bool KeepHotOnLeave = false;
  bool UpdateActions = true;

  // ---- published settings ----
  std::string ChevronHint() const;
  void SetChevronHint(const std::string& value);
  bool ChevronMoveItems() const { return chevronMoveItems_; }
  void SetChevronMoveItems(bool value);
  int FloatingWidth() const { return floatingWidth_; }
  void SetFloatingWidth(int value);
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* value);
  TDkCustomItem* LinkSubitems() const;
  void SetLinkSubitems(TDkCustomItem* value);
  TDkItemOptions Options() const;
  void SetOptions(TDkItemOptions value);
  TDkShrinkMode ShrinkMode() const { return shrinkMode_; }
  void SetShrinkMode(TDkShrinkMode value);
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool value);
  // The font of the items when SystemFont is off.
  TFont ToolbarFont() const { return font_; }
  void SetToolbarFont(const TFont& value);
  // The toolbar's hint: the hovered item's.
  const std::string& Hint() const { return hint_; }

  // ---- layout ----
  void SetViewParameters();
  int WrapLimit(const TDkDock* dock) const;
  int ChevronLimit(const TDkDock* dock, TDkViewOrientation orientation) const;
  // The shapes a floating toolbar can take, measured with the view.
  std::vector<TSize> CollectFloatingSizes();
  // Nothing is hot (unless the mouse is captured).
  void ClearHotItem();
  // The control's actions refreshed: with UpdateActions the items shown ask their actions to
  // update too.
  void InitiateAction();

  // ---- control items ----
  TDkControlItem* AddControlItem(int index, QWidget* control);
  TDkControlItem* FindControlItem(const QWidget* control) const;
  void CreateMissingControlItems();
  // The toolbar's focusable controls in Tab order, without those off the edge.
  std::vector<QWidget*> GetTabOrderList() const;

  // ---- floating resize (hooks of the resize loop) and placement data ----
  void ResizeBegin(int edge) override;
  void ResizeTrack(TRect& rect, const TRect& startRect) override;
  void ResizeTrackAccept() override;
  void ResizeEnd() override;
  const TDkToolbarResize* ResizeData() const { return resizeData_.get(); }
  // "FloatRightX" is the floating width.
  void LoadPositionData(const TDkPositionAccessor& accessor) override;
  void SavePositionData(const TDkPositionAccessor& accessor) override;

  // ---- menu bar and shortcuts (DkToolbarKeys.cpp) ----
  bool MenuBar() const { return menuBar_; }
  void SetMenuBar(bool value);
  bool ProcessShortCuts() const { return processShortCuts_; }
  void SetProcessShortCuts(bool value);
  TShortCutEvent OnShortCut;
  bool MainHookOn() const { return mainHookOn_; }
  bool MessageHookOn() const { return messageHookOn_; }
  // An accelerator (or 0: the first item) typed at the toolbar; true when handled.
  bool KeyboardSelect(char32_t key, bool requireEnabled);
  // OnShortCut, then the shortcut search of the items.
  bool DoShortCut(TShortCut shortCut);
  // The form's dialog key: Alt shows a menu bar's underlines. Never handled.
  bool DialogKey(int virtualKey);
  // The form's dialog character (Alt+letter) for toolbars that are no menu bar.
  bool DialogChar(char32_t ch);
  // The key-menu command: answers 1 when handled, 0 when not.
  int KeyMenuCommand(char32_t ch);

  // ---- streaming ----
  TDkCustomItem* GetItems() override { return items_; }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;

  // Used by the view.
  void IncAlignLock() { ++alignLock_; }
  void DecAlignLock() { --alignLock_; }
  void UpdateOffEdgeFocus();
  // A placed toolbar that wraps at its own width but does not size itself still takes the
  // height of its lines, so no line is cut off.
  void FitPlacedHeight(int clientHeight);

protected:
  void ContentSize(TPoint& size) override;
  void ArrangeForOrientation(bool canMoveControls, TBarOrientation current, bool floating, TDkDock* dock,
                             TPoint& size) override;
  void ShrinkLimit(int& minLength) override;
  TDkShrinkMode ShrinkBehaviour() override { return shrinkMode_; }
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void PaintClient(TCanvas& canvas) override;
  void NCMouseMove(int hit, TPoint windowPoint) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void Resize() override;

private:
  void Track(QWidget* control, TDkControlItem* item);
  void ControlInserted(QWidget* control);
  void ControlRemoved(QObject* control);
  void PaintView(QWidget* window, const QRect& rect);
  void ShowItemHint(QEvent* event);
  TDkToolbarPlace PlaceFor(const TDkDock* dock, bool floating) const;
  void UpdateMainHook();
  void RegisterMainHook();
  void UnregisterMainHook();

  TDkRootItem* items_ = nullptr;
  TDkChevronItem* chevron_ = nullptr;
  TDkToolbarView* view_ = nullptr;
  bool chevronMoveItems_ = true;
  int alignLock_ = 0;
  int floatingWidth_ = 0;
  TDkShrinkMode shrinkMode_ = dksmChevron;
  bool systemFont_ = true;
  TFont font_;
  std::string hint_;
  bool menuBar_ = false;
  bool processShortCuts_ = false;
  bool resizing_ = false;
  bool mainHookOn_ = false;
  bool messageHookOn_ = false;
  std::unique_ptr<TDkToolbarResize> resizeData_;
  // Control items the toolbar made or found, by their control (compared, never followed).
  std::multimap<const QObject*, TDkControlItem*> controlItems_;
  std::map<QWidget*, Qt::FocusPolicy> hiddenFocus_;
};

// The toolbar with its properties published.
class TDkToolbar : public TDkCustomToolbar {
public:
  explicit TDkToolbar(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};
