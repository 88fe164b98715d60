#pragma once
// TxPlotComponent: the plot control. It owns its objects through the master manager, gives
// counted and indexed access to each kind, adds and deletes objects, turns object changes
// into repaint requests and raises one event per kind of object and happening, with the
// object's index in its kind. TxXYPlot starts with the default objects of every plot.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImageList.h"
#include "PrintDevice.h"
#include "PlotMasterManager.h"
#include "PlotPopupMenuWindow.h"
#include "PlotTranslation.h"
#include "Screen.h"
#include "xWinComponent.h"

class TPicture;
struct TxPlotOutputState;

using TxPlotObjectEvent = std::function<void(int index)>;
using TxPlotObjectMouseEvent = std::function<void(int index, TxPlotMouseButton, std::uint8_t shift, int x, int y)>;
using TxPlotObjectMouseMoveEvent = std::function<void(int index, std::uint8_t shift, int x, int y)>;
using TxPlotObjectMouseWheelEvent = std::function<void(int index, int delta, std::uint8_t shift, int x, int y)>;
using TxPlotPopupMenuEvent = std::function<void(int index, bool& cancel, int screenX, int screenY)>;

// The object events as one table: family, kind.
#define XPLOT_EVENT_KINDS(X, family, type)                                                                 \
  X(family, Channel, type) X(family, XAxis, type) X(family, YAxis, type) X(family, DataCursor, type)      \
      X(family, DataView, type) X(family, Legend, type) X(family, Limit, type) X(family, Annotation, type)
#define XPLOT_EVENTS(X)                                          \
  XPLOT_EVENT_KINDS(X, MouseDown, TxPlotObjectMouseEvent)        \
  XPLOT_EVENT_KINDS(X, MouseMove, TxPlotObjectMouseMoveEvent)    \
  XPLOT_EVENT_KINDS(X, MouseUp, TxPlotObjectMouseEvent)          \
  XPLOT_EVENT_KINDS(X, Click, TxPlotObjectEvent)                 \
  XPLOT_EVENT_KINDS(X, DblClick, TxPlotObjectEvent)              \
  XPLOT_EVENT_KINDS(X, MouseWheel, TxPlotObjectMouseWheelEvent)  \
  XPLOT_EVENT_KINDS(X, GotFocus, TxPlotObjectEvent)              \
  XPLOT_EVENT_KINDS(X, LostFocus, TxPlotObjectEvent)             \
  XPLOT_EVENT_KINDS(X, Add, TxPlotObjectEvent)                   \
  XPLOT_EVENT_KINDS(X, Remove, TxPlotObjectEvent)                \
  XPLOT_EVENT_KINDS(X, PopupMenu, TxPlotPopupMenuEvent)          \
  X(Add, Table, TxPlotObjectEvent) X(Remove, Table, TxPlotObjectEvent)

using TxPlotNotifyEvent = std::function<void(TxPlotComponent* sender)>;
using TxPlotObjectDoubleValueChangeEvent = std::function<void(int index, double oldValue, double newValue)>;
using TxPlotAxesMinSpanChangeEvent =
    std::function<void(int index, double oldMin, double oldSpan, double newMin, double newSpan)>;
using TxPlotAxesCustomizeLabelEvent = std::function<void(int index, double value, std::string& label)>;
using TxPlotObjectCustomizeTextEvent = std::function<void(int index, std::string& text)>;
using TxPlotClickDataPointEvent = std::function<void(int channelIndex, int dataIndex)>;
using TxPlotDataPointMouseEvent =
    std::function<void(int channelIndex, int dataIndex, TxPlotMouseButton, std::uint8_t shift, int x, int y)>;
using TxPlotDataPointMouseMoveEvent =
    std::function<void(int channelIndex, int dataIndex, std::uint8_t shift, int x, int y)>;
using TxPlotDataPointMovedEvent =
    std::function<void(int channelIndex, int dataIndex, double oldX, double oldY, double newX, double newY)>;
using TxPlotDataPointCustomizeTextEvent = std::function<void(int channelIndex, int dataPointIndex, std::string& text)>;
using TxPlotPrintPageEvent = std::function<void(int pageIndex, bool lastPage)>;
using TxPlotZoomBoxEvent = std::function<void(TRect& zoomRect, bool& cancel)>;
using TxPlotToolBarButtonEvent = std::function<void(int index, int buttonType)>;
using TxPlotToolBarButtonBeforeEvent = std::function<void(int index, int buttonType, bool& cancel)>;

