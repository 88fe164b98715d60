// The preview control: zoom modes and limits, page navigation, the page drawn with its frame
// and shadow, the printer's calls while a run makes pages, and hyperlink areas.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "Bitmap.h"
#include "Canvas.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "QtCanvas.h"
#include "preview/RbHyperlinks.h"
#include "preview/RbPreview.h"
#include "output/RbPrinter.h"
#include "UiTestEnvironment.h"

namespace {

// A printer holding `pages` pages of the page list, each filled with a colour of its own.
void MakePages(TRbPrinter& printer, int pages) {
  // Starting a page completes the one before it, and EndDocument closes the run, so callers get a
  // finished page list and can attach a preview or ask for a page image at once.
  printer.BeginDocument();
  for (int i = 1; i <= pages; ++i) {
    printer.StartNewPage();
    // Page 1 is red and later pages are blue. The drawing test depends on the red: at about a
    // quarter size the 10 to 60 square covers roughly 3 to 15, so its probe at (10, 10) falls
    // inside.
    printer.PageCanvas()->Brush.Color = i == 1 ? clRed : clBlue;
    printer.PageCanvas()->FillRect(TRect{10, 10, 60, 60});
  }
  printer.EndDocument();
}

TEST(RbPreview, ZoomToFitWithoutAPrinterAndTheZoomLimits) {
  TRbPreview preview;
  preview.resize(500, 500);
  preview.ZoomToFit();
  // The height decides the fit, as 500 / 279.4 is smaller than 500 / 215.9.
  EXPECT_EQ(preview.Zoom(), 170);  // 500 / 279.4 x 95
  EXPECT_EQ(preview.ZoomState(), rbZoomToFit);
  // At 170 % the 215.9 x 279.4 sheet is 367 x 475; the control is 4 pixels larger each way.
  // Centring then halves the rest, rounded down: (500 - 371) / 2 = 64 and (500 - 479) / 2 = 10.
  EXPECT_EQ(preview.Image()->size(), QSize(371, 479));
  EXPECT_EQ(preview.Image()->ImageZoom, 170);
  EXPECT_EQ(preview.Image()->pos(), QPoint(64, 10));  // centred
  // The values just outside the range 2 to 2000, and zero and negatives, change neither the zoom
  // nor the fit mode.
  for (int ignored : {1, 2001, 0, -10}) {
    preview.SetZoom(ignored);
    EXPECT_EQ(preview.Zoom(), 170) << ignored;
  }
  EXPECT_EQ(preview.ZoomState(), rbZoomToFit);
  // Both ends of the range are accepted, and setting a zoom directly leaves the fit mode.
  for (int taken : {2, 2000}) {
    preview.SetZoom(taken);
    EXPECT_EQ(preview.Zoom(), taken);
  }
  EXPECT_EQ(preview.ZoomState(), rbZoomOther);
  preview.resize(300, 500);
  preview.ZoomToWidth();
  EXPECT_EQ(preview.Zoom(), 132);  // 300 / 215.9 x 95
}

TEST(RbPreview, PagesOfAPrinterAndPageNumberBounds) {
  TRbPrinter printer;
  MakePages(printer, 2);
  TRbPreview preview;
  preview.resize(400, 600);
  // Attaching links both sides: the printer gets a progress target and the image a page. Detaching
  // with nullptr below must undo both.
  preview.SetPreviewPrinter(&printer);
  EXPECT_TRUE(printer.ShowingPreview());
  EXPECT_EQ(printer.ProgressTarget != nullptr, true);
  EXPECT_TRUE(preview.Image()->HasPage());
  preview.ZoomToWidth();
  // A4 at 96 dpi is 794 pixels wide: 400 / 794 x 90 = 45.
  EXPECT_EQ(preview.Zoom(), 45);
  // A number past the last page or below 1 is ignored, not clamped: 3 leaves page 1 showing, not
  // page 2.
  preview.SetPageNumber(3);
  EXPECT_EQ(preview.PageNumber(), 1);
  preview.SetPageNumber(0);
  EXPECT_EQ(preview.PageNumber(), 1);
  preview.SetPageNumber(2);
  EXPECT_EQ(preview.PageNumber(), 2);
  EXPECT_EQ(preview.Image()->ShownPage(), 2);
  preview.SetPreviewPrinter(nullptr);
  EXPECT_FALSE(printer.ShowingPreview());
  EXPECT_EQ(printer.ProgressTarget, nullptr);
  EXPECT_FALSE(preview.Image()->HasPage());
}

TEST(RbPreview, ProgressAndPagesReadyArriveAsQueuedCalls) {
  TRbPrinter printer;
  TRbPreview preview;
  preview.SetPreviewPrinter(&printer);
  // Locals are destroyed in reverse order, so this list goes before the preview whose callbacks
  // write to it; the printer is therefore detached while the list still exists.
  std::vector<std::string> calls;
  preview.OnProgressUpdate = [&](TRbPreview&, int p) { calls.push_back("progress " + std::to_string(p)); };
  preview.OnPageAvailable = [&](TRbPreview& sender, int n) {
    calls.push_back("page " + std::to_string(n) + (sender.Image()->HasPage() ? " shown" : ""));
  };
  printer.BeginDocument();
  printer.StartNewPage();
  printer.StartNewPage();  // page 1 is complete now
  printer.SetProgress(40);
  // Nothing may arrive before the event loop runs. Afterwards the calls come in the order they
  // were made, and the image already has its page when OnPageAvailable fires.
  EXPECT_TRUE(calls.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, (std::vector<std::string>{"page 1 shown", "progress 40"}));
  printer.EndDocument();
  preview.SetPreviewPrinter(nullptr);
}

TEST(RbPreview, APageIsDrawnFramedWithAShadow) {
  TRbPrinter printer;
  MakePages(printer, 1);
  std::unique_ptr<TMetafile> page = printer.PageImage(1);
  ASSERT_NE(page, nullptr);
  QImage image(200, 280, QImage::Format_RGB32);
  // Green occurs in neither the page, the frame nor the shadow, so a green pixel is one the
  // drawing left alone.
  image.fill(QColor(0, 128, 0));
  {
    TQtCanvas canvas(&image);
    DrawPageImage(page.get(), canvas, TRect{0, 0, 200, 280}, false);
  }
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), green = qRgb(0, 128, 0);
  struct Probe {
    int x, y;
    QRgb colour;
    const char* what;
  };
  // In the 200 x 280 target the framed sheet takes columns 0 to 197 and rows 0 to 277. The last
  // two of each are left for the shadow, which starts 2 pixels in from the top and from the left.
  const Probe probes[] = {
      {0, 0, black, "frame top left"},      {0, 276, black, "frame left"},          {197, 100, black, "frame right"},
      {100, 277, black, "frame bottom"},    {199, 1, green, "no shadow at the top"}, {199, 2, black, "shadow right"},
      {1, 279, green, "no shadow at left"}, {2, 279, black, "shadow below"},         {199, 279, black, "shadow corner"},
      {198, 1, green, "beside the sheet"},  {150, 200, white, "sheet"},              {10, 10, qRgb(255, 0, 0), "page"},
  };
  for (const Probe& p : probes) EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.what;

