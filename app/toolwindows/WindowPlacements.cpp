#include "WindowPlacements.h"

#include <QPoint>
#include <QWidget>

#include "widgets/ControlInventory.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "widgets/MainFormWidgets.h"
#include "widgets/PaneMinimumSize.h"
#include "ToolWindowRules.h"
#include "ToolWindowView.h"

// The Tests page's panes leave the time estimate below them its row also on a 1280 x 800 screen
// under a window manager whose title bar is 46 px tall. The friction-angle and density results
// panes are narrower than the data panes below them: where the sheet is too short for both (a
// 1024 x 768 screen) the data pane moves beside its results and the two share the sheet's width,
// and the data tables, wider than the results', keep their columns whole; stacked, both panes
// take the width of the wider one.
const std::array<ToolWindowLayoutRow, 32> DefaultToolWindowLayout{{
    {0, 0, 285, 624},  // sample_tlwn
    {1, 0, 596, 624},  // test_tlwn
    {0, 0, 780, 571},  // R1Graph_tlwn
    {0, 0, 780, 571},  // R1Data_tlwn
    {0, 0, 780, 571},  // S1Graph_tlwn
    {0, 0, 780, 258},  // S1Res_tlwn
    {0, 0, 780, 571},  // S1Data_tlwn
    {0, 0, 780, 571},  // FL1Graph_tlwn
    {0, 0, 780, 126},  // FL1Res_tlwn
    {0, 126, 780, 234},  // FL1Data_tlwn
    {0, 0, 780, 571},  // FR1Graph_tlwn
    {0, 0, 240, 126},  // FR1Res_tlwn
    {0, 126, 450, 445},  // FR1Data_tlwn
    {0, 0, 780, 571},  // D1Graph_tlwn
    {0, 0, 240, 126},  // D1Res_tlwn
    {0, 126, 450, 340},  // D1Data_tlwn
    {0, 0, 780, 530},  // M1Graph_tlwn
    {0, 0, 560, 368},  // M1Res_tlwn
    {0, 233, 340, 234},  // M1Data_tlwn
    {0, 0, 992, 433},  // FLCGraph_tlwn
    {0, 0, 992, 433},  // FLCRes_tlwn
    {0, 0, 992, 433},  // FLCData_tlwn
    {0, 0, 992, 433},  // FRCGraph_tlwn
    {0, 0, 992, 433},  // FRCRes_tlwn
    {0, 0, 992, 433},  // FRCData_tlwn
    {0, 0, 992, 433},  // DCGraph_tlwn
    {0, 0, 992, 433},  // DCRes_tlwn
    {0, 0, 992, 433},  // DCData_tlwn
    {0, 0, 992, 433},  // HCRes_tlwn
    {0, 0, 540, 530},  // C1Graph_tlwn
    {0, 0, 424, 145},  // C1Res_tlwn
    {0, 145, 424, 277},  // C1Data_tlwn
}};

namespace {

// Limits beyond which a stored number is damage, not a place: no screen is larger, no dock
// has more rows, no main window is smaller.
constexpr std::int32_t kMaxExtent = 20000;
constexpr std::int32_t kMaxDockRows = 64;
constexpr std::int32_t kMinMainSize = 100;

int ToolWindowTag(const std::string& window) {
  for (int tag = 1; tag <= kToolWindowCount; ++tag)
    if (ToolWindowName(tag) == window) return tag;
  return 0;
}

}  // namespace

WindowPlacements::WindowPlacements(MainFormWidgets& widgets, QWidget& mainWindow, IToolWindowView& view)
    : widgets_(widgets), mainWindow_(mainWindow), view_(view) {}

QWidget* WindowPlacements::Window(const std::string& name) const {
  return name == kMainWindowName ? &mainWindow_ : widgets_.Widget(name);
}

TDkDock* WindowPlacements::Dock(int number) const {
  if (number < 1 || number > kDockCount) return nullptr;
  for (const ControlEntry* entry : EntriesOfClass("TDkDock"))
    if (entry->Tag == number) return dynamic_cast<TDkDock*>(widgets_.Widget(entry->Name));
  return nullptr;
}

