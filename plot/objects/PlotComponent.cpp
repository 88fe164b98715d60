/*
 * Sets up the plot control, adds and deletes its objects and passes their happenings on as events.
 * Objects report through the callbacks given to the master manager and through the DoObject
 * relays, which look up the object's index in its kind and switch on that kind to pick the
 * handler. A removal first clears the input's pointers to the object and only then raises its
 * event. The two concrete plots choose their channel factory before they create the default
 * objects, so the order inside their constructors matters.
 */
#include "PlotComponent.h"

#include "Exceptions.h"

TxPlotComponent::TxPlotComponent(TComponent* owner, QWidget* parent) : TxCustomComponent(owner, parent) {
  SetBounds(0, 0, 500, 200);
  SetBackGroundColor(0);
  SetBorderStyle(xbsLowered);
  SetUpdateFrameRate(60);
  SetAutoFrameRate(true);
  // The callbacks capture this, so the manager must not outlive the plot. The first only requests
  // a repaint (through the virtual ObjectChanged), while the last repaints at once.
  master_ = std::make_unique<TxPlotMasterManager>(
      this, [this](TPersistent*) { ObjectChanged(); }, [this](TPersistent* s) { ObjectAdded(s); },
      [this](TPersistent* s) { ObjectRemoving(s); }, [this](TPersistent*) { RepaintNow(); });
  annotationDefaultFont_.SetColor(0xFFFFFF);
  // ImageList reads this vector with at(), so an index outside 0 to 2 throws; a negative one
  // becomes a huge size_t and throws too.
  for (int i = 0; i < 3; ++i) {
    imageLists_.push_back(std::make_unique<TCustomImageList>());
    imageLists_.back()->SetWidth(24);
    imageLists_.back()->SetHeight(24);
  }
  // Hover and hints need the moves without a button too.
  setMouseTracking(true);
  OnTimer = [this](TxWinComponent*) { HintTimer(); };
  // The keyboard commands have to be in the menu before Show is given it, and they follow whatever
  // items the menu already holds.
  popupMenu_.OnPopup = [this](TxPopupMenu& menu, int x, int y) {
    if (keyboardMenu_) AddKeyboardCommands(menu);
    popupWindow_.Show(menu, x, y);
  };
}

TxPlotComponent::~TxPlotComponent() {
  mouseDownObject_ = nullptr;
  reserved_.clear();
  if (master_->ObjectManager()) master_->ObjectManager()->DetachEvents();
  // Freed here rather than by member destruction: master_ is declared before the image lists,
  // translations and reserved rectangles, so it would otherwise go after them. A dying button also
  // calls ForgetObject on its owner, which needs the plot's members alive.
  master_.reset();
}

namespace {
// Calling an empty std::function throws, so an event without a handler is skipped. Forwarding
// keeps references intact, which lets a popup handler write to the caller's cancel flag.
template <class Event, class... Args>
void Fire(const Event& event, Args&&... args) {
  if (event) event(std::forward<Args>(args)...);
}
}  // namespace

// Asks each kind's manager in turn. The index counts within one kind only: the first channel and
// the first X axis both have index 0, so an index means nothing without its kind.
int TxPlotComponent::IndexInKind(const TxPlotObject* object) const {
  for (TxPlotObjectManagerCustom* manager : master_->KindManagers()) {
    const int index = manager->IndexOf(object);
    if (index >= 0) return index;
  }
  return -1;
}

void TxPlotComponent::DoObjectMouseDown(TxPlotObject* object, TxPlotMouseButton button, std::uint8_t shift, int x,
                                        int y) {
  if (IsLoading()) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
// The event table expands C once per kind, giving for example case xokChannel with
// OnMouseDownChannel. The type argument is unused here, hence the underscore. Kinds missing from
// the table, such as labels and toolbars, fall to default and raise nothing. The other relays are
// built the same way.
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i, button, shift, x, y); break;
    XPLOT_EVENT_KINDS(C, MouseDown, _)
#undef C
    default: break;
  }
}

void TxPlotComponent::DoObjectMouseMove(TxPlotObject* object, std::uint8_t shift, int x, int y) {
  if (IsLoading()) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i, shift, x, y); break;
    XPLOT_EVENT_KINDS(C, MouseMove, _)
#undef C
    default: break;
  }
}

