/*
 * Builds the plot's tabbed editor window and keeps its pages in step with the plot's objects. Each
 * object kind has a shell that joins an object list to a page of fields; the list's selection
 * decides which object those fields show and write. An edit goes from the page's binding through
 * ObjectChange into the selected object, and AfterCommit then reloads the pages that may show the
 * change. Objects are added and deleted through the plot, and the Object... notifications bring
 * the lists up to date. Shells must exist before the object pages are built into them, and the
 * master manager is used on destruction only while its life token is valid.
 */
#include "PlotEditorForm.h"

#include <QKeyEvent>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "Application.h"
#include "PlotComponent.h"
#include "PlotEditorChannelPage.h"
#include "PlotEditorControlPage.h"
#include "PlotLayoutViewer.h"
#include "PlotMasterManager.h"
#include "PlotObjectKinds.h"

namespace {
// Used to match control names against a shell's prefix. An empty prefix matches nothing, so it
// cannot switch the whole form on or off. The casts to unsigned char are needed because tolower is
// undefined for negative char values.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.empty() || text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The order of a full reload, with the axes ahead of the channels, cursors and limits. Each of the
// ten kinds stands here once. If the kind count grows and this table does not, the array's tail is
// filled with the kind of value 0, which is then reloaded in place of the new one.
constexpr std::array<TxPlotEditorKind, kPlotEditorKindCount> kRefreshOrder{
    TxPlotEditorKind::ToolBar, TxPlotEditorKind::Legend,     TxPlotEditorKind::XAxis, TxPlotEditorKind::YAxis,
    TxPlotEditorKind::Channel, TxPlotEditorKind::DataView,   TxPlotEditorKind::DataCursor,
    TxPlotEditorKind::Limit,   TxPlotEditorKind::Label,      TxPlotEditorKind::Table};
}  // namespace

// The weak token lets the destructor find out whether the manager still exists without touching
// the pointer. With a null master the token is empty and reads as expired, so both cases take the
// same path there.
TxPlotEditorForm::TxPlotEditorForm(TComponent* owner, TxPlotMasterManager* master)
    : TxCustomEditorForm(owner), master_(master), masterAlive_(master ? master->LifeToken() : std::weak_ptr<int>()) {
  SetCaption("Plot");
  SetBorderStyle(bsDialog);
  SetClientSize(576, 272);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  pageControl_ = new TxComponentEditorPageControl(this, this);
  pageControl_->SetName("PageControl");
  layout->addWidget(pageControl_);

  auto* controlPage = new QWidget;
  auto* controlLayout = new QVBoxLayout(controlPage);
  controlLayout->setContentsMargins(2, 2, 2, 2);
  controlPages_ = new TxComponentEditorPageControl(this, controlPage);
  controlPages_->SetName("ControlPageControl");
  controlLayout->addWidget(controlPages_);
  pageControl_->addTab(controlPage, "Control");
  controlPage_ = std::make_unique<TxPlotEditorControlPage>(*this, *controlPages_);

  BuildLayoutPage();

  // Page order: Channels, Cursors, Limits, Labels, X-Axes, Y-Axes, Legend, Tables, ToolBar, Data View.
  BuildShell(TxPlotEditorKind::Channel, "Channels", "Channel", "xChannelAddButton", true);
  // The third argument is more than a name: it is the prefix by which SetControlGroup finds the
  // controls belonging to this kind. The order of these calls is the tab order, and it must agree
  // with the indexes PageOf returns, because SelectObject switches tabs by them.
  BuildShell(TxPlotEditorKind::DataCursor, "Cursors", "DataCursor", "xDataCursorAddButton", true);
  BuildShell(TxPlotEditorKind::Limit, "Limits", "Limit", "xLimitAddButton", true);
  BuildShell(TxPlotEditorKind::Label, "Labels", "Label", "xLabelAddButton", true);
  BuildShell(TxPlotEditorKind::XAxis, "X-Axes", "XAxis", "XAxesAddButton", true);
  BuildShell(TxPlotEditorKind::YAxis, "Y-Axes", "YAxis", "YAxesAddButton", true);
  // The empty button name means no Add and Remove buttons, and the list is hidden. The list is
  // still filled, and its selected entry still decides which legend the page edits.
  BuildShell(TxPlotEditorKind::Legend, "Legend", "Legend", "", false);
  BuildShell(TxPlotEditorKind::Table, "Tables", "Table", "xTableAddButton", true);
  BuildShell(TxPlotEditorKind::ToolBar, "ToolBar", "ToolBar", "", false);
  BuildShell(TxPlotEditorKind::DataView, "Data View", "DataView", "", false);
  // Until the plot allows it, channels can be neither added nor removed here.
  SetChannelButtonsVisible(false);
  // Without a plot as owner the shells stay without object pages, so their Load and Commit
  // functions are empty; callers test them before use.
  if (auto* plot = dynamic_cast<TxPlotComponent*>(owner)) BuildObjectPages(*plot);
  // Comes last because the size is worked out from the pages built above.
  FitToPages();
}

