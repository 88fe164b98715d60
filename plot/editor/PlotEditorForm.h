#pragma once
// TxPlotEditorForm: the plot's run-time property editor ("Plot"). One top-level page per kind
// of plot object, a Control page for the plot's own properties and a Layout page with the
// layout viewer. Every committed control writes its whole page into the selected object at
// once; there is no Apply or Cancel. The master manager creates, shows and releases the form
// (PlotMasterManagerEditor.cpp); the kinds' property pages are built into each object page's
// sub-page control.
#include <QMenu>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlotEditorPages.h"
#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"
#include "xEditorForm.h"
#include "xEditorListBox.h"
#include "xValueConverter.h"

class TxPlotComponent;
class TxPlotMasterManager;
class TxPlotObject;
class TxPlotObjectManagerCustom;
class TxPlotLayoutObject;
class TxPlotLayoutViewer;
class TxPlotEditorControlPage;

// The object kinds in the order the form is filled on creation.
enum class TxPlotEditorKind { ToolBar, Legend, Table, XAxis, YAxis, DataView, Channel, DataCursor, Limit, Label };
constexpr int kPlotEditorKindCount = 10;

// The top-level pages in the order they stand.
enum TxPlotEditorPageIndex {
  xpepControl, xpepLayout, xpepChannels, xpepCursors, xpepLimits, xpepLabels, xpepXAxes, xpepYAxes,
  xpepLegend, xpepTables, xpepToolBar, xpepDataView
};

// What a kind's property pages offer the form: load from an object silently, and commit
// (write the whole page into the object; false when a field was refused and nothing written).
struct TxPlotEditorObjectPage {
  std::function<void(TxPlotObject* object)> Load;
  std::function<bool(TxPlotObject* object)> Commit;
};

// One object page: its list (hidden for legend, toolbar and data view), Add and Remove, and the
// sub-page control the kind's property pages are built into.
struct TxPlotEditorShell {
  TxPlotEditorKind Kind = TxPlotEditorKind::ToolBar;
  std::string Prefix;  // the control group: every control whose name begins with it
  QWidget* Page = nullptr;
  TxComponentEditorGroupBox* ListGroup = nullptr;
  TxComponentEditorListBox* List = nullptr;
  TxComponentEditorButton* AddButton = nullptr;     // none for legend, toolbar, data view
  TxComponentEditorButton* RemoveButton = nullptr;  // carries the prefix
  TxComponentEditorPageControl* Pages = nullptr;
  TxPlotEditorObjectPage Properties;
};

class TxPlotEditorForm : public TxCustomEditorForm {
public:
  // Builds every page; the master manager then fills the lists (Prepare).
  explicit TxPlotEditorForm(TComponent* owner, TxPlotMasterManager* master);
  ~TxPlotEditorForm() override;

  TxPlotMasterManager* MasterManager() const { return master_; }
  TxPlotComponent* Plot() const { return plot_; }
  // Set each time the editor is shown; the form raises OnAfterCloseEditor of this plot when
  // it goes away.
  void SetPlot(TxPlotComponent* plot) { plot_ = plot; }
  // A stay-on-top form refreshes its pages on every activation change.
  void SetStayOnTopEditor(bool value);
  bool StayOnTopEditor() const { return stayOnTop_; }

  // Fills every list from its manager (selecting entry 0) and loads each page after its list.
  void FillAllLists();
  // The size that shows the largest page with every tab and column and every page's tab,
  // within `room` (the form opens at it within the screen's room).
  QSize OpeningSize(const QSize& room) const;
  void SetChannelButtonsVisible(bool visible);

  // ---- pages ----
  TxComponentEditorPageControl* PageControl() const { return pageControl_; }
  TxComponentEditorPageControl* ControlPageControl() const { return controlPages_; }
  TxPlotEditorShell& Shell(TxPlotEditorKind kind) { return shells_[static_cast<int>(kind)]; }
  const TxPlotEditorShell& Shell(TxPlotEditorKind kind) const { return shells_[static_cast<int>(kind)]; }
  TxPlotEditorControlPage& ControlPage() const { return *controlPage_; }
  // The property pages built into a kind's shell (none on a form without a plot).
  TxPlotEditorPage* ObjectPage(TxPlotEditorKind kind) const { return pages_[static_cast<int>(kind)].get(); }
  // The names of a name combo's objects, in manager order.
  std::vector<std::string> ObjectNames(TxNameSource source) const;
  TxPlotLayoutViewer* LayoutViewer() const { return layoutViewer_; }
  // The top-level page of a kind.
  static TxPlotEditorPageIndex PageOf(TxPlotEditorKind kind);
  // The page controls whose page indexes are remembered (none where a page does not exist).
  std::array<TxComponentEditorPageControl*, 14> RememberedPageControls() const;
  void SavePageIndexes(std::array<int, 14>& indexes) const;
  // An index not smaller than the page control's page count is ignored.
  void RestorePageIndexes(const std::array<int, 14>& indexes);

