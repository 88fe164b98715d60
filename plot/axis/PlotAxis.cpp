/*
 * Implements the axis behaviour shared by the X and Y kinds: published properties, range changes,
 * references to other axes by name, measuring and mouse input. The range and the value-to-pixel
 * mapping live in scale_, and setters that change something end in DoChange. Before ticks can be
 * placed, CalcGeometry measures the labels and gives the scale its pixel extent; GenerateAxisTicks
 * does this itself and then fills ticks_, while UpdateTickPixels only moves ticks that exist
 * already. Text formatting works on a settings copy made by TextFormat, and a measured label
 * length gets back into the axis only through AdoptMeasuredLength. The measuring methods change
 * the canvas font and do not restore it.
 */
#include "PlotAxis.h"

#include <algorithm>

#include "Filer.h"
#include "PlotAxisSizes.h"
#include "PlotComponent.h"
#include "PlotText.h"
#include "Reader.h"
#include "Screen.h"
#include "Writer.h"
#include "PlotGeometry.h"

namespace {

// Upper bound for DesiredIncrement. It is finite, so an infinite input is stored as 1e300.
constexpr double kHuge = 1e300;

using plotgeom::Turned;

}  // namespace

TxPlotAxis::TxPlotAxis(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                       TxPlotNotify onRename)
    : TxPlotLayoutObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  labelsFont_.SetColor(0xFFFFFF);
  titleFont_.SetColor(0xFFFFFF);
  titleFont_.SetName("Arial");
  titleFont_.SetSize(10);
  titleFont_.SetStyle(fsBold);
  // Hooked up after the fonts have their starting values, so setting those does not call DoChange
  // during construction. The handlers capture this and are therefore tied to this object's
  // address.
  labelsFont_.OnChange = [this] { DoChange(); };
  titleFont_.OnChange = [this] { DoChange(); };
}