void TxPlotComponent::DoObjectMouseUp(TxPlotObject* object, TxPlotMouseButton button, std::uint8_t shift, int x,
                                      int y) {
  // Recorded before the loading test, so the last released object is known even when no event
  // fires.
  lastUpObject_ = object;
  if (IsLoading()) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i, button, shift, x, y); break;
    XPLOT_EVENT_KINDS(C, MouseUp, _)
#undef C
    default: break;
  }
}

void TxPlotComponent::DoObjectClick(TxPlotObject* object) {
  if (IsLoading()) return;
  const int i = IndexInKind(object);
  // The flag is still set while the double-click handler runs and is cleared after it, so one flag
  // turns one click into a double click. When the plot is loading, the return above leaves the
  // flag as it was.
  if (doubleClick_) {
    switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i); break;
      XPLOT_EVENT_KINDS(C, DblClick, _)
#undef C
      default: break;
    }
  } else {
    switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i); break;
      XPLOT_EVENT_KINDS(C, Click, _)
#undef C
      default: break;
    }
  }
  doubleClick_ = false;
}

void TxPlotComponent::DoObjectMouseWheel(TxPlotObject* object, int delta, std::uint8_t shift, int x, int y) {
  if (IsLoading()) return;
  // The cast gives null for anything but a channel, so only channels can decline the wheel event
  // this way.
  if (auto* channel = dynamic_cast<TxPlotChannelCustom*>(object); channel && !channel->RaisesWheelEvents()) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i, delta, shift, x, y); break;
    XPLOT_EVENT_KINDS(C, MouseWheel, _)
#undef C
    default: break;
  }
}

void TxPlotComponent::DoObjectGotFocus(TxPlotObject* object) {
  // Limits leave here, so the case the table makes for them in the switch is not reached.
  // DoObjectLostFocus does the same, which keeps the two events paired.
  if (IsLoading() || object->ObjectKind() == xokLimit) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i); break;
    XPLOT_EVENT_KINDS(C, GotFocus, _)
#undef C
    default: break;
  }
}

void TxPlotComponent::DoObjectLostFocus(TxPlotObject* object) {
  if (IsLoading() || object->ObjectKind() == xokLimit) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i); break;
    XPLOT_EVENT_KINDS(C, LostFocus, _)
#undef C
    default: break;
  }
}

void TxPlotComponent::DoObjectPopupMenu(TxPlotObject* object, bool& cancel, int screenX, int screenY) {
  if (IsLoading()) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
// The handler gets cancel by reference, so its answer is in the caller's variable when this relay
// returns.
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i, cancel, screenX, screenY); break;
    XPLOT_EVENT_KINDS(C, PopupMenu, _)
#undef C
    default: break;
  }
}

void TxPlotComponent::ObjectAdded(TPersistent* sender) {
  auto* object = dynamic_cast<TxPlotObject*>(sender);
  if (!object || IsLoading()) return;
  const int i = IndexInKind(object);
  switch (object->ObjectKind()) {
// Tables have only Add and Remove events and are not in the shared kind table, so their case is
// written out after the generated ones.
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i); break;
    XPLOT_EVENT_KINDS(C, Add, _)
#undef C
    case xokTable: Fire(OnAddTable, i); break;
    default: break;
  }
}

void TxPlotComponent::ObjectRemoving(TPersistent* sender) {
  auto* object = dynamic_cast<TxPlotObject*>(sender);
  // The loading test waits until the object has been forgotten: an object deleted during a load
  // must leave the input's pointers too, even though no event is raised for it.
  if (!object) return;
  // Nothing touches an object after it is gone.
  ForgetObject(object);
  // The index can only be found while the object is still in its manager's list, so this
  // notification has to come before the object is taken off it.
  const int i = IndexInKind(object);
  if (IsLoading() || i < 0) return;  // never registered: nothing to report
  switch (object->ObjectKind()) {
#define C(family, kind, type) \
  case xok##kind: Fire(On##family##kind, i); break;
    XPLOT_EVENT_KINDS(C, Remove, _)
#undef C
    case xokTable: Fire(OnRemoveTable, i); break;
    default: break;
  }
}

// ---- add and delete ----

#define XPLOT_KIND_OPS(Kind, Plural, Type, Manager)                         \
  int TxPlotComponent::Add##Kind() { return master_->AddObject<Type>(master_->Manager()); } \
  void TxPlotComponent::Delete##Kind(int index) {                           \
    delete master_->Manager()->Items(index);                                \
    RepaintNow();                                                           \
  }                                                                         \
  void TxPlotComponent::DeleteAll##Plural() {                               \
    master_->Manager()->DeleteAll();                                        \
    RepaintNow();                                                           \
  }
