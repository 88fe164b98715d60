/*
 * Binds plot-wide settings to editor rows and runs the plot's log, properties, data and annotation
 * file commands. The rows are bound to a small settings object whose properties read and write the
 * live plot, so a commit takes effect on the plot directly. General rows and title rows have
 * separate bindings: a general change applies the whole page, through the master manager if there
 * is one and this form is its editor, while a title change writes only the title. Load or
 * LoadTitle must have created the settings object before Apply will write. File commands go
 * through Run, which turns exceptions into message boxes.
 */
#include "PlotEditorControlPage.h"

#include <QTabBar>
#include <algorithm>

#include "Dialogs.h"
#include "Exceptions.h"
#include "PlotComponent.h"
#include "PlotEditorBinding.h"
#include "PlotEditorForm.h"
#include "PlotMasterManager.h"
#include "PropertyText.h"
#include "StrConvert.h"
#include "StringList.h"
#include "TypeInfo.h"

// ---- the stand-in object the page's rows are bound to ----

const TClassInfo& TxPlotControlSettings::StaticClassInfo() {
  using S = TxPlotControlSettings;
  // Built once, on the first call, and shared from then on. The accessors keep no values of their
  // own: each goes through s.Plot(), so two settings objects on the same plot show the same state.
  // The property names given here are the keys that the row tables use.
  static const TClassInfo info =
      TClassBuilder<S>("TxPlotControlSettings", &TPersistent::StaticClassInfo())
          .Boolean("AutoFrameRate", [](const S& s) { return s.Plot().AutoFrameRate(); },
                   [](S& s, bool v) { s.Plot().SetAutoFrameRate(v); })
          .Integer("UpdateFrameRate", [](const S& s) { return s.Plot().UpdateFrameRate(); },
                   [](S& s, int v) { s.Plot().SetUpdateFrameRate(v); })
          .Boolean("ClipAnnotationsToAxes", [](const S& s) { return s.Plot().ClipAnnotationsToAxes; },
                   [](S& s, bool v) {
                     // ClipAnnotationsToAxes is a plain field, so the repaint has to be requested
                     // here. Returning early on an equal value keeps a commit that rewrites
                     // unchanged rows from asking for needless repaints. The gradient and margin
                     // properties below follow the same pattern.
                     if (s.Plot().ClipAnnotationsToAxes == v) return;
                     s.Plot().ClipAnnotationsToAxes = v;
                     s.Plot().RequestRepaint();
                   })
          .Enumeration("BorderStyle", {"xbsNone", "xbsRaised", "xbsLowered"},
                       [](const S& s) { return static_cast<int>(s.Plot().BorderStyle()); },
                       [](S& s, int v) { s.Plot().SetBorderStyle(static_cast<TxBevelStyle>(v)); })
          .Enumeration("CopyToClipBoardFormat", {"xpefMetaFile", "xpefBitmap", "xpefJPEG"},
                       [](const S& s) { return s.Plot().CopyToClipBoardFormat; },
                       [](S& s, int v) { s.Plot().CopyToClipBoardFormat = v; })
          .Enumeration("DataFileColumnSeparator", {"xpdfcsTab", "xpdfcsComma"},
                       [](const S& s) { return s.Plot().DataFileColumnSeparator(); },
                       [](S& s, int v) { s.Plot().SetDataFileColumnSeparator(v); })
          .Integer("BackGroundColor", [](const S& s) { return static_cast<int>(s.Plot().BackGroundColor()); },
                   [](S& s, int v) { s.Plot().SetBackGroundColor(static_cast<TColor>(v)); })
          .Integer("BackGroundGradientDirection", [](const S& s) { return s.Plot().BackGroundGradientDirection; },
                   [](S& s, int v) {
                     // Only a real change of direction reaches the repaint request.
                     if (s.Plot().BackGroundGradientDirection == v) return;
                     s.Plot().BackGroundGradientDirection = v;
                     s.Plot().RequestRepaint();
                   })
          .Boolean("BackGroundGradientEnabled", [](const S& s) { return s.Plot().BackGroundGradientEnabled; },
                   [](S& s, bool v) {
                     // Same rule for the switch: writing true over true leaves the plot alone.
                     if (s.Plot().BackGroundGradientEnabled == v) return;
                     s.Plot().BackGroundGradientEnabled = v;
                     s.Plot().RequestRepaint();
                   })
          .Integer("BackGroundGradientStartColor",
                   [](const S& s) { return static_cast<int>(s.Plot().BackGroundGradientStartColor); },
                   [](S& s, int v) {
                     // Colors travel through the binding as int, so the value is cast to TColor
                     // both for the comparison and for the assignment.
                     if (s.Plot().BackGroundGradientStartColor == static_cast<TColor>(v)) return;
                     s.Plot().BackGroundGradientStartColor = static_cast<TColor>(v);
                     s.Plot().RequestRepaint();
                   })
          .Integer("BackGroundGradientStopColor",
                   [](const S& s) { return static_cast<int>(s.Plot().BackGroundGradientStopColor); },
                   [](S& s, int v) {
                     // Compared as TColor too, so an unchanged stop color causes no repaint.
                     if (s.Plot().BackGroundGradientStopColor == static_cast<TColor>(v)) return;
                     s.Plot().BackGroundGradientStopColor = static_cast<TColor>(v);
                     s.Plot().RequestRepaint();
                   })
#define XPLOT_MARGIN(Name)                                                                   \
  .Integer(#Name, [](const S& s) { return s.Plot().Name; }, [](S& s, int v) {              \
    if (s.Plot().Name == v) return;                                                          \
    s.Plot().Name = v;                                                                       \
    s.Plot().RequestRepaint();                                                               \
  })
          XPLOT_MARGIN(OuterMarginLeft) XPLOT_MARGIN(OuterMarginTop) XPLOT_MARGIN(OuterMarginRight)
              XPLOT_MARGIN(OuterMarginBottom)
