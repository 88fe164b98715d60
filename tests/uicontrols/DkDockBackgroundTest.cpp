// A dock's background provider: the dock and, with BackgroundOnToolbars, its docked windows
// paint one picture laid out in the coordinates of the dock's parent; the provider is watched
// for changes and for its removal.
#include <gtest/gtest.h>

#include <QImage>
#include <QTabWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "Color.h"
#include "DkBasicBackground.h"
#include "DockTestSupport.h"
#include "QtGraphics.h"
#include "UiTestEnvironment.h"

namespace {

// Squares of 5 pixels in two colours, counted from the origin of the canvas it is given.
class TCheckerBackground : public TDkBasicBackground {
public:
  using TDkBasicBackground::TDkBasicBackground;
  static constexpr TColor kDark = static_cast<TColor>(0x00C80000);   // blue
  static constexpr TColor kLight = static_cast<TColor>(0x000000C8);  // red

  static TColor At(int x, int y) { return ((x / 5 + y / 5) % 2) ? kDark : kLight; }

  void PaintBackground(TCanvas& canvas, const TRect& rect) override {
    ++Paints;
    canvas.Brush.Style = bsSolid;
    for (int y = rect.Top - rect.Top % 5; y < rect.Bottom; y += 5)
      for (int x = rect.Left - rect.Left % 5; x < rect.Right; x += 5) {
        canvas.Brush.Color = At(x, y);
        canvas.FillRect({x, y, x + 5, y + 5});
      }
  }
  TDkBackgroundPalette GetBackgroundPalette() override { return {kDark, kLight}; }
  void AddChangeListener(TChangeCallback callback, TComponent* object) override {
    Listeners.emplace_back(callback, object);
  }
  void SystemColorsChanged() override { ++ColorChanges; }
  void RemoveChangeListener(TChangeCallback callback, TComponent* object) override {
    std::erase(Listeners, std::make_pair(callback, object));
  }
  bool HasBackground() override { return Shown; }

  void Changed() {
    for (const auto& [callback, object] : std::vector(Listeners)) callback(object);
  }

  bool Shown = true;
  int Paints = 0;
  int ColorChanges = 0;
  std::vector<std::pair<TChangeCallback, TComponent*>> Listeners;
};

struct BackgroundForm {
  BackgroundForm() {
    form = std::make_unique<TForm>();
    form->resize(400, 300);
    sheet = new QWidget(form.get());
    sheet->setGeometry(0, 0, 400, 300);
    top = new TDkDock(form.get(), sheet);
    left = new TDkDock(form.get(), sheet);
    left->SetPosition(dpLeft);
    bar = new TTestDockableWindow(form.get());
    bar->SetName("Bar");
    bar->SetCurrentDock(top);
    side = new TTestDockableWindow(form.get());
    side->SetName("Side");
    side->SetCurrentDock(left);
    background = new TCheckerBackground(form.get());
    form->show();
  }
  // The colour shown at a point of the sheet and the colour the picture has there.
  TColor Shown(const QImage& image, QPoint p) const {
    const QColor c = image.pixelColor(p);
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
  }
  std::unique_ptr<TForm> form;
  QWidget* sheet = nullptr;
  TDkDock* top = nullptr;
  TDkDock* left = nullptr;
  TTestDockableWindow* bar = nullptr;
  TTestDockableWindow* side = nullptr;
  TCheckerBackground* background = nullptr;
};

}  // namespace

TEST(DkDockBackground, DocksAndTheirWindowsContinueOnePicture) {
  BackgroundForm f;
  EXPECT_EQ(f.top->Background(), nullptr);
  EXPECT_TRUE(f.top->BackgroundOnToolbars());
  EXPECT_FALSE(f.top->BackgroundInUse());
  f.top->SetBackground(f.background);
  f.left->SetBackground(f.background);
  ASSERT_TRUE(f.top->BackgroundInUse());
  EXPECT_EQ(f.top->GetPalette().size(), 2u);

  const QImage image = f.sheet->grab().toImage();
  // Points in the free part of each dock, and in each window's client area and inner frame.
  const QRect topFree(f.bar->geometry().right() + 10, 3, 1, 1);
  const QPoint barClient = f.bar->mapTo(f.sheet, QPoint(f.bar->ClientRectInWindow().Left + 7, 9));
  const QPoint barFrame = f.bar->mapTo(f.sheet, QPoint(f.bar->width() - 2, 5));
  const QPoint sideClient = f.side->mapTo(f.sheet, QPoint(6, f.side->ClientRectInWindow().Top + 11));
  const QPoint leftFree(4, f.side->mapTo(f.sheet, QPoint(0, f.side->height())).y() + 12);
  for (const QPoint p : {topFree.topLeft(), barClient, barFrame, sideClient, leftFree})
    EXPECT_EQ(f.Shown(image, p), TCheckerBackground::At(p.x(), p.y())) << p.x() << "," << p.y();

  // Without BackgroundOnToolbars the windows keep their own colour; the dock its picture.
  f.top->SetBackgroundOnToolbars(false);
  const QImage plain = f.sheet->grab().toImage();
  EXPECT_EQ(f.Shown(plain, barClient), ColorToRGB(f.bar->Color()));
  EXPECT_EQ(f.Shown(plain, topFree.topLeft()), TCheckerBackground::At(topFree.x(), topFree.y()));

  // A provider without a picture leaves the dock its colour.
  f.background->Shown = false;
  EXPECT_FALSE(f.top->BackgroundInUse());
  EXPECT_EQ(f.Shown(f.sheet->grab().toImage(), topFree.topLeft()), ColorToRGB(f.top->Color()));
}

TEST(DkDockBackground, TheProviderIsWatchedAndLetGo) {
  BackgroundForm f;
  f.top->SetBackground(f.background);
  f.left->SetBackground(f.background);
  ASSERT_EQ(f.background->Listeners.size(), 2u);
  // A change of the picture reaches the docks (they paint again).
  f.top->grab();
  const int before = f.background->Paints;
  f.background->Changed();
  f.top->grab();
  EXPECT_GT(f.background->Paints, before);

  // Another provider: the old one forgets the dock.
  auto* other = new TCheckerBackground(f.form.get());
  f.top->SetBackground(other);
  EXPECT_EQ(f.background->Listeners.size(), 1u);
  EXPECT_EQ(other->Listeners.size(), 1u);

  // A freed provider leaves the docks without one; a dock freed first unregisters.
  delete f.background;
  EXPECT_EQ(f.left->Background(), nullptr);
  f.left->grab();
  delete f.top;
  EXPECT_TRUE(other->Listeners.empty());
}

TEST(DkDockBackground, StreamedWithTheDock) {
  const TClassInfo& info = TDkDock::StaticClassInfo();
  const TPropInfo* background = info.FindProperty("Background");
  const TPropInfo* onToolbars = info.FindProperty("BackgroundOnToolbars");
  ASSERT_TRUE(background && onToolbars);
  EXPECT_EQ(background->Kind, tkClass);
  EXPECT_EQ(onToolbars->Default, std::optional<std::int64_t>(1));
}