  // Without a page nothing is drawn unless framed.
  QImage empty(50, 50, QImage::Format_RGB32);
  empty.fill(QColor(0, 128, 0));
  {
    TQtCanvas canvas(&empty);
    DrawPageImage(nullptr, canvas, TRect{0, 0, 50, 50}, false);
  }
  EXPECT_EQ(empty.pixel(0, 0), green);
  {
    TQtCanvas canvas(&empty);
    DrawPageImage(nullptr, canvas, TRect{0, 0, 50, 50}, true);
  }
  EXPECT_EQ(empty.pixel(0, 0), black);
  EXPECT_EQ(empty.pixel(20, 20), white);
}

TEST(RbPreview, RenderedOffscreen) {
  TRbPrinter printer;
  MakePages(printer, 1);
  TRbPreview preview;
  preview.resize(420, 500);
  preview.SetPreviewPrinter(&printer);
  preview.ZoomToFit();
  const QImage shot = preview.grab().toImage();
  // The control is centred, so its corner must be mapped into the preview's coordinates. Using
  // them as pixels of the grabbed image assumes a device pixel ratio of 1.
  const QPoint at = preview.Image()->mapTo(&preview, QPoint(0, 0));
  EXPECT_EQ(shot.pixel(at.x(), at.y()), qRgb(0, 0, 0));  // the frame's corner
  preview.SetPreviewPrinter(nullptr);
}

