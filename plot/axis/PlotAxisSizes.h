#pragma once
// The room an axis on a side of the data view asks of the layout pass, from its measured
// texts: the thickness across the side (ticks, labels, title and margins) and the end space
// its outermost labels need beyond the ends of the scale.
#include "PlotTypes.h"

struct TxAxisSizeInput {
  bool Horizontal = true;
  bool Cartesian = false;
  // Labels, measured in the labels font.
  bool LabelsVisible = true;
  TxRotationAngle LabelsRotation = ira000;
  int WidestLabel = 0;      // widest tick label
  int MinLabelHeight = 0;   // text height of the label of Min
  int LetterAHeight = 0;    // text height of "A"
  int XYZHeight = 0;        // text height of "XYZ"
  double LabelsMargin = 0.25;
  // Ticks and margins.
  bool ScaleLinesShow = true;
  int MinorLength = 3;
  int MajorLength = 7;
  int InnerMargin = 5;
  int OuterMargin = 5;
  // Title, measured in the title font.
  bool TitleShow = false;
  bool TitleRotated = false;
  int TitleHeight = 0;  // text height of Title
  int TitleWidth = 0;   // widest line of Title
  double TitleMargin = 0.25;
};

struct TxAxisSizes {
  int Thickness = 0;
  int TickAndLabelThickness = 0;  // from the scale line to the far edge of the labels
  int EndSpace = 0;
};

TxAxisSizes AxisRequiredSizes(const TxAxisSizeInput& input);
