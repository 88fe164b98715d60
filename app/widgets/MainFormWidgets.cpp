#include "MainFormWidgets.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QHeaderView>
#include <QListWidget>

#include <algorithm>
#include <set>

#include "AccessibleRadioButton.h"
#include "AccessibleTabRow.h"
#include "AccessibleTable.h"
#include "ComboBox.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "EdgeAlign.h"
#include "LineGrid.h"
#include "NumEdit.h"
#include "PageScroller.h"
#include "PaneMinimumSize.h"
#include "PlotComponent.h"
#include "PlotDesigns.h"
#include "StringGrid.h"
#include "WarningSign.h"
#include "ToolButtonFocusStyle.h"
#include "xLed.h"
#include "run/LogCap.h"

namespace {

// The least size of a plot once its pane has its first size: axes, a few grid lines and the
// legend still read, and the raw-data graph, its axis choosers over the plot and its commands
// below it, fits its sheet on a page at its least size (a shorter window scrolls the page).
constexpr QSize kLeastPlotSize(320, 200);

QString QUtf8(const char* text) { return QString::fromUtf8(text); }

bool Is(const ControlEntry& e, const char* cls) { return std::string_view(e.Class) == cls; }

// A field that a label before it names: they share a row.
bool IsField(const ControlEntry& e) {
  return Is(e, "TComboBox") || Is(e, "TNumEdit") || Is(e, "TSpinEdit");
}

// Containers whose children stand in columns side by side; a child named here starts the
// next column. Everything else stacks its children top to bottom.
constexpr std::string_view kColumnContainers[] = {"test_tlwn",     "pnl_Test",      "tbsht_Setup",   "tbsht_Statistics",
                                                  "S1Graph_tlwn",  "FL1Graph_tlwn", "FR1Graph_tlwn", "FLCGraph_tlwn",
                                                  "pnl_StatResults"};
// The graph windows show their options beside the plot; the statistics results stand in two
// columns, the flow function's beside the wall's and the densities'.
constexpr std::string_view kColumnBreaks[] = {"pnl_LoadsGrid",   "pnl_TestStress", "TestSpeedsGrp",   "pnl_Debug",    "pnl_StatResults",
                                              "StressData_Plot", "ZuriCurve_Plot", "FrictAngle_Plot", "ZuriComp_Plot",
                                              "pnl_WallStats"};
// Labels that stand after the control they belong to (units, the link kind, the connection).
constexpr std::string_view kTrailingLabels[] = {
    "lbl_WeightUnit",   "lbl_DistUnit1",    "lbl_CondStress2",  "lbl_TSpeedUnit",   "lbl_ASpeedUnit",
    "lbl_PortType",     "lbl_Connected",    "lbl_StressUnit1",  "lbl_StressUnit2",  "lbl_StressUnit4",
    "lbl_StressUnit5",  "lbl_StressUnit9",  "lbl_StressUnit10", "lbl_StressUnit11", "lbl_DistUnit7",
    "lbl_DistUnit9",    "lbl_DistUnit10",   "lbl_DistUnit12",   "lbl_DensUnit",     "lbl_StressUnit7",
    "lbl_StressUnit8",  "lbl_DistUnit14",   "lbl_DistUnit15"};
// Result boxes whose caption names the field after them ("Vuzi Index at" [10.000] kPa): the
// box, its field and the field's unit share a row.
constexpr std::string_view kFieldCaptionBoxes[] = {"ckbx_ZuriIndex", "ckbx_Max_Frict"};
// Captions too long to share a row with their field and its trailing label: they stand over
// the field (the step grid beside the test method keeps its room).
constexpr std::string_view kLabelsOverFields[] = {"lbl_CondStress1"};

template <std::size_t N>
bool Listed(const std::string_view (&list)[N], std::string_view name) {
  for (std::string_view item : list)
    if (item == name) return true;
  return false;
}

QBoxLayout* LayoutOf(QWidget* container) {
  if (auto* box = qobject_cast<QBoxLayout*>(container->layout())) {
    // A column container: its last column.
    if (box->direction() == QBoxLayout::LeftToRight && box->count() > 0)
      if (auto* column = qobject_cast<QBoxLayout*>(box->itemAt(box->count() - 1)->layout())) return column;
    return box;
  }
  auto* box = new QVBoxLayout(container);
  box->setContentsMargins(4, 4, 4, 4);
  box->setSpacing(3);
  return box;
}

void AddColumn(QWidget* container) {
  auto* columns = qobject_cast<QBoxLayout*>(container->layout());
  if (!columns) {
    columns = new QHBoxLayout(container);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(8);
  } else {
    // The column before keeps its controls at the top.
    if (auto* last = qobject_cast<QBoxLayout*>(columns->itemAt(columns->count() - 1)->layout())) last->addStretch(1);
  }
  auto* column = new QVBoxLayout;
  column->setSpacing(3);
  columns->addLayout(column, 1);
}

// A box or button whose caption the layout keeps whole (its width never below its caption's).
template <class Button>
Button* WholeCaption(Button* button) {
  QSizePolicy policy = button->sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Minimum);
  button->setSizePolicy(policy);
  return button;
}

