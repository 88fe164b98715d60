/*
 * Setters mark a pending flag and end in RepaintNow, either directly, from a clock timer or from
 * EndUpdate. The paint that follows clears updateOutstanding_, so the next change can ask again,
 * and reaches PaintToCanvas through Paint and BufferedPaint. Qt key and double-click events are
 * translated into framework-style calls, which run the overridable hooks. The pending flags, the
 * update lock and the held-back timer are shared state: a path that drops the timer must either
 * carry out the pending repaint or be ending the object.
 */
#include "xComponent.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <cmath>
#include <vector>

#include "Application.h"
#include "BitmapFile.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "PlotShapes.h"
#include "PlotText.h"
#include "PropertyNames.h"
#include "PropertyText.h"
#include "QtCanvas.h"
#include "StringList.h"

// Left, Top, Width and Height each pass the other three current values to the virtual SetBounds,
// so an override sees every one of these writes. Enabled reads the control's own disabled mark
// rather than isEnabled(), which would also be false when only a parent is disabled.
const TClassInfo& TxComponent::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxComponent>("TxComponent", &TComponent::StaticClassInfo())
          .Integer("Left", [](const TxComponent& c) { return c.x(); },
                   [](TxComponent& c, int v) { c.SetBounds(v, c.y(), c.width(), c.height()); })
          .Integer("Top", [](const TxComponent& c) { return c.y(); },
                   [](TxComponent& c, int v) { c.SetBounds(c.x(), v, c.width(), c.height()); })
          .Integer("Width", [](const TxComponent& c) { return c.width(); },
                   [](TxComponent& c, int v) { c.SetBounds(c.x(), c.y(), v, c.height()); })
          .Integer("Height", [](const TxComponent& c) { return c.height(); },
                   [](TxComponent& c, int v) { c.SetBounds(c.x(), c.y(), c.width(), v); })
          .Boolean("Enabled", [](const TxComponent& c) { return !c.testAttribute(Qt::WA_ForceDisabled); },
                   &TxComponent::SetEnabled)
          .Default(1)
          .Integer("UpdateFrameRate", &TxComponent::UpdateFrameRate, &TxComponent::SetUpdateFrameRate)
          .Default(60)
          .Boolean("AutoFrameRate", &TxComponent::AutoFrameRate, &TxComponent::SetAutoFrameRate)
          .Default(0)
          .Boolean("OptionSaveAllProperties", &TxComponent::OptionSaveAllProperties,
                   &TxComponent::SetOptionSaveAllProperties)
          .Default(0)
          .Build();
  return info;
}

TxComponent::TxComponent(TComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), backGroundColor_(clBtnFace) {
  // The control paints its whole area itself; nothing is erased first.
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  // Starts the first frame interval at construction, so under the limit even the first repaint can
  // be held back.
  lastRepaintTime_ = DefaultClock().Now();
}

TxComponent::~TxComponent() {
  // The timer's callback captures this and must not fire after the object is gone.
  CancelHeldBackRepaint();
}

// ---- repaint requests ----

void TxComponent::RepaintNow() {
  // With both flags cleared, a held-back timer that fires later finds nothing pending and does
  // nothing.
  pendingChange_ = false;
  pendingFull_ = false;
  // Noted even when no new paint is asked for and while the limit is off, so turning the limit on
  // measures from the latest repaint.
  lastRepaintTime_ = DefaultClock().Now();
  ++repaintCount_;
  if (updateOutstanding_) return;
  // A hidden control gets no paint until it is shown (which paints it whole), so only a
  // request that can be carried out stays outstanding.
  updateOutstanding_ = isVisible() && updatesEnabled();
  ++updateRequestCount_;
  Invalidate();
}