ToolWindowPlacement WindowPlacements::GetToolWindowPlacement(const std::string& window) const {
  ToolWindowPlacement p;
  QWidget* widget = Window(window);
  if (!widget) return p;
  if (window != kMainWindowName) {
    auto* tool = dynamic_cast<TDkToolWindow*>(widget);
    if (tool && tool->Floating()) {
      // A floating pane: no dock, the left and top edge of its floating frame on the screen.
      p.DockNumber = 0;
      p.RowOrLeft = tool->FloatingPosition().X;
      p.PosOrTop = tool->FloatingPosition().Y;
    } else {
      const int dock = tool && tool->Docked() && tool->CurrentDock() ? tool->CurrentDock()->Tag : 0;
      p.DockNumber = dock > 0 ? dock : DefaultDockNumber(window);
      p.RowOrLeft = tool ? tool->DockRow() : 0;
      p.PosOrTop = tool ? tool->DockPos() : 0;
    }
    p.Visible = view_.Visible(window) ? 1 : 0;
  } else {
    p.DockNumber = 0;
    p.RowOrLeft = widget->x();
    p.PosOrTop = widget->y();
  }
  p.Width = widget->width();
  p.Height = widget->height();
  // A pane its dock made thinner (its row did not fit the sheet) or shorter (its row ran past the
  // sheet's length) is written at its own size: on a larger window it gets that again.
  if (auto* tool = dynamic_cast<TDkToolWindow*>(widget); tool && tool->Docked() && tool->CurrentDock()) {
    const bool vertical = tool->CurrentDock()->Vertical();
    if (vertical ? tool->ThinnedByDock() : tool->ShortenedByDock())
      p.Width = tool->ContentWidth() + tool->width() - tool->ClientAreaWidth();
    if (vertical ? tool->ShortenedByDock() : tool->ThinnedByDock())
      p.Height = tool->ContentHeight() + tool->height() - tool->ClientAreaHeight();
  }
  return p;
}

ToolWindowPlacement WindowPlacements::Checked(const std::string& window, ToolWindowPlacement p) const {
  const auto fix = [&](const char* field, std::int32_t& value, std::int32_t low, std::int32_t high,
                       std::int32_t fallback) {
    if (value >= low && value <= high) return;
    if (Log) Log("Placement of " + window + ": " + field + " " + std::to_string(value) + " out of range, " +
                 std::to_string(fallback) + " used");
    value = fallback;
  };
  if (window == kMainWindowName) {
    // Off by more than any screen, or smaller than a usable window: the designed place.
    fix("left", p.RowOrLeft, -kMaxExtent, kMaxExtent, mainWindow_.x());
    fix("top", p.PosOrTop, -kMaxExtent, kMaxExtent, mainWindow_.y());
    fix("width", p.Width, kMinMainSize, kMaxExtent, mainWindow_.width());
    fix("height", p.Height, kMinMainSize, kMaxExtent, mainWindow_.height());
    p.DockNumber = 0;
    return p;
  }
  const int tag = ToolWindowTag(window);
  const ToolWindowLayoutRow row = tag >= 1 ? DefaultToolWindowLayout[static_cast<std::size_t>(tag - 1)]
                                           : ToolWindowLayoutRow{0, 0, 0, 0};
  // Dock 0 is a floating pane at its left and top edge; any other number out of range is damage,
  // and the pane goes to its default dock.
  fix("dock", p.DockNumber, 0, kDockCount, DefaultDockNumber(window));
  if (p.DockNumber == 0) {
    fix("left", p.RowOrLeft, -kMaxExtent, kMaxExtent, 0);
    fix("top", p.PosOrTop, -kMaxExtent, kMaxExtent, 0);
  } else {
    fix("row", p.RowOrLeft, 0, kMaxDockRows, row.DockRow);
    fix("position", p.PosOrTop, 0, kMaxExtent, row.DockPos);
  }
  fix("width", p.Width, 1, kMaxExtent, row.Width);
  fix("height", p.Height, 1, kMaxExtent, row.Height);
  if (p.Visible > 1) p.Visible = 1;
  return p;
}

