#pragma once
// TxPlotMasterManager: owns every manager of a plot, receives every object's insert, remove,
// rename, change and focus callbacks, fans them out to the managers and passes them on to
// the plot.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlotLayoutManager.h"
#include "PlotManagers.h"

class QWidget;
class TxPlotEditorForm;

class TxPlotMasterManager {
public:
  // The plot's callbacks: change (ObjectChanged), insert (ObjectAdded), remove
  // (ObjectRemoving) and the immediate repaint handed to every object.
  TxPlotMasterManager(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                      TxPlotNotify onInvalidate);
  ~TxPlotMasterManager();

  TxPlotObjectManager* ObjectManager() const { return objects_; }
  TxPlotToolBarManager* ToolBarManager() const { return toolBars_; }
  TxPlotLegendManager* LegendManager() const { return legends_; }
  TxPlotTableManager* TableManager() const { return tables_; }
  TxPlotChannelManager* ChannelManager() const { return channels_; }
  TxPlotDataCursorManager* DataCursorManager() const { return dataCursors_; }
  TxPlotDataViewManager* DataViewManager() const { return dataViews_; }
  TxPlotXAxisManager* XAxisManager() const { return xAxes_; }
  TxPlotYAxisManager* YAxisManager() const { return yAxes_; }
  TxPlotLimitManager* LimitManager() const { return limits_; }
  TxPlotLabelManager* LabelManager() const { return labels_; }
  TxPlotAnnotationManager* AnnotationManager() const { return annotations_; }
  TxPlotLayoutManager* LayoutManager() const { return layout_; }
  // The kind managers in the order the master fans out to them, listed without allocating
  // (the plot looks an object's index up through them for the events it raises).
  class KindList {
  public:
    void push_back(TxPlotObjectManagerCustom* manager) { items_[count_++] = manager; }
    std::size_t size() const { return count_; }
    TxPlotObjectManagerCustom* operator[](std::size_t i) const { return items_[i]; }
    TxPlotObjectManagerCustom* const* begin() const { return items_.data(); }
    TxPlotObjectManagerCustom* const* end() const { return items_.data() + count_; }

  private:
    std::array<TxPlotObjectManagerCustom*, 11> items_{};
    std::size_t count_ = 0;
  };
  KindList KindManagers() const;

  bool UserCanEdit() const { return userCanEdit_; }
  void SetUserCanEdit(bool value);
  bool XYAxesReverse() const { return axesReversed_; }
  void SetXYAxesReverse(bool value);
  void SetToolBarsVisible(bool value);
  void ClearAllChannels();
  void ClearFocus();
  void SetChannelClass(TxPlotChannelFactory factory);
  TxPlotChannelFactory ChannelClass() const { return channelClass_; }

  // Constructs an object with the master's callbacks, inserts it, returns Count - 1 of its kind.
  template <class T>
  int AddObject(TxPlotObjectManagerCustom* manager) {
    auto* object = new T(owner_, Callback(&TxPlotMasterManager::Change), Callback(&TxPlotMasterManager::Insert),
                         Callback(&TxPlotMasterManager::Remove), Callback(&TxPlotMasterManager::Rename));
    object->Insert();
    return manager->Count() - 1;
  }
  int AddChannel();

  // What the toolbar's Edit button and the objects' "Edit..." call: by default OpenEditor and
  // OpenEditorOn; a caller may put its own in place.
  std::function<void()> ShowEditor;
  std::function<void(TxPlotObject*)> EditObject;

  // The run-time editor (plot/editor). None exists until the first opening; a modal editor
  // lives only while OpenEditor runs, a stay-on-top one until the user closes it.
  TxPlotEditorForm* EditorForm() const { return editor_; }
  // Creates the form and fills its lists (only for a plot component owner).
  void CreateEditor();
  // Creates the form when there is none, loads every page, shows it (modal: waits and frees it).
  void OpenEditor();
  // Opens the editor on the page and list entry of `object`.
  void OpenEditorOn(TxPlotObject* object);
  // Writes the whole Control page into the plot.
  void ApplyEditor();
  // The close handler of a stay-on-top editor: forgets the form now, frees it later.
  void CloseEditor();
  // The form tells its master manager it goes away.
  void EditorDestroyed(TxPlotEditorForm* form);
  // The remembered page indexes of the editor's page controls (saved after each showing,
  // restored on each creation).
  static constexpr int kEditorPageIndexCount = 14;
  std::array<int, kEditorPageIndexCount>& EditorPageIndexes() { return editorPages_; }
  // Passes a form's title and the texts and titles of its widgets through the plot's
  // translation table.
  void TranslateForm(QWidget& form) const;

private:
  TxPlotNotify Callback(void (TxPlotMasterManager::*method)(TPersistent*)) {
    return [this, method](TPersistent* sender) { (this->*method)(sender); };
  }
  void Insert(TPersistent* sender);
  void Remove(TPersistent* sender);
  void Rename(TPersistent* sender);
  void Change(TPersistent* sender);
  void Focused(TPersistent* sender);

  TxPlotComponent* owner_;
  bool userCanEdit_ = true;
  bool axesReversed_ = false;
  TxPlotNotify onChange_, onInsert_, onRemove_, onInvalidate_;
  TxPlotChannelFactory channelClass_ = nullptr;
  TxPlotObjectManager* objects_ = nullptr;
  TxPlotToolBarManager* toolBars_ = nullptr;
  TxPlotLegendManager* legends_ = nullptr;
  TxPlotTableManager* tables_ = nullptr;
  TxPlotChannelManager* channels_ = nullptr;
  TxPlotDataCursorManager* dataCursors_ = nullptr;
  TxPlotDataViewManager* dataViews_ = nullptr;
  TxPlotXAxisManager* xAxes_ = nullptr;
  TxPlotYAxisManager* yAxes_ = nullptr;
  TxPlotLimitManager* limits_ = nullptr;
  TxPlotLabelManager* labels_ = nullptr;
  TxPlotAnnotationManager* annotations_ = nullptr;
  TxPlotLayoutManager* layout_ = nullptr;
  bool creating_ = false;
  TxPlotObjectManagerCustom* creatingManager_ = nullptr;
  TxPlotEditorForm* editor_ = nullptr;
  std::array<int, kEditorPageIndexCount> editorPages_{};
  // Lives as long as the master manager; a form freed later (by its owner or a deferred
  // delete) finds it expired and leaves the master manager alone.
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);

public:
  std::weak_ptr<int> LifeToken() const { return lifeToken_; }
  // The editor's list upkeep (defined with the editor).
  void EditorObjectInserted(TxPlotObject* object);
  void EditorObjectRemoved(TxPlotObject* object);
  void EditorObjectRenamed(TxPlotObject* object);
};
