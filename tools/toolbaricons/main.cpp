// Draws the in-plot toolbar's button pictures (fourteen of 24 x 24 pixels and their 16 x 16
// "SMALL" forms) as PNG files in the 16-colour palette on the teal mask colour, which the
// toolbar makes transparent. Run by hand after changing a picture; its output is committed
// in plot/objects/toolbar:
//     toolbaricons plot/objects/toolbar
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Write fills the whole picture with this colour first, and what no drawing step covers keeps it.
// Map and Pen::ellipse treat it as "do not paint".
const QColor kTeal(0, 128, 128);
const QColor kBlack(0, 0, 0), kWhite(255, 255, 255), kGrey(128, 128, 128), kSilver(192, 192, 192);
const QColor kNavy(0, 0, 128), kBlue(0, 0, 255), kGreen(0, 128, 0), kLime(0, 255, 0);
const QColor kMaroon(128, 0, 0), kRed(255, 0, 0), kOlive(128, 128, 0), kYellow(255, 255, 0);
const QColor kAqua(0, 255, 255);

// Coordinates are given on a 24-pixel grid and scaled to the picture's size.
struct Pen {
  // Held by reference, so a Pen is valid only as long as the painter; Write makes both in the same
  // block.
  QPainter& p;
  // Pixels per grid unit: 1 for the 24-pixel picture, about 0.667 for the 16-pixel one.
  double k;
  // Rounds to the nearest whole pixel. It serves for line widths as well as positions: d(2) is 2
  // pixels at size 24 and 1 at size 16 (1.33 rounded).
  int operator()(double v) const { return static_cast<int>(std::lround(v * k)); }
  QPoint pt(double x, double y) const { return QPoint((*this)(x), (*this)(y)); }
  // Right and bottom are exclusive. A QRect made from two points includes both, hence the one
  // pixel taken off after scaling: (12, 12, 13, 13) gives the single pixel 12 at size 24 and the
  // single pixel 8 at size 16.
  QRect rect(double l, double t, double r, double b) const { return QRect(pt(l, t), pt(r, b) - QPoint(1, 1)); }
  void fill(double l, double t, double r, double b, const QColor& c) const { p.fillRect(rect(l, t, r, b), c); }
  // A filled rectangle with a one-pixel outline.
  void box(double l, double t, double r, double b, const QColor& fillColor, const QColor& line) const {
    p.setPen(QPen(line, 1));
    p.setBrush(fillColor);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height.
    // Shrinking it keeps the outline inside the area that fill would cover for the same numbers.
    p.drawRect(rect(l, t, r, b).adjusted(0, 0, -1, -1));
  }
  void line(double x1, double y1, double x2, double y2, const QColor& c, int width = 1) const {
    // The square cap makes sure the end points themselves are painted, so unlike in rect both ends
    // are inclusive.
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(pt(x1, y1), pt(x2, y2));
  }
  void polygon(const std::vector<QPointF>& points, const QColor& fillColor, const QColor& line) const {
    QPolygon poly;
    // Each corner is scaled and rounded by itself and names a pixel on the outline, so there is no
    // exclusive edge here; callers who think in exclusive edges subtract 1 themselves, as Page
    // does.
    for (const QPointF& q : points) poly << pt(q.x(), q.y());
    p.setPen(QPen(line, 1));
    p.setBrush(fillColor);
    p.drawPolygon(poly);
  }
  void ellipse(double l, double t, double r, double b, const QColor& fillColor, const QColor& line,
               int width = 1) const {
    p.setPen(QPen(line, width));
    // Teal as the fill means a hollow ring: the inside is left as it was, not painted over.
    p.setBrush(fillColor == kTeal ? QBrush(Qt::NoBrush) : QBrush(fillColor));
    p.drawEllipse(rect(l, t, r, b).adjusted(0, 0, -1, -1));
  }
};

// A picture from rows of characters: '#' black, 'w' white, 'g' grey, anything else mask.
void Map(QImage& image, const std::vector<std::string>& rows) {
  // Centres the rows without scaling them, so a map has the same pixel size in both pictures. The
  // 12 x 16 arrow of SELECT starts at (6, 4) in the 24-pixel picture and at (2, 0) in the 16-pixel
  // one. There must be at least one row, the first row sets the width for centring, and no row may
  // reach beyond the smaller picture.
  const int ox = (image.width() - static_cast<int>(rows[0].size())) / 2;
  const int oy = (image.height() - static_cast<int>(rows.size())) / 2;
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const QColor color = c == '#' ? kBlack : c == 'w' ? kWhite : c == 'g' ? kGrey : kTeal;
      if (color != kTeal) image.setPixelColor(ox + static_cast<int>(x), oy + static_cast<int>(y), color);
    }
}

