// The axis object's range changes: SetMinSpan with its events, scroll and zoom, the zoom box,
// tracking with its resume values and zoom to fit, and the mouse, wheel and key input that
// moves the range (handed to the sibling axes when MasterUIInput is set). The arithmetic is
// PlotAxisZoom's and PlotAxisTracking's; this file applies it to the axis.
#include <cctype>

#include "PlotAxis.h"
#include "PlotComponent.h"

namespace {

// Equal sizes are settled first, so the loop can index both strings; "XAxis1" and "xaxis1" match.
// The cast to unsigned char matters because std::tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Clears a flag when the scope ends, also when an exception passes.
struct FlagReset {
  bool& flag;
  ~FlagReset() { flag = false; }
};

}  // namespace

// Without an owner the range still changes, but no event is raised. A request that, once adjusted,
// equals the current range ends here without touching either setter.
void TxPlotAxis::SetMinSpan(double min, double span) {
  FinishBlockTracking();  // a range set during a block comes after the values tracked before it
  const TxMinSpan request = MinSpanRequest(ScaleType(), min, span);
  if (request.Min == Min() && request.Span == Span()) return;
  const double oldMin = Min();
  const double oldSpan = Span();
  {
    // The inner scope ends before the events below, so rangeUpdate_ covers just the two setters
    // and is already false when the plot is told.
    rangeUpdate_ = true;
    FlagReset reset{rangeUpdate_};
    SetMin(request.Min);
    SetSpan(request.Span);
  }
  TxPlotComponent* plot = Owner();
  if (!plot) return;
  if (request.Min != oldMin) plot->DoAxisMinChange(this, oldMin, request.Min);
  if (request.Span != oldSpan) plot->DoAxisSpanChange(this, oldSpan, request.Span);
  // Min and Span are read back here rather than taken from the request, so this event reports the
  // range as it stands after the two events above.
  plot->DoAxisMinSpanChange(this, oldMin, oldSpan, Min(), Span());
}

// Channels are matched to the axis by name, ignoring case. With no owner or no matching channel
// nothing is included and the extent is returned as constructed.
TxAxisExtent TxPlotAxis::ChannelExtent(bool fast) const {
  TxAxisExtent extent;
  TxPlotComponent* plot = Owner();
  if (!plot) return extent;
  const bool x = ObjectKind() == xokXAxis;
  for (int i = 0; i < plot->ChannelCount(); ++i) {
    const TxPlotChannelCustom* channel = plot->Channel(i);
    if (!SameName(x ? channel->XAxisName() : channel->YAxisName(), Name())) continue;
    if (fast)
      extent.Include(x ? channel->RunningXMin() : channel->RunningYMin(),
                     x ? channel->RunningXMax() : channel->RunningYMax());
    else
      extent.Include(x ? channel->DisplayXMin() : channel->DisplayYMin(),
                     x ? channel->DisplayXMax() : channel->DisplayYMax());
  }
  return extent;
}

// The leading :: is needed in this and the following wrappers: inside the class the member name
// hides the free function of the same name.
void TxPlotAxis::ScrollAxis(double fraction) { ::ScrollAxis(*this, ScrollLimits(), fraction); }

void TxPlotAxis::ZoomAxisByPower(double power) { ::ZoomAxisByPower(*this, power); }

void TxPlotAxis::ZoomAxis(double factor) { ::ZoomAxis(*this, factor); }

void TxPlotAxis::SetRangeFromPixels(const TRect& rect) { ::SetRangeFromPixels(*this, rect); }

// ---- tracking ----

TxAxisTracking TxPlotAxis::TrackingSettings() const {
  TxAxisTracking tracking;
  tracking.TrackingEnabled = trackingEnabled_;
  tracking.TrackingStyle = trackingStyle_;
  tracking.TrackingIncrementStyle = trackingIncrementStyle_;
  tracking.TrackingAlignFirstStyle = trackingAlignFirstStyle_;
  tracking.TrackingScrollCompressMax = trackingScrollCompressMax_;
  tracking.TrackingSpanMinimum = trackingSpanMinimum_;
  tracking.TrackingMaxMargin = trackingMaxMargin_;
  tracking.TrackingMinMargin = trackingMinMargin_;
  return tracking;
}

// List and increments are replaced together, and the tick pixels are updated last so that this
// happens with the new list in place.
void TxPlotAxis::AdoptTicks(const std::vector<TxPlotTickObject>& ticks, double majorIncrement, double minorIncrement) {
  ticks_.Ticks = ticks;
  ticks_.MajorIncrement = majorIncrement;
  ticks_.MinorIncrement = minorIncrement;
  UpdateTickPixels();
}