// Works out the window's client size from what the layout asks for. The limits are applied in
// order, first up to at least 576 x 272 and then down to the room, so on a very small screen the
// room wins over the minimum.
QSize TxPlotEditorForm::OpeningSize(const QSize& room) const {
  // Room for the largest page with every tab and column, and for every page's tab in one row.
  layout()->activate();
  QSize want = layout()->sizeHint();
  const QMargins margins = layout()->contentsMargins();
  const int frame = pageControl_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // The layout's hint need not cover all the tabs, so the tab bar's own width is added up here.
  // With a tab bar of 700, margins of 4 on each side and a frame of 2, the width is at least 700 +
  // 8 + 4 + 4 = 716.
  want.setWidth(std::max(want.width(),
                         pageControl_->tabBar()->sizeHint().width() + margins.left() + margins.right() + 2 * frame + 4));
  // Never beyond the room given: there the pages scroll.
  return want.expandedTo(QSize(576, 272)).boundedTo(room);
}

// If there is no primary screen, 1280 x 800 is assumed, which leaves at most 1264 x 752 for the
// client area after the frame's share is taken off.
void TxPlotEditorForm::FitToPages() {
  QSize room(1280, 800);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) room = screen->availableGeometry().size();
  // The window frame's share of the screen.
  const QSize size = OpeningSize(room - QSize(16, 48));
  SetClientSize(size.width(), size.height());
}

// Creates one page for each kind and wires it both ways: the binding reports edits to
// ObjectChange, and the shell's Load and Commit call back into the page. Needs the shells from
// BuildShell, as each page is built into its shell's page control.
void TxPlotEditorForm::BuildObjectPages(TxPlotComponent& plot) {
  struct Pair {
    TxPlotEditorKind kind;
    TxPlotEditorPageKind page;
  };
  // Pairs the two enums by name, so their numeric values need not agree.
  static constexpr Pair kPairs[] = {
      {TxPlotEditorKind::ToolBar, TxPlotEditorPageKind::ToolBar},
      {TxPlotEditorKind::Legend, TxPlotEditorPageKind::Legend},
      {TxPlotEditorKind::Table, TxPlotEditorPageKind::Table},
      {TxPlotEditorKind::XAxis, TxPlotEditorPageKind::XAxis},
      {TxPlotEditorKind::YAxis, TxPlotEditorPageKind::YAxis},
      {TxPlotEditorKind::DataView, TxPlotEditorPageKind::DataView},
      {TxPlotEditorKind::Channel, TxPlotEditorPageKind::Channel},
      {TxPlotEditorKind::DataCursor, TxPlotEditorPageKind::DataCursor},
      {TxPlotEditorKind::Limit, TxPlotEditorPageKind::Limit},
      {TxPlotEditorKind::Label, TxPlotEditorPageKind::Label}};
  for (const Pair& pair : kPairs) {
    const TxPlotEditorKind kind = pair.kind;
    std::unique_ptr<TxPlotEditorPage> page = CreatePlotEditorPage(pair.page);
    TxPlotEditorBinding& binding = page->Binding();
    // The callbacks are set before Build runs, so anything in it that needs names or translated
    // texts finds them in place.
    binding.OnCommit = [this, kind] { ObjectChange(kind); };
    binding.NameSource = [this](TxNameSource source) { return ObjectNames(source); };
    binding.Translate = [this](const std::string& text) { return Translate(text); };
    TxPlotEditorShell& shell = Shell(kind);
    page->Build(*this, *shell.Pages, plot);
    // The closures below keep this plain pointer. It stays valid after the move into pages_,
    // because moving a unique_ptr does not move the page, but it must not outlive that entry.
    TxPlotEditorPage* raw = page.get();
    shell.Properties.Load = [raw](TxPlotObject* object) { raw->Load(*object); };
    shell.Properties.Commit = [raw](TxPlotObject* object) { return raw->Commit(*object); };
    if (auto* channels = dynamic_cast<TxPlotChannelPage*>(raw)) {
      // The static cast relies on the Channel list being filled from the channel manager only.
      channels->Selected = [this] { return static_cast<TxPlotChannelCustom*>(SelectedObject(TxPlotEditorKind::Channel)); };
      channels->OnRepaintList = [this] { Shell(TxPlotEditorKind::Channel).List->viewport()->update(); };
      ClearChannelStatsHandler = [channels] { channels->ClearStats(); };
    }
    pages_[static_cast<int>(kind)] = std::move(page);
  }
}

