// Image export of the plot library's controls: EMF, JPEG and PNG (BMP is the base's).
#include <memory>

#include "Exceptions.h"
#include "JPEGImage.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "PNGObject.h"
#include "xWinComponent.h"

namespace {

void CheckJpegQuality(int quality) {
  if (quality < 1 || quality > 100) throw Exception("Compression must be in the range of 1-100");
}

}  // namespace

void TxWinComponent::ExportMetafile(const std::string& fileName) {
  TMetafile metafile;
  metafile.SetWidth(width());
  metafile.SetHeight(height());
  {
    // The recorder's reference device is a 96-dpi screen.
    TMetafileCanvas canvas(metafile, "Kelvra", "");
    canvas.Brush.Style = bsSolid;
    canvas.Pen.Style = psSolid;
    PaintToCanvas(canvas);
    canvas.Close();
  }
  metafile.SaveToFile(fileName);
}

std::unique_ptr<TJPEGImage> TxWinComponent::MakeJPEGImage(int quality, bool progressive) {
  CheckJpegQuality(quality);
  const std::unique_ptr<TBitmap> bitmap = PaintToBitmap();
  auto jpeg = std::make_unique<TJPEGImage>();
  jpeg->CompressionQuality = quality;
  jpeg->Performance = jpBestQuality;
  jpeg->PixelFormat = jf24Bit;
  jpeg->ProgressiveEncoding = progressive;
  jpeg->AssignBitmap(*bitmap);
  jpeg->Compress();
  return jpeg;
}

void TxWinComponent::ExportJPEG(const std::string& fileName, int quality, bool progressive) {
  MakeJPEGImage(quality, progressive)->SaveToFile(fileName);
}

void TxWinComponent::ExportPNG(const std::string& fileName, int level) {
  if (level < 0 || level > 9) throw Exception("Compression must be in the range of 0-9");
  const std::unique_ptr<TBitmap> bitmap = PaintToBitmap();
  TPNGObject png;
  png.AssignBitmap(*bitmap);
  png.DeflateLevel = level;
  png.SaveToFile(fileName);
}
