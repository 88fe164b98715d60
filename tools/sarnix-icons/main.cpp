// sarnix-icons: the program's icon for the desktop's menu, drawn from the mark of the
// program's logo (core/resources/ProgramLogo.png: the lid on its stem over a heap of powder on a
// dark rounded square), one PNG per size in the layout of the hicolor icon theme:
//
//   sarnix-icons OUT_DIR NAME SIZE...   writes OUT_DIR/<size>x<size>/apps/NAME.png
//
// The mark is drawn rather than scaled from the logo's 40 pixels, so that every size is sharp.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

namespace {

// The logo's mark on its 40 x 40 grid.
void DrawMark(QPainter& p, int size) {
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 40.0, size / 40.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 45, 95));
  p.drawRoundedRect(QRectF(2, 2, 36, 36), 6, 6);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(19, 5, 2, 4));   // the stem
  p.drawRect(QRectF(9, 9, 22, 4));   // the lid
  QPainterPath heap;                  // the powder under it
  heap.moveTo(8, 31);
  heap.arcTo(QRectF(8, 20, 24, 22), 180, -180);
  heap.closeSubpath();
  p.setBrush(QColor(254, 206, 104));
  p.drawPath(heap);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: sarnix-icons OUT_DIR NAME SIZE...\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "sarnix-icons: %s is not a size from 16 to 1024\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      DrawMark(p, size);
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    const QString file = folder + "/" + name + ".png";
    if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "sarnix-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