const TClassInfo& TxPlotAxis::StaticClassInfo() {
  using A = TxPlotAxis;
  // Shared by the label, cursor and legend properties, so the three accept the same format names.
  const std::vector<std::string> textFormats = {"xptfValue",     "xptfExponent",   "xptfPrefix",
                                                "xptfDateTime",  "xptfPrice32nds", "xptfThousands"};
  const std::vector<std::string> precisionStyles = {"xpsSignificantDigits", "xpsFixedDecimalPoints"};
  // Built once, on the first call. TrackingStyle and TrackingAlignFirstStyle carry no Default
  // because the X and Y constructors start them with different values, so no single default would
  // fit both kinds. A Default given here should agree with the field's starting value.
  static const TClassInfo info =
      TClassBuilder<A>("TxPlotAxis", &TxPlotLayoutObject::StaticClassInfo())
          .Boolean("ForceStacking", &A::ForceStacking, &A::SetForceStacking).Default(0)
          .Float("Span", &A::Span, &A::SetSpan)
          .Float("Min", &A::Min, &A::SetMin)
          .Boolean("ReverseScale", &A::ReverseScale, &A::SetReverseScale).Default(0)
          .Integer("InnerMargin", &A::InnerMargin, &A::SetInnerMargin).Default(5)
          .Integer("OuterMargin", &A::OuterMargin, &A::SetOuterMargin).Default(5)
          .Float("StackingEndsMargin", &A::StackingEndsMargin, &A::SetStackingEndsMargin)
          .Integer("MinorLength", &A::MinorLength, &A::SetMinorLength).Default(3)
          .Integer("MajorLength", &A::MajorLength, &A::SetMajorLength).Default(7)
          .Integer("MinorCount", &A::MinorCount, &A::SetMinorCount).Default(1)
          .Boolean("LabelsVisible", &A::LabelsVisible, &A::SetLabelsVisible).Default(1)
          .Float("LabelsMargin", &A::LabelsMargin, &A::SetLabelsMargin)
          .Integer("LabelsPrecision", &A::LabelsPrecision, &A::SetLabelsPrecision).Default(3)
          .Enumeration("LabelsPrecisionStyle", precisionStyles, &A::LabelsPrecisionStyle, &A::SetLabelsPrecisionStyle)
          .Default(xpsSignificantDigits)
          .Object("LabelsFont", &A::LabelsFont, &A::SetLabelsFont)
          .Float("LabelsMinLength", &A::LabelsMinLength, &A::SetLabelsMinLength)
          .Boolean("LabelsMinLengthAutoAdjust", &A::LabelsMinLengthAutoAdjust, &A::SetLabelsMinLengthAutoAdjust)
          .Default(0)
          .Float("LabelSeparation", &A::LabelSeparation, &A::SetLabelSeparation)
          .Float("TitleMargin", &A::TitleMargin, &A::SetTitleMargin)
          .Object("TitleFont", &A::TitleFont, &A::SetTitleFont)
          .Boolean("TitleShow", &A::TitleShow, &A::SetTitleShow).Default(0)
          .String("Title", &A::Title, &A::SetTitle)
          .Boolean("TitleRotated", &A::TitleRotated, &A::SetTitleRotated).Default(0)
          .Boolean("ScaleLineShow", &A::ScaleLineShow, &A::SetScaleLineShow).Default(1)
          .Integer("ScaleLinesColor", &A::ScaleLinesColor, &A::SetScaleLinesColor).Default(0xFFFFFF)
          .Boolean("TrackingEnabled", &A::TrackingEnabled, &A::SetTrackingEnabled).Default(1)
          .Enumeration("TrackingStyle",
                       {"xptsScaleMinMax", "xptsScaleMax", "xptsScaleMin", "xptsScrollSmooth", "xptsScrollPage",
                        "xptsExpandCollapse", "xptsExpandCollapseFast", "xptsExpandMinMax"},
                       &A::TrackingStyle, &A::SetTrackingStyle)
          .Enumeration("TrackingIncrementStyle", {"xptisMinimum", "xptisMajor", "xptisMinor"},
                       &A::TrackingIncrementStyle, &A::SetTrackingIncrementStyle)
          .Default(xptisMinimum)
          .Float("TrackingScrollCompressMax", &A::TrackingScrollCompressMax, &A::SetTrackingScrollCompressMax)
          .Float("TrackingSpanMinimum", &A::TrackingSpanMinimum, &A::SetTrackingSpanMinimum)
          .Float("TrackingMaxMargin", &A::TrackingMaxMargin, &A::SetTrackingMaxMargin)
          .Float("TrackingMinMargin", &A::TrackingMinMargin, &A::SetTrackingMinMargin)
          .Enumeration("TrackingAlignFirstStyle", {"xpafsMin", "xpafsMax", "xpafsAuto", "xpafsNone"},
                       &A::TrackingAlignFirstStyle, &A::SetTrackingAlignFirstStyle)
          .Enumeration("ScaleType", {"xpstLinear", "xpstLog10"}, &A::ScaleType, &A::SetScaleType)
          .Default(static_cast<int>(TxPlotScaleType::xpstLinear))
          .String("DateTimeFormat", &A::DateTimeFormat, &A::SetDateTimeFormat)
          .Enumeration("LabelsFormatStyle", textFormats, &A::LabelsFormatStyle, &A::SetLabelsFormatStyle)
          .Default(xptfValue)
          .Float("DesiredIncrement", &A::DesiredIncrement, &A::SetDesiredIncrement)
          .Float("CursorScaler", &A::CursorScaler, &A::SetCursorScaler)
          .Boolean("RestoreValuesOnResume", &A::RestoreValuesOnResume, &A::SetRestoreValuesOnResume).Default(1)
          .Float("ScrollMin", &A::ScrollMin, &A::SetScrollMin)
          .Float("ScrollMax", &A::ScrollMax, &A::SetScrollMax)
          .Boolean("ScrollMinMaxEnabled", &A::ScrollMinMaxEnabled, &A::SetScrollMinMaxEnabled).Default(0)
          .Boolean("MasterUIInput", &A::MasterUIInput, &A::SetMasterUIInput).Default(0)
          .Float("DesiredStart", &A::DesiredStart, &A::SetDesiredStart)
          .Enumeration("CartesianStyle", {"xpcsNone", "xpcsMaster", "xpcsChild"}, &A::CartesianStyle,
                       &A::SetCartesianStyle)
          .Default(xpcsNone)
          .Float("CartesianChildRefValue", &A::CartesianChildRefValue, &A::SetCartesianChildRefValue)
          .String("CartesianChildRefAxisName", &A::CartesianChildRefAxisName, &A::SetCartesianChildRefAxisName)
          .Boolean("GridLinesVisible", &A::GridLinesVisible, &A::SetGridLinesVisible).Default(1)
          .Boolean("ScaleLinesShow", &A::ScaleLinesShow, &A::SetScaleLinesShow).Default(1)
          .Boolean("CursorUseDefaultFormat", &A::CursorUseDefaultFormat, &A::SetCursorUseDefaultFormat).Default(1)
          .String("CursorDateTimeFormat", &A::CursorDateTimeFormat, &A::SetCursorDateTimeFormat)
          .Enumeration("CursorFormatStyle", textFormats, &A::CursorFormatStyle, &A::SetCursorFormatStyle)
          .Default(xptfValue)
          .Enumeration("CursorPrecisionStyle", precisionStyles, &A::CursorPrecisionStyle, &A::SetCursorPrecisionStyle)
          .Default(xpsSignificantDigits)
          .Integer("CursorPrecision", &A::CursorPrecision, &A::SetCursorPrecision).Default(3)
          .Boolean("CursorMinLengthAutoAdjust", &A::CursorMinLengthAutoAdjust, &A::SetCursorMinLengthAutoAdjust)
          .Default(0)
          .Float("CursorMinLength", &A::CursorMinLength, &A::SetCursorMinLength)
          .Boolean("LegendUseDefaultFormat", &A::LegendUseDefaultFormat, &A::SetLegendUseDefaultFormat).Default(1)
          .Enumeration("LegendFormatStyle", textFormats, &A::LegendFormatStyle, &A::SetLegendFormatStyle)
          .Default(xptfValue)
          .String("LegendDateTimeFormat", &A::LegendDateTimeFormat, &A::SetLegendDateTimeFormat)
          .Enumeration("LegendPrecisionStyle", precisionStyles, &A::LegendPrecisionStyle, &A::SetLegendPrecisionStyle)
          .Default(xpsSignificantDigits)
          .Integer("LegendPrecision", &A::LegendPrecision, &A::SetLegendPrecision).Default(3)
          .Float("LegendMinLength", &A::LegendMinLength, &A::SetLegendMinLength)
          .Boolean("LegendMinLengthAutoAdjust", &A::LegendMinLengthAutoAdjust, &A::SetLegendMinLengthAutoAdjust)
          .Default(0)
          .String("AlignRefAxisName", &A::AlignRefAxisName, &A::SetAlignRefAxisName)
          .Enumeration("LabelsRotation", {"ira000", "ira090", "ira180", "ira270"}, &A::LabelsRotation,
                       &A::SetLabelsRotation)
          .Default(ira000)
          .Build();
  return info;
}