// Gives the bare object names in manager order, without the "<None>" and "<All>" entries that
// NameList adds. The "All" sources therefore give the same result as the plain ones. Without a
// manager the result is empty.
std::vector<std::string> TxPlotEditorForm::ObjectNames(TxNameSource source) const {
  TxPlotEditorKind kind = TxPlotEditorKind::XAxis;
  switch (source) {
    case TxNameSource::XAxes:
    case TxNameSource::XAxesAll: kind = TxPlotEditorKind::XAxis; break;
    case TxNameSource::YAxes:
    case TxNameSource::YAxesAll: kind = TxPlotEditorKind::YAxis; break;
    case TxNameSource::ChannelsAll: kind = TxPlotEditorKind::Channel; break;
  }
  std::vector<std::string> names;
  if (TxPlotObjectManagerCustom* manager = Manager(kind))
    for (int i = 0; i < manager->Count(); ++i) names.push_back(manager->Items(i)->Name());
  return names;
}

TxPlotEditorForm::~TxPlotEditorForm() {
  // Whoever frees the form (the master manager, a deferred delete, the plot as owner): the
  // master manager forgets it and the plot hears of it, as long as both are still there.
  if (!masterAlive_.expired() && master_) {
    // The manager is told first, so the plot's close handler runs after the manager has been
    // notified. plot_ is looked at only inside this branch, while the manager is known to exist,
    // and a plot that is itself being destroyed gets no call.
    master_->EditorDestroyed(this);
    if (plot_ && !plot_->IsDestroying() && plot_->OnAfterCloseEditor) plot_->OnAfterCloseEditor(plot_);
  }
  Destroying();
}

// Lays out one tab with the object list on the left and the page control taking the remaining
// width. The form is passed as owner of the controls, which is what lets SetControlGroup reach
// them through Components, while the second argument is the widget they sit in.
void TxPlotEditorForm::BuildShell(TxPlotEditorKind kind, const std::string& caption, const std::string& prefix,
                                  const std::string& addName, bool listVisible) {
  TxPlotEditorShell& shell = Shell(kind);
  shell.Kind = kind;
  shell.Prefix = prefix;
  shell.Page = new QWidget;
  auto* row = new QHBoxLayout(shell.Page);
  row->setContentsMargins(2, 2, 2, 2);

  shell.ListGroup = new TxComponentEditorGroupBox(this, shell.Page);
  shell.ListGroup->setTitle(QString::fromStdString(caption));
  auto* column = new QVBoxLayout(shell.ListGroup);
  column->setContentsMargins(4, 4, 4, 4);
  shell.List = new TxComponentEditorListBox(this, shell.ListGroup);
  // Starting with the prefix puts the list in its own control group: it is disabled while nothing
  // is selected and enabled again by the next LoadPage that finds an object.
  shell.List->SetName(prefix + "ListBox");
  shell.List->setFixedWidth(120);
  column->addWidget(shell.List);
  // These five kinds must match the cases that set a colour in the switch below. A kind listed
  // only here would get a box in whatever colour the caller passed in.
  const bool colorBoxes = kind == TxPlotEditorKind::Channel || kind == TxPlotEditorKind::XAxis ||
                          kind == TxPlotEditorKind::YAxis || kind == TxPlotEditorKind::DataCursor ||
                          kind == TxPlotEditorKind::Limit;
  TxComponentEditorListBox* list = shell.List;
  // Text and colour are read from the object at each call, so a repaint of the viewport is enough
  // to show a new name or colour. When the entry holds no plot object, the caller's values are
  // left as they are.
  shell.List->OnGetData = [list, kind, colorBoxes](int index, bool& drawColorBox, TColor& color, std::string& text) {
    auto* object = dynamic_cast<TxPlotObject*>(list->Objects(index));
    if (!object) return;
    text = object->Name();
    drawColorBox = colorBoxes;
    switch (kind) {
      case TxPlotEditorKind::Channel: color = static_cast<TxPlotChannelCustom*>(object)->Color(); break;
      case TxPlotEditorKind::XAxis:
      // Axes are shown in the colour of their labels font.
      case TxPlotEditorKind::YAxis: color = static_cast<TxPlotAxis*>(object)->LabelsFont()->Color(); break;
      case TxPlotEditorKind::DataCursor: color = static_cast<TxPlotDataCursor*>(object)->Color(); break;
      case TxPlotEditorKind::Limit: color = static_cast<TxPlotLimit*>(object)->Color(); break;
      default: break;
    }
  };
  shell.List->OnClick = [this, kind](TxComponentEditorListBox*) { ListClick(kind); };
  // Both buttons are made together or not at all. For a kind without them the pointers stay unset,
  // which is why LoadPage tests RemoveButton before using it.
  if (!addName.empty()) {
    auto* buttons = new QHBoxLayout;
    shell.AddButton = new TxComponentEditorButton(this, shell.ListGroup);
    // The Add names deliberately fall outside the prefix group: "XAxesAddButton" differs from
    // "XAxis" at the fourth letter, and "xLabelAddButton" starts with an x. Add thus stays usable
    // when the list is empty, whereas a name starting with the prefix would be disabled along with
    // the fields.
    shell.AddButton->SetName(addName);
    shell.AddButton->SetCaption("Add");
    shell.AddButton->OnClick = [this, kind](TxComponentEditorButton*) { AddClick(kind); };
    shell.RemoveButton = new TxComponentEditorButton(this, shell.ListGroup);
    // This name does start with the prefix, so Remove is disabled whenever no object is selected.
    shell.RemoveButton->SetName(prefix + "RemoveButton");
    shell.RemoveButton->SetCaption("Remove");
    shell.RemoveButton->OnClick = [this, kind](TxComponentEditorButton*) { RemoveClick(kind); };
    buttons->addWidget(shell.AddButton);
    buttons->addWidget(shell.RemoveButton);
    column->addLayout(buttons);
  }
  row->addWidget(shell.ListGroup);
  shell.ListGroup->setVisible(listVisible);

  shell.Pages = new TxComponentEditorPageControl(this, shell.Page);
  shell.Pages->SetName(prefix + "PageControl");
  row->addWidget(shell.Pages, 1);
  pageControl_->addTab(shell.Page, QString::fromStdString(caption));
}

