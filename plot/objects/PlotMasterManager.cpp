/*
 * Wires the plot's object lists together and relays events between the objects, the lists, the
 * editor and the plot. The constructor hands every manager the same four callbacks, so whatever an
 * object reports arrives here first and then goes on to the managers and the plot's own handlers.
 * The manager pointers and the edit and axis flags are the shared state: Remove empties a slot
 * when its manager goes, and Insert copies the flags onto each new object. KindManagers leaves out
 * empty slots, which lets the callbacks run while managers are being torn down.
 */
#include "PlotMasterManager.h"

#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include "PlotComponent.h"
#include "PlotEditorForm.h"
#include "xCheckBox.h"
#include "xRadioGroup.h"

// A manager announces itself from its own constructor, so Insert is entered here before that
// manager's slot is filled. The sender is no TxPlotObject then, and only onInsert_ hears of it.
TxPlotMasterManager::TxPlotMasterManager(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                                         TxPlotNotify onRemove, TxPlotNotify onInvalidate)
    : owner_(owner),
      onChange_(std::move(onChange)),
      onInsert_(std::move(onInsert)),
      onRemove_(std::move(onRemove)),
      onInvalidate_(std::move(onInvalidate)) {
  const auto change = Callback(&TxPlotMasterManager::Change);
  const auto insert = Callback(&TxPlotMasterManager::Insert);
  const auto remove = Callback(&TxPlotMasterManager::Remove);
  const auto rename = Callback(&TxPlotMasterManager::Rename);
  objects_ = new TxPlotObjectManager(owner, change, insert, remove, rename);
  toolBars_ = new TxPlotToolBarManager(owner, change, insert, remove, rename, "Toolbar");
  legends_ = new TxPlotLegendManager(owner, change, insert, remove, rename, "Legend");
  tables_ = new TxPlotTableManager(owner, change, insert, remove, rename, "Table");
  channels_ = new TxPlotChannelManager(owner, change, insert, remove, rename, "Channel");
  dataCursors_ = new TxPlotDataCursorManager(owner, change, insert, remove, rename, "Cursor");
  dataViews_ = new TxPlotDataViewManager(owner, change, insert, remove, rename, "Data View");
  xAxes_ = new TxPlotXAxisManager(owner, change, insert, remove, rename, "X-Axis");
  yAxes_ = new TxPlotYAxisManager(owner, change, insert, remove, rename, "Y-Axis");
  limits_ = new TxPlotLimitManager(owner, change, insert, remove, rename, "Limit");
  labels_ = new TxPlotLabelManager(owner, change, insert, remove, rename, "Label");
  annotations_ = new TxPlotAnnotationManager(owner, change, insert, remove, rename, "Annotation");
  layout_ = new TxPlotLayoutManager(owner, change, insert, remove, rename);
  // Link copies plain pointers, so it has to wait until the axis, channel and view managers exist;
  // any earlier it would store null.
  channels_->Link(xAxes_, yAxes_);
  dataViews_->Link(xAxes_, yAxes_);
  dataCursors_->Link(channels_, dataViews_);
  limits_->Link(xAxes_, yAxes_);
  SetUserCanEdit(true);
  ShowEditor = [this] { OpenEditor(); };
  EditObject = [this](TxPlotObject* object) { OpenEditorOn(object); };
}

// The delete loop walks a copy of the pointers, because Remove empties the slots as the managers
// report their own end. objects_ and layout_ come last so that they can still drop the objects the
// kind managers free.
TxPlotMasterManager::~TxPlotMasterManager() {
  // The editor goes first: its lists hold the objects.
  if (TxPlotEditorForm* form = editor_) {
    // With editor_ already null, the removals that follow no longer reach EditorObjectRemoved, and
    // the expired token tells the form to leave this manager alone.
    editor_ = nullptr;
    lifeToken_.reset();
    delete form;
  }
  // Each manager frees its objects while the others still hear of the removals.
  for (TxPlotObjectManagerCustom* manager :
       std::vector<TxPlotObjectManagerCustom*>{toolBars_, legends_, tables_, channels_, xAxes_, yAxes_, dataViews_,
                                               dataCursors_, limits_, labels_, annotations_, objects_, layout_})
    delete manager;
}

