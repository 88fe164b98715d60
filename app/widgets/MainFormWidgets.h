#pragma once
// Builds the widgets of a part of the control inventory and finds them by name. Each entry's
// class decides its widget; containers lay their children out top to bottom, a label with the
// field after it shares one row. Tool windows are docked on their default docks.
#include <QPixmap>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ControlInventory.h"

class QAbstractItemModel;
class QAction;
class QWidget;
class TComponent;
class TDkDock;
class TDkToolWindow;

// The lines the program's log (DebugMemo) keeps: older lines go as new ones come.
inline constexpr int kProgramLogLines = 5000;

class MainFormWidgets {
public:
  // `owner` owns the dock components; `root` stands for the main window (entries whose parent
  // is "SXMainForm" go into it).
  MainFormWidgets(TComponent& owner, QWidget& root);

  // Builds `name` and everything below it that is not yet built, except what lies below any
  // of `skip` (the menu bar and the parts other code builds) or below a part that waits
  // (BuildWhenFirstNeeded).
  void Build(std::string_view name, const std::vector<std::string>& skip = {});

  // Leaves what lies below `part` unbuilt when Build reaches it (`part` itself is built): it
  // is built at the first look-up of a name below it (Widget, Action, Peek, As, TitlesModel)
  // or when `part` is first shown, whichever comes first; then what waits for it (WhenBuilt)
  // runs. Called before the Build that reaches `part`.
  void BuildWhenFirstNeeded(const std::string& part);
  // Builds the waiting part `name` is or lies below; nothing when there is none.
  void EnsureBuilt(std::string_view name) const;
  // False while `name` is a part that waits or lies below one.
  bool IsBuilt(std::string_view name) const;
  // Runs `then` once the part `name` is or lies below is built: at once when none waits. What
  // a part's controls are given (their handlers, what templates and lists put in them) waits
  // here with them, in the order given; a look-up that builds the part runs it first.
  void WhenBuilt(std::string_view name, std::function<void()> then) const;
  // Gives the widget `name` to `set` now, or when its part is built: for what is put into a
  // control (its handlers, its mask, its text), never for what is read from it (a read looks the
  // widget up, which builds its part and runs what waits first).
  template <class T, class F>
  void With(std::string_view name, F set) const {
    WhenBuilt(name, [this, n = std::string(name), set = std::move(set)]() mutable {
      if (auto* widget = As<T>(n)) set(*widget);
    });
  }

  // A widget by name. Work waiting for the name's first look-up (CompleteOnFirstLookup) is
  // done first, so whoever looks a widget up finds it whole.
  QWidget* Widget(std::string_view name) const;
  QAction* Action(std::string_view name) const;
  template <class T>
  T* As(std::string_view name) const {
    return dynamic_cast<T*>(Widget(name));
  }
  // Every built name, in inventory order.
  std::vector<std::string> BuiltNames() const;

  // Work that completes a built widget which is not shown yet (its model, the links to the
  // rows over it), done at the first look-up of `name`; whoever shows the widget looks it up
  // first. Forget drops the work when its owner goes.
  void CompleteOnFirstLookup(const std::string& name, std::function<void()> complete) const;
  void ForgetFirstLookup(const std::string& name) const;
  // A widget by name without the work waiting for its first look-up: for what may wait with it.
  QWidget* Peek(std::string_view name) const;
  // The model whose header data title a grid's columns: the grid's own, or, while the grid waits
  // for its first look-up, the model it takes then (held from HoldTitlesModel to the first
  // look-up or ForgetFirstLookup), so that titles set or read meanwhile neither complete the grid
  // nor go astray. Null for a name that is no grid.
  QAbstractItemModel* TitlesModel(std::string_view name) const;
  void HoldTitlesModel(const std::string& name, QAbstractItemModel* model) const;

private:
  // The waiting part `name` is or lies below; empty when there is none.
  std::string WaitingPartOf(std::string_view name) const;
  // Builds the waiting part `name` lies below; false when there is none.
  bool BuildPartHolding(std::string_view name) const;
  void BuildPart(const std::string& part);
  QWidget* Make(const ControlEntry& entry, QWidget* parent);
  void Place(const ControlEntry& entry, QWidget* widget, QWidget* parent);
  void FinishToolWindows();
  void FinishPaneControls(TDkToolWindow& window);

  TComponent& owner_;
  QWidget& root_;
  std::map<std::string, QWidget*, std::less<>> widgets_;
  std::map<std::string, QAction*, std::less<>> actions_;
  mutable std::map<std::string, std::function<void()>, std::less<>> onFirstLookup_;
  mutable std::map<std::string, QAbstractItemModel*, std::less<>> heldTitles_;
  std::vector<std::string> order_;
  // The parts that wait for their first look-up or show, and what waits with each.
  mutable std::map<std::string, std::vector<std::function<void()>>, std::less<>> waiting_;
  std::vector<std::pair<TDkToolWindow*, TDkDock*>> pendingWindows_;
  QWidget* pendingLabel_ = nullptr;
  QWidget* lastOnBar_ = nullptr;  // the control last placed on a toolbar
  QWidget* lastParent_ = nullptr;
  class QBoxLayout* openRow_ = nullptr;  // the row a following unit label or button joins
  bool rowOfButtons_ = false;
  // The style's warning sign, asked of the style once for every warning, at the first one shown.
  std::shared_ptr<QPixmap> warningSign_ = std::make_shared<QPixmap>();
};

// The nine standard test methods of StandardGrp, in the order of the built-in templates.
const std::vector<std::string>& StandardTestCaptions();