// The plot's other events: name, type.
#define XPLOT_SINGLE_EVENTS(X)                                                       \
  X(MouseDownDataPoint, TxPlotDataPointMouseEvent)                                   \
  X(MouseMoveDataPoint, TxPlotDataPointMouseMoveEvent)                               \
  X(MouseUpDataPoint, TxPlotDataPointMouseEvent)                                     \
  X(ClickDataPoint, TxPlotClickDataPointEvent)                                       \
  X(DblClickDataPoint, TxPlotClickDataPointEvent)                                    \
  X(DataPointMoved, TxPlotDataPointMovedEvent)                                       \
  X(DataCursorChange, TxPlotObjectEvent)                                             \
  X(BeforeDataCursorUpdate, TxPlotObjectEvent)                                       \
  X(XAxisMinChange, TxPlotObjectDoubleValueChangeEvent)                              \
  X(XAxisSpanChange, TxPlotObjectDoubleValueChangeEvent)                             \
  X(XAxisMinSpanChange, TxPlotAxesMinSpanChangeEvent)                                \
  X(XAxisMinSpanChangeFinished, TxPlotAxesMinSpanChangeEvent)                        \
  X(YAxisMinChange, TxPlotObjectDoubleValueChangeEvent)                              \
  X(YAxisSpanChange, TxPlotObjectDoubleValueChangeEvent)                             \
  X(YAxisMinSpanChange, TxPlotAxesMinSpanChangeEvent)                                \
  X(YAxisMinSpanChangeFinished, TxPlotAxesMinSpanChangeEvent)                        \
  X(XAxisCustomizeLabel, TxPlotAxesCustomizeLabelEvent)                              \
  X(YAxisCustomizeLabel, TxPlotAxesCustomizeLabelEvent)                              \
  X(DataCursorCustomizeHint, TxPlotObjectCustomizeTextEvent)                         \
  X(XAxisCustomizeHint, TxPlotObjectCustomizeTextEvent)                              \
  X(YAxisCustomizeHint, TxPlotObjectCustomizeTextEvent)                              \
  X(DataPointCustomizeHint, TxPlotDataPointCustomizeTextEvent)                       \
  X(ToolBarCustomizeHint, TxPlotObjectCustomizeTextEvent)                            \
  X(LimitLine1PositionChange, TxPlotObjectDoubleValueChangeEvent)                    \
  X(LimitLine2PositionChange, TxPlotObjectDoubleValueChangeEvent)                    \
  X(BeforePrint, TxPlotNotifyEvent)                                                  \
  X(BeforePrintPage, TxPlotPrintPageEvent)                                           \
  X(AfterPrint, TxPlotNotifyEvent)                                                   \
  X(BeforeLoadProperties, TxPlotNotifyEvent)                                         \
  X(AfterLoadProperties, TxPlotNotifyEvent)                                          \
  X(AfterSaveProperties, TxPlotNotifyEvent)                                          \
  X(AfterLoadData, TxPlotNotifyEvent)                                                \
  X(AfterSaveData, TxPlotNotifyEvent)                                                \
  X(AfterPaint, TxPlotNotifyEvent)                                                   \
  X(AfterOpenEditor, TxPlotNotifyEvent)                                              \
  X(AfterCloseEditor, TxPlotNotifyEvent)                                             \
  X(BeforeZoomBox, TxPlotZoomBoxEvent)                                               \
  X(ToolBarButtonClick, TxPlotToolBarButtonEvent)                                    \
  X(BeforeToolBarButtonClick, TxPlotToolBarButtonBeforeEvent)                        \
  X(AnnotationCoordinatesChange, TxPlotObjectEvent)                                  \
  X(AnnotationMoveUser, TxPlotObjectEvent)                                           \
  X(AnnotationResizeUser, TxPlotObjectEvent)                                         \
  X(AnnotationCoordinatesChangeFinished, TxPlotObjectEvent)