// Uses both buttons without a test, so the Channel shell must already have been built with an Add
// name.
void TxPlotEditorForm::SetChannelButtonsVisible(bool visible) {
  TxPlotEditorShell& shell = Shell(TxPlotEditorKind::Channel);
  shell.AddButton->setVisible(visible);
  shell.RemoveButton->setVisible(visible);
}

// The flag does more than keep the window in front: event() reloads the pages on activation
// changes only while it is set.
void TxPlotEditorForm::SetStayOnTopEditor(bool value) {
  stayOnTop_ = value;
  SetStayOnTop(value);
}

// Translates a kind to its top-level tab. The kinds and the tabs are numbered separately, so a
// kind must not be cast to a tab index. A value outside the enum leads to the Control page.
TxPlotEditorPageIndex TxPlotEditorForm::PageOf(TxPlotEditorKind kind) {
  switch (kind) {
    case TxPlotEditorKind::ToolBar: return xpepToolBar;
    case TxPlotEditorKind::Legend: return xpepLegend;
    case TxPlotEditorKind::Table: return xpepTables;
    case TxPlotEditorKind::XAxis: return xpepXAxes;
    case TxPlotEditorKind::YAxis: return xpepYAxes;
    case TxPlotEditorKind::DataView: return xpepDataView;
    case TxPlotEditorKind::Channel: return xpepChannels;
    case TxPlotEditorKind::DataCursor: return xpepCursors;
    case TxPlotEditorKind::Limit: return xpepLimits;
    case TxPlotEditorKind::Label: return xpepLabels;
  }
  return xpepControl;
}

// Returns null when the form has no master. Callers either test the result or have already had a
// true result from KindOf, which proves that the manager exists.
TxPlotObjectManagerCustom* TxPlotEditorForm::Manager(TxPlotEditorKind kind) const {
  if (!master_) return nullptr;
  switch (kind) {
    case TxPlotEditorKind::ToolBar: return master_->ToolBarManager();
    case TxPlotEditorKind::Legend: return master_->LegendManager();
    case TxPlotEditorKind::Table: return master_->TableManager();
    case TxPlotEditorKind::XAxis: return master_->XAxisManager();
    case TxPlotEditorKind::YAxis: return master_->YAxisManager();
    case TxPlotEditorKind::DataView: return master_->DataViewManager();
    case TxPlotEditorKind::Channel: return master_->ChannelManager();
    case TxPlotEditorKind::DataCursor: return master_->DataCursorManager();
    case TxPlotEditorKind::Limit: return master_->LimitManager();
    case TxPlotEditorKind::Label: return master_->LabelManager();
  }
  return nullptr;
}

// ---- remembered page indexes ----

std::array<TxComponentEditorPageControl*, 14> TxPlotEditorForm::RememberedPageControls() const {
  // Finds the page control nested inside the named tab of an object page. It gives null when that
  // page was not built, and the null keeps its place in the array so that later positions do not
  // shift.
  auto sub = [this](TxPlotEditorKind kind, const char* tab) -> TxComponentEditorPageControl* {
    TxPlotEditorPage* page = ObjectPage(kind);
    return page ? page->Binding().SubPages({tab}) : nullptr;
  };
  TxComponentEditorPageControl* xLabels = sub(TxPlotEditorKind::XAxis, "Labels");
  TxComponentEditorPageControl* yLabels = sub(TxPlotEditorKind::YAxis, "Labels");
  TxComponentEditorPageControl* gridLines = sub(TxPlotEditorKind::DataView, "Grid Lines");
  // Top-level, Control, Channels, X-Axes, X-Axes Labels, Y-Axes, Y-Axes Labels, Cursors,
  // Limits, Labels, Legend, Tables, Data View, Data View custom grid lines.
  return {pageControl_,
          controlPages_,
          Shell(TxPlotEditorKind::Channel).Pages,
          Shell(TxPlotEditorKind::XAxis).Pages,
          xLabels,
          Shell(TxPlotEditorKind::YAxis).Pages,
          yLabels,
          Shell(TxPlotEditorKind::DataCursor).Pages,
          Shell(TxPlotEditorKind::Limit).Pages,
          Shell(TxPlotEditorKind::Label).Pages,
          Shell(TxPlotEditorKind::Legend).Pages,
          Shell(TxPlotEditorKind::Table).Pages,
          Shell(TxPlotEditorKind::DataView).Pages,
          gridLines};
}