// Each line defines Add, Delete and DeleteAll for one kind. Delete frees the object itself, and
// its destruction takes it off the manager's list, so indexes held by callers may be stale
// afterwards. Channels, labels and annotations are written out below because they differ: the
// master manager picks the channel class, label 0 is protected, and annotations receive defaults.
XPLOT_KIND_OPS(DataView, DataViews, TxPlotDataView, DataViewManager)
XPLOT_KIND_OPS(DataCursor, DataCursors, TxPlotDataCursor, DataCursorManager)
XPLOT_KIND_OPS(Legend, Legends, TxPlotLegend, LegendManager)
XPLOT_KIND_OPS(Table, Tables, TxPlotTable, TableManager)
XPLOT_KIND_OPS(ToolBar, ToolBars, TxPlotToolBar, ToolBarManager)
XPLOT_KIND_OPS(XAxis, XAxes, TxPlotXAxis, XAxisManager)
XPLOT_KIND_OPS(YAxis, YAxes, TxPlotYAxis, YAxisManager)
XPLOT_KIND_OPS(Limit, Limits, TxPlotLimit, LimitManager)
#undef XPLOT_KIND_OPS

int TxPlotComponent::AddChannel() { return master_->AddChannel(); }
void TxPlotComponent::DeleteChannel(int index) {
  delete master_->ChannelManager()->Items(index);
  RepaintNow();
}
void TxPlotComponent::DeleteAllChannels() {
  master_->ChannelManager()->DeleteAll();
  RepaintNow();
}

int TxPlotComponent::AddLabel() { return master_->AddObject<TxPlotLabel>(master_->LabelManager()); }
void TxPlotComponent::DeleteLabel(int index) {
  // The title methods all work on label 0. Deleting it would make the next label the title.
  if (index == 0) throw Exception("Label Index 0 can not be Deleted (Resevered for Title)");
  delete master_->LabelManager()->Items(index);
}
// Deletes index 1 until one label is left. With 4 labels it runs three times, as each deletion
// moves the next label down to index 1. With one label or none it does nothing.
void TxPlotComponent::DeleteAllLabels() {
  while (LabelCount() > 1) delete master_->LabelManager()->Items(1);
}

int TxPlotComponent::AddAnnotation() {
  const int index = master_->AddObject<TxPlotAnnotation>(master_->AnnotationManager());
  TxPlotAnnotation* a = Annotation(index);
  // The defaults are plain ints cast to their enums without a range check, so they must already
  // hold valid values. They are read at this moment: changing a default later affects only
  // annotations added after that.
  a->SetBrushStyle(static_cast<TBrushStyle>(AnnotationDefaultBrushStyle));
  a->SetBrushColor(AnnotationDefaultBrushColor);
  a->SetPenStyle(static_cast<TPenStyle>(AnnotationDefaultPenStyle));
  a->SetPenColor(AnnotationDefaultPenColor);
  a->SetPenWidth(AnnotationDefaultPenWidth);
  a->SetReference(static_cast<TxPlotReferenceType>(AnnotationDefaultReference));
  a->SetReferencePositionX(static_cast<TxPlotReferenceIndividual>(AnnotationDefaultReferencePositionX));
  a->SetReferencePositionY(static_cast<TxPlotReferenceIndividual>(AnnotationDefaultReferencePositionY));
  a->SetReferenceSizeX(static_cast<TxPlotReferenceIndividual>(AnnotationDefaultReferenceSizeX));
  a->SetReferenceSizeY(static_cast<TxPlotReferenceIndividual>(AnnotationDefaultReferenceSizeY));
  a->SetFont(&annotationDefaultFont_);
  return index;
}
void TxPlotComponent::DeleteAnnotation(int index) {
  delete master_->AnnotationManager()->Items(index);
  RepaintNow();
}
void TxPlotComponent::DeleteAllAnnotations() {
  master_->AnnotationManager()->DeleteAll();
  RepaintNow();
}

// ---- title ----

bool TxPlotComponent::TitleVisible() const { return LabelCount() > 0 && Label(0)->Visible(); }
void TxPlotComponent::SetTitleVisible(bool value) {
  if (LabelCount() > 0) Label(0)->SetVisible(value);
}
std::string TxPlotComponent::TitleText() const { return LabelCount() > 0 ? Label(0)->Caption() : std::string(); }
void TxPlotComponent::SetTitleText(const std::string& value) {
  if (LabelCount() > 0) Label(0)->SetCaption(value);
}