// ---- range ----

void TxPlotAxis::SetSpan(double value) {
  // Comes before the old span is read, so whatever finishing does to the range is already part of
  // oldSpan and is not reported as an effect of this setter.
  FinishBlockTracking();
  const double oldSpan = Span();
  // When the scale answers false the call ends here, with neither a change notice nor an owner
  // event.
  if (!scale_.SetSpan(value)) return;
  DoChange();
  // While rangeUpdate_ is set the axis still announces its change, but the owner's range events
  // are held back. An axis without an owner stops here too.
  if (rangeUpdate_ || !Owner()) return;
  // The new value is read back from the scale rather than taken from the argument, so the owner
  // hears what is really in force. With Min 0 and a span going from 100 to 50, the owner gets
  // (100, 50) and then the combined event (0, 100, 0, 50): old min, old span, new min, new span.
  Owner()->DoAxisSpanChange(this, oldSpan, Span());
  Owner()->DoAxisMinSpanChange(this, Min(), oldSpan, Min(), Span());
}

void TxPlotAxis::SetMin(double value) {
  FinishBlockTracking();
  const double oldMin = Min();
  if (!scale_.SetMin(value)) return;
  DoChange();
  // Same gate as in SetSpan: DoChange has already run, only the owner's events are skipped.
  if (rangeUpdate_ || !Owner()) return;
  // The single event goes first and the combined one second. Moving Min from 0 to 10 with a span
  // of 100 reports (0, 10) and then (0, 100, 10, 100).
  Owner()->DoAxisMinChange(this, oldMin, Min());
  Owner()->DoAxisMinSpanChange(this, oldMin, Span(), Min(), Span());
}