#undef XPLOT_MARGIN
          .Boolean("TitleVisible", [](const S& s) { return s.Plot().TitleVisible(); },
                   [](S& s, bool v) { s.Plot().SetTitleVisible(v); })
          .String("TitleText", [](const S& s) { return s.Plot().TitleText(); },
                  [](S& s, const std::string& v) { s.Plot().SetTitleText(v); })
          .Float("TitleMargin", [](const S& s) { return s.Plot().TitleMargin(); },
                 [](S& s, double v) { s.Plot().SetTitleMargin(v); })
          .Object("TitleFont", [](const S& s) { return s.Plot().TitleFont(); },
                  [](S& s, TPersistentFont* v) { s.Plot().SetTitleFont(v); })
          .String("LogFileName", [](const S& s) { return s.Plot().LogFileName(); },
                  [](S& s, const std::string& v) { s.Plot().SetLogFileName(v); })
#define XPLOT_FIELD(Kind, Name, Type) \
  .Kind(#Name, [](const S& s) { return s.Plot().Name; }, [](S& s, Type v) { s.Plot().Name = v; })
          XPLOT_FIELD(Integer, LogBufferSize, int)
          XPLOT_FIELD(Boolean, HintsShow, bool)
          XPLOT_FIELD(Integer, HintsPause, int)
          XPLOT_FIELD(Integer, HintsHidePause, int)
          .Object("HintsFont", [](const S& s) { return s.Plot().HintsFont(); },
                  [](S& s, TPersistentFont* v) { s.Plot().SetHintsFont(v); })
          .Integer("AnnotationDefaultPenColor", [](const S& s) { return static_cast<int>(s.Plot().AnnotationDefaultPenColor); },
                   [](S& s, int v) { s.Plot().AnnotationDefaultPenColor = static_cast<TColor>(v); })
          .Integer("AnnotationDefaultPenStlye", [](const S& s) { return s.Plot().AnnotationDefaultPenStyle; },
                   [](S& s, int v) { s.Plot().AnnotationDefaultPenStyle = v; })
          XPLOT_FIELD(Integer, AnnotationDefaultPenWidth, int)
          .Integer("AnnotationDefaultBrushColor", [](const S& s) { return static_cast<int>(s.Plot().AnnotationDefaultBrushColor); },
                   [](S& s, int v) { s.Plot().AnnotationDefaultBrushColor = static_cast<TColor>(v); })
          .Integer("AnnotationDefaultBrushStlye", [](const S& s) { return s.Plot().AnnotationDefaultBrushStyle; },
                   [](S& s, int v) { s.Plot().AnnotationDefaultBrushStyle = v; })
          XPLOT_FIELD(Integer, AnnotationDefaultReference, int)
          XPLOT_FIELD(Integer, AnnotationDefaultReferencePositionX, int)
          XPLOT_FIELD(Integer, AnnotationDefaultReferencePositionY, int)
          XPLOT_FIELD(Integer, AnnotationDefaultReferenceSizeX, int)
          XPLOT_FIELD(Integer, AnnotationDefaultReferenceSizeY, int)
          .Object("AnnotationDefaultFont", [](const S& s) { return s.Plot().AnnotationDefaultFont(); },
                  [](S& s, TPersistentFont* v) { s.Plot().SetAnnotationDefaultFont(v); })
          XPLOT_FIELD(Boolean, PrintShowDialog, bool)
          XPLOT_FIELD(Integer, PrintOrientation, int)
          XPLOT_FIELD(Float, PrintMarginLeft, double)
          XPLOT_FIELD(Float, PrintMarginTop, double)
          XPLOT_FIELD(Float, PrintMarginRight, double)
          XPLOT_FIELD(Float, PrintMarginBottom, double)
          XPLOT_FIELD(String, PrintDocumentName, const std::string&)
#undef XPLOT_FIELD
          .Build();
  // Returning a reference is fine because the static object lives until the program ends.
  return info;
}