void TxComponent::RepaintWithinFrameRate() {
  // A rate of 0 means no limit, and testing it here also keeps it out of the division below.
  if (autoFrameRate_ && updateFrameRate_ != 0) {
    Clock& clock = DefaultClock();
    const TDateTime now = clock.Now();
    // Times are in days, hence 86400 seconds. At 60 the interval is about 16.67 ms, so a request 5
    // ms after the last repaint waits about 11.67 ms.
    const TDateTime due = lastRepaintTime_ + 1.0 / (updateFrameRate_ * 86400.0);
    if (now <= due) {
      ScheduleHeldBackRepaint(clock, due - now);
      return;
    }
  }
  RepaintNow();
}

void TxComponent::ScheduleHeldBackRepaint(Clock& clock, TDateTime wait) {
  // The timer is ours until it fires (which clears it) or is cancelled: while it is set on this
  // same clock, it is pending, without asking the clock on every request.
  if (heldBackTimer_ != 0 && heldBackClock_ == &clock && heldBackSerial_ == clock.Serial()) return;
  // Reached with a timer set only when the clock or its serial changed; that timer is dropped
  // before a new one starts.
  CancelHeldBackRepaint();
  // Rounded up so the timer does not fire before the interval ends: 11.67 ms becomes 12. A request
  // exactly at the due time has a wait of 0 and gets the minimum of 1 ms.
  const auto ms = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(wait * 86400000.0)));
  heldBackClock_ = &clock;
  heldBackSerial_ = clock.Serial();
  heldBackTimer_ = clock.StartTimer(ms, false, [this] {
    // Cleared first, so that a request made from here on can start a new timer.
    heldBackTimer_ = 0;
    heldBackClock_ = nullptr;
    // A lock in force keeps it pending: EndUpdate makes it.
    if (RepaintPending() && !updating_) RepaintNow();
  });
}

// Leaves the pending flags alone: the repaint is still owed, and SetAutoFrameRate settles it
// through EndUpdate.
void TxComponent::CancelHeldBackRepaint() {
  if (heldBackTimer_ != 0 && heldBackClock_) heldBackClock_->StopTimer(heldBackTimer_);
  heldBackTimer_ = 0;
  heldBackClock_ = nullptr;
}

void TxComponent::RequestOfKind(bool full) {
  (full ? pendingFull_ : pendingChange_) = true;
  // The flag is set before this test, because EndUpdate learns from it that something changed
  // during the lock. Both kinds lead to the same repaint here.
  if (updating_) return;
  if (autoFrameRate_)
    RepaintWithinFrameRate();
  else
    RepaintNow();
}

void TxComponent::RequestRepaint() {
  RequestOfKind(false);
}

void TxComponent::RequestFullRepaint() {
  RequestOfKind(true);
}

void TxComponent::BeginUpdate() {
  updating_ = true;
}

// One call ends the lock however many BeginUpdate calls came before it. Without AutoFrameRate, the
// pending repaint is made at once.
void TxComponent::EndUpdate() {
  updating_ = false;
  if (RepaintPending()) RepaintWithinFrameRate();
}

// ---- properties ----

void TxComponent::SetAutoFrameRate(bool value) {
  if (value == autoFrameRate_) return;
  autoFrameRate_ = value;
  if (value) {
    RequestFullRepaint();
  } else {
    // Without the limit nothing waits for the end of a frame interval: a repaint held back is
    // made now, and no timer stays behind on the clock (which the control may outlive).
    CancelHeldBackRepaint();
    EndUpdate();
  }
}

void TxComponent::SetBorderStyle(TxBevelStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  RequestFullRepaint();
}

// The control keeps ownership: the pointer dies when the cache is switched off or the control is
// destroyed. With a zero width or height the bitmap keeps its earlier size.
TBitmap* TxComponent::BackgroundCache() {
  if (!backgroundCacheEnabled_) return nullptr;
  if (!backgroundCache_) backgroundCache_ = std::make_unique<TBitmap>();
  if (width() > 0 && height() > 0) backgroundCache_->SetSize(width(), height());
  return backgroundCache_.get();
}

void TxComponent::SetBackgroundCacheEnabled(bool value) {
  if (value == backgroundCacheEnabled_) return;
  backgroundCacheEnabled_ = value;
  if (!value) backgroundCache_.reset();
  RequestFullRepaint();
}