void TxPlotAxis::SetScaleType(TxPlotScaleType value) {
  FinishBlockTracking();
  // A new scale type is announced through DoChange only; no range event is sent to the owner from
  // here.
  if (!scale_.SetScaleType(value)) return;
  DoChange();
}

void TxPlotAxis::SetReverseScale(bool value) {
  // The scale's setter gives no answer to test, unlike those for span, min and type, so the
  // comparison is made here to avoid a needless DoChange.
  if (value == scale_.ReverseScale()) return;
  scale_.SetReverseScale(value);
  DoChange();
}

void TxPlotAxis::SetDesiredIncrement(double value) {
  // Negative input becomes 0 and anything above the bound becomes the bound: -5 is stored as 0,
  // 2.5 stays 2.5.
  StoreAndChange(std::clamp(value, 0.0, kHuge), desiredIncrement_);
}

// ---- references ----

void TxPlotAxis::SetCartesianChildRefAxisName(const std::string& value) {
  if (value == cartesianRefName_) return;
  cartesianRefName_ = value;
  // Drops the axis found under the old name. The new name is looked up only when
  // CartesianChildRefAxis is next called, so it may be set before the axis it names exists.
  cartesianRef_ = nullptr;
  DoChange();
}

void TxPlotAxis::SetAlignRefAxisName(const std::string& value) {
  if (value == alignRefName_) return;
  alignRefName_ = value;
  // Forgets the resolved axis for the same reason as the Cartesian reference; AlignRefAxis looks
  // the new name up on demand.
  alignRef_ = nullptr;
  DoChange();
}

TxPlotAxis* TxPlotAxis::CartesianChildRefAxis() {
  // Resolves the name on first use and caches the result. A lookup that yields null is not
  // remembered as a failure, so the next call tries again.
  if (!cartesianRef_ && Owner()) {
    // A Cartesian reference crosses over to the other kind: an X axis looks among the Y axes, and
    // a Y axis among the X axes.
    if (ObjectKind() == xokXAxis)
      cartesianRef_ = Owner()->YAxisByName(cartesianRefName_);
    else
      cartesianRef_ = Owner()->XAxisByName(cartesianRefName_);
  }
  return cartesianRef_;
}

TxPlotAxis* TxPlotAxis::AlignRefAxis() {
  if (!alignRef_ && Owner()) {
    // An alignment reference stays within its own kind, the reverse of the choice made for the
    // Cartesian reference.
    if (ObjectKind() == xokXAxis)
      alignRef_ = Owner()->XAxisByName(alignRefName_);
    else
      alignRef_ = Owner()->YAxisByName(alignRefName_);
  }
  return alignRef_;
}

void TxPlotAxis::ObjectRemoved(TxPlotObject* object) {
  // The cached pointers do not own their axes, so they must be cleared when an axis goes or they
  // would dangle. The names are kept, which lets a later axis of the same name be found again.
  if (object == cartesianRef_) cartesianRef_ = nullptr;
  if (object == alignRef_) alignRef_ = nullptr;
}

void TxPlotAxis::ObjectNameChanged(TxPlotObject* object) {
  // The reference stays the same axis under its new name.
  if (!object || object != cartesianRef_) return;
  // Writes the name field directly. Going through SetCartesianChildRefAxisName would also drop the
  // cached pointer and force a new lookup by name.
  StoreAndChange(object->Name(), cartesianRefName_);
}

// ---- geometry and sizes ----