class Hyperlinks : public ::testing::Test {
public:
  void SetUp() override {
    // Addresses are recorded here instead of reaching the desktop. The opener captures the
    // fixture, so TearDown must put the previous one back before the fixture is destroyed.
    previous = SetDesktopOpener([this](const std::string& address) { opened.push_back(address); });
  }
  void TearDown() override {
    SetDesktopOpener(previous);
    // Registered sources outlive a test body and may hold references to its locals, so they must
    // not remain for the next test.
    ClearHyperlinkSources();
  }
  std::vector<std::string> opened;
  TRbDesktopOpener previous;
};

TEST_F(Hyperlinks, ALinkAreaIsFoundAtTheImagesZoom) {
  TRbPreviewImage image;
  image.resize(400, 400);
  image.ImageZoom = 200;
  image.LinkAreas = {{10, 10, 50, 30, "ext:https://example.org/flow"}, {60, 10, 90, 30, "INT:page 2"}};
  EXPECT_EQ(image.LinkAt(40, 40), "ext:https://example.org/flow");  // (20, 20) at 100 %
  EXPECT_EQ(image.LinkAt(103, 40), "");                              // (52, 20)
  // At 200 % this is (90, 30), the second area's bottom right corner: the edges belong to the
  // area. LinkAt also stores what it found, which CurrentLink then returns.
  EXPECT_EQ(image.LinkAt(180, 60), "INT:page 2");
  EXPECT_EQ(image.CurrentLink(), "INT:page 2");

  std::vector<std::string> events;
  // The handler leaves its bool untouched, and the press still opens the address.
  image.OnHyperlink = [&](TRbPrinter*, TRbHyperlinkEventType type, const std::string& link, bool&) {
    events.push_back(std::to_string(type) + " " + link);
  };
  auto send = [&image](QEvent::Type type, int x, int y) {
    QMouseEvent event(type, QPointF(x, y), QPointF(x, y), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&image, &event);
  };
  send(QEvent::MouseMove, 40, 40);
  EXPECT_TRUE(image.OverLink());
  send(QEvent::MouseButtonPress, 40, 40);
  send(QEvent::MouseMove, 300, 300);
  EXPECT_FALSE(image.OverLink());
  // Type 0 comes on entering a link, 2 on the press and 1 on leaving, when the link text is
  // already empty.
  EXPECT_EQ(events, (std::vector<std::string>{"0 ext:https://example.org/flow", "2 ext:https://example.org/flow", "1 "}));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/flow"}));
}

TEST_F(Hyperlinks, FollowLinkOpensOnlyWebAndFileAddressesAndOffersTheRestToSources) {
  // The prefix is matched in either case and removed before the address is opened. A javascript
  // address or a bare path after it is dropped, while a web address needs no prefix.
  FollowLink(nullptr, "ext:https://example.org/a");
  FollowLink(nullptr, "EXT:file:///tmp/report.pdf");
  FollowLink(nullptr, "EXT:javascript:alert(1)");
  FollowLink(nullptr, "EXT:/bin/sh");
  FollowLink(nullptr, "INT:page 5");  // no source takes it
  FollowLink(nullptr, "http://example.org/b");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "file:///tmp/report.pdf", "http://example.org/b"}));
  std::vector<std::string> taken;
  // A source is chosen by the start of the link, after any "INT:" is removed, and receives only
  // the rest: "INT:page 5" gives "5". Links it takes do not reach the opener.
  RegisterHyperlinkSource({"page ", [&taken](TRbPrinter*, const std::string& rest) { taken.push_back(rest); }});
  FollowLink(nullptr, "INT:page 5");
  FollowLink(nullptr, "page 7");
  EXPECT_EQ(taken, (std::vector<std::string>{"5", "7"}));
  EXPECT_EQ(opened.size(), 3u);
}

}  // namespace