// Unlike the other setters it does not compare first, so setting the same value also asks for a
// repaint.
void TxComponent::SetEnabled(bool value) {
  TCustomControl::SetEnabled(value);
  RequestFullRepaint();
}

void TxComponent::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
}

void TxComponent::SetByteProperty(bool value, bool& field, int changeKind) {
  if (value == field) return;
  field = value;
  // The field is stored before the request, so whatever paint follows reads the new value.
  ApplyChangeKind(changeKind);
}

void TxComponent::SetByteProperty(std::uint8_t value, std::uint8_t& field, int changeKind) {
  if (value == field) return;
  field = value;
  ApplyChangeKind(changeKind);
}

void TxComponent::SetIntegerProperty(int value, int& field, int changeKind) {
  if (value == field) return;
  field = value;
  ApplyChangeKind(changeKind);
}

void TxComponent::SetColorProperty(TColor value, TColor& field, int changeKind) {
  if (value == field) return;
  field = value;
  ApplyChangeKind(changeKind);
}

void TxComponent::ApplyChangeKind(int changeKind) {
  if (changeKind == 0)
    RequestRepaint();
  else if (changeKind == 1)
    RequestFullRepaint();
}


std::optional<TTypeKind> TxComponent::FindPropertyKind(const std::string& name) const {
  std::optional<TTypeKind> kind;
  // The walk takes a non-const object; the callback only reads the kind, which keeps this method
  // const in effect.
  auto& self = const_cast<TxComponent&>(*this);
  WalkPublishedProperties(self, "", false, [&](const TPropInfo& p, TPersistent&, const std::string& fullName) {
    if (!SamePropertyName(fullName, name)) return false;
    kind = p.Kind;
    return true;
  });
  return kind;
}

// ---- overridable operations ----

void TxComponent::DrawBackground(TCanvas& canvas, TColor color) {
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = color;
  canvas.FillRect({0, 0, width(), height()});
  // Drawn after the fill, which would otherwise cover it.
  DrawBorder(canvas);
}

void TxComponent::DrawBorder(TCanvas& canvas) {
  if (borderStyle_ == xbsRaised)
    DrawBevel(canvas, {0, 0, width(), height()}, 1);
  else if (borderStyle_ == xbsLowered)
    DrawBevel(canvas, {0, 0, width(), height()}, 0);
}

bool TxComponent::PropertyValueChanged(const std::string&, const TPropVariant&) {
  return false;
}

void TxComponent::GotFocusHook() {
  hasFocus_ = true;
  // Goes straight to the window system, past the update lock, the frame rate and the repaint
  // counters.
  Invalidate();
}

void TxComponent::LostFocusHook() {
  try {
    hasFocus_ = false;
    // Ends a press that was in progress, as the real release may go elsewhere. The point 0, 0 lies
    // inside the control, so a descendant that acts on a release inside must clear its pressed
    // state before calling this base method.
    MouseUpHook(mbLeft, 0, 0, 0);
    Invalidate();
  } catch (const Exception&) {
  }
}

void TxComponent::WantSpecialKeyHook(int&, int&) {}
void TxComponent::KeyUpHook(int&, TShiftState) {}
void TxComponent::KeyDownHook(int&, TShiftState) {}
void TxComponent::KeyPressHook(char&) {}
void TxComponent::MouseDownHook(TMouseButton, TShiftState, int, int) {}
void TxComponent::MouseUpHook(TMouseButton, TShiftState, int, int) {}
void TxComponent::MouseMoveHook(TShiftState, int, int) {}
void TxComponent::DoubleClickHook() {}
bool TxComponent::MouseWheelHook(int, TShiftState, TPoint) {
  return false;
}

void TxComponent::RequestFullRepaintHook() {
  RequestFullRepaint();
}

// ---- properties file ----