// During a block, steps that qualify work on blockRange_, a copy of the range, and raise no axis
// events; FinishBlockTracking later applies the result once. Other steps first apply what is
// pending and then act on the axis itself.
void TxPlotAxis::TrackAxisValueStep(double value) {
  if (BlockStepNeedsOnlyTheRange() && GrowsBlockRangeTo(value)) return;
  // A growth still pending must reach the copy before anything below reads the copy's Min or Max.
  GrowBlockRange();
  const TxAxisTracking tracking = TrackingSettings();
  if (blockTracking_ > 0 && tracking.TrackingEnabled && tracking.TrackingIncrementStyle == xptisMinimum &&
      tracking.TrackingStyle != xptsExpandCollapse && tracking.TrackingStyle != xptsExpandCollapseFast) {
    // Steps that need nothing but the range: taken on the copy (no increments are read).
    if (!blockRange_) {
      // The copy is made on the first such step of a block and takes the whole scale, pixel
      // mapping included. The started flag is copied with it, so the axis keeps its own until the
      // block is applied.
      blockRange_.emplace(Min(), Span(), ScaleType());
      blockRange_->MutableScale() = Scale();
      blockStarted_ = trackingStarted_;
    }
    // Once started, a value inside the range moves no style's range when there are no
    // margins and no minimum span to apply: the common case is a comparison (made again in
    // TrackAxisValue against the interval kept below).
    const auto inside = [&] { return blockStarted_ && (!blockRange_->IsLog() || blockRange_->Min() > 0); };
    if (!(inside() && tracking.TrackingMinMargin == 0 && tracking.TrackingMaxMargin == 0 &&
          tracking.TrackingSpanMinimum == 0 && value >= blockRange_->Min() && value <= blockRange_->Max())) {
      TxAxisTrackingState state{blockStarted_, 0, 0};
      ::TrackAxisValue(*blockRange_, tracking, state, value);
      blockStarted_ = state.TrackingStarted;
    }
    // The condition is evaluated again because the step may have set blockStarted_ or moved the
    // copy's range.
    KeepBlockInterval(inside());
    return;
  }
  FinishBlockTracking();
  // Here the style may need the real increments, unlike the block path, which passes zeros.
  TxAxisTrackingState state{trackingStarted_, MajorIncrement(), MinorIncrement()};
  ::TrackAxisValue(*this, tracking, state, value);
  trackingStarted_ = state.TrackingStarted;
}

// Writes a postponed growth into the copy as minimum and span: blockGrowMin_ 0 and blockGrowTo_
// 150 become SetMinSpan(0, 150). The flag is cleared first, so a second call does nothing.
void TxPlotAxis::GrowBlockRange() {
  if (!blockGrowing_) return;
  blockGrowing_ = false;
  if (blockRange_) blockRange_->SetMinSpan(blockGrowMin_, blockGrowTo_ - blockGrowMin_);
}

// With kept true, blockRange_ must exist, since it is dereferenced. With kept false the interval
// becomes 1 to 0, which no value can lie in, so a comparison against it fails for every value.
void TxPlotAxis::KeepBlockInterval(bool kept) {
  GrowBlockRange();
  blockInsideMin_ = kept ? blockRange_->Min() : 1;
  blockInsideMax_ = kept ? blockRange_->Max() : 0;
}

// Blocks nest by count: with blockTracking_ at 2 the first call only lowers it to 1, and the
// second reaches 0 and applies the range. A call at 0 is ignored.
void TxPlotAxis::EndBlockTracking() {
  if (blockTracking_ == 0 || --blockTracking_ > 0) return;
  FinishBlockTracking();
}

void TxPlotAxis::FinishBlockTracking() {
  GrowBlockRange();
  if (!blockRange_) return;
  KeepBlockInterval(false);
  const double min = blockRange_->Min();
  const double span = blockRange_->Span();
  const bool started = blockStarted_;
  // The copy has to be gone before SetMinSpan, which calls this method first; with the copy still
  // present the two would call each other without end. That is why its values are taken into
  // locals above.
  blockRange_.reset();
  SetMinSpan(min, span);
  trackingStarted_ = started;
}

void TxPlotAxis::AlignToIncrement() {
  ::AlignToIncrement(*this, trackingIncrementStyle_, {trackingStarted_, MajorIncrement(), MinorIncrement()});
}

void TxPlotAxis::ZoomToFit() { ::ZoomToFit(*this, TrackingSettings(), false); }

void TxPlotAxis::ZoomToFitFast() { ::ZoomToFit(*this, TrackingSettings(), true); }

