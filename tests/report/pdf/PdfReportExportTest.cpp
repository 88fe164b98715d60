// A real report run exported to PDF and compared with its own preview page: on an A4 page with
// a 30 mm top and 25 mm left margin, a title, a filled rectangle with a border, a Cyrillic line,
// a picture and a text on a coloured background with a frame bar, on a silver band. Read back
// with qpdf and poppler-utils when they are installed: text boxes from pdftotext -bbox,
// pixels from pdftoppm at the preview's 96 dpi, the inline picture decoded by qpdf.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "Bitmap.h"
#include "BitmapGraphic.h"
#include "Canvas.h"
#include "Metafile.h"
#include "MetafileWalker.h"
#include "layout/RbBand.h"
#include "layout/RbBandReport.h"
#include "controls/RbImage.h"
#include "controls/RbLabel.h"
#include "PdfTestSupport.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "pdf/RbPDFFilter.h"
#include "output/RbPrinter.h"
#include "controls/RbShape.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

using pdftest::Exec;
using pdftest::Require;
using pdftest::Output;

// The picture: left half red, right half green, 64 x 32 pixels.
std::unique_ptr<TBitmapGraphic> TwoColourPicture() {
  auto bitmap = std::make_unique<TBitmapGraphic>();
  bitmap->Bitmap().SetSize(64, 32);
  TCanvas& canvas = bitmap->Bitmap().Canvas();
  canvas.Brush.Color = clRed;
  canvas.FillRect({0, 0, 32, 32});
  canvas.Brush.Color = clLime;
  canvas.FillRect({32, 0, 64, 32});
  return bitmap;
}

struct Box {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  bool Empty() const { return Right < 0; }
};

