#pragma once
// TxPlotAnnotation: a free drawing on the plot (text, line, lines across the data view,
// rectangles, ellipses, text box, text rectangle, image, polygon). Each of its four coordinates
// (position X and Y, size X and Y) is given in percent of the data view or in values of the bound
// channel's axes. When allowed the user moves it and resizes it by its corner grips. Annotations
// are kept in a file of their own, not in the plot's stream.
#include <cstdint>
#include <string>
#include <vector>

#include "Color.h"
#include "Graphics.h"
#include "PersistentFont.h"
#include "PlotObject.h"
#include "PlotTypes.h"

class TxPlotDataView;
class TxPlotChannelCustom;
struct TxAnnotationMapper;

enum TxPlotAnnotationStyle : std::uint8_t {
  xpasText, xpasLine, xpasRectangle, xpasLineX, xpasLineY, xpasImage, xpasTextRectangle, xpasEllipse, xpasTextBox,
  xpasEllipse2, xpasPolygon, xpasRectangle2
};
enum TxPlotReferenceType : std::uint8_t { xprtDataView, xprtChannel, xprtXChannelYDataView, xprtXDataViewYChannel };
enum TxPlotReferenceIndividual : std::uint8_t { xpriDataView, xpriChannel, xpriAuto };

struct TxPlotAnnotationPoint {
  double X = 0, Y = 0;
};

class TxPlotAnnotation : public TxPlotManagerObject {
public:
  TxPlotAnnotation(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                   TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published ----
  TxPlotAnnotationStyle Style() const { return style_; }
  void SetStyle(TxPlotAnnotationStyle value) { Store(value, style_); }
  TxPlotReferenceType Reference() const { return reference_; }
  void SetReference(TxPlotReferenceType value) { Store(value, reference_); }
  TxPlotReferenceIndividual ReferencePositionX() const { return refPosX_; }
  void SetReferencePositionX(TxPlotReferenceIndividual value) { Store(value, refPosX_); }
  TxPlotReferenceIndividual ReferencePositionY() const { return refPosY_; }
  void SetReferencePositionY(TxPlotReferenceIndividual value) { Store(value, refPosY_); }
  TxPlotReferenceIndividual ReferenceSizeX() const { return refSizeX_; }
  void SetReferenceSizeX(TxPlotReferenceIndividual value) { Store(value, refSizeX_); }
  TxPlotReferenceIndividual ReferenceSizeY() const { return refSizeY_; }
  void SetReferenceSizeY(TxPlotReferenceIndividual value) { Store(value, refSizeY_); }
  // Coordinates: a change also raises the plot's OnAnnotationCoordinatesChange.
  double X() const { return x_; }
  void SetX(double value) { StoreCoordinate(value, x_); }
  double Y() const { return y_; }
  void SetY(double value) { StoreCoordinate(value, y_); }
  double X2() const { return x2_; }
  void SetX2(double value) { StoreCoordinate(value, x2_); }
  double Y2() const { return y2_; }
  void SetY2(double value) { StoreCoordinate(value, y2_); }
  double Width() const { return width_; }
  void SetWidth(double value) { StoreCoordinate(value, width_); }
  double Height() const { return height_; }
  void SetHeight(double value) { StoreCoordinate(value, height_); }
  TColor PenColor() const { return penColor_; }
  void SetPenColor(TColor value) { Store(value, penColor_); }
  TPenStyle PenStyle() const { return penStyle_; }
  void SetPenStyle(TPenStyle value) { Store(value, penStyle_); }
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int value) { Store(value, penWidth_); }
  TColor BrushColor() const { return brushColor_; }
  void SetBrushColor(TColor value) { Store(value, brushColor_); }
  TBrushStyle BrushStyle() const { return brushStyle_; }
  void SetBrushStyle(TBrushStyle value) { Store(value, brushStyle_); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& value) { Store(value, text_); }
  TxRotationAngle TextRotation() const { return textRotation_; }
  void SetTextRotation(TxRotationAngle value) { Store(value, textRotation_); }
  TxAlignmentHorizontal TextHorzAlignment() const { return textHorzAlignment_; }
  void SetTextHorzAlignment(TxAlignmentHorizontal value) { Store(value, textHorzAlignment_); }
  TxAlignmentVertical TextVertAlignment() const { return textVertAlignment_; }
  void SetTextVertAlignment(TxAlignmentVertical value) { Store(value, textVertAlignment_); }
  TxAlignmentHorizontal TextLineAlignment() const { return textLineAlignment_; }
  void SetTextLineAlignment(TxAlignmentHorizontal value) { Store(value, textLineAlignment_); }
  // Margins in widths (heights) of "A" in Font.
  double TextHorzMargin() const { return textHorzMargin_; }
  void SetTextHorzMargin(double value) { Store(value, textHorzMargin_); }
  double TextVertMargin() const { return textVertMargin_; }
  void SetTextVertMargin(double value) { Store(value, textVertMargin_); }
  TPersistentFont* Font() const { return &font_; }
  void SetFont(TPersistentFont* font) {
    if (font) font_.Assign(*font);
  }
  // Pixels between a text box's frame and its text.
  int OuterMargin() const { return outerMargin_; }
  void SetOuterMargin(int value) { Store(value, outerMargin_); }
  int ImageListIndex() const { return imageListIndex_; }
  void SetImageListIndex(int value) { Store(value, imageListIndex_); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { Store(value, imageIndex_); }
  const std::string& ChannelName() const { return channelName_; }
  void SetChannelName(const std::string& value);
  bool UserCanMove() const { return userCanMove_; }
  void SetUserCanMove(bool value) { userCanMove_ = value; }
  bool UserCanSize() const { return userCanSize_; }
  void SetUserCanSize(bool value) { userCanSize_ = value; }
  bool SelectModeOnlyInteraction() const { return selectModeOnlyInteraction_; }
  void SetSelectModeOnlyInteraction(bool value) { selectModeOnlyInteraction_ = value; }
  bool ClipToAxes() const { return clipToAxes_; }
  void SetClipToAxes(bool value) { Store(value, clipToAxes_); }
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool value) { Store(value, showFocusRect_); }