void TxComponent::SavePropertiesToFile(const std::string& fileName) {
  try {
    TStringList exclusions;
    exclusions.Add("Name");
    if (!optionSaveAllProperties_) {
      for (const char* name : {"Left", "Top", "Width", "Height", "Align", "Cursor", "ShowHint", "Tag", "Visible",
                               "Enabled", "Hint", "HelpContext"})
        exclusions.Add(name);
    }
    TStringList lines;
    lines.Add("File Type = " + ClassName());
    WriteProperties(*this, "", lines, &exclusions);
    // Writing comes last: a failure while collecting the properties leaves an existing file
    // untouched.
    lines.SaveToFile(fileName);
  } catch (Exception& e) {
    // Changes the caught object and rethrows that same one, so its type survives: "disk full"
    // becomes "Error Saving Properties - disk full".
    e.SetMessage("Error Saving Properties - " + e.Message());
    throw;
  }
}

void TxComponent::LoadPropertiesFromFile(const std::string& fileName) {
  try {
    TStringList lines;
    lines.LoadFromFile(fileName);
    std::string fileType;
    FindValue("File Type", fileType, lines);
    // Taken only once the file has been read, so an unreadable file does not touch the lock.
    BeginUpdate();
    try {
      ReadProperties(*this, "", lines);
    } catch (...) {
      // Releases the lock and repaints for the lines already applied, then lets the outer handler
      // add its prefix.
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (Exception& e) {
    e.SetMessage("Error Loading Properties - " + e.Message());
    throw;
  }
}

// ---- painting ----

bool TxComponent::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      // Qt posts its request for the first paint right after this event.
      showUpdatePosted_ = true;
      paintedWholeSinceShown_ = false;
      break;
    case QEvent::Hide:
      // Once hidden, a later UpdateLater no longer belongs to that showing and must not be
      // dropped.
      showUpdatePosted_ = false;
      break;
    case QEvent::UpdateLater:
      if (showUpdatePosted_) {
        // Only the first such event after a showing can be dropped; later ones go to the base.
        // Returning true ends the handling here, so no paint is asked for.
        showUpdatePosted_ = false;
        // The control was painted whole after it was shown and nothing changed since: a second
        // paint would draw the same again.
        if (paintedWholeSinceShown_ && !updateOutstanding_) return true;
      }
      break;
    default:
      break;
  }
  return TCustomControl::event(event);
}

void TxComponent::paintEvent(QPaintEvent* event) {
  // What changes from here on needs a paint of its own.
  updateOutstanding_ = false;
  // A paint of only part of the area does not count, so the posted request still brings the rest.
  if (showUpdatePosted_ && event->rect().contains(rect())) paintedWholeSinceShown_ = true;
  TCustomControl::paintEvent(event);
}

void TxComponent::Paint() {
  BufferedPaint();
}

void TxComponent::BufferedPaint() {
  if (width() <= 0 || height() <= 0) return;
  try {
    Lock();
    // Created after Lock succeeded, so Unlock runs on each way out from here, exceptions included,
    // but not when Lock itself failed.
    struct Unlocker {
      TxComponent* self;
      ~Unlocker() { self->Unlock(); }
    } unlocker{this};
    // Drawn at the pixels of what it is shown on (a screen scaled 150 % or 200 % has finer
    // pixels than the control's coordinates): text and lines stay sharp.
    const auto* target = dynamic_cast<const TQtCanvas*>(&Canvas());
    const double ratio = target ? target->DevicePixelRatio() : devicePixelRatioF();
    // Size and pixel ratio must both match: moving the window to a screen with another scale needs
    // a new buffer even at the same size.
    if (paintBuffer_ && paintBuffer_->Width() == width() && paintBuffer_->Height() == height() &&
        paintBuffer_->PixelRatio() == ratio)
      paintBuffer_->Erase();
    else
      paintBuffer_ = std::make_unique<TBitmap>(width(), height(), ratio);
    TBitmap& buffer = *paintBuffer_;
    TCanvas& canvas = buffer.Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Pen.Style = psSolid;
    // A drawing failure is handled here, so its message still reaches the screen through the copy
    // below. The outer handler takes failures of the lock, the buffer or the copy.
    try {
      PaintToCanvas(canvas);
    } catch (const Exception& e) {
      canvas.Brush.Style = bsSolid;
      canvas.Brush.Color = clBlack;
      // Covers whatever PaintToCanvas had drawn before it failed.
      canvas.FillRect(ClientRect());
      canvas.Brush.Style = bsClear;
      canvas.Font.Color = clWhite;
      DrawFlaggedText(canvas, e.Message(), ClientRect(), xtfLeft | xtfTop | xtfWordBreak, true, clWhite);
    }
    Canvas().Draw(0, 0, buffer);
  } catch (const Exception&) {
    // The control keeps what its window held.
  }
}