bool WindowPlacements::ApplyToolWindowPlacement(const std::string& window, const ToolWindowPlacement& placement) {
  if (placement.Found == 0) return false;
  const ToolWindowPlacement p = Checked(window, placement);
  TDkDock* dock = Dock(p.DockNumber);
  // A dock the window lacks leaves the pane where it is: only dock 0 floats it.
  if (p.DockNumber != 0 && !dock) return true;
  PlaceToolWindow(window, dock, p.Visible != 0, p.RowOrLeft, p.PosOrTop, p.Width, p.Height);
  return true;
}

void WindowPlacements::PlaceToolWindow(const std::string& window, TDkDock* dock, bool visible, int a, int b,
                                       int width, int height) {
  QWidget* widget = Window(window);
  if (!widget) return;
  auto* tool = dynamic_cast<TDkToolWindow*>(widget);
  if (dock && tool) {
    if (tool->Floating()) tool->MakeFloating(false);
    tool->SetCurrentDock(dock);
    view_.SetVisible(window, visible);
    tool->SetDockRow(a);
    tool->SetDockPos(b);
  } else if (tool) {
    // A pane without a dock floats with its frame's left and top edge at (a, b), shown or
    // closed as it was.
    tool->SetFloatingPosition(TPoint{a, b});
    tool->MakeFloating(true);
    view_.SetVisible(window, visible);
  } else {
    widget->move(a, b);
  }
  // A stored size of nothing (a damaged value) keeps the window's own size.
  if (width <= 0 || height <= 0) return;
  if (tool) {
    tool->SetWindowBounds(tool->x(), tool->y(), width, height);
    GrowPaneToItsContents(*tool);
    // A place kept from a screen this machine no longer has: its caption's close box is brought
    // back within reach.
    if (tool->Floating()) tool->KeepCloseBoxOnScreen();
  }
  else
    widget->resize(width, height);
}

void WindowPlacements::DockDefBtnClick() {
  for (int i = 0; i < kToolWindowCount; ++i) {
    const int tag = i + 1;
    const std::string window = ToolWindowName(tag);
    bool visible = true;
    if (i >= 2 && i <= 28) {
      const std::string box = PaneBoxName(tag);
      visible = view_.Enabled(box);
      view_.SetChecked(box, true);
    }
    const ToolWindowLayoutRow& row = DefaultToolWindowLayout[static_cast<std::size_t>(i)];
    TDkDock* dock = Dock(DefaultDockNumber(window));
    if (!dock) continue;  // never floated by the defaults
    PlaceToolWindow(window, dock, visible, row.DockRow, row.DockPos, row.Width, row.Height);
  }
  // Laid out anew at once, as a page shown again is: each dock arranges its rows for the room it
  // has, and each shown pane is fitted to its dock (the designed sizes are for a large screen; a
  // pane that stood where it is placed now hears of no move or show that would fit it).
  for (int number = 1; number <= kDockCount; ++number)
    if (TDkDock* dock = Dock(number)) dock->LayoutDockRows();
  for (int tag = 1; tag <= kToolWindowCount; ++tag)
    if (auto* tool = dynamic_cast<TDkToolWindow*>(Window(ToolWindowName(tag)))) RefitPaneToItsDock(*tool);
}

void WindowPlacements::ReadAll(TRegistry& registry, const TRegistryLog& log) {
  const TRegistryLog& say = log ? log : Log;
  // The store is read once for all placements (and the key made on a first start written once).
  registry.BeginUpdate();
  try {
    std::vector<std::pair<std::string, ToolWindowPlacement>> read;
    bool missing = false;
    for (int tag = 1; tag <= kToolWindowCount + 1; ++tag) {
      const std::string window = tag <= kToolWindowCount ? ToolWindowName(tag) : std::string(kMainWindowName);
      ToolWindowPlacement placement;
      ReadWindowPlacement(window, placement, registry, say);
      if (placement.Found == 0) missing = true;
      read.emplace_back(window, placement);
    }
    // The store holds the places the user chose, no more: a window it lacks stands where the
    // program puts it (every tool window at its default place, the main window at its designed
    // one), and the windows it holds then take theirs.
    if (missing) DockDefBtnClick();
    for (const auto& [window, placement] : read) ApplyToolWindowPlacement(window, placement);
  } catch (...) {
    registry.CancelUpdate();
    throw;
  }
  try {
    registry.EndUpdate();
  } catch (const ERegistryException& e) {
    if (say) say("Window placements: " + e.Message());
  }
}

