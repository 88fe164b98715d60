#include "ManualPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

#include <vector>

namespace {

// The text's width on an A4 page with the printed document's 2 cm margins, in the 96-dpi
// pixels a picture's size is given in.
constexpr double kTextWidthPx = (210.0 - 2 * 20.0) / 25.4 * 96.0;

// Sizes every picture to fit the text's width; false (and `missing`) for one that cannot be read.
bool FitPictures(QTextDocument& doc, std::string& missing) {
  struct Picture {
    int position, length;
    QTextImageFormat format;
  };
  std::vector<Picture> pictures;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && fragment.charFormat().isImageFormat())
        pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    }
  for (Picture& p : pictures) {
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(p.format.name()));
    const QImage image = resource.value<QImage>();
    if (image.isNull()) {
      missing = p.format.name().toStdString();
      return false;
    }
    // Printing lays out a copy of the document, which drew pictures that were only loaded from
    // their files as blank boxes; kept as the document's own resources they go with the copy.
    doc.addResource(QTextDocument::ImageResource, QUrl(p.format.name()), image);
    const double width = std::min<double>(image.width(), kTextWidthPx);
    p.format.setWidth(width);
    p.format.setHeight(width * image.height() / image.width());
    QTextCursor cursor(&doc);
    cursor.setPosition(p.position);
    cursor.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(p.format);
  }
  return true;
}

}  // namespace

std::string WriteManualPdf(const std::string& markdownFile, const std::string& pdfFile, const std::string& title) {
  QFile source(QString::fromStdString(markdownFile));
  if (!source.open(QIODevice::ReadOnly)) return "cannot read " + markdownFile;
  const QString markdown = QString::fromUtf8(source.readAll());

  QTextDocument doc;
  doc.setDefaultFont(QFont("DejaVu Sans", 10.5));
  // Pictures are named relative to the source, as in the repository.
  doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + "/"));
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  std::string missing;
  if (!FitPictures(doc, missing)) return "cannot read the picture " + missing + " of " + markdownFile;
  // Lines a little apart, for reading on paper.
  QTextCursor all(&doc);
  all.select(QTextCursor::Document);
  QTextBlockFormat spacing;
  spacing.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
  all.mergeBlockFormat(spacing);

  const QString out = QString::fromStdString(pdfFile);
  QFile::remove(out);  // an older manual must not pass for this one
  {
    QPdfWriter writer(out);
    writer.setTitle(QString::fromStdString(title));
    writer.setCreator("Sarnix Vuzi Pro");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    doc.print(&writer);
  }
  if (QFileInfo(out).size() == 0) {
    QFile::remove(out);
    return "cannot write " + pdfFile;
  }
  return {};
}
