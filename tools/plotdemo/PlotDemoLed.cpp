/*
 * Paints round LEDs in three bevel styles onto one sheet and saves it as a PNG, all lit or all
 * unlit. Each lamp is painted by a control of its own into a bitmap, which is then copied onto the
 * sheet. A small lamp follows at its real size and enlarged.
 */
#include "PlotDemoLed.h"

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "Bitmap.h"
#include "Canvas.h"
#include "xLed.h"

namespace {

constexpr int kSheetWidth = 560;
constexpr int kSheetHeight = 200;
constexpr int kLargeSize = 96;
constexpr int kSmallSize = 18;
constexpr int kMagnify = 5;

// The control lives just for this call; the bitmap passes to the caller.
std::unique_ptr<TBitmap> LedImage(int size, TxBevelStyle bevel, bool active) {
  TxLedRound led;
  led.SetBounds(0, 0, size, size);
  led.SetBevelStyle(bevel);
  led.SetActive(active);
  return led.PaintToBitmap();
}

void LedCaption(TCanvas& canvas, int left, int top, const std::string& text) {
  // A clear brush keeps the text from painting a background box, and stays set on the canvas
  // afterwards.
  canvas.Brush.Style = bsClear;
  canvas.TextOut(left, top, text);
}

}  // namespace

int RunLedDemo(int argc, char** argv) {
  const bool active = argc == 4 && std::strcmp(argv[2], "--active") == 0;
  if (argc != 3 && !active) {
    std::cerr << "usage: plotdemo led [--active] OUT.png\n";
    return 2;
  }
  // The output path is the last argument in both accepted forms.
  const std::string out = argv[argc - 1];
  // Must come before QApplication, which picks its platform when constructed. A value already set
  // is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);

  TBitmap sheet(kSheetWidth, kSheetHeight);
  TCanvas& canvas = sheet.Canvas();
  canvas.Brush = TBrush{clBtnFace, bsSolid};
  canvas.FillRect({0, 0, kSheetWidth, kSheetHeight});
  canvas.Font.Name = "Arial";
  canvas.Font.SetSize(9);

  const struct {
    TxBevelStyle bevel;
    const char* name;
  } styles[] = {{xbsRaised, "xbsRaised"}, {xbsLowered, "xbsLowered"}, {xbsNone, "xbsNone"}};
  int left = 20;
  for (const auto& style : styles) {
    canvas.Draw(left, 30, *LedImage(kLargeSize, style.bevel, active));
    LedCaption(canvas, left, 140, std::string(style.name) + " 96 x 96");
    // Steps of 136 put the lamps at 20, 156 and 292, and leave 428 for the small one.
    left += kLargeSize + 40;
  }
  // The program's connection lamp, pixel for pixel, then magnified.
  const std::unique_ptr<TBitmap> lamp = LedImage(kSmallSize, xbsRaised, active);
  canvas.Draw(left, 30, *lamp);
  // 18 * 5 = 90 pixels from 458 end at 548, inside the 560 of the sheet.
  canvas.StretchDraw({left + 30, 30, left + 30 + kSmallSize * kMagnify, 30 + kSmallSize * kMagnify}, *lamp);
  LedCaption(canvas, left, 140, "InstrLED 18 x 18, x5");
  LedCaption(canvas, 20, 170, active ? "Active: True" : "Active: False");

  if (!sheet.Image().save(QString::fromLocal8Bit(out.c_str()), "PNG")) {
    std::cerr << "Cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