// Returns a snapshot by value, so a slot emptied later does not disturb a running loop. push_back
// does no bounds check: a twelfth kind needs a larger array both here and in KindList.
TxPlotMasterManager::KindList TxPlotMasterManager::KindManagers() const {
  KindList result;
  const std::array<TxPlotObjectManagerCustom*, 11> kinds{toolBars_, legends_,    tables_,      xAxes_,
                                                          yAxes_,    channels_,   dataViews_,   dataCursors_,
                                                          limits_,   labels_,     annotations_};
  for (TxPlotObjectManagerCustom* m : kinds)
    if (m) result.push_back(m);
  return result;
}

// Needs a fully constructed object, since the kind managers recognise their own by dynamic_cast.
// That is why creating an object and calling its Insert are separate steps.
void TxPlotMasterManager::Insert(TPersistent* sender) {
  if (auto* object = dynamic_cast<TxPlotObject*>(sender)) {
    if (objects_) objects_->AddObject(object);
    if (layout_) layout_->AddObject(object);
    // Only the manager whose kind matches keeps the object. It may also name it, which calls
    // Rename from inside this loop, so EditorObjectRenamed can arrive before EditorObjectInserted.
    for (TxPlotObjectManagerCustom* manager : KindManagers()) manager->AddObject(object);
    object->OnFocused = Callback(&TxPlotMasterManager::Focused);
    object->OnInvalidate = onInvalidate_;
    object->SetUserCanEdit(userCanEdit_);
    // EditObject is read at the click, not now, so a handler put in place later also serves
    // objects inserted earlier.
    object->OnEdit = [this](TPersistent* s) {
      if (EditObject) EditObject(static_cast<TxPlotObject*>(s));
    };
    object->SetXYAxesReverse(axesReversed_);
  }
  // The plot is told after the lists, name and flags are set, so its handler sees a finished
  // object.
  if (onInsert_) onInsert_(sender);
  if (editor_)
    if (auto* object = dynamic_cast<TxPlotObject*>(sender)) EditorObjectInserted(object);
}

// The plot hears first, while the object still has its index in the lists. When the call comes
// from ~TxPlotObject the derived part is already gone: the cast to TxPlotObject works, but one to
// the concrete kind would fail, so removal has to go by pointer.
void TxPlotMasterManager::Remove(TPersistent* sender) {
  if (onRemove_) onRemove_(sender);
  if (auto* object = dynamic_cast<TxPlotObject*>(sender)) {
    if (objects_) objects_->RemoveObject(object);
    if (layout_) layout_->RemoveObject(object);
    for (TxPlotObjectManagerCustom* manager : KindManagers()) manager->RemoveObject(object);
    if (editor_) EditorObjectRemoved(object);
    return;
  }
  // A manager going away empties its slot.
  if (sender == objects_) objects_ = nullptr;
  if (sender == toolBars_) toolBars_ = nullptr;
  if (sender == legends_) legends_ = nullptr;
  if (sender == tables_) tables_ = nullptr;
  if (sender == channels_) channels_ = nullptr;
  if (sender == dataCursors_) dataCursors_ = nullptr;
  if (sender == dataViews_) dataViews_ = nullptr;
  if (sender == xAxes_) xAxes_ = nullptr;
  if (sender == yAxes_) yAxes_ = nullptr;
  if (sender == limits_) limits_ = nullptr;
  if (sender == labels_) labels_ = nullptr;
  if (sender == annotations_) annotations_ = nullptr;
  if (sender == layout_) layout_ = nullptr;
}

void TxPlotMasterManager::Rename(TPersistent* sender) {
  auto* object = dynamic_cast<TxPlotObject*>(sender);
  if (!object) return;
  for (TxPlotObjectManagerCustom* manager : KindManagers()) manager->NotifyNameChanged(object);
  if (editor_) EditorObjectRenamed(object);
}

void TxPlotMasterManager::Change(TPersistent* sender) {
  if (onChange_) onChange_(sender);
}