// Draws without the lock, the kept buffer or the screen's pixel ratio. A failure reaches the
// caller instead of becoming text in the image.
std::unique_ptr<TBitmap> TxComponent::PaintToBitmap() {
  auto bitmap = std::make_unique<TBitmap>(width(), height());
  bitmap->Canvas().Brush.Style = bsSolid;
  bitmap->Canvas().Pen.Style = psSolid;
  PaintToCanvas(bitmap->Canvas());
  return bitmap;
}

void TxComponent::ExportBitmap(const std::string& fileName) {
  // The image is complete before the file is touched, so a drawing failure writes nothing.
  const std::unique_ptr<TBitmap> bitmap = PaintToBitmap();
  SaveBitmapFile(bitmap->Image(), fileName);
}

// ---- input ----

void TxComponent::KeyDown(int& key, TShiftState shift) {
  // The framework goes first and takes the key by reference, so the hook sees the value it leaves
  // behind.
  TCustomControl::KeyDown(key, shift);
  try {
    KeyDownHook(key, shift);
  } catch (const Exception&) {
  }
}

void TxComponent::KeyUp(int& key, TShiftState shift) {
  try {
    KeyUpHook(key, shift);
  } catch (const Exception&) {
  }
}

void TxComponent::KeyPress(char& key) {
  try {
    KeyPressHook(key);
  } catch (const Exception&) {
  }
}

// No exception is caught here, unlike in the key methods: one thrown by the hook skips the
// framework's handling and goes to the caller.
void TxComponent::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  MouseDownHook(button, shift, x, y);
  TCustomControl::MouseDown(button, shift, x, y);
}

void TxComponent::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  MouseUpHook(button, shift, x, y);
  TCustomControl::MouseUp(button, shift, x, y);
}

void TxComponent::MouseMove(TShiftState shift, int x, int y) {
  MouseMoveHook(shift, x, y);
  TCustomControl::MouseMove(shift, x, y);
}

void TxComponent::DblClick() {
  DoubleClickHook();
}

void TxComponent::keyPressEvent(QKeyEvent* event) {
  TCustomControl::keyPressEvent(event);
  // The character of the key, as the framework's character message carries it.
  const QString text = event->text();
  // One byte must hold the character: é (233) is passed on, while € (8364) and texts of several
  // characters are not.
  if (text.size() == 1 && text[0].unicode() < 256) {
    char ch = static_cast<char>(text[0].unicode());
    Guarded([&] { KeyPress(ch); });
  }
}

void TxComponent::keyReleaseEvent(QKeyEvent* event) {
  // Qt reports releases while a key is merely held; passing them on would make a held space toggle
  // a check box again and again.
  if (event->isAutoRepeat()) return;
  int key = VirtualKeyOf(event->key());
  TShiftState shift = 0;
  // The modifiers add up in one mask, so Shift with Ctrl gives ssShift | ssCtrl.
  if (event->modifiers() & Qt::ShiftModifier) shift |= ssShift;
  if (event->modifiers() & Qt::AltModifier) shift |= ssAlt;
  if (event->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
  Guarded([&] { KeyUp(key, shift); });
}

// Qt sends the second press of a double click as this event instead of a normal press, so the base
// must still get it after the hook.
void TxComponent::mouseDoubleClickEvent(QMouseEvent* event) {
  Guarded([&] { DblClick(); });
  TCustomControl::mouseDoubleClickEvent(event);
}