// The position in the array is the only link between a saved index and its control, so saving and
// restoring must use the same order. A missing control leaves the caller's entry unchanged, and a
// control with no current tab (-1) is saved as 0.
void TxPlotEditorForm::SavePageIndexes(std::array<int, 14>& indexes) const {
  const auto controls = RememberedPageControls();
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i]) indexes[i] = std::max(0, controls[i]->TabIndex());
}

// An index that no longer fits is skipped and the control keeps its current tab: a saved 5 does
// nothing on a control with three tabs.
void TxPlotEditorForm::RestorePageIndexes(const std::array<int, 14>& indexes) {
  const auto controls = RememberedPageControls();
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i] && indexes[i] >= 0 && indexes[i] < controls[i]->count()) controls[i]->SetTabIndex(indexes[i]);
}

// ---- lists ----

void TxPlotEditorForm::FillList(TxPlotEditorKind kind) {
  // Rebuilds the list in manager order and selects the first entry, or -1 when there is none. It
  // does not load the fields, so the caller has to follow it with LoadPage, as FillAllLists does.
  TxPlotEditorShell& shell = Shell(kind);
  shell.List->clear();
  if (TxPlotObjectManagerCustom* manager = Manager(kind))
    for (int i = 0; i < manager->Count(); ++i) shell.List->AddItem(manager->Items(i)->Name(), manager->Items(i));
  shell.List->SetItemIndex(shell.List->Count() > 0 ? 0 : -1);
}

void TxPlotEditorForm::FillAllLists() {
  // Counting with casts relies on the kinds being numbered from 0 without gaps.
  for (int k = 0; k < kPlotEditorKindCount; ++k) {
    FillList(static_cast<TxPlotEditorKind>(k));
    LoadPage(static_cast<TxPlotEditorKind>(k));
  }
}

// Null covers an empty list, no selection and an entry that is not a plot object. LoadPage,
// ObjectChange and RemoveClick all depend on that null to stop early or disable the fields.
TxPlotObject* TxPlotEditorForm::SelectedObject(TxPlotEditorKind kind) const {
  const TxPlotEditorShell& shell = Shell(kind);
  const int index = shell.List->ItemIndex();
  if (index < 0 || index >= shell.List->Count()) return nullptr;
  return dynamic_cast<TxPlotObject*>(shell.List->Objects(index));
}

// Decides the kind by which manager holds the object, not by its class, so an object that no
// manager lists has no kind. On false the output is left untouched.
bool TxPlotEditorForm::KindOf(const TxPlotObject* object, TxPlotEditorKind& kind) const {
  if (!object) return false;
  for (int k = 0; k < kPlotEditorKindCount; ++k) {
    TxPlotObjectManagerCustom* manager = Manager(static_cast<TxPlotEditorKind>(k));
    if (manager && manager->IndexOf(object) >= 0) {
      kind = static_cast<TxPlotEditorKind>(k);
      return true;
    }
  }
  return false;
}

// The tab is switched only once the entry has been found, so a failed call leaves both the visible
// page and the selection as they were.
bool TxPlotEditorForm::SelectObject(TxPlotObject* object) {
  TxPlotEditorKind kind{};
  if (!KindOf(object, kind)) return false;
  TxPlotEditorShell& shell = Shell(kind);
  for (int i = 0; i < shell.List->Count(); ++i)
    if (shell.List->Objects(i) == object) {
      pageControl_->SetTabIndex(PageOf(kind));
      shell.List->SetItemIndex(i);
      return true;
    }
  return false;
}

// The statistics shown belong to the channel selected before, so they are cleared before the new
// one is loaded.
void TxPlotEditorForm::ListClick(TxPlotEditorKind kind) {
  if (kind == TxPlotEditorKind::Channel) ClearChannelStats();
  LoadPage(kind);
}