// A magnifier: lens at (cx, cy) with radius r on the 24 grid, handle to the lower right.
void Magnifier(const Pen& d, double cx, double cy, double r) {
  // The handle comes first so that the lens covers its upper end. 0.7 r on both axes is about the
  // point of the circle at 45 degrees; for ZOOM (centre 10, r 6) the handle runs from 14.2 to
  // 19.6, that is from pixel 14 to 20 at size 24. Its width is 3 pixels there and 2 at size 16,
  // where d(3) is 2.
  d.line(cx + r * 0.7, cy + r * 0.7, cx + r * 0.7 + r * 0.9, cy + r * 0.7 + r * 0.9, kMaroon, d(3) > 2 ? 3 : 2);
  // The extra 1 makes up for the exclusive right and bottom edges: with centre 10 and r 6 the lens
  // covers pixels 4 to 16, evenly around 10. The second ellipse lies one grid unit further in and
  // paints over the first one's inside.
  d.ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1, kAqua, kBlack, 1);
  d.ellipse(cx - r + 1, cy - r + 1, cx + r, cy + r, kAqua, kNavy, 1);
}

// Takes exclusive right and bottom edges like rect. The upper right corner is cut off by the fold,
// and two lines draw the turned-down flap. The white fill hides what was drawn below, which COPY
// uses to lay one page over another.
void Page(const Pen& d, double l, double t, double r, double b) {
  const double fold = 4;
  d.polygon({{l, t}, {r - fold, t}, {r - 1, t + fold - 1}, {r - 1, b - 1}, {l, b - 1}}, kWhite, kBlack);
  d.line(r - fold, t, r - fold, t + fold - 1, kBlack);
  d.line(r - fold, t + fold - 1, r - 1, t + fold - 1, kBlack);
}

// The step is in grid units: from 8 to 16 the lines lie at 8, 11 and 14, which become 5, 7 and 9
// at size 16. The bottom is exclusive, the right end is not.
void PageLines(const Pen& d, double l, double t, double r, double b) {
  for (double y = t; y < b; y += 3) d.line(l, y, r, y, kGrey);
}

using Painter = std::function<void(QImage&, const Pen&)>;

// The name becomes the file name. The painter function runs once for each size, so it should draw
// by the grid through the Pen, or take its pixel positions from the image as Map does.
struct Picture {
  const char* name;
  Painter paint;
};