// ---- the page's rows ----

namespace {

using K = TxBindKind;
using Items = std::vector<std::string>;
using Path = std::vector<std::string>;

// The log file name: not written while the plot logs.
constexpr unsigned kLogName = xbrPage1;

// Shared by the four position and size reference rows, so their choices keep the same wording and
// order. The properties behind them are plain integers, with no item names of their own to check
// against.
const Items kReferences = {"DataView", "Channel", "Auto"};

// Each BindingRow names a property that must be spelled exactly as in StaticClassInfo, which is
// why "AnnotationDefaultPenStlye" and "AnnotationDefaultBrushStlye" have to change in both places
// or not at all. Captions may repeat: "Color" stands for the pen, the brush and the background,
// and only the property name tells them apart. BindingAction rows have no property; their name is
// the control name by which WireCommands finds the picker or button.
std::vector<TxBindingRow> GeneralRows() {
  // Each path names the tab its rows go to. A new path here also needs its place in the tab list
  // that the constructor passes along with these rows.
  const Path g{"General"}, bg{"Background"}, io{"File I/O"}, hints{"Hints"}, ad{"Annotation Defaults"},
      print{"Print"};
  // Rows of one tab need not stand together: the outer margins belong to "General" but follow the
  // "Background" rows. Only the log file name carries the kLogName flag, so it is the one row left
  // out of a commit while the plot logs.
  return {
      BindingRow(g, K::CheckBox, "Auto Frame Rate", "AutoFrameRate"),
      BindingRow(g, K::IntegerUpDown, "Update Frame Rate", "UpdateFrameRate"),
      BindingRow(g, K::CheckBox, "Clip Annotations To Axes", "ClipAnnotationsToAxes"),
      BindingRow(g, K::RadioGroup, "Border Style", "BorderStyle", {"None", "Raised", "Lowered"}),
      BindingRow(g, K::Combo, "Copy To ClipBoard Format", "CopyToClipBoardFormat", {"Meta File", "Bitmap", "JPEG"}),
      BindingRow(g, K::Combo, "File Column Separator", "DataFileColumnSeparator", {"Tab", "Comma"}),
      BindingRow(bg, K::Color, "Color", "BackGroundColor"),
      BindingRow(bg, K::Combo, "Direction", "BackGroundGradientDirection",
          {"Top/Bottom", "Bottom/Top", "Left/Right", "Right/Left", "Top Left/Bottom Right", "Bottom Right/Top Left",
           "Bottom Left/Top Right", "Top Right/Bottom Left", "Rectangle Out", "Rectangle In", "Circle Out",
           "Circle In"},
          "Gradient"),
      BindingRow(bg, K::CheckBox, "Enabled", "BackGroundGradientEnabled", {}, "Gradient"),
      BindingRow(bg, K::Color, "Start Color", "BackGroundGradientStartColor", {}, "Gradient"),
      BindingRow(bg, K::Color, "Stop Color", "BackGroundGradientStopColor", {}, "Gradient"),
      BindingRow(g, K::IntegerEdit, "Left", "OuterMarginLeft", {}, "Outer Margin"),
      BindingRow(g, K::IntegerEdit, "Top", "OuterMarginTop", {}, "Outer Margin"),
      BindingRow(g, K::IntegerEdit, "Right", "OuterMarginRight", {}, "Outer Margin"),
      BindingRow(g, K::IntegerEdit, "Bottom", "OuterMarginBottom", {}, "Outer Margin"),
      BindingRow(io, K::StringEdit, "File Name", "LogFileName", {}, "Log", kLogName),
      BindingRow(io, K::IntegerUpDown, "Buffer Size", "LogBufferSize", {}, "Log"),
      BindingAction(io, K::OpenPicker, "...", "PlotLogFileNamePicker", "Log"),
      BindingAction(io, K::Button, "Activate", "PlotLogActivateButton", "Log"),
      BindingAction(io, K::Button, "Deactivate", "PlotLogDeactivateButton", "Log"),
      BindingAction(io, K::SavePicker, "Save", "PlotPropertiesSavePicker", "Properties"),
      BindingAction(io, K::OpenPicker, "Load", "PlotPropertiesLoadPicker", "Properties"),
      BindingAction(io, K::SavePicker, "Save", "PlotDataSavePicker", "Data"),
      BindingAction(io, K::OpenPicker, "Load", "PlotDataLoadPicker", "Data"),
      BindingAction(io, K::SavePicker, "Save", "PlotAnnotationsSavePicker", "Annotations"),
      BindingAction(io, K::OpenPicker, "Load", "PlotAnnotationsLoadPicker", "Annotations"),
      BindingRow(hints, K::CheckBox, "Show", "HintsShow"),
      BindingRow(hints, K::IntegerEdit, "Pause", "HintsPause"),
      BindingRow(hints, K::IntegerEdit, "Hide Pause", "HintsHidePause"),
      BindingRow(hints, K::Font, "Font", "HintsFont"),
      BindingRow(ad, K::Color, "Color", "AnnotationDefaultPenColor", {}, "Pen"),
      BindingRow(ad, K::Combo, "Style", "AnnotationDefaultPenStlye",
          {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "Inside Frame"}, "Pen"),
      BindingRow(ad, K::IntegerEdit, "Width", "AnnotationDefaultPenWidth", {}, "Pen"),
      BindingRow(ad, K::Color, "Color", "AnnotationDefaultBrushColor", {}, "Brush"),
      BindingRow(ad, K::Combo, "Style", "AnnotationDefaultBrushStlye",
          {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"}, "Brush"),
      BindingRow(ad, K::Combo, "Reference", "AnnotationDefaultReference",
          {"DataView", "Channel", "X-Channel Y-DataView", "Y-Channel X-DataView "}),
      BindingRow(ad, K::Combo, "Reference Position-X", "AnnotationDefaultReferencePositionX", kReferences),
      BindingRow(ad, K::Combo, "Reference Position-Y", "AnnotationDefaultReferencePositionY", kReferences),
      BindingRow(ad, K::Combo, "Reference Size-X", "AnnotationDefaultReferenceSizeX", kReferences),
      BindingRow(ad, K::Combo, "Reference Size-Y", "AnnotationDefaultReferenceSizeY", kReferences),
      BindingRow(ad, K::Font, "Font", "AnnotationDefaultFont"),
      BindingRow(print, K::CheckBox, "Show Dialog", "PrintShowDialog"),
      BindingRow(print, K::RadioGroup, "Orientation", "PrintOrientation", {"Portrait", "Landscape"}),
      BindingRow(print, K::FloatEdit, "Left", "PrintMarginLeft", {}, "Margin"),
      BindingRow(print, K::FloatEdit, "Top", "PrintMarginTop", {}, "Margin"),
      BindingRow(print, K::FloatEdit, "Right", "PrintMarginRight", {}, "Margin"),
      BindingRow(print, K::FloatEdit, "Bottom", "PrintMarginBottom", {}, "Margin"),
      BindingRow(print, K::StringEdit, "Document Name", "PrintDocumentName"),
  };
}

// Kept apart from the general rows so that the title can be loaded and committed alone, as
// TitleChange and LoadTitle do. The properties still come from the same settings object.
std::vector<TxBindingRow> TitleRows() {
  const Path t{"Title"};
  return {BindingRow(t, K::CheckBox, "Visible", "TitleVisible"), BindingRow(t, K::StringEdit, "Text", "TitleText"),
          BindingRow(t, K::FloatEdit, "Margin", "TitleMargin"), BindingRow(t, K::Font, "Font", "TitleFont")};
}

}  // namespace

// Creates both bindings, sets their callbacks, builds the controls and only then wires the
// commands, since WireCommands looks the controls up by name. The rows stay without plot values
// until Load is called. The form and the host are held by reference and must outlive the page.
TxPlotEditorControlPage::TxPlotEditorControlPage(TxPlotEditorForm& form, TxComponentEditorPageControl& host)
    : form_(form), host_(host) {
  // The tab list sets an order of its own: "Print" is third here although its rows come last in
  // the table.
  general_ = std::make_unique<TxPlotEditorBinding>(
      "Plot", GeneralRows(),
      std::vector<std::vector<std::string>>{{"General"}, {"Background"}, {"Print"}, {"Hints"}, {"File I/O"},
                                            {"Annotation Defaults"}});
  title_ = std::make_unique<TxPlotEditorBinding>("Plot", TitleRows());
  // The callbacks are set before Build so that they are already in place while the controls are
  // being made.
  for (TxPlotEditorBinding* binding : {general_.get(), title_.get()})
    binding->Translate = [this](const std::string& text) { return form_.Translate(text); };
  // The two bindings commit differently: a general edit applies the whole page, a title edit
  // writes the title rows alone.
  general_->OnCommit = [this] { GeneralChanged(); };
  title_->OnCommit = [this] { TitleChange(); };
  // General is built before Title so that the Title tab ends up last, at count() - 1, which the
  // move below relies on. In a host that began empty, the six general tabs take 0 to 5 and Title
  // moves from 6 to 1.
  general_->Build(form_, host_);
  title_->Build(form_, host_);
  // The Title tab stands second.
  host_.tabBar()->moveTab(host_.count() - 1, 1);
  WireCommands();
}

TxPlotEditorControlPage::~TxPlotEditorControlPage() = default;

// Asked of the form on each use and not stored, so a change of owner is followed. The result is
// nullptr when the owner is no TxPlotComponent, and callers must test for that.
TxPlotComponent* TxPlotEditorControlPage::Plot() const { return dynamic_cast<TxPlotComponent*>(form_.Owner()); }

// Gives the action controls their file filters and handlers. Each lookup is tested, so a control
// that the binding does not have is simply left unwired. The handlers capture this, so they must
// not fire after the page is gone.
void TxPlotEditorControlPage::WireCommands() {
  TxPlotEditorBinding& b = *general_;
  const std::string config = "Config (*.cfg)|*.cfg|All Files (*.*)|*.*";
  const std::string data = "Data (*.dat)|*.dat|All Files (*.*)|*.*";
  const std::string annotations = "Annotations (*.ano)|*.ano|All Files (*.*)|*.*";
  if (auto* p = b.Control<TxComponentEditorOpenPicker>("PlotLogFileNamePicker")) {
    p->Filter = "Log (*.log)|*.log|All Files (*.*)|*.*";
    p->DefaultExt = "log";
    p->OnChange = [this](TxComponentEditorOpenPicker* s) { ChooseLogFileName(s->FileName); };
  }
  if (auto* p = b.Control<TxComponentEditorButton>("PlotLogActivateButton"))
    p->OnClick = [this](TxComponentEditorButton*) { ActivateLog(); };
  if (auto* p = b.Control<TxComponentEditorButton>("PlotLogDeactivateButton"))
    p->OnClick = [this](TxComponentEditorButton*) { DeactivateLog(); };
  // The helper borrows b by reference and is used only inside this method. The handler it stores
  // outlives the call, so it takes its own copy of action.
  auto save = [&b](const char* name, const std::string& filter, const char* ext, auto action) {
    if (auto* p = b.Control<TxComponentEditorSavePicker>(name)) {
      p->Filter = filter;
      p->DefaultExt = ext;
      p->OnChange = [action](TxComponentEditorSavePicker* s) { action(s->FileName); };
    }
  };
  // Like save, with one more choice: whether the dialog insists on an existing file.
  auto open = [&b](const char* name, const std::string& filter, const char* ext, bool mustExist, auto action) {
    if (auto* p = b.Control<TxComponentEditorOpenPicker>(name)) {
      p->Filter = filter;
      p->DefaultExt = ext;
      p->FileMustExist = mustExist;
      p->OnChange = [action](TxComponentEditorOpenPicker* s) { action(s->FileName); };
    }
  };
  save("PlotPropertiesSavePicker", config, "cfg", [this](const std::string& f) { SaveProperties(f); });
  // Of the three load pickers wired through open, only this one demands an existing file.
  open("PlotPropertiesLoadPicker", config, "cfg", true, [this](const std::string& f) { LoadProperties(f); });
  save("PlotDataSavePicker", data, "dat", [this](const std::string& f) { SaveData(f); });
  // Has its own filter instead of the shared data one, because a log file can be chosen as data as
  // well.
  open("PlotDataLoadPicker", "Data (*.dat)|*.dat|Log (*.log)|*.log|All Files (*.*)|*.*", "dat", false,
       [this](const std::string& f) { LoadData(f); });
  save("PlotAnnotationsSavePicker", annotations, "ano", [this](const std::string& f) { SaveAnnotations(f); });
  open("PlotAnnotationsLoadPicker", annotations, "ano", false, [this](const std::string& f) { LoadAnnotations(f); });
}

// Fills every row from the plot. The settings object is made anew for the current plot, and its
// presence is what tells Apply that there is something to write back. Without a plot the page
// stays as it was.
void TxPlotEditorControlPage::Load() {
  TxPlotComponent* plot = Plot();
  if (!plot) return;
  settings_ = std::make_unique<TxPlotControlSettings>(*plot);
  general_->Load(*settings_);
  title_->Load(*settings_);
  // The picker is an action row without a property, so the binding's Load does not give it the
  // name; it is set by hand.
  if (auto* p = general_->Control<TxComponentEditorOpenPicker>("PlotLogFileNamePicker")) p->FileName = plot->LogFileName();
  UpdateLogControls();
}

// Brings the log controls in line with the plot's actual state, not with the button last clicked.
// Apply calls it after a full commit, and the log actions call it even when their command failed.
void TxPlotEditorControlPage::UpdateLogControls() {
  TxPlotComponent* plot = Plot();
  if (!plot) return;
  const bool logging = plot->LoggingActive();
  TxPlotEditorBinding& b = *general_;
  if (auto* w = b.Widget("PlotLogActivateButton")) w->setEnabled(!logging);
  if (auto* w = b.Widget("PlotLogDeactivateButton")) w->setEnabled(logging);
  // Disabled without clearing: the name stays in view while the log runs.
  if (auto* edit = b.Control<TxComponentEditorEdit>("LogFileName")) edit->SetEnabled(!logging);
  if (auto* w = b.Widget("PlotLogFileNamePicker")) w->setEnabled(!logging);
}

// Writes the page into the plot and reports whether that happened. The order matters: the title's
// numbers are checked before anything is written, then the general rows are committed, and the
// title rows follow only if that succeeded. With a bad title margin, for example, the general rows
// are not written either.
bool TxPlotEditorControlPage::Apply() {
  TxPlotComponent* plot = Plot();
  // Fields never loaded from the plot are not written into it.
  if (!plot || !settings_) return false;
  // A refused number anywhere on the page writes nothing.
  if (!title_->CheckNumbers(*settings_)) return false;
  // While the plot logs, the mask leaves out the log file name and the other general rows are
  // still written. Otherwise the mask is 0 and no row is skipped.
  if (!general_->Commit(*settings_, plot->LoggingActive() ? kLogName : 0u)) return false;
  title_->Commit(*settings_);
  UpdateLogControls();
  return true;
}

// Chooses who applies an edit. If the master manager's editor is this very form, the manager does
// it through ApplyEditor; with no manager, or with one that has another form as its editor, the
// page applies itself.
void TxPlotEditorControlPage::GeneralChanged() {
  if (TxPlotMasterManager* master = form_.MasterManager()) {
    if (master->EditorForm() == &form_)
      master->ApplyEditor();
    else
      Apply();
  } else {
    Apply();
  }
  // Afterwards the picker takes the name from the edit, so its next dialog goes by the name on
  // screen. This happens whether or not the values were accepted.
  auto* edit = general_->Control<TxComponentEditorEdit>("LogFileName");
  if (auto* p = general_->Control<TxComponentEditorOpenPicker>("PlotLogFileNamePicker"); p && edit)
    p->FileName = edit->AsString();
}

// Commits the title rows alone and then has the form reload its label page, so that page shows the
// new title values. A refused commit returns before the reload.
void TxPlotEditorControlPage::TitleChange() {
  TxPlotComponent* plot = Plot();
  // A plot without labels is left alone, as is a page that has no settings object yet.
  if (!plot || !settings_ || plot->LabelCount() == 0) return;
  if (!title_->Commit(*settings_)) return;
  form_.LoadLabelPage();
}

// Reads the title rows back from the plot, leaving the general rows as they are. The label passed
// in is not used: the values come through the settings object, which is created here if the page
// has none.
void TxPlotEditorControlPage::LoadTitle(const TxPlotLabel&) {
  TxPlotComponent* plot = Plot();
  if (!plot) return;
  if (!settings_) settings_ = std::make_unique<TxPlotControlSettings>(*plot);
  title_->Load(*settings_);
}

// Runs a command and shows any failure in an error box; the result tells callers whether to go on
// with what depends on it. Exceptions that are neither Exception nor std::exception pass through.
template <class F>
bool TxPlotEditorControlPage::Run(F&& command) {
  try {
    command();
    return true;
  } catch (const Exception& e) {
    // Exception has a handler of its own, placed first, so that its Message() text is shown and
    // not what().
    MessageDlg(e.Message(), mtError, {mbOK});
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
  return false;
}

void TxPlotEditorControlPage::SaveProperties(const std::string& fileName) {
  // The result of Run is ignored, since nothing follows a save; the user has already seen any
  // error.
  if (TxPlotComponent* plot = Plot()) Run([&] { plot->SavePropertiesToFile(fileName); });
}

namespace {

// Channels holding points that a configuration file does not keep (it asks for fewer
// channels, or names no count and so builds none), the count read as the load reads it. A
// file whose head the load refuses drops nothing here.
int ChannelsWithPointsDropped(const TxPlotComponent& plot, const std::string& fileName) {
  // Stays 0 for a file that names no channel count, so every channel with points then counts as
  // dropped.
  int kept = 0;
  try {
    kept = TxPlotComponent::PlotConfigChannelCount(fileName);
  } catch (const Exception&) {
    // Returning 0 means no question is asked; the load that follows meets the bad file itself and
    // reports it through Run.
    return 0;
  }
  int dropped = 0;
  // Channels are dropped from the end, and each comparison adds 1 or 0. If the plot has 4 channels
  // holding 10, 0, 5 and 7 points and the file keeps 2, channels 2 and 3 are looked at and the
  // result is 2. If the file keeps 4 or more, the loop does not run.
  for (int i = kept; i < plot.ChannelCount(); ++i) dropped += plot.Channel(i)->Count() > 0;
  return dropped;
}

}  // namespace

// Asks first if points would be lost, then loads, then refreshes the form's pages. A refusal
// leaves the plot untouched, and a failed load skips the refresh.
void TxPlotEditorControlPage::LoadProperties(const std::string& fileName) {
  TxPlotComponent* plot = Plot();
  if (!plot) return;
  // The file holds no points: the channels it keeps keep theirs, those it drops lose them.
  if (const int dropped = ChannelsWithPointsDropped(*plot, fileName); dropped > 0) {
    // The wording follows the count: 1 gives "1 channel", 2 gives "2 channels".
    const std::string message = "The file has fewer channels than the plot: " + std::to_string(dropped) +
                                (dropped == 1 ? " channel" : " channels") +
                                " with plotted points will be removed. Load it anyway?";
    // Anything but a clear Yes cancels, including a dialog closed without an answer.
    if (MessageDlg(message, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  }
  // The object pages follow the file; the Control page keeps what it shows.
  if (Run([&] { plot->LoadPropertiesFromFile(fileName); })) form_.RefreshAllPages();
}

void TxPlotEditorControlPage::SaveData(const std::string& fileName) {
  // A write error ends in a message box and does not reach the picker's handler.
  if (TxPlotComponent* plot = Plot()) Run([&] { plot->SaveDataToFile(fileName); });
}

// Replaces the plot's points with those of the file, after a trial read on a temporary plot. All
// of it runs in one Run call, so an exception during the trial leaves before ClearAllData and the
// old points stay.
void TxPlotEditorControlPage::LoadData(const std::string& fileName) {
  TxPlotComponent* plot = Plot();
  if (!plot) return;
  Run([&] {
    // The file is read once on a plot of the same class with as many channels first, so a
    // file that cannot be read does not cost the points the plot holds.
    std::unique_ptr<TComponent> scratch(plot->ClassInfo().CanCreate() ? plot->ClassInfo().Create(nullptr) : nullptr);
    // A class that cannot be created gives no trial plot; the cast then yields nullptr and the
    // file is read straight into the real plot. The temporary plot has no owner, so the unique_ptr
    // is what frees it.
    if (auto* trial = dynamic_cast<TxPlotComponent*>(scratch.get())) {
      while (trial->ChannelCount() < plot->ChannelCount()) trial->AddChannel();
      while (trial->ChannelCount() > plot->ChannelCount()) trial->DeleteChannel(trial->ChannelCount() - 1);
      // The two loops have matched the channel count by now: a new plot with 1 channel gets two
      // more to match a plot with 3. Only one of the loops ever does any work.
      trial->LoadDataFromFile(fileName);
    }
    // Reached only once the trial has read the file without an exception, or when there was no
    // trial.
    plot->ClearAllData();
    // The second read fills the real plot; nothing is copied over from the trial.
    plot->LoadDataFromFile(fileName);
  });
}

void TxPlotEditorControlPage::SaveAnnotations(const std::string& fileName) {
  // Annotations have a file of their own, apart from the properties and the data.
  if (TxPlotComponent* plot = Plot()) Run([&] { plot->SaveAnnotationsToFile(fileName); });
}

void TxPlotEditorControlPage::LoadAnnotations(const std::string& fileName) {
  // Unlike LoadData, this makes no trial read and clears nothing beforehand; the file goes
  // straight to the plot.
  if (TxPlotComponent* plot = Plot()) Run([&] { plot->LoadAnnotationsFromFile(fileName); });
}

// Setting the text alone does not count on the edit to commit it, so GeneralChanged is called
// directly. It applies the page as for a typed name and then hands the edit's text back to the
// picker.
void TxPlotEditorControlPage::ChooseLogFileName(const std::string& fileName) {
  if (auto* edit = general_->Control<TxComponentEditorEdit>("LogFileName"))
    edit->setText(QString::fromStdString(fileName));
  GeneralChanged();
}

// Starts the log, then applies the page only if the start succeeded. Once the plot reports that it
// is logging, Apply leaves the log file name out.
void TxPlotEditorControlPage::ActivateLog() {
  TxPlotComponent* plot = Plot();
  if (!plot) return;
  if (Run([&] { plot->StartLogging(false); })) Apply();
  // Needed besides the call inside Apply, which is not reached if the start failed or a value was
  // refused.
  UpdateLogControls();
}

// Mirror of ActivateLog: once the plot no longer reports logging, Apply writes the log file name
// again with the other rows.
void TxPlotEditorControlPage::DeactivateLog() {
  TxPlotComponent* plot = Plot();
  if (!plot) return;
  if (Run([&] { plot->StopLogging(); })) Apply();
  // Runs on failure too, so the buttons show whether the log is really still running.
  UpdateLogControls();
}