double TxPlotComponent::TitleMargin() const { return LabelCount() > 0 ? Label(0)->MarginBottom() : 0; }
void TxPlotComponent::SetTitleMargin(double value) {
  if (LabelCount() > 0) Label(0)->SetMarginBottom(value);
}

// ---- lookup ----

TxPlotChannelCustom* TxPlotComponent::ChannelByName(const std::string& name) const {
  // The downcast is unchecked and relies on the channel manager holding nothing but channels. A
  // null result stays null through it. The axis and label lookups below follow the same rule.
  return static_cast<TxPlotChannelCustom*>(master_->ChannelManager()->FindByName(name));
}
TxPlotXAxis* TxPlotComponent::XAxisByName(const std::string& name) const {
  return static_cast<TxPlotXAxis*>(master_->XAxisManager()->FindByName(name));
}
TxPlotYAxis* TxPlotComponent::YAxisByName(const std::string& name) const {
  return static_cast<TxPlotYAxis*>(master_->YAxisManager()->FindByName(name));
}
TxPlotLabel* TxPlotComponent::LabelByName(const std::string& name) const {
  return static_cast<TxPlotLabel*>(master_->LabelManager()->FindByName(name));
}
int TxPlotComponent::ChannelIndexByName(const std::string& name) const {
  return master_->ChannelManager()->IndexOfName(name);
}

bool TxPlotComponent::SelectModeActive() const { return ToolBarCount() > 0 && ToolBar(0)->SelectActive(); }

void TxPlotComponent::SetSelectMode(bool value) {
  // ExecuteSelect takes no target state, so it is run only when the mode differs from the one
  // asked for. Only toolbar 0 counts, and without a toolbar the call does nothing.
  if (ToolBarCount() == 0 || ToolBar(0)->SelectActive() == value) return;
  ToolBar(0)->ExecuteSelect();
}

void TxPlotComponent::SetLogFileName(const std::string& value) {
  // The equality test comes first, so writing back the present name raises nothing even while
  // logging.
  if (value == logFileName_) return;
  if (loggingActive_) throw Exception("Log File Name can not be changed while logging is active.");
  logFileName_ = value;
}

void TxPlotComponent::SetDataFileColumnSeparator(int value) {
  if (value == dataFileColumnSeparator_) return;
  if (loggingActive_) throw Exception("Data File Column Seperator can not be changed while logging active");
  dataFileColumnSeparator_ = value;
}

void TxPlotComponent::SetDataFileFormat(int value) {
  if (loggingActive_) throw Exception("Data File Format can not be changed while logging active");
  dataFileFormat_ = value;
}

void TxPlotComponent::ClearAllData() {
  // Logging ends before the points go: StopLogging writes the rows still buffered, and the point
  // counts in logBase_, taken when the log started, would not fit emptied channels.
  if (loggingActive_) StopLogging();
  master_->ClearAllChannels();
  RequestRepaint();
}

void TxPlotComponent::EnableAllTracking() {
  for (int i = 0; i < XAxisCount(); ++i) XAxis(i)->SetTrackingEnabled(true);
  for (int i = 0; i < YAxisCount(); ++i) YAxis(i)->SetTrackingEnabled(true);
}

void TxPlotComponent::DisableAllTracking() {
  for (int i = 0; i < XAxisCount(); ++i) XAxis(i)->SetTrackingEnabled(false);
  for (int i = 0; i < YAxisCount(); ++i) YAxis(i)->SetTrackingEnabled(false);
}

// ---- translations ----

void TxPlotComponent::DeleteTranslation(int index) {
  translations_.Delete(index);
  RepaintNow();
}
void TxPlotComponent::DeleteAllTranslations() {
  translations_.Clear();
  RepaintNow();
}

// ---- layout services ----

bool TxPlotComponent::ReserveRect(const TRect& rect) {
  // Two rectangles meet only if they overlap in both directions, and shared edges do not count.
  // Beside a reserved one from Left 10 to Right 40, a new one in the same rows is refused at Left
  // 39 and passes at Left 40.
  for (const auto& r : reserved_)
    if (rect.Left < r.Right && r.Left < rect.Right && rect.Top < r.Bottom && r.Top < rect.Bottom) return false;
  // The first rectangle skips this test and may lie outside the view. Later ones may touch the
  // view's edges but not cross them. Without a data view the overlap test alone decides.
  if (!reserved_.empty() && DataViewCount() > 0) {
    const TRect view = DataView(0)->GetRect();
    if (rect.Left < view.Left || rect.Top < view.Top || rect.Right > view.Right || rect.Bottom > view.Bottom)
      return false;
  }
  AddReservedRect(rect);
  return true;
}