void TxPlotEditorForm::AddClick(TxPlotEditorKind kind) {
  auto* plot = dynamic_cast<TxPlotComponent*>(Owner());
  if (!plot) return;
  switch (kind) {
    case TxPlotEditorKind::Table: plot->AddTable(); break;
    case TxPlotEditorKind::XAxis: plot->AddXAxis(); break;
    case TxPlotEditorKind::YAxis: plot->AddYAxis(); break;
    case TxPlotEditorKind::Channel: plot->AddChannel(); break;
    case TxPlotEditorKind::DataCursor: plot->AddDataCursor(); break;
    case TxPlotEditorKind::Limit: plot->AddLimit(); break;
    case TxPlotEditorKind::Label: plot->AddLabel(); break;
    default: return;  // legend, toolbar and data view have no Add
  }
  // The list upkeep has appended the new object; select it however the plot placed it.
  TxPlotEditorShell& shell = Shell(kind);
  if (shell.List->Count() > 0) shell.List->SelectLast();
  if (kind == TxPlotEditorKind::Channel) ClearChannelStats();
  LoadPage(kind);
}

// Accepts all ten kinds, including the three that have no Remove button. The index is the position
// in the manager, which is what the plot's Delete calls are given here. The caller must not use
// the object afterwards.
void TxPlotEditorForm::DeleteObject(TxPlotObject* object) {
  auto* plot = dynamic_cast<TxPlotComponent*>(Owner());
  if (!plot || !object) return;
  TxPlotEditorKind kind{};
  if (!KindOf(object, kind)) return;
  const int index = Manager(kind)->IndexOf(object);
  switch (kind) {
    case TxPlotEditorKind::ToolBar: plot->DeleteToolBar(index); break;
    case TxPlotEditorKind::Legend: plot->DeleteLegend(index); break;
    case TxPlotEditorKind::Table: plot->DeleteTable(index); break;
    case TxPlotEditorKind::XAxis: plot->DeleteXAxis(index); break;
    case TxPlotEditorKind::YAxis: plot->DeleteYAxis(index); break;
    case TxPlotEditorKind::DataView: plot->DeleteDataView(index); break;
    case TxPlotEditorKind::Channel: plot->DeleteChannel(index); break;
    case TxPlotEditorKind::DataCursor: plot->DeleteDataCursor(index); break;
    case TxPlotEditorKind::Limit: plot->DeleteLimit(index); break;
    case TxPlotEditorKind::Label: plot->DeleteLabel(index); break;
  }
}

void TxPlotEditorForm::RemoveClick(TxPlotEditorKind kind) {
  TxPlotObject* object = SelectedObject(kind);
  if (!object) return;
  // The title label stays (its Remove is disabled; a click that still arrives changes nothing).
  if (kind == TxPlotEditorKind::Label && Manager(kind)->IndexOf(object) == 0) return;
  // The plot frees the object; its removal notification takes it out of the list.
  DeleteObject(object);
}

// The object must already be in its manager, or KindOf finds nothing and the call has no effect.
void TxPlotEditorForm::ObjectInserted(TxPlotObject* object) {
  TxPlotEditorKind kind{};
  if (!KindOf(object, kind)) return;
  TxPlotEditorShell& shell = Shell(kind);
  // An object that is already listed is left alone, so a repeated notification neither doubles the
  // entry nor moves the selection.
  for (int i = 0; i < shell.List->Count(); ++i)
    if (shell.List->Objects(i) == object) return;
  shell.List->AddItem(object->Name(), object);
  shell.List->SelectLast();
  LoadPage(kind);
  // Only axis and channel names are offered for choice elsewhere, so only these kinds report a
  // change of names.
  if (kind == TxPlotEditorKind::XAxis || kind == TxPlotEditorKind::YAxis || kind == TxPlotEditorKind::Channel)
    if (OnNamesChanged) OnNamesChanged();
}

void TxPlotEditorForm::ObjectRemoved(TxPlotObject* object) {
  // Done before the search and whether or not a list holds the object, so that the pointer is not
  // left behind.
  if (layoutObject_ && static_cast<TxPlotObject*>(layoutObject_) == object) layoutObject_ = nullptr;
  for (TxPlotEditorShell& shell : shells_) {
    bool found = false;
    // Searches the lists instead of calling KindOf, so the result does not depend on the object
    // still being in its manager. The object's pointer is only compared here, not followed.
    for (int i = 0; i < shell.List->Count() && !found; ++i) found = shell.List->Objects(i) == object;
    if (!found) continue;
    // The entry has to go before the pages are loaded below; otherwise LoadPage could still select
    // and read the removed object.
    shell.List->RemoveObject(object);
    // Channels lose the axis they used; their page shows that first.
    if (shell.Kind == TxPlotEditorKind::XAxis || shell.Kind == TxPlotEditorKind::YAxis) {
      LoadPage(TxPlotEditorKind::Channel);
      LoadPage(TxPlotEditorKind::Limit);
    }
    if (shell.Kind == TxPlotEditorKind::Channel) ClearChannelStats();
    LoadPage(shell.Kind);
    if (shell.Kind == TxPlotEditorKind::XAxis || shell.Kind == TxPlotEditorKind::YAxis ||
        shell.Kind == TxPlotEditorKind::Channel)
      if (OnNamesChanged) OnNamesChanged();
    // An object stands in one list only, so the search can stop here.
    return;
  }
}