TxAxisTextFormat TxPlotAxis::TextFormat() {
  // A fresh copy of the format fields for each call. Formatters work on this copy, so a minimum
  // length they adjust is lost unless the caller passes the copy to AdoptMeasuredLength, as
  // GenerateAxisTicks and MaxLabelWidth do.
  TxAxisTextFormat format;
  format.LabelsFormatStyle = labelsFormatStyle_;
  format.DateTimeFormat = dateTimeFormat_;
  format.LabelsPrecision = labelsPrecision_;
  format.LabelsPrecisionStyle = labelsPrecisionStyle_;
  format.LabelsMinLength = labelsMinLength_;
  format.LabelsMinLengthAutoAdjust = labelsMinLengthAutoAdjust_;
  format.CursorUseDefaultFormat = cursorUseDefaultFormat_;
  format.CursorFormatStyle = cursorFormatStyle_;
  format.CursorDateTimeFormat = cursorDateTimeFormat_;
  format.CursorPrecision = cursorPrecision_;
  format.CursorPrecisionStyle = cursorPrecisionStyle_;
  format.CursorMinLength = cursorMinLength_;
  format.CursorMinLengthAutoAdjust = cursorMinLengthAutoAdjust_;
  format.LegendUseDefaultFormat = legendUseDefaultFormat_;
  format.LegendFormatStyle = legendFormatStyle_;
  format.LegendDateTimeFormat = legendDateTimeFormat_;
  format.LegendPrecision = legendPrecision_;
  format.LegendPrecisionStyle = legendPrecisionStyle_;
  format.LegendMinLength = legendMinLength_;
  format.LegendMinLengthAutoAdjust = legendMinLengthAutoAdjust_;
  // Set only with an owner, because the callback dereferences Owner() without a test. It captures
  // this, so the returned format must not outlive the axis. Note that the owner's event takes the
  // label before the value.
  if (Owner())
    format.OnCustomizeLabel = [this](double value, std::string& label) {
      Owner()->DoAxisCustomizeLabel(this, label, value);
    };
  return format;
}

TxAxisTickSettings TxPlotAxis::TickSettings() const {
  TxAxisTickSettings settings;
  settings.LabelsRotation = labelsRotation_;
  settings.LabelSeparation = labelSeparation_;
  settings.LabelsVisible = labelsVisible_;
  settings.MinorCount = minorCount_;
  settings.DesiredIncrement = desiredIncrement_;
  settings.DesiredStart = desiredStart_;
  return settings;
}

void TxPlotAxis::GenerateAxisTicks(TCanvas& canvas) {
  // Must run first: it gives scale_ the pixel extent on which the ticker places its ticks.
  CalcGeometry(canvas);
  // Selected again so that the ticker's text measures do not depend on the font the geometry step
  // left on the canvas.
  canvas.Font = labelsFont_.Value();
  const TxAxisTickSettings settings = TickSettings();
  TxAxisTextFormat format = TextFormat();
  TxPlotAxisTicker ticker(scale_, settings, format, ticks_);
  try {
    ticker.GenerateAxisTicks(CanvasTextMeasure(canvas));
  } catch (...) {
    // Keeps the length measured so far even when tick generation fails, then passes the exception
    // on unchanged.
    AdoptMeasuredLength(format);
    throw;
  }
  AdoptMeasuredLength(format);
}

void TxPlotAxis::UpdateTickPixels() {
  // Repositions the existing ticks after the scale has moved, without making new values or labels.
  // A tick that is off the scale keeps its old Pixel, so OnScale has to be checked before Pixel is
  // used.
  for (TxPlotTickObject& tick : ticks_.Ticks) {
    tick.OnScale = scale_.IsOnScale(tick.Value);
    if (tick.OnScale) tick.Pixel = scale_.ValueToPixel(tick.Value);
  }
}

int TxPlotAxis::MaxLabelWidth(TCanvas& canvas) {
  canvas.Font = labelsFont_.Value();
  const TxAxisTickSettings settings = TickSettings();
  TxAxisTextFormat format = TextFormat();
  TxPlotAxisTicker ticker(scale_, settings, format, ticks_);
  const int width = ticker.MaxLabelWidth(CanvasTextMeasure(canvas));
  // Measuring is not free of side effects: the length found here is handed to the axis and can
  // affect how labels are formatted afterwards.
  AdoptMeasuredLength(format);
  return width;
}

std::string TxPlotAxis::FormatLabelValue(double value) {
  // The copy is discarded after formatting, so asking for a single label does not change the
  // axis's own minimum length.
  TxAxisTextFormat format = TextFormat();
  return TxPlotValueFormatter(scale_, format).FormatLabelValue(value);
}