void TxPlotAxis::SetTrackingEnabled(bool value) {
  TxAxisTracking tracking = TrackingSettings();
  TxAxisResumeValues resume{resumeMin_, resumeSpan_, resumeLabelsMinLength_};
  double labelsMinLength = labelsMinLength_;
  // The resume values and label length are worked on as local copies, and the members take them
  // over only when the change is accepted; otherwise they stay as they were and DoChange is not
  // called.
  if (!ChangeTrackingEnabled(*this, tracking, value, restoreValuesOnResume_, resume, labelsMinLength)) return;
  trackingEnabled_ = value;
  resumeMin_ = resume.Min;
  resumeSpan_ = resume.Span;
  resumeLabelsMinLength_ = resume.LabelsMinLength;
  labelsMinLength_ = labelsMinLength;
  DoChange();
}

void TxPlotAxis::SaveResumeValues() {
  const TxAxisResumeValues resume = ::SaveResumeValues(*this, labelsMinLength_);
  resumeMin_ = resume.Min;
  resumeSpan_ = resume.Span;
  resumeLabelsMinLength_ = resume.LabelsMinLength;
}

// ---- input ----

int TxPlotAxis::EffectiveMouseMode() const { return ::EffectiveMouseMode(mouseMode_, ShiftState() & xpsCtrl); }

// The pressed range is kept beside the position so that DoMouseUp can tell whether the whole
// gesture changed anything; lastX_ and lastY_ move on with each drag step.
void TxPlotAxis::DoLeftMouseDown(const TxPlotMouseData& data) {
  if (masterUIInput_ && Owner()) Owner()->MirrorAxisLeftMouseDown(this, data);
  rangeMouseDown_ = true;
  lastX_ = data.X;
  lastY_ = data.Y;
  pressMin_ = Min();
  pressSpan_ = Span();
}

void TxPlotAxis::DoMouseDrag(const TxPlotMouseData& data) {
  if (!rangeMouseDown_) return;
  if (masterUIInput_ && Owner()) Owner()->MirrorAxisMouseDrag(this, data);
  // The flag is tested again because the mirrored call runs other code that may have ended the
  // press.
  if (!rangeMouseDown_ || data.DblClickActive) return;
  if (OnInvalidate) OnInvalidate(this);
  SetTrackingEnabled(false);
  const double fraction = DragFraction(scale_, lastX_, lastY_, data.X, data.Y);
  DragStep(*this, ScrollLimits(), EffectiveMouseMode(), fraction);
  // Each step is measured from the previous position: a press at 100 dragged to 110 and then 125
  // gives steps of 10 and 15, not 10 and 25.
  lastX_ = data.X;
  lastY_ = data.Y;
}

void TxPlotAxis::DoMouseUp(const TxPlotMouseData& data) {
  if (!rangeMouseDown_) return;
  // The flag stays set while the siblings and the plot are called, and is cleared on every way
  // out, including the return without an owner.
  FlagReset reset{rangeMouseDown_};
  if (masterUIInput_ && Owner()) Owner()->MirrorAxisMouseUp(this, data);
  TxPlotComponent* plot = Owner();
  if (!plot) return;
  if (HitTest(data)) plot->DoObjectClick(this);
  if (Min() != pressMin_ || Span() != pressSpan_)
    plot->DoAxisMinSpanChangeFinished(this, pressMin_, pressSpan_, Min(), Span());
}

bool TxPlotAxis::DoMouseWheel(int wheelDelta, std::uint8_t shift, int x, int y) {
  if (wheelDelta == 0) return true;
  SetTrackingEnabled(false);
  if (masterUIInput_ && Owner()) Owner()->MirrorAxisMouseWheel(this, wheelDelta, shift, x, y);
  // The mode comes from the shift state delivered with this event, whereas a drag asks
  // ShiftState() at each step.
  WheelStep(*this, ScrollLimits(), ::EffectiveMouseMode(mouseMode_, shift & xpsCtrl), wheelDelta);
  return true;
}

void TxPlotAxis::KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) {
  TxPlotLayoutObject::KeyDown(key, shift, menu);
  if (masterUIInput_ && Owner()) Owner()->MirrorAxisKeyDown(this, key, shift);
  SetTrackingEnabled(false);
  // Taken after the base class, the siblings and the tracking switch have run, so the finished
  // event below reflects only what follows. These fields are shared with the mouse press and
  // overwrite its values.
  pressMin_ = Min();
  pressSpan_ = Span();
  if (KeyStepSize(key) != 0) {
    if (OnInvalidate) OnInvalidate(this);
    KeyStep(*this, ScrollLimits(), mouseMode_, key);
  }
  if ((Min() != pressMin_ || Span() != pressSpan_) && Owner())
    Owner()->DoAxisMinSpanChangeFinished(this, pressMin_, pressSpan_, Min(), Span());
}