void TxPlotEditorForm::ObjectRenamed(TxPlotObject* object) {
  TxPlotEditorKind kind{};
  if (!KindOf(object, kind)) return;
  TxComponentEditorListBox* list = Shell(kind).List;
  // The entry's text is the name the object had; the name combos that showed it follow.
  for (int i = 0; i < list->Count(); ++i) {
    if (list->Objects(i) != object) continue;
    // Must be read before setText overwrites it. The painted text comes from the object, so this
    // stored entry text is the one place in the function where the old name can still be found.
    const std::string oldName = list->Items(i);
    const std::string newName = object->Name();
    list->item(i)->setText(QString::fromStdString(newName));
    if (oldName != newName && (kind == TxPlotEditorKind::XAxis || kind == TxPlotEditorKind::YAxis ||
                               kind == TxPlotEditorKind::Channel))
      for (const auto& page : pages_)
        if (page) page->Binding().RenameInNameCombos(oldName, newName);
  }
  list->viewport()->update();
  if (kind == TxPlotEditorKind::XAxis || kind == TxPlotEditorKind::YAxis || kind == TxPlotEditorKind::Channel)
    if (OnNamesChanged) OnNamesChanged();
}

// Without a plot as owner the text comes back unchanged.
std::string TxPlotEditorForm::Translate(const std::string& text) const {
  auto* plot = dynamic_cast<TxPlotComponent*>(Owner());
  return plot ? plot->TranslateString(text) : text;
}

// Adds the translated special entries around the object names, which are not translated. For two Y
// axes Y1 and Y2, xnlYAxesAll gives "<None>", Y1, Y2, "<All>", and xnlYAxes the same without the
// last. Channels start with "<All>" and have no "<None>", so a list position is not an object
// index.
std::vector<std::string> TxPlotEditorForm::NameList(TxNameListKind kind) const {
  std::vector<std::string> names;
  auto add = [&names](TxPlotObjectManagerCustom* manager) {
    if (manager)
      for (int i = 0; i < manager->Count(); ++i) names.push_back(manager->Items(i)->Name());
  };
  switch (kind) {
    case xnlXAxes:
    case xnlXAxesAll:
      names.push_back(Translate("<None>"));
      add(Manager(TxPlotEditorKind::XAxis));
      if (kind == xnlXAxesAll) names.push_back(Translate("<All>"));
      break;
    case xnlYAxes:
    case xnlYAxesAll:
      names.push_back(Translate("<None>"));
      add(Manager(TxPlotEditorKind::YAxis));
      if (kind == xnlYAxesAll) names.push_back(Translate("<All>"));
      break;
    case xnlChannels:
      names.push_back(Translate("<All>"));
      add(Manager(TxPlotEditorKind::Channel));
      break;
  }
  return names;
}

// ---- the editing model ----

void TxPlotEditorForm::RefreshAllPages() {
  for (TxPlotEditorKind kind : kRefreshOrder) LoadPage(kind);
}

// Shows the selected object in its page, or disables the kind's controls when there is none.
// Selection changes, commits and notifications all end here, so it has to cope with an empty list.
void TxPlotEditorForm::LoadPage(TxPlotEditorKind kind) {
  TxPlotEditorShell& shell = Shell(kind);
  TxPlotObject* object = SelectedObject(kind);
  if (!object) {
    DisableControlGroup(shell.Prefix);
    return;
  }
  // Enabling comes first because it switches on every control of the group, LabelRemoveButton
  // included. The fields are filled after that, and the title label's Remove button is disabled
  // last; in the opposite order it would be switched on again.
  EnableControlGroup(shell.Prefix);
  if (shell.Properties.Load) shell.Properties.Load(object);
  // The title label cannot be removed.
  if (kind == TxPlotEditorKind::Label && shell.RemoveButton)
    shell.RemoveButton->setEnabled(Manager(kind)->IndexOf(object) != 0);
  // The list paints from the objects themselves, so a colour or name just committed shows up with
  // this repaint.
  shell.List->viewport()->update();
}

void TxPlotEditorForm::ObjectChange(TxPlotEditorKind kind) {
  TxPlotObject* object = SelectedObject(kind);
  if (!object) return;
  TxPlotEditorShell& shell = Shell(kind);
  // When the page refuses the commit, nothing is reloaded from here and what was typed is not
  // overwritten. A shell without a Commit function goes straight on to the reload.
  if (shell.Properties.Commit && !shell.Properties.Commit(object)) return;
  AfterCommit(kind);
}