// The docks of a sheet lie on it by their alignment, side by side along its left edge and over
// its whole height, never within its layout's margins. In the sheet's layout, which only tells
// the sheet's least size, they share one row (the tallest one's least length counts, not their
// sum), and a sheet holding docks alone has no margins there.
constexpr const char* kDocksRow = "docks";

// A dock's item in its sheet's layout: it tells the layout the dock's least size, and where the
// layout places its items the sheet's docks take the places their alignment gives them.
class TAlignedDockItem : public QWidgetItem {
public:
  using QWidgetItem::QWidgetItem;
  void setGeometry(const QRect&) override { RealignChildren(widget()->parentWidget()); }
};

void PlaceDock(QWidget& dock, QWidget& sheet) {
  QBoxLayout* layout = LayoutOf(&sheet);
  QBoxLayout* row = nullptr;
  for (int i = 0; i < layout->count() && !row; ++i)
    if (auto* item = qobject_cast<QBoxLayout*>(layout->itemAt(i)->layout()); item && item->objectName() == kDocksRow) row = item;
  if (!row) {
    row = new QHBoxLayout;
    row->setObjectName(kDocksRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layout->addLayout(row);
  }
  row->addItem(new TAlignedDockItem(&dock));
}

void DropMarginsAroundDocks(QWidget& sheet) {
  QLayout* layout = sheet.layout();
  if (layout && layout->count() == 1 && layout->itemAt(0)->layout() && layout->itemAt(0)->layout()->objectName() == kDocksRow)
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* ClientOf(QWidget* widget) {
  if (auto* window = dynamic_cast<TDkToolWindow*>(widget)) {
    if (QWidget* body = ScrollingBody(*window)) return body;
    return window->Client();
  }
  return widget;
}

// The hopper's result panes hold more controls than a small screen's sheet has height for, and
// the rat-hole profile below the core flow results runs past it, as do the flow function's
// results above their data on a 1024 x 768 screen: their controls scroll within the pane.
constexpr std::string_view kScrollingPanes[] = {"M1Res_tlwn", "C1Res_tlwn", "C1Data_tlwn", "FL1Res_tlwn"};

// The Tests page's panes: as wide as their controls ask for where the page has room, and
// within the page's height, their controls giving way (scrolling), where it has not.
constexpr std::string_view kPanesFittingTheirDock[] = {"sample_tlwn", "test_tlwn"};

// Pane toolbars none of whose items fold behind the extension button.
constexpr std::string_view kToolbarsShowingAll[] = {"sample_tlbr"};

// Sections of a pane that scroll where the pane is short of room, and the least of them that
// shows then.
constexpr std::string_view kShortRoomSections[] = {"pnl_Test"};
constexpr QSize kShortRoomLeast(200, 160);

// The window's pages.
constexpr std::string_view kWindowPages = "pgctrl_main";

// What a screen reader calls the controls no label or caption of their own names.
struct SpokenName {
  std::string_view control;
  const char* name;
};
constexpr SpokenName kSpokenNames[] = {
    {"cbx_SampName", "Sample Template"},    {"cbx_TestMethod", "Test Method"},
    {"cbx_TestName", "Test Template"},      {"LoadsGrid", "Test Steps"},
    {"TroughStrGrid", "Troughs"},           {"LidStrGrid", "Lids"},
    {"cbx_AnalysisRep", "Report Template"}, {"cbx_CompRep", "Report Template"},
    {"cbx_StatRep", "Report Template"},     {"lvw_plotlist", "Data Sets"},
    {"FileListGrid", "Data Sets"},          {"YaxisCb2", "Second Y Axis"},
    // The window's own tab row; a sheet's row is named by the sheet's caption.
    {"pgctrl_main", "Main Pages"},
};

// The classes whose controls a label before them captions.
bool IsCaptionedControl(const ControlEntry& e) {
  return IsField(e) || Is(e, "TMemo") || Is(e, "TDBGrid") || Is(e, "TStringGrid") || Is(e, "TLineGrid") ||
         Is(e, "TListView");
}

// The caption of the pane (tool window) `name` stands in, or of the pane with the Tag `tag`;
// empty when there is none.
std::string PaneCaption(std::string_view name) {
  const ControlEntry* e = FindControlEntry(name);
  for (e = e ? FindControlEntry(e->Parent) : nullptr; e; e = FindControlEntry(e->Parent))
    if (Is(*e, "TDkToolWindow")) return e->Caption;
  return {};
}
std::string PaneCaptionOfTag(int tag) {
  for (const ControlEntry* e : EntriesOfClass("TDkToolWindow"))
    if (e->Tag == tag) return e->Caption;
  return {};
}

// The name a screen reader says for a control that has no label: the spoken name listed for
// it; for a pane box of a Display grid (no caption, the Tag of the pane it shows) the pane's
// caption; for a table, list or graph the caption of the pane it stands in.
QString UncaptionedName(const ControlEntry& e) {
  for (const SpokenName& spoken : kSpokenNames)
    if (spoken.control == e.Name) return QUtf8(spoken.name);
  if (Is(e, "TCheckBox") && !*e.Caption && e.Tag > 0) return QString::fromStdString(PaneCaptionOfTag(e.Tag));
  if (Is(e, "TDBGrid") || Is(e, "TStringGrid") || Is(e, "TLineGrid") || Is(e, "TListView") || Is(e, "TxXYPlot"))
    return QString::fromStdString(PaneCaption(e.Name));
  return {};
}

// The caption names its control for a screen reader as it does for the eye. A label becomes the
// control's buddy: Qt's accessibility reads the name from the label when asked, so it follows
// the label's changes ("# of Stress Setpoints"). A table takes its accessible name only from
// itself, and a box's caption cannot be a buddy: they get the caption's text.
void NameByCaption(QWidget* caption, QWidget* control) {
  auto* label = qobject_cast<QLabel*>(caption);
  if (label && !qobject_cast<QAbstractItemView*>(control)) {
    label->setBuddy(control);
    return;
  }
  QString text;
  if (label) text = label->text();
  if (auto* box = qobject_cast<QAbstractButton*>(caption)) text = box->text();
  if (!text.isEmpty()) control->setAccessibleName(text);
}

// Builds a waiting part when its widget is first shown (a page the user or the program turns
// to), then goes.
class TBuildAtFirstShow : public QObject {
public:
  TBuildAtFirstShow(const MainFormWidgets& widgets, std::string part, QWidget& shown)
      : QObject(&shown), widgets_(widgets), part_(std::move(part)) {
    shown.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      widgets_.EnsureBuilt(part_);
      deleteLater();
    }
    return false;
  }

private:
  const MainFormWidgets& widgets_;
  std::string part_;
};

}  // namespace