std::string TxPlotAxis::FormatCursorValue(double value) {
  TxAxisTextFormat format = TextFormat();
  return TxPlotValueFormatter(scale_, format).FormatCursorValue(value);
}

std::string TxPlotAxis::FormatLegendValue(double value) {
  TxAxisTextFormat format = TextFormat();
  return TxPlotValueFormatter(scale_, format).FormatLegendValue(value);
}

std::string TxPlotAxis::FormatCursorNumber(double value) {
  TxAxisTextFormat format = TextFormat();
  return TxPlotValueFormatter(scale_, format).FormatCursorNumber(value);
}

int TxPlotAxis::LegendValueWidth(TCanvas& canvas, const TFont& font) {
  // The width is that of the font passed in, not of labelsFont_, and that font stays selected on
  // the canvas after the call.
  canvas.Font = font;
  TxAxisTextFormat format = TextFormat();
  return TxPlotValueFormatter(scale_, format).LegendValueWidth(CanvasTextMeasure(canvas));
}

int TxPlotAxis::CursorValueWidth(TCanvas& canvas, const TFont& font) {
  canvas.Font = font;
  TxAxisTextFormat format = TextFormat();
  return TxPlotValueFormatter(scale_, format).CursorValueWidth(CanvasTextMeasure(canvas));
}

TxPlotAxis::LabelMeasures TxPlotAxis::MeasureLabels(TCanvas& canvas) {
  LabelMeasures labels;
  // Has to precede the height measurement: it selects the labels font on the canvas, and it may
  // update the minimum length that FormatLabelValue uses on the next line.
  labels.WidestLabel = MaxLabelWidth(canvas);
  // This is the height of the label for Min, taken as representative; the other labels are not
  // compared.
  labels.MinLabelHeight = TextBlockHeight(canvas, FormatLabelValue(Min()));
  return labels;
}

void TxPlotAxis::CalcGeometry(TCanvas& canvas) {
  canvas.Font = labelsFont_.Value();
  const bool horizontal = IsHorizontal();
  const LabelMeasures labels = MeasureLabels(canvas);
  // A turned label swaps its width and height. With a widest label of 40 and a height of 12, a
  // horizontal axis reserves for 40 normally and 12 when turned, and a vertical axis for 12
  // normally and 40 when turned.
  const bool turned = Turned(labelsRotation_);
  int gap;
  if (horizontal) {
    int length = 0;
    // Hidden labels count as length 0, so the end gap then comes from the remaining inputs alone.
    if (labelsVisible_) length = turned ? labels.MinLabelHeight : labels.WidestLabel;
    // The width of "0" is measured in the labels font, which MeasureLabels left selected.
    gap = TxPlotAxisScale::HorizontalEndGap(length, MaxLineWidth(canvas, "0"), stackingEndsMargin_, IsCartesian());
  } else {
    const int height = turned ? labels.WidestLabel : labels.MinLabelHeight;
    gap = TxPlotAxisScale::VerticalEndGap(height, TextBlockHeight(canvas, "0"), stackingEndsMargin_, IsCartesian());
  }
  // Combines the axis rectangle, its side and its stacking neighbours with the end gap into the
  // areas stored below.
  const TxAxisGeometry geometry = TxPlotAxisScale::Geometry(GetRect(), horizontal, IsCartesian(), FarSide(),
                                                            StackedBefore(), StackedAfter(), gap);
  side_ = geometry.Side;
  // HitTest answers from this rectangle, so mouse hits follow the last geometry calculation.
  hitRect_ = geometry.Hit;
  // From here on the scale maps values to the new extent. Pixels already stored in ticks_ are not
  // touched; they need GenerateAxisTicks or UpdateTickPixels.
  scale_.SetScaleExtent(geometry.Scale, horizontal);
}