// Built on the first call and kept, so the reference stays valid. A new entry here is enough to
// get both of its files written.
const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> pictures = {
      {"AUTO",
       [](QImage&, const Pen& d) { d.polygon({{7, 4}, {7, 20}, {19, 12}}, kLime, kGreen); }},
      {"PAUSE",
       [](QImage&, const Pen& d) {
         d.box(6, 5, 11, 20, kBlue, kNavy);
         d.box(14, 5, 19, 20, kBlue, kNavy);
       }},
      {"SCROLL",
       [](QImage& image, const Pen&) {
         Map(image, {"       ##       ",
                     "   ## #ww###    ",
                     "  #ww##ww#ww#   ",
                     "  #ww##ww#ww# # ",
                     "   #ww#ww#ww##w#",
                     "   #ww#ww#ww#ww#",
                     " ## #wwwwwww#ww#",
                     "#ww##wwwwwwwwww#",
                     "#www#wwwwwwwwww#",
                     " #wwwwwwwwwwwww#",
                     "  #wwwwwwwwwwww#",
                     "  #wwwwwwwwwww# ",
                     "   #wwwwwwwwww# ",
                     "    #wwwwwwww#  ",
                     "     #wwwwwww#  ",
                     "     #wwwwwww#  "});
       }},
      {"ZOOM", [](QImage&, const Pen& d) { Magnifier(d, 10, 10, 6); }},
      {"ZOOMOUT",
       [](QImage&, const Pen& d) {
         Magnifier(d, 10, 10, 6);
         d.line(7, 10, 13, 10, kBlack, d(2));
       }},
      {"ZOOMIN",
       [](QImage&, const Pen& d) {
         Magnifier(d, 10, 10, 6);
         d.line(7, 10, 13, 10, kBlack, d(2));
         d.line(10, 7, 10, 13, kBlack, d(2));
       }},
      {"SELECT",
       [](QImage& image, const Pen&) {
         Map(image, {"#           ",
                     "##          ",
                     "#w#         ",
                     "#ww#        ",
                     "#www#       ",
                     "#wwww#      ",
                     "#wwwww#     ",
                     "#wwwwww#    ",
                     "#wwwwwww#   ",
                     "#wwwww####  ",
                     "#ww#ww#     ",
                     "#w# #ww#    ",
                     "##  #ww#    ",
                     "#    #ww#   ",
                     "     #ww#   ",
                     "      ##    "});
       }},
      {"SCROLLBOX",
       [](QImage& image, const Pen& d) {
         // A dashed box with a magnifier at its lower right.
         const QRect r = d.rect(3, 3, 17, 15);
         // Two pixels drawn, one left out. Only the box's corners are scaled; the dashes are
         // counted in real pixels and keep their length in both sizes.
         for (int x = r.left(); x <= r.right(); ++x)
           if ((x - r.left()) % 3 != 2) {
             image.setPixelColor(x, r.top(), kBlack);
             image.setPixelColor(x, r.bottom(), kBlack);
           }
         for (int y = r.top(); y <= r.bottom(); ++y)
           if ((y - r.top()) % 3 != 2) {
             image.setPixelColor(r.left(), y, kBlack);
             image.setPixelColor(r.right(), y, kBlack);
           }
         // After the box, so that the lens covers its lower right corner.
         Magnifier(d, 15, 14, 4);
       }},
      {"CURSOR",
       [](QImage&, const Pen& d) {
         d.ellipse(6, 6, 19, 19, kTeal, kRed, 1);
         d.line(12, 2, 12, 9, kBlack);
         d.line(12, 16, 12, 22, kBlack);
         d.line(2, 12, 9, 12, kBlack);
         d.line(16, 12, 22, 12, kBlack);
         // The exclusive edges make this one pixel in both sizes, in the gap the four lines leave
         // at the middle.
         d.fill(12, 12, 13, 13, kRed);
       }},
      {"PROPERTIES",
       [](QImage&, const Pen& d) {
         // A pencil from the upper right down to its tip at the lower left.
         d.polygon({{18, 2}, {22, 6}, {9, 19}, {5, 15}}, kYellow, kBlack);
         d.line(16, 4, 20, 8, kBlack);
         // Shares two corners with the shaft above, so that no gap opens between them when the
         // points are rounded.
         d.polygon({{5, 15}, {9, 19}, {3, 21}}, kWhite, kBlack);
         d.fill(3, 20, 5, 22, kBlack);
       }},
      {"COPY",
       [](QImage&, const Pen& d) {
         Page(d, 3, 2, 15, 17);
         PageLines(d, 5, 8, 12, 16);
         Page(d, 9, 7, 21, 22);
         PageLines(d, 11, 13, 18, 21);
       }},
      {"SAVE",
       [](QImage&, const Pen& d) {
         d.polygon({{3, 3}, {20, 3}, {21, 4}, {21, 21}, {3, 21}}, kNavy, kBlack);
         d.box(7, 3, 17, 10, kSilver, kBlack);
         d.fill(13, 4, 15, 9, kNavy);
         d.box(6, 13, 18, 21, kWhite, kBlack);
         d.line(8, 16, 16, 16, kGrey);
         d.line(8, 18, 16, 18, kGrey);
       }},
      {"PRINTER",
       [](QImage&, const Pen& d) {
         d.box(7, 2, 17, 11, kWhite, kBlack);
         d.line(9, 5, 15, 5, kGrey);
         d.line(9, 8, 15, 8, kGrey);
         // The order matters: the body covers the foot of the upper sheet, and the lower sheet
         // then covers the front of the body.
         d.box(2, 10, 22, 19, kSilver, kBlack);
         d.fill(4, 12, 6, 14, kLime);
         d.box(6, 16, 18, 22, kWhite, kBlack);
       }},
      {"PREVIEW",
       [](QImage&, const Pen& d) {
         Page(d, 3, 2, 18, 22);
         PageLines(d, 5, 6, 15, 20);
         Magnifier(d, 14, 14, 4);
       }},
  };
  return pictures;
}

// Returns false, after a message on standard error, when the file cannot be saved. The folder must
// exist already, as saving does not make it.
bool Write(const std::string& folder, const std::string& name, int size, const Painter& paint) {
  QImage image(size, size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(kTeal);
  {
    QPainter painter(&image);
    // Smoothed edges would mix colours with the teal and leave a fringe that is no longer exactly
    // the mask colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // 24.0 keeps the division from being a whole-number one, which would give 0 for size 16.
    const Pen pen{painter, size / 24.0};
    paint(image, pen);
  }
  // 16 colours are enough: store as an indexed picture.
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  const std::string file = folder + "/" + name + ".png";
  if (!indexed.save(QString::fromStdString(file), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Made before the arguments are counted, because Qt takes its own options, such as -platform
  // offscreen, out of argc and argv.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: toolbaricons FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Picture& picture : Pictures()) {
    // AUTO gives AUTO.png and SMALLAUTO.png. The first failed write ends the run with 1; files
    // written before it stay.
    if (!Write(folder, picture.name, 24, picture.paint)) return 1;
    if (!Write(folder, std::string("SMALL") + picture.name, 16, picture.paint)) return 1;
  }
  return 0;
}
