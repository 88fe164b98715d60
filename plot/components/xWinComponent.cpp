#include "xWinComponent.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "Application.h"
#include "Controls.h"
#include "Exceptions.h"
#include "Filer.h"
#include "FloatFormat.h"
#include "PropertyNames.h"
#include "ShortCut.h"
#include "StrConvert.h"
#include "Timer.h"

namespace {

std::string TrimmedText(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string TextOf(const TPropVariant& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return IntToStr(*i);
  if (const auto* d = std::get_if<double>(&value)) return FloatToStr(*d);
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  return "";
}

constexpr int kVkApplication = 0x5D;

TShiftState ShiftOf(Qt::KeyboardModifiers mods) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

void SetOrdinalChecked(const TPropInfo& p, TPersistent& object, std::int64_t v) {
  const bool inRange = p.Kind == tkSet ? (static_cast<std::uint64_t>(v) & ~p.SetMask()) == 0
                                       : v >= p.MinValue && v <= p.MaxValue;
  if (!inRange) throw EConvertError("'" + IntToStr(v) + "' is not a valid value for " + p.Name);
  p.SetOrdinal(object, v);
}

}  // namespace

const TClassInfo& TxWinComponent::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TxWinComponent>("TxWinComponent", &TxComponent::StaticClassInfo())
                                     .Method("OnNewOPCData")
                                     .Method("OnBeforeNewOPCData")
                                     .Build();
  return info;
}

TxWinComponent::TxWinComponent(TComponent* owner, QWidget* parent)
    : TxComponent(owner, parent),
      opcItems_(std::make_unique<TxOPCItemManager>(
          this, [this] { return IsDesigning(); }, [this](TxOPCItem& item) { ApplyOPCItemData(item); },
          [this](const std::string& name) { return FindPropertyKind(name); })),
      timer_(std::make_unique<TTimer>()) {
  timer_->SetEnabled(false);
  timer_->SetOnTimer([this] { TimerTick(); });
}

TxWinComponent::~TxWinComponent() {
  Destroying();
  transparencyBitmap_.reset();
  opcItems_.reset();
  StopTimer();
  timer_.reset();
}

// ---- timer ----

void TxWinComponent::StartTimer(int initialDelay, int interval) {
  if (timerRunning_) return;
  timerInterval_ = interval;
  if (initialDelay != 0) {
    firstShot_ = true;
    timer_->SetInterval(initialDelay);
  } else if (interval != 0) {
    firstShot_ = false;
    timer_->SetInterval(interval);
  } else {
    return;
  }
  timerRunning_ = true;
  timer_->SetEnabled(true);
}

void TxWinComponent::StopTimer() {
  if (!timerRunning_) return;
  timer_->SetEnabled(false);
  timerRunning_ = false;
  firstShot_ = false;
}

void TxWinComponent::TimerTick() {
  if (firstShot_) {
    firstShot_ = false;
    if (timerInterval_ != 0)
      timer_->SetInterval(timerInterval_);
    else
      StopTimer();
  }
  if (OnTimer) OnTimer(this);
}

// ---- transparency ----

void TxWinComponent::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  if (value) {
    if (!transparencyBitmap_) transparencyBitmap_ = std::make_unique<TBitmap>(width(), height());
    TransparencyRefresh();
  } else {
    transparencyBitmap_.reset();
    capturePending_ = false;
  }
  RequestFullRepaint();
}

void TxWinComponent::TransparencyRefresh() {
  if (!transparent_ || capturePending_) return;
  capturePending_ = true;
  RequestFullRepaint();
}

void TxWinComponent::DrawBackground(TCanvas& canvas, TColor color) {
  if (!transparent_) {
    TxComponent::DrawBackground(canvas, color);
    return;
  }
  if (!transparencyBitmap_) transparencyBitmap_ = std::make_unique<TBitmap>(width(), height());
  if (capturePending_) CaptureParentImage();
  canvas.Draw(0, 0, *transparencyBitmap_);
}