const std::vector<std::string>& StandardTestCaptions() {
  static const std::vector<std::string> captions{"Standard Vuzi Function Test",
                                                 "Quick Vuzi Function Test (5 point)",
                                                 "Quick Vuzi Function Test (2 point)",
                                                 "Standard Time Consolidated Vuzi Function Test",
                                                 "Quick Time Consolidated Vuzi Function Test",
                                                 "Standard Wall Friction Test",
                                                 "Long Wall Friction Test",
                                                 "Quick Wall Friction Test",
                                                 "Standard Bulk Density Test"};
  return captions;
}

MainFormWidgets::MainFormWidgets(TComponent& owner, QWidget& root) : owner_(owner), root_(root) {
  widgets_.emplace("SXMainForm", &root);
}

QWidget* MainFormWidgets::Widget(std::string_view name) const {
  auto it = widgets_.find(name);
  if (it == widgets_.end()) {
    if (!BuildPartHolding(name)) return nullptr;
    it = widgets_.find(name);
    if (it == widgets_.end()) return nullptr;
  }
  if (!onFirstLookup_.empty())
    if (auto pending = onFirstLookup_.find(name); pending != onFirstLookup_.end()) {
      // Taken out first: the work may look the widget up itself.
      std::function<void()> complete = std::move(pending->second);
      onFirstLookup_.erase(pending);
      if (auto held = heldTitles_.find(name); held != heldTitles_.end()) heldTitles_.erase(held);
      complete();
    }
  return it->second;
}

void MainFormWidgets::CompleteOnFirstLookup(const std::string& name, std::function<void()> complete) const {
  onFirstLookup_[name] = std::move(complete);
}