  // ---- the editing model ----
  // Every object page from its list's selected object: toolbar, legend, X axis, Y axis,
  // channel, data view, data cursor, limit, label, table. The Control page stays.
  void RefreshAllPages();
  // No selected entry: the kind's control group is disabled and blank. Otherwise the group is
  // enabled and the page loaded silently from the selected object.
  void LoadPage(TxPlotEditorKind kind);
  void LoadToolBarPage() { LoadPage(TxPlotEditorKind::ToolBar); }
  void LoadLegendPage() { LoadPage(TxPlotEditorKind::Legend); }
  void LoadTablePage() { LoadPage(TxPlotEditorKind::Table); }
  void LoadXAxisPage() { LoadPage(TxPlotEditorKind::XAxis); }
  void LoadYAxisPage() { LoadPage(TxPlotEditorKind::YAxis); }
  void LoadDataViewPage() { LoadPage(TxPlotEditorKind::DataView); }
  void LoadChannelPage() { LoadPage(TxPlotEditorKind::Channel); }
  void LoadDataCursorPage() { LoadPage(TxPlotEditorKind::DataCursor); }
  void LoadLimitPage() { LoadPage(TxPlotEditorKind::Limit); }
  void LoadLabelPage() { LoadPage(TxPlotEditorKind::Label); }
  // The commit handler of a kind: writes the page into the selected object, then reloads by
  // the kind's rule. Nothing without a selected entry.
  void ObjectChange(TxPlotEditorKind kind);
  void ToolBarChange() { ObjectChange(TxPlotEditorKind::ToolBar); }
  void LegendChange() { ObjectChange(TxPlotEditorKind::Legend); }
  void TableChange() { ObjectChange(TxPlotEditorKind::Table); }
  void XAxisChange() { ObjectChange(TxPlotEditorKind::XAxis); }
  void YAxisChange() { ObjectChange(TxPlotEditorKind::YAxis); }
  void DataViewChange() { ObjectChange(TxPlotEditorKind::DataView); }
  void ChannelChange() { ObjectChange(TxPlotEditorKind::Channel); }
  void DataCursorChange() { ObjectChange(TxPlotEditorKind::DataCursor); }
  void LimitChange() { ObjectChange(TxPlotEditorKind::Limit); }
  void LabelChange() { ObjectChange(TxPlotEditorKind::Label); }

  // Case-insensitive name prefix; page controls, tab sheets and labels are skipped. Editor
  // controls are disabled (and cleared) or enabled by their own operation.
  void DisableControlGroup(const std::string& prefix);
  void EnableControlGroup(const std::string& prefix);

  // ---- object lists ----
  TxPlotObject* SelectedObject(TxPlotEditorKind kind) const;
  // Selects the object's page and its list entry (no load).
  bool SelectObject(TxPlotObject* object);
  // The kind of an object (false for annotations and objects of no listed kind).
  bool KindOf(const TxPlotObject* object, TxPlotEditorKind& kind) const;
  TxPlotObjectManagerCustom* Manager(TxPlotEditorKind kind) const;
  void ListClick(TxPlotEditorKind kind);
  // Asks the plot for one more object of the kind (the list upkeep adds and selects it).
  void AddClick(TxPlotEditorKind kind);
  // Asks the plot to delete the selected object (the list upkeep takes it out).
  void RemoveClick(TxPlotEditorKind kind);
  // The master manager's notifications.
  void ObjectInserted(TxPlotObject* object);
  void ObjectRemoved(TxPlotObject* object);
  void ObjectRenamed(TxPlotObject* object);
  // Called after the names of X axes, Y axes or channels changed (the pages' name combos
  // refill themselves from NameList).
  std::function<void()> OnNamesChanged;
  // The names a name combo lists: "<None>" and "<All>" pass through the plot's translation.
  enum TxNameListKind { xnlXAxes, xnlYAxes, xnlXAxesAll, xnlYAxesAll, xnlChannels };
  std::vector<std::string> NameList(TxNameListKind kind) const;
  std::string Translate(const std::string& text) const;

  // ---- channel statistics ----
  std::function<void()> ClearChannelStatsHandler;
  void ClearChannelStats() {
    if (ClearChannelStatsHandler) ClearChannelStatsHandler();
  }

  // ---- Layout page ----
  // The object under the last mouse press in the layout viewer.
  TxPlotLayoutObject* LayoutObject() const { return layoutObject_; }
  void LayoutMouseDown(int x, int y);
  // The popup's items with their enabled and ticked states, as it pops up.
  QMenu* LayoutPopup() const { return layoutPopup_; }
  void UpdateLayoutPopup();
  void LayoutReverseClick();
  void LayoutAddClick(TxPlotEditorKind kind);
  void LayoutDeleteClick();
  void LayoutVisibleClick();
  void LayoutEditClick();
  QAction* LayoutAction(const std::string& caption) const;

  // Stores a translation method in every value-converter picker of the form.
  void SetValueConverterTranslation(const TFormTranslationMethod& method);

  // Commits the text typed into the focused edit field, if any.
  void CommitFocusedEdit();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape that no control takes for itself closes the form (as its title bar's close does).
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BuildShell(TxPlotEditorKind kind, const std::string& caption, const std::string& prefix,
                  const std::string& addName, bool listVisible);
  void BuildLayoutPage();
  // Sizes the form to show its largest page and every page's tab, within the screen.
  void FitToPages();
  void BuildObjectPages(TxPlotComponent& plot);
  void FillList(TxPlotEditorKind kind);
  void AfterCommit(TxPlotEditorKind kind);
  void DeleteObject(TxPlotObject* object);
  void SetControlGroup(const std::string& prefix, bool enabled);

  TxPlotMasterManager* master_;
  std::weak_ptr<int> masterAlive_;
  TxPlotComponent* plot_ = nullptr;
  bool stayOnTop_ = false;
  bool refreshing_ = false;
  TxComponentEditorPageControl* pageControl_ = nullptr;
  TxComponentEditorPageControl* controlPages_ = nullptr;
  std::unique_ptr<TxPlotEditorControlPage> controlPage_;
  TxPlotLayoutViewer* layoutViewer_ = nullptr;
  QMenu* layoutPopup_ = nullptr;
  TxPlotLayoutObject* layoutObject_ = nullptr;
  std::array<TxPlotEditorShell, kPlotEditorKindCount> shells_;
  std::array<std::unique_ptr<TxPlotEditorPage>, kPlotEditorKindCount> pages_;
};