void TxWinComponent::CaptureParentImage() {
  QWidget* parent = parentWidget();
  const int w = width(), h = height();
  const QRegion visible = isVisible() ? visibleRegion() : QRegion();
  const bool seen = parent && visible.contains(QPoint(5, 5)) && visible.contains(QPoint(w - 5, 5)) &&
                    visible.contains(QPoint(5, h - 5)) && visible.contains(QPoint(w - 5, h - 5));
  if (!seen) {
    // Tried again at the next paint.
    transparencyBitmap_->Canvas().Brush.Style = bsSolid;
    transparencyBitmap_->Canvas().Brush.Color = BackGroundColor();
    transparencyBitmap_->Canvas().FillRect({0, 0, w, h});
    return;
  }
  // What the parent draws under the control, without its children.
  // At the screen's pixels, as the control's own paint is drawn.
  const double ratio = devicePixelRatioF();
  QImage under(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)), QImage::Format_RGB32);
  under.setDevicePixelRatio(ratio);
  under.fill(Qt::white);
  parent->render(&under, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
  transparencyBitmap_->SetImage(under);
  capturePending_ = false;
}

void TxWinComponent::RequestFullRepaintHook() {
  TxComponent::RequestFullRepaintHook();
  TransparencyRefresh();
}

void TxWinComponent::SetBounds(int left, int top, int width, int height) {
  if (left == x() && top == y() && width == this->width() && height == this->height()) return;
  TxComponent::SetBounds(left, top, width, height);
  const bool positive = width > 0 && height > 0;
  if (transparencyBitmap_ && positive) transparencyBitmap_->SetSize(width, height);
  TransparencyRefresh();
  RequestFullRepaint();
}

// ---- OPC items ----

bool TxWinComponent::ApplyOPCValueHook(const std::string&, const TPropVariant&) {
  return false;
}

void TxWinComponent::ApplyOPCItemData(TxOPCItem& item) {
  if (item.PropertyName().empty()) return;
  const int index = opcItems_->IndexOf(item);
  TPropVariant data = item.Value;
  if (OnBeforeNewOPCData) OnBeforeNewOPCData(index, data);
  applying_ = true;
  try {
    if (item.QualityGood() && !ApplyOPCValueHook(item.PropertyName(), data))
      SetPropertyByPath(*this, "", data, item.PropertyName());
  } catch (...) {
    applying_ = false;
    throw;
  }
  applying_ = false;
  if (OnNewOPCData) OnNewOPCData(index);
}

void TxWinComponent::SetPropertyByPath(TPersistent& object, const std::string& prefix, const TPropVariant& value,
                                       const std::string& targetName) {
  const std::string text = TextOf(value);
  WalkPublishedProperties(object, TrimmedText(prefix), true,
                          [&](const TPropInfo& p, TPersistent& owner, const std::string& fullName) {
                            if (p.Kind == tkClass || !SamePropertyName(fullName, targetName)) return false;
                            switch (p.Kind) {
                              case tkInteger:
                              case tkChar:
                              case tkSet: SetOrdinalChecked(p, owner, StrToInt64(text)); break;
                              case tkEnumeration: {
                                std::string t = text;
                                std::string upper = TrimmedText(t);
                                std::transform(upper.begin(), upper.end(), upper.begin(),
                                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                                if (upper == "TRUE") t = "1";
                                if (upper == "FALSE") t = "0";
                                if (p.MinValue == 0 && p.MaxValue == 1 && t != "0") t = "1";
                                SetOrdinalChecked(p, owner, StrToInt64(t));
                                break;
                              }
                              case tkFloat: p.SetFloat(owner, StrToFloat(text)); break;
                              case tkString: p.SetString(owner, text); break;
                              default: break;
                            }
                            return false;  // every match is set
                          });
}

bool TxWinComponent::PropertyValueChanged(const std::string& propertyName, const TPropVariant& value) {
  if (applying_) {
    // The value came from OPC: it is not written back.
    applying_ = false;
    return false;
  }
  bool any = false;
  for (int i = 0; i < opcItems_->Count(); ++i) {
    TxOPCItem& item = opcItems_->Item(i);
    if (item.Active() && SamePropertyName(item.PropertyName(), propertyName)) {
      item.WriteData(value);
      any = true;
    }
  }
  return any;
}

void TxWinComponent::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "OPCItems", [this](TReader& reader) { opcItems_->ReadItems(reader); },
      [this](TWriter& writer) { opcItems_->WriteItems(writer); }, opcItems_->HasItems());
  TxComponent::DefineProperties(filer);
}