// Reached from SetFocused once the object's flag is set.
void TxPlotMasterManager::Focused(TPersistent* sender) {
  auto* object = dynamic_cast<TxPlotObject*>(sender);
  if (!object) return;
  for (TxPlotObjectManagerCustom* manager : KindManagers()) manager->NotifyFocused(object);
}

// The stored flag matters as much as the loop: Insert gives it to objects added later.
void TxPlotMasterManager::SetUserCanEdit(bool value) {
  userCanEdit_ = value;
  for (TxPlotObjectManagerCustom* manager : KindManagers())
    for (int i = 0; i < manager->Count(); ++i) manager->Items(i)->SetUserCanEdit(value);
}

// The layout manager switches before the objects do, and one repaint, sent with a null sender,
// follows when all have changed.
void TxPlotMasterManager::SetXYAxesReverse(bool value) {
  axesReversed_ = value;
  if (layout_) layout_->SetXYAxesReverse(value);
  for (TxPlotObjectManagerCustom* manager : KindManagers())
    for (int i = 0; i < manager->Count(); ++i) manager->Items(i)->SetXYAxesReverse(value);
  if (onInvalidate_) onInvalidate_(nullptr);
}

void TxPlotMasterManager::SetToolBarsVisible(bool value) {
  for (int i = 0; i < toolBars_->Count(); ++i) toolBars_->Items(i)->SetVisible(value);
}

void TxPlotMasterManager::ClearAllChannels() {
  for (int i = 0; i < channels_->Count(); ++i) channels_->Item(i)->Clear();
  for (int i = 0; i < xAxes_->Count(); ++i) xAxes_->Item(i)->ResetTracking();
  for (int i = 0; i < yAxes_->Count(); ++i) yAxes_->Item(i)->ResetTracking();
}

void TxPlotMasterManager::ClearFocus() { objects_->ClearFocus(); }

void TxPlotMasterManager::SetChannelClass(TxPlotChannelFactory factory) {
  channelClass_ = factory;
  channels_->SetChannelClass(factory);
}

// The object enters the list through the Insert callback, not through CreateObject, so the count
// is read only after object->Insert().
int TxPlotMasterManager::AddChannel() {
  TxPlotObject* object = channels_->CreateObject();
  object->Insert();
  return channels_->Count() - 1;
}

// Looks up the text each widget currently shows and writes the result back in place. Does nothing
// while the translation table is empty.
void TxPlotMasterManager::TranslateForm(QWidget& form) const {
  if (!owner_->TranslationManager().HasEntries()) return;
  auto translate = [this](const QString& text) {
    return QString::fromStdString(owner_->TranslateString(text.toStdString()));
  };
  form.setWindowTitle(translate(form.windowTitle()));
  auto translateStd = [&translate](const std::string& text) {
    return translate(QString::fromStdString(text)).toStdString();
  };
  for (QWidget* child : form.findChildren<QWidget*>()) {
    // A widget without the named property yields an invalid QVariant and is skipped, so one loop
    // serves labels, buttons and group boxes alike.
    for (const char* name : {"text", "title"}) {
      const QVariant value = child->property(name);
      if (value.isValid() && value.canConvert<QString>()) child->setProperty(name, translate(value.toString()));
    }
    // Page captions, list items, the captions and items of the owner-drawn check boxes and
    // radio groups, and the items of popup menus.
    if (auto* tabs = qobject_cast<QTabWidget*>(child))
      for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, translate(tabs->tabText(i)));
    if (auto* combo = qobject_cast<QComboBox*>(child))
      for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, translate(combo->itemText(i)));
    if (auto* check = dynamic_cast<TxCheckBox*>(child)) check->SetCaption(translateStd(check->Caption()));
    if (auto* radio = dynamic_cast<TxRadioGroup*>(child)) {
      radio->SetCaption(translateStd(radio->Caption()));
      // The items are gathered first and replaced in one call, so the list being read does not
      // change under the loop.
      std::vector<std::string> items;
      for (int i = 0; i < radio->Items().Count(); ++i) items.push_back(translateStd(radio->Items()[i]));
      radio->SetItems(items);
    }
    if (auto* menu = qobject_cast<QMenu*>(child))
      for (QAction* action : menu->actions()) action->setText(translate(action->text()));
  }
}