// Chooses how far a change reaches. Toolbar, legend, axis, data view and channel edits reload
// every object page, cursor and limit edits only their own, and table edits none.
void TxPlotEditorForm::AfterCommit(TxPlotEditorKind kind) {
  switch (kind) {
    case TxPlotEditorKind::ToolBar:
    case TxPlotEditorKind::Legend:
    case TxPlotEditorKind::XAxis:
    case TxPlotEditorKind::YAxis:
    case TxPlotEditorKind::DataView:
    case TxPlotEditorKind::Channel: RefreshAllPages(); break;
    case TxPlotEditorKind::DataCursor:
    case TxPlotEditorKind::Limit: LoadPage(kind); break;
    case TxPlotEditorKind::Label: {
      LoadPage(kind);
      TxPlotObject* object = SelectedObject(kind);
      // Index 0 is the title label, which the Control page's Title tab shows as well, so that tab
      // is loaded again too.
      if (object && Manager(kind)->IndexOf(object) == 0)
        controlPage_->LoadTitle(*static_cast<TxPlotLabel*>(object));
      break;
    }
    case TxPlotEditorKind::Table: break;
  }
}

// Switches the controls whose name starts with the prefix, ignoring case. Adding a control to a
// group therefore takes no more than the right name, and a name that happens to start with another
// kind's prefix would be switched along with that kind.
void TxPlotEditorForm::SetControlGroup(const std::string& prefix, bool enabled) {
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* component = Components(i);
    auto* widget = dynamic_cast<QWidget*>(component);
    if (!widget) continue;
    const std::string name = component->Name().empty() ? widget->objectName().toStdString() : component->Name();
    if (!StartsWithNoCase(name, prefix)) continue;
    // Disabling a tab widget would disable everything inside it and stop the user from changing
    // tabs, so tab widgets are passed over, as are plain labels.
    if (dynamic_cast<QTabWidget*>(widget) || dynamic_cast<QLabel*>(widget)) continue;
    if (auto* edit = dynamic_cast<TxComponentEditorEdit*>(widget)) {
      // Edits, check boxes, radio groups and combos are emptied as well as disabled, so no values
      // of a former object stay visible.
      enabled ? edit->EnableEditing() : edit->DisableAndClear();
    } else if (auto* check = dynamic_cast<TxComponentEditorCheckBox*>(widget)) {
      enabled ? check->EnableEditing() : check->DisableAndClear();
    } else if (auto* radio = dynamic_cast<TxComponentEditorRadioGroup*>(widget)) {
      enabled ? radio->EnableEditing() : radio->DisableAndClear();
    } else if (auto* combo = dynamic_cast<TxComponentEditorComboBox*>(widget)) {
      enabled ? combo->EnableEditing() : combo->DisableAndClear();
    } else if (auto* color = dynamic_cast<TxComponentEditorColorPicker*>(widget)) {
      // Colour pickers are only disabled and not cleared.
      enabled ? color->EnableEditing() : color->DisableEditing();
    } else if (auto* upDown = dynamic_cast<TxUpDown*>(widget)) {
      upDown->setEnabled(enabled);
    } else {
      widget->setEnabled(enabled);
    }
  }
}

void TxPlotEditorForm::DisableControlGroup(const std::string& prefix) { SetControlGroup(prefix, false); }

void TxPlotEditorForm::EnableControlGroup(const std::string& prefix) { SetControlGroup(prefix, true); }

// Reaches only the pickers that exist at the time of the call; one created later needs another
// call.
void TxPlotEditorForm::SetValueConverterTranslation(const TFormTranslationMethod& method) {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* picker = dynamic_cast<TxComponentEditorValueConverterPicker*>(Components(i)))
      picker->TranslationMethod = method;
}

void TxPlotEditorForm::CommitFocusedEdit() {
  // focusWidget() gives the child that last had the focus within this window, even when the window
  // is no longer active, so this also works while the form is being deactivated. A disabled edit
  // is skipped because its text may have been cleared, and a commit would write that.
  if (auto* edit = dynamic_cast<TxComponentEditorEdit*>(focusWidget()))
    if (edit->isEnabled()) edit->Commit();
}

void TxPlotEditorForm::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is tolerated, but Escape with Shift, Ctrl or Alt goes on to the base class.
  // Nothing of the form is used after close(), as closing may lead to its destruction.
  if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
    event->accept();
    close();
    return;
  }
  TxCustomEditorForm::keyPressEvent(event);
}

bool TxPlotEditorForm::event(QEvent* event) {
  // Decided before the base handles the event: a deferred delete frees the form there.
  const bool refresh = stayOnTop_ && !refreshing_ &&
                       (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate);
  // For any other kind of event refresh is false, so no member is touched after this call; that
  // matters when the base has just freed the form.
  const bool result = TxCustomEditorForm::event(event);
  if (refresh) {
    // Blocks a second refresh from inside the first, should the commit or the reload itself change
    // the window's activation.
    refreshing_ = true;
    Guarded([this] {
      // Clears the flag when the lambda ends, by an exception too, so it is already down when
      // control returns to Guarded.
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{refreshing_};
      // A text typed but not yet committed is written before the pages are reloaded.
      CommitFocusedEdit();
      RefreshAllPages();
    });
    // Leaves the flag down even if Guarded came back without running the lambda.
    refreshing_ = false;
  }
  return result;
}