void TxWinComponent::Lock() {
  if (!IsDestroying()) lock_.lock();
}

void TxWinComponent::Unlock() {
  if (!IsDestroying()) lock_.unlock();
}

// ---- input ----

void TxWinComponent::KeyDown(int& key, TShiftState shift) {
  try {
    TxComponent::KeyDown(key, shift);
  } catch (const Exception&) {
  }
}

void TxWinComponent::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  try {
    TxComponent::MouseDown(button, shift, x, y);
  } catch (const Exception&) {
  }
}

void TxWinComponent::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  try {
    TxComponent::MouseUp(button, shift, x, y);
  } catch (const Exception&) {
  }
}

void TxWinComponent::MouseMove(TShiftState shift, int x, int y) {
  try {
    TxComponent::MouseMove(shift, x, y);
  } catch (const Exception&) {
  }
}

void TxWinComponent::DblClick() {
  try {
    TxComponent::DblClick();
  } catch (const Exception&) {
  }
}

bool TxWinComponent::UsesKeyHook(int key, TShiftState shift) {
  // The keys typed or navigated with; Ctrl and Alt combinations and the function keys are the
  // window's shortcuts and mnemonics unless the control claims them.
  const bool functionKey = key >= VK_F1 && key <= VK_F24;
  int result = (shift & (ssCtrl | ssAlt)) == 0 && !functionKey ? 1 : 0;
  WantSpecialKeyHook(key, result);
  return result != 0;
}

bool TxWinComponent::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // A key the control uses stays with it even where the window has a shortcut on it; any
    // other goes on to the window's shortcuts (and comes back as a key press when none takes it).
    auto* key = static_cast<QKeyEvent*>(e);
    const int code = VirtualKeyOf(key->key());
    bool uses = true;
    Guarded([&] { uses = UsesKeyHook(code, ShiftOf(key->modifiers())); });
    e->setAccepted(uses);
    return true;
  }
  return TxComponent::event(e);
}

bool TxWinComponent::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab move on to the next or previous control of the window, as everywhere
  // else, unless the control keeps them for itself just now (never for good: it would trap the
  // keyboard).
  bool keep = false;
  Guarded([&] { keep = WantsTabHook(); });
  if (keep) return false;  // the key goes on to the control's key handling
  return TxComponent::focusNextPrevChild(next);
}

void TxWinComponent::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Menu) {
    // The context-menu key has no key code of the framework's; it is the application key.
    int key = kVkApplication;
    Guarded([&] { KeyDown(key, ShiftOf(e->modifiers())); });
    e->accept();
    return;
  }
  TxComponent::keyPressEvent(e);
  // Escape that the control neither used up nor claims goes on to its window (a dialog's
  // Escape closes it); every other key stays with the control.
  if (e->key() == Qt::Key_Escape && !e->isAccepted()) {
    bool claimed = false;
    Guarded([&] {
      int key = VK_ESCAPE;
      int result = 0;
      WantSpecialKeyHook(key, result);
      claimed = result != 0;
    });
    if (!claimed) return;
  }
  e->accept();
}

void TxWinComponent::focusInEvent(QFocusEvent* e) {
  Guarded([this] { GotFocusHook(); });
  TxComponent::focusInEvent(e);
}

void TxWinComponent::focusOutEvent(QFocusEvent* e) {
  Guarded([this] { LostFocusHook(); });
  TxComponent::focusOutEvent(e);
}

void TxWinComponent::wheelEvent(QWheelEvent* e) {
  bool handled = false;
  const QPoint global = e->globalPosition().toPoint();
  Guarded([&] { handled = MouseWheelHook(e->angleDelta().y(), ShiftOf(e->modifiers()), {global.x(), global.y()}); });
  e->setAccepted(handled);
}

void TxWinComponent::changeEvent(QEvent* e) {
  TxComponent::changeEvent(e);
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
    Guarded([this] { RequestFullRepaint(); });
}

void TxWinComponent::moveEvent(QMoveEvent* e) {
  TxComponent::moveEvent(e);
  Guarded([this] { TransparencyRefresh(); });
}