namespace {

// Collects everything AxisRequiredSizes needs, so that the computation itself works on plain
// numbers without axis or canvas. The label measures come from the caller, which has just obtained
// them from MeasureLabels.
TxAxisSizes MeasureAxis(TxPlotAxis& axis, TCanvas& canvas, int widestLabel, int minLabelHeight) {
  TxAxisSizeInput in;
  in.Horizontal = axis.IsHorizontal();
  in.Cartesian = axis.IsCartesian();
  canvas.Font = axis.LabelsFont()->Value();
  in.LabelsVisible = axis.LabelsVisible();
  in.LabelsRotation = axis.LabelsRotation();
  in.WidestLabel = widestLabel;
  in.MinLabelHeight = minLabelHeight;
  // With hidden labels both reference heights keep their initial values and no text is measured.
  if (in.LabelsVisible) {
    in.LetterAHeight = TextBlockHeight(canvas, "A");
    in.XYZHeight = TextBlockHeight(canvas, "XYZ");
  }
  in.LabelsMargin = axis.LabelsMargin();
  in.ScaleLinesShow = axis.ScaleLinesShow();
  in.MinorLength = axis.MinorLength();
  in.MajorLength = axis.MajorLength();
  in.InnerMargin = axis.InnerMargin();
  in.OuterMargin = axis.OuterMargin();
  // A title of blanks only is not drawn, so it takes no room either.
  in.TitleShow = axis.TitleShow() && !TrimText(axis.Title()).empty();
  in.TitleRotated = axis.TitleRotated();
  in.TitleMargin = axis.TitleMargin();
  // A Cartesian axis skips the title measurement even when TitleShow is set.
  if (in.TitleShow && !in.Cartesian) {
    // Selected only after the label heights have been taken, because switching earlier would
    // measure "A" and "XYZ" in the title font.
    canvas.Font = axis.TitleFont()->Value();
    in.TitleHeight = TextBlockHeight(canvas, axis.Title());
    in.TitleWidth = MaxLineWidth(canvas, axis.Title());
  }
  return AxisRequiredSizes(in);
}

}  // namespace

int TxPlotAxis::RequiredThickness(TCanvas& canvas) {
  const LabelMeasures labels = MeasureLabels(canvas);
  const TxAxisSizes sizes = MeasureAxis(*this, canvas, labels.WidestLabel, labels.MinLabelHeight);
  // Both thicknesses are remembered as a side effect, so the stored values are only as recent as
  // the last call of this method.
  requiredThickness_ = sizes.Thickness;
  tickAndLabelThickness_ = sizes.TickAndLabelThickness;
  return sizes.Thickness;
}

int TxPlotAxis::RequiredEndSpace(TCanvas& canvas) {
  // Only labels can need room past the ends, so hidden labels answer 0 at once, without touching
  // the canvas.
  if (!labelsVisible_) return 0;
  const LabelMeasures labels = MeasureLabels(canvas);
  // Uses the same measurement as RequiredThickness but leaves the remembered thicknesses alone.
  return MeasureAxis(*this, canvas, labels.WidestLabel, labels.MinLabelHeight).EndSpace;
}

// ---- input, hint, menu ----

void TxPlotAxis::ObjectFocused(TxPlotObject* object) {
  // Reacts only when another object has gained the focus; an object losing it, or this axis
  // itself, changes nothing here.
  if (!object || object == this || !object->Focused()) return;
  // Several axes can hold the focus together: focusing a second axis with Shift or Ctrl held keeps
  // this one focused. Any other kind of object takes the focus away, whatever keys are down.
  const bool keep = dynamic_cast<TxPlotAxis*>(object) && (ShiftState() & (xpsShift | xpsCtrl));
  if (!keep) SetFocused(false);
}

bool TxPlotAxis::HitTest(const TxPlotMouseData& data) const {
  // Right and Bottom are exclusive: with Left 10 and Right 20, X from 10 to 19 hits. Neighbouring
  // rectangles therefore share no pixel, and an empty one is never hit.
  return data.X >= hitRect_.Left && data.X < hitRect_.Right && data.Y >= hitRect_.Top && data.Y < hitRect_.Bottom;
}

void TxPlotAxis::DoHover(const TxPlotMouseData& data, TxHintData& hint) {
  // The title is offered as a hint only when it is not drawn on the axis. The hint goes 20 pixels
  // above the pointer, so a pointer at Y 100 puts it at 80.
  if (!titleShow_) {
    hint.Text = title_;
    hint.Left = data.X;
    hint.Top = data.Y - 20;
  }
  // The owner is asked last, so it sees the text and position set above and can replace them.
  if (!Owner()) return;
  if (ObjectKind() == xokXAxis)
    Owner()->DoXAxisCustomizeHint(this, hint);
  else
    Owner()->DoYAxisCustomizeHint(this, hint);
}