// The bounding box of the pixels inside `area` that `match` accepts.
Box Find(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match) {
  Box box;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (match(image.pixelColor(x, y))) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

// Coordinates in the file are whole points, truncated, and a box's size is converted apart
// from its position: an edge may lie up to a point (1.33 pixels at 96 dpi) lower or further
// left, a border centred on it a pixel further out. Within 3 pixels, under a millimetre.
bool Near(int a, int b) { return std::abs(a - b) <= 3; }

// The reference point (the text cell's top left, device pixels) of the preview page's text
// record that writes `text`.
std::optional<QPoint> TextReference(const TMetafile& page, const std::string& text) {
  const auto& data = page.Data();
  TMetafileWalker walker(data.data(), data.size());
  for (const TMetafileRecord& record : walker.Records()) {
    if (record.Type != 84 || Utf16ToUtf8(TMetafileWalker::RecordText(record)) != text) continue;
    std::int32_t x = 0, y = 0;
    std::memcpy(&x, record.Data + 36, 4);
    std::memcpy(&y, record.Data + 40, 4);
    return QPoint(x, y);
  }
  return std::nullopt;
}
bool IsBlue(QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }
bool IsRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool IsGreen(QColor c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; }
bool IsYellow(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 60; }
bool IsDark(QColor c) { return c.lightness() < 100; }
bool IsSilver(QColor c) { return std::abs(c.red() - 192) < 8 && c.red() == c.green() && c.green() == c.blue(); }

class PdfReportExport : public testing::Test {
protected:
  static constexpr double kTopMargin = 300, kLeftMargin = 250;

  static void SetUpTestSuite() {
    dir_ = testsupport::MakePrivateTempFolder("sarnix-pdfreport");
    fs::create_directories(dir_);
    pdf_ = (dir_ / "report.pdf").string();
    TComponent owner;
    TBandReport* report = Build(owner);
    report->Prepare();
    std::unique_ptr<TMetafile> page = report->ReportPrinter()->PageImage(1);
    ASSERT_TRUE(page);
    TBitmap bitmap(page->Width(), page->Height());
    page->Draw(bitmap.Canvas(), TRect{0, 0, page->Width(), page->Height()});
    preview_ = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    flowAt_ = TextReference(*page, "Flow function report");
    russianAt_ = TextReference(*page, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 20 \xC2\xB0" "C");
    preview_.save(QString::fromStdString((dir_ / "preview.png").string()));
    TRbPDFDocumentFilter filter(pdf_);
    report->ExportToFilter(filter);
    if (Require("pdftoppm")) {
      Exec("pdftoppm -r 96 -f 1 -l 1 -png '" + pdf_ + "' '" + (dir_ / "pdf").string() + "'");
      rendered_ = QImage(QString::fromStdString((dir_ / "pdf-1.png").string())).convertToFormat(QImage::Format_RGB32);
    }
  }
  static void TearDownTestSuite() {
    if (!std::getenv("SARNIX_KEEP_PDF")) fs::remove_all(dir_);
  }

  static TBandReport* Build(TComponent& owner) {
    auto* report = new TBandReport(&owner);
    report->SetName("MarginReport");
    report->SetUnits(TRbUnit::Native);
    report->ShowProgress = false;
    TRbPage& page = report->Page();
    page.SetPaperSize(TRbPaperSize::A4);
    page.SetLength(TRbPage::TopMarginIx, kTopMargin);
    page.SetLength(TRbPage::LeftMarginIx, kLeftMargin);
    page.SetLength(TRbPage::RightMarginIx, 150);
    page.SetLength(TRbPage::BottomMarginIx, 150);
    auto* band = new TRbBand(&owner);
    band->SetName("Title");
    band->SetParent(report);
    band->SetBandType(rbTitle);
    band->Size().SetHeight(900);
    auto place = [](TRbPrintable* control, double left, double top, double width, double height) {
      control->Size().Set(TRbPrintableSize::LeftIx, left);
      control->Size().Set(TRbPrintableSize::TopIx, top);
      control->Size().Set(TRbPrintableSize::WidthIx, width);
      control->Size().Set(TRbPrintableSize::HeightIx, height);
    };
    auto label = [&](const std::string& name, const std::string& text, int size, int charset, double top) {
      auto* l = new TRbLabel(&owner);
      l->SetName(name);
      l->SetParent(band);
      TFont font;
      font.Name = "Arial";
      font.SetSize(size);
      font.Charset = charset;
      font.Color = clBlack;
      l->SetFont(font);
      l->SetCaption(text);
      place(l, 0, top, 1200, 100);
      return l;
    };
    label("Heading", "Flow function report", 14, 1, 0);
    label("Russian", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 20 \xC2\xB0" "C", 12, 204, 150);
    label("Product", "Kalkstein \xCF\x83-\xCE\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD", 12, 1, 770);
    TRbLabel* underlined = label("Underlined", "Section title", 12, 1, 540);
    TFont underlinedFont = underlined->Font();
    underlinedFont.Style = fsUnderline;
    underlined->SetFont(underlinedFont);
    TRbLabel* shaded = label("Shaded", "Wall friction", 10, 1, 650);
    shaded->SetTransparent(false);
    shaded->SetColor(clYellow);
    shaded->Frame().SetDrawBottom(true);  // one device pixel: a bar under a point
    band->SetColor(clSilver);
    auto* box = new TRbShape(&owner);
    box->SetName("Box");
    box->SetParent(band);
    box->Brush.Color = clBlue;
    box->Pen.Color = clBlack;
    box->Pen.Width = 3;
    place(box, 0, 300, 400, 200);
    auto* picture = new TRbImage(&owner);
    picture->SetName("Picture");
    picture->SetParent(band);
    picture->SetGraphic(TwoColourPicture().get());
    picture->SetStretch(true);
    place(picture, 600, 300, 400, 200);
    // The form asks for compressed page contents, as the program's report forms do.
    auto* pdf = new TRbPDFFilter(&owner);
    pdf->CompressionOn = true;
    return report;
  }

  static inline fs::path dir_;
  static inline std::string pdf_;
  static inline QImage preview_, rendered_;
  static inline std::optional<QPoint> flowAt_, russianAt_;
};

}  // namespace

TEST_F(PdfReportExport, QpdfAndPdfinfoAcceptTheFile) {
  if (!Require("qpdf") || !Require("pdfinfo")) return;
  const Output check = Exec("qpdf --check '" + pdf_ + "'");
  EXPECT_EQ(check.Status, 0) << check.Text;
  const Output info = Exec("pdfinfo '" + pdf_ + "'");
  EXPECT_NE(info.Text.find("Pages:           1\n"), std::string::npos) << info.Text;
  EXPECT_NE(info.Text.find("595 x 841 pts"), std::string::npos) << info.Text;
}

TEST_F(PdfReportExport, TextSitsWhereThePreviewShowsIt) {
  if (!Require("pdftotext")) return;
  const Output out = Exec("pdftotext -bbox '" + pdf_ + "' -");
  auto word = [&out](const std::string& text) {
    const auto at = out.Text.find(">" + text + "<");
    double box[4] = {-1, -1, -1, -1};
    if (at == std::string::npos) return std::array<double, 4>{-1, -1, -1, -1};
    std::sscanf(out.Text.c_str() + out.Text.rfind("<word", at), "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                &box[0], &box[1], &box[2], &box[3]);
    return std::array<double, 4>{box[0], box[1], box[2], box[3]};
  };
  // Where the preview writes the texts: the cells start at the margins (25 mm across, 30 mm
  // down, plus the label's own offsets), in 96-dpi pixels of 0.75 points. The file puts the
  // baseline the font's ascent below the cell's top, as the preview does; the reader's box
  // starts the embedded font's ascent above the baseline, so at the cell's top. A baseline a
  // font size below the top would be 0.1 em (1.3 points) lower; a shift by the top margin (85
  // points) or by a fixed 20 points would move the texts by 20 points or more.
  ASSERT_TRUE(flowAt_ && russianAt_);
  EXPECT_NEAR(flowAt_->x(), 94, 1);  // 250 tenths of a millimetre
  EXPECT_GE(flowAt_->y(), 113);      // 300 tenths of a millimetre
  const auto flow = word("Flow");
  ASSERT_GE(flow[0], 0) << out.Text;
  EXPECT_NEAR(flow[0], flowAt_->x() * 0.75, 1.0);
  EXPECT_NEAR(flow[1], flowAt_->y() * 0.75, 0.75);
  const auto russian = word("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  ASSERT_GE(russian[0], 0) << out.Text;
  EXPECT_NEAR(russian[0], russianAt_->x() * 0.75, 1.0);
  EXPECT_NEAR(russian[1], russianAt_->y() * 0.75, 0.75);
  // The rendered glyphs lie on the preview's glyphs (96 dpi pixels): the same left edge, the
  // same top within a pixel of rounding.
  if (!rendered_.isNull()) {
    const QRect area(0, 0, 500, 140);
    const Box want = Find(preview_, area, IsDark), got = Find(rendered_, area, IsDark);
    ASSERT_FALSE(want.Empty());
    ASSERT_FALSE(got.Empty());
    EXPECT_NEAR(got.Left, want.Left, 1);
    EXPECT_NEAR(got.Top, want.Top, 1);
    EXPECT_NEAR(got.Bottom, want.Bottom, 1);
    EXPECT_NEAR(got.Right, want.Right, 3);
  }
}

TEST_F(PdfReportExport, PageContentsAreDeflatedAsTheFormAsks) {
  std::ifstream in(pdf_, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(pdf.find("/Filter /FlateDecode >>\r\nstream\r\n"), std::string::npos);
  EXPECT_EQ(pdf.find(" Tj"), std::string::npos) << "a text operator stands in the file uncompressed";
}

TEST_F(PdfReportExport, CharactersOutsideTheCodePageAreShownWithEmbeddedUnicodeFonts) {
  if (!Require("pdftotext") || !Require("pdffonts")) return;
  const Output text = Exec("pdftotext '" + pdf_ + "' -");
  EXPECT_NE(text.Text.find("Kalkstein \xCF\x83-\xCE\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA"), std::string::npos) << text.Text;
  EXPECT_NE(text.Text.find("\xE4\xB8\xAD"), std::string::npos) << text.Text;
  EXPECT_EQ(text.Text.find("Kalkstein ?"), std::string::npos) << text.Text;
  // The subsets are embedded with a map to Unicode: "emb sub uni" all "yes".
  const Output fonts = Exec("pdffonts '" + pdf_ + "'");
  int cid = 0;
  std::istringstream lines(fonts.Text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("CID TrueType") == std::string::npos) continue;
    ++cid;
    EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
    EXPECT_EQ(line.find('+'), 6u) << line;
  }
  EXPECT_GE(cid, 1) << fonts.Text;
  const Output check = Exec("qpdf --check '" + pdf_ + "'");
  EXPECT_EQ(check.Status, 0) << check.Text;
}

TEST_F(PdfReportExport, AnUnderlineIsALineUnderTheTextAsInThePreview) {
  if (rendered_.isNull()) FAIL() << "pdftoppm (poppler-utils, tools/install-deps.sh) rendered no page";
  // The underlined label's cell: 54 to 64 mm below the top margin, 25 mm from the left.
  const QRect area(90, 315, 460, 45);
  const Box want = Find(preview_, area, IsDark), got = Find(rendered_, area, IsDark);
  ASSERT_FALSE(want.Empty());
  ASSERT_FALSE(got.Empty());
  EXPECT_NEAR(got.Bottom, want.Bottom, 2);
  EXPECT_NEAR(got.Left, want.Left, 1);
  EXPECT_NEAR(got.Right, want.Right, 3);
  // A row near the bottom is dark from the text's left edge to its right edge.
  int longest = 0;
  for (int y = got.Bottom - 3; y <= got.Bottom; ++y) {
    int run = 0;
    for (int x = got.Left; x <= got.Right; ++x) run += IsDark(rendered_.pixelColor(x, y)) ? 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, (got.Right - got.Left + 1) * 9 / 10);
}

TEST_F(PdfReportExport, ShapesAndThePictureCoverThePreviewsPixels) {
  if (rendered_.isNull()) FAIL() << "pdftoppm (poppler-utils, tools/install-deps.sh) rendered no page";
  rendered_.save(QString::fromStdString((dir_ / "rendered.png").string()));
  const QRect area(0, 0, 600, 500);
  struct Probe {
    const char* name;
    std::function<bool(QColor)> match;
  };
  for (const Probe& probe : {Probe{"box", IsBlue}, Probe{"picture, left half", IsRed},
                             Probe{"picture, right half", IsGreen}, Probe{"text background", IsYellow}}) {
    const Box want = Find(preview_, area, probe.match);
    const Box got = Find(rendered_, area, probe.match);
    ASSERT_FALSE(want.Empty()) << probe.name;
    ASSERT_FALSE(got.Empty()) << probe.name;
    EXPECT_TRUE(Near(got.Left, want.Left) && Near(got.Top, want.Top) && Near(got.Right, want.Right) &&
                Near(got.Bottom, want.Bottom))
        << probe.name << ": pdf " << got.Left << "," << got.Top << "-" << got.Right << "," << got.Bottom
        << " preview " << want.Left << "," << want.Top << "-" << want.Right << "," << want.Bottom;
  }
  // The band's background and the label's frame bar: silver around the box, dark under the
  // yellow background.
  const Box yellow = Find(rendered_, area, IsYellow);
  EXPECT_TRUE(IsSilver(rendered_.pixelColor(yellow.Right + 20, yellow.Top)));
  EXPECT_TRUE(IsSilver(preview_.pixelColor(yellow.Right + 20, yellow.Top)));
  const Box bar = Find(rendered_, QRect(yellow.Left + 5, yellow.Bottom, 20, 6), IsDark);
  const Box previewBar = Find(preview_, QRect(yellow.Left + 5, yellow.Bottom, 20, 6), IsDark);
  ASSERT_FALSE(bar.Empty());
  ASSERT_FALSE(previewBar.Empty());
  EXPECT_TRUE(Near(bar.Top, previewBar.Top)) << bar.Top << " " << previewBar.Top;
  // The heading's white background covers the band beside its text, as on the preview.
  const QPoint heading(flowAt_->x() + 150, flowAt_->y() + 28);
  EXPECT_EQ(preview_.pixelColor(heading), QColor(Qt::white));
  EXPECT_EQ(rendered_.pixelColor(heading), QColor(Qt::white));
  // The box's border is drawn over its fill.
  const Box blue = Find(rendered_, area, IsBlue);
  EXPECT_TRUE(IsDark(rendered_.pixelColor(blue.Left - 1, (blue.Top + blue.Bottom) / 2)));
}

TEST_F(PdfReportExport, TheInlinePictureDecodesToItsPixels) {
  if (!Require("qpdf")) return;
  const std::string external = (dir_ / "external.pdf").string();
  Output out = Exec("qpdf --externalize-inline-images --ii-min-bytes=0 '" + pdf_ + "' '" + external + "'");
  ASSERT_EQ(out.Status, 0) << out.Text;
  // The externalised image is the object whose dictionary says it is an image.
  int found = 0;
  for (int object = 1; object < 64 && !found; ++object) {
    const Output dict = Exec("qpdf --show-object=" + std::to_string(object) + " '" + external + "'");
    if (dict.Text.find("/Subtype /Image") != std::string::npos) found = object;
  }
  ASSERT_NE(found, 0) << "no image object";
  const std::string raw = (dir_ / "image.raw").string();
  out = Exec("qpdf --show-object=" + std::to_string(found) + " --filtered-stream-data '" + external + "' > '" + raw +
             "'");
  ASSERT_EQ(out.Status, 0) << out.Text;
  std::ifstream in(raw, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stretched picture was rendered into the control's 96-dpi box: 40 x 20 mm.
  const int width = 151, height = 76;
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(width * height * 3));
  auto pixel = [&](int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * width + x) * 3);
    return QColor(static_cast<unsigned char>(bytes[at]), static_cast<unsigned char>(bytes[at + 1]),
                  static_cast<unsigned char>(bytes[at + 2]));
  };
  EXPECT_EQ(pixel(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(pixel(width - 5, height - 5), QColor(0, 255, 0));
}