void WindowPlacements::NoteProgramPlacements(const QPoint* mainWindowWas) {
  for (int tag = 1; tag <= kToolWindowCount + 1; ++tag) {
    const std::string window = tag <= kToolWindowCount ? ToolWindowName(tag) : std::string(kMainWindowName);
    left_[window] = GetToolWindowPlacement(window);
  }
  if (mainWindowWas) {
    left_[kMainWindowName].RowOrLeft = mainWindowWas->x();
    left_[kMainWindowName].PosOrTop = mainWindowWas->y();
  }
  if (started_.empty()) started_ = left_;
}

ToolWindowPlacement WindowPlacements::ProgramPlacement(const std::string& window) const {
  ToolWindowPlacement p;
  if (const auto started = started_.find(window); started != started_.end()) p = started->second;
  const int tag = ToolWindowTag(window);
  if (tag < 1) return p;
  // A tool window as the defaults place it, at its designed size (not the size its dock fitted
  // it to on this screen), shown or not as the start showed it.
  const ToolWindowLayoutRow& row = DefaultToolWindowLayout[static_cast<std::size_t>(tag - 1)];
  p.DockNumber = DefaultDockNumber(window);
  p.RowOrLeft = row.DockRow;
  p.PosOrTop = row.DockPos;
  p.Width = row.Width;
  p.Height = row.Height;
  return p;
}

void WindowPlacements::WriteAll(TRegistry& registry) {
  // One replacement of the store for all placements the user changed, none when none changed.
  registry.BeginUpdate();
  std::map<std::string, ToolWindowPlacement> left = left_;
  bool written = false;
  try {
    for (int tag = 1; tag <= kToolWindowCount + 1; ++tag) {
      const std::string window = tag <= kToolWindowCount ? ToolWindowName(tag) : std::string(kMainWindowName);
      ToolWindowPlacement placement = GetToolWindowPlacement(window);
      const auto noted = left.find(window);
      if (noted != left.end()) {
        ToolWindowPlacement& was = noted->second;
        // A window as the program left it is not the user's: its stored value stays as it is,
        // and one never stored stays unstored.
        if (placement == was) continue;
        ToolWindowPlacement stored;
        ReadWindowPlacement(window, stored, registry);
        // Of a window the user changed, the values they changed are theirs; the others stay as
        // stored, or where nothing is stored, as the program puts them. A window taken off its
        // dock or put on another takes its new place whole (the place's numbers change meaning).
        const ToolWindowPlacement base = stored.Found ? stored : ProgramPlacement(window);
        const bool redocked = placement.DockNumber != was.DockNumber;
        const auto keep = [&](auto ToolWindowPlacement::*value, bool changed) {
          if (changed) was.*value = placement.*value;
          else placement.*value = base.*value;
        };
        keep(&ToolWindowPlacement::DockNumber, redocked);
        keep(&ToolWindowPlacement::RowOrLeft, redocked || placement.RowOrLeft != was.RowOrLeft);
        keep(&ToolWindowPlacement::PosOrTop, redocked || placement.PosOrTop != was.PosOrTop);
        keep(&ToolWindowPlacement::Width, placement.Width != was.Width);
        keep(&ToolWindowPlacement::Height, placement.Height != was.Height);
        keep(&ToolWindowPlacement::Visible, placement.Visible != was.Visible);
      }
      WriteWindowPlacement(window, placement, registry);
      written = true;
    }
  } catch (...) {
    registry.CancelUpdate();
    throw;
  }
  if (!written) {
    registry.CancelUpdate();
    return;
  }
  registry.EndUpdate();
  // Stored: the user's values are what the next write compares with. A write that failed keeps
  // them the user's, so the next one tries them again.
  left_ = std::move(left);
}