class TxPlotComponent : public TxCustomComponent {
public:
  explicit TxPlotComponent(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxPlotComponent() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

#define XPLOT_DECLARE_EVENT(family, kind, type) type On##family##kind;
  XPLOT_EVENTS(XPLOT_DECLARE_EVENT)
#undef XPLOT_DECLARE_EVENT
#define XPLOT_DECLARE_SINGLE_EVENT(name, type) type On##name;
  XPLOT_SINGLE_EVENTS(XPLOT_DECLARE_SINGLE_EVENT)
#undef XPLOT_DECLARE_SINGLE_EVENT

  TxPlotMasterManager& MasterManager() { return *master_; }
  TxPlotObjectManager* ObjectManager() const { return master_->ObjectManager(); }
  TxPlotTranslationManager& TranslationManager() { return translations_; }
  const TxPlotTranslationManager& TranslationManager() const { return translations_; }
  TxPopupMenu& PopupMenu() { return popupMenu_; }
  // The popup menu as last shown on screen (nullptr before the first).
  QMenu* PopupMenuWindow() const { return popupWindow_.Window(); }
  // Images of 24 x 24 pixels that toolbars and other objects refer to (0..2); streamed as
  // "ImageList0" to "ImageList2" when they hold images.
  TCustomImageList& ImageList(int index) { return *imageLists_.at(static_cast<std::size_t>(index)); }

#define XPLOT_KIND_ACCESS(Kind, Plural, Type, Manager)                        \
  int Kind##Count() const { return master_->Manager()->Count(); }             \
  Type* Kind(int index) const { return static_cast<Type*>(master_->Manager()->Items(index)); } \
  virtual int Add##Kind();                                                    \
  virtual void Delete##Kind(int index);                                       \
  virtual void DeleteAll##Plural();
  XPLOT_KIND_ACCESS(Channel, Channels, TxPlotChannelCustom, ChannelManager)
  XPLOT_KIND_ACCESS(DataView, DataViews, TxPlotDataView, DataViewManager)
  XPLOT_KIND_ACCESS(DataCursor, DataCursors, TxPlotDataCursor, DataCursorManager)
  XPLOT_KIND_ACCESS(Legend, Legends, TxPlotLegend, LegendManager)
  XPLOT_KIND_ACCESS(Table, Tables, TxPlotTable, TableManager)
  XPLOT_KIND_ACCESS(ToolBar, ToolBars, TxPlotToolBar, ToolBarManager)
  XPLOT_KIND_ACCESS(XAxis, XAxes, TxPlotXAxis, XAxisManager)
  XPLOT_KIND_ACCESS(YAxis, YAxes, TxPlotYAxis, YAxisManager)
  XPLOT_KIND_ACCESS(Limit, Limits, TxPlotLimit, LimitManager)
  XPLOT_KIND_ACCESS(Label, Labels, TxPlotLabel, LabelManager)
  XPLOT_KIND_ACCESS(Annotation, Annotations, TxPlotAnnotation, AnnotationManager)
#undef XPLOT_KIND_ACCESS

  // ---- published plot properties (the registry's setters of the ones marked repaint
  // request a repaint on a change) ----
  int DataViewZHorz = 1, DataViewZVert = 1;
  int OuterMarginLeft = 5, OuterMarginTop = 5, OuterMarginRight = 5, OuterMarginBottom = 5;  // repaint
  bool HintsShow = true;
  int HintsPause = 500, HintsHidePause = 2500;
  bool PrintShowDialog = true;
  int PrintOrientation = 1;  // landscape
  double PrintMarginLeft = 1.0, PrintMarginTop = 1.0, PrintMarginRight = 1.0, PrintMarginBottom = 1.0;
  std::string PrintDocumentName = "Untitled";
  std::string PrinterName;
  // The printer object print jobs go to; none: the process-wide printer (the system's). For a
  // caller that prints somewhere of its own (a PDF file, a recording device).
  TPrintDevice* PlatformPrinter = nullptr;
  bool UserCanAddRemoveChannels = false;
  int EditorFormStyle = 0;        // xpfsModal
  int CopyToClipBoardFormat = 0;  // xpefMetaFile
  bool ClipAnnotationsToAxes = true;           // repaint
  bool BackGroundGradientEnabled = false;      // repaint
  TColor BackGroundGradientStartColor = 0xFF0000;  // blue, repaint
  TColor BackGroundGradientStopColor = 0;          // black, repaint
  int BackGroundGradientDirection = 0;             // xfdTopBottom, repaint
  // Annotation defaults copied by AddAnnotation.
  int AnnotationDefaultBrushStyle = 0, AnnotationDefaultPenStyle = 0, AnnotationDefaultPenWidth = 1;
  TColor AnnotationDefaultBrushColor = 0xFFFFFF, AnnotationDefaultPenColor = 0xFFFFFF;
  // Data view, and each coordinate's reference automatic (a TxPlotReferenceIndividual).
  int AnnotationDefaultReference = 0;
  int AnnotationDefaultReferencePositionX = 2, AnnotationDefaultReferencePositionY = 2;
  int AnnotationDefaultReferenceSizeX = 2, AnnotationDefaultReferenceSizeY = 2;
  // Fonts: the plot's own hints, the annotations' default (white), the title (label 0's;
  // without labels a font of the plot that nothing uses).
  TPersistentFont* HintsFont() const { return &hintsFont_; }
  void SetHintsFont(TPersistentFont* font) { if (font) hintsFont_.Assign(*font); }
  TPersistentFont* AnnotationDefaultFont() const { return &annotationDefaultFont_; }
  void SetAnnotationDefaultFont(TPersistentFont* font) { if (font) annotationDefaultFont_.Assign(*font); }
  TPersistentFont* TitleFont() const { return LabelCount() > 0 ? Label(0)->Font() : &titleFontFallback_; }
  void SetTitleFont(TPersistentFont* font) { if (font && LabelCount() > 0) Label(0)->SetFont(font); }
  // Logging (the log itself is written by the data-logging code).
  bool LoggingActive() const { return loggingActive_; }
  const std::string& LogFileName() const { return logFileName_; }
  // Refused while logging: "Log File Name can not be changed while logging is active."
  void SetLogFileName(const std::string& value);
  int LogBufferSize = 0;
  int DataFileColumnSeparator() const { return dataFileColumnSeparator_; }  // xpdfcsTab, xpdfcsComma
  // Refused while logging (when different).
  void SetDataFileColumnSeparator(int value);
  int DataFileFormat() const { return dataFileFormat_; }  // xpdffText, xpdffCompactInterval
  // Refused while logging, even when the value is the same.
  void SetDataFileFormat(int value);
  // ---- configuration and annotation files (PlotConfigFile) ----
  // Writes every object's properties by kind, then the plot's own ("File Type = Plot Config").
  // Failures: "Error Saving Properties - " + message. Fires OnAfterSaveProperties.
  void SavePlotConfig(const std::string& fileName);
  // Rebuilds the plot from a configuration file. The whole file is read and every value
  // converted (on a scratch plot of the same class) before anything is deleted, so a bad
  // file leaves the plot as it was. Failures: "Error Loading Properties - " + message.
  // Each object reads the lines of its own section wherever they stand; every refused value
  // (one that does not convert, is not finite or lies outside its range, PlotPropertyRanges)
  // is refused naming the line.
  void LoadPlotConfig(const std::string& fileName);
  // The channels a load of the file builds, read as the load reads it; raises what the load
  // raises for its type line and counts.
  static int PlotConfigChannelCount(const std::string& fileName);
  void SavePropertiesToFile(const std::string& fileName) override { SavePlotConfig(fileName); }
  void LoadPropertiesFromFile(const std::string& fileName) override { LoadPlotConfig(fileName); }
  // "AnnotationCount = n", then a section "Annotation<i>" per annotation; the load converts
  // the whole file before the annotations are replaced.
  void SaveAnnotationsToFile(const std::string& fileName);
  void LoadAnnotationsFromFile(const std::string& fileName);
  // The configuration file last saved or loaded.
  const std::string& PropertiesFileName() const { return propertiesFileName_; }
  // Comma with xpdfcsComma, else tab: the field separator of data files and logs.
  char DataFileSeparatorChar() const { return dataFileColumnSeparator_ == 1 ? ',' : '\t'; }
  // ---- data file and log (PlotDataFile) ----
  // Every channel's points: the text "pairs" layout (header of titles, X and Y per channel,
  // "Null"/"Empty" marks) or the "Compact Interval" bytes by DataFileFormat; numbers with "."
  // as decimal mark. Failures: "Error Saving Data - " + message. Fires OnAfterSaveData.
  void SaveDataToFile(const std::string& fileName);
  // Adds the file's points to the channels (format, separator, layout and decimal mark found
  // from the file). The whole file is converted first: a bad field raises "Error Loading
  // Data - Line n: ..." ("Invalid Data" for bad compact bytes) and adds nothing.
  void LoadDataFromFile(const std::string& fileName);
  // The log: a header, then one row whenever every channel holds a new point, written every
  // LogBufferSize rows (at once below 2) and at StopLogging. Append mode keeps the file (and
  // creates a missing one). "Log File Name not Defined", "Logging Already Active".
  void StartLogging(bool append);
  // "Logging not Active" when not logging; writes the buffered rows. ClearAllData calls it.
  virtual void StopLogging();
  // Called by a channel that added a point while the plot logs.
  void LogPointAdded();
  int LogBufferedCount() const { return logBuffered_; }
  const std::string& DataFileName() const { return dataFileName_; }

  bool UserCanEditObjects() const { return master_->UserCanEdit(); }
  void SetUserCanEditObjects(bool value) { master_->SetUserCanEdit(value); }
  bool XYAxesReverse() const { return master_->XYAxesReverse(); }
  void SetXYAxesReverse(bool value) { master_->SetXYAxesReverse(value); }

  // Label 0: act when a label exists, else nothing.
  bool TitleVisible() const;
  void SetTitleVisible(bool value);
  std::string TitleText() const;
  void SetTitleText(const std::string& value);
  double TitleMargin() const;
  void SetTitleMargin(double value);

  // ---- lookup and plot-wide operations ----
  TxPlotChannelCustom* ChannelByName(const std::string& name) const;
  TxPlotXAxis* XAxisByName(const std::string& name) const;
  TxPlotYAxis* YAxisByName(const std::string& name) const;
  TxPlotLabel* LabelByName(const std::string& name) const;
  int ChannelIndexByName(const std::string& name) const;
  bool SelectModeActive() const;
  void SetSelectMode(bool value);
  void ClearAllData();
  void EnableAllTracking();
  void DisableAllTracking();

  // Translation entries; the delete operations repaint at once.
  std::string TranslateString(const std::string& text) const { return translations_.Translate(text); }
  void DeleteTranslation(int index);
  void DeleteAllTranslations();

  // Label reservation of axes: refused when it meets a reserved rectangle or (once one is
  // reserved) leaves data view 0.
  bool ReserveRect(const TRect& rect);
  void AddReservedRect(const TRect& rect);
  int ReservedRectCount() const { return static_cast<int>(reserved_.size()); }
  void ClearReservedRects() { reserved_.clear(); }
  // Paints the whole plot once into a bitmap of its size so that objects take their places.
  void ForceLayout();

  // ---- output: clipboard, picture, printing, preview and image files (plot/output) ----
  // Copies the plot in CopyToClipBoardFormat with the toolbars hidden and no focus marks.
  void CopyPlotToClipboard();
  // The plot recorded into the retained metafile, held by the retained picture (owned by
  // the plot, replaced by the next call).
  TPicture* PlotPicture();
  // Prints the plot on PlatformPrinter, else the process-wide printer (the system's); every
  // failure (no printer installed, the print service refusing the job) raises "Error Printing : "
  // with the plot's state restored. A cancelled print dialog prints nothing.
  void PrintPlot();
  // The print preview window, modal.
  void ShowPrintPreview();
  // Asks for a file name and writes the plot as BMP, EMF, JPEG or PNG by its extension.
  void SavePlotImageDialog();
  // One print job of one or more pages (PrintPlot runs it inside its update lock).
  void PrintJob();
  // Plays the plot, recorded at its own size, onto the printer's page into `rect`.
  void DrawToPrinter(const TRect& rect);
  // What the output operations keep between calls.
  TxPlotOutputState& OutputState();
  bool DoubleClickFlag() const { return doubleClick_; }
  void SetDoubleClickFlag(bool value) { doubleClick_ = value; }
  // While the plot is being loaded (the component's loading state) no object event fires.
  bool Loading() const { return IsLoading(); }
  // After a form was read: resumes placement and ends the update that DefineProperties began.
  void Loaded() override;
  // Defines "DataViewZHorz", "DataViewZVert", "ImageList0" to "ImageList2" (only with images),
  // the ten kind collections ("ToolBarManager" ... "LabelManager", each only with objects;
  // annotations are not streamed) and "TranslationManager" (only with entries), then the
  // inherited ones ("OPCItems"). Suspends placement and begins an update: a read leaves both
  // to Loaded, a write ends both again (unless they were in force before it).
  void DefineProperties(TFiler& filer) override;

  TPoint ClientToScreenPoint(TPoint point) const;

  // ---- relays the objects raise their events through ----
  void DoObjectMouseDown(TxPlotObject* object, TxPlotMouseButton button, std::uint8_t shift, int x, int y);
  void DoObjectMouseMove(TxPlotObject* object, std::uint8_t shift, int x, int y);
  void DoObjectMouseUp(TxPlotObject* object, TxPlotMouseButton button, std::uint8_t shift, int x, int y);
  // Click, or double click while the double-click flag is set; then clears the flag.
  void DoObjectClick(TxPlotObject* object);
  void DoObjectMouseWheel(TxPlotObject* object, int delta, std::uint8_t shift, int x, int y);
  void DoObjectGotFocus(TxPlotObject* object);
  void DoObjectLostFocus(TxPlotObject* object);
  void DoObjectPopupMenu(TxPlotObject* object, bool& cancel, int screenX, int screenY);

  // Axis relays: the X or the Y event by the axis' kind.
  void DoAxisMinChange(TxPlotAxis* axis, double oldValue, double newValue);
  void DoAxisSpanChange(TxPlotAxis* axis, double oldValue, double newValue);
  void DoAxisMinSpanChange(TxPlotAxis* axis, double oldMin, double oldSpan, double newMin, double newSpan);
  void DoAxisMinSpanChangeFinished(TxPlotAxis* axis, double oldMin, double oldSpan, double newMin, double newSpan);
  void DoAxisCustomizeLabel(TxPlotAxis* axis, std::string& text, double value);
  void DoXAxisCustomizeHint(TxPlotAxis* axis, TxHintData& hint);
  void DoYAxisCustomizeHint(TxPlotAxis* axis, TxHintData& hint);
  void DoDataCursorCustomizeHint(TxPlotDataCursor* cursor, std::string& text);
  void DoDataPointCustomizeHint(TxPlotChannelCustom* channel, int dataIndex, TxHintData& hint);
  void DoToolBarCustomizeHint(TxPlotToolBar* toolBar, TxHintData& hint);
  void DoBeforeToolBarButtonClick(TxPlotToolBar* toolBar, int buttonType, bool& cancel);
  void DoToolBarButtonClick(TxPlotToolBar* toolBar, int buttonType);
  // Fires also while the plot loads.
  void DoDataCursorChange(TxPlotDataCursor* cursor);
  void DoBeforeDataCursorUpdate(TxPlotDataCursor* cursor);
  // Click or double click by the flag, which stays set.
  void DoDataPointClick(TxPlotChannelCustom* channel, int dataIndex);
  void DoDataPointMouseDown(TxPlotChannelCustom* channel, int dataIndex, TxPlotMouseButton button,
                            const TxPlotMouseData& data);
  void DoDataPointMouseMove(TxPlotChannelCustom* channel, int dataIndex, const TxPlotMouseData& data);
  void DoDataPointMouseUp(TxPlotChannelCustom* channel, int dataIndex, TxPlotMouseButton button,
                          const TxPlotMouseData& data);
  void DoDataPointMoved(TxPlotChannelCustom* channel, int dataIndex, double oldX, double oldY, double newX,
                        double newY);
  void DoAnnotationCoordinatesChange(TxPlotAnnotation* annotation);
  void DoAnnotationMoveUser(TxPlotAnnotation* annotation);
  void DoAnnotationResizeUser(TxPlotAnnotation* annotation);
  void DoAnnotationCoordinatesChangeFinished(TxPlotAnnotation* annotation);
  void DoLimitLine1PositionChange(TxPlotLimit* limit, double oldValue, double newValue);
  void DoLimitLine2PositionChange(TxPlotLimit* limit, double oldValue, double newValue);

  // Axis input mirroring: the same input on every other axis of the source's kind, once
  // (a guard keeps mirrored input from being mirrored back).
  void MirrorAxisLeftMouseDown(TxPlotAxis* axis, const TxPlotMouseData& data);
  void MirrorAxisMouseDrag(TxPlotAxis* axis, const TxPlotMouseData& data);
  void MirrorAxisMouseUp(TxPlotAxis* axis, const TxPlotMouseData& data);
  void MirrorAxisMouseWheel(TxPlotAxis* axis, int wheelDelta, std::uint8_t shift, int x, int y);
  void MirrorAxisKeyDown(TxPlotAxis* axis, int key, std::uint8_t shift);
  bool AxisMirroring() const { return axisRelayGuard_; }
  // AxisX, AxisY := X, Y, swapped when the axes are reversed.
  void FillAxisCoordinates(TxPlotMouseData& data) const;

  // The index of an object in its kind, -1 when unknown.
  int IndexInKind(const TxPlotObject* object) const;
  TxPlotObject* MouseDownObject() const { return mouseDownObject_; }
  TxPlotObject* HoverObject() const { return hoverObject_; }
  TxPlotObject* LastUpObject() const { return lastUpObject_; }
  TxPlotObject* HintObject() const { return hintObject_; }
  void SetMouseObjects(TxPlotObject* down, TxPlotObject* hover, TxPlotObject* up, TxPlotObject* hint) {
    mouseDownObject_ = down; hoverObject_ = hover; lastUpObject_ = up; hintObject_ = hint;
  }

  void PaintToCanvas(TCanvas& canvas) override;
  // The layout pass: measures the layout objects on the canvas and gives each its rectangle
  // and the data views theirs. The paint runs it twice; both runs give the same result.
  void LayoutObjects(TCanvas& canvas);
  // The layout manager's placement of the layout objects; suspended (layout manager
  // inactive) while the plot is built or read, resumed with a full re-sort of the sides.
  TxPlotLayoutManager& LayoutManager() const { return *master_->LayoutManager(); }
  void SuspendLayout();
  void ResumeLayout();
  bool LayoutSuspended() const { return !LayoutManager().Active(); }

  // ---- painting, input and hints (PlotComponentPaint, PlotComponentInput, PlotComponentHint) ----
  // The whole paint: background, layout (twice), the objects inside data view 0 clipped to it
  // in layer order, the outer objects, cursors, legends, tables, the hint, OnAfterPaint.
  // Without a toolbar, a legend or a data view only the background is drawn.
  void PaintPlot(TCanvas& canvas);
  // Ticks of every X axis, then every Y axis (run before and after the layout pass).
  void GenerateAllAxisTicks(TCanvas& canvas);
  // Brush in BackGroundColor, the border, then the axes outside the data view, the labels and
  // the toolbars.
  void DrawOuterObjects(TCanvas& canvas);
  bool Painting() const { return painting_; }
  // The object under the mouse: a focused object first, then any other object, then a data
  // view or legend (each Enabled, Visible and hit); asked for its own part (a button).
  TxPlotObject* ObjectAt(const TxPlotMouseData& data);
  // Stops the hint timer and hides the hint, repainting at once when the last paint drew it.
  void HideHint();
  bool HintShowing() const { return hintShowing_; }
  bool HintDrawn() const { return hintDrawn_; }
  const std::string& HintText() const { return hintText_; }
  TPoint HintPosition() const { return {hintLeft_, hintTop_}; }
  // 6 by 6 pixels around the point where the mouse rested, once the hint shows.
  TRect HintRect() const { return hintRect_; }
  // The cursor the last mouse move chose.
  TCursor PlotCursor() const { return cursor_; }
  // The last mouse-down with Shift or Ctrl hit an axis: moves are ignored until the mouse-up.
  bool AxisClick() const { return axisClick_; }
  bool MouseIsDown() const { return mouseIsDown_; }
  bool CaptureLost() const { return captureLost_; }
  std::uint8_t ShiftState() const { return shiftState_; }
  // The mouse-up the click events use.
  struct TxPlotMouseUpRecord {
    TxPlotMouseButton Button = xmbLeft;
    std::uint8_t Shift = 0;
    int X = 0, Y = 0, ScreenX = 0, ScreenY = 0;
  };
  const TxPlotMouseUpRecord& LastUp() const { return lastUp_; }
  // Forgets a freed object (or a freed part of one, a button) wherever the input keeps it.
  void ForgetObject(const TxPlotObject* object);

protected:
  void MouseDownHook(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUpHook(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMoveHook(TShiftState shift, int x, int y) override;
  void DoubleClickHook() override;
  bool MouseWheelHook(int wheelDelta, TShiftState shift, TPoint mousePos) override;
  // Shift+F10 and the menu key open the focused object's menu with the commands of the plot's
  // toolbar after its own items, or the toolbar's commands alone (at the toolbar's centre)
  // when no object has the focus or its menu was refused: the keyboard's way to them.
  void KeyDownHook(int& key, TShiftState shift) override;
  // Also Ctrl with the arrow, page, Home and End keys (the data cursor's second pointer) and
  // Shift+F10 (an object's menu).
  bool UsesKeyHook(int key, TShiftState shift) override;
  // Escape ends a zoom box: it stays with the plot rather than going on to its window.
  void WantSpecialKeyHook(int& charCode, int& result) override;
  // Losing the keyboard focus or the mouse leaving the window ends the hint and the hover, as
  // another window taking the mouse would.
  void LostFocusHook() override;
  void leaveEvent(QEvent* event) override;
  // The plot opens its objects' menus itself (on the mouse-up and on the popup keys); the
  // window system's context-menu request goes no further.
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  // The timer tick: shows a pending hint or hides a showing one.
  void HintTimer();
  // Another window has the mouse now.
  void MouseCaptureLost();
  void UpdateHint(TxPlotObject* object, const TxHintData& hint, int x, int y);
  void SetPlotCursor(TCursor cursor);
  void SpreadShiftState(TShiftState shift);
  void DrawHint(TCanvas& canvas);
  void PaintClippedObjects(TCanvas& canvas, TxPlotDataView& view, TColor clipBackground);

  bool painting_ = false;
  std::string hintText_;
  int hintLeft_ = 0, hintTop_ = 0;
  bool hintShowing_ = false;
  bool hintDrawn_ = false;
  int hoverX_ = 0, hoverY_ = 0;
  TRect hintRect_;
  TCursor cursor_ = crDefault;
  bool axisClick_ = false;
  // The toolbar's commands as items of a menu opened from the keyboard (none without a visible
  // toolbar).
  void AddKeyboardCommands(TxPopupMenu& menu);
  bool mouseIsDown_ = false;
  bool captureLost_ = false;
  // A menu opened now comes from the keyboard.
  bool keyboardMenu_ = false;
  std::uint8_t shiftState_ = 0;
  TxPlotMouseUpRecord lastUp_;

protected:
  void SetLoggingActive(bool value) { loggingActive_ = value; }
  virtual void ObjectAdded(TPersistent* sender);
  virtual void ObjectRemoving(TPersistent* sender);
  virtual void ObjectChanged() { RequestRepaint(); }

private:
  std::unique_ptr<TxPlotMasterManager> master_;
  // Made on first use by the output code (a shared pointer: its type is not known here).
  std::shared_ptr<TxPlotOutputState> output_;
  TxPlotTranslationManager translations_;
  TxPopupMenu popupMenu_;
  TxPlotPopupMenuWindow popupWindow_{this};
  mutable TPersistentFont hintsFont_;
  mutable TPersistentFont annotationDefaultFont_;
  mutable TPersistentFont titleFontFallback_;
  std::vector<std::unique_ptr<TCustomImageList>> imageLists_;
  std::vector<TxPlotRectObject> reserved_;
  TxPlotObject* mouseDownObject_ = nullptr;
  TxPlotObject* hoverObject_ = nullptr;
  TxPlotObject* lastUpObject_ = nullptr;
  TxPlotObject* hintObject_ = nullptr;
  bool doubleClick_ = false;
  bool axisRelayGuard_ = false;
  bool loggingActive_ = false;
  std::string logFileName_;
  std::string propertiesFileName_;
  std::string dataFileName_;
  int logBuffered_ = 0, logRows_ = 0;
  std::vector<int> logBase_;  // each channel's point count when logging started
  void FlushLog();
  int dataFileColumnSeparator_ = 0;
  int dataFileFormat_ = 0;
  void MirrorAxis(TxPlotAxis* axis, const std::function<void(TxPlotAxis*)>& call);
};

class TxXYPlot : public TxPlotComponent {
public:
  explicit TxXYPlot(TComponent* owner = nullptr, QWidget* parent = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  TxXYPlotChannel* Channel(int index) const;
};

// The strip-chart plot: channels of class TxPlotChannel; constructed inside one update.
class TxPlot : public TxPlotComponent {
public:
  explicit TxPlot(TComponent* owner = nullptr, QWidget* parent = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  TxPlotChannel* Channel(int index) const;
};