int TxPlotAxis::GetCursor(int, int) {
  switch (mouseMode_) {
    case 0: return crHandPoint;
    // The arrows follow the direction of the axis: left-right when horizontal, up-down when
    // vertical.
    case 1: return IsHorizontal() ? crSizeWE : crSizeNS;
    default: return 0;
  }
}

void TxPlotAxis::BuildPopupMenu(TxPopupMenu& menu) {
  TxPlotLayoutObject::BuildPopupMenu(menu);
  AddEditMenuItem(menu);
  // The fixed positions 0, 1 and 2 put these entries above those of the base class and the edit
  // item. Each reference is filled in before the next Insert, so it need not survive one.
  TxMenuItem& tracking = menu.Insert(0, TranslateText("Tracking Enabled"));
  tracking.Checked = trackingEnabled_;
  // Reads the flag at the time of the click, not when the menu was built. Like the other handlers
  // it captures this, so the menu must not be used after the axis is gone.
  tracking.OnClick = [this] { SetTrackingEnabled(!trackingEnabled_); };
  TxMenuItem& resume = menu.Insert(1, TranslateText("Update Resume Values"));
  // Offered only with tracking off and a range that differs from the saved one. With 0 and 100
  // saved as min and span, a current 0 and 100 disables the entry, while 10 and 100 enables it.
  resume.Enabled = !trackingEnabled_ && (resumeMin_ != Min() || resumeSpan_ != Span());
  resume.OnClick = [this] { SaveResumeValues(); };
  TxMenuItem& zoom = menu.Insert(2, TranslateText("Zoom to Fit"));
  zoom.OnClick = [this] { ZoomToFit(); };
}

// ---- stream ----

void TxPlotAxis::DefineProperties(TFiler& filer) {
  TxPlotLayoutObject::DefineProperties(filer);
  const auto readSpan = [this](TReader& reader) { SetSpan(reader.ReadFloat()); };
  // Paired with a false "has data" flag, this makes both span entries read-only names: they are
  // accepted from a stream but never written by these definitions.
  const auto writeNothing = [](TWriter&) {};
  // An alternative stream name for the span; both names end in SetSpan and so follow its checks
  // and notifications.
  filer.DefineProperty("Span_2", readSpan, writeNothing, false);
  filer.DefineProperty("Span", readSpan, writeNothing, false);
  // Written by this definition only when the value is exactly 0, which gives a zero its own
  // explicit entry. A separation of 0.5 is not written here and is left to the published property.
  filer.DefineProperty(
      "LabelSeparation", [this](TReader& reader) { SetLabelSeparation(reader.ReadFloat()); },
      [this](TWriter& writer) { writer.WriteFloat(labelSeparation_); }, labelSeparation_ == 0);
  // The same zero-only rule for the title margin.
  filer.DefineProperty(
      "TitleMargin", [this](TReader& reader) { SetTitleMargin(reader.ReadFloat()); },
      [this](TWriter& writer) { writer.WriteFloat(titleMargin_); }, titleMargin_ == 0);
}

// ---- the two kinds ----

TxPlotXAxis::TxPlotXAxis(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                         TxPlotNotify onRename)
    : TxPlotAxis(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  // The kind steers later choices: reference lookups and hint events take the X branch for this
  // value and the Y branch for anything else.
  SetObjectKind(xokXAxis);
  SetHorizontal(true);
  // Only an axis owned by a TxPlot starts with smooth scrolling. For another owner, or none, the
  // cast gives null and the axis starts by scaling to min and max.
  SetTrackingStyle(dynamic_cast<TxPlot*>(owner) ? xptsScrollSmooth : xptsScaleMinMax);
  SetTrackingAlignFirstStyle(xpafsAuto);
}

TxPlotYAxis::TxPlotYAxis(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                         TxPlotNotify onRename)
    : TxPlotAxis(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetObjectKind(xokYAxis);
  // Unlike the X axis, the starting style does not depend on the owner, and no first-value
  // alignment is selected.
  SetTrackingStyle(xptsScaleMinMax);
  SetTrackingAlignFirstStyle(xpafsNone);
}
