/*
 * Draws a fixed test sheet of the plot library's bevels, edges, gradients, arcs and texts on a
 * canvas supplied by the caller. Each helper takes the top of its row and draws at fixed x
 * positions, so two helpers can share a row side by side. They all work on the same canvas and its
 * pen, brush and font, so each sets what it needs before drawing. The font's face and size are set
 * once at the start, and the helpers change its colour alone.
 */
#include "PlotDemo.h"

#include <string>

#include "Bitmap.h"
#include "PlotShapes.h"
#include "PlotText.h"

namespace {

// The clear brush keeps the text from painting a box behind itself. On return the brush is solid
// again with its colour unchanged, but the font stays black, so a caller wanting another colour
// sets it afterwards.
void Caption(TCanvas& c, int x, int y, const std::string& text) {
  c.Brush.Style = bsClear;
  c.Font.Color = clBlack;
  c.TextOut(x, y, text);
  c.Brush.Style = bsSolid;
}

void Bevels(TCanvas& c, int top) {
  Caption(c, 10, top - 4, "DrawBevel 0, 1, 2");
  c.Brush = TBrush{clBtnFace, bsSolid};
  for (int style = 0; style < 3; ++style) {
    const TRect r{10 + style * 70, top + 18, 70 + style * 70, top + 58};
    c.FillRect(r);
    DrawBevel(c, r, style);
  }
}

void Edges(TCanvas& c, int top) {
  Caption(c, 230, top - 4, "DrawEdge raised, sunken, etched, bump, top-left + middle, focus");
  struct Edge {
    unsigned edge, flags;
  };
  const Edge edges[] = {{EDGE_RAISED, BF_RECT},
                        {EDGE_SUNKEN, BF_RECT},
                        {EDGE_ETCHED, BF_RECT},
                        {EDGE_BUMP, BF_RECT},
                        {EDGE_RAISED, BF_TOPLEFT | BF_MIDDLE}};
  // On a button-face panel, where the light rings show.
  c.Brush = TBrush{clBtnFace, bsSolid};
  c.FillRect({224, top + 14, 630, top + 64});
  int x = 230;
  for (const Edge& e : edges) {
    TRect r{x, top + 18, x + 54, top + 58};
    c.DrawEdge(r, e.edge, e.flags);
    // A width of 54 and a gap of 8. The five edges start at 230, 292, 354, 416 and 478, which
    // leaves x at 540 for the focus rectangle, still inside the panel that ends at 630.
    x += 62;
  }
  c.DrawFocusRect({x, top + 18, x + 54, top + 58});
}

void Gradients(TCanvas& c, int top) {
  static const char* const kNames[] = {"TopBottom", "BottomTop", "LeftRight", "RightLeft",
                                       "TL-BR",     "BR-TL",     "BL-TR",     "TR-BL",
                                       "RectOut",   "RectIn",    "CircleOut", "CircleIn"};
  Caption(c, 10, top, "PaintGradient, red to blue, twelve directions");
  // The index is cast to the fill direction and also picks the name, so kNames must keep the order
  // of the enumeration's values.
  for (int d = 0; d < 12; ++d) {
    // Diagonal, rectangle and circle fills work from the canvas origin: each on its own bitmap.
    TBitmap tile(90, 60);
    PaintGradient(tile.Canvas(), {0, 0, 90, 60}, static_cast<TxFillDirection>(d), clRed, clBlue);
    // Six tiles to a row. Index 7 lands in column 1 of the second row, at x = 10 + 104 = 114 and,
    // with top at 80, y = 80 + 18 + 82 = 180.
    const int x = 10 + (d % 6) * 104;
    const int y = top + 18 + (d / 6) * 82;
    c.Draw(x, y, tile);
    Caption(c, x, y + 62, kNames[d]);
  }
}

void Arcs(TCanvas& c, int top) {
  Caption(c, 10, top, "Arc and Pie on 40 x 20 and 60 x 60 ellipses");
  c.Pen = TPen{clSilver, 1, psSolid};
  c.Brush.Style = bsClear;
  c.Ellipse(10, top + 20, 50, top + 40);
  c.Pen.Color = clBlack;
  // The last two points give the directions from the centre in which the arc starts and ends, and
  // need not lie on the ellipse: (50, top + 20) is a corner of its box. The silver ellipse beneath
  // shows the full curve for comparison.
  c.Arc(10, top + 20, 50, top + 40, 50, top + 20, 10, top + 40);
  c.Pen = TPen{clNavy, 3, psDash};  // wide pens are solid
  c.Arc(60, top + 20, 120, top + 80, 120, top + 50, 90, top + 20);
  c.Pen = TPen{clBlack, 1, psSolid};
  c.Brush = TBrush{clYellow, bsSolid};
  c.Pie(130, top + 20, 190, top + 80, 190, top + 50, 160, top + 20);
  c.Brush = TBrush{clLime, bsSolid};
  c.Pie(200, top + 20, 240, top + 40, 200, top + 40, 240, top + 40);
  c.Pen = TPen{clMaroon, 3, psDot};
  c.MoveTo(10, top + 70);
  c.LineTo(50, top + 70);
  c.Pen = TPen{clMaroon, 1, psDot};
  c.Brush = TBrush{clWhite, bsSolid};  // the gaps of a styled pen take the background
  c.MoveTo(10, top + 78);
  c.LineTo(50, top + 78);
  c.Pen = TPen{};
  c.Brush = TBrush{};
}

void Texts(TCanvas& c, int top) {
  Caption(c, 260, top, "Text: plain, disabled (embossed), disabled on black (plain)");
  c.Font.Color = clBlack;
  c.Brush = TBrush{clWhite, bsSolid};
  const TRect plain{260, top + 18, 400, top + 36};
  // The last argument is the colour behind the text. In the three samples it matches the surface
  // just painted: white, button face and black.
  DrawFlaggedText(c, "Enabled text", plain, xtfLeft | xtfVCenter | xtfSingleLine, true, clWhite);
  c.Brush = TBrush{clBtnFace, bsSolid};
  c.FillRect({256, top + 38, 400, top + 56});
  c.Brush.Style = bsClear;
  DrawFlaggedText(c, "Disabled text", {260, top + 38, 400, top + 56}, xtfLeft | xtfVCenter | xtfSingleLine, false,
                  clBtnFace);
  c.Brush = TBrush{clBlack, bsSolid};
  c.FillRect({410, top + 18, 540, top + 56});
  c.Brush.Style = bsClear;
  c.Font.Color = clYellow;
  DrawFlaggedText(c, "On black", {410, top + 18, 540, top + 56}, xtfCenter | xtfVCenter | xtfSingleLine, false,
                  clBlack);

  c.Font.Color = clBlack;
  TRect tabs{260, top + 60, 620, top + 78};
  c.DrawText("Tabs:\tone\ttwo\tthree", tabs, DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX);

  static const TxRotationAngle kTurns[] = {ira000, ira090, ira180, ira270};
  for (int i = 0; i < 4; ++i) {
    const TRect box{260 + i * 90, top + 84, 340 + i * 90, top + 164};
    c.Brush = TBrush{clWhite, bsSolid};
    c.Pen = TPen{clSilver, 1, psSolid};
    c.Rectangle(box);
    c.Brush.Style = bsClear;
    c.Font.Color = clNavy;
    TRect used;
    // The call fills in the rectangle the turned text occupies. The brush is still clear when that
    // is outlined in red, so the outline does not paint over the text.
    DrawRotatedText(c, "Rotated", box, kTurns[i], xahCenter, true, clWhite, used);
    c.Pen = TPen{clRed, 1, psDot};
    c.Rectangle(used);
  }
  c.Pen = TPen{};
  c.Brush = TBrush{};
}

}  // namespace

// The row tops depend on each other: the second row of gradients starts at 180 and its captions at
// 242, so the next row begins at 260. The white fill has to come first, as it covers the whole
// sheet.
void DrawPlotDemo(TCanvas& c) {
  c.Brush = TBrush{clWhite, bsSolid};
  c.FillRect({0, 0, kPlotDemoWidth, kPlotDemoHeight});
  c.Font.Name = "Arial";
  c.Font.SetSize(8);
  Bevels(c, 10);
  Edges(c, 10);
  Gradients(c, 80);
  Arcs(c, 260);
  Texts(c, 260);
}