void MainFormWidgets::ForgetFirstLookup(const std::string& name) const {
  onFirstLookup_.erase(name);
  heldTitles_.erase(name);
}

QWidget* MainFormWidgets::Peek(std::string_view name) const {
  auto it = widgets_.find(name);
  if (it == widgets_.end() && BuildPartHolding(name)) it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

QAbstractItemModel* MainFormWidgets::TitlesModel(std::string_view name) const {
  if (auto held = heldTitles_.find(name); held != heldTitles_.end()) return held->second;
  auto* grid = qobject_cast<QTableView*>(Peek(name));
  return grid ? grid->model() : nullptr;
}

void MainFormWidgets::HoldTitlesModel(const std::string& name, QAbstractItemModel* model) const {
  heldTitles_[name] = model;
}

QAction* MainFormWidgets::Action(std::string_view name) const {
  auto it = actions_.find(name);
  if (it == actions_.end() && BuildPartHolding(name)) it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void MainFormWidgets::BuildWhenFirstNeeded(const std::string& part) { waiting_.try_emplace(part); }

bool MainFormWidgets::IsBuilt(std::string_view name) const { return WaitingPartOf(name).empty(); }

std::string MainFormWidgets::WaitingPartOf(std::string_view name) const {
  if (waiting_.empty()) return {};
  if (auto it = waiting_.find(name); it != waiting_.end()) return it->first;
  // Up from the control: the outermost part waiting above it is the one to build first.
  std::string part;
  const ControlEntry* entry = FindControlEntry(name);
  for (const ControlEntry* e = entry ? ParentEntry(*entry) : nullptr; e; e = ParentEntry(*e))
    if (auto it = waiting_.find(std::string_view(e->Name)); it != waiting_.end()) part = it->first;
  return part;
}

void MainFormWidgets::WhenBuilt(std::string_view name, std::function<void()> then) const {
  if (const std::string part = WaitingPartOf(name); !part.empty()) {
    waiting_[part].push_back(std::move(then));
    return;
  }
  then();
}

void MainFormWidgets::EnsureBuilt(std::string_view name) const {
  const std::string part = WaitingPartOf(name);
  if (part.empty()) return;
  // A look-up finds what it asks for whole: whoever only reads the widgets builds them here.
  const_cast<MainFormWidgets*>(this)->BuildPart(part);
}

bool MainFormWidgets::BuildPartHolding(std::string_view name) const {
  const std::string part = WaitingPartOf(name);
  if (part.empty() || part == name) return false;
  const_cast<MainFormWidgets*>(this)->BuildPart(part);
  return true;
}

void MainFormWidgets::BuildPart(const std::string& part) {
  auto it = waiting_.find(part);
  if (it == waiting_.end()) return;
  std::vector<std::function<void()>> then = std::move(it->second);
  waiting_.erase(it);
  // A part starts its rows afresh, as it would have in the window's build.
  pendingLabel_ = nullptr;
  lastParent_ = nullptr;
  openRow_ = nullptr;
  rowOfButtons_ = false;
  const std::size_t before = order_.size();
  // Building a page leaves the keyboard focus where it was (on the page tabs the user switches
  // with the arrow keys, for one).
  const QPointer<QWidget> focus = QApplication::focusWidget();
  Build(part);
  // Widgets made under a shown one stay hidden until shown: those the builder did not hide
  // show with the part.
  if (QWidget* shown = Peek(part); shown && shown->isVisible()) {
    for (std::size_t i = before; i < order_.size(); ++i)
      if (auto w = widgets_.find(order_[i]); w != widgets_.end()) {
        QWidget* widget = w->second;
        if (!widget->isWindow() && widget->isHidden() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
            widget->parentWidget() && widget->parentWidget()->isVisible())
          widget->show();
      }
    // Laid out at once, as the pages built with the window are before they show: what the
    // keyboard or a look reaches next finds every control in its place (no toolbar's command
    // folded away for want of its width).
    if (QLayout* layout = shown->layout()) layout->activate();
  }
  // A pane whose controls waited: they get what the window's build gives a pane's controls, and
  // the pane, placed meanwhile, grows to them as it would have at its placing.
  if (auto* pane = dynamic_cast<TDkToolWindow*>(Peek(part))) {
    FinishPaneControls(*pane);
    KeepPaneAtLeastItsContents(*pane);
  }
  for (std::function<void()>& work : then) work();
  if (focus && focus != QApplication::focusWidget() && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
}

std::vector<std::string> MainFormWidgets::BuiltNames() const { return order_; }

void MainFormWidgets::Build(std::string_view name, const std::vector<std::string>& skip) {
  // Parents come before their children: an entry whose parent was left out is left out.
  std::set<std::string_view> leftOut;
  const ControlEntry* root = FindControlEntry(name);
  std::vector<const ControlEntry*> skipped;
  for (const std::string& s : skip)
    if (const ControlEntry* e = FindControlEntry(s)) skipped.push_back(e);
  for (const ControlEntry& entry : ControlInventory()) {
    if (leftOut.contains(entry.Parent) || waiting_.contains(entry.Parent)) {
      leftOut.insert(entry.Name);
      continue;
    }
    const bool inside = name == entry.Name || (root ? IsInside(entry, *root) : IsInside(entry.Name, name));
    if (!inside || widgets_.count(entry.Name) || actions_.count(entry.Name)) continue;
    if (std::any_of(skipped.begin(), skipped.end(),
                    [&entry](const ControlEntry* s) { return s == &entry || IsInside(entry, *s); }))
      continue;
    QWidget* parent = Widget(entry.Parent);
    if (!parent) continue;  // its parent is built elsewhere
    if (Is(entry, "TDkItem")) {
      auto* bar = qobject_cast<QToolBar*>(parent);
      QAction* action = bar ? bar->addAction(QUtf8(entry.Caption)) : new QAction(QUtf8(entry.Caption), parent);
      action->setObjectName(QUtf8(entry.Name));
      // A toolbar's commands stand in the Tab order of their page (Space runs the one that has
      // the focus), as its buttons do; a click leaves the focus where it was.
      // The focused one shows a dotted frame.
      if (bar)
        if (QWidget* button = bar->widgetForAction(action)) {
          button->setFocusPolicy(Qt::TabFocus);
          TToolButtonFocusStyle::Apply(*button);
        }
      if (std::string_view(entry.Name) == "Stop_bitem") action->setEnabled(false);
      actions_.emplace(entry.Name, action);
      order_.push_back(entry.Name);
      continue;
    }
    QWidget* widget = Make(entry, parent);
    if (!widget) continue;
    widget->setObjectName(QUtf8(entry.Name));
    if (const QString spoken = UncaptionedName(entry); !spoken.isEmpty()) widget->setAccessibleName(spoken);
    widgets_.emplace(entry.Name, widget);
    order_.push_back(entry.Name);
    Place(entry, widget, parent);
    if (waiting_.contains(entry.Name)) new TBuildAtFirstShow(*this, entry.Name, *widget);
  }
  for (const ControlEntry& entry : ControlInventory())
    if (Is(entry, "TDkDock"))
      if (auto dock = widgets_.find(entry.Name); dock != widgets_.end() && dock->second->parentWidget())
        DropMarginsAroundDocks(*dock->second->parentWidget());
  FinishToolWindows();
}

QWidget* MainFormWidgets::Make(const ControlEntry& e, QWidget* parent) {
  QWidget* into = ClientOf(parent);
  if (Is(e, "TPageControl")) {
    InstallAccessibleTabRows();
    return new QTabWidget(into);
  }
  // The window's pages keep their least size: below it they scroll.
  if (Is(e, "TTabSheet")) return std::string_view(e.Parent) == kWindowPages ? NewWindowPage() : new QWidget;
  if (Is(e, "TDkDock")) {
    auto* dock = new TDkDock(&owner_, into);
    dock->SetName(e.Name);
    dock->Tag = e.Tag;
    // The docks stack their rows side by side and their windows top to bottom in a row, as
    // the default layout places them (a row's second window starts below the first).
    dock->SetPosition(dpLeft);
    // The panes of a row stand one below the other from the dock's top, never below an empty
    // band: a pane dropped part way down takes its place in the row's order.
    dock->SetPackRows(true);
    return dock;
  }
  if (Is(e, "TDkToolWindow")) {
    auto* window = new TDkToolWindow(&owner_);
    window->SetName(e.Name);
    window->Tag = e.Tag;
    window->SetCaption(e.Caption);
    if (Listed(kScrollingPanes, e.Name)) {
      window->setObjectName(QUtf8(e.Name));
      AddScrollingBody(*window);
    }
    pendingWindows_.emplace_back(window, dynamic_cast<TDkDock*>(parent));
    return window;
  }
  if (Is(e, "TPanel")) return new QWidget(into);
  if (Is(e, "TGroupBox") || Is(e, "TRadioGroup")) {
    auto* group = new QGroupBox(QUtf8(e.Caption), into);
    if (std::string_view(e.Name) == "StandardGrp") {
      for (std::size_t i = 0; i < StandardTestCaptions().size(); ++i) {
        auto* button = WholeCaption(new QRadioButton(QString::fromStdString(StandardTestCaptions()[i]), group));
        button->setObjectName(QStringLiteral("StandardGrp_Item%1").arg(i));
        LayoutOf(group)->addWidget(button);
      }
    }
    return group;
  }
  if (Is(e, "THeaderControl")) {
    // Its titles come to stand over the columns of the grid below it (HeaderGridLink), and the
    // grid gives the pane its width: side by side until then, they ask the pane for none of it
    // (a pane built while its page was hidden kept the width of the titles' row for good, and
    // the pane beside it lost as much).
    auto* row = new QWidget(into);
    row->setSizePolicy(QSizePolicy::Ignored, row->sizePolicy().verticalPolicy());
    return row;
  }
  if (Is(e, "THeaderSection")) {
    auto* label = new QLabel(QUtf8(e.Caption), into);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    return label;
  }
  if (Is(e, "TStatusBar")) return new QStatusBar(into);
  if (Is(e, "TDkToolbar")) {
    auto* bar = new QToolBar(into);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The extension button stands in the Tab order too: Space opens the menu of the commands
    // that folded behind it where the bar is short of room.
    // The focused one shows a dotted frame, as the commands do.
    if (auto* extension = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"))) {
      extension->setAccessibleName(QStringLiteral("More Commands"));
      extension->setFocusPolicy(Qt::TabFocus);
      TToolButtonFocusStyle::Apply(*extension);
    }
    return bar;
  }
  if (Is(e, "TComboBox")) {
    auto* combo = new TComboBox(&owner_, into);
    combo->SetName(e.Name);
    return combo;
  }
  if (Is(e, "TStringGrid")) {
    auto* grid = new TStringGrid(&owner_, into);
    grid->SetName(e.Name);
    grid->Tag = e.Tag;
    grid->setMinimumHeight(60);
    grid->setMaximumHeight(130);
    return grid;
  }
  if (Is(e, "TLineGrid")) {
    // A list that manages its own lines; its columns are set by the view that owns it.
    auto* grid = new TLineGrid(&owner_, into);
    grid->SetName(e.Name);
    return grid;
  }
  if (Is(e, "TDBGrid")) {
    // Bound to its dataset by the view that owns it.
    InstallAccessibleTables();
    auto* grid = new QTableView(into);
    grid->verticalHeader()->hide();
    // Tab moves on to the next control (the arrows move between the cells): a table that kept
    // it would hold the keyboard for good.
    grid->setTabKeyNavigation(false);
    return grid;
  }
  if (Is(e, "TNumEdit")) {
    auto* edit = new TNumEdit(&owner_, into);
    edit->SetName(e.Name);
    return edit;
  }
  if (Is(e, "TSpinEdit")) return new QSpinBox(into);
  if (Is(e, "TxXYPlot")) {
    auto* plot = new TxXYPlot(&owner_, into);
    plot->SetName(e.Name);
    if (const PlotDesign* design = FindPlotDesign(e.Name)) DesignPlot(*plot, *design);
    // Large enough to read: the tool window takes its first size from its contents (the plot
    // may shrink afterwards, see FinishToolWindows).
    plot->setMinimumSize(640, 420);
    return plot;
  }
  // The comparison list: one checkable row per data set.
  if (Is(e, "TListView")) {
    auto* list = new QListWidget(into);
    list->setMaximumHeight(150);
    return list;
  }
  // Boxes and buttons keep their whole captions: the layout does not shrink them below them.
  if (Is(e, "TCheckBox")) return WholeCaption(new QCheckBox(QUtf8(e.Caption), into));
  if (Is(e, "TRadioButton")) {
    // Heard as a radio button also where it sits alone in its container.
    InstallAccessibleRadioButtons();
    return WholeCaption(new QRadioButton(QUtf8(e.Caption), into));
  }
  if (Is(e, "TLabel")) return new QLabel(QUtf8(e.Caption), into);
  if (Is(e, "TButton")) {
    auto* button = new QPushButton(QUtf8(e.Caption), into);
    // The weight button only shows while a test waits for the next sample's weight; Run Test
    // waits for a connection and Stop for a running test.
    if (std::string_view(e.Name) == "btn_Weight") button->hide();
    if (std::string_view(e.Name) == "btn_RunTest" || std::string_view(e.Name) == "btn_StopTest")
      button->setEnabled(false);
    return button;
  }
  if (Is(e, "TMemo")) {
    auto* memo = new QPlainTextEdit(into);
    // Tab moves on to the next control, as from every field of a form.
    memo->setTabChangesFocus(true);
    memo->setMinimumHeight(60);
    // The program's log keeps its last lines only (and the session's header and calibration
    // blocks): a program left running for weeks, or a cause that repeats, never makes it grow
    // without end.
    if (std::string_view(e.Name) == "DebugMemo") new TLogCap(*memo, kProgramLogLines);
    return memo;
  }
  if (Is(e, "TImage")) {
    // The unit warning icons: the style's warning sign, hidden as designed, asked of the style
    // once, at the first show of one of them.
    return new TWarningSign(warningSign_, into);
  }
  // The connection light: a round lamp in a raised bevel, lit while connected.
  if (Is(e, "TxLed")) {
    auto* led = new TxLedRound(&owner_, into);
    led->SetName(e.Name);
    led->SetBevelStyle(xbsRaised);
    led->SetBounds(0, 0, 18, 18);
    led->setFixedSize(18, 18);
    return led;
  }
  // The busy animation: an empty slot its control fills.
  if (Is(e, "TAnimate")) {
    auto* slot = new QWidget(into);
    slot->setFixedSize(16, 16);
    return slot;
  }
  return nullptr;
}

void MainFormWidgets::Place(const ControlEntry& e, QWidget* widget, QWidget* parent) {
  if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
    tabs->addTab(widget, QUtf8(e.Caption));
    return;
  }
  if (Is(e, "TDkToolWindow") || Is(e, "TDkDock")) {
    if (Is(e, "TDkDock")) PlaceDock(*widget, *ClientOf(parent));
    return;
  }
  // Controls on a toolbar (the save-raw-data box and its label) sit in line with its items.
  if (auto* bar = qobject_cast<QToolBar*>(parent)) {
    // A label after a box names it ("Save Raw Data").
    if (Is(e, "TLabel") && lastOnBar_ && lastOnBar_->parentWidget() == bar) NameByCaption(widget, lastOnBar_);
    bar->addWidget(widget);
    lastOnBar_ = widget;
    return;
  }
  const ControlEntry* parentEntry = FindControlEntry(e.Parent);
  QWidget* into = ClientOf(parent);
  if (parentEntry && Is(*parentEntry, "THeaderControl")) {
    auto* row = qobject_cast<QBoxLayout*>(into->layout());
    if (!row) {
      row = new QHBoxLayout(into);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(0);
    }
    row->addWidget(widget);
    return;
  }
  if (parentEntry && Listed(kColumnContainers, parentEntry->Name) && (!into->layout() || Listed(kColumnBreaks, e.Name)))
    AddColumn(into);
  QBoxLayout* layout = LayoutOf(into);
  const bool sameContainer = lastParent_ == into;
  lastParent_ = into;
  // A unit label or a warning icon after a field, the label after the connection light and the
  // buttons after a button join the row before them.
  if (sameContainer && openRow_ && ((Is(e, "TLabel") && Listed(kTrailingLabels, e.Name)) || Is(e, "TImage") || (Is(e, "TButton") && rowOfButtons_) ||
                                    (Is(e, "TAnimate") && rowOfButtons_))) {
    // The label after the connection light says what the light shows: it names the light.
    if (QWidget* first = openRow_->itemAt(0)->widget(); Is(e, "TLabel") && dynamic_cast<TxLed*>(first))
      NameByCaption(widget, first);
    openRow_->insertWidget(openRow_->count() - 1, widget);
    if (!Is(e, "TButton")) openRow_ = nullptr;
    pendingLabel_ = nullptr;
    return;
  }
  openRow_ = nullptr;
  rowOfButtons_ = false;
  // A result's value label stands beside its title label ("lbl_XTitle" then "lbl_X"), its unit
  // after it.
  if (Is(e, "TLabel") && pendingLabel_ && sameContainer &&
      pendingLabel_->objectName().toStdString() == std::string(e.Name) + "Title") {
    auto* row = new QHBoxLayout;
    layout->removeWidget(pendingLabel_);
    row->addWidget(pendingLabel_);
    row->addWidget(widget);
    row->addStretch(1);
    layout->addLayout(row);
    openRow_ = row;
    pendingLabel_ = nullptr;
    return;
  }
  if (Is(e, "TLabel") || (Is(e, "TCheckBox") && Listed(kFieldCaptionBoxes, e.Name))) {
    pendingLabel_ = widget;
    layout->addWidget(widget);
    return;
  }
  if ((IsField(e) && pendingLabel_ && sameContainer) || Is(e, "TButton") || Is(e, "TxLed")) {
    // The label just placed names this field: both go into one row.
    auto* row = new QHBoxLayout;
    if (IsField(e) && pendingLabel_ && sameContainer) {
      NameByCaption(pendingLabel_, widget);
      if (!Listed(kLabelsOverFields, pendingLabel_->objectName().toStdString())) {
        layout->removeWidget(pendingLabel_);
        row->addWidget(pendingLabel_);
      }
      row->addWidget(widget, 1);
    } else {
      row->addWidget(widget);
    }
    row->addStretch(IsField(e) ? 0 : 1);
    layout->addLayout(row);
    openRow_ = row;
    rowOfButtons_ = Is(e, "TButton");
    pendingLabel_ = nullptr;
    return;
  }
  // A label over a memo, table or list names it ("Notes").
  if (pendingLabel_ && sameContainer && IsCaptionedControl(e)) NameByCaption(pendingLabel_, widget);
  pendingLabel_ = nullptr;
  if (Is(e, "TStatusBar")) {
    layout->addStretch(1);
    layout->addWidget(widget);
    return;
  }
  // The test method's settings give way where the Tests page is narrow: they scroll, and the
  // step table and the run commands beside them keep their room.
  if (Listed(kShortRoomSections, e.Name)) {
    layout->addWidget(ScrollWhenShort(*widget, kShortRoomLeast.width(), kShortRoomLeast.height()), 0);
    // They take the width they ask for before the column beside them takes more than its least:
    // the step table gives way first (it scrolls sideways to its other columns), and no empty
    // band stands beside it while the settings are cut.
    if (auto* columns = qobject_cast<QBoxLayout*>(into->layout()); columns && columns != layout)
      columns->setStretchFactor(layout, 0);
    return;
  }
  // Page controls below other controls take the room their page leaves; the window's pages
  // scroll where the window is smaller than they are laid out for.
  if (Is(e, "TPageControl")) {
    if (std::string_view(e.Name) == kWindowPages)
      if (auto* tabs = qobject_cast<QTabWidget*>(widget)) widget = ScrollPagesBelowLeastSize(*tabs);
    layout->addWidget(widget, 10);
    return;
  }
  layout->addWidget(widget, Is(e, "TMemo") || Is(e, "TDBGrid") || Is(e, "TLineGrid") || Is(e, "TxXYPlot") || std::string_view(e.Name) == "pnl_Debug" ? 1 : 0);
}

void MainFormWidgets::FinishToolWindows() {
  for (auto& [window, dock] : pendingWindows_) {
    // A pane whose controls wait is finished when they are built (FinishPaneContents).
    const bool waits = waiting_.contains(window->Name());
    const QSize size = window->Client()->layout() && !waits ? window->Client()->layout()->sizeHint() : QSize(200, 100);
    window->SetClientAreaSize(size.width(), size.height());
    if (!waits) FinishPaneControls(*window);
    if (dock) window->SetCurrentDock(dock);
    if (Listed(kPanesFittingTheirDock, window->Name())) FitPaneToItsDock(*window);
    if (!waits) KeepPaneAtLeastItsContents(*window);
  }
  pendingWindows_.clear();
}

void MainFormWidgets::FinishPaneControls(TDkToolWindow& window) {
  // Once the pane has its first size, a plot gives way before its command bar and boxes do:
  // on a small sheet the plot shrinks and the bar stays in sight.
  for (QWidget* child : window.Client()->findChildren<QWidget*>())
    if (dynamic_cast<TxXYPlot*>(child)) child->setMinimumSize(kLeastPlotSize);
  // A pane's toolbar keeps its items in sight ("Delete Sample" never folds behind the
  // toolbar's extension button), all but a fourth or later last one of a graph's toolbar,
  // which may fold there, whole: the bar is never narrower than its other items and the
  // extension button. The sample pane's commands all stay in sight ("Data Management" is
  // used the most).
  for (QToolBar* bar : window.Client()->findChildren<QToolBar*>()) {
    int least = bar->sizeHint().width();
    const QList<QAction*> actions = bar->actions();
    const QWidget* extension = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    if (actions.size() > 3 && extension && !Listed(kToolbarsShowingAll, bar->objectName().toStdString()))
      if (QWidget* last = bar->widgetForAction(actions.back()))
        least -= last->sizeHint().width() - extension->sizeHint().width();
    bar->setMinimumWidth(least);
  }
}