// Stores without any test, so entries may overlap each other. They still count against later
// ReserveRect calls, and the first one switches on the data view test there.
void TxPlotComponent::AddReservedRect(const TRect& rect) {
  reserved_.push_back({rect.Left, rect.Top, rect.Right, rect.Bottom});
}

// The bitmap is thrown away. What remains is the rectangles that the layout pass inside the paint
// gave to the objects.
void TxPlotComponent::ForceLayout() { (void)PaintToBitmap(); }

TPoint TxPlotComponent::ClientToScreenPoint(TPoint point) const {
  const QPoint p = mapToGlobal(QPoint(point.X, point.Y));
  return TPoint{p.x(), p.y()};
}

// ---- TxXYPlot ----

namespace {
// A plain function so that its address can be given to SetChannelClass. It returns a new object
// that the caller has to take over.
TxPlotChannelCustom* MakeXYChannel(TxPlotComponent* owner, TxPlotNotify c, TxPlotNotify i, TxPlotNotify r,
                                   TxPlotNotify n) {
  return new TxXYPlotChannel(owner, std::move(c), std::move(i), std::move(r), std::move(n));
}

TxPlotChannelCustom* MakeStripChannel(TxPlotComponent* owner, TxPlotNotify c, TxPlotNotify i, TxPlotNotify r,
                                      TxPlotNotify n) {
  return new TxPlotChannel(owner, std::move(c), std::move(i), std::move(r), std::move(n));
}

void AddDefaultObjectsUnplaced(TxPlotComponent& plot) {
  plot.ToolBar(plot.AddToolBar())->SetZOrder(3);
  plot.Legend(plot.AddLegend())->SetZOrder(2);
  plot.AddXAxis();
  plot.AddYAxis();
  plot.AddChannel();
  plot.AddDataView();
  plot.AddDataCursor();
  // This is the first label of a new plot and so gets index 0, which makes it the one the title
  // methods use and DeleteLabel refuses to delete.
  TxPlotLabel* title = plot.Label(plot.AddLabel());
  title->SetZOrder(2);
  title->SetName("Title");
  title->SetCaption("Untitled");
  title->SetMarginBottom(0);
}

// The objects every new plot starts with, in the rows they are given (placement suspended).
void AddDefaultObjects(TxPlotComponent& plot) {
  plot.SuspendLayout();
  try {
    AddDefaultObjectsUnplaced(plot);
  } catch (...) {
    // Placement is resumed on this path too, or the layout manager would stay inactive after a
    // failed add. The bare throw passes on the same exception.
    plot.ResumeLayout();
    throw;
  }
  plot.ResumeLayout();
}
}  // namespace

TxXYPlot::TxXYPlot(TComponent* owner, QWidget* parent) : TxPlotComponent(owner, parent) {
  // Must come before the default objects, since they include a channel. That channel would
  // otherwise not be made by this factory, and Channel relies on the class.
  MasterManager().SetChannelClass(&MakeXYChannel);
  AddDefaultObjects(*this);
}

TxPlot::TxPlot(TComponent* owner, QWidget* parent) : TxPlotComponent(owner, parent) {
  MasterManager().SetChannelClass(&MakeStripChannel);
  BeginUpdate();
  try {
    AddDefaultObjects(*this);
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, so the failure path ends the update before the base
    // destructor runs.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TxPlotChannel* TxPlot::Channel(int index) const {
  // Hides the base class's method of the same name, which is not virtual: a call through a
  // TxPlotComponent pointer returns the common channel type without this check. A null channel
  // fails the cast as well and raises the same exception.
  auto* channel = dynamic_cast<TxPlotChannel*>(TxPlotComponent::Channel(index));
  if (!channel) throw EInvalidCast("Invalid class typecast");
  return channel;
}

TxXYPlotChannel* TxXYPlot::Channel(int index) const {
  // The cast fails if the channel was built by another factory, which is possible because
  // MasterManager is public and SetChannelClass can be called again.
  auto* channel = dynamic_cast<TxXYPlotChannel*>(TxPlotComponent::Channel(index));
  if (!channel) throw EInvalidCast("Invalid class typecast");
  return channel;
}