  // ---- operations ----
  // Data view 0, given by the plot before each paint.
  TxPlotDataView* DataView() const { return dataView_; }
  void SetDataView(TxPlotDataView* value) { dataView_ = value; }
  // The channel named ChannelName, looked up once and kept.
  TxPlotChannelCustom* BoundChannel();

  // Conversions by the reference of each coordinate; under XYAxesReverse an X coordinate is a
  // screen row and a Y coordinate a screen column. 0 when the object needed is missing.
  int PositionXToPixel(double value);
  int PositionYToPixel(double value);
  int SizeXToPixels(double size);
  int SizeYToPixels(double size);
  double PixelToPositionX(int pixel);
  double PixelToPositionY(int pixel);
  double PixelToSizeX(int pixel);
  double PixelToSizeY(int pixel);

  // Polygon corners.
  int PolygonPointCount() const { return static_cast<int>(points_.size()); }
  const TxPlotAnnotationPoint& PolygonPoint(int index) const { return points_.at(static_cast<std::size_t>(index)); }
  void AddPoint(double x, double y);
  void ClearPolygonPoints();

  // What the last paint left for the mouse.
  bool Painted() const { return painted_; }
  const TRect& HitRect() const { return hitRect_; }
  const TRect& DrawnRect() const { return drawnRect_; }
  const TRect& HandleTopLeft() const { return handleTopLeft_; }
  const TRect& HandleTopRight() const { return handleTopRight_; }
  const TRect& HandleBottomLeft() const { return handleBottomLeft_; }
  const TRect& HandleBottomRight() const { return handleBottomRight_; }
  bool Dragging() const { return dragging_; }
  int DragMode() const { return dragMode_; }
  // Rectangles, ellipses and text rectangles may be resized when UserCanSize is set.
  bool Resizable() const;

  // ---- overrides ----
  void ObjectRemoved(TxPlotObject* object) override;
  void ObjectNameChanged(TxPlotObject* object) override;
  void ObjectFocused(TxPlotObject* object) override;
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  bool HitTest(const TxPlotMouseData& data) const override;
  void DoLeftMouseDown(const TxPlotMouseData& data) override;
  void DoMouseDrag(const TxPlotMouseData& data) override;
  void DoMouseUp(const TxPlotMouseData& data) override;
  int GetCursor(int x, int y) override;

private:
  template <class T>
  void Store(const T& value, T& field) {
    if (value == field) return;
    field = value;
    DoChange();
  }
  void StoreCoordinate(double value, double& field);
  bool XOnChannel(TxPlotReferenceIndividual kind) const;
  bool YOnChannel(TxPlotReferenceIndividual kind) const;
  bool UsesChannel() const;
  bool UsesDataView() const;
  bool Reversed() const;
  TxAnnotationMapper MapperFor(bool forX);
  TRect DataViewRect() const;
  // Sets the grips, DrawnRect and HitRect of a box shape and draws the grips while focused.
  void FinishBox(TCanvas& canvas, const TRect& box);
  void DrawText(TCanvas& canvas, int xp, int yp, bool box);
  void DrawTextRectangle(TCanvas& canvas, const TRect& box);
  void DrawImage(TCanvas& canvas, int xp, int yp);
  void ApplyRect(const TRect& r);

  TxPlotAnnotationStyle style_ = xpasText;
  TxPlotReferenceType reference_ = xprtDataView;
  TxPlotReferenceIndividual refPosX_ = xpriAuto, refPosY_ = xpriAuto, refSizeX_ = xpriAuto, refSizeY_ = xpriAuto;
  int dragMode_ = 0;
  TRect handleTopLeft_, handleTopRight_, handleBottomLeft_, handleBottomRight_;
  std::vector<TxPlotAnnotationPoint> points_;
  double x_ = 0, y_ = 0, y2_ = 0, x2_ = 0, width_ = 0, height_ = 0;
  TColor penColor_ = clWhite;
  int penWidth_ = 0;
  TPenStyle penStyle_ = psSolid;
  TColor brushColor_ = clWhite;
  TBrushStyle brushStyle_ = bsSolid;
  std::string text_;
  mutable TPersistentFont font_;
  std::string channelName_;
  TxPlotDataView* dataView_ = nullptr;
  TxPlotChannelCustom* channel_ = nullptr;
  TxRotationAngle textRotation_ = ira000;
  bool painted_ = false;
  TRect drawnRect_;
  TRect hitRect_;
  bool moved_ = false;
  bool userCanMove_ = false, userCanSize_ = false, selectModeOnlyInteraction_ = true, clipToAxes_ = false;
  bool dragging_ = false;
  TPoint dragStartMouse_, dragStartAnchor_;
  TRect dragStartRect_;
  int imageListIndex_ = 0, imageIndex_ = 0;
  TxAlignmentHorizontal textHorzAlignment_ = xahCenter;
  TxAlignmentVertical textVertAlignment_ = xavCenter;
  TxAlignmentHorizontal textLineAlignment_ = xahCenter;
  double textHorzMargin_ = 1, textVertMargin_ = 1;
  bool showFocusRect_ = true;
  double dragStartX_ = 0, dragStartY_ = 0, dragStartX2_ = 0, dragStartY2_ = 0;
  int outerMargin_ = 0;
};
