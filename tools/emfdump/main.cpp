// emfdump: lists the records of a metafile and plays it into a PNG file.
#include <QGuiApplication>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "BitmapGraphic.h"
#include "Canvas.h"
#include "EmfFormat.h"
#include "Exceptions.h"
#include "Metafile.h"
#include "MetafileWalker.h"
#include "PNGObject.h"

namespace {

std::string TypeName(std::uint32_t type) {
  // The table is static, so it is built on the first call and reused for the rest of the records.
  static const std::map<std::uint32_t, std::string> names{
      {emf::EMR_HEADER, "HEADER"}, {emf::EMR_POLYGON, "POLYGON"}, {emf::EMR_POLYLINE, "POLYLINE"},
      {emf::EMR_EOF, "EOF"}, {emf::EMR_SETPIXELV, "SETPIXELV"}, {emf::EMR_SETMAPMODE, "SETMAPMODE"},
      {emf::EMR_SETBKMODE, "SETBKMODE"}, {emf::EMR_SETROP2, "SETROP2"},
      {emf::EMR_SETSTRETCHBLTMODE, "SETSTRETCHBLTMODE"}, {emf::EMR_SETTEXTALIGN, "SETTEXTALIGN"},
      {emf::EMR_SETTEXTCOLOR, "SETTEXTCOLOR"}, {emf::EMR_SETBKCOLOR, "SETBKCOLOR"}, {emf::EMR_MOVETOEX, "MOVETOEX"},
      {emf::EMR_INTERSECTCLIPRECT, "INTERSECTCLIPRECT"}, {emf::EMR_SAVEDC, "SAVEDC"},
      {emf::EMR_RESTOREDC, "RESTOREDC"}, {emf::EMR_SELECTOBJECT, "SELECTOBJECT"},
      {emf::EMR_CREATEPEN, "CREATEPEN"}, {emf::EMR_CREATEBRUSHINDIRECT, "CREATEBRUSHINDIRECT"},
      {emf::EMR_DELETEOBJECT, "DELETEOBJECT"}, {emf::EMR_ELLIPSE, "ELLIPSE"}, {emf::EMR_RECTANGLE, "RECTANGLE"},
      {emf::EMR_ROUNDRECT, "ROUNDRECT"}, {emf::EMR_ARC, "ARC"}, {emf::EMR_PIE, "PIE"}, {emf::EMR_LINETO, "LINETO"},
      {emf::EMR_EXTSELECTCLIPRGN, "EXTSELECTCLIPRGN"}, {emf::EMR_BITBLT, "BITBLT"},
      {emf::EMR_STRETCHDIBITS, "STRETCHDIBITS"}, {emf::EMR_EXTCREATEFONTINDIRECTW, "EXTCREATEFONTINDIRECTW"},
      {emf::EMR_EXTTEXTOUTA, "EXTTEXTOUTA"}, {emf::EMR_EXTTEXTOUTW, "EXTTEXTOUTW"},
      {emf::EMR_POLYGON16, "POLYGON16"}, {emf::EMR_POLYLINE16, "POLYLINE16"},
  };
  const auto it = names.find(type);
  // A type missing from the table still gets a label, so 9999 prints as "type 9999".
  return it != names.end() ? it->second : "type " + std::to_string(type);
}

// Exit status 2 marks a wrong command line; main returns 1 when the work itself fails.
int Usage() {
  std::cerr << "usage: emfdump FILE [--png OUT.png]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QGuiApplication, which chooses its platform plugin as it is constructed.
  // "offscreen" needs no display, and a value already in the environment wins.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // One argument lists only, three also write the PNG. The size is tested before args[1] is read.
  if (args.empty() || (args.size() != 1 && args.size() != 3) || (args.size() == 3 && args[1] != "--png"))
    return Usage();
  try {
    TMetafile mf;
    mf.LoadFromFile(args[0]);
    const auto& d = mf.Data();
    TMetafileWalker walker(d.data(), d.size());
    std::cout << args[0] << ": " << d.size() << " bytes, " << walker.Records().size() << " records, "
              << emf::U16(d.data() + emf::kHandlesAt) << " handles, " << mf.Width() << " x " << mf.Height()
              << " pixels, created by \"" << mf.CreatedBy() << "\", description \"" << mf.Description() << "\"\n";
    // Running sum of the record sizes: after records of 100 and 12 bytes, the third is listed at
    // 112.
    std::size_t offset = 0;
    for (const TMetafileRecord& r : walker.Records()) {
      // setw lasts for one output only but std::left stays in force, so std::right has to be put
      // back for the numbers.
      std::cout << std::setw(8) << offset << "  " << std::left << std::setw(24) << TypeName(r.Type) << std::right
                << std::setw(6) << r.Size;
      if (r.Type == emf::EMR_EXTTEXTOUTW || r.Type == emf::EMR_EXTTEXTOUTA)
        std::cout << "  \"" << Utf16ToUtf8(TMetafileWalker::RecordText(r)) << "\"";
      std::cout << "\n";
      offset += r.Size;
    }
    if (args.size() == 3) {
      // The cast comes before the multiplication because 50,000 x 50,000 exceeds a 32-bit int.
      // Exactly 10,000 x 10,000 is still played. The listing is already printed when this refuses.
      if (static_cast<long long>(mf.Width()) * mf.Height() > 100'000'000LL) {
        std::cerr << "emfdump: the picture is too large to play (" << mf.Width() << " x " << mf.Height() << ")\n";
        return 1;
      }
      // A width or height of 0 becomes 1, and the picture is drawn to the bitmap's size, not the
      // metafile's.
      TBitmap bitmap(std::max(mf.Width(), 1), std::max(mf.Height(), 1));
      mf.Draw(bitmap.Canvas(), {0, 0, bitmap.Width(), bitmap.Height()});
      TPNGObject png;
      png.AssignBitmap(bitmap);
      // The highest deflate level trades time for a smaller file; the pixels stay the same.
      png.DeflateLevel = 9;
      png.SaveToFile(args[2]);
    }
    return 0;
  } catch (const Exception& e) {
    std::cerr << "emfdump: " << e.Message() << "\n";
    return 1;
  }
}
