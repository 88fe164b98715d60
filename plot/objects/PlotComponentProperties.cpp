// The published properties of the plot control and their declared defaults.
#include "PlotComponent.h"

namespace {
// A setter that stores a changed value and asks for a repaint.
template <class V>
auto Repainting(V TxPlotComponent::*field) {
  // The lambda holds a copy of the member pointer, so it stays valid after Repainting has returned
  // and the property table keeps it. Comparing before storing makes an unchanged value free: with
  // OuterMarginLeft at 5, setting 5 returns at once, while setting 8 stores it and asks for one
  // repaint. The field is written before the request, so a paint that follows already sees the new
  // value.
  return [field](TxPlotComponent& plot, V value) {
    if (plot.*field == value) return;
    plot.*field = value;
    plot.RequestRepaint();
  };
}
}  // namespace

// The table is one chained expression in which each Default belongs to the property declared just
// before it, so a new entry must not be put between a property and its Default. The setter
// argument decides what a change does. A plain member pointer only stores the value, as for
// DataViewZHorz, which the next layout pass picks up. A Set method runs the plot's own logic, and
// Repainting stores and repaints. LoggingActive has a null setter and is therefore read-only;
// CheckValue in the configuration loader leaves such properties alone.
const TClassInfo& TxPlotComponent::StaticClassInfo() {
  using P = TxPlotComponent;
  // A function-local static is built once, on the first call, and C++ guards that against
  // concurrent first calls. Asking for the parent's StaticClassInfo inside the expression ensures
  // that the parent's table exists first, whatever order the source files are initialised in.
  // There is no Factory in this chain, so ScratchPlot has a fallback for classes that cannot be
  // created through their class info.
  static const TClassInfo info =
      TClassBuilder<P>("TxPlotComponent", &TxWinComponent::StaticClassInfo())
          .Integer("BackGroundColor", &P::BackGroundColor, [](P& p, int v) { p.SetBackGroundColor(v); }).Default(0)
          .Enumeration("BorderStyle", {"xbsNone", "xbsRaised", "xbsLowered"}, &P::BorderStyle,
                       [](P& p, TxBevelStyle v) { p.SetBorderStyle(v); })
          .Default(xbsLowered)
          .Integer("DataViewZHorz", &P::DataViewZHorz, &P::DataViewZHorz).Default(1)
          .Integer("DataViewZVert", &P::DataViewZVert, &P::DataViewZVert).Default(1)
          .Boolean("XYAxesReverse", &P::XYAxesReverse, &P::SetXYAxesReverse).Default(0)
          .Boolean("UserCanEditObjects", &P::UserCanEditObjects, &P::SetUserCanEditObjects).Default(1)
          .Boolean("UserCanAddRemoveChannels", &P::UserCanAddRemoveChannels, &P::UserCanAddRemoveChannels).Default(0)
          .Integer("OuterMarginLeft", &P::OuterMarginLeft, Repainting(&P::OuterMarginLeft)).Default(5)
          .Integer("OuterMarginTop", &P::OuterMarginTop, Repainting(&P::OuterMarginTop)).Default(5)
          .Integer("OuterMarginRight", &P::OuterMarginRight, Repainting(&P::OuterMarginRight)).Default(5)
          .Integer("OuterMarginBottom", &P::OuterMarginBottom, Repainting(&P::OuterMarginBottom)).Default(5)
          .Enumeration("PrintOrientation", {"poPortrait", "poLandscape"}, &P::PrintOrientation, &P::PrintOrientation)
          .Default(1)
          .Float("PrintMarginLeft", &P::PrintMarginLeft, &P::PrintMarginLeft)
          .Float("PrintMarginTop", &P::PrintMarginTop, &P::PrintMarginTop)
          .Float("PrintMarginRight", &P::PrintMarginRight, &P::PrintMarginRight)
          .Float("PrintMarginBottom", &P::PrintMarginBottom, &P::PrintMarginBottom)
          .Boolean("PrintShowDialog", &P::PrintShowDialog, &P::PrintShowDialog).Default(1)
          .String("PrintDocumentName", &P::PrintDocumentName, &P::PrintDocumentName)
          .String("PrinterName", &P::PrinterName, &P::PrinterName)
          .Integer("HintsPause", &P::HintsPause, &P::HintsPause).Default(500)
          .Integer("HintsHidePause", &P::HintsHidePause, &P::HintsHidePause).Default(2500)
          .Boolean("HintsShow", &P::HintsShow, &P::HintsShow).Default(1)
          .Object("HintsFont", &P::HintsFont, &P::SetHintsFont)
          .Enumeration("EditorFormStyle", {"xpfsModal", "xpfsStayOnTop"}, &P::EditorFormStyle, &P::EditorFormStyle)
          .Default(0)
          .Enumeration("CopyToClipBoardFormat", {"xpefMetaFile", "xpefBitmap", "xpefJPEG"}, &P::CopyToClipBoardFormat,
                       &P::CopyToClipBoardFormat)
          .Default(0)
          .Boolean("TitleVisible", &P::TitleVisible, &P::SetTitleVisible).Default(1)
          .String("TitleText", &P::TitleText, &P::SetTitleText)
          .Float("TitleMargin", &P::TitleMargin, &P::SetTitleMargin)
          .Object("TitleFont", &P::TitleFont, &P::SetTitleFont)
          .Object("AnnotationDefaultFont", &P::AnnotationDefaultFont, &P::SetAnnotationDefaultFont)
          .String("LogFileName", &P::LogFileName, &P::SetLogFileName)
          .Integer("LogBufferSize", &P::LogBufferSize, &P::LogBufferSize).Default(0)
          .Boolean("LoggingActive", &P::LoggingActive, nullptr).Default(0)
          .Enumeration("DataFileColumnSeparator", {"xpdfcsTab", "xpdfcsComma"}, &P::DataFileColumnSeparator,
                       &P::SetDataFileColumnSeparator)
          .Default(0)
          .Enumeration("DataFileFormat", {"xpdffText", "xpdffCompactInterval"}, &P::DataFileFormat,
                       &P::SetDataFileFormat)
          .Default(0)
          .Boolean("ClipAnnotationsToAxes", &P::ClipAnnotationsToAxes, Repainting(&P::ClipAnnotationsToAxes)).Default(1)
          .Boolean("BackGroundGradientEnabled", &P::BackGroundGradientEnabled,
                   Repainting(&P::BackGroundGradientEnabled))
          .Default(0)
          .Integer("BackGroundGradientStartColor", &P::BackGroundGradientStartColor,
                   Repainting(&P::BackGroundGradientStartColor))
          .Default(0xFF0000)
          .Integer("BackGroundGradientStopColor", &P::BackGroundGradientStopColor,
                   Repainting(&P::BackGroundGradientStopColor))
          .Default(0)
          .Enumeration("BackGroundGradientDirection",
                       {"xfdTopBottom", "xfdBottomTop", "xfdLeftRight", "xfdRightLeft", "xfdTopLeftBottomRight",
                        "xfdBottomRightTopLeft", "xfdTopRightBottomLeft", "xfdBottomLeftTopRight",
                        "xfdRectangleOut", "xfdRectangleIn", "xfdCircleOut", "xfdCircleIn"},
                       &P::BackGroundGradientDirection, Repainting(&P::BackGroundGradientDirection))
          .Default(0)
          .Build();
  // The object has static storage, so callers may keep the reference or its address, as the
  // derived classes below do, and must not delete it.
  return info;
}

// Adds no properties of its own: the published ones come from the TxPlotComponent table linked as
// parent, so a property added there appears here too.
const TClassInfo& TxXYPlot::StaticClassInfo() {
  // The factory is what lets ScratchPlot build a plot of the same class for a trial load. It
  // passes a null owner there and holds the result in a unique_ptr, so the new object is freed by
  // whoever asked for it.
  static const TClassInfo info = TClassBuilder<TxXYPlot>("TxXYPlot", &TxPlotComponent::StaticClassInfo())
                                     .Factory([](TComponent* owner) { return new TxXYPlot(owner); })
                                     .Build();
  return info;
}

// Built like TxXYPlot, with the same parent table; the class name and the class its factory
// creates are the differences.
const TClassInfo& TxPlot::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TxPlot>("TxPlot", &TxPlotComponent::StaticClassInfo())
                                     .Factory([](TComponent* owner) { return new TxPlot(owner); })
                                     .Build();
  return info;
}
